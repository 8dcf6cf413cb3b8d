/*
 * Draws still pictures of the trigger and grouping pages and of two message popups from the skin's
 * numbered bitmaps and fonts, with made-up names and values. renderMockPages calls one function
 * per picture, and each of these paints on its own Canvas and returns the finished image. Paint
 * order matters throughout: the background goes first, then columns, arrows and buttons, and texts
 * after the bitmaps beneath them. The page functions take the selected column k, 0 to 5, which is
 * drawn wide and pushes the columns to its right further right.
 */
#include "MockPages.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

const QColor kValueGreen(132, 255, 132);
const QColor kButtonLabel(189, 198, 198);
const QColor kStatusCaption(132, 132, 132);
const QColor kInstruction(187, 193, 196);

// Positions are given in unscaled page units. The image holds size * ratio pixels and carries the
// ratio as its device pixel ratio, so the painter does the scaling and callers use the same
// numbers at any ratio.
class Canvas {
public:
    Canvas(const SkinLibrary& skin, const SkinFonts& fonts, QSize size, qreal ratio = 1.0)
        : m_skin(skin),
          m_fonts(fonts),
          m_ratio(ratio),
          m_image(size * ratio, QImage::Format_RGB32) {
        m_image.setDevicePixelRatio(ratio);
        // Any spot that no bitmap covers stays magenta in the picture.
        m_image.fill(Qt::magenta);
        m_painter.begin(&m_image);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
    }

    void bitmap(int number, int x, int y) {
        m_painter.drawImage(QPoint(x, y), m_skin.render(number, m_ratio));
    }

    // Top-left of the text's cell at (x, y), as the panel places its texts.
    void text(int x, int y, const QString& text, const QColor& colour, int cell) {
        // drawText expects the baseline, so the font's ascent is added to the top edge the caller
        // gives.
        const QFont font = m_fonts.cell(cell);
        m_painter.setFont(font);
        m_painter.setPen(colour);
        m_painter.drawText(QPoint(x, y + QFontMetrics(font).ascent()), text);
    }

    // The painter has to be ended before the image is handed out. Nothing can be drawn on this
    // canvas afterwards.
    QImage finish() {
        m_painter.end();
        return m_image;
    }

private:
    // Only references are kept, so the skin and the fonts must outlive the canvas.
    const SkinLibrary& m_skin;
    const SkinFonts& m_fonts;
    qreal m_ratio;
    QImage m_image;
    // Declared after the image it paints on, so it is destroyed first, as a QPainter must not
    // outlive its device.
    QPainter m_painter;
};

// The first two numbers are the bitmaps for the two states of a lamp; x is its left edge, and the
// caption starts 40 further right.
struct StatusLamp {
    int dark, lit, x;
    const char* caption;
};

// All four lamps take the same state: the trigger pages show them dark, the grouping pages lit.
void statusBar(Canvas& c, bool lit) {
    static const StatusLamp lamps[] = {{140, 141, 20, "QuickKNOB Locked"},
                                       {136, 137, 269, "Light Guide Inserted"},
                                       {134, 135, 512, "Alarm"},
                                       {138, 139, 755, "LED on"}};
    for (const StatusLamp& lamp : lamps) {
        c.bitmap(lit ? lamp.lit : lamp.dark, lamp.x, 0);
        c.text(lamp.x + 40, 1, QString::fromLatin1(lamp.caption), kStatusCaption, 16);
    }
}

// The label has its own x because texts are not measured or centred here; a changed label needs a
// new labelX.
struct BottomButton {
    int x;
    const char* label;
    int labelX;
};

void bottomButtons(Canvas& c, bool withReturn, const QList<BottomButton>& buttons) {
    if (withReturn) {
        c.bitmap(202, 17, 359);
        c.text(95, 374, QStringLiteral("RETURN TO MAIN SCREEN"), kButtonLabel, 20);
    }
    for (const BottomButton& b : buttons) {
        c.bitmap(132, b.x, 359);
        c.text(b.labelX, 374, QString::fromLatin1(b.label), kButtonLabel, 20);
    }
}

// The fourth name has eight characters, the most that SettingsStore::ReadName returns, so the
// pictures also show how a full-length name fits.
const char* const kNames[6] = {"365nm", "405nm", "470nm", "LongName", "590nm", "635nm"};

// Names and values of the trigger and grouping pages: columns left of the selected one and
// the selected one keep their places, the others move right by 270.
int nameX(int j, int k) {
    // With k = 2 the names start at 10, 97, 188 and then 547, 636, 725. The table is needed
    // because the left positions are not evenly spaced.
    return j <= k ? QList<int>{10, 97, 188, 277, 366, 455}[j] : 280 + 89 * j;
}
// Five entries are enough, since j < k keeps j at 4 or below. The selected column's own value is
// not placed by this function; the pages draw it at 30 + 89 * k.
int valueX(int j, int k) {
    return j < k ? QList<int>{16, 103, 194, 283, 372}[j] : 286 + 89 * j;
}

// Columns are 89 apart, and the wide one takes 270 more. With k = 2 it starts at 181 and column 3
// at 540 instead of 270. The clear button and its label move with k, so clearLabelX is the label's
// position for column 0.
void columns(Canvas& c, int k, int wide, int narrow, int clearLabelX, const char* clearLabel) {
    for (int j = 0; j < 6; ++j) {
        if (j == k)
            c.bitmap(wide, 3 + 89 * k, 25);
        else
            c.bitmap(narrow, (j < k ? 3 : 273) + 89 * j, 25);
    }
    c.bitmap(278, 104 + 89 * k, 41);
    c.text(clearLabelX + 89 * k, 55, QString::fromLatin1(clearLabel), kButtonLabel, 20);
}

