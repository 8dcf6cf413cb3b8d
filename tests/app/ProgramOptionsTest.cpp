// Every program answers --help and --version and refuses an unknown option with its usage and
// exit code 2, without a display; the panel does so before it touches any device library.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <ostream>

namespace {

// One run of a program: its arguments, the exit code expected and how its two output streams
// should begin.
struct ProgramCase {
    const char* name;
    const char* program;
    QStringList arguments;
    int exitCode;
    const char* stdoutStart;  // what stdout starts with ("" for nothing)
    const char* stderrStart;
};

// Makes a failed case print its short name instead of the raw bytes of the struct.
void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramOptions : public testing::TestWithParam<ProgramCase> {};

// Runs the real program as a child process, because a missing display or a loaded library shows
// only in a whole run. The exit code, both streams and the absence of the call log are then
// checked.
TEST_P(ProgramOptions, AnswerWithoutADisplayOrALibrary) {
    const ProgramCase& c = GetParam();
    QTemporaryDir dir;
    // The folder is new for this test, so a log found in it at the end can only come from this
    // run.
    const QString callLog = dir.filePath(QStringLiteral("calls.log"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tests' own platform setting goes as well as the displays; inherited, it could let a
    // program start its user interface and hide that it needs one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    // The simulated library would start this log as soon as it is loaded.
    environment.insert(QStringLiteral("NB800_SIM_CALL_LOG"), callLog);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir.path());
    process.start(QString::fromLatin1(c.program), c.arguments);
    // Also false when the program could not be started. The test stops here, since the exit code
    // and output would mean nothing.
    ASSERT_TRUE(process.waitForFinished(20000));
    // An exit code is valid only after a normal exit, so a crash has to be told apart first.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.exitCode);
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    // Just the start is compared, so the help text can grow without breaking the test.
    EXPECT_TRUE(out.startsWith(c.stdoutStart)) << out.toStdString();
    EXPECT_TRUE(err.startsWith(c.stderrStart)) << err.toStdString();
    // An empty prefix matches any output, so a case that expects nothing on stdout needs this
    // check of its own.
    if (*c.stdoutStart == '\0') {
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(callLog)) << "a device library was loaded";
}

// The name also becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores. The version lines end with a newline in the table, so extra text after the
// number would fail. The panel words its unknown option message differently from the two tools.
INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramOptions,
    testing::Values(
        ProgramCase{"panel_help",
                    NB800_PANEL_PROGRAM,
                    {QStringLiteral("--help")},
                    0,
                    "Usage: NB800ControlPanel",
                    ""},
        ProgramCase{"panel_version",
                    NB800_PANEL_PROGRAM,
                    {QStringLiteral("--version")},
                    0,
                    "NB800ControlPanel 1.0.0.1\n",
                    ""},
        ProgramCase{"panel_unknown",
                    NB800_PANEL_PROGRAM,
                    {QStringLiteral("--bogus")},
                    2,
                    "",
                    "NB800ControlPanel: Unknown option 'bogus'.\nUsage: NB800ControlPanel"},
        ProgramCase{"version_tool_help",
                    NB800_VERSION_TOOL,
                    {QStringLiteral("--help")},
                    0,
                    "usage: nb800-version",
                    ""},
        ProgramCase{"version_tool_version",
                    NB800_VERSION_TOOL,
                    {QStringLiteral("--version")},
                    0,
                    "nb800-version 1.0.0.1\n",
                    ""},
        ProgramCase{"version_tool_unknown",
                    NB800_VERSION_TOOL,
                    {QStringLiteral("--bogus")},
                    2,
                    "",
                    "nb800-version: unknown option --bogus\nusage: nb800-version"},
        ProgramCase{"version_tool_no_file",
                    NB800_VERSION_TOOL,
                    {},
                    2,
                    "",
                    "nb800-version: one library file, please\nusage:"},
        ProgramCase{
            "sim_help", NB800_SIM_TOOL, {QStringLiteral("--help")}, 0, "usage: nb800-sim", ""},
        ProgramCase{"sim_version",
                    NB800_SIM_TOOL,
                    {QStringLiteral("--version")},
                    0,
                    "nb800-sim 1.0.0.1\n",
                    ""},
        ProgramCase{"sim_unknown",
                    NB800_SIM_TOOL,
                    {QStringLiteral("--bogus")},
                    2,
                    "",
                    "nb800-sim: unknown option --bogus\nusage: nb800-sim"}),
    [](const testing::TestParamInfo<ProgramCase>& param) { return std::string(param.param.name); });

}  // namespace
