// The settings file's format against QSettings' IniFormat itself: what QSettings writes, the
// panel reads as QSettings reads it, and what the panel writes, QSettings reads as written.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <optional>
#include <ostream>

#include "model/IniDocument.h"
#include "model/IniText.h"
#include "model/SettingsStore.h"

namespace {

// Checks two readers and writers of the INI format against each other, with QSettings as the
// reference in both directions. The parameterised cases hand the same bytes to both: QSettings
// gets them through a file in a temporary folder, the panel's parser straight from memory, and the
// two results must agree. The later tests share one table of awkward names and values, let one
// side write it and the other read it back, or let the panel change a file QSettings made. A
// writer must have put its data on disk before the other side opens the file, so writers live in
// inner scopes or are flushed.
QString WrittenFile(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath(QStringLiteral("panel.conf"));
    QFile file(path);
    // A failed write returns -1 and a short one a smaller count, so comparing with the size
    // catches both. ADD_FAILURE marks the test as failed but lets it go on, since the fatal ASSERT
    // macros cannot be used in a function that returns a value.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
    }
    // The local QFile closes as the function returns, so its buffered bytes are in the file before
    // the caller opens it with QSettings.
    return path;
}

// A value as QSettings reads it, in the panel's terms: a text, a list as its items joined by
// ',', nothing for any other type or no value.
std::optional<QString> AsQSettingsReadsIt(const QString& file, const QString& key) {
    QSettings settings(file, QSettings::IniFormat);
    const QVariant value = settings.value(key);
    // A key that is absent gives an invalid QVariant, which matches neither type below and ends as
    // nullopt.
    if (value.typeId() == QMetaType::QString) {
        return value.toString();
    }
    if (value.typeId() == QMetaType::QStringList) {
        // Joining drops the borders between items: a list of a and b becomes "a,b", the same as
        // one quoted text "a,b". The comparison therefore cannot tell those two apart.
        return value.toStringList().join(u',');
    }
    return std::nullopt;
}

// Two steps can each end in nothing: the document has no such key, or the raw text is there but
// DecodeText gives no text for it. Both come out as nullopt, just as an absent value and one of
// another type do on the QSettings side.
std::optional<QString> AsThePanelReadsIt(const QByteArray& text, const QString& key) {
    const std::optional<QString> raw = IniDocument(text).Value(key);
    return raw ? IniText::DecodeText(*raw) : std::nullopt;
}

struct IniLineCase {
    const char* name;
    const char* text;  // the whole file
    const char* key;   // as QSettings names it
};

// GoogleTest finds this overload through the argument's type. Without it, the struct would be
// shown as raw bytes, which here are only pointers.
void PrintTo(const IniLineCase& c, std::ostream* out) {
    *out << c.name;
}

class TrickyIniLine : public ::testing::TestWithParam<IniLineCase> {};

// The expected result is not written in the table but asked of QSettings at run time, so a new
// case needs only a text and a key. A mistyped key would make both sides give nothing and the case
// would pass without testing its line.
TEST_P(TrickyIniLine, ReadsAsQSettingsReadsIt) {
    const QTemporaryDir dir;
    const QByteArray text(GetParam().text);
    const QString key = QString::fromUtf8(GetParam().key);
    const std::optional<QString> expected = AsQSettingsReadsIt(WrittenFile(dir, text), key);
    EXPECT_EQ(AsThePanelReadsIt(text, key), expected)
        << "QSettings reads " << expected.value_or(QStringLiteral("<nothing>")).toStdString();
}

