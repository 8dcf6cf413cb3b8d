// Renders every skin picture into one labelled contact sheet (number, size, file) and prints
// its PNG path. The pages themselves, as the panel draws them, come from nb800_page_shot.
//
//   nb800_skin_sheet [output-folder] [skin-folder]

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

// Works in two passes, because the sheet's height is known only once every picture has its place:
// the first fills rows from left to right, the second paints the pictures and labels.
QImage contactSheet(const SkinLibrary& skin) {
    QList<Placed> placed;
    int x = kGap, y = kGap, rowHeight = 0;
    for (int number : skin.numbers()) {
        const QSize size = skin.size(number);
        // A cell is at least 120 wide, which gives a narrow picture room for its label; the
        // picture itself keeps its size.
        const int cellWidth = std::max(size.width(), 120);
        // Cells 120 wide stand 136 apart from x 16, so the fourteenth, at 1784, ends with its gap
        // exactly at 1920 and still fits; the fifteenth starts a new row.
        if (x + cellWidth + kGap > kSheetWidth) {
            x = kGap;
            y += rowHeight + kLabelHeight + kGap;
            rowHeight = 0;
        }
        placed.append({number, QRect(QPoint(x, y), size)});
        x += cellWidth + kGap;
        rowHeight = std::max(rowHeight, size.height());
    }
    // y is still the top of the last row, so that row's height, labels and gap are added here.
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
        // QRect::bottom() is top + height - 1, so the two baselines lie 14 and 28 below the
        // picture's end, within the 34 kept for labels.
        painter.drawText(p.rect.left(), p.rect.bottom() + 15, size);
        painter.setPen(QColor(0x22, 0x22, 0x22));
        // Drops the number before the first hyphen: 12-exit-button.svg is labelled
        // exit-button.svg.
        painter.drawText(p.rect.left(), p.rect.bottom() + 29,
                         skin.fileName(p.number).section(QLatin1Char('-'), 1));
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString outDir = args.value(1, QStringLiteral("."));
    const SkinLibrary skin(args.value(2, QStringLiteral(NB800_SKIN_SOURCE_DIR)));
    QTextStream err(stderr);
    if (skin.numbers().isEmpty()) {
        err << "No skin pictures found\n";
        return 1;
    }

    QDir().mkpath(outDir);
    const QString sheetPath = QDir(outDir).absoluteFilePath(QStringLiteral("skin-sheet.png"));
    if (!contactSheet(skin).save(sheetPath)) {
        err << "Cannot write the sheets into " << outDir << "\n";
        return 1;
    }
    QTextStream out(stdout);
    out << sheetPath << "\n";
    return 0;
}
