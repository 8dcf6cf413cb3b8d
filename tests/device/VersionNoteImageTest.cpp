// The note reader on ELF images crafted in memory, of each class and byte order: where it finds
// the note, and that damaged images give no version information.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <tuple>

#include "device/VersionNote.h"
#include "tests/device/ElfImageBuilder.h"

namespace nb800::test {
namespace {

using Bytes = std::vector<uint8_t>;

// The descriptor found, without the byte order.
std::optional<Bytes> Read(const Bytes& image) {
    // Lets tests compare directly with a byte block. A missing note is nullopt, while a note with
    // an empty descriptor is an empty vector; the two must stay distinct.
    const auto note = ReadVersionNoteFromImage(image);
    return note ? std::optional<Bytes>(note->bytes) : std::nullopt;
}

// Reads from an allocation of exactly the image's size, so any read past its end leaves it.
std::optional<Bytes> ReadExactCopy(const Bytes& image, size_t length) {
    // `length` may cut the image short but must not exceed its size, because the copy reads that
    // many bytes from it.
    const auto copy = std::make_unique_for_overwrite<uint8_t[]>(length);
    std::copy_n(image.begin(), length, copy.get());
    const auto note = ReadVersionNoteFromImage({copy.get(), length});
    return note ? std::optional<Bytes>(note->bytes) : std::nullopt;
}

// The finder returns descriptors as stored, whatever they hold.
const Bytes kBlock = FixedFileInfo(1, 4, 2, 0);
// Differs from kBlock so that, where an image holds two version notes, the result shows which one
// was picked.
const Bytes kOtherBlock = FixedFileInfo(9, 9, 9, 9);

// Encodes notes in the byte order of the image they go into. `alignment` must match the one given
// to AddNotes for the region.
Bytes Notes(const ElfKind& kind, const std::vector<Note>& notes, size_t alignment = 4) {
    return EncodeNotes(notes, kind.byteOrder, alignment);
}

// An ordinary linker note (owner "GNU", type 3, 20 bytes) that the reader has to step over. At
// 4-byte alignment it takes 12 + 4 + 20 = 36 bytes.
Bytes BuildIdNote(const ElfKind& kind) {
    return Notes(kind, {{"GNU", 3, Bytes(20, 0xAB)}});
}

// Test names show the case's name and the kind of file, not their bytes.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<std::tuple<Case, ElfKind>>& info) {
    // Joins the case and the kind with an underscore, since gtest test names allow no other
    // separator. Case names must therefore be alphanumeric and unique within their table.
    return std::string(std::get<0>(info.param).name) + "_" + KindName(std::get<1>(info.param));
}

std::string KindTestName(const testing::TestParamInfo<ElfKind>& kind) {
    return KindName(kind.param);
}

// An image that holds the note, with the descriptor to expect. `build` is a function because the
// same case is laid out anew for each class and byte order.
struct FoundCase {
    const char* name;
    std::function<ElfImage(const ElfKind&)> build;
    Bytes expected;
};
// gtest finds this overload through the argument's namespace, so it has to stay beside FoundCase.
void PrintTo(const FoundCase& c, std::ostream* os) {
    *os << c.name;
}

class FindsNote : public testing::TestWithParam<std::tuple<FoundCase, ElfKind>> {};

// The byte order is checked too: it comes from the ELF header and is what a later parse of the
// descriptor relies on.
TEST_P(FindsNote, ReturnsTheDescriptorAsStored) {
    const auto& [c, kind] = GetParam();
    const ElfImage image = c.build(kind);
    const auto note = ReadVersionNoteFromImage(image.bytes);
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note->bytes, c.expected);
    EXPECT_EQ(note->byteOrder, kind.byteOrder);
}

