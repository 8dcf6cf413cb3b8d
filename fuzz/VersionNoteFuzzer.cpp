// A whole device library file as the panel reads it before loading: the "NB800" version note
// found in any ELF image, and the fixed file information block it carries.
//
// Holds: the reader never reads outside the image (the sanitizers see to that); a descriptor it
// returns is bytes of the image itself; a version block is parsed only at its exact size and
// with its signature, in the byte order of the file it came from, and the version printed from
// it names the same four numbers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "device/VersionNote.h"
#include "fuzz/FuzzCheck.h"

namespace {

constexpr std::size_t kFixedFileInfoSize = 52;
constexpr uint32_t kSignature = 0xFEEF04BD;

uint32_t Word(std::span<const uint8_t> bytes, nb800::ByteOrder order) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t at = order == nb800::ByteOrder::LittleEndian ? 3 - i : i;
        value = (value << 8) | bytes[at];
    }
    return value;
}

void CheckVersionBlock(std::span<const uint8_t> block, nb800::ByteOrder order) {
    const std::optional<nb800::FileVersion> version = nb800::ParseFixedFileInfo(block, order);
    const bool isBlock = block.size() == kFixedFileInfoSize && Word(block, order) == kSignature;
    NB800_FUZZ_CHECK(version.has_value() == isBlock);
    if (!version) {
        return;
    }
    const uint32_t high = Word(block.subspan(8, 4), order);
    const uint32_t low = Word(block.subspan(12, 4), order);
    NB800_FUZZ_CHECK(version->major == high >> 16 && version->minor == (high & 0xFFFF));
    NB800_FUZZ_CHECK(version->third == low >> 16 && version->fourth == (low & 0xFFFF));
    const std::string text = nb800::FormatFileVersion(*version);
    NB800_FUZZ_CHECK(text == std::to_string(version->major) + '.' + std::to_string(version->minor) +
                                 '.' + std::to_string(version->third) + '.' +
                                 std::to_string(version->fourth));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> image(data, size);
    const std::optional<nb800::VersionNoteDescriptor> note = nb800::ReadVersionNoteFromImage(image);
    if (note) {
        NB800_FUZZ_CHECK(note->bytes.size() <= size);
        NB800_FUZZ_CHECK(note->bytes.empty() ||
                         std::search(image.begin(), image.end(), note->bytes.begin(),
                                     note->bytes.end()) != image.end());
        CheckVersionBlock(note->bytes, note->byteOrder);
    }
    // The block parser on its own, with whatever bytes come, in both byte orders.
    CheckVersionBlock(image, nb800::ByteOrder::LittleEndian);
    CheckVersionBlock(image, nb800::ByteOrder::BigEndian);
    return 0;
}
