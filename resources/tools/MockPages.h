#pragma once

#include "SkinLibrary.h"

#include <QImage>
#include <QList>
#include <QString>

// Pages laid out from the skin pictures with sample texts at the places the panel draws them,
// to review how the pictures and the texts fit together.
struct MockPage {
    QString name;
    QImage image;
};

QList<MockPage> renderMockPages(const SkinLibrary& skin, const SkinFonts& fonts);
