/*
 * Paints one picture, fetched for the window's pixel ratio, over a fixed-size splash window, and
 * paints nothing when the picture is null.
 */
#include "ui/CTitle.h"

#include <QPainter>

#include "ui/ScreenCentre.h"
#include "ui/SkinPainting.h"
#include "ui/SkinPictures.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 480;

}  // namespace

CTitle::CTitle(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setFixedSize(kWidth, kHeight);
}

// The leading :: is needed, as the plain name would find this member again.
void CTitle::CentreOnScreen() {
    ::CentreOnScreen(*this);
}

void CTitle::paintEvent(QPaintEvent*) {
    const QImage& picture = SkinPictures::Get(SkinPicture::Title, devicePixelRatioF());
    if (!picture.isNull()) {
        QPainter painter(this);
        CopyOpaque(painter, QPoint(0, 0), picture, QRect(0, 0, kWidth, kHeight));
    }
}
