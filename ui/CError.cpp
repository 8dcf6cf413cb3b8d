/*
 * Runs a frameless dialog that paints a skin picture with the lines of its current kind on top,
 * and closes on a click in the OK area or on Return, Enter or Escape. LinesOf is the one source of
 * the wording: painting uses it, and so does the accessible name, so both say the same.
 */
#include "ui/CError.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "ui/AccessibilityEvents.h"
#include "ui/MessageSeam.h"
#include "ui/ScreenCentre.h"
#include "ui/SkinFonts.h"
#include "ui/SkinPainting.h"
#include "ui/SkinPictures.h"

namespace {

constexpr int kPopupCellHeight = 30;
const QColor kTextColour(255, 255, 255);

// The numbers are the top left corner of each line within the notice. The order matters as well,
// since the accessible name joins the lines with spaces: "AlarmActive on LED, Proceed to
// maintenance screen".
constexpr PopupLine kAlarmLines[] = {
    {"AlarmActive on LED,", 85, 35},
    {"Proceed to maintenance", 66, 60},
    {"screen", 160, 85},
};
constexpr PopupLine kLightGuideLines[] = {
    {"Light Guide not inserted", 60, 35},
};

}  // namespace

CError::CError(QWidget* owner, MessageSeam& messages)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setFixedSize(kWidth, kHeight);
    // Registered before MakeCellFont is called, so that the embedded font is there when m_font is
    // made. A failure is reported and remembered, but construction goes on.
    const FontRegistration registration = RegisterEmbeddedFont();
    m_fontId = registration.id;
    if (registration.result == FontRegistration::Result::Failed) {
        m_registrationFailed = true;
        messages.Show(nullptr, QStringLiteral("Unable to load Font!"), QStringLiteral("Error"),
                      MessageButtons::Ok, MessageIcon::None);
    }
    m_font = MakeCellFont(kPopupCellHeight);
}

CError::~CError() {
    ReleaseEmbeddedFont(m_fontId);
}

std::span<const PopupLine> CError::LinesOf(uint8_t kind) {
    switch (kind) {
        case 0:
            return kAlarmLines;
        case 1:
            return kLightGuideLines;
        default:
            // An unknown kind has no lines, so only the picture is painted and the accessible name
            // is empty. The spans for known kinds stay valid, as the arrays are static.
            return {};
    }
}

QRect CError::OkArea() {
    // A QRect made from two corners includes both, so the area is 131 x 43 and a click at exactly
    // (267, 187) still counts.
    return {QPoint(137, 145), QPoint(267, 187)};
}

bool CError::InOkArea(QPoint at) {
    return OkArea().contains(at);
}

void CError::SetKind(uint8_t kind) {
    // Setting the same kind again announces nothing, since the name has not changed.
    if (kind == m_kind) {
        return;
    }
    m_kind = kind;
    if (accessibility::Listening()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        accessibility::Raise(event);
    }
}

void CError::showEvent(QShowEvent* event) {
    // Centred on the screen that holds the panel, wherever the panel stands on it.
    CentreOnScreen(*this, parentWidget());
    QDialog::showEvent(event);
}

void CError::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Without the picture the text is still drawn.
    if (const QImage& picture = SkinPictures::Get(SkinPicture::Popup, devicePixelRatioF());
        !picture.isNull()) {
        CopyOpaque(painter, QPoint(0, 0), picture, QRect(0, 0, kWidth, kHeight));
    }
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PopupLine& line : LinesOf(m_kind)) {
        DrawTextTopLeft(painter, line.x, line.y, QString::fromLatin1(line.text), kTextColour,
                        m_font);
    }
}

void CError::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && InOkArea(event->position().toPoint())) {
        close();
    }
    QDialog::mousePressEvent(event);
}

void CError::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        // These keys end the dialog as accepted and Escape as rejected. A click on the OK area
        // goes through close(), which QDialog treats as a rejection.
        case Qt::Key_Enter:
            accept();
            return;
        case Qt::Key_Escape:
            reject();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}
