// nb800-version run as a process: its output, its messages and its exit status.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <ostream>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// What one run of the tool left behind. A status of -1 stands for a run that did not end by
// exiting, so it matches none of the expected statuses, which are 0, 1 and 2.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Returns the whole file as text. A file that cannot be opened and an empty file both give an
// empty string, because the failed insertion only sets the stream's failbit.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Pastes the arguments into a shell command as they stand, so the caller puts single quotes around
// a path and the path itself must hold none. Output and messages go to two separate files, which
// lets a test check that one of them stayed empty.
ToolRun RunTool(const std::string& arguments) {
    const nb800::test::TempDir temp;
    const fs::path& dir = temp.Folder();
    // The watchdog turns a tool that waits forever (on a FIFO) into a failed run (status 124).
    const std::string command = std::string("timeout 30 '") + NB800_VERSION_TOOL + "' " +
                                arguments + " >'" + (dir / "out").string() + "' 2>'" +
                                (dir / "err").string() + "'";
    const int raw = std::system(command.c_str());
    ToolRun run;
    // system() returns a wait status, not an exit code: on Linux an exit with 2 arrives as 512 and
    // WEXITSTATUS turns it back into 2. WEXITSTATUS means something only after a normal exit,
    // hence the test before it.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = Slurp(dir / "out");
    run.err = Slurp(dir / "err");
    return run;
}

// The fake libraries share one file name and differ by folder, so the folder picks the case. The
// macro comes from outside this source and must be a string.
std::string FakeLibrary(const std::string& folder) {
    return std::string(NB800_FAKE_LIBS_DIR) + "/" + folder + "/libNB800.so";
}

// One run and its complete expected result; out and err are compared whole, line breaks included.
// An empty argument means that the tool is started without one.
struct ToolCase {
    const char* name;
    std::string argument;
    int status;
    std::string out;
    std::string err;
};
// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const ToolCase& c, std::ostream* os) {
    *os << c.name;
}

class VersionTool : public testing::TestWithParam<ToolCase> {};

TEST_P(VersionTool, PrintsTheVersionOrOneClearError) {
    const ToolCase& c = GetParam();
    // With quotes around it, an empty argument would still reach the tool as one argument of
    // length zero. The NoArgument case needs none at all, so the quotes are left out.
    const ToolRun run = RunTool(c.argument.empty() ? "" : "'" + c.argument + "'");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
}

// Each row expects text on one stream and nothing on the other: status 0 with output, or 1 or 2
// with a message. The file /proc/self/cmdline can be opened and read, so it must fail on its
// missing version, not on the opening. The last argument turns the case's name into the test's
// name, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Files, VersionTool,
    testing::Values(ToolCase{"Good", FakeLibrary("good-1.2.2"), 0, "1.2.2.0\n", ""},
                    ToolCase{"AlsoGood", FakeLibrary("also-good-1.4.2"), 0, "1.4.2.0\n", ""},
                    ToolCase{"Old", FakeLibrary("old-2.0.5"), 0, "2.0.5.0\n", ""},
                    ToolCase{
                        "NoNote", FakeLibrary("no-note"), 1, "",
                        "nb800-version: " + FakeLibrary("no-note") + ": no version information\n"},
                    ToolCase{"ShortBlock", FakeLibrary("note-48-bytes"), 1, "",
                             "nb800-version: " + FakeLibrary("note-48-bytes") +
                                 ": version block is 48 bytes, not 52\n"},
                    ToolCase{"NotElf", "/proc/self/cmdline", 1, "",
                             "nb800-version: /proc/self/cmdline: no version information\n"},
                    ToolCase{"Absent", "/nonexistent/libNB800.so", 1, "",
                             "nb800-version: /nonexistent/libNB800.so: cannot be opened\n"},
                    ToolCase{"NoArgument", "", 2, "",
                             "nb800-version: one library file, please\n"
                             "usage: nb800-version [--] FILE\n"
                             "Prints the file version a device library file (libNB800.so) "
                             "carries in its version note.\n"
                             "\n"
                             "  -h, --help     show this help and exit\n"
                             "  -v, --version  show this program's version and exit\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// Files that are no regular file are refused at once with the line of a file that cannot be
// opened; a symbolic link to a library is followed.
class VersionToolOnOddFiles : public testing::Test {
protected:
    // A run stopped by the watchdog has status 124 and fails the first check. The path is added to
    // the first two messages because one test may call this more than once.
    static void ExpectCannotBeOpened(const std::string& path) {
        const ToolRun run = RunTool("'" + path + "'");
        EXPECT_EQ(run.status, 1) << path;
        EXPECT_EQ(run.out, "") << path;
        EXPECT_EQ(run.err, "nb800-version: " + path + ": cannot be opened\n");
    }

    // Must stay declared before m_dir: members are initialised in order of declaration, and m_dir
    // is a reference obtained from this object.
    const nb800::test::TempDir m_temp;
    const fs::path& m_dir = m_temp.Folder();
};

TEST_F(VersionToolOnOddFiles, AFifoWithoutAWriter) {
    const fs::path fifo = m_dir / "libNB800.so";
    // Stops here on failure, since a missing file gives the same message as a refused one and the
    // test would pass without a FIFO. Mode 0600 lets the owner read it, so permissions are not
    // what causes the refusal.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ExpectCannotBeOpened(fifo.string());
    // The link leads to the same FIFO, so judging the link by itself, without its target, would
    // not be enough.
    fs::create_symlink(fifo, m_dir / "link-to-fifo.so");
    ExpectCannotBeOpened((m_dir / "link-to-fifo.so").string());
}

// Reading /dev/zero never reaches an end, so the refusal has to come before an attempt to read the
// whole file.
TEST_F(VersionToolOnOddFiles, ACharacterDevice) {
    ExpectCannotBeOpened("/dev/zero");
}

// On Linux a folder can be opened read-only and fails only when read, so a successful open alone
// does not show a regular file.
TEST_F(VersionToolOnOddFiles, AFolder) {
    ExpectCannotBeOpened(m_dir.string());
}

TEST_F(VersionToolOnOddFiles, ASymbolicLinkToALibraryIsFollowed) {
    const fs::path link = m_dir / "libNB800.so";
    fs::create_symlink(FakeLibrary("good-1.2.2"), link);
    const ToolRun run = RunTool("'" + link.string() + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "1.2.2.0\n");
    EXPECT_EQ(run.err, "");
}

}  // namespace
