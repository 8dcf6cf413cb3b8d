// The note reader on real files: the fake device libraries, this test program itself, every
// truncation of a real library, randomly damaged copies of it, and files it must not read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <ostream>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "device/VersionNote.h"
#include "device/VersionNoteEmbed.h"
#include "tests/device/ElfImageBuilder.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TempDir.h"

// The embed macro, in an executable this time.
NB800_EMBED_VERSION_NOTE(3, 4, 5, 6);

namespace nb800::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Joins the folder that the build passes in as a string literal with a case's own folder, so
// "good-1.2.2" becomes <dir>/good-1.2.2/libNB800.so. The folders differ while the file name stays
// the same.
std::string FakeLibrary(const std::string& folder) {
    return std::string(NB800_FAKE_LIBS_DIR) + "/" + folder + "/libNB800.so";
}

// A file that cannot be opened gives an empty result instead of an error, because the iterator of
// a failed stream already equals the end. Callers that loop over the bytes therefore need a size
// check first.
Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fake libraries are 64-bit little-endian files.
const ElfLayout& kElf64 = LayoutOf(ElfClass::Elf64);

// Reads from an allocation of exactly the image's size, so any read past its end leaves it.
std::optional<VersionNoteDescriptor> ReadExactCopy(const Bytes& image, size_t length) {
    // The memory starts uninitialised and is filled completely by the copy. `length` may be
    // smaller than the image but must not exceed it, or the copy itself would read past `image`.
    const auto copy = std::make_unique_for_overwrite<uint8_t[]>(length);
    std::copy_n(image.begin(), length, copy.get());
    return ReadVersionNoteFromImage({copy.get(), length});
}

// One fake library and what reading it should give. The two optionals are separate because a note
// can be present and still hold no version: "note-48-bytes" expects a 48-byte descriptor that
// ParseFixedFileInfo turns down.
struct LibraryCase {
    const char* folder;
    // Descriptor size in bytes; nullopt means that no note is expected at all.
    std::optional<size_t> noteSize;
    std::optional<FileVersion> version;
};
// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const LibraryCase& c, std::ostream* os) {
    *os << c.folder;
}

class FakeLibraries : public testing::TestWithParam<LibraryCase> {};

// Checks presence, then size, then the parsed version. The presence checks are assertions because
// the lines after them dereference the expected optionals.
TEST_P(FakeLibraries, CarryTheirNote) {
    const LibraryCase& c = GetParam();
    const auto note = ReadVersionNote(FakeLibrary(c.folder));
    ASSERT_EQ(note.has_value(), c.noteSize.has_value());
    // Reached only when the case expects no note either, so there is nothing further to compare.
    if (!note) {
        return;
    }
    EXPECT_EQ(note->bytes.size(), *c.noteSize);
    EXPECT_EQ(note->byteOrder, ByteOrder::LittleEndian);
    const auto version = ParseFixedFileInfo(note->bytes, note->byteOrder);
    ASSERT_EQ(version.has_value(), c.version.has_value());
    if (version) {
        // Compared as text, so a mismatch prints readable versions.
        EXPECT_EQ(FormatFileVersion(*version), FormatFileVersion(*c.version));
    }
}

INSTANTIATE_TEST_SUITE_P(
    StandardSet, FakeLibraries,
    testing::Values(LibraryCase{"good-1.2.2", 52, FileVersion{1, 2, 2, 0}},
                    LibraryCase{"old-1.2.1", 52, FileVersion{1, 2, 1, 0}},
                    LibraryCase{"old-1.1.9", 52, FileVersion{1, 1, 9, 0}},
                    LibraryCase{"old-2.0.5", 52, FileVersion{2, 0, 5, 0}},
                    LibraryCase{"also-good-1.4.2", 52, FileVersion{1, 4, 2, 0}},
                    LibraryCase{"no-note", std::nullopt, std::nullopt},
                    LibraryCase{"note-48-bytes", 48, std::nullopt},
                    LibraryCase{"missing-GetLiveCellMode", 52, FileVersion{1, 2, 2, 0}},
                    LibraryCase{"missing-dependency", 52, FileVersion{1, 2, 2, 0}}),
    [](const auto& test) {
        // gtest accepts only letters, digits and underscores here, so "good-1.2.2" becomes
        // "good_1_2_2". Two folders that differ only in punctuation would collide, and test names
        // must be unique.
        std::string name = test.param.folder;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
        return name;
    });

TEST(VersionNoteFile, EmbeddedInAnExecutable) {
    const auto note = ReadVersionNote("/proc/self/exe");
    ASSERT_TRUE(note.has_value());
    const auto version = ParseFixedFileInfo(note->bytes, note->byteOrder);
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(FormatFileVersion(*version), "3.4.5.6");
}

