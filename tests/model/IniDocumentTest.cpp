#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <optional>
#include <ostream>

#include "model/IniDocument.h"
#include "model/IniText.h"

namespace {

// A file another program keeps too: its notes, its own sections and keys the panel never reads.
const QByteArray kOthersText =
    "; the user's own notes\n"
    "[General]\n"
    "language=de   ; trailing note\n"
    "\n"
    "[Other]\n"
    "; about other\n"
    "key=@Variant(\\0\\0\\0\\x7f)\n"
    "a line without equals\n"
    "  spaced  =  \"quoted;value\"  \n"
    "\n";

TEST(IniDocument, SectionsNotChangedAreWrittenAsRead) {
    IniDocument document(kOthersText + "[Names]\n; the panel's own\nName470=Blue\n");
    document.Set(QStringLiteral("Intensities/Intensity470"), QStringLiteral("55"));
    const QByteArray added = document.Text();
    EXPECT_EQ(added, kOthersText + "[Names]\n; the panel's own\nName470=Blue\n" +
                         "\n[Intensities]\nIntensity470=55\n");

    // A section changed is written again whole where it stood, in QSettings' form.
    document.Set(QStringLiteral("Names/Name385"), QStringLiteral("Red"));
    EXPECT_EQ(document.Text(), kOthersText + "[Names]\nName385=Red\nName470=Blue\n" +
                                   "\n[Intensities]\nIntensity470=55\n");
}

TEST(IniDocument, ASectionGivenTwiceIsWrittenOnceWhereItFirstStood) {
    IniDocument document(
        "[Names]\nName470=Blue\n[Other]\nx=1\n[Names]\nName470=Cyan\nName385=Red\n[Last]\ny=2\n");
    EXPECT_EQ(document.Value(QStringLiteral("Names/Name470")), QStringLiteral("Cyan"));
    document.Set(QStringLiteral("Names/Name560"), QStringLiteral("Green"));
    EXPECT_EQ(document.Text(),
              "[Names]\nName385=Red\nName470=Cyan\nName560=Green\n\n[Other]\nx=1\n[Last]\ny=2\n");
}

// The same key spelled as a top-level key or in a section whose name holds its first part: once
// set, only the value set is left to read.
TEST(IniDocument, AKeySetReplacesItsOtherSpellings) {
    IniDocument document(
        "Intensities\\Intensity470=1\n[Intensities\\Intensity470]\nx=2\n[Intensities]\n"
        "Intensity470=3\n");
    document.Set(QStringLiteral("Intensities/Intensity470"), QStringLiteral("4"));
    document.Set(QStringLiteral("Intensities/Intensity470/x"), QStringLiteral("5"));
    const IniText::Entries entries = IniText::Parse(document.Text());
    EXPECT_EQ(entries.value(QStringLiteral("Intensities/Intensity470")).toString(),
              QStringLiteral("4"));
    EXPECT_EQ(entries.value(QStringLiteral("Intensities/Intensity470/x")).toString(),
              QStringLiteral("5"));
    EXPECT_EQ(entries.size(), 2);
}

// Slashes at either end of a section's name, or doubled, are dropped as QSettings drops them
// from the keys it is asked for (it leaves such a section where no key reaches it): the file's
// values are read, and a value set is read back once.
TEST(IniDocument, KeysAreNamedWithoutStraySlashes) {
    IniDocument document("[\\Names\\]\nName470=Blue\n[Names]\n\\\\Name385=Red\n");
    EXPECT_EQ(document.Value(QStringLiteral("Names/Name470")), QStringLiteral("Blue"));
    EXPECT_EQ(document.Value(QStringLiteral("/Names//Name385/")), QStringLiteral("Red"));
    document.Set(QStringLiteral("Names/Name470"), QStringLiteral("Cyan"));
    const IniText::Entries entries = IniText::Parse(document.Text());
    EXPECT_EQ(entries.value(QStringLiteral("Names/Name470")).toString(), QStringLiteral("Cyan"));
    EXPECT_EQ(entries.size(), 2);
}

// A file whose last line runs to its end: what the panel adds after it still starts a line of
// its own, and the last value reads as before.
struct OpenEndCase {
    const char* name;
    const char* text;
};

void PrintTo(const OpenEndCase& c, std::ostream* out) {
    *out << c.name;
}

class OpenEnd : public ::testing::TestWithParam<OpenEndCase> {};

TEST_P(OpenEnd, WhatIsAddedStartsALineOfItsOwn) {
    const QByteArray text(GetParam().text);
    const auto decoded = [](const QByteArray& fileText) {
        const std::optional<QString> raw =
            IniDocument(fileText).Value(QStringLiteral("Other/last"));
        return raw ? IniText::DecodeText(*raw) : std::nullopt;
    };
    IniDocument document(text);
    document.Set(QStringLiteral("Names/Name470"), QStringLiteral("Blue"));
    const QByteArray written = document.Text();

    EXPECT_EQ(IniDocument(written).Value(QStringLiteral("Names/Name470")), QStringLiteral("Blue"));
    EXPECT_EQ(decoded(written), decoded(text));

    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("panel.conf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(written);
    file.close();
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value(QStringLiteral("Names/Name470")),
              QVariant(QStringLiteral("Blue")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenEnd,
    ::testing::Values(OpenEndCase{"NoLineBreak", "[Other]\nlast=abc"},
                      OpenEndCase{"OpenQuote", "[Other]\nlast=\"abc\n"},
                      OpenEndCase{"OpenQuoteAndBackslash", "[Other]\nlast=\"abc\\"},
                      OpenEndCase{"Backslash", "[Other]\nlast=abc\\"},
                      OpenEndCase{"ContinuedByACarriageReturn", "[Other]\nlast=abc  \\\r"},
                      OpenEndCase{"ContinuedByCrLf", "[Other]\nlast=abc\\\r\n"},
                      OpenEndCase{"CommentWithoutLineBreak", "[Other]\nlast=abc\n; note"},
                      OpenEndCase{"HeaderOnly", "[Other]"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