// Each row varies where the note sits or how the region around it is laid out. The rows with two
// version notes fix the search order: sections before segments, and the first match within a
// region.
const FoundCase kFoundCases[] = {
    {"SectionOnly",
     [](const ElfKind& k) {
         return ElfImageBuilder(k)
             .AddNotes(Notes(k, {VersionNote(kBlock)}), Placement::Section)
             .Build();
     },
     kBlock},
    {"SegmentOnly",
     [](const ElfKind& k) {
         return ElfImageBuilder(k)
             .AddNotes(Notes(k, {VersionNote(kBlock)}), Placement::Segment)
             .Build();
     },
     kBlock},
    {"AfterOtherNotesInTheSameRegion",
     [](const ElfKind& k) {
         // Near misses come first: another owner, the right owner with another type, and owners
         // one character shorter and longer. Their descriptors of 7, 3 and 5 bytes are padded to
         // 8, 4 and 8, so a walk that ignored padding would lose its place before the last note.
         return ElfImageBuilder(k)
             .AddNotes(Notes(k, {{"GNU", 3, Bytes(20, 1)},
                                 {"NB800", 2, Bytes(7, 2)},
                                 {"NB80", 1, Bytes(3, 3)},
                                 {"NB800X", 1, Bytes(5, 4)},
                                 VersionNote(kBlock)}),
                       Placement::Both)
             .Build();
     },
     kBlock},
    {"InALaterRegion",
     [](const ElfKind& k) {
         // The first note region holds no version note and a non-note section follows it, so the
         // search has to go on past both.
         return ElfImageBuilder(k)
             .AddNotes(BuildIdNote(k), Placement::Both)
             .AddData(Bytes(100, 0x55), elf::kShtProgbits)
             .AddNotes(Notes(k, {VersionNote(kBlock)}), Placement::Both)
             .Build();
     },
     kBlock},
    {"EightByteAlignedRegion",
     [](const ElfKind& k) {
         // The first note's 12-byte header, 4-byte name and 12-byte descriptor end at 28. With
         // 8-byte alignment the next note starts at 32; rounding to 4 would read its header from
         // 28.
         return ElfImageBuilder(k)
             .AddNotes(Notes(k, {{"GNU", 5, Bytes(12, 7)}, VersionNote(kBlock)}, 8),
                       Placement::Both, 8)
             .Build();
     },
     kBlock},
    {"SectionsBeforeSegments",
     [](const ElfKind& k) {
         // The segment's note comes first in the file but the section's is expected, so the choice
         // depends on the table, not on file position.
         return ElfImageBuilder(k)
             .AddNotes(Notes(k, {VersionNote(kOtherBlock)}), Placement::Segment)
             .AddNotes(Notes(k, {VersionNote(kBlock)}), Placement::Section)
             .Build();
     },
     kBlock},
    {"SegmentsWhenNoSectionHoldsIt",
     [](const ElfKind& k) {
         // A section table without the version note does not end the search; the segments are
         // tried next.
         return ElfImageBuilder(k)
             .AddNotes(BuildIdNote(k), Placement::Section)
             .AddNotes(Notes(k, {VersionNote(kBlock)}), Placement::Segment)
             .Build();
     },
     kBlock},
    {"FirstOfTwo",
     [](const ElfKind& k) {
         return ElfImageBuilder(k)
             .AddNotes(Notes(k, {VersionNote(kBlock), VersionNote(kOtherBlock)}), Placement::Both)
             .Build();
     },
     kBlock},
    {"EmptyDescriptor",
     [](const ElfKind& k) {
         // A descriptor of zero bytes still counts as found.
         return ElfImageBuilder(k).AddNotes(Notes(k, {VersionNote({})}), Placement::Both).Build();
     },
     Bytes{}},
    {"ShortDescriptorUnpadded",
     [](const ElfKind& k) {
         Bytes notes = Notes(k, {VersionNote(Bytes(47, 9))});
         // 47 bytes need one byte of padding to reach 48. Dropping it makes the region end exactly
         // with the descriptor, so the reader must not demand padding after the last note.
         notes.pop_back();  // the last note's padding left out
         return ElfImageBuilder(k).AddNotes(notes, Placement::Both).Build();
     },
     Bytes(47, 9)},
    {"LongDescriptor",
     [](const ElfKind& k) {
         // Far larger than a version block: the finder sets no such limit, and judging the content
         // is left to ParseFixedFileInfo.
         return ElfImageBuilder(k)
             .AddNotes(Notes(k, {VersionNote(Bytes(4096, 6))}), Placement::Both)
             .Build();
     },
     Bytes(4096, 6)},
    {"ExtendedSectionCount",
     [](const ElfKind& k) {
         ElfImage image = ElfImageBuilder(k)
                              .AddNotes(Notes(k, {VersionNote(kBlock)}), Placement::Section)
                              .Build();
         // ELF's rule for large section counts: a count of 0 in the header means that the real one
         // is in the size field of section header 0. Here that is 2, entry 0 and the note's
         // section. The note has no segment, so it can be found only through this rule.
         image.PutHalf(image.Layout().shnum, 0);
         image.PutAddress(image.sectionHeaders + image.Layout().shSize, 2);
         return image;
     },
     kBlock},
};