// A doubled backslash in these literals is one backslash in the file, so \\0 puts a backslash and
// a zero there, not a NUL that would end the text early. The literals with \xBF are split before
// "abc" because C++ takes every hex digit that follows \x, and a, b and c are hex digits. The last
// argument turns each name into part of the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, TrickyIniLine,
    ::testing::Values(
        IniLineCase{"SpacesAroundKeyAndValue", "[S]\n  k  =   v  w  \n", "S/k"},
        IniLineCase{"QuotesKeepSpaces", "[S]\nk=\"  v  \"\n", "S/k"},
        IniLineCase{"SemicolonEndsTheLine", "[S]\nk=a;b\n", "S/k"},
        IniLineCase{"SemicolonInQuotes", "[S]\nk=\"a;b\"\n", "S/k"},
        IniLineCase{"QuotedThenPlain", "[S]\nk=\"x;y\" tail ; c\n", "S/k"},
        IniLineCase{"QuotedInTheMiddle", "[S]\nk=a \"b\" c\n", "S/k"},
        IniLineCase{"HashIsNoComment", "[S]\n#k=1\n", "S/#k"},
        IniLineCase{"CommentLine", "[S]\n; k=1\nk=2\n", "S/k"},
        IniLineCase{"CommentedOutKey", "[S]\n;k=1\n", "S/k"},
        IniLineCase{"ContinuedLine", "[S]\nk=abc\\\ndef\n", "S/k"},
        IniLineCase{"ContinuedCrLf", "[S]\r\nk=x\\\r\ny\r\n", "S/k"},
        IniLineCase{"LineBreakInQuotes", "[S]\nk=\"line1\nline2\"\n", "S/k"},
        IniLineCase{"LetterEscapes", "[S]\nk=\\a\\b\\f\\n\\r\\t\\v\\\"\\'\\?\\\\.\n", "S/k"},
        IniLineCase{"HexEscapesTakeEveryDigit", "[S]\nk=\\x41\\x00042\\x1F600z\n", "S/k"},
        IniLineCase{"OctalEscapes", "[S]\nk=\\101\\0\\7x\\1234567\n", "S/k"},
        IniLineCase{"UnknownEscapesStandForNothing", "[S]\nk=\\q\\,\\;\\ x\n", "S/k"},
        IniLineCase{"HexEscapeWithoutDigits", "[S]\nk=a\\xg\n", "S/k"},
        IniLineCase{"SpacesBeforeAnEscapeKept", "[S]\nk=a \\t  \n", "S/k"},
        IniLineCase{"List", "[S]\nk=a , \"b \" , c\n", "S/k"},
        IniLineCase{"ByteOrderMarkFirst",
                    "[S]\nk=\xEF\xBB\xBF"
                    "abc\n",
                    "S/k"},
        IniLineCase{"ByteOrderMarkAfterAnEscape",
                    "[S]\nk=\\t\xEF\xBB\xBF"
                    "abc\n",
                    "S/k"},
        IniLineCase{"TwoByteOrderMarksFirst",
                    "[S]\nk=\xEF\xBB\xBF\xEF\xBB\xBF"
                    "abc\n",
                    "S/k"},
        IniLineCase{"ByteOrderMarkLater",
                    "[S]\nk=a\\t\xEF\xBB\xBF"
                    "bc\n",
                    "S/k"},
        IniLineCase{"EmptyQuoted", "[S]\nk=\"\"\n", "S/k"},
        IniLineCase{"Empty", "[S]\nk=\n", "S/k"}, IniLineCase{"DoubledAt", "[S]\nk=@@at\n", "S/k"},
        IniLineCase{"DoubledAtQuoted", "[S]\nk=\"@@a,b\"\n", "S/k"},
        IniLineCase{"TypedString", "[S]\nk=@String(abc)\n", "S/k"},
        IniLineCase{"Variant", "[S]\nk=@Variant(\\0\\0\\0\\x7f)\n", "S/k"},
        IniLineCase{"QuotedByteArray", "[S]\nk=\"@ByteArray(a,b)\"\n", "S/k"},
        IniLineCase{"Rect", "[S]\nk=@Rect(1 2 3 4)\n", "S/k"},
        IniLineCase{"Invalid", "[S]\nk=@Invalid()\n", "S/k"},
        IniLineCase{"KeyGivenTwice", "[S]\nk=1\nk=2\n", "S/k"},
        IniLineCase{"SectionGivenTwice", "[S]\nk=1\n[T]\nx=1\n[S]\nk=3\n", "S/k"},
        IniLineCase{"GeneralInLowerCase", "[general]\nk=1\n", "k"},
        IniLineCase{"SectionNamedGeneral", "[%General]\nk=1\n", "General/k"},
        IniLineCase{"BeforeAnySection", "k=1\n[S]\nk=2\n", "k"},
        IniLineCase{"EscapedKey", "[S]\na%20b%3Dc%3B=1\n", "S/a b=c;"},
        IniLineCase{"WideEscapeInKey", "[S]\n%U00e9t%U20AC=1\n", "S/\xc3\xa9t\xe2\x82\xac"},
        IniLineCase{"Utf8Key", "[S]\n\xc2\xb5key=1\n", "S/\xc2\xb5key"},
        IniLineCase{"BackslashInKeyIsSlash", "[S]\na\\b=1\n", "S/a/b"},
        IniLineCase{"SlashInSectionName", "[a\\b]\nt=1\n", "a/b/t"},
        IniLineCase{"SlashesInKey", "[S]\n\\a\\\\b\\=1\n", "S/a/b"},
        IniLineCase{"PercentWithoutDigits", "[S]\n%zz%=1\n", "S/%zz%"},
        IniLineCase{"SpacedSectionName", "[ Spaced ]\ns=1\n", "Spaced/s"},
        IniLineCase{"HeaderWithoutBracket", "[bad\nu=1\n", "bad/u"},
        IniLineCase{"ByteOrderMark", "\xEF\xBB\xBFk=1\n", "k"},
        IniLineCase{"CrLf", "[S]\r\nk=v\r\n", "S/k"},
        IniLineCase{"CarriageReturnsOnly", "[S]\rk=v\r", "S/k"},
        IniLineCase{"QuotedEqualsInKey", "[S]\n\"a=b\"=c\n", "S/\"a=b\""},
        IniLineCase{"OpenQuoteAtTheEnd", "[S]\nk=\"abc", "S/k"},
        IniLineCase{"BackslashAtTheEnd", "[S]\nk=abc\\", "S/k"},
        IniLineCase{"NoLineBreakAtTheEnd", "[S]\nk=abc", "S/k"}),
    [](const auto& param) { return std::string(param.param.name); });

