// nb800-version FILE: prints the file version a device library carries in its version note.
#include <cstdio>
#include <string>

#include "device/VersionNote.h"
#include "device/VersionNoteEmbed.h"

namespace {

// Returns 1 for main to use as the exit status when the file yields no version. The message goes
// to stderr, so stdout carries nothing but a version, the help or the program's own version.
int Fail(const std::string& message) {
    std::fprintf(stderr, "nb800-version: %s\n", message.c_str());
    return 1;
}

constexpr const char* kUsage =
    "usage: nb800-version [--] FILE\n"
    "Prints the file version a device library file (libNB800.so) carries in its version note.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show this program's version and exit\n";

// Status 2 marks a wrong command line, apart from the 1 that Fail gives for a problem with the
// file.
int Usage(const std::string& problem) {
    std::fprintf(stderr, "nb800-version: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Options first; "--" ends them, so that a file whose name starts with "-" can be named.
    int first = 1;
    // Only the first argument is tested for "--" or an option. A lone "-" is no option and is
    // taken as a file name.
    if (first < argc && std::string(argv[first]) == "--") {
        ++first;
    } else if (first < argc && argv[first][0] == '-' && argv[first][1] != '\0') {
        const std::string option = argv[first];
        if (option == "-h" || option == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option == "-v" || option == "--version") {
            std::printf("nb800-version %s\n", NB800_PRODUCT_VERSION);
            return 0;
        }
        return Usage("unknown option " + option);
    }
    if (argc - first != 1) {
        return Usage("one library file, please");
    }
    const std::string path = argv[first];
    const nb800::VersionFile file = nb800::ReadVersionFile(path);
    if (file.status == nb800::VersionFileStatus::CannotOpen) {
        return Fail(path + ": cannot be opened");
    }
    // TooLarge and ReadFailed become an empty note here, so they end in the same message as a file
    // without a note.
    const auto note = file.status == nb800::VersionFileStatus::Read
                          ? nb800::ReadVersionNoteFromImage(file.bytes)
                          : std::nullopt;
    if (!note) {
        return Fail(path + ": no version information");
    }
    // Checked before parsing, so that an empty result from ParseFixedFileInfo can only mean a
    // wrong signature.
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