INSTANTIATE_TEST_SUITE_P(Placements, FindsNote,
                         testing::Combine(testing::ValuesIn(kFoundCases),
                                          testing::ValuesIn(kAllElfKinds)),
                         CaseName<FoundCase>);

class VersionInEachKind : public testing::TestWithParam<ElfKind> {};

TEST_P(VersionInEachKind, IsReadInTheFilesByteOrder) {
    const ElfKind kind = GetParam();
    const ElfImage image =
        ElfImageBuilder(kind)
            .AddNotes(Notes(kind, {VersionNote(FixedFileInfo(1, 4, 2, 7, kind.byteOrder))}),
                      Placement::Both)
            .Build();
    const auto note = ReadVersionNoteFromImage(image.bytes);
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note->byteOrder, kind.byteOrder);
    const auto version = ParseFixedFileInfo(note->bytes, note->byteOrder);
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(FormatFileVersion(*version), "1.4.2.7");
}

INSTANTIATE_TEST_SUITE_P(Kinds, VersionInEachKind, testing::ValuesIn(kAllElfKinds), KindTestName);

// Bytes that must give no version. `build` returns plain bytes, not an ElfImage, because some
// cases are not ELF files at all.
struct AbsentCase {
    const char* name;
    std::function<Bytes(const ElfKind&)> build;
};
void PrintTo(const AbsentCase& c, std::ostream* os) {
    *os << c.name;
}

class NoVersionInformation : public testing::TestWithParam<std::tuple<AbsentCase, ElfKind>> {};

TEST_P(NoVersionInformation, GivesNullopt) {
    const auto& [c, kind] = GetParam();
    EXPECT_EQ(Read(c.build(kind)), std::nullopt);
}

// The intact starting point for several rows below. Since its note is present, a nullopt there is
// due to the one change the row makes.
ElfImage VersionImage(const ElfKind& kind) {
    return ElfImageBuilder(kind)
        .AddNotes(Notes(kind, {VersionNote(kBlock)}), Placement::Both)
        .Build();
}

// Overwrites one byte of the intact image; `offset` must lie inside it.
Bytes WithByte(const ElfKind& kind, size_t offset, uint8_t value) {
    Bytes image = VersionImage(kind).bytes;
    image[offset] = value;
    return image;
}

