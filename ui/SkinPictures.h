// Skin pictures by number. The panel's pictures are SVG files embedded as
// :/skin/<number>-<name>.svg, each drawn at its own pixel size (times the device pixel ratio) into
// an opaque image.
//
// Decoded pictures are kept for the life of the process, one per number and device pixel ratio:
// a picture never changes, so drawing a kept one looks exactly like decoding it again. Numbers
// without a picture are remembered as missing. At 4 bytes a pixel the whole skin would take
// several megabytes; only the pictures actually drawn are decoded.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>

#include "ui/SkinPicture.h"

class SkinPictureSource {
public:
    virtual ~SkinPictureSource() = default;
    // The picture at `ratio` times its own size, with that device pixel ratio set on the
    // image; a null image when there is no such picture.
    virtual QImage Render(SkinPicture picture, qreal ratio) const = 0;
};

// Renders the SVG files of one folder; a file belongs to the number its name starts with.
class SvgSkinPictures final : public SkinPictureSource {
public:
    explicit SvgSkinPictures(QString folder = QStringLiteral(":/skin"));
    QImage Render(SkinPicture picture, qreal ratio) const override;

private:
    const QHash<uint16_t, QString>& Paths() const;

    QString m_folder;
    mutable std::unique_ptr<QHash<uint16_t, QString>> m_paths;  // listed on first use
};

namespace SkinPictures {

// The picture, decoded once per picture and ratio; a null image when there is none.
const QImage& Get(SkinPicture picture, qreal ratio);

// Replaces where pictures come from and forgets every decoded one; nullptr restores the
// embedded pictures.
void UseSource(std::shared_ptr<const SkinPictureSource> source);

// Bytes held by decoded pictures.
qsizetype CachedBytes();

}  // namespace SkinPictures