// Names and values with every character the INI form escapes or quotes.
struct Setting {
    const char* section;
    const char* name;
    QString value;
};

// Some values place a character right after one that needs an escape. In Name2, U+0001 is followed
// by F: written as \x1 and then a plain F, it would be read back as the single character U+001F.
// The NUL before 1 sets the same trap with octal digits.
const Setting kSettings[] = {
    {"Names", "Name470", QStringLiteral("plain")},
    {"Names", "with space", QStringLiteral(" lead and trail ")},
    {"Other Section", "a=b;c", QStringLiteral("x=1;y")},
    {"Names", "quote\"d", QStringLiteral("say \"hi\"")},
    {"Names", "back\\slash", QStringLiteral("back\\slash")},
    {"Names", "slash/in/name", QStringLiteral("v")},
    {"Names", "\xc2\xb5\xe2\x82\xac key", QStringLiteral("\u00b5W 470 \u20ac")},
    {"Names", "Name1", QStringLiteral("tab\tbell\a1")},
    {"Names", "Name2", QStringLiteral("\x01") + QStringLiteral("F nul") + QChar(0) + u'1'},
    {"Names", "Name3", QStringLiteral("@home")},
    {"Names", "Name4", QStringLiteral("@a,b")},
    {"Names", "Name5", QStringLiteral("a, b ,c")},
    {"Names", "Name6", QStringLiteral("#hash;")},
    {"Names", "Name7", QStringLiteral("")},
    {"Names", "Name8", QStringLiteral("line\nbreak\r\n")},
    {"Names", "Name9", QStringLiteral("mar\ufeffked\ufeff")},
    {"General", "x", QStringLiteral("in a section named General")},
};

// Only the first slash parts section from name: "Names" and "slash/in/name" give
// "Names/slash/in/name", still in section Names.
QString KeyOf(const Setting& setting) {
    return QString::fromUtf8(setting.section) + u'/' + QString::fromUtf8(setting.name);
}