// The WithByte rows change the identification bytes. Offset 1 belongs to the magic, 4 is the class
// and 5 the byte order; the last two allow 1 and 2, so 0 and 3 test both sides of the valid range.
const AbsentCase kAbsentCases[] = {
    {"EmptyFile", [](const ElfKind&) { return Bytes{}; }},
    {"Text", [](const ElfKind&) { return Bytes(200, 'x'); }},
    {"MagicOnly",
     [](const ElfKind&) {
         // Ends right after the magic, so even the class byte at offset 4 is outside the file.
         return Bytes{0x7F, 'E', 'L', 'F'};
     }},
    {"IdentOnly",
     [](const ElfKind& k) {
         Bytes image = VersionImage(k).bytes;
         // Keeps the 16 identification bytes, so class and byte order are valid but the rest of
         // the header is absent.
         image.resize(16);
         return image;
     }},
    {"HeaderCutShort",
     [](const ElfKind& k) {
         Bytes image = VersionImage(k).bytes;
         // One byte less than the full header: 63 of 64 bytes in a 64-bit image, 51 of 52 in a
         // 32-bit one.
         image.resize(LayoutOf(k.elfClass).ehdrSize - 1);
         return image;
     }},
    {"BadMagic", [](const ElfKind& k) { return WithByte(k, 1, 'e'); }},
    {"ClassNone", [](const ElfKind& k) { return WithByte(k, 4, 0); }},
    {"ClassUnknown", [](const ElfKind& k) { return WithByte(k, 4, 3); }},
    {"ByteOrderNone", [](const ElfKind& k) { return WithByte(k, 5, 0); }},
    {"ByteOrderUnknown", [](const ElfKind& k) { return WithByte(k, 5, 3); }},
    {"NoTablesAtAll",
     [](const ElfKind& k) {
         ElfImage image = VersionImage(k);
         const ElfLayout& layout = image.Layout();
         // Leaves a bare header. The offsets and counts are cleared as well, so this is a
         // consistent file without tables, not one whose tables are out of range.
         image.bytes.resize(layout.ehdrSize);
         image.PutAddress(layout.phoff, 0);
         image.PutHalf(layout.phnum, 0);
         image.PutAddress(layout.shoff, 0);
         image.PutHalf(layout.shnum, 0);
         return image.bytes;
     }},
    {"OnlyOtherNotes",
     [](const ElfKind& k) {
         // Each of these notes carries the expected block, so accepting a wrong type, a shortened
         // owner or one in lower case would show up as a result.
         return ElfImageBuilder(k)
             .AddNotes(Notes(k, {{"GNU", 1, kBlock},
                                 {"NB800", 2, kBlock},
                                 {"NB80", 1, kBlock},
                                 {"nb800", 1, kBlock}}),
                       Placement::Both)
             .Build()
             .bytes;
     }},
    {"NoteInANonNoteSection",
     [](const ElfKind& k) {
         // The note itself is intact, but its section has another type: the reader goes by section
         // type and does not search contents.
         return ElfImageBuilder(k)
             .AddData(Notes(k, {VersionNote(kBlock)}), elf::kShtProgbits)
             .Build()
             .bytes;
     }},
    {"OwnerWithoutItsNul",
     [](const ElfKind& k) {
         Bytes notes = Notes(k, {VersionNote(kBlock)});
         // Sets the name size from 6 to 5, which leaves out the terminating NUL. Both sizes pad to
         // 8, so the descriptor stays in place and only the owner comparison can refuse the note.
         Put(notes, 0, 5, 4, k.byteOrder);
         return ElfImageBuilder(k).AddNotes(notes, Placement::Both).Build().bytes;
     }},
    {"NoteHeaderInTheOtherByteOrder",
     [](const ElfKind& k) {
         const ByteOrder other = k.byteOrder == ByteOrder::LittleEndian ? ByteOrder::BigEndian
                                                                        : ByteOrder::LittleEndian;
         // Only the notes are swapped, not the ELF header. Read in the file's order, a name size
         // of 6 becomes 0x06000000, far beyond the region.
         return ElfImageBuilder(k)
             .AddNotes(EncodeNotes({VersionNote(kBlock)}, other), Placement::Both)
             .Build()
             .bytes;
     }},
};

INSTANTIATE_TEST_SUITE_P(NotAVersionedElfFile, NoVersionInformation,
                         testing::Combine(testing::ValuesIn(kAbsentCases),
                                          testing::ValuesIn(kAllElfKinds)),
                         CaseName<AbsentCase>);

// Damage done to one field of an image that holds the note once in a section and a segment.
struct Damage {
    const char* name;
    // Edits the image in place, using the offsets that ElfImage keeps for its tables, sections,
    // segments and payloads.
    std::function<void(ElfImage&)> apply;
};
void PrintTo(const Damage& c, std::ostream* os) {
    *os << c.name;
}

// The order of the two calls matters: index 0 in `payloads`, `sections` and `segments` is the
// build id note and index 1 the version note, and the damage tables below rely on that.
ElfImage HealthyImage(const ElfKind& kind) {
    return ElfImageBuilder(kind)
        .AddNotes(BuildIdNote(kind), Placement::Both)
        .AddNotes(Notes(kind, {VersionNote(kBlock)}), Placement::Both)
        .Build();
}

class DamagedImage : public testing::TestWithParam<std::tuple<Damage, ElfKind>> {};

// One bad table or region must make the whole image unusable, even when the other route still
// leads to an intact note. A table that is absent, in contrast, is acceptable, as the SegmentOnly
// and SectionOnly cases show.
TEST_P(DamagedImage, GivesNulloptWithoutReadingOutside) {
    const auto& [damage, kind] = GetParam();
    ElfImage image = HealthyImage(kind);
    // Confirms that the note is readable before the damage, so the nullopt afterwards has a single
    // cause.
    ASSERT_EQ(Read(image.bytes), kBlock);
    damage.apply(image);
    EXPECT_EQ(ReadExactCopy(image.bytes, image.bytes.size()), std::nullopt);
}

