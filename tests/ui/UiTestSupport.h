// Shared pieces of the screen framework's tests: synthetic skin pictures with known pixels, a
// recording message seam, temporary settings, fonts of known cell heights.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <vector>

#include "tests/support/TemporarySettings.h"
#include "ui/MessageSeam.h"
#include "ui/Page.h"
#include "ui/SkinFonts.h"
#include "ui/SkinPictures.h"

namespace uitest {

// The colour of pixel (x, y) of synthetic picture `number`: differs between pictures and
// between neighbouring pixels, so misplaced copies show.
inline QRgb PatternPixel(uint16_t number, int x, int y) {
    return qRgb((number * 37 + x) & 0xFF, (number * 11 + y * 3) & 0xFF,
                (number * 7 + x + y) & 0xFF);
}

inline QImage PatternPicture(uint16_t number, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            image.setPixel(x, y, PatternPixel(number, x, y));
        }
    }
    return image;
}

// Pictures of the sizes the panel's skin lists, drawn as patterns; extra ones may be added.
class SyntheticPictures final : public SkinPictureSource {
public:
    SyntheticPictures() {
        const std::pair<uint16_t, QSize> listed[] = {
            {129, {156, 60}},  {130, {800, 480}}, {131, {955, 424}}, {132, {142, 51}},
            {133, {142, 51}},  {143, {92, 58}},   {144, {64, 158}},  {145, {59, 26}},
            {163, {156, 60}},  {164, {156, 60}},  {165, {156, 60}},  {166, {92, 70}},
            {167, {92, 70}},   {168, {92, 70}},   {169, {92, 70}},   {178, {156, 60}},
            {223, {403, 203}}, {271, {166, 64}},  {231, {64, 20}},   {232, {64, 20}},
        };
        for (const auto& [number, size] : listed) {
            Add(number, PatternPicture(number, size));
        }
    }
    void Add(uint16_t number, QImage picture) { m_pictures[number] = std::move(picture); }

    QImage Render(SkinPicture picture, qreal ratio) const override {
        const auto found = m_pictures.find(SkinPictureNumber(picture));
        if (found == m_pictures.end()) {
            return {};
        }
        QImage image = found->second.scaled(found->second.size() * ratio);
        image.setDevicePixelRatio(ratio);
        return image;
    }

private:
    std::map<uint16_t, QImage> m_pictures;
};

// Draws from synthetic pictures for the life of the object.
class ScopedPictures {
public:
    explicit ScopedPictures(
        std::shared_ptr<SyntheticPictures> pictures = std::make_shared<SyntheticPictures>())
        : m_pictures(std::move(pictures)) {
        SkinPictures::UseSource(m_pictures);
    }
    ~ScopedPictures() { SkinPictures::UseSource(nullptr); }
    SyntheticPictures& Pictures() { return *m_pictures; }

private:
    std::shared_ptr<SyntheticPictures> m_pictures;
};

// Reads the embedded face from another file for the life of the object.
class ScopedFontPath {
public:
    explicit ScopedFontPath(const QString& path) : m_previous(EmbeddedFontPath()) {
        SetEmbeddedFontPath(path);
    }
    ~ScopedFontPath() { SetEmbeddedFontPath(m_previous); }

private:
    QString m_previous;
};

struct Message {
    QWidget* owner;
    QString text;
    QString caption;
};

class RecordingMessages final : public MessageSeam {
public:
    MessageAnswer Show(QWidget* owner, const QString& text, const QString& caption,
                       MessageButtons buttons, MessageIcon) override {
        shown.push_back({owner, text, caption});
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
    std::vector<Message> shown;
};

// No page for any number: painting draws nothing and clicks act on nothing.
class NoPages final : public PageDirectory {
public:
    Page* PageFor(PageId) override { return nullptr; }
};

// True when every pixel of `rect` on `image` equals the picture's pixel at the same offset
// from `pictureOrigin` (logical pixels, ratio 1).
inline bool ShowsPicture(const QImage& image, QRect rect, const QImage& picture,
                         QPoint pictureOrigin = {0, 0}) {
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QPoint source = QPoint(x, y) - rect.topLeft() + pictureOrigin;
            if ((image.pixel(x, y) & 0xFFFFFF) != (picture.pixel(source) & 0xFFFFFF)) {
                return false;
            }
        }
    }
    return true;
}

inline int CellHeight(const QFont& font) {
    const QFontMetrics metrics(font);
    return metrics.ascent() + metrics.descent();
}

inline QString WriteGarbageFont(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("broken.otf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("OTTO this is not a font at all");
    return path;
}

// The face behind the family depends on what the process registered before: any face must
// give the cell or, where whole pixel sizes step over it, one pixel less.
inline void ExpectCell(const QFont& font, int cell) {
    EXPECT_LE(CellHeight(font), cell) << "cell " << cell;
    EXPECT_GE(CellHeight(font), cell - 1) << "cell " << cell;
}

}  // namespace uitest
