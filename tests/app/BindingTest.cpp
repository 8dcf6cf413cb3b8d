/*
 * Starts the control panel against folders of fake device libraries and checks what the user is
 * shown, whether the panel closes and whether the library is bound. Most panel tests go through
 * one helper, which takes a folder, runs the start-up and returns a record to compare; the
 * search-order test builds its own panel because it needs two folders. The last tests skip the
 * panel and call the binding, the version rule and the classification of loader messages directly,
 * so a failure there points at the step itself.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/NB800ControlPanelDlg.h"
#include "device/Binding.h"
#include "device/LibraryLoader.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TemporarySettings.h"

namespace {

QString FakeLibraries(const char* name) {
    return QStringLiteral(NB800_FAKE_LIBS_DIR "/") + QString::fromLatin1(name);
}

// Holds what outlives the panel: the helper reads the flags while the panel still exists, and the
// library comes from a second bind of the same folder, not from the panel.
struct BindOutcome {
    std::vector<ShownMessage> messages;
    bool ended = false;
    bool libBound = false;
    DeviceLibrary library;
};

// Starts a panel that searches only `dir` and reports what the start-up showed.
BindOutcome StartWithLibraryIn(const QString& dir) {
    // Locals are destroyed in reverse order, so the panel goes first, before the messages its
    // environment points to and before the temporary settings.
    TemporarySettings settings;
    ScriptedMessages messages;
    messages.answerToQuestions = MessageAnswer::Yes;
    PanelEnvironment environment;
    environment.messages = &messages;
    environment.librarySearchDirs = {dir};
    environment.pause = [](int) {};
    CNB800ControlPanelDlg panel(environment);
    panel.OnInitDialog();
    // The library as the binding found it, bound a second time: the same file, the same
    // outcome, loaded once by the process.
    return {messages.shown, panel.HasEnded(), panel.Unit().Bound(),
            ::BindDeviceLibrary({dir}).library};
}

struct BindCase {
    const char* name;
    const char* folder;  // under the fake libraries; nullptr: an empty folder
    const char* text;
    const char* caption;
};
// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const BindCase& c, std::ostream* os) {
    *os << c.name;
}

class BindingOutcome : public ::testing::TestWithParam<BindCase> {};

TEST_P(BindingOutcome, ShowsOneExactMessageThenClosesWithoutTheSaveQuestion) {
    QTemporaryDir empty;
    const QString dir =
        GetParam().folder != nullptr ? FakeLibraries(GetParam().folder) : empty.path();
    const BindOutcome outcome = StartWithLibraryIn(dir);
    EXPECT_EQ(outcome.messages,
              (std::vector<ShownMessage>{OkMessage(GetParam().text, GetParam().caption)}));
    EXPECT_TRUE(outcome.ended);
    EXPECT_FALSE(outcome.libBound);
}

// The caption is part of the expected result and differs by case: the 48-byte note and the missing
// name expect LUXA40.DLL, the rest NB800.DLL. The case names become test names, so they may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BindingOutcome,
    ::testing::Values(
        BindCase{"NoLibraryFile", nullptr, "Unable to obtain DLL version information!",
                 "NB800.DLL Module load failure"},
        BindCase{"NoVersionNote", "no-note", "Unable to obtain DLL version information!",
                 "NB800.DLL Module load failure"},
        BindCase{"NoteOf48Bytes", "note-48-bytes", "Unable to obtain DLL version information!",
                 "LUXA40.DLL Module load failure"},
        BindCase{"MissingDependency", "missing-dependency", "DLL Module not Found!",
                 "NB800.DLL Module load failure"},
        BindCase{"Version121", "old-1.2.1", "Incompatible DLL Version!",
                 "NB800.DLL Module load failure"},
        BindCase{"Version119", "old-1.1.9", "Incompatible DLL Version!",
                 "NB800.DLL Module load failure"},
        BindCase{"Version205MinorBelowTwo", "old-2.0.5", "Incompatible DLL Version!",
                 "NB800.DLL Module load failure"},
        BindCase{"OneRarelyUsedNameMissing", "missing-GetLiveCellMode",
                 "Unable to load all DLL functions!", "LUXA40.DLL Module load failure"}),
    [](const auto& param) { return std::string(param.param.name); });

class AcceptedLibrary : public ::testing::TestWithParam<const char*> {};

TEST_P(AcceptedLibrary, BindsAllEntryPointsWithoutAMessage) {
    const BindOutcome outcome = StartWithLibraryIn(FakeLibraries(GetParam()));
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_FALSE(outcome.ended);
    EXPECT_TRUE(outcome.libBound);
    EXPECT_NE(outcome.library.handle, nullptr);
// The entry point list applies this macro to each of its entries, so a newly listed function is
// checked here without a change to the test. The parameter list is accepted but not used.
#define NB800_EXPECT_BOUND(name, params) EXPECT_NE(outcome.library.name, nullptr) << #name;
    NB800_ENTRY_POINTS(NB800_EXPECT_BOUND)
#undef NB800_EXPECT_BOUND
}

INSTANTIATE_TEST_SUITE_P(Versions, AcceptedLibrary,
                         ::testing::Values("good-1.2.2", "also-good-1.4.2"));

TEST(Binding, AFileThatIsNoLibraryOfThisMachineReportsItsErrorCode) {
    // A good library with another machine's number in its header: the note still reads.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("libNB800.so"));
    ASSERT_TRUE(QFile::copy(FakeLibraries("good-1.2.2") + QStringLiteral("/libNB800.so"), copy));
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(18));  // e_machine
    // The length is given because the second byte is zero and would otherwise end the string,
    // leaving half of the two-byte field unwritten.
    file.write(QByteArray("\x28\x00", 2));
    file.close();

    const BindOutcome outcome = StartWithLibraryIn(dir.path());
    EXPECT_EQ(outcome.messages,
              (std::vector<ShownMessage>{OkMessage("DLL Module not Loaded! Error Code: 193",
                                                   "NB800.DLL Module load failure")}));
    EXPECT_TRUE(outcome.ended);
}

TEST(Binding, TheLibraryFoundIsTheOneLoaded) {
    // The first folder holds a refused version, the second a good one: the search stops at
    // the first file, and that file's version decides.
    TemporarySettings settings;
    ScriptedMessages messages;
    PanelEnvironment environment;
    environment.messages = &messages;
    environment.librarySearchDirs = {FakeLibraries("old-1.2.1"), FakeLibraries("good-1.2.2")};
    CNB800ControlPanelDlg panel(environment);
    panel.OnInitDialog();
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Incompatible DLL Version!"));
}

TEST(Binding, ReportsTheFirstMissingName) {
    // Takes the full path of a file, so no folder search is involved. Binding is all or nothing:
    // one missing name leaves the function pointers null, even though the handle is kept.
    const nb800::BindResult result = nb800::BindDeviceLibraryFile(
        FakeLibraries("missing-GetLiveCellMode") + QStringLiteral("/libNB800.so"));
    EXPECT_EQ(result.failure, nb800::BindFailure::MissingEntryPoint);
    EXPECT_EQ(result.missingName, "GetLiveCellMode");
    EXPECT_NE(result.library.handle, nullptr);                  // loaded, and stays loaded
    EXPECT_EQ(result.library.GetNumDevicesConnected, nullptr);  // but nothing bound
}

// Major must be at least 1, minor at least 2 and third at least 2, with no carry between them. So
// 1.5.1 is refused for its third part and 2.0.5 for its minor, though both are later than 1.2.2.
// The fourth part does not count: 0 and 65535 are both accepted.
TEST(VersionRule, EachPartIsTestedByItself) {
    struct Case {
        nb800::FileVersion version;
        bool accepted;
    };
    const Case cases[] = {
        {{1, 2, 2, 0}, true},  {{1, 2, 2, 65535}, true}, {{1, 4, 2, 0}, true},
        {{9, 9, 9, 0}, true},  {{1, 2, 1, 0}, false},    {{1, 1, 9, 0}, false},
        {{2, 0, 5, 0}, false}, {{1, 5, 1, 0}, false},    {{0, 9, 9, 0}, false},
        {{0, 2, 2, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nb800::IsCompatibleVersion(c.version), c.accepted)
            << c.version.major << '.' << c.version.minor << '.' << c.version.third;
    }
}

TEST(LoadFailure, IsClassifiedFromTheLoaderMessage) {
    const std::string path = "/opt/nb800/libNB800.so";
    struct Case {
        std::string text;
        bool fileThere;
        bool missingDependency;
        long code;
    };
    // The file named at the start of the text matters for a file that cannot be opened: another
    // file means a missing dependency, and so does the library itself if it is not there. If it is
    // there, the code is 193. An undefined symbol gives 127 whichever file is named.
    const Case cases[] = {
        {"libextra.so.1: cannot open shared object file: No such file or directory", true, true, 0},
        {path + ": cannot open shared object file: No such file or directory", false, true, 0},
        {path + ": cannot open shared object file: No such file or directory", true, false, 193},
        {path + ": undefined symbol: helper", true, false, 127},
        {"libextra.so.1: undefined symbol: helper", true, false, 127},
        {path + ": invalid ELF header", true, false, 193},
        {path + ": wrong ELF class: ELFCLASS32", true, false, 193},
        {path + ": file too short", true, false, 193},
        {path + ": failed to map segment from shared object: Permission denied", true, false, 5},
        {path + ": cannot allocate memory in static TLS block", true, false, 1},
        {"", true, false, 1},
    };
    for (const Case& c : cases) {
        const nb800::LoadFailure failure = nb800::ClassifyLoadFailure(c.text, path, c.fileThere);
        EXPECT_EQ(failure.missingDependency, c.missingDependency) << c.text;
        // With a missing dependency the code is not compared, so the 0 in those rows states no
        // expectation.
        if (!c.missingDependency) {
            EXPECT_EQ(failure.code, c.code) << c.text;
        }
    }
}

}  // namespace
