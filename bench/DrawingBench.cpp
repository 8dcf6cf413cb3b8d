// Cost of the drawing primitives on the panel surface, each reported (counter "x_copy") as a
// multiple of one plain opaque copy of a whole 955 x 424 image measured in the same run, both
// in thread CPU time.
// Pictures are synthetic, so the figures do not depend on the skin's artwork; the cache holds
// them decoded, as it does in the panel after the first draw of each.
//
// Run: QT_QPA_PLATFORM=offscreen build/bin/nb800_bench_drawing
#include <benchmark/benchmark.h>

#include "bench/CopyMultiple.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>
#include <map>
#include <vector>

#include <QWidget>

#include "ui/Canvas.h"
#include "ui/SkinPictures.h"

namespace {

using bench::Measure;

class SolidPictures final : public SkinPictureSource {
public:
    QImage Render(SkinPicture picture, qreal ratio) const override {
        const uint16_t number = SkinPictureNumber(picture);
        const auto size = kSizes.find(number);
        if (size == kSizes.end()) {
            return {};
        }
        QImage image(size->second * ratio, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(number * 7 % 360, 180, 200));
        image.setDevicePixelRatio(ratio);
        return image;
    }

    inline static const std::map<uint16_t, QSize> kSizes = {
        {131, {955, 424}}, {132, {142, 51}}, {143, {92, 58}}, {163, {156, 60}},
        {164, {156, 60}},  {166, {92, 70}},  {168, {92, 70}}, {231, {64, 20}},
        {232, {64, 20}},   {271, {166, 64}}, {134, {31, 18}}, {136, {31, 18}},
    };
};

// A window-sized widget and the panel's drawing primitives on its surface.
struct Panel {
    Panel() : canvas(window) {
        SkinPictures::UseSource(std::make_shared<SolidPictures>());
        window.resize(Surface::kWidth, Surface::kHeight);
        canvas.CreateSkinFonts();
    }
    QWidget window;
    Canvas canvas;
};

Panel& ThePanel() {
    static Panel panel;
    return panel;
}

void PlainCopy(benchmark::State& state) {
    QImage source(955, 424, QImage::Format_RGB32);
    source.fill(Qt::darkGray);
    QImage target(955, 424, QImage::Format_RGB32);
    Measure(state, [&] {
        QPainter painter(&target);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, source);
    });
}

void OnePicture(benchmark::State& state) {
    Canvas& panel = ThePanel().canvas;
    Measure(state, [&] { panel.DrawSkinBitmap(SkinPicture::NameWindow, 315, 25, 156, 60); });
}

void OneTextLine(benchmark::State& state) {
    Canvas& panel = ThePanel().canvas;
    const QString text = QStringLiteral("100.0%");
    Measure(state,
            [&] { panel.DrawSkinText(329, 105, text, QColor(132, 255, 132), panel.Font24()); });
}

// A page as busy as the main page: the background, 40 pictures and 20 lines of text.
void FullPage(benchmark::State& state) {
    Canvas& panel = ThePanel().canvas;
    const QColor green(132, 255, 132);
    const QString name = QStringLiteral("470nm");
    const QString value = QStringLiteral("55.5%");
    Measure(state, [&] {
        panel.DrawPageBackground();
        for (int column = 0; column < 6; ++column) {
            const auto x0 = static_cast<uint16_t>(3 + 156 * column);
            panel.DrawSkinBitmap(SkinPicture::NameWindow, x0, 25, 156, 60);
            panel.DrawSkinBitmap(SkinPicture::IntensityWindow, x0, 85, 92, 58);
            panel.DrawSkinBitmap(SkinPicture::UpArrow, x0, 143, 92, 70);
            panel.DrawSkinBitmap(SkinPicture::DownArrow, x0, 213, 92, 70);
            panel.DrawSkinBitmap(SkinPicture::Scale100, static_cast<uint16_t>(x0 + 92), 85, 64, 20);
            panel.DrawSkinBitmap(SkinPicture::SwitchOff, x0, 283, 156, 60);
            panel.DrawSkinText(static_cast<uint16_t>(x0 + 20), 45, name, green, panel.Font24());
            panel.DrawSkinText(static_cast<uint16_t>(x0 + 14), 105, value, green, panel.Font24());
        }
        panel.DrawSkinBitmap(SkinPicture::Exit, 7, 353, 166, 64);
        for (int x : {321, 482, 643}) {
            panel.DrawSkinBitmap(SkinPicture::Button, static_cast<uint16_t>(x), 359, 142, 51);
        }
        for (int lamp = 0; lamp < 4; ++lamp) {
            panel.DrawSkinBitmap(
                lamp % 2 == 0 ? SkinPicture::AlarmLampDark : SkinPicture::LightGuideLampDark,
                static_cast<uint16_t>(20 + 245 * lamp), 0, 31, 18);
        }
        for (int label = 0; label < 8; ++label) {
            panel.DrawSkinText(static_cast<uint16_t>(60 + 110 * label), 374,
                               QStringLiteral("MAINTENANCE"), QColor(189, 198, 198),
                               label < 4 ? panel.Font16() : panel.Font20());
        }
    });
}

}  // namespace

BENCHMARK(PlainCopy);
BENCHMARK(OnePicture);
BENCHMARK(OneTextLine);
BENCHMARK(FullPage);

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv);
}
