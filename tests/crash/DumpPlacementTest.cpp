// Where the dump goes: whatever already has its name is replaced, never written through or
// into, and a directory the process may not write gets no file at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "MinidumpReader.h"
#include "VictimProcess.h"

namespace nb800::crash::test {
namespace {

namespace fs = std::filesystem;

// Arranges a directory, lets the victim fail there with a segmentation fault, then looks at what
// the directory holds. ExistingEntryTest takes its arrangements from a table whose functions run
// before and after the victim; UnwritableDirectoryTest plants its files first and removes the
// write permission last, since nothing could be added afterwards without root. This text marks
// files that must survive, while long runs of 'x' mark old dump contents that must be gone.
const std::string kPrecious = "precious, not a dump";

// A file that cannot be opened reads as empty, so a comparison with kPrecious also fails when the
// file has vanished.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& content, fs::perms mode) {
    // The temporary stream is closed at the end of this statement, so the content is written
    // before the mode changes. Setting the mode explicitly makes it independent of the umask.
    std::ofstream(path, std::ios::binary) << content;
    fs::permissions(path, mode);
}

std::vector<std::string> DirectoryEntries(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order; sorting lets two listings be compared directly.
    std::sort(names.begin(), names.end());
    return names;
}

void ExpectSilentExitWithOne(const VictimOutcome& outcome) {
    // A blocking open of a fifo for writing waits for a reader, so a victim that opened the
    // planted fifo that way would show up here as a timeout. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    ASSERT_FALSE(outcome.timedOut) << "the victim hung";
    ASSERT_TRUE(outcome.exited) << "the victim ended by signal " << outcome.signal;
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
}

// A fresh dump: a regular file of mode 0600, no link, that reads as the victim's SIGSEGV.
void ExpectFreshDump(const fs::path& path) {
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0) << "no dump";
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // A count of 2 would mean that the dump was written into a file that still has another name.
    EXPECT_EQ(info.st_nlink, 1u);
    const auto dump = MinidumpReader::Load(path.string());
    ASSERT_TRUE(dump) << "not a valid dump";
    const auto exception = dump->Exception();
    ASSERT_TRUE(exception);
    EXPECT_EQ(exception->exceptionRecord.exceptionCode, static_cast<uint32_t>(SIGSEGV));
}

// What already has the dump's name when the process fails.
struct ExistingEntry {
    const char* name;
    // Runs before the victim starts; expectUntouched runs after it has ended. Both are plain
    // function pointers, so the lambdas in the table must not capture anything.
    void (*prepare)(const fs::path& directory);
    void (*expectUntouched)(const fs::path& directory);
};

const ExistingEntry kExistingEntries[] = {
    {"nothing", [](const fs::path&) {}, [](const fs::path&) {}},
    // A large earlier dump with a wider mode: gone entirely, the new one is 0600.
    {"earlier_file",
     [](const fs::path& d) {
         // At 4 MiB (4194304 bytes) the old file is large enough that writing over its beginning
         // alone would leave a long tail of 'x', which the search for 4096 of them in a row finds.
         WriteFile(d / "crashdump.dmp", std::string(4 << 20, 'x'), fs::perms(0644));
     },
     [](const fs::path& d) {
         EXPECT_EQ(ReadFile(d / "crashdump.dmp").find(std::string(4096, 'x')), std::string::npos);
     }},
    {"link_to_file",
     [](const fs::path& d) {
         WriteFile(d / "elsewhere.txt", kPrecious, fs::perms(0644));
         // A relative target is resolved from the link's own directory, so the link leads to the
         // file written just above.
         fs::create_symlink("elsewhere.txt", d / "crashdump.dmp");
     },
     [](const fs::path& d) { EXPECT_EQ(ReadFile(d / "elsewhere.txt"), kPrecious); }},
    {"dangling_link",
     [](const fs::path& d) { fs::create_symlink("nowhere.txt", d / "crashdump.dmp"); },
     [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "nowhere.txt")); }},
    {"hard_link",
     [](const fs::path& d) {
         WriteFile(d / "other-name.txt", kPrecious, fs::perms(0666));
         fs::create_hard_link(d / "other-name.txt", d / "crashdump.dmp");
     },
     [](const fs::path& d) { EXPECT_EQ(ReadFile(d / "other-name.txt"), kPrecious); }},
    {"fifo", [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "crashdump.dmp").c_str(), 0666), 0); },
     [](const fs::path&) {}},
};

// gtest prints a failing parameter through this operator; without it the message would show the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ExistingEntry& entry) {
    return out << entry.name;
}

class ExistingEntryTest : public ::testing::TestWithParam<ExistingEntry> {};

