#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <optional>
#include <ostream>

#include "model/IniText.h"
#include "model/SettingsStore.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TemporarySettings.h"

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    // Writes the settings file by hand, as a user or another program might leave it.
    void WriteFile(const QByteArray& content) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(TemporarySettings::File()).path()));
        QFile file(TemporarySettings::File());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    TemporarySettings settings;
};

TEST_F(SettingsStoreTest, IntensitiesAndNamesRoundTripKeyedByWavelength) {
    SettingsStore store;
    store.WriteIntensity(470, 333);
    store.WriteIntensity(385, 0);
    store.WriteName(470, QStringLiteral("GFP"));

    EXPECT_EQ(store.ReadIntensity(470), std::optional<uint16_t>(333));
    EXPECT_EQ(store.ReadIntensity(385), std::optional<uint16_t>(0));  // 0 is a stored value
    EXPECT_EQ(store.ReadIntensity(560), std::nullopt);
    EXPECT_EQ(store.ReadName(470), QStringLiteral("GFP"));
    EXPECT_EQ(store.ReadName(385), QString());

    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(TemporarySettings::Text(),
              "[Intensities]\nIntensity385=0\nIntensity470=333\n\n[Names]\nName470=GFP\n");
}

TEST_F(SettingsStoreTest, TriggerDataIsWrittenUnderItsSectionWithNumbersAsNumbers) {
    SettingsStore store;
    store.WriteTriggerOn(630, 12);
    store.WriteTriggerDelay(0, 3);
    store.WriteTriggerDelay(5, 0);
    EXPECT_EQ(TemporarySettings::Stored("TriggerData/On630"), QVariant(12));
    EXPECT_EQ(TemporarySettings::Stored("TriggerData/Delay0"), QVariant(3));
    EXPECT_EQ(TemporarySettings::Stored("TriggerData/Delay5"), QVariant(0));
}

TEST_F(SettingsStoreTest, ValuesPersistAcrossStoreObjects) {
    SettingsStore{}.WriteIntensity(740, 1000);
    SettingsStore{}.WriteName(740, QStringLiteral("Far Red"));
    EXPECT_EQ(SettingsStore{}.ReadIntensity(740), std::optional<uint16_t>(1000));
    EXPECT_EQ(SettingsStore{}.ReadName(740), QStringLiteral("Far Red"));
}

TEST_F(SettingsStoreTest, WritesFollowTheEventThatMadeThemAndKeepEverythingElseInTheFile) {
    WriteFile(
        "[General]\nlanguage=de\n\n[Other]\nkey=@Variant(\\0\\0\\0\\x7f)\n\n[Names]\n"
        "Name470=Blue\n");
    SettingsStore store;
    store.WriteIntensity(470, 55);
    EXPECT_FALSE(TemporarySettings::Text().contains("Intensity470"));  // not yet
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    const QByteArray text = TemporarySettings::Text();
    EXPECT_TRUE(text.contains("[Intensities]\nIntensity470=55\n"));
    EXPECT_TRUE(text.contains("[General]\nlanguage=de\n"));
    EXPECT_TRUE(text.contains("key=@Variant(\\0\\0\\0\\x7f)\n"));  // kept exactly, never decoded
    EXPECT_TRUE(text.contains("Name470=Blue\n"));
}

