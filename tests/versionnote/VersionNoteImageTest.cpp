// The note reader on ELF images crafted in memory: where it finds the note, and that damaged
// images give no version information.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <limits>

#include "device/VersionNote.h"
#include "tests/versionnote/ElfImageBuilder.h"

namespace nb800::test {
namespace {

using Bytes = std::vector<uint8_t>;

std::optional<Bytes> Read(const Bytes& image) {
    return ReadVersionNoteFromImage(image);
}

const Bytes kBlock = FixedFileInfo(1, 4, 2, 0);
const Bytes kOtherBlock = FixedFileInfo(9, 9, 9, 9);

// Type 3 with owner GNU is a build ID, a note the reader has to step over. It is 12 + 4 + 20 = 36
// bytes long.
Bytes BuildIdNote() {
    return EncodeNotes({{"GNU", 3, Bytes(20, 0xAB)}});
}

struct FoundCase {
    const char* name;
    std::function<ElfImage()> build;
    Bytes expected;
};
// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const FoundCase& c, std::ostream* os) {
    *os << c.name;
}

class FindsNote : public testing::TestWithParam<FoundCase> {};

TEST_P(FindsNote, ReturnsTheDescriptorAsStored) {
    // An optional equals a plain value only when it holds one, so nullopt does not pass for the
    // empty descriptor of the EmptyDescriptor case.
    EXPECT_EQ(Read(GetParam().build().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, FindsNote,
    testing::Values(
        FoundCase{"SectionOnly",
                  [] {
                      return ElfImageBuilder()
                          .AddNotes(EncodeNotes({VersionNote(kBlock)}), Placement::Section)
                          .Build();
                  },
                  kBlock},
        FoundCase{"SegmentOnly",
                  [] {
                      return ElfImageBuilder()
                          .AddNotes(EncodeNotes({VersionNote(kBlock)}), Placement::Segment)
                          .Build();
                  },
                  kBlock},
        FoundCase{"AfterOtherNotesInTheSameRegion",
                  [] {
                      // None of the notes before the last may match: another owner, another type,
                      // a shorter owner, a longer one. Descriptors of 7, 3 and 5 bytes need
                      // padding, so a walk that skipped only the stated sizes would miss the next
                      // header.
                      return ElfImageBuilder()
                          .AddNotes(EncodeNotes({{"GNU", 3, Bytes(20, 1)},
                                                 {"NB800", 2, Bytes(7, 2)},
                                                 {"NB80", 1, Bytes(3, 3)},
                                                 {"NB800X", 1, Bytes(5, 4)},
                                                 VersionNote(kBlock)}),
                                    Placement::Both)
                          .Build();
                  },
                  kBlock},
        FoundCase{"InALaterRegion",
                  [] {
                      return ElfImageBuilder()
                          .AddNotes(BuildIdNote(), Placement::Both)
                          .AddData(Bytes(100, 0x55), elf::kShtProgbits)
                          .AddNotes(EncodeNotes({VersionNote(kBlock)}), Placement::Both)
                          .Build();
                  },
                  kBlock},
        FoundCase{"EightByteAlignedRegion",
                  [] {
                      // At alignment 8 the first descriptor ends at 28 and the second note starts
                      // at 32. Padding to 4 would look for it at 28.
                      return ElfImageBuilder()
                          .AddNotes(EncodeNotes({{"GNU", 5, Bytes(12, 7)}, VersionNote(kBlock)}, 8),
                                    Placement::Both, 8)
                          .Build();
                  },
                  kBlock},
        FoundCase{"SectionsBeforeSegments",
                  [] {
                      // The segment's payload comes first in the file, so the result shows that
                      // sections take precedence, not the lower offset.
                      return ElfImageBuilder()
                          .AddNotes(EncodeNotes({VersionNote(kOtherBlock)}), Placement::Segment)
                          .AddNotes(EncodeNotes({VersionNote(kBlock)}), Placement::Section)
                          .Build();
                  },
                  kBlock},
        FoundCase{"SegmentsWhenNoSectionHoldsIt",
                  [] {
                      // A note section without the version note does not end the search; the
                      // segments still count.
                      return ElfImageBuilder()
                          .AddNotes(BuildIdNote(), Placement::Section)
                          .AddNotes(EncodeNotes({VersionNote(kBlock)}), Placement::Segment)
                          .Build();
                  },
                  kBlock},
        FoundCase{"FirstOfTwo",
                  [] {
                      return ElfImageBuilder()
                          .AddNotes(EncodeNotes({VersionNote(kBlock), VersionNote(kOtherBlock)}),
                                    Placement::Both)
                          .Build();
                  },
                  kBlock},
        FoundCase{"EmptyDescriptor",
                  [] {
                      return ElfImageBuilder()
                          .AddNotes(EncodeNotes({VersionNote({})}), Placement::Both)
                          .Build();
                  },
                  Bytes{}},
        FoundCase{"ShortDescriptorUnpadded",
                  [] {
                      // The region ends right after the descriptor, at 12 + 8 + 47 = 67 bytes
                      // instead of 68. Demanding the padding would reject a complete note.
                      Bytes notes = EncodeNotes({VersionNote(Bytes(47, 9))});
                      notes.pop_back();  // the last note's padding left out
                      return ElfImageBuilder().AddNotes(notes, Placement::Both).Build();
                  },
                  Bytes(47, 9)},
        FoundCase{"LongDescriptor",
                  [] {
                      return ElfImageBuilder()
                          .AddNotes(EncodeNotes({VersionNote(Bytes(4096, 6))}), Placement::Both)
                          .Build();
                  },
                  Bytes(4096, 6)},
        FoundCase{"ExtendedSectionCount",
                  [] {
                      ElfImage image =
                          ElfImageBuilder()
                              .AddNotes(EncodeNotes({VersionNote(kBlock)}), Placement::Section)
                              .Build();
                      // ELF keeps a section count too large for the 16-bit field in the size of
                      // the null section and sets the field to 0. Here the count is 2: the null
                      // section and the note section.
                      Put16(image.bytes, elf::kShnum, 0);
                      Put64(image.bytes, image.sectionHeaders + elf::kShSize, 2);
                      return image;
                  },
                  kBlock}),
    [](const auto& test) { return std::string(test.param.name); });

struct AbsentCase {
    const char* name;
    std::function<Bytes()> build;
};
void PrintTo(const AbsentCase& c, std::ostream* os) {
    *os << c.name;
}

class NoVersionInformation : public testing::TestWithParam<AbsentCase> {};

TEST_P(NoVersionInformation, GivesNullopt) {
    EXPECT_EQ(Read(GetParam().build()), std::nullopt);
}

Bytes VersionImage() {
    return ElfImageBuilder()
        .AddNotes(EncodeNotes({VersionNote(kBlock)}), Placement::Both)
        .Build()
        .bytes;
}

// The offset counts from the start of the file. The cases use 1 for the magic, 4 for the class and
// 5 for the byte order.
Bytes WithByte(size_t offset, uint8_t value) {
    Bytes image = VersionImage();
    image[offset] = value;
    return image;
}

INSTANTIATE_TEST_SUITE_P(
    NotAVersionedElf64LittleEndianFile, NoVersionInformation,
    testing::Values(AbsentCase{"EmptyFile", [] { return Bytes{}; }},
                    AbsentCase{"Text", [] { return Bytes(200, 'x'); }},
                    AbsentCase{"MagicOnly",
                               [] {
                                   // Four bytes satisfy a check of the magic but end before the
                                   // 64-byte file header does.
                                   return Bytes{0x7F, 'E', 'L', 'F'};
                               }},
                    AbsentCase{"BadMagic", [] { return WithByte(1, 'e'); }},
                    AbsentCase{"Elf32", [] { return WithByte(4, 1); }},
                    AbsentCase{"BigEndian", [] { return WithByte(5, 2); }},
                    AbsentCase{"NoTablesAtAll",
                               [] {
                                   // Only the file header is left, with both table offsets and
                                   // both counts zero. Nothing points past the end then; there is
                                   // just no note to find.
                                   Bytes image = VersionImage();
                                   image.resize(elf::kEhdrSize);
                                   Put64(image, elf::kPhoff, 0);
                                   Put16(image, elf::kPhnum, 0);
                                   Put64(image, elf::kShoff, 0);
                                   Put16(image, elf::kShnum, 0);
                                   return image;
                               }},
                    AbsentCase{"OnlyOtherNotes",
                               [] {
                                   // All four carry the real block, so a wrong match would show as
                                   // a value. They differ from the version note in owner or type
                                   // alone, "nb800" only in case.
                                   return ElfImageBuilder()
                                       .AddNotes(EncodeNotes({{"GNU", 1, kBlock},
                                                              {"NB800", 2, kBlock},
                                                              {"NB80", 1, kBlock},
                                                              {"nb800", 1, kBlock}}),
                                                 Placement::Both)
                                       .Build()
                                       .bytes;
                               }},
                    AbsentCase{"NoteInANonNoteSection",
                               [] {
                                   // The bytes are a correct version note, but the section's type
                                   // is not SHT_NOTE and there is no segment. The type decides,
                                   // not the content.
                                   return ElfImageBuilder()
                                       .AddData(EncodeNotes({VersionNote(kBlock)}),
                                                elf::kShtProgbits)
                                       .Build()
                                       .bytes;
                               }},
                    AbsentCase{
                        "OwnerWithoutItsNul",
                        [] {
                            Bytes notes = EncodeNotes({VersionNote(kBlock)});
                            // Name size 5 covers "NB800" without its NUL. Both 12 + 5 and 12 + 6
                            // round up to 20, so the descriptor stays in place and only the owner
                            // comparison can fail.
                            Put32(notes, 0, 5);
                            return ElfImageBuilder().AddNotes(notes, Placement::Both).Build().bytes;
                        }}),
    [](const auto& test) { return std::string(test.param.name); });

// Damage done to one field of an image that holds the note once in a section and a segment.
struct Damage {
    const char* name;
    std::function<void(ElfImage&)> apply;
};
void PrintTo(const Damage& c, std::ostream* os) {
    *os << c.name;
}

class DamagedImage : public testing::TestWithParam<Damage> {
protected:
    // The damage cases count on this layout: program headers from 64 to 176, the build ID payload
    // of 36 bytes at 176, the version payload of 72 bytes at 216, and three section headers from
    // 288 to the end at 480. Index 1 is the version note in payloads, sections and segments.
    static ElfImage Healthy() {
        return ElfImageBuilder()
            .AddNotes(BuildIdNote(), Placement::Both)
            .AddNotes(EncodeNotes({VersionNote(kBlock)}), Placement::Both)
            .Build();
    }
};

TEST_P(DamagedImage, GivesNulloptWithoutReadingOutside) {
    ElfImage image = Healthy();
    // Shows that the undamaged image is readable, so that a later nullopt comes from the damage
    // alone.
    ASSERT_EQ(Read(image.bytes), kBlock);
    GetParam().apply(image);
    // An exactly sized copy, so that a read past the end is a read outside the allocation.
    const auto copy = std::make_unique_for_overwrite<uint8_t[]>(image.bytes.size());
    std::copy(image.bytes.begin(), image.bytes.end(), copy.get());
    EXPECT_EQ(ReadVersionNoteFromImage({copy.get(), image.bytes.size()}), std::nullopt);
}

constexpr uint64_t kHuge = std::numeric_limits<uint64_t>::max();
constexpr uint32_t kHuge32 = std::numeric_limits<uint32_t>::max();

// Header field of the note in the second payload (the version note).
uint64_t VersionNoteField(const ElfImage& image, uint64_t field) {
    // The field is a byte offset in the note header: 0 for the name size, 4 for the descriptor
    // size.
    return image.payloads[1] + field;
}

// Each case damages one table while the other still leads to the note, and nullopt is expected all
// the same: a bad table is not passed over in favour of the good one. In ProgramTableOffsetWraps
// the offset is 2^64 - 56, so two entries of 56 bytes seem to end at 56, inside the file.
INSTANTIATE_TEST_SUITE_P(
    Headers, DamagedImage,
    testing::Values(
        Damage{"ProgramTablePastEnd",
               [](ElfImage& i) { Put64(i.bytes, elf::kPhoff, i.bytes.size() - 10); }},
        Damage{"ProgramTableOffsetHuge", [](ElfImage& i) { Put64(i.bytes, elf::kPhoff, kHuge); }},
        Damage{"ProgramTableOffsetWraps",
               [](ElfImage& i) { Put64(i.bytes, elf::kPhoff, kHuge - 55); }},
        Damage{"ProgramCountHuge", [](ElfImage& i) { Put16(i.bytes, elf::kPhnum, 0xFFFF); }},
        Damage{"ProgramEntryTooSmall", [](ElfImage& i) { Put16(i.bytes, elf::kPhentsize, 8); }},
        Damage{"ProgramEntrySizeZero", [](ElfImage& i) { Put16(i.bytes, elf::kPhentsize, 0); }},
        Damage{"ProgramEntryHuge", [](ElfImage& i) { Put16(i.bytes, elf::kPhentsize, 0xFFFF); }},
        Damage{"SectionTablePastEnd",
               [](ElfImage& i) { Put64(i.bytes, elf::kShoff, i.bytes.size() - 10); }},
        Damage{"SectionTableOffsetHuge", [](ElfImage& i) { Put64(i.bytes, elf::kShoff, kHuge); }},
        Damage{"SectionCountHuge", [](ElfImage& i) { Put16(i.bytes, elf::kShnum, 0xFFFF); }},
        Damage{"SectionEntryTooSmall", [](ElfImage& i) { Put16(i.bytes, elf::kShentsize, 1); }},
        Damage{"SectionEntrySizeZero", [](ElfImage& i) { Put16(i.bytes, elf::kShentsize, 0); }},
        Damage{"ExtendedSectionCountHuge",
               [](ElfImage& i) {
                   // With the field at 0 the count comes from the null section's size. Times 64
                   // bytes, kHuge wraps to 2^64 - 64, and adding the table offset 288 gives 224,
                   // which looks like an end inside the file.
                   Put16(i.bytes, elf::kShnum, 0);
                   Put64(i.bytes, i.sectionHeaders + elf::kShSize, kHuge);
               }}),
    [](const auto& test) { return std::string(test.param.name); });

// Each case damages one region's header and leaves an intact header for the version note, yet
// expects nullopt. Finding the note must therefore not cut short the range checks of the other
// regions.
INSTANTIATE_TEST_SUITE_P(
    Regions, DamagedImage,
    testing::Values(
        Damage{"SegmentOffsetHuge",
               [](ElfImage& i) { Put64(i.bytes, i.segments[1] + elf::kPhOffset, kHuge); }},
        Damage{"SegmentSizeHuge",
               [](ElfImage& i) { Put64(i.bytes, i.segments[1] + elf::kPhFilesz, kHuge); }},
        Damage{"SegmentEndWraps",
               [](ElfImage& i) {
                   // 16 + (2^64 - 9) wraps to 7, so comparing offset + size with the file size
                   // would let this through.
                   Put64(i.bytes, i.segments[1] + elf::kPhOffset, 16);
                   Put64(i.bytes, i.segments[1] + elf::kPhFilesz, kHuge - 8);
               }},
        Damage{"SegmentOneBytePastEnd",
               [](ElfImage& i) {
                   // The end becomes 481 in a file of 480 bytes, the smallest possible overrun.
                   Put64(i.bytes, i.segments[1] + elf::kPhFilesz,
                         i.bytes.size() - i.payloads[1] + 1);
               }},
        Damage{"SectionOffsetHuge",
               [](ElfImage& i) { Put64(i.bytes, i.sections[1] + elf::kShOffset, kHuge); }},
        Damage{"SectionSizeHuge",
               [](ElfImage& i) { Put64(i.bytes, i.sections[1] + elf::kShSize, kHuge); }},
        Damage{"SectionEndWraps",
               [](ElfImage& i) {
                   Put64(i.bytes, i.sections[1] + elf::kShOffset, 16);
                   Put64(i.bytes, i.sections[1] + elf::kShSize, kHuge - 8);
               }},
        Damage{"OtherSectionPastEnd",
               [](ElfImage& i) { Put64(i.bytes, i.sections[0] + elf::kShSize, kHuge); }}),
    [](const auto& test) { return std::string(test.param.name); });

// Section and segment share the payload bytes, so both see this damage. In the version note's 72
// bytes the descriptor starts at 20, so a size of 53 ends at 73, and a name of 80 ends at 92. The
// last two cases damage the build ID instead and still expect nullopt. There, kHuge32 - 2 rounded
// up to a multiple of 4 is 2^32, which is 0 in 32 bits and would make the name seem empty.
INSTANTIATE_TEST_SUITE_P(
    Notes, DamagedImage,
    testing::Values(Damage{"NameSizeHuge",
                           [](ElfImage& i) { Put32(i.bytes, VersionNoteField(i, 0), kHuge32); }},
                    Damage{"DescriptorSizeHuge",
                           [](ElfImage& i) { Put32(i.bytes, VersionNoteField(i, 4), kHuge32); }},
                    Damage{"DescriptorOneBytePastRegion",
                           [](ElfImage& i) { Put32(i.bytes, VersionNoteField(i, 4), 53); }},
                    Damage{"NamePastRegion",
                           [](ElfImage& i) { Put32(i.bytes, VersionNoteField(i, 0), 80); }},
                    Damage{"EarlierNotePastRegion",
                           [](ElfImage& i) { Put32(i.bytes, i.payloads[0] + 4, 1000); }},
                    Damage{"EarlierNoteNameSizeHuge",
                           [](ElfImage& i) { Put32(i.bytes, i.payloads[0], kHuge32 - 2); }}),
    [](const auto& test) { return std::string(test.param.name); });

// A megabyte of zeros reads as 87381 headers of 12 bytes with 4 bytes left over. A step taken from
// the sizes alone would be 0, and the walk would never end.
TEST(VersionNoteWalk, EndsOnARegionOfEmptyNotes) {
    // Notes of zero name and descriptor size still advance by their header.
    const ElfImage image = ElfImageBuilder().AddNotes(Bytes(1 << 20, 0), Placement::Both).Build();
    EXPECT_EQ(Read(image.bytes), std::nullopt);
}

TEST(VersionNoteWalk, IgnoresBytesTooShortForANoteHeader) {
    Bytes notes = EncodeNotes({VersionNote(kBlock)});
    Bytes trailing = EncodeNotes({{"GNU", 3, Bytes(4, 1)}});
    // The GNU note takes 20 bytes, and these 8 are fewer than the 12 of a note header. The walk
    // drops them and goes on to the next section, whereas a whole header that claims too much, as
    // in EarlierNotePastRegion, gives nullopt.
    trailing.insert(trailing.end(), {0, 0, 0, 0, 0, 0, 0, 0});
    const ElfImage image = ElfImageBuilder()
                               .AddNotes(trailing, Placement::Section)
                               .AddNotes(notes, Placement::Section)
                               .Build();
    EXPECT_EQ(Read(image.bytes), kBlock);
}

TEST(VersionNoteWalk, NobitsSectionsNeedNoBytesInTheFile) {
    ElfImage image = ElfImageBuilder()
                         .AddData({}, elf::kShtNobits)
                         .AddNotes(EncodeNotes({VersionNote(kBlock)}), Placement::Section)
                         .Build();
    // A NOBITS section takes no space in the file, so its offset and size must not be range
    // checked. The same size in a note section, as in OtherSectionPastEnd, gives nullopt.
    Put64(image.bytes, image.sections[0] + elf::kShOffset, kHuge);
    Put64(image.bytes, image.sections[0] + elf::kShSize, kHuge);
    EXPECT_EQ(Read(image.bytes), kBlock);
}

}  // namespace
}  // namespace nb800::test
