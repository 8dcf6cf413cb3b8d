// The drawing primitives of the panel window: everything lands on the persistent surface at
// once and the touched rectangle is scheduled for copying to the screen.
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include "app/NB800ControlPanelDlg.h"
#include "ui/CError.h"
#include "ui/SkinFonts.h"
#include "ui/SkinPictures.h"

namespace {

constexpr uint16_t kPageBackground = 131;
constexpr uint16_t kIconPicture = 267;

}  // namespace

void CNB800ControlPanelDlg::DrawPageBackground() {
    DrawSkinBitmap(kPageBackground, 0, 0, Surface::kWidth, Surface::kHeight);
}

bool CNB800ControlPanelDlg::DrawSkinBitmap(uint16_t number, uint16_t x, uint16_t y, uint16_t width,
                                           uint16_t height) {
    const QImage& picture = SkinPictures::Get(number, m_surface.Ratio());
    if (picture.isNull()) {
        return false;
    }
    update(m_surface.CopyPicture(x, y, picture, width, height));
    return true;
}

bool CNB800ControlPanelDlg::DrawSkinText(uint16_t x, uint16_t y, const QString& text, QColor colour,
                                         const QFont& font) {
    update(m_surface.DrawText(x, y, text, colour, font));
    return true;
}

bool CNB800ControlPanelDlg::CreateSkinFonts() {
    const FontRegistration registration = RegisterEmbeddedFont();
    m_hFontMem = registration.id;
    // The popup registers the same face when the panel is built; one report of bad font data
    // is enough.
    const bool reported = m_errorPopup != nullptr && m_errorPopup->FontRegistrationFailed();
    if (registration.result == FontRegistration::Result::Failed && !reported) {
        ShowMessage(QStringLiteral("Unable to load Font!"), QStringLiteral("Error"));
    }
    // Without the face (missing or unregistrable) the fonts keep their cell heights and the
    // platform substitutes a bold face for the family.
    m_font16 = MakeCellFont(16);
    m_font20 = MakeCellFont(20);
    m_font24 = MakeCellFont(24);
    return m_font16.pixelSize() > 0 && m_font20.pixelSize() > 0 && m_font24.pixelSize() > 0;
}

void CNB800ControlPanelDlg::ReleaseSkinFonts() {
    ReleaseEmbeddedFont(m_hFontMem);
    m_hFontMem = -1;
}

const QFont& CNB800ControlPanelDlg::SkinFont(int cellHeight) const {
    switch (cellHeight) {
        case 16:
            return m_font16;
        case 20:
            return m_font20;
        default:
            return m_font24;
    }
}

void CNB800ControlPanelDlg::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (isMinimized()) {
        painter.fillRect(rect(), palette().window());
        const int size = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
        const qreal ratio = devicePixelRatioF();
        QPixmap icon;
        if (const QImage& picture = SkinPictures::Get(kIconPicture, ratio); !picture.isNull()) {
            icon = QPixmap::fromImage(picture.scaled(
                QSize(size, size) * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            icon.setDevicePixelRatio(ratio);
        } else {
            icon = windowIcon().pixmap(QSize(size, size), ratio);
        }
        painter.drawPixmap((width() - size + 1) / 2, (height() - size + 1) / 2, icon);
        return;
    }
    if (m_surface.Stale() || !qFuzzyCompare(m_surface.Ratio(), devicePixelRatioF())) {
        RedrawPage();
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect area = event->rect();
    const qreal ratio = m_surface.Ratio();
    painter.drawImage(area, m_surface.Image(),
                      QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}
