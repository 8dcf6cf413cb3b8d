// The embedded face and the fonts sized by cell height.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTemporaryDir>

#include "tests/ui/UiTestSupport.h"
#include "ui/CError.h"

using namespace uitest;

namespace {

// Checks how a requested cell height becomes a font size and how loading the embedded face can
// end. A scoped path points the registration at a chosen file, so missing, broken and good font
// data can be tried in turn. Application fonts belong to the whole process, so a test that
// registers one releases it by id afterwards, or later tests could resolve to it. Parts that need
// a certain font file run only where that file exists.
const QString kDejaVuBold = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");

}  // namespace

TEST(SkinFonts, CellHeightIsAscentPlusDescentInEveryFace) {
    // The empty entry registers no font, so its id stays -1 and the sizes are measured with
    // whatever face the system offers.
    std::vector<QString> faces = {QString()};  // whatever the family resolves to now
    if (QFile::exists(kDejaVuBold)) {
        faces.push_back(kDejaVuBold);
    }
    for (const QString& face : faces) {
        SCOPED_TRACE(face.toStdString());
        int id = -1;
        if (!face.isEmpty()) {
            // The path override ends with this block, but the registration lasts until the release
            // at the end of the loop.
            ScopedFontPath path(face);
            id = RegisterEmbeddedFont().id;
        }
        for (int cell : {16, 20, 24, 30}) {
            const QFont font = MakeCellFont(cell);
            ExpectCell(font, cell);
            QFont larger = font;
            // One pixel more must exceed the cell. This proves that the chosen size is the largest
            // possible and not merely one that fits.
            larger.setPixelSize(font.pixelSize() + 1);
            EXPECT_GT(CellHeight(larger), cell) << "the largest size that fits";
            EXPECT_TRUE(font.bold());
            // The strategy is a set of flags, so only this bit is compared and others may be set
            // as well.
            EXPECT_EQ(font.styleStrategy() & QFont::PreferAntialias, QFont::PreferAntialias);
        }
        // Also runs with id -1 for the empty entry, so the release has to accept an id that stands
        // for no font.
        ReleaseEmbeddedFont(id);
    }
}

#ifdef NB800_HAVE_EMBEDDED_FONT
TEST(SkinFonts, EmbeddedFaceAnswersToTheSkinFamily) {
    const FontRegistration registration = RegisterEmbeddedFont();
    ASSERT_EQ(registration.result, FontRegistration::Result::Registered);
    const QStringList families = QFontDatabase::applicationFontFamilies(registration.id);
    ASSERT_FALSE(families.isEmpty());
    // QFontInfo reports the face really in use, not the one asked for, so a silent fallback to
    // another family fails here.
    EXPECT_EQ(QFontInfo(MakeCellFont(24)).family(), families.first());
    for (int cell : {16, 20, 24}) {
        EXPECT_EQ(CellHeight(MakeCellFont(cell)), cell) << "cell " << cell;
    }
    ReleaseEmbeddedFont(registration.id);
}
#endif

TEST(SkinFonts, RegistrationResultTellsMissingFromBrokenFromGood) {
    QTemporaryDir dir;
    {
        ScopedFontPath path(dir.filePath(QStringLiteral("absent.otf")));
        const FontRegistration registration = RegisterEmbeddedFont();
        EXPECT_EQ(registration.result, FontRegistration::Result::Missing);
        EXPECT_EQ(registration.id, -1);
    }
    {
        // Each path lives in a block of its own, so one override is gone before the next is set.
        // The garbage file exists but holds no font, which must give Failed and not Missing.
        ScopedFontPath path(WriteGarbageFont(dir));
        EXPECT_EQ(RegisterEmbeddedFont().result, FontRegistration::Result::Failed);
    }
    if (QFile::exists(kDejaVuBold)) {
        ScopedFontPath path(kDejaVuBold);
        const FontRegistration registration = RegisterEmbeddedFont();
        EXPECT_EQ(registration.result, FontRegistration::Result::Registered);
        EXPECT_TRUE(QFontDatabase::applicationFontFamilies(registration.id)
                        .contains(QStringLiteral("DejaVu Sans")));
        ReleaseEmbeddedFont(registration.id);
        // Qt returns an empty family list for an id that is no longer registered, which shows that
        // the release took effect.
        EXPECT_TRUE(QFontDatabase::applicationFontFamilies(registration.id).isEmpty());
    }
}

TEST(SkinFonts, PopupReportsBrokenFontDataWithoutOwner) {
    QTemporaryDir dir;
    ScopedFontPath path(WriteGarbageFont(dir));
    RecordingMessages messages;
    // The path and the message recorder must be set up before this line, because the constructor
    // itself registers the font and reports the failure. The popup is still created and remembers
    // the failure.
    CError popup(nullptr, messages);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].owner, nullptr);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Unable to load Font!"));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Error"));
    EXPECT_TRUE(popup.FontRegistrationFailed());
}
