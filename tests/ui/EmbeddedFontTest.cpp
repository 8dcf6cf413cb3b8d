// The embedded bold face: present as :/font/embedded-bold.otf when the build found it, it
// registers as "Source Sans 3" with a bold style, and its licence travels with the program.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

namespace {

#ifdef NB800_HAVE_EMBEDDED_FONT
constexpr bool kEmbedded = true;
#else
constexpr bool kEmbedded = false;
#endif

QByteArray FontData() {
    QFile file(QStringLiteral(":/font/embedded-bold.otf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(EmbeddedFont, ResourceIsPresentExactlyWhenTheBuildSaysSo) {
    EXPECT_EQ(QFile::exists(QStringLiteral(":/font/embedded-bold.otf")), kEmbedded);
}

TEST(EmbeddedFont, RegistersAsSourceSans3Bold) {
    if (!kEmbedded) {
        GTEST_SKIP() << "built without the embedded typeface";
    }
    const QByteArray data = FontData();
    ASSERT_FALSE(data.isEmpty());
    const int id = QFontDatabase::addApplicationFontFromData(data);
    ASSERT_GE(id, 0);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    ASSERT_TRUE(families.contains(QStringLiteral("Source Sans 3")))
        << families.join(QStringLiteral(", ")).toStdString();
    const QString family = QStringLiteral("Source Sans 3");
    const QStringList styles = QFontDatabase::styles(family);
    ASSERT_TRUE(styles.contains(QStringLiteral("Bold")))
        << styles.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(QFontDatabase::bold(family, QStringLiteral("Bold")));

    // A bold font of that family resolves to the registered face, and a 24-pixel cell holds
    // a readable size (the cell is ascent + descent).
    QFont font(family);
    font.setBold(true);
    font.setPixelSize(18);
    EXPECT_EQ(QFontInfo(font).family(), family);
    EXPECT_TRUE(QFontInfo(font).bold());
    const QFontMetrics metrics(font);
    EXPECT_LE(metrics.ascent() + metrics.descent(), 25);
    EXPECT_GE(metrics.ascent() + metrics.descent(), 23);
    QFontDatabase::removeApplicationFont(id);
}

TEST(EmbeddedFont, LicenceIsCopiedBesideTheProgram) {
    if (!kEmbedded) {
        GTEST_SKIP() << "built without the embedded typeface";
    }
    const QString licence = QDir(QCoreApplication::applicationDirPath())
                                .filePath(QStringLiteral("licenses/SourceSans3-LICENSE.md"));
    QFile file(licence);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << licence.toStdString();
    EXPECT_TRUE(file.readAll().contains("SIL Open Font License"));
}

}  // namespace