// Removes one route to the note at a time and expects the same result through the other, then
// removes both.
TEST(VersionNoteFile, FoundThroughSectionsAndThroughSegmentsAlone) {
    const Bytes library = ReadAll(FakeLibrary("good-1.2.2"));
    const auto expected = ReadVersionNoteFromImage(library);
    ASSERT_TRUE(expected.has_value());

    Bytes withoutSections = library;  // as if the section header table were stripped off
    // Offset and count are cleared together, so the header consistently says that there is no
    // section table.
    Put64(withoutSections, kElf64.shoff, 0);
    Put16(withoutSections, kElf64.shnum, 0);
    EXPECT_EQ(ReadVersionNoteFromImage(withoutSections), expected);

    Bytes withoutNoteSegments = library;
    const uint64_t phoff = Get64(library, kElf64.phoff);
    const uint16_t phentsize = Get16(library, kElf64.phentsize);
    int noteSegments = 0;
    for (uint16_t i = 0; i < Get16(library, kElf64.phnum); ++i) {
        // Widening `i` first keeps the product in 64 bits. With the usual 64-byte header and
        // 56-byte entries, entry 2 lies at 64 + 2 * 56 = 176.
        const uint64_t entry = phoff + uint64_t{i} * phentsize;
        if (Get32(library, entry + kElf64.phType) == elf::kPtNote) {
            // Type 0 marks an unused program header, so the table keeps its size and the entry is
            // merely ignored.
            Put32(withoutNoteSegments, entry + kElf64.phType, 0);
            ++noteSegments;
        }
    }
    // Without at least one change the next check would compare an untouched copy and prove
    // nothing.
    ASSERT_GT(noteSegments, 0);
    EXPECT_EQ(ReadVersionNoteFromImage(withoutNoteSegments), expected);

    // The control: with neither route left the note must be gone, which shows that the two results
    // above really came from the remaining route.
    Bytes withoutEither = withoutNoteSegments;
    Put64(withoutEither, kElf64.shoff, 0);
    Put16(withoutEither, kElf64.shnum, 0);
    EXPECT_EQ(ReadVersionNoteFromImage(withoutEither), std::nullopt);
}

// Even a file that lacks just its last byte must be refused, although the note's own bytes may
// still be whole.
TEST(VersionNoteFile, EveryTruncationOfALibraryHasNoVersion) {
    const Bytes library = ReadAll(FakeLibrary("good-1.2.2"));
    // A library that failed to load would be empty and the loop below would pass without a single
    // check.
    ASSERT_GT(library.size(), 1000u);
    ASSERT_TRUE(ReadExactCopy(library, library.size()).has_value());
    // Each cut copy ends where the allocation ends, so a read past its end leaves it.
    const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(library.size());
    for (size_t length = 0; length < library.size(); ++length) {
        // Aligning each copy to the buffer's end lets one allocation serve all lengths. For a
        // 5000-byte library, length 4999 starts at byte 1, and length 0 gives an empty range at
        // the very end.
        uint8_t* const start = buffer.get() + (library.size() - length);
        std::copy_n(library.begin(), length, start);
        ASSERT_EQ(ReadVersionNoteFromImage({start, length}), std::nullopt) << "cut to " << length;
    }
}

// Random damage to the headers and tables of a real library: whatever the reader answers, it
// must answer without reading outside the image (the sanitizers watch this test).
TEST(VersionNoteFile, SurvivesRandomDamage) {
    const Bytes library = ReadAll(FakeLibrary("good-1.2.2"));
    const uint64_t shoff = Get64(library, kElf64.shoff);
    // `pick` needs a non-empty range, and the section table's start is the lower bound of one
    // below.
    ASSERT_LT(shoff, library.size());
    // The fixed seed repeats the same damage on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20240607);
    const auto pick = [&](uint64_t from, uint64_t to) {
        // The distribution includes both ends, hence `to - 1`: pick(0, 4) gives 0 to 3. `from`
        // must be below `to`.
        return std::uniform_int_distribution<uint64_t>(from, to - 1)(random);
    };
    // Values at the edges of range checks: zero, one, the largest 32-bit, signed and unsigned
    // 64-bit numbers, and the image's size and last index. Adding to the largest ones wraps
    // around.
    const uint64_t interesting[] = {
        0, 1, 0xFFFFFFFFu, 0x7FFFFFFFFFFFFFFFull, ~uint64_t{0}, library.size(), library.size() - 1};
    Bytes damaged = library;  // as large as its allocation: a read past its end leaves it
    for (int round = 0; round < 10000; ++round) {
        // Starts each round from the intact bytes, so damage does not pile up, and reuses the
        // allocation.
        std::copy(library.begin(), library.end(), damaged.begin());
        const int edits = 1 + static_cast<int>(pick(0, 4));
        for (int e = 0; e < edits; ++e) {
            // Headers and notes live at the start, the section table at the end.
            const uint64_t offset = pick(0, 2) == 0 ? pick(0, 1024) : pick(shoff, damaged.size());
            // An 8-byte value must fit; in the last seven bytes the edit falls back to a single
            // byte.
            if (pick(0, 2) == 0 && offset + 8 <= damaged.size()) {
                Put64(damaged, offset, interesting[pick(0, std::size(interesting))]);
            } else {
                damaged[offset] = static_cast<uint8_t>(pick(0, 256));
            }
        }
        const auto note = ReadVersionNoteFromImage(damaged);
        // Damage may miss the note, so finding one is allowed; only its size is bounded.
        if (note) {
            EXPECT_LE(note->bytes.size(), damaged.size());
        }
    }
}