constexpr uint64_t kHuge = std::numeric_limits<uint64_t>::max();
constexpr uint32_t kHuge32 = std::numeric_limits<uint32_t>::max();

// Header field of the note in the second payload (the version note).
uint64_t VersionNoteField(const ElfImage& image, uint64_t field) {
    return image.payloads[1] + field;
}

// Address-sized values are cut to 32 bits in 32-bit images.
const Damage kHeaderDamage[] = {
    {"ProgramTablePastEnd",
     [](ElfImage& i) { i.PutAddress(i.Layout().phoff, i.bytes.size() - 10); }},
    {"ProgramTableOffsetHuge", [](ElfImage& i) { i.PutAddress(i.Layout().phoff, kHuge); }},
    {"ProgramTableOffsetWraps", [](ElfImage& i) { i.PutAddress(i.Layout().phoff, kHuge - 55); }},
    {"ProgramCountHuge", [](ElfImage& i) { i.PutHalf(i.Layout().phnum, 0xFFFF); }},
    {"ProgramEntryTooSmall", [](ElfImage& i) { i.PutHalf(i.Layout().phentsize, 8); }},
    {"ProgramEntryOneByteShort",
     [](ElfImage& i) {
         // One byte below the real entry size, 55 for 64-bit and 31 for 32-bit images, so the last
         // field of the last entry would not fit.
         i.PutHalf(i.Layout().phentsize, static_cast<uint16_t>(i.Layout().phdrSize - 1));
     }},
    {"ProgramEntrySizeZero", [](ElfImage& i) { i.PutHalf(i.Layout().phentsize, 0); }},
    {"ProgramEntryHuge", [](ElfImage& i) { i.PutHalf(i.Layout().phentsize, 0xFFFF); }},
    {"SectionTablePastEnd",
     [](ElfImage& i) { i.PutAddress(i.Layout().shoff, i.bytes.size() - 10); }},
    {"SectionTableOffsetHuge", [](ElfImage& i) { i.PutAddress(i.Layout().shoff, kHuge); }},
    {"SectionCountHuge", [](ElfImage& i) { i.PutHalf(i.Layout().shnum, 0xFFFF); }},
    {"SectionEntryTooSmall", [](ElfImage& i) { i.PutHalf(i.Layout().shentsize, 1); }},
    {"SectionEntryOneByteShort",
     [](ElfImage& i) {
         // The same edge for section headers: 63 for 64-bit and 39 for 32-bit images.
         i.PutHalf(i.Layout().shentsize, static_cast<uint16_t>(i.Layout().shdrSize - 1));
     }},
    {"SectionEntrySizeZero", [](ElfImage& i) { i.PutHalf(i.Layout().shentsize, 0); }},
    {"ExtendedSectionCountHuge",
     [](ElfImage& i) {
         // A count of 0 sends the reader to section header 0 for the real one, which then is the
         // largest address-sized value. Multiplying it by the entry size can wrap, so the product
         // alone cannot serve as a bounds check.
         i.PutHalf(i.Layout().shnum, 0);
         i.PutAddress(i.sectionHeaders + i.Layout().shSize, kHuge);
     }},
};

