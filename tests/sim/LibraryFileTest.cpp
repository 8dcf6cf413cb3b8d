// The built libNB800.so as the panel meets it: loaded with dlopen, bound by name, carrying its
// version note, and configured from the environment.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "device/NB800Api.h"
#include "model/ChannelRecord.h"
#include "tests/sim/SimTestSupport.h"

namespace nb800sim::test {
namespace {

// One library per test process, started from a scenario and folders of its own.
class LibraryEnvironment : public ::testing::Environment {
public:
    // The variables are set before the library is loaded, so they are in place whether it reads
    // them while loading or at a first call. The scenario, state, socket and log all lie in one
    // temporary folder, which keeps the process away from any other simulation.
    void SetUp() override {
        dir = std::make_unique<TempDir>();
        WriteFile(dir->Path("scenario.json"), R"({"units": [{"serial": 4321, "model": "B"}]})");
        setenv("NB800_SIM_SCENARIO", dir->Path("scenario.json").c_str(), 1);
        setenv("NB800_SIM_STATE_DIR", dir->Path("state").c_str(), 1);
        setenv("NB800_SIM_SOCKET", dir->Path("control.sock").c_str(), 1);
        setenv("NB800_SIM_CALL_LOG", dir->Path("calls.log").c_str(), 1);
        // RTLD_NOW resolves every function the library needs at load, so a missing one gives a
        // null handle here and not a crash in a later call. RTLD_LOCAL keeps its symbols out of
        // the global scope, which is why the tests go through dlsym.
        handle = dlopen(NB800_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    }
    // The library stays loaded, as in the panel; its socket goes with the process.
    static inline std::unique_ptr<TempDir> dir;
    // Static, so that Bind and the tests reach it without holding the environment object.
    static inline void* handle = nullptr;
};

// Registered during static initialization, before any test runs. GoogleTest takes ownership of the
// object and calls its SetUp once before the first test, so it must not be deleted here.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new LibraryEnvironment);

// Gives null when the library has no symbol of that name. The function type is the caller's claim,
// since dlsym knows only names.
template <typename Function>
Function* Bind(const char* name) {
    return reinterpret_cast<Function*>(dlsym(LibraryEnvironment::handle, name));
}

TEST(LibraryFile, ExportsEveryEntryPointByName) {
    ASSERT_NE(LibraryEnvironment::handle, nullptr) << dlerror();
    for (const char* name : nb800::kEntryPointNames) {
        EXPECT_NE(dlsym(LibraryEnvironment::handle, name), nullptr) << name;
    }
    // A name from inside the library must not be found, which shows that exports are limited on
    // purpose.
    EXPECT_EQ(dlsym(LibraryEnvironment::handle, "ProcessSession"), nullptr);
}

// The descriptor of the first note named "NB800" in the section the embedding macro uses.
std::vector<uint8_t> VersionNoteDescriptor(const std::vector<uint8_t>& file) {
    Elf64_Ehdr header{};
    if (file.size() < sizeof header) {
        return {};
    }
    // Headers are copied out of the byte vector because a file offset need not be aligned for the
    // struct.
    std::memcpy(&header, file.data(), sizeof header);
    // Does no bounds check of its own, so it may be called only after the section table has been
    // checked against the file size below.
    const auto section = [&](std::size_t i) {
        Elf64_Shdr shdr{};
        std::memcpy(&shdr, file.data() + header.e_shoff + i * sizeof shdr, sizeof shdr);
        return shdr;
    };
    if (header.e_shoff + header.e_shnum * sizeof(Elf64_Shdr) > file.size()) {
        return {};
    }
    // Section names are stored as offsets into this string table, so it has to be fetched before
    // any name can be compared.
    const Elf64_Shdr names = section(header.e_shstrndx);
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr shdr = section(i);
        const char* name =
            reinterpret_cast<const char*>(file.data() + names.sh_offset + shdr.sh_name);
        if (std::strcmp(name, ".note.nb800.version") != 0 || shdr.sh_type != SHT_NOTE) {
            continue;
        }
        Elf64_Nhdr note{};
        std::memcpy(&note, file.data() + shdr.sh_offset, sizeof note);
        const uint8_t* noteName = file.data() + shdr.sh_offset + sizeof note;
        // The name size counts the closing zero, so "NB800" gives 6, and comparing six bytes
        // checks that zero too.
        if (note.n_namesz != 6 || std::memcmp(noteName, "NB800", 6) != 0 || note.n_type != 1) {
            return {};
        }
        const uint8_t* desc = noteName + 8;  // the name padded to four-byte alignment
        return {desc, desc + note.n_descsz};
    }
    return {};
}

TEST(LibraryFile, CarriesFileVersion1_4_2_0InItsVersionNote) {
    const std::string text = ReadFile(NB800_LIBRARY_FILE);
    const std::vector<uint8_t> desc =
        VersionNoteDescriptor(std::vector<uint8_t>(text.begin(), text.end()));
    // Thirteen 32-bit words of four bytes each, which is what the array below takes.
    ASSERT_EQ(desc.size(), 52u);
    uint32_t words[13];
    std::memcpy(words, desc.data(), sizeof words);
    EXPECT_EQ(words[0], 0xFEEF04BDu);
    // Each word packs two parts of the version, the first in the upper 16 bits: 1 and 4 make
    // 0x00010004, 2 and 0 make 0x00020000.
    EXPECT_EQ(words[2], (1u << 16) | 4u);  // major 1, minor 4
    EXPECT_EQ(words[3], (2u << 16) | 0u);  // third 2, fourth 0
}

// Serial number 4321 and model B both differ from the default unit's 1234 and A, so they can only
// come from the scenario file. The log is searched for one line and not compared whole, because
// all tests in this process share it.
TEST(LibraryFile, StartsFromTheScenarioTheEnvironmentNames) {
    auto* serialNumber = Bind<nb800::fn::GetUnitSerialNumber>("GetUnitSerialNumber");
    auto* identifier = Bind<nb800::fn::GetSerialIdentifier>("GetSerialIdentifier");
    ASSERT_NE(serialNumber, nullptr);
    uint16_t serial = 0;
    uint8_t model = 0;
    ASSERT_EQ(serialNumber(0, &serial), 1);
    ASSERT_EQ(identifier(0, &model), 1);
    EXPECT_EQ(serial, 4321);
    EXPECT_EQ(model, 'B');
    EXPECT_NE(ReadFile(LibraryEnvironment::dir->Path("calls.log"))
                  .find("GetUnitSerialNumber(0) -> 1; serial=4321\n"),
              std::string::npos);
}

TEST(LibraryFile, LiveControlReachesTheLoadedLibrary) {
    auto* updateData = Bind<nb800::fn::UpdateData>("UpdateData");
    auto* unitStatus = Bind<nb800::fn::GetUnitStatus>("GetUnitStatus");
    ASSERT_NE(updateData, nullptr);
    updateData();
    // UpdateData goes along as the callback, so the library can be called in the course of the
    // tool's run.
    const ToolRun run = RunTool(*LibraryEnvironment::dir, {"knob", "lock"}, [&] { updateData(); });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ChannelRecord r[6];
    uint16_t status = 0;
    ASSERT_EQ(unitStatus(0, &r[0].status, &r[1].status, &r[2].status, &r[3].status, &r[4].status,
                         &r[5].status, &status),
              1);
    // Only the knob bit is tested, so other status bits do not matter to this test.
    EXPECT_NE(status & UnitStatus::KnobLocked, 0);
}

}  // namespace
}  // namespace nb800sim::test
