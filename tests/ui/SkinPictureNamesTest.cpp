// The generated picture names (ui/SkinPicture.h) against the embedded skin: every file has its
// enumerator under its number and file name, every enumerator its file, and each renders.
#include <gtest/gtest.h>

#include <QSvgRenderer>
#include <algorithm>

#include "SkinFiles.h"
#include "ui/SkinPicture.h"
#include "ui/SkinPictures.h"

namespace {

using skintest::EmbeddedPictures;

QString PathOf(const SkinPictureFile& file) {
    return QStringLiteral(":/skin/") +
           QString::fromLatin1(file.fileName.data(), static_cast<qsizetype>(file.fileName.size()));
}

TEST(SkinPictureNames, ListTheEmbeddedFilesOneToOneUnderTheirNumbers) {
    const QMap<int, QStringList> embedded = EmbeddedPictures();
    QStringList listed;
    for (const SkinPictureFile& file : kSkinPictureFiles) {
        EXPECT_EQ(embedded.value(SkinPictureNumber(file.picture)), QStringList{PathOf(file)});
        listed.append(PathOf(file));
    }
    QStringList files;
    for (const QStringList& paths : embedded) {
        files += paths;
    }
    std::sort(listed.begin(), listed.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(listed, files);
    EXPECT_TRUE(
        std::none_of(kSkinPictureFiles.begin(), kSkinPictureFiles.end(),
                     [](const SkinPictureFile& f) { return f.picture == SkinPicture::None; }));
}

// The name is the file's words in CamelCase, the value its number.
struct Named {
    SkinPicture picture;
    int number;
    const char* file;
};

void PrintTo(const Named& n, std::ostream* os) {
    *os << n.file;
}

const Named kNamed[] = {
    {SkinPicture::TriggeredLit, 129, "129-triggered-lit.svg"},
    {SkinPicture::Background, 131, "131-background.svg"},
    {SkinPicture::LightGuideLampDark, 136, "136-light-guide-lamp-dark.svg"},
    {SkinPicture::AlarmThermometerHighDim, 152, "152-alarm-thermometer-high-dim.svg"},
    {SkinPicture::WideButtonPressed, 170, "170-wide-button-pressed.svg"},
    {SkinPicture::Scale0, 231, "231-scale-0.svg"},
    {SkinPicture::Scale100, 232, "232-scale-100.svg"},
    {SkinPicture::NarrowValueWell, 284, "284-narrow-value-well.svg"},
};

class NamedPicture : public ::testing::TestWithParam<Named> {};

TEST_P(NamedPicture, IsTheFileOfItsNumber) {
    const Named n = GetParam();
    EXPECT_EQ(SkinPictureNumber(n.picture), n.number);
    EXPECT_EQ(EmbeddedPictures().value(n.number),
              QStringList{QStringLiteral(":/skin/") + QString::fromLatin1(n.file)});
}

INSTANTIATE_TEST_SUITE_P(Skin, NamedPicture, ::testing::ValuesIn(kNamed),
                         [](const ::testing::TestParamInfo<Named>& p) {
                             return std::to_string(p.param.number);
                         });

// Every name the code can draw comes out of the embedded pictures at the file's own size; the
// name for no picture draws nothing.
TEST(SkinPictureNames, EveryNameRendersFromTheEmbeddedSkinAtItsFilesSize) {
    SkinPictures::UseSource(nullptr);
    for (const SkinPictureFile& file : kSkinPictureFiles) {
        SCOPED_TRACE(file.fileName.data());
        const QImage& picture = SkinPictures::Get(file.picture, 1.0);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSvgRenderer(PathOf(file)).defaultSize());
    }
    EXPECT_TRUE(SkinPictures::Get(SkinPicture::None, 1.0).isNull());
}

}  // namespace