// The rows damage where a region claims to lie. OtherSectionPastEnd changes the build id section
// instead of the version note's, and the image must still be refused.
const Damage kRegionDamage[] = {
    {"SegmentOffsetHuge",
     [](ElfImage& i) { i.PutAddress(i.segments[1] + i.Layout().phOffset, kHuge); }},
    {"SegmentSizeHuge",
     [](ElfImage& i) { i.PutAddress(i.segments[1] + i.Layout().phFilesz, kHuge); }},
    {"SegmentEndWraps",
     [](ElfImage& i) {
         // Offset 16 plus a size of kHuge - 8 wraps to 7, which looks like an end inside the file.
         // A check that adds before comparing would let it pass; the same happens in 32 bits after
         // the cut.
         i.PutAddress(i.segments[1] + i.Layout().phOffset, 16);
         i.PutAddress(i.segments[1] + i.Layout().phFilesz, kHuge - 8);
     }},
    {"SegmentOneBytePastEnd",
     [](ElfImage& i) {
         // Makes the segment end exactly one byte after the file. In a 1000-byte image with the
         // payload at 600 the size becomes 401 and the end 1001.
         i.PutAddress(i.segments[1] + i.Layout().phFilesz, i.bytes.size() - i.payloads[1] + 1);
     }},
    {"SectionOffsetHuge",
     [](ElfImage& i) { i.PutAddress(i.sections[1] + i.Layout().shOffset, kHuge); }},
    {"SectionSizeHuge",
     [](ElfImage& i) { i.PutAddress(i.sections[1] + i.Layout().shSize, kHuge); }},
    {"SectionEndWraps",
     [](ElfImage& i) {
         // The same wrap to 7 as for the segment, here through the section table.
         i.PutAddress(i.sections[1] + i.Layout().shOffset, 16);
         i.PutAddress(i.sections[1] + i.Layout().shSize, kHuge - 8);
     }},
    {"OtherSectionPastEnd",
     [](ElfImage& i) { i.PutAddress(i.sections[0] + i.Layout().shSize, kHuge); }},
};

// The version note takes 12 + 8 + 52 = 72 bytes, so a descriptor of 53 or a name of 80 leaves its
// region. The last two rows damage the build id note, which must stop the search and not just skip
// to the next region. A name size of kHuge32 - 2 rounds up to 0 in 32-bit arithmetic, which would
// make the name look empty.
const Damage kNoteDamage[] = {
    {"NameSizeHuge", [](ElfImage& i) { i.PutWord(VersionNoteField(i, 0), kHuge32); }},
    {"DescriptorSizeHuge", [](ElfImage& i) { i.PutWord(VersionNoteField(i, 4), kHuge32); }},
    {"DescriptorOneBytePastRegion", [](ElfImage& i) { i.PutWord(VersionNoteField(i, 4), 53); }},
    {"NamePastRegion", [](ElfImage& i) { i.PutWord(VersionNoteField(i, 0), 80); }},
    {"EarlierNotePastRegion", [](ElfImage& i) { i.PutWord(i.payloads[0] + 4, 1000); }},
    {"EarlierNoteNameSizeHuge", [](ElfImage& i) { i.PutWord(i.payloads[0], kHuge32 - 2); }},
};

// The three damage tables share one test body; the distinct prefixes keep their test names apart.
INSTANTIATE_TEST_SUITE_P(Headers, DamagedImage,
                         testing::Combine(testing::ValuesIn(kHeaderDamage),
                                          testing::ValuesIn(kAllElfKinds)),
                         CaseName<Damage>);
INSTANTIATE_TEST_SUITE_P(Regions, DamagedImage,
                         testing::Combine(testing::ValuesIn(kRegionDamage),
                                          testing::ValuesIn(kAllElfKinds)),
                         CaseName<Damage>);
INSTANTIATE_TEST_SUITE_P(Notes, DamagedImage,
                         testing::Combine(testing::ValuesIn(kNoteDamage),
                                          testing::ValuesIn(kAllElfKinds)),
                         CaseName<Damage>);

class DamagedImageOfEachKind : public testing::TestWithParam<ElfKind> {};

// The loop stops before the full length, which the assertion ahead of it shows to be readable.
TEST_P(DamagedImageOfEachKind, EveryTruncationHasNoVersion) {
    const Bytes image = HealthyImage(GetParam()).bytes;
    ASSERT_EQ(ReadExactCopy(image, image.size()), kBlock);
    for (size_t length = 0; length < image.size(); ++length) {
        ASSERT_EQ(ReadExactCopy(image, length), std::nullopt) << "cut to " << length;
    }
}