TEST_F(SettingsStoreTest, WritesSoonAfterTheLastOneWaitAndGoTogether) {
    SettingsStore store;
    store.SetLeastWriteInterval(300);
    store.WriteIntensity(470, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_TRUE(TemporarySettings::Text().contains("Intensity470=10\n")) << "the first at once";

    QElapsedTimer clock;
    clock.start();
    store.WriteIntensity(470, 20);
    store.WriteIntensity(560, 30);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_TRUE(TemporarySettings::Text().contains("Intensity470=10\n")) << "the next ones wait";
    while (!TemporarySettings::Text().contains("Intensity560=30") && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    EXPECT_GE(clock.elapsed(), 250);
    const QByteArray text = TemporarySettings::Text();
    EXPECT_TRUE(text.contains("Intensity470=20\n") && text.contains("Intensity560=30\n"));
}

TEST_F(SettingsStoreTest, WhatWaitsIsWrittenWhenTheStoreGoes) {
    {
        SettingsStore store;
        store.SetLeastWriteInterval(60'000);
        store.WriteIntensity(470, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        store.WriteIntensity(470, 20);
    }
    EXPECT_TRUE(TemporarySettings::Text().contains("Intensity470=20\n"));
}

struct StoredIntensityCase {
    const char* name;
    const char* stored;  // nullptr: no value
    std::optional<uint16_t> read;
};
// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const StoredIntensityCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredIntensity : public SettingsStoreTest,
                        public ::testing::WithParamInterface<StoredIntensityCase> {};

TEST_P(StoredIntensity, ReadsWhatThePanelMayTakeOverAndNothingElse) {
    QByteArray file = "[Intensities]\n";
    if (GetParam().stored != nullptr) {
        file += QByteArray("Intensity470=") + GetParam().stored + "\n";
    }
    WriteFile(file);
    EXPECT_EQ(SettingsStore().ReadIntensity(470), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredIntensity,
    ::testing::Values(
        StoredIntensityCase{"Missing", nullptr, std::nullopt}, StoredIntensityCase{"Zero", "0", 0},
        StoredIntensityCase{"Ordinary", "333", 333}, StoredIntensityCase{"Full", "1000", 1000},
        StoredIntensityCase{"Quoted", "\"500\"", 500},
        StoredIntensityCase{"NothingStoredMarker", "65535", std::nullopt},
        StoredIntensityCase{"MinusOneHasTheMarkerInItsLowBits", "-1", std::nullopt},
        StoredIntensityCase{"MarkerInLowBitsOfALargerNumber", "131071", std::nullopt},
        StoredIntensityCase{"JustAboveFull", "1001", std::nullopt},
        StoredIntensityCase{"Absurd", "70000", std::nullopt},
        StoredIntensityCase{"LowBitsInRangeButValueAbove", "66036", std::nullopt},
        StoredIntensityCase{"Negative", "-5", std::nullopt},
        StoredIntensityCase{"HugeNumber", "99999999999999999999", std::nullopt},
        StoredIntensityCase{"Text", "bright", std::nullopt},
        StoredIntensityCase{"Empty", "", std::nullopt},
        StoredIntensityCase{"List", "1, 2", std::nullopt},
        StoredIntensityCase{"Decimal", "33.3", std::nullopt},
        StoredIntensityCase{"TypedVariant", "@Variant(\\0\\0\\0\\x2)", std::nullopt},
        StoredIntensityCase{"HugeByteArray", "@ByteArray(\\xff\\xff\\xff\\xff)", std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SettingsStoreTest, NamesAreReadAsTheirFirstEightCharactersWhateverIsStored) {
    WriteFile(
        "[Names]\n"
        "Name385=" +
        QByteArray(500, 'N') +
        "\n"
        "Name470=123\n"
        "Name560=\"a,b\"\n"
        "Name630=a,b,c\n"
        "Name740=\"\"\n"
        "Name405=@@at\n"
        "Name450=@Variant(\\0\\0\\0\\n\\xff\\xff\\xff\\xff)\n"
        "Name480=\"tab\\there\"\n");
    SettingsStore store;
    EXPECT_EQ(store.ReadName(385), QString(8, u'N'));
    EXPECT_EQ(store.ReadName(470), QStringLiteral("123"));
    EXPECT_EQ(store.ReadName(560), QStringLiteral("a,b"));
    EXPECT_EQ(store.ReadName(630), QStringLiteral("a,b,c"));
    EXPECT_EQ(store.ReadName(740), QString());
    EXPECT_EQ(store.ReadName(405), QStringLiteral("@at"));
    EXPECT_EQ(store.ReadName(450), QString());  // another type: nothing stored
    EXPECT_EQ(store.ReadName(480), QStringLiteral("tab\there"));
}

TEST_F(SettingsStoreTest, NamesWithAnyCharacterRoundTrip) {
    const QString names[] = {QStringLiteral(" lead"),      QStringLiteral("a,b"),
                             QStringLiteral("say \"hi\""), QStringLiteral("back\\slash"),
                             QStringLiteral("@home"),      QStringLiteral("x=1;#"),
                             QStringLiteral("µW 470"),     QStringLiteral("tab\tbell\a")};
    {
        SettingsStore store;
        for (int i = 0; i < static_cast<int>(std::size(names)); ++i) {
            store.WriteText(QStringLiteral("Names"), QStringLiteral("Name%1").arg(i), names[i]);
        }
    }
    SettingsStore store;
    for (int i = 0; i < static_cast<int>(std::size(names)); ++i) {
        EXPECT_EQ(store.ReadText(QStringLiteral("Names"), QStringLiteral("Name%1").arg(i)),
                  names[i]);
    }
}

TEST_F(SettingsStoreTest, ANameIsCutByCharactersNotByHalvesOfOne) {
    // Seven letters and a character outside the basic plane, then more.
    const QString name =
        QStringLiteral("ABCDEFG") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("XYZ");
    SettingsStore store;
    store.WriteName(405, name);
    const QString read = store.ReadName(405);
    EXPECT_EQ(read.toUcs4().size(), 8);
    EXPECT_EQ(read, QStringLiteral("ABCDEFG") + QString::fromUcs4(U"\U0001F600"));
}

TEST_F(SettingsStoreTest, AnIntensityAboveFullIsStoredAsFull) {
    SettingsStore store;
    store.WriteIntensity(470, 1001);
    EXPECT_EQ(TemporarySettings::Stored("Intensities/Intensity470"), QVariant(1000));
}

// Entries the panel keeps through any number of rewrites of the file: white space beyond ASCII
// at the start of a key's last part, where trimming it would leave a comment, a section header
// or nothing. The first row is the input the settings-text fuzzer found.
struct RewriteCase {
    const char* text;
    const char* key;
};

void PrintTo(const RewriteCase& rewrite, std::ostream* out) {
    *out << rewrite.key;
}

class RewrittenFile : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(RewrittenFile, KeepsEveryEntryAsFirstRead) {
    const IniText::Entries read = IniText::Parse(GetParam().text);
    ASSERT_TRUE(read.contains(QString::fromUtf8(GetParam().key)));
    IniText::Entries rewritten = read;
    for (int round = 1; round <= 3; ++round) {
        rewritten = IniText::Parse(IniText::Serialise(rewritten));
        EXPECT_EQ(rewritten, read) << "rewrite " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    KeysStartingWithUnicodeSpace, RewrittenFile,
    ::testing::Values(
        RewriteCase{"\xa3s$ns2=V\n\"iiiiii\x80\x80\x80\x80\xdc\xdc\xdc\xdc\xdc\"####//l559\n"
                    "0n/\xc2\x85#0=UV\nj4=]UV\njq]92=UV\n*=",
                    "0n/\xc2\x85#0"},
        RewriteCase{"[Other]\nx\\\xc2\x85%3Bnote=1\n", "Other/x/\xc2\x85;note"},
        RewriteCase{"x/\xe2\x80\x83[y]=2\n", "x/\xe2\x80\x83[y]"},
        RewriteCase{"x/\xc2\xa0=3\n", "x/\xc2\xa0"}));

// Values whose line goes on past a backslash and a line break at their very end: written again,
// they must not take the next line in.
INSTANTIATE_TEST_SUITE_P(ValuesContinuedAtTheirEnd, RewrittenFile,
                         ::testing::Values(RewriteCase{"50=a\\\r\r0\nName385=b\n", "50"},
                                           RewriteCase{"[Other]\nx=a \\\n", "Other/x"},
                                           RewriteCase{"[Other]\nx=\"a\\\r\n", "Other/x"}));

// A byte order mark first in a value: part of the value as written, whatever it stands for.
INSTANTIATE_TEST_SUITE_P(ValuesStartingWithAByteOrderMark, RewrittenFile,
                         ::testing::Values(RewriteCase{"x=   \xEF\xBB\xBF '  \n", "x"},
                                           RewriteCase{"[Names]\nName470=\xEF\xBB\xBF\xEF\xBB\xBF"
                                                       "Blue\n",
                                                       "Names/Name470"}));

// Bytes that are not UTF-8 at the end of a value, after a backslash or not.
INSTANTIATE_TEST_SUITE_P(ValuesEndingInBytesNotUtf8, RewrittenFile,
                         ::testing::Values(RewriteCase{"x=2\\\xdd\ny=1\n", "x"},
                                           RewriteCase{"[Names]\nName470=Blue\xc3\n",
                                                       "Names/Name470"}));

// The file is read in pieces up to the cap: a file of exactly the largest size is read to its
// last line, and kept whole when a value is written.
TEST_F(SettingsStoreTest, AFileOfTheLargestSizeIsReadToItsEnd) {
    const QByteArray values = "[Intensities]\nIntensity385=500\n";
    QByteArray content(SettingsStore::kMaxFileSize - values.size(), ' ');
    content[0] = ';';
    content.back() = '\n';
    content += values;
    ASSERT_EQ(content.size(), SettingsStore::kMaxFileSize);
    WriteFile(content);

    SettingsStore store;
    EXPECT_EQ(store.ReadIntensity(385), std::optional<uint16_t>(500));
    store.WriteIntensity(470, 7);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(TemporarySettings::Stored("Intensities/Intensity385"), QVariant(500));
    EXPECT_EQ(TemporarySettings::Stored("Intensities/Intensity470"), QVariant(7));
}

// What is at the settings file's place instead of a regular file.
enum class NotAFile { Fifo, LinkToFifo, Device, Folder, Huge };

void PutInPlace(NotAFile kind, const QString& file) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    switch (kind) {
        case NotAFile::Fifo:
            ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
            break;
        case NotAFile::LinkToFifo: {
            const QString fifo = file + QStringLiteral(".fifo");
            ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            ASSERT_TRUE(QFile::link(fifo, file));
            break;
        }
        case NotAFile::Device:
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file));
            break;
        case NotAFile::Folder:
            ASSERT_TRUE(QDir().mkpath(file));
            break;
        case NotAFile::Huge: {
            QFile huge(file);
            ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
            ASSERT_TRUE(huge.resize(SettingsStore::kMaxFileSize + 1));
            break;
        }
    }
}

class UnusableSettingsFile : public SettingsStoreTest,
                             public ::testing::WithParamInterface<NotAFile> {};

TEST_P(UnusableSettingsFile, IsNotReadNorWrittenOverAndTheFailureIsReportedOnce) {
    const QString file = TemporarySettings::File();
    ASSERT_NO_FATAL_FAILURE(PutInPlace(GetParam(), file));
    SettingsStore store;
    int reports = 0;
    store.OnWriteFailure([&](const QString& failed) {
        ++reports;
        EXPECT_EQ(failed, file);
    });
    EXPECT_EQ(store.ReadIntensity(470), std::nullopt);  // at once, without waiting
    EXPECT_EQ(store.ReadName(470), QString());
    store.WriteIntensity(470, 5);
    store.WriteName(470, QStringLiteral("x"));
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(reports, 1);
    if (GetParam() == NotAFile::Huge) {
        EXPECT_EQ(QFileInfo(file).size(), SettingsStore::kMaxFileSize + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnusableSettingsFile,
                         ::testing::Values(NotAFile::Fifo, NotAFile::LinkToFifo, NotAFile::Device,
                                           NotAFile::Folder, NotAFile::Huge));

// The same things put in the file's place while the store has it open: the next write neither
// opens it (a FIFO would keep the panel waiting for good) nor writes over it, is reported once,
// and the values written stay with the store.
TEST_P(UnusableSettingsFile, TakingTheFilesPlaceWhileTheStoreRunsIsReportedOnce) {
    const QString file = TemporarySettings::File();
    SettingsStore store;
    int reports = 0;
    store.OnWriteFailure([&](const QString&) { ++reports; });
    store.WriteIntensity(470, 5);
    ASSERT_TRUE(store.Flush());
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_NO_FATAL_FAILURE(PutInPlace(GetParam(), file));

    const nb800::test::HangGuard guard(20);
    QCoreApplication::sendPostedEvents();  // nothing writes on its own from the event loop
    store.WriteIntensity(470, 6);
    EXPECT_FALSE(store.Flush());
    store.WriteName(470, QStringLiteral("x"));
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(store.ReadIntensity(470), std::optional<uint16_t>(6));
    EXPECT_EQ(store.ReadName(470), QStringLiteral("x"));
    if (GetParam() == NotAFile::Huge) {
        EXPECT_EQ(QFileInfo(file).size(), SettingsStore::kMaxFileSize + 1);
    }

    // Once the place is free again, the values kept reach the file.
    ASSERT_TRUE(GetParam() == NotAFile::Folder ? QDir(file).removeRecursively()
                                               : QFile::remove(file));
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(TemporarySettings::Stored("Intensities/Intensity470"), QVariant(6));
    EXPECT_EQ(TemporarySettings::Stored("Names/Name470"), QVariant(QStringLiteral("x")));
}

TEST_F(SettingsStoreTest, AFileInFoldersNotYetMadeIsWrittenWithThem) {
    const QString file = settings.Path() + QStringLiteral("/new/deeper/panel.conf");
    {
        SettingsStore store(file);
        EXPECT_EQ(store.ReadIntensity(470), std::nullopt);
        store.WriteIntensity(470, 12);
        EXPECT_TRUE(store.Flush());
    }
    EXPECT_EQ(SettingsStore(file).ReadIntensity(470), std::optional<uint16_t>(12));
}

// The file is replaced whole by one written beside it: a folder the panel may not write in
// keeps the file as it was, the failure is reported once and the values stay with the store.
TEST_F(SettingsStoreTest, AFolderThatCannotBeWrittenInKeepsTheFileAndIsReportedOnce) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser writes in any folder";
    }
    WriteFile("[Intensities]\nIntensity470=5\n");
    const QString folder = QFileInfo(TemporarySettings::File()).path();
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0500), 0);
    SettingsStore store;
    int reports = 0;
    store.OnWriteFailure([&](const QString&) { ++reports; });
    store.WriteIntensity(470, 6);
    EXPECT_FALSE(store.Flush());
    store.WriteIntensity(385, 7);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(TemporarySettings::Text(), "[Intensities]\nIntensity470=5\n");
    EXPECT_EQ(store.ReadIntensity(470), std::optional<uint16_t>(6));
    chmod(QFile::encodeName(folder).constData(), 0700);
}

// Another program (a second panel, an editor) writing the file between two writes of the
// panel: what it wrote is kept, and what the panel writes next is set on it.
TEST_F(SettingsStoreTest, WhatAnotherProgramWroteSinceIsKept) {
    SettingsStore store;
    store.WriteIntensity(470, 5);
    ASSERT_TRUE(store.Flush());
    WriteFile("[Intensities]\nIntensity470=5\nIntensity560=9\n\n[Names]\nName560=Green\n");
    store.WriteIntensity(385, 1);
    ASSERT_TRUE(store.Flush());
    const IniText::Entries entries = TemporarySettings::StoredEntries();
    EXPECT_EQ(entries.value(QStringLiteral("Intensities/Intensity560")).toString(),
              QStringLiteral("9"));
    EXPECT_EQ(entries.value(QStringLiteral("Names/Name560")).toString(), QStringLiteral("Green"));
    EXPECT_EQ(entries.value(QStringLiteral("Intensities/Intensity385")).toString(),
              QStringLiteral("1"));
    EXPECT_EQ(entries.value(QStringLiteral("Intensities/Intensity470")).toString(),
              QStringLiteral("5"));
}

TEST_F(SettingsStoreTest, AConfigFolderThatCannotBeMadeIsReportedOnce) {
    // No one, root included, can make a folder inside /proc/self.
    qputenv("XDG_CONFIG_HOME", "/proc/self/nb800-settings");
    SettingsStore store;
    int reports = 0;
    store.OnWriteFailure([&](const QString& failed) {
        ++reports;
        EXPECT_TRUE(failed.startsWith(QStringLiteral("/proc/self/nb800-settings/")));
    });
    EXPECT_EQ(store.ReadName(470), QString());
    store.WriteIntensity(470, 5);
    EXPECT_FALSE(store.Flush());
    store.WriteIntensity(470, 6);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(reports, 1);
}

}  // namespace
