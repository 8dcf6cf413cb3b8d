// Breakpad's own readers open the dumps: minidump_dump finds no error in any of them, and
// minidump_stackwalk, with the victim's symbols from dump_syms, walks the failing thread
// through the failing function and lists every thread. The tools come from
// scripts/fetch-minidump-tools, run by the test fixture before this test.
#include <gtest/gtest.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "CommandOutput.h"
#include "CrashCauses.h"
#include "VictimProcess.h"

namespace nb800::crash::test {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, not an error. SetUp relies on this: a missing
// note is then no excuse for missing tools.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Empty fields between bars are kept, so each field stays at its fixed index: "0|3||f" gives "0",
// "3", "" and "f". An empty field after a final bar is dropped and an empty line gives no fields,
// which is why callers check the size first.
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '|')) {
        fields.push_back(field);
    }
    return fields;
}

class BreakpadToolsTest : public ::testing::TestWithParam<CrashCause> {
protected:
    static fs::path Tool(const char* name) { return fs::path(NB800_MINIDUMP_TOOLS_DIR) / name; }

    // The victim's symbols in the folder layout minidump_stackwalk reads:
    // <module>/<id>/<module>.sym. Empty when dump_syms failed.
    static const fs::path& Symbols() {
        // Both statics are set up on the first call, so dump_syms runs once for all causes in the
        // process. folder has to be static as well, because the returned path lies in it and is
        // used by later tests.
        static TemporaryDirectory folder;
        static const fs::path root = [] {
            const auto run = RunCommand({Tool("dump_syms").string(), VictimPath()});
            // The first line of the symbol file has five words: MODULE, system, processor, id and
            // module name. When the command could not be started the stream is empty, module stays
            // empty and the check below returns the empty path.
            std::istringstream lines(run ? run->out : std::string());
            std::string module, os, cpu, id, name;
            lines >> module >> os >> cpu >> id >> name;
            if (!run || run->exitCode != 0 || module != "MODULE" || name.empty()) {
                return fs::path();
            }
            const fs::path directory = folder.Path() / name / id;
            fs::create_directories(directory);
            std::ofstream(directory / (name + ".sym"), std::ios::binary) << run->out;
            // Returns the top folder, not the module's own, since minidump_stackwalk looks up name
            // and id below it.
            return folder.Path();
        }();
        return root;
    }

    // Needs the tools first, then makes the victim fail in the way the parameter names and keeps
    // the path of its dump. A skip or a fatal failure here keeps the test body from running.
    void SetUp() override {
        for (const char* tool : {"minidump_dump", "minidump_stackwalk", "dump_syms"}) {
            if (fs::exists(Tool(tool))) {
                continue;
            }
            const std::string note = ReadText(NB800_MINIDUMP_TOOLS_UNAVAILABLE);
            // Tests for a prefix. Only a note starting with "no network" turns missing tools into
            // a skip; any other note, or none, is a failure.
            if (note.rfind("no network", 0) == 0) {
                GTEST_SKIP() << "Breakpad's tools could not be fetched: " << note;
            }
            FAIL() << Tool(tool) << " is missing: scripts/fetch-minidump-tools fetches it";
        }
        const VictimOutcome outcome = RunCause(GetParam(), m_directory.Path());
        ASSERT_FALSE(outcome.timedOut);
        ASSERT_EQ(outcome.exitCode, 1);
        m_dump = (m_directory / "crashdump.dmp").string();
        ASSERT_TRUE(fs::is_regular_file(m_dump));
    }

    // GoogleTest builds a new fixture for each test, so each one works on a dump of its own.
    TemporaryDirectory m_directory;
    std::string m_dump;
};

TEST_P(BreakpadToolsTest, MinidumpDumpReadsEveryStreamWithoutError) {
    const auto run = RunCommand({Tool("minidump_dump").string(), m_dump});
    ASSERT_TRUE(run) << "minidump_dump could not be started";
    EXPECT_EQ(run->exitCode, 0) << run->err;
    // The exit code alone is not relied on; an error message in the output also fails the test.
    EXPECT_EQ(run->err.find("ERROR"), std::string::npos) << run->err;
    // The newline ends the number, so an expected count of 1 is not found in "thread_count = 12".
    EXPECT_NE(run->out.find("thread_count = " + std::to_string(GetParam().threads) + "\n"),
              std::string::npos)
        << run->out;
    EXPECT_NE(run->out.find("(MD_MEMORY_INFO_LIST_STREAM)"), std::string::npos);
}

// In its machine-readable output: "Crash|<reason>|<address>|<crashed thread>", then one line
// per frame: "<thread>|<frame>|<module>|<function>|<file>|<line>|<offset>".
TEST_P(BreakpadToolsTest, StackwalkWalksTheFailingThreadThroughTheFailingFunction) {
    const CrashCause& cause = GetParam();
    ASSERT_FALSE(Symbols().empty()) << "dump_syms could not read " << VictimPath();
    // With -m the output is split by bars, which the loop below depends on.
    const auto run =
        RunCommand({Tool("minidump_stackwalk").string(), "-m", m_dump, Symbols().string()});
    ASSERT_TRUE(run) << "minidump_stackwalk could not be started";
    EXPECT_EQ(run->exitCode, 0) << run->err;

    std::string crashedThread;
    std::set<std::string> threads;
    std::vector<std::string> crashedFunctions;
    std::istringstream lines(run->out);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = SplitFields(line);
        if (fields.size() >= 4 && fields[0] == "Crash") {
            // Compares the start only, as the reason may go on after the signal's name.
            // sigabbrev_np gives the name without its prefix, "SEGV" for SIGSEGV, so "SIG" is put
            // in front.
            EXPECT_EQ(fields[1].rfind(std::string("SIG") + sigabbrev_np(cause.signal), 0), 0u)
                << line;
            // Has to be known before the frame lines are read, because they are compared with it;
            // the loop relies on the Crash line coming first.
            crashedThread = fields[3];
        } else if (fields.size() >= 4 && !fields[0].empty() &&
                   fields[0].find_first_not_of("0123456789") == std::string::npos) {
            // Frame lines are told from the other records by a first field made of digits only. A
            // thread has a line for each frame, and the set counts it once.
            threads.insert(fields[0]);
            if (fields[0] == crashedThread && fields[2] == "crash_victim") {
                crashedFunctions.push_back(fields[3]);
            }
        }
    }
    ASSERT_FALSE(crashedThread.empty()) << run->out;
    EXPECT_EQ(threads.size(), static_cast<size_t>(cause.threads)) << run->out;
    // The function may be any frame of the failing thread, not just the top one, and is looked for
    // as part of the name, so a longer form of the name also matches.
    EXPECT_TRUE(std::any_of(crashedFunctions.begin(), crashedFunctions.end(),
                            [&](const std::string& function) {
                                return function.find(cause.function) != std::string::npos;
                            }))
        << run->out;
}

INSTANTIATE_TEST_SUITE_P(EveryCause, BreakpadToolsTest, ::testing::ValuesIn(kCrashCauses),
                         [](const auto& testCase) { return TestNameOf(testCase.param); });

}  // namespace
}  // namespace nb800::crash::test