// Whatever the reader answers for randomly damaged headers, tables and notes, it answers
// without reading outside the image (the sanitizers watch this test).
TEST_P(DamagedImageOfEachKind, SurvivesRandomDamage) {
    const ElfImage healthy = HealthyImage(GetParam());
    // A fixed seed, so a failing round comes back on the next run with the same standard library.
    std::mt19937 random(20240607);
    const auto pick = [&](uint64_t from, uint64_t to) {
        // Gives a value from `from` up to but not including `to`; the range must not be empty.
        return std::uniform_int_distribution<uint64_t>(from, to - 1)(random);
    };
    const uint64_t interesting[] = {0,
                                    1,
                                    0xFFFFFFFFu,
                                    0x7FFFFFFFFFFFFFFFull,
                                    ~uint64_t{0},
                                    healthy.bytes.size(),
                                    healthy.bytes.size() - 1};
    // 4 or 8 bytes by class, the width that PutAddress writes and the bounds check below has to
    // allow for.
    const size_t width = healthy.Layout().addressSize;
    for (int round = 0; round < 10000; ++round) {
        // A fresh copy per round, so at most four edits are ever combined.
        ElfImage damaged = healthy;
        const int edits = 1 + static_cast<int>(pick(0, 4));
        for (int e = 0; e < edits; ++e) {
            // Any byte of the image can be hit, including padding and payloads.
            const uint64_t offset = pick(0, damaged.bytes.size());
            if (pick(0, 2) == 0 && offset + width <= damaged.bytes.size()) {
                // In a 32-bit image the value is cut, so 0x7FFFFFFFFFFFFFFF arrives as 0xFFFFFFFF.
                damaged.PutAddress(offset, interesting[pick(0, std::size(interesting))]);
            } else {
                damaged.bytes[offset] = static_cast<uint8_t>(pick(0, 256));
            }
        }
        // Copying again gives an allocation of exactly the image's size, where a read past the end
        // can be noticed.
        const auto note = ReadExactCopy(damaged.bytes, damaged.bytes.size());
        if (note) {
            EXPECT_LE(note->size(), damaged.bytes.size());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedImageOfEachKind, testing::ValuesIn(kAllElfKinds),
                         KindTestName);

TEST(VersionNoteWalk, EndsOnARegionOfEmptyNotes) {
    // Notes of zero name and descriptor size still advance by their header.
    for (const ElfKind& kind : kAllElfKinds) {
        // A megabyte of zeros reads as 87381 empty notes of 12 bytes with 4 bytes left over. The
        // walk has to move on by the header alone, or it would stay on the first note for good.
        const ElfImage image =
            ElfImageBuilder(kind).AddNotes(Bytes(1 << 20, 0), Placement::Both).Build();
        EXPECT_EQ(Read(image.bytes), std::nullopt) << KindName(kind);
    }
}

TEST(VersionNoteWalk, IgnoresBytesTooShortForANoteHeader) {
    for (const ElfKind& kind : kAllElfKinds) {
        Bytes trailing = Notes(kind, {{"GNU", 3, Bytes(4, 1)}});
        // The note takes 12 + 4 + 4 = 20 bytes, and the 8 added ones are fewer than a 12-byte
        // header. Such a tail just ends the region.
        trailing.insert(trailing.end(), {0, 0, 0, 0, 0, 0, 0, 0});
        const ElfImage image = ElfImageBuilder(kind)
                                   .AddNotes(trailing, Placement::Section)
                                   .AddNotes(Notes(kind, {VersionNote(kBlock)}), Placement::Section)
                                   .Build();
        // The note in the next section is still found, so a short tail is not treated like a note
        // whose sizes run past its region.
        EXPECT_EQ(Read(image.bytes), kBlock) << KindName(kind);
    }
}

TEST(VersionNoteWalk, NobitsSectionsNeedNoBytesInTheFile) {
    for (const ElfKind& kind : kAllElfKinds) {
        ElfImage image = ElfImageBuilder(kind)
                             .AddData({}, elf::kShtNobits)
                             .AddNotes(Notes(kind, {VersionNote(kBlock)}), Placement::Section)
                             .Build();
        // A NOBITS section occupies no space in the file, so its offset and size are not file
        // ranges and must not be checked as such. The same huge size in a note section makes the
        // image unreadable, as in OtherSectionPastEnd.
        image.PutAddress(image.sections[0] + image.Layout().shOffset, kHuge);
        image.PutAddress(image.sections[0] + image.Layout().shSize, kHuge);
        EXPECT_EQ(Read(image.bytes), kBlock) << KindName(kind);
    }
}

}  // namespace
}  // namespace nb800::test
