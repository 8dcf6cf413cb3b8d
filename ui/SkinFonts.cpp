/*
 * Loads a font file into the application and makes fonts whose size is chosen by measured cell
 * height.
 */
#include "ui/SkinFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <algorithm>

namespace {

QString& FontPath() {
    static QString path = QStringLiteral(":/font/embedded-bold.otf");
    return path;
}

}  // namespace

QString EmbeddedFontPath() {
    return FontPath();
}
void SetEmbeddedFontPath(const QString& path) {
    FontPath() = path;
}

FontRegistration RegisterEmbeddedFont() {
    QFile file(FontPath());
    if (!file.open(QIODevice::ReadOnly)) {
        // The default result says Missing with id -1, which ReleaseEmbeddedFont ignores.
        return {};
    }
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    if (id < 0) {
        return {FontRegistration::Result::Failed, -1};
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    const QString skinFamily = QString::fromLatin1(kSkinFontFamily);
    // The file may name its family differently; the substitution lets fonts requested as
    // kSkinFontFamily resolve to the loaded face.
    if (!families.isEmpty() && families.first() != skinFamily) {
        QFont::insertSubstitution(skinFamily, families.first());
    }
    return {FontRegistration::Result::Registered, id};
}

void ReleaseEmbeddedFont(int id) {
    if (id >= 0) {
        QFontDatabase::removeApplicationFont(id);
    }
}

namespace {

int CellOf(const QFont& font) {
    const QFontMetrics metrics(font);
    return metrics.ascent() + metrics.descent();
}

}  // namespace

QFont MakeCellFont(int cellHeight) {
    QFont font(QString::fromLatin1(kSkinFontFamily));
    font.setWeight(QFont::Bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    // The cell grows with the size but not in proportion, and only in whole pixel sizes:
    // search downwards from a size surely too big for the largest one that fits.
    int pixels = cellHeight * 2;
    for (; pixels > 1; --pixels) {
        font.setPixelSize(pixels);
        // For a cell of 20 the search starts at 40 pixels and stops at the first size whose ascent
        // plus descent is 20 or less.
        if (CellOf(font) <= cellHeight) {
            break;
        }
    }
    // A cell height of 0 or below skips the loop; the lower bound keeps the size valid, as Qt
    // needs a pixel size above zero.
    font.setPixelSize(std::max(pixels, 1));
    return font;
}
