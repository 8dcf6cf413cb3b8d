// Renders every skin picture into one labelled contact sheet (number, size, file), and the mock
// pages into a second sheet, then prints both PNG paths.
//
//   nb800_skin_sheet [output-folder] [skin-folder] [font-file]

#include "MockPages.h"
#include "SkinLibrary.h"

#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr int kSheetWidth = 1920;
constexpr int kGap = 16;
constexpr int kLabelHeight = 34;

struct Placed {
    int number;
    QRect rect;
};

QImage contactSheet(const SkinLibrary& skin) {
    QList<Placed> placed;
    int x = kGap, y = kGap, rowHeight = 0;
    for (int number : skin.numbers()) {
        const QSize size = skin.size(number);
        const int cellWidth = std::max(size.width(), 120);
        if (x + cellWidth + kGap > kSheetWidth) {
            x = kGap;
            y += rowHeight + kLabelHeight + kGap;
            rowHeight = 0;
        }
        placed.append({number, QRect(QPoint(x, y), size)});
        x += cellWidth + kGap;
        rowHeight = std::max(rowHeight, size.height());
    }
    QImage sheet(kSheetWidth, y + rowHeight + kLabelHeight + kGap, QImage::Format_RGB32);
    sheet.fill(QColor(0x80, 0x86, 0x8c));
    QPainter painter(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    painter.setFont(font);
    for (const Placed& p : placed) {
        painter.drawImage(p.rect.topLeft(), skin.render(p.number));
        painter.setPen(Qt::black);
        const QString size =
            QStringLiteral("%1  %2x%3").arg(p.number).arg(p.rect.width()).arg(p.rect.height());
        painter.drawText(p.rect.left(), p.rect.bottom() + 15, size);
        painter.setPen(QColor(0x22, 0x22, 0x22));
        painter.drawText(p.rect.left(), p.rect.bottom() + 29,
                         skin.fileName(p.number).section(QLatin1Char('-'), 1));
    }
    return sheet;
}

QImage mockSheet(const QList<MockPage>& pages) {
    int width = 0, height = kGap;
    for (const MockPage& page : pages) {
        width = std::max(width, page.image.width());
        height += page.image.height() + kLabelHeight + kGap;
    }
    QImage sheet(width + 2 * kGap, height, QImage::Format_RGB32);
    sheet.fill(QColor(0x80, 0x86, 0x8c));
    QPainter painter(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    int y = kGap;
    for (const MockPage& page : pages) {
        painter.drawText(kGap, y + 18, page.name);
        y += kLabelHeight - 10;
        painter.drawImage(kGap, y, page.image);
        y += page.image.height() + kGap + 10;
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString outDir = args.value(1, QStringLiteral("."));
    const SkinLibrary skin(args.value(2, QStringLiteral(NB800_SKIN_SOURCE_DIR)));
    const SkinFonts fonts(args.value(3, QStringLiteral(NB800_FONT_SOURCE_FILE)));
    QTextStream err(stderr);
    if (skin.numbers().isEmpty()) {
        err << "No skin pictures found\n";
        return 1;
    }
    if (!fonts.embedded())
        err << "Embedded typeface not found; mock texts use the default font\n";

    QDir().mkpath(outDir);
    const QString sheetPath = QDir(outDir).absoluteFilePath(QStringLiteral("skin-sheet.png"));
    const QString mockPath = QDir(outDir).absoluteFilePath(QStringLiteral("skin-mock-pages.png"));
    const QList<MockPage> pages = renderMockPages(skin, fonts);
    bool written = contactSheet(skin).save(sheetPath) && mockSheet(pages).save(mockPath);
    // Each mock page also on its own, at full size, for a close look.
    QDir(outDir).mkpath(QStringLiteral("mock"));
    for (const MockPage& page : pages)
        written = written && page.image.save(QDir(outDir).absoluteFilePath(
                                 QStringLiteral("mock/%1.png").arg(page.name)));
    if (!written) {
        err << "Cannot write the sheets into " << outDir << "\n";
        return 1;
    }
    QTextStream out(stdout);
    out << sheetPath << "\n" << mockPath << "\n";
    return 0;
}