TEST(SettingsFormat, WhatQSettingsWritesReadsTheSame) {
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("panel.conf"));
    {
        // The destructor at the end of this scope writes pending changes out, so the store below
        // finds a complete file.
        QSettings settings(file, QSettings::IniFormat);
        for (const Setting& setting : kSettings) {
            settings.setValue(KeyOf(setting), setting.value);
        }
        settings.setValue(QStringLiteral("Intensities/Intensity470"), 333);
    }
    SettingsStore store(file);
    for (const Setting& setting : kSettings) {
        EXPECT_EQ(
            store.ReadText(QString::fromUtf8(setting.section), QString::fromUtf8(setting.name)),
            setting.value)
            << KeyOf(setting).toStdString();
    }
    EXPECT_EQ(store.ReadIntensity(470), std::optional<uint16_t>(333));
}

TEST(SettingsFormat, WhatThePanelWritesQSettingsReadsAsWritten) {
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("panel.conf"));
    {
        SettingsStore store(file);
        for (const Setting& setting : kSettings) {
            store.WriteText(QString::fromUtf8(setting.section), QString::fromUtf8(setting.name),
                            setting.value);
        }
        store.WriteIntensity(470, 333);
        // Written as is, a byte order mark first would be dropped by QSettings as it reads.
        store.WriteText(QStringLiteral("Names"), QStringLiteral("Marked"),
                        QStringLiteral("\ufeffmarked"));
        // Flushing here, rather than leaving it to the destructor, makes a failed write stop the
        // test before values are compared.
        ASSERT_TRUE(store.Flush());
    }
    QSettings settings(file, QSettings::IniFormat);
    // QSettings reports a line it cannot parse as FormatError, which comparing single values might
    // not reveal.
    EXPECT_EQ(settings.status(), QSettings::NoError);
    EXPECT_EQ(settings.value(QStringLiteral("Names/Marked")).toString(),
              QStringLiteral("\ufeffmarked"));
    for (const Setting& setting : kSettings) {
        const QVariant value = settings.value(KeyOf(setting));
        // The text alone is not enough: a missing Name7 would give an invalid QVariant whose
        // toString() is empty, equal to the empty value expected. An unquoted "a, b ,c" would come
        // back as a list.
        EXPECT_EQ(value.typeId(), QMetaType::QString) << KeyOf(setting).toStdString();
        EXPECT_EQ(value.toString(), setting.value) << KeyOf(setting).toStdString();
    }
    EXPECT_EQ(settings.value(QStringLiteral("Intensities/Intensity470")).toInt(), 333);
}

// A file QSettings wrote, changed by the panel: QSettings still reads every value of it.
TEST(SettingsFormat, AFileQSettingsWroteKeepsItsValuesThroughThePanelsWrites) {
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("panel.conf"));
    {
        QSettings settings(file, QSettings::IniFormat);
        for (const Setting& setting : kSettings) {
            settings.setValue(KeyOf(setting), setting.value);
        }
    }
    {
        SettingsStore store(file);
        // Adds an entry the file does not have yet, while the next call replaces one it has, so
        // both kinds of change are made to the same file.
        store.WriteIntensity(385, 7);
        store.WriteName(470, QStringLiteral("Blue"));
        ASSERT_TRUE(store.Flush());
    }
    QSettings settings(file, QSettings::IniFormat);
    for (const Setting& setting : kSettings) {
        // This entry was "plain" in the table and is now "Blue", so it is left out here and
        // checked after the loop.
        if (KeyOf(setting) != QStringLiteral("Names/Name470")) {
            EXPECT_EQ(settings.value(KeyOf(setting)).toString(), setting.value)
                << KeyOf(setting).toStdString();
        }
    }
    EXPECT_EQ(settings.value(QStringLiteral("Names/Name470")).toString(), QStringLiteral("Blue"));
    EXPECT_EQ(settings.value(QStringLiteral("Intensities/Intensity385")).toInt(), 7);
}

}  // namespace