TEST_P(ExistingEntryTest, IsReplacedByAFreshDumpAndNothingElseIsWritten) {
    TemporaryDirectory directory;
    GetParam().prepare(directory.Path());
    // Taken after prepare, so the planted entries count as expected.
    const auto before = DirectoryEntries(directory.Path());

    ExpectSilentExitWithOne(RunVictim(directory.Path(), {"segv"}));

    ExpectFreshDump(directory / "crashdump.dmp");
    GetParam().expectUntouched(directory.Path());
    auto after = DirectoryEntries(directory.Path());
    auto expected = before;
    // The dump's name is added only when it was not there before: an empty directory becomes
    // {"crashdump.dmp"}, while {"crashdump.dmp", "elsewhere.txt"} stays as it is. Any leftover
    // temporary file would break the equality.
    if (std::find(expected.begin(), expected.end(), "crashdump.dmp") == expected.end()) {
        expected.push_back("crashdump.dmp");
        std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(after, expected);
}

INSTANTIATE_TEST_SUITE_P(Each, ExistingEntryTest, ::testing::ValuesIn(kExistingEntries),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Unlike a file or a link, a directory cannot be removed with unlink. The victim must still end
// silently with exit code 1, without a dump.
TEST(DumpPlacementTest, DirectoryOfTheDumpsNameIsLeftAsItIs) {
    TemporaryDirectory directory;
    fs::create_directory(directory / "crashdump.dmp");

    ExpectSilentExitWithOne(RunVictim(directory.Path(), {"segv"}));

    EXPECT_TRUE(fs::is_directory(directory / "crashdump.dmp"));
    EXPECT_TRUE(fs::is_empty(directory / "crashdump.dmp"));
}

// A directory the victim may not write. Root ignores permission bits, so as root the victim
// runs as nobody (--as-nobody) in a directory of root's.
class UnwritableDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() == 0) {
            m_arguments.push_back("--as-nobody");
        }
    }

    // Without write permission on the directory, entries can be neither created, removed nor
    // renamed, but an existing file can still be opened for writing if its own mode allows it.
    void MakeUnwritable() { fs::permissions(m_directory.Path(), fs::perms(0555)); }

    // Gives `path` to the user the victim runs as.
    void GiveToVictimUser(const fs::path& path) {
        if (geteuid() == 0) {
            ASSERT_EQ(lchown(path.c_str(), kNobody, kNobody), 0);
        }
    }

    TemporaryDirectory m_directory;
    std::vector<std::string> m_arguments{"segv"};
};

TEST_F(UnwritableDirectoryTest, GetsNoFile) {
    MakeUnwritable();

    ExpectSilentExitWithOne(RunVictim(m_directory.Path(), m_arguments));

    EXPECT_TRUE(fs::is_empty(m_directory.Path()));
}

TEST_F(UnwritableDirectoryTest, EarlierDumpOfTheSameUserIsRewritten) {
    const fs::path dump = m_directory / "crashdump.dmp";
    // The mode is wider than 0600 on purpose: ExpectFreshDump demands 0600, so rewriting the
    // content without narrowing the mode would fail.
    WriteFile(dump, std::string(1 << 20, 'x'), fs::perms(0644));
    GiveToVictimUser(dump);
    MakeUnwritable();

    ExpectSilentExitWithOne(RunVictim(m_directory.Path(), m_arguments));

    // The file cannot be replaced in this directory, so the fresh dump has to be written into the
    // existing one, with none of its 1 MiB of old content left.
    ExpectFreshDump(dump);
    EXPECT_EQ(ReadFile(dump).find(std::string(4096, 'x')), std::string::npos);
}

TEST_F(UnwritableDirectoryTest, FileOfTheDumpsNameWithAnotherNameIsLeftAlone) {
    const fs::path dump = m_directory / "crashdump.dmp";
    WriteFile(m_directory / "other-name.txt", kPrecious, fs::perms(0666));
    fs::create_hard_link(m_directory / "other-name.txt", dump);
    // Both names belong to one file, so the owner changes for other-name.txt as well. Neither
    // owner nor mode then forbids the write, and the second name is what must hold the victim
    // back.
    GiveToVictimUser(dump);
    MakeUnwritable();

    ExpectSilentExitWithOne(RunVictim(m_directory.Path(), m_arguments));

    EXPECT_EQ(ReadFile(dump), kPrecious);
}

TEST_F(UnwritableDirectoryTest, WritableFileOfAnotherUserIsLeftAlone) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give the victim a file of another user";
    }
    const fs::path dump = m_directory / "crashdump.dmp";
    // The file stays root's, as GiveToVictimUser is not called, yet mode 0666 would let the victim
    // write to it. Unchanged content therefore shows that the owner counts and not just the
    // permission bits.
    WriteFile(dump, kPrecious, fs::perms(0666));
    MakeUnwritable();

    ExpectSilentExitWithOne(RunVictim(m_directory.Path(), m_arguments));

    EXPECT_EQ(ReadFile(dump), kPrecious);
}

}  // namespace
}  // namespace nb800::crash::test
