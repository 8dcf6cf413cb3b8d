// nb800-version FILE: prints the file version a device library carries in its version note.
#include <cstdio>
#include <string>

#include "device/VersionNote.h"
#include "device/VersionNoteEmbed.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "nb800-version: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nb800-version FILE\n");
        return 2;
    }
    const std::string path = argv[1];
    const nb800::VersionFile file = nb800::ReadVersionFile(path);
    if (file.status == nb800::VersionFileStatus::CannotOpen) {
        return Fail(path + ": cannot be opened");
    }
    const auto note = file.status == nb800::VersionFileStatus::Read
                          ? nb800::ReadVersionNoteFromImage(file.bytes)
                          : std::nullopt;
    if (!note) {
        return Fail(path + ": no version information");
    }
    if (note->bytes.size() != nb800::kFixedFileInfoSize) {
        return Fail(path + ": version block is " + std::to_string(note->bytes.size()) +
                    " bytes, not " + std::to_string(nb800::kFixedFileInfoSize));
    }
    const auto version = nb800::ParseFixedFileInfo(note->bytes, note->byteOrder);
    if (!version) {
        return Fail(path + ": version block has no valid signature");
    }
    std::printf("%s\n", nb800::FormatFileVersion(*version).c_str());
    return 0;
}
