#include "MockPages.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

const QColor kButtonLabel(189, 198, 198);
const QColor kStatusCaption(132, 132, 132);
const QColor kPanelCaption(105, 105, 105);

class Canvas {
public:
    Canvas(const SkinLibrary& skin, const SkinFonts& fonts, QSize size, qreal ratio = 1.0)
        : m_skin(skin),
          m_fonts(fonts),
          m_ratio(ratio),
          m_image(size * ratio, QImage::Format_RGB32) {
        m_image.setDevicePixelRatio(ratio);
        m_image.fill(Qt::magenta);
        m_painter.begin(&m_image);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
    }

    void bitmap(int number, int x, int y) {
        m_painter.drawImage(QPoint(x, y), m_skin.render(number, m_ratio));
    }

    // Top-left of the text's cell at (x, y), as the panel places its texts.
    void text(int x, int y, const QString& text, const QColor& colour, int cell) {
        const QFont font = m_fonts.cell(cell);
        m_painter.setFont(font);
        m_painter.setPen(colour);
        m_painter.drawText(QPoint(x, y + QFontMetrics(font).ascent()), text);
    }

    QImage finish() {
        m_painter.end();
        return m_image;
    }

private:
    const SkinLibrary& m_skin;
    const SkinFonts& m_fonts;
    qreal m_ratio;
    QImage m_image;
    QPainter m_painter;
};

struct StatusLamp {
    int dark, lit, x;
    const char* caption;
};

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

struct Tile {
    int x, y, dim, lit;
    const char* caption;
    int captionX, captionY;
};

QImage alarmsPage(const SkinLibrary& skin, const SkinFonts& fonts) {
    Canvas c(skin, fonts, {955, 424});
    c.bitmap(131, 0, 0);
    c.bitmap(282, 5, 29);
    static const Tile tiles[] = {
        {72, 50, 152, 153, "Max Temp Exceeded", 62, 160},
        {256, 50, 154, 155, "Min Temp Exceeded", 246, 160},
        {436, 50, 148, 149, "LED Module Fail", 438, 160},
        {623, 50, 150, 151, "Light Guide Not Present", 605, 160},
        {72, 200, 146, 146, "Comms Error", 82, 310},
        {256, 200, 213, 213, "Watchdog Timeout", 250, 310},
        {436, 200, 156, 210, "NVM Fail", 460, 310},
        {623, 200, 211, 212, "System Performance", 612, 310},
    };
    int i = 0;
    for (const Tile& t : tiles) {
        c.bitmap(i % 2 ? t.lit : t.dim, t.x, t.y);
        c.text(t.captionX, t.captionY, QString::fromLatin1(t.caption), kPanelCaption, 16);
        ++i;
    }
    c.bitmap(170, 17, 359);
    c.text(95, 374, QStringLiteral("RETURN TO MAIN SCREEN"), kButtonLabel, 20);
    statusBar(c, true);
    return c.finish();
}

QImage maintenancePage(const SkinLibrary& skin, const SkinFonts& fonts) {
    Canvas c(skin, fonts, {955, 424});
    c.bitmap(131, 0, 0);
    c.bitmap(199, 5, 29);
    c.bitmap(230, 24, 65);
    c.bitmap(221, 24, 265);
    c.bitmap(221, 224, 265);
    c.text(20, 239, QStringLiteral("Software Versions"), kPanelCaption, 24);
    c.text(231, 239, QStringLiteral("Serial Number"), kPanelCaption, 24);
    c.text(28, 39, QStringLiteral("Errors"), kPanelCaption, 24);
    c.bitmap(202, 17, 359);
    c.text(95, 374, QStringLiteral("RETURN TO MAIN SCREEN"), kButtonLabel, 20);
    statusBar(c, false);
    c.text(60, 278, QStringLiteral("1.2.3/1.0.0.1"), kPanelCaption, 16);
    c.text(257, 278, QStringLiteral("NB851-V-00042"), kPanelCaption, 16);
    for (int i = 0; i < 7; ++i)
        c.text(50, 80 + 20 * i, QStringLiteral("LED %1nm Over Temperature").arg(365 + 40 * i),
               kPanelCaption, 16);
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

QList<MockPage> renderMockPages(const SkinLibrary& skin, const SkinFonts& fonts) {
    return {
        {QStringLiteral("alarms"), alarmsPage(skin, fonts)},
        {QStringLiteral("maintenance"), maintenancePage(skin, fonts)},
        {QStringLiteral("popup-alarm"), popup(skin, fonts, 0)},
        {QStringLiteral("popup-light-guide"), popup(skin, fonts, 1)},
    };
}