// Both arrows lie inside the wide column; y picks the row, 111 for the upper value and 184 for the
// lower one.
void arrows(Canvas& c, int k, int y) {
    c.bitmap(182, 163 + 89 * k, y);
    c.bitmap(184, 257 + 89 * k, y);
}

QImage triggerPage(const SkinLibrary& skin, const SkinFonts& fonts, int k) {
    Canvas c(skin, fonts, {955, 424});
    c.bitmap(131, 0, 0);
    columns(c, k, 274, 273, 167, "CLEAR TRIGGER");
    arrows(c, k, 111);
    arrows(c, k, 184);
    bottomButtons(c, true,
                  {{482, "GROUPING", 510}, {643, "MAINTENANCE", 658}, {804, "ALARMS", 845}});
    c.text(50, 250,
           QStringLiteral("Trigger sequence -  Enables control of the LEDs via a single TTL input"),
           kInstruction, 16);
    c.text(75, 265,
           QStringLiteral("1. Assign a number to each of the LEDs, indicating the order in which "
                          "they should be triggered."),
           kInstruction, 16);
    c.text(75, 280, QStringLiteral("3. Trigger the LEDs using the TTL1 input connection."),
           kInstruction, 16);
    statusBar(c, false);
    for (int j = 0; j < 6; ++j)
        c.text(nameX(j, k), 43, QString::fromLatin1(kNames[j]), kValueGreen, 24);
    // These bitmaps lie under the lower row of values, so they must be painted before the texts or
    // they would cover them.
    c.bitmap(200, 23 + 89 * k, 187);  // a values refresh over the full form
    for (int j = 0; j < 6; ++j) {
        if (j == k) {
            c.text(30 + 89 * k, 121, QStringLiteral("120 min"), kValueGreen, 24);
            c.text(30 + 89 * k, 195, QStringLiteral("3"), kValueGreen, 24);
        } else {
            c.bitmap(284, valueX(j, k) - 5, 181);
            // The sample values come from the column number, so a misplaced one is easy to spot:
            // column 3 shows 15 above 3.
            c.text(valueX(j, k), 118, QString::number(5 * j), kValueGreen, 24);
            c.text(valueX(j, k), 191, QString::number(j), kValueGreen, 24);
        }
    }
    return c.finish();
}

QImage groupingPage(const SkinLibrary& skin, const SkinFonts& fonts, int k) {
    Canvas c(skin, fonts, {955, 424});
    c.bitmap(131, 0, 0);
    columns(c, k, 280, 281, 162, "CLEAR GROUPING");
    arrows(c, k, 111);
    bottomButtons(c, true,
                  {{482, "TTL/Trigger", 510}, {643, "MAINTENANCE", 658}, {804, "ALARMS", 845}});
    c.text(838, 70, QStringLiteral("GROUPING"), kInstruction, 24);
    // The parity of k picks the bitmap; columns 1 and 5, the ones rendered below, both give 174.
    c.bitmap(k % 2 ? 174 : 173, 805, 98);
    c.text(50, 175, QStringLiteral("Grouping LEDs together enables:"), kInstruction, 16);
    c.text(60, 190, QStringLiteral("- Simultaneous on/off control of several LEDs via USB"),
           kInstruction, 16);
    statusBar(c, true);
    for (int j = 0; j < 6; ++j) {
        c.text(nameX(j, k), 43, QString::fromLatin1(kNames[j]), kValueGreen, 24);
        if (j == k)
            c.text(30 + 89 * k, 121, QStringLiteral("2"), kValueGreen, 24);
        else
            c.text(valueX(j, k), 118, QString::number(j % 5), kValueGreen, 24);
    }
    return c.finish();
}

QImage popup(const SkinLibrary& skin, const SkinFonts& fonts, int kind) {
    Canvas c(skin, fonts, {403, 203});
    c.bitmap(223, 0, 0);
    if (kind == 0) {
        c.text(85, 35, QStringLiteral("AlarmActive on LED,"), Qt::white, 30);
        c.text(66, 60, QStringLiteral("Proceed to maintenance"), Qt::white, 30);
        c.text(160, 85, QStringLiteral("screen"), Qt::white, 30);
    } else {
        c.text(60, 35, QStringLiteral("Light Guide not inserted"), Qt::white, 30);
    }
    return c.finish();
}

}  // namespace

// Columns 0 and 5 are the extremes: with 0 selected all the others are shifted right, with 5 none
// is. Columns 1 and 2 show both cases side by side.
QList<MockPage> renderMockPages(const SkinLibrary& skin, const SkinFonts& fonts) {
    return {
        {QStringLiteral("trigger-column-0"), triggerPage(skin, fonts, 0)},
        {QStringLiteral("trigger-column-2"), triggerPage(skin, fonts, 2)},
        {QStringLiteral("trigger-column-5"), triggerPage(skin, fonts, 5)},
        {QStringLiteral("grouping-column-1"), groupingPage(skin, fonts, 1)},
        {QStringLiteral("grouping-column-5"), groupingPage(skin, fonts, 5)},
        {QStringLiteral("popup-alarm"), popup(skin, fonts, 0)},
        {QStringLiteral("popup-light-guide"), popup(skin, fonts, 1)},
    };
}
