/*
 * Renders numbered SVG files to images and caches them by picture and device pixel ratio. Get
 * serves a cached image or, on a miss, has the current source render one, converts its format if
 * needed and stores it. All callers share one cache, which UseSource empties when it replaces the
 * source.
 */
#include "ui/SkinPictures.h"

#include <QDir>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <unordered_map>

SvgSkinPictures::SvgSkinPictures(QString folder) : m_folder(std::move(folder)) {}

const QHash<uint16_t, QString>& SvgSkinPictures::Paths() const {
    // The folder is listed once, on first use; files added later are not noticed by this object.
    if (!m_paths) {
        m_paths = std::make_unique<QHash<uint16_t, QString>>();
        const QDir folder(m_folder);
        const QStringList names = folder.entryList({QStringLiteral("*.svg")}, QDir::Files);
        for (const QString& name : names) {
            qsizetype digits = 0;
            while (digits < name.size() && name.at(digits).isDigit()) {
                ++digits;
            }
            bool ok = false;
            const uint number = name.left(digits).toUInt(&ok);
            // Only the leading digits count, so "012_x.svg" is picture 12. A name without them
            // fails the conversion and is skipped, and of two files with one number the later in
            // the listing wins.
            if (ok && number <= 0xFFFF) {
                m_paths->insert(static_cast<uint16_t>(number), folder.filePath(name));
            }
        }
    }
    return *m_paths;
}

QImage SvgSkinPictures::Render(SkinPicture picture, qreal ratio) const {
    const QString path = Paths().value(SkinPictureNumber(picture));
    if (path.isEmpty()) {
        return {};
    }
    QSvgRenderer renderer(path);
    const QSize size = renderer.defaultSize();
    if (!renderer.isValid() || size.isEmpty()) {
        return {};
    }
    const QSize pixels(static_cast<int>(std::lround(size.width() * ratio)),
                       static_cast<int>(std::lround(size.height() * ratio)));
    // Skin pictures are opaque: whatever the drawing leaves uncovered is black.
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    // Set only after painting: the drawing above is laid out in device pixels, and a ratio set
    // earlier would make the painter scale it again.
    image.setDevicePixelRatio(ratio);
    return image;
}

namespace SkinPictures {
namespace {

struct Cache {
    std::shared_ptr<const SkinPictureSource> source;
    std::unordered_map<uint64_t, QImage> pictures;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

uint64_t Key(SkinPicture picture, qreal ratio) {
    // The ratio in thousandths sits above the 16 bits of the picture number: ratio 1.25 and
    // picture 5 give 1250 * 65536 + 5 = 81920005.
    return (static_cast<uint64_t>(std::llround(ratio * 1000.0)) << 16) | SkinPictureNumber(picture);
}

}  // namespace

const QImage& Get(SkinPicture wanted, qreal ratio) {
    Cache& cache = TheCache();
    const uint64_t key = Key(wanted, ratio);
    if (const auto found = cache.pictures.find(key); found != cache.pictures.end()) {
        return found->second;
    }
    if (!cache.source) {
        cache.source = std::make_shared<SvgSkinPictures>();
    }
    QImage picture = cache.source->Render(wanted, ratio);
    if (!picture.isNull() && picture.format() != QImage::Format_RGB32 &&
        picture.format() != QImage::Format_ARGB32_Premultiplied) {
        // Other formats are converted on every copy, which costs several times the copy.
        picture = picture.convertToFormat(
            picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    }
    // Null images are stored too, so a picture that can't be rendered is not tried again. The
    // returned reference survives later insertions but not UseSource, which clears the map.
    return cache.pictures.emplace(key, std::move(picture)).first->second;
}

void UseSource(std::shared_ptr<const SkinPictureSource> source) {
    Cache& cache = TheCache();
    cache.source = std::move(source);
    cache.pictures.clear();
}

qsizetype CachedBytes() {
    qsizetype bytes = 0;
    for (const auto& [key, picture] : TheCache().pictures) {
        bytes += picture.sizeInBytes();
    }
    return bytes;
}

}  // namespace SkinPictures
