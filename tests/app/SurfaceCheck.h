// Checks of what a page put on the window's surface: a rectangle must show part of a skin
// picture with texts over it, rendered the way the surface renders them.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdlib>
#include <vector>

#include "app/NB800ControlPanelDlg.h"
#include "ui/SkinPainting.h"
#include "ui/SkinPictures.h"

namespace surface {

// One line of text, its cell's top-left corner relative to the rectangle checked.
struct Text {
    QString text;
    QPoint at;
    QColor colour;
    int cell;  // 16, 20 or 24 pixels
};

// `rect` of the surface shows the part of `picture` that starts at `source`, then `texts`.
struct Expected {
    uint16_t picture = 0;
    QRect rect;
    QPoint source;
    std::vector<Text> texts;
};

// The part of the background under a rectangle of the window.
inline Expected Background(const QRect& rect, std::vector<Text> texts = {}) {
    return {131, rect, rect.topLeft(), std::move(texts)};
}

// Equal pixel by pixel, each colour component within `tolerance`.
inline testing::AssertionResult LooksLike(const QImage& have, const QImage& want,
                                          int tolerance = 0) {
    const QImage a = have.convertToFormat(QImage::Format_RGB32);
    const QImage b = want.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size()) {
        return testing::AssertionFailure() << "sizes differ";
    }
    int differing = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance ||
                std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance) {
                if (differing++ == 0) {
                    first = QPoint(x, y);
                }
            }
        }
    }
    if (differing == 0) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << differing << " pixels differ, the first at (" << first.x()
                                       << ", " << first.y() << ")";
}

class SurfaceCheck {
public:
    explicit SurfaceCheck(CNB800ControlPanelDlg& panel) : m_panel(panel) {}

    const QImage& Surface() const { return m_panel.Drawing().WindowSurface().Image(); }

    QImage Render(const Expected& expected) const {
        QImage image(expected.rect.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        CopyOpaque(painter, QPoint(0, 0), SkinPictures::Get(SkinPicture{expected.picture}, 1.0),
                   QRect(expected.source, expected.rect.size()));
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (const Text& text : expected.texts) {
            DrawTextTopLeft(painter, text.at.x(), text.at.y(), text.text, text.colour,
                            Font(text.cell));
        }
        return image;
    }

    testing::AssertionResult Shows(const Expected& expected) const {
        testing::AssertionResult result =
            LooksLike(Surface().copy(expected.rect), Render(expected));
        if (!result) {
            result << " in picture " << expected.picture << " at (" << expected.rect.x() << ", "
                   << expected.rect.y() << ")";
            for (const Text& text : expected.texts) {
                result << " \"" << text.text.toStdString() << '"';
            }
        }
        return result;
    }

private:
    const QFont& Font(int cell) const {
        switch (cell) {
            case 16:
                return m_panel.Drawing().Font16();
            case 20:
                return m_panel.Drawing().Font20();
            default:
                return m_panel.Drawing().Font24();
        }
    }

    CNB800ControlPanelDlg& m_panel;
};

}  // namespace surface
