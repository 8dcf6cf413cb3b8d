// What a whole page must look like, drawn independently of the pages' code from the skin
// pictures and texts at their places, for comparing with the window surface pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <array>
#include <cstdint>

#include "ui/SkinPainting.h"
#include "ui/SkinPictures.h"

namespace pagetest {

inline const QColor kLabelColour(189, 198, 198);
inline const QColor kPanelTextColour(105, 105, 105);

class PageReference {
public:
    PageReference() : m_image(955, 424, QImage::Format_RGB32) {
        m_image.fill(Qt::magenta);
        m_painter.begin(&m_image);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
    }

    // The top-left width x height pixels of picture `number` at (x, y).
    PageReference& Picture(uint16_t number, int x, int y, int width, int height) {
        CopyOpaque(m_painter, QPoint(x, y), SkinPictures::Get(SkinPicture{number}, 1.0),
                   QRect(0, 0, width, height));
        return *this;
    }
    // A line of text with its cell's top-left corner at (x, y).
    PageReference& Text(int x, int y, const QString& text, const QColor& colour,
                        const QFont& font) {
        DrawTextTopLeft(m_painter, x, y, text, colour, font);
        return *this;
    }

    // The four indicators along the top edge with their captions, lit by the unit status.
    PageReference& StatusBar(uint16_t unitStatus, const QFont& font16) {
        struct Indicator {
            uint16_t bit, dark, lit;
            int x;
            const char* caption;
        };
        constexpr Indicator kIndicators[] = {{0x40, 140, 141, 20, "QuickKNOB Locked"},
                                             {0x02, 136, 137, 269, "Light Guide Inserted"},
                                             {0x01, 134, 135, 512, "Alarm"},
                                             {0x08, 138, 139, 755, "LED on"}};
        for (const Indicator& indicator : kIndicators) {
            Picture((unitStatus & indicator.bit) != 0 ? indicator.lit : indicator.dark, indicator.x,
                    0, 31, 18);
            Text(indicator.x + 40, 1, QString::fromLatin1(indicator.caption), QColor(132, 132, 132),
                 font16);
        }
        return *this;
    }

    // "RETURN TO MAIN SCREEN" in its normal (202) or pressed (170) picture.
    PageReference& ReturnButton(uint16_t picture, const QFont& font20) {
        return Picture(picture, 17, 359, 342, 51)
            .Text(95, 374, QStringLiteral("RETURN TO MAIN SCREEN"), kLabelColour, font20);
    }

    const QImage& Image() {
        if (m_painter.isActive()) {
            m_painter.end();
        }
        return m_image;
    }

private:
    QImage m_image;
    QPainter m_painter;
};

// The same pixels in `area` of both images; otherwise how many differ and the first of them.
inline testing::AssertionResult SamePixels(const QImage& have, const QImage& want,
                                           QRect area = QRect(0, 0, 955, 424)) {
    const QImage a = have.convertToFormat(QImage::Format_RGB32);
    const QImage b = want.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    QPoint first;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (differing++ == 0) {
                    first = {x, y};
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

// Whether `area` of the surface shows the top-left part of picture `number`.
inline testing::AssertionResult ShowsPicture(const QImage& surface, uint16_t number, QRect area) {
    PageReference reference;
    reference.Picture(number, area.x(), area.y(), area.width(), area.height());
    return SamePixels(surface, reference.Image(), area)
           << " (picture " << number << " at " << area.x() << ", " << area.y() << ")";
}

}  // namespace pagetest
