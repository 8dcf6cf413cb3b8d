// The handler's readers of untrusted input (the maps text, ELF images in memory, /proc texts,
// path names) and its copying of memory that may be gone, each on its own.
#include <elf.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "VictimProcess.h"
#include "app/crash/ArgumentArea.h"
#include "app/crash/DumpFile.h"
#include "app/crash/ElfBuildId.h"
#include "app/crash/MapsReader.h"
#include "app/crash/MinidumpString.h"
#include "app/crash/ProcText.h"
#include "app/crash/ThreadSignalStack.h"

namespace nb800::crash::test {
namespace {

// A dump file in memory, read back whole.
class MemoryFile {
public:
    MemoryFile() : m_fd(memfd_create("dump-part", MFD_CLOEXEC)) {}
    ~MemoryFile() { close(m_fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    int Fd() const { return m_fd; }
    // Seeking to the end gives the size but also moves the file offset there, so the bytes are
    // read with pread from offset 0, which neither uses nor moves that offset.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> bytes(static_cast<size_t>(lseek(m_fd, 0, SEEK_END)));
        EXPECT_EQ(pread(m_fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        return bytes;
    }

private:
    int m_fd;
};

TEST(MapsReaderTest, ReadsWellFormedLinesAndSkipsTheRest) {
    // Of the six lines three must be skipped: one without any fields, one whose end lies below its
    // start, and one whose addresses do not fit in 64 bits. The last line has no newline and must
    // still be read.
    const std::string text =
        "7f00-7f10 r-xp 00001000 08:01 1234    /opt/my lib/libx.so (deleted)\n"
        "7f10-7f20 rw-p 00000000 00:00 0 \n"
        "garbage\n"
        "7f30-7f20 r--p 00000000 00:00 0\n"
        "1ffffffffffffffff-2ffffffffffffffff r--p 00000000 00:00 0\n"
        "7f40-7f50 r--p 00000000 08:01 99 /last";
    MapsReader reader(text.data(), text.size());
    Mapping mapping;

    ASSERT_TRUE(reader.Next(mapping));
    EXPECT_EQ(mapping.start, 0x7f00u);
    EXPECT_EQ(mapping.end, 0x7f10u);
    EXPECT_EQ(mapping.offset, 0x1000u);
    EXPECT_EQ(mapping.inode, 1234u);
    EXPECT_TRUE(mapping.readable);
    EXPECT_TRUE(mapping.executable);
    EXPECT_EQ(std::string(mapping.path, mapping.pathLength), "/opt/my lib/libx.so (deleted)");

    // An anonymous mapping has no path, which shows as length 0.
    ASSERT_TRUE(reader.Next(mapping));
    EXPECT_EQ(mapping.start, 0x7f10u);
    EXPECT_FALSE(mapping.executable);
    EXPECT_EQ(mapping.pathLength, 0u);

    // The third mapping returned is the sixth line, so the reader went past the three bad ones
    // instead of stopping at the first.
    ASSERT_TRUE(reader.Next(mapping));
    EXPECT_EQ(mapping.start, 0x7f40u);
    EXPECT_EQ(std::string(mapping.path, mapping.pathLength), "/last");

    EXPECT_FALSE(reader.Next(mapping));
}

TEST(MapsReaderTest, FindsTheMappingOfAnAddressOrTheNearestAboveWithinTheSlack) {
    const std::string text =
        "1000-2000 rw-p 00000000 00:00 0\n"
        "8000-9000 rw-p 00000000 00:00 0 [stack]\n"
        "5000-6000 rw-p 00000000 00:00 0\n";
    // The ranges are out of order on purpose. From 0x4f00 a slack of 0x4000 reaches up to 0x8f00,
    // so the mappings at 0x8000 and 0x5000 are both within reach, and the farther one comes first
    // in the text. From 0x7000 a slack of 0x100 ends at 0x7100, short of 0x8000. The address
    // 0x9000 is the exclusive end of the highest mapping, and the slack does not reach downwards,
    // however large it is.
    Mapping found;
    ASSERT_TRUE(FindMappingNear(text.data(), text.size(), 0x1800, 0x100, found));
    EXPECT_EQ(found.start, 0x1000u);
    ASSERT_TRUE(FindMappingNear(text.data(), text.size(), 0x4f00, 0x4000, found));
    EXPECT_EQ(found.start, 0x5000u) << "the nearest mapping above, not the first one found";
    EXPECT_FALSE(FindMappingNear(text.data(), text.size(), 0x7000, 0x100, found));
    EXPECT_FALSE(FindMappingNear(text.data(), text.size(), 0x9000, 0x10000, found));
}

// The stat line with the fields the argument area is read from: 28 (start of the stack),
// 48 (argument strings) and 50 (environment strings); every other field is its own number.
std::string StatLine(const std::string& name, uint64_t startStack, uint64_t argStart,
                     uint64_t envStart, int fieldCount = 52) {
    std::string line = "4242 (" + name + ")";
    // The process id and the name are fields 1 and 2, so the numbering goes on from 3. With a
    // fieldCount of 44 the fields 48 and 50 are missing from the line altogether, not written as
    // 0.
    for (int field = 3; field <= fieldCount; ++field) {
        uint64_t value = static_cast<uint64_t>(field);
        value = field == 28 ? startStack : field == 48 ? argStart : field == 50 ? envStart : value;
        line += " " + std::to_string(value);
    }
    return line + "\n";
}

TEST(ArgumentAreaTest, IsTheLowestOfStackStartArgumentsAndEnvironment) {
    struct Case {
        std::string text;
        uint64_t expected;
    };
    // In the first three cases the lowest address is in turn the stack start, the arguments and
    // the environment, so leaving out any one of the three fields fails a case. Text without a
    // parenthesised name, or no text at all, gives 0.
    const Case cases[] = {
        {StatLine("panel", 0x7ffd1000, 0x7ffd2000, 0x7ffd3000), 0x7ffd1000},
        {StatLine("panel", 0x7ffd5000, 0x7ffd2000, 0x7ffd3000), 0x7ffd2000},
        // A command name with spaces and parentheses does not shift the fields.
        {StatLine("a) 1 2 (b", 0x7ffd5000, 0x7ffd4000, 0x7ffd3000), 0x7ffd3000},
        // Fields the kernel hides as 0 are left out.
        {StatLine("panel", 0, 0x7ffd2000, 0), 0x7ffd2000},
        {StatLine("panel", 0, 0, 0), 0},
        // An old kernel's shorter line still gives the start of the stack.
        {StatLine("panel", 0x7ffd1000, 0, 0, 44), 0x7ffd1000},
        {"4242 panel 1 2 3", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ArgumentAreaStartFromStat(c.text.data(), c.text.size()), c.expected);
    }
}

TEST(ArgumentAreaTest, LiesAboveTheStackAndBelowTheArgumentsAndEnvironment) {
    const uint64_t start = ReadArgumentAreaStart();
    ASSERT_NE(start, 0u);
    // The stack grows down from the area that holds the argument and environment strings, so a
    // local of a running frame must lie below the start found, and the environment's pointer array
    // and first string at or above it.
    volatile char local = 0;
    EXPECT_GT(start, reinterpret_cast<uintptr_t>(&local));
    EXPECT_LE(start, reinterpret_cast<uintptr_t>(environ));
    EXPECT_LE(start, reinterpret_cast<uintptr_t>(environ[0]));
}

TEST(ThreadSignalStackTest, IsTheThreadsSignalStackForItsLifetime) {
    // The alternate signal stack belongs to a thread, so a fresh thread gives a known starting
    // state without one. A failed ASSERT leaves just this lambda, and the join below is still
    // reached.
    std::thread worker([] {
        stack_t state{};
        ASSERT_EQ(sigaltstack(nullptr, &state), 0);
        EXPECT_NE(state.ss_flags & SS_DISABLE, 0) << "a new thread has no signal stack";
        {
            // The inner block ends the object's lifetime while the thread still runs, so that the
            // thread itself can then ask whether its signal stack is gone.
            const ThreadSignalStack signalStack;
            EXPECT_TRUE(signalStack.Active());
            ASSERT_EQ(sigaltstack(nullptr, &state), 0);
            EXPECT_EQ(state.ss_flags & SS_DISABLE, 0);
            EXPECT_EQ(state.ss_size, ThreadSignalStack::kSize);
            // The stack is mapped and writable from end to end.
            auto* bytes = static_cast<volatile uint8_t*>(state.ss_sp);
            bytes[0] = 1;
            bytes[state.ss_size - 1] = 1;
        }
        ASSERT_EQ(sigaltstack(nullptr, &state), 0);
        EXPECT_NE(state.ss_flags & SS_DISABLE, 0) << "the stack was not taken back";
    });
    worker.join();
}

// An ELF image in memory: a header, a loadable segment from offset 0, a note segment holding
// an ABI tag note and then the build id note.
class ElfImage {
public:
    // The ELF header takes 64 bytes and the two program headers 56 each, 176 (0xb0) in all, so
    // notes from 0x100 on do not overlap them.
    static constexpr uint64_t kNotesAt = 0x100;
    static constexpr size_t kSize = 4096;

    // Lays out a valid image, except that the program headers stay in load and notes until Commit.
    // The ABI tag note takes 12 + 4 + 16 = 32 bytes, which puts the build id note at 0x120; that
    // one takes 12 + 4 + 20 = 36 bytes, so the segment ends at 0x144 and is 0x44 bytes long.
    ElfImage() : m_words(kSize / 8) {
        Elf64_Ehdr header{};
        std::memcpy(header.e_ident, ELFMAG, SELFMAG);
        header.e_ident[EI_CLASS] = ELFCLASS64;
        header.e_phoff = sizeof(Elf64_Ehdr);
        header.e_phentsize = sizeof(Elf64_Phdr);
        header.e_phnum = 2;
        Put(0, header);
        load.p_type = PT_LOAD;
        load.p_filesz = load.p_memsz = kSize;
        notes.p_type = PT_NOTE;
        notes.p_offset = notes.p_vaddr = kNotesAt;
        notes.p_align = 4;

        uint64_t at = kNotesAt;
        at = PutNote(at, NT_GNU_ABI_TAG, std::vector<uint8_t>(16, 0));
        buildIdNoteAt = at;
        for (uint8_t i = 0; i < 20; ++i) {
            buildId.push_back(static_cast<uint8_t>(0xa0 + i));
        }
        at = PutNote(at, NT_GNU_BUILD_ID, buildId);
        notes.p_filesz = notes.p_memsz = at - kNotesAt;
    }

    // Writes the program headers as they are now.
    void Commit() {
        Put(sizeof(Elf64_Ehdr), load);
        Put(sizeof(Elf64_Ehdr) + sizeof(Elf64_Phdr), notes);
    }

    // Copies through memcpy, so the offset needs no alignment. The caller keeps the value within
    // kSize.
    template <typename T>
    void Put(uint64_t at, const T& value) {
        std::memcpy(Bytes() + at, &value, sizeof(value));
    }
    template <typename T>
    T Get(uint64_t at) {
        T value;
        std::memcpy(&value, Bytes() + at, sizeof(value));
        return value;
    }

    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(m_words.data()); }
    uint64_t Base() { return reinterpret_cast<uint64_t>(Bytes()); }

    // Open to the test cases, which change them before Commit copies them into the image.
    Elf64_Phdr load{};
    Elf64_Phdr notes{};
    uint64_t buildIdNoteAt = 0;
    std::vector<uint8_t> buildId;

private:
    // Writes one note named "GNU" at the given offset and returns the offset for the next one. The
    // name with its zero fills 4 bytes and needs no padding; the descriptor's length is rounded up
    // to a multiple of 4.
    uint64_t PutNote(uint64_t at, uint32_t type, const std::vector<uint8_t>& desc) {
        const Elf64_Nhdr header{4, static_cast<Elf64_Word>(desc.size()), type};
        Put(at, header);
        std::memcpy(Bytes() + at + sizeof(header), "GNU", 4);
        std::memcpy(Bytes() + at + sizeof(header) + 4, desc.data(), desc.size());
        return at + sizeof(header) + 4 + ((desc.size() + 3) & ~size_t{3});
    }

    // Held as 64-bit words so that the image starts at an address aligned for the ELF structures.
    std::vector<uint64_t> m_words;
};

// One way to alter the intact image or the description of where it is loaded, and whether the
// build id must still be found afterwards. The function runs before Commit, so changes to load and
// notes reach the image, while the ELF header and the notes themselves are altered in place with
// Get and Put.
struct BuildIdCase {
    const char* name;
    std::function<void(ElfImage&, LoadedImage&)> damage;
    bool found;
};

// Lets GoogleTest print a case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const BuildIdCase& buildIdCase) {
    return out << buildIdCase.name;
}

const BuildIdCase kBuildIdCases[] = {
    {"intact", [](ElfImage&, LoadedImage&) {}, true},
    {"linked_at_an_address",
     [](ElfImage& image, LoadedImage&) {
         // Both addresses move together, so the notes still lie 0x400100 - 0x400000 = 0x100 above
         // the image's base. A reader that took p_vaddr as an offset from the base would miss
         // them.
         image.load.p_vaddr = 0x400000;
         image.notes.p_vaddr = 0x400000 + ElfImage::kNotesAt;
     },
     true},
    {"not_elf", [](ElfImage& image, LoadedImage&) { image.Put<uint8_t>(1, 'X'); }, false},
    {"no_load_from_offset_zero", [](ElfImage& image, LoadedImage&) { image.load.p_offset = 4096; },
     false},
    {"program_headers_past_the_first_mapping",
     [](ElfImage&, LoadedImage& loaded) { loaded.headerExtent = sizeof(Elf64_Ehdr) + 8; }, false},
    {"absurd_program_header_count",
     [](ElfImage& image, LoadedImage&) {
         // 0xffff headers of 56 bytes would take over 3.6 million bytes, far more than the 4096 of
         // the image.
         auto header = image.Get<Elf64_Ehdr>(0);
         header.e_phnum = 0xffff;
         image.Put(0, header);
     },
     false},
    // The notes are all there in memory, but the module's mappings end inside them.
    {"note_segment_past_the_image",
     [](ElfImage& image, LoadedImage& loaded) {
         // The image now ends at 0x128, inside the build id note's header, while the note segment
         // still claims to reach 0x144.
         loaded.end = loaded.base + image.buildIdNoteAt + 8;
         loaded.headerExtent = loaded.end - loaded.base;
     },
     false},
    {"note_segment_wrapping_the_address_space",
     [](ElfImage& image, LoadedImage&) { image.notes.p_vaddr = ~uint64_t{0} - 0x10; }, false},
    {"descriptor_longer_than_the_segment",
     [](ElfImage& image, LoadedImage&) {
         // The length is close to the 32-bit limit: adding the 16 bytes of note header and name in
         // 32 bits would wrap to 0 and look as if it fitted.
         auto note = image.Get<Elf64_Nhdr>(image.buildIdNoteAt);
         note.n_descsz = 0xfffffff0;
         image.Put(image.buildIdNoteAt, note);
     },
     false},
    {"name_longer_than_the_segment",
     [](ElfImage& image, LoadedImage&) {
         // This damages the ABI tag note, which comes first: without a usable length there is no
         // way to step on to the intact build id note behind it.
         auto note = image.Get<Elf64_Nhdr>(ElfImage::kNotesAt);
         note.n_namesz = 0xfffffff0;
         image.Put(ElfImage::kNotesAt, note);
     },
     false},
    {"build_id_longer_than_the_room_for_it",
     [](ElfImage& image, LoadedImage&) {
         // One byte more than the 64 the test offers. The segment grows by 48 so that the
         // descriptor, padded to 68 bytes, exactly fills the 20 + 48 there, which leaves the size
         // of the caller's buffer as the limit that is exceeded.
         auto note = image.Get<Elf64_Nhdr>(image.buildIdNoteAt);
         note.n_descsz = 65;
         image.Put(image.buildIdNoteAt, note);
         image.notes.p_memsz += 48;
     },
     false},
};

class BuildIdTest : public ::testing::TestWithParam<BuildIdCase> {};

TEST_P(BuildIdTest, IsFoundOnlyInAConsistentImage) {
    ElfImage image;
    // Describes the whole image as one mapping, so the headers may be read up to its end unless a
    // case shortens it.
    LoadedImage loaded{image.Base(), ElfImage::kSize, image.Base() + ElfImage::kSize};
    // The change has to come before Commit, or the altered program headers would not be in the
    // image that is read.
    GetParam().damage(image, loaded);
    image.Commit();
    uint8_t scratch[2048];
    uint8_t buildId[64] = {};

    const size_t size = ReadBuildId(loaded, buildId, sizeof(buildId), scratch, sizeof(scratch));

    if (GetParam().found) {
        EXPECT_EQ(std::vector<uint8_t>(buildId, buildId + size), image.buildId);
    } else {
        EXPECT_EQ(size, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Each, BuildIdTest, ::testing::ValuesIn(kBuildIdCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The UTF-16 units of a dump string written from `text` with room for `capacity` units.
std::vector<uint16_t> StringUnits(const std::string& text, size_t capacity = 64) {
    MemoryFile file;
    DumpFile dump(file.Fd(), 0);
    // This buffer sets the room for the conversion. The length word takes two of its units and the
    // terminator one, so the default of 64 leaves 61 for text.
    std::vector<uint16_t> units(capacity);
    const uint32_t rva = AppendString(dump, text.data(), text.size(), units.data(), units.size());
    EXPECT_TRUE(dump.Ok());
    const std::vector<uint8_t> bytes = file.Bytes();
    // The length counts bytes and leaves out the terminator: three units give a length of 6 and 4
    // + 6 + 2 = 12 bytes in the file.
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + rva, sizeof(length));
    EXPECT_EQ(bytes.size(), rva + 4 + length + 2u) << "the string ends with one zero unit";
    std::vector<uint16_t> result(length / 2);
    std::memcpy(result.data(), bytes.data() + rva + 4, length);
    return result;
}

TEST(MinidumpStringTest, ConvertsUtf8AndReplacesEachInvalidByte) {
    EXPECT_EQ(StringUnits("/lib/x.so"),
              (std::vector<uint16_t>{'/', 'l', 'i', 'b', '/', 'x', '.', 's', 'o'}));
    EXPECT_EQ(StringUnits("\xc3\xa9t\xc3\xa9"), (std::vector<uint16_t>{0xe9, 't', 0xe9}));
    // U+1F4A1 lies above 0xffff and becomes a surrogate pair: less 0x10000 it is 0xf4a1, whose
    // upper bits 0x3d give 0xd83d and whose low ten bits 0xa1 give 0xdca1.
    EXPECT_EQ(StringUnits("\xf0\x9f\x92\xa1"), (std::vector<uint16_t>{0xd83d, 0xdca1}));
    EXPECT_EQ(StringUnits("a\x80z"), (std::vector<uint16_t>{'a', 0xfffd, 'z'}));
    // A sequence cut off by the end of the text is replaced as well, without reading on past the
    // end.
    EXPECT_EQ(StringUnits("a\xc3"), (std::vector<uint16_t>{'a', 0xfffd}));
    EXPECT_EQ(StringUnits("\xe0\x80\x80"), (std::vector<uint16_t>{0xfffd, 0xfffd, 0xfffd}))
        << "an overlong form";
    // Decoded by the bit pattern alone, these three bytes would give 0xd800, half of a pair.
    EXPECT_EQ(StringUnits("\xed\xa0\x80!"), (std::vector<uint16_t>{0xfffd, 0xfffd, 0xfffd, '!'}))
        << "an encoded surrogate";
}

// In the first case "abc" leaves one unit free and the last character needs two, so it is dropped
// whole. In the second the cut simply falls after the fourth letter.
TEST(MinidumpStringTest, CutsAtTheRoomLeftWithoutSplittingAPair) {
    // Room for 4 units after the length word and before the terminator.
    EXPECT_EQ(StringUnits("abc\xf0\x9f\x92\xa1", 7), (std::vector<uint16_t>{'a', 'b', 'c'}));
    EXPECT_EQ(StringUnits("abcdef", 7), (std::vector<uint16_t>{'a', 'b', 'c', 'd'}));
}

TEST(ProcTextTest, KeepsWholeLinesWhenTheTextDoesNotFit) {
    TemporaryDirectory directory;
    const auto path = directory / "text";
    // The stream is a temporary, so the file is written and closed before it is read below.
    std::ofstream(path) << "line one\nline two\nline three";
    char buffer[64];

    // The second line would end at byte 18, beyond the 15 allowed, so just the 9 bytes of the
    // first are kept. When the whole text fits, a last line without a newline is kept too.
    EXPECT_EQ(std::string(buffer, ReadProcText(path.c_str(), buffer, 15)), "line one\n");
    EXPECT_EQ(std::string(buffer, ReadProcText(path.c_str(), buffer, sizeof(buffer))),
              "line one\nline two\nline three");
    EXPECT_EQ(ReadProcText((directory / "missing").c_str(), buffer, sizeof(buffer)), 0u);
}

TEST(DumpFileTest, CopiesMemoryOnlyAsFarAsItCanBeRead) {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* mapping =
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    auto* bytes = static_cast<uint8_t*>(mapping);
    std::memset(bytes, 0x5a, page);
    // The second page stays mapped but cannot be read, which puts the edge of readable memory at a
    // known address.
    ASSERT_EQ(mprotect(bytes + page, page, PROT_NONE), 0);
    const auto address = reinterpret_cast<uint64_t>(bytes);

    MemoryFile file;
    DumpFile dump(file.Fd(), 0);
    uint32_t rva = 0;
    // A copy that meets the unreadable page keeps what came before it, and one that starts there
    // yields 0. Neither counts as a failure of the dump, so Ok stays true.
    EXPECT_EQ(dump.AppendMemory(address, 2 * page, rva), page);
    EXPECT_EQ(dump.AppendMemory(address + page, page, rva), 0u);
    EXPECT_TRUE(dump.Ok());
    // Exactly one page in the file shows that the unreadable parts added no bytes, not even
    // filler.
    EXPECT_EQ(file.Bytes(), std::vector<uint8_t>(page, 0x5a));
    munmap(mapping, 2 * page);
}

}  // namespace
}  // namespace nb800::crash::test