class UnreadableFiles : public testing::Test {
protected:
    // A versioned image grown (sparsely) to `size` bytes.
    std::string VersionedFileOfSize(uint64_t size) {
        const Bytes image =
            ElfImageBuilder()
                .AddNotes(EncodeNotes({VersionNote(FixedFileInfo(1, 2, 2, 0))}), Placement::Both)
                .Build()
                .bytes;
        // The size is part of the name, so files of different sizes can exist side by side in one
        // test.
        const fs::path path = m_dir / ("sized-" + std::to_string(size));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));
        // The temporary stream above is destroyed at the end of its statement, so the image is
        // flushed before the file grows. `size` must be at least the image's size, or this would
        // cut it.
        fs::resize_file(path, size);
        return path.string();
    }

    // Must be declared before `m_dir`, which is initialised from it and refers to its folder.
    const TempDir m_temp;
    const fs::path& m_dir = m_temp.Folder();
};

// The two files differ only in their zero-filled tail, so the size alone decides the result.
TEST_F(UnreadableFiles, SizeLimitIsInclusive) {
    EXPECT_TRUE(ReadVersionNote(VersionedFileOfSize(kMaxVersionFileSize)).has_value());
    EXPECT_EQ(ReadVersionNote(VersionedFileOfSize(kMaxVersionFileSize + 1)), std::nullopt);
}

TEST_F(UnreadableFiles, GiveNoVersionAtOnce) {
    const fs::path fifo = m_dir / "fifo.so";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, m_dir / "link-to-fifo.so");
    const HangGuard guard(30);  // a FIFO without a writer must not be waited on
    EXPECT_EQ(ReadVersionNote(fifo.string()), std::nullopt);
    EXPECT_EQ(ReadVersionNote((m_dir / "link-to-fifo.so").string()), std::nullopt);
    EXPECT_EQ(ReadVersionNote((m_dir / "absent.so").string()), std::nullopt);
    EXPECT_EQ(ReadVersionNote(m_dir.string()), std::nullopt);
    // A device that supplies bytes without end: reading until end of file would not finish.
    EXPECT_EQ(ReadVersionNote("/dev/zero"), std::nullopt);
    EXPECT_EQ(ReadVersionNote(""), std::nullopt);
}

TEST_F(UnreadableFiles, ReadVersionFileSaysWhy) {
    const fs::path fifo = m_dir / "fifo.so";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, m_dir / "link-to-fifo.so");
    fs::create_symlink(FakeLibrary("good-1.2.2"), m_dir / "link.so");
    // Things that exist but are not regular files expect the same CannotOpen as a missing one;
    // only an oversized file is told apart.
    const struct {
        std::string path;
        VersionFileStatus status;
    } cases[] = {
        {fifo.string(), VersionFileStatus::CannotOpen},
        {(m_dir / "link-to-fifo.so").string(), VersionFileStatus::CannotOpen},
        {"/dev/zero", VersionFileStatus::CannotOpen},
        {m_dir.string(), VersionFileStatus::CannotOpen},
        {(m_dir / "absent.so").string(), VersionFileStatus::CannotOpen},
        {"", VersionFileStatus::CannotOpen},
        {VersionedFileOfSize(kMaxVersionFileSize + 1), VersionFileStatus::TooLarge},
        {FakeLibrary("good-1.2.2"), VersionFileStatus::Read},
        {(m_dir / "link.so").string(), VersionFileStatus::Read},
    };
    const HangGuard guard(30);
    for (const auto& c : cases) {
        const VersionFile file = ReadVersionFile(c.path);
        EXPECT_EQ(file.status, c.status) << c.path;
        if (c.status == VersionFileStatus::Read) {
            // The whole file is expected, not just its note. For the link, ReadAll follows it to
            // the same library.
            EXPECT_EQ(file.bytes, ReadAll(c.path)) << c.path;
        } else {
            EXPECT_TRUE(file.bytes.empty()) << c.path;
        }
    }
}

TEST_F(UnreadableFiles, ASymbolicLinkToALibraryIsFollowed) {
    const fs::path link = m_dir / "link.so";
    fs::create_symlink(FakeLibrary("good-1.2.2"), link);
    const auto note = ReadVersionNote(link.string());
    // Two missing notes would compare equal below, so presence is asserted first.
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note, ReadVersionNote(FakeLibrary("good-1.2.2")));
}

}  // namespace
}  // namespace nb800::test
