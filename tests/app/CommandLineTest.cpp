// The panel's command line, read before anything else: what each form asks for, and that Qt's
// own options pass through to Qt.
#include <gtest/gtest.h>

#include <ostream>

#include "app/CommandLine.h"

namespace {

// Feeds argument lists to ReadCommandLine and checks the outcome it returns: whether the panel is
// to run, the exit code, the text to print and the request for the control socket. Two tables
// drive two parameterized tests, the first for the general forms and the second for --scripting. A
// case goes from its table through GetParam() into the call, with a program name put in front as
// in a real argument list. Its name becomes part of the test's name.
struct CommandLineCase {
    // Used as a test name suffix, so it must be unique in the table and hold only letters, digits
    // and underscores.
    const char* name;
    QStringList arguments;  // after the program's name
    bool run;
    int exitCode;
    // Only the beginning is compared, so the option list after "Usage:" can change without
    // breaking a case.
    const char* outputStart;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of the struct.
// Without it a failing case is printed as raw bytes.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, AnswersBeforeThePanelStarts) {
    const CommandLineCase& c = GetParam();
    // The program is given with its folder here, yet the expected texts start with the bare name.
    const CommandLineOutcome outcome =
        ReadCommandLine(QStringList{QStringLiteral("/usr/bin/NB800ControlPanel")} + c.arguments);
    EXPECT_EQ(outcome.run, c.run);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    const QString start = QString::fromLatin1(c.outputStart);
    EXPECT_EQ(outcome.output.left(start.size()), start) << outcome.output.toStdString();
}

// Help and version end with code 0, a refused command line with 2. In the last two cases
// "offscreen" is taken as the value of -platform, while a lone word such as "file.conf" is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Forms, CommandLine,
    testing::Values(
        CommandLineCase{"nothing", {}, true, 0, ""},
        CommandLineCase{"help", {QStringLiteral("--help")}, false, 0, "Usage: NB800ControlPanel"},
        CommandLineCase{"h", {QStringLiteral("-h")}, false, 0, "Usage: NB800ControlPanel"},
        CommandLineCase{
            "version", {QStringLiteral("--version")}, false, 0, "NB800ControlPanel 1.0.0.1\n"},
        CommandLineCase{"v", {QStringLiteral("-v")}, false, 0, "NB800ControlPanel 1.0.0.1\n"},
        CommandLineCase{"unknown",
                        {QStringLiteral("--bogus")},
                        false,
                        2,
                        "NB800ControlPanel: Unknown option 'bogus'.\nUsage:"},
        CommandLineCase{"argument",
                        {QStringLiteral("file.conf")},
                        false,
                        2,
                        "NB800ControlPanel: Unexpected argument 'file.conf'.\nUsage:"},
        // Qt's options stay Qt's, words after one dash, with their values
        CommandLineCase{
            "qt_options",
            {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-style"),
             QStringLiteral("fusion"), QStringLiteral("-reverse")},
            true,
            0,
            ""},
        CommandLineCase{
            "qt_option_then_version",
            {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")},
            false,
            0,
            "NB800ControlPanel 1.0.0.1\n"}),
    [](const testing::TestParamInfo<CommandLineCase>& param) {
        return std::string(param.param.name);
    });

// --scripting asks for the control socket for one run; its path comes only after '='.
struct ScriptingCase {
    const char* name;
    QStringList arguments;
    bool run;
    // Expected to be false for a refused command line too, even where --scripting itself was well
    // formed.
    bool forThisRun;
    const char* socket;
};

void PrintTo(const ScriptingCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptingOption : public testing::TestWithParam<ScriptingCase> {};

TEST_P(ScriptingOption, AsksForTheSocketForOneRun) {
    const ScriptingCase& c = GetParam();
    const CommandLineOutcome outcome =
        ReadCommandLine(QStringList{QStringLiteral("NB800ControlPanel")} + c.arguments);
    EXPECT_EQ(outcome.run, c.run) << outcome.output.toStdString();
    // This table has no help or version case, so not running always means a refusal here, with
    // code 2.
    EXPECT_EQ(outcome.exitCode, c.run ? 0 : 2);
    EXPECT_EQ(outcome.scripting.forThisRun, c.forThisRun);
    EXPECT_EQ(outcome.scripting.socket, QString::fromUtf8(c.socket));
}

// The path after '=' is kept whole, with its space. A bare --scripting is accepted, but '=' with
// nothing after it is refused and does not fall back to the default place.
INSTANTIATE_TEST_SUITE_P(
    Forms, ScriptingOption,
    testing::Values(
        ScriptingCase{"none", {}, true, false, ""},
        ScriptingCase{"default_place", {QStringLiteral("--scripting")}, true, true, ""},
        ScriptingCase{
            "own_place", {QStringLiteral("--scripting=/run/me/x y")}, true, true, "/run/me/x y"},
        ScriptingCase{"with_qt_options",
                      {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                       QStringLiteral("--scripting")},
                      true,
                      true,
                      ""},
        ScriptingCase{"empty_place", {QStringLiteral("--scripting=")}, false, false, ""},
        // A word after it is no path but an argument the panel does not take.
        ScriptingCase{"path_as_next_word",
                      {QStringLiteral("--scripting"), QStringLiteral("/tmp/control")},
                      false,
                      false,
                      ""}),
    [](const testing::TestParamInfo<ScriptingCase>& param) {
        return std::string(param.param.name);
    });

}  // namespace
