// Library files of another class or byte order than this machine's: their version note reads,
// and the loader's refusal is reported with its error code.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <bit>
#include <vector>

#include "device/LibraryLoader.h"
#include "tests/device/BindFailureNames.h"
#include "tests/device/ElfImageBuilder.h"

namespace nb800::test {
namespace {

// A library file of `kind` that carries version 1.4.2 in its own byte order, once in a note
// section and once in a note segment.
QString WriteVersionedFile(const QTemporaryDir& dir, const ElfKind& kind) {
    const ElfImage image =
        ElfImageBuilder(kind)
            .AddNotes(EncodeNotes({VersionNote(FixedFileInfo(1, 4, 2, 0, kind.byteOrder))},
                                  kind.byteOrder),
                      Placement::Both)
            .Build();
    const QString path = dir.filePath(QStringLiteral("libNB800.so"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(image.bytes.data()),
                   static_cast<qint64>(image.bytes.size())) !=
            static_cast<qint64>(image.bytes.size())) {
        return {};
    }
    return path;
}

class ForeignLibraryFile : public testing::TestWithParam<ElfKind> {};

TEST_P(ForeignLibraryFile, IsNotLoadedWithCode193) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = WriteVersionedFile(dir, GetParam());
    ASSERT_FALSE(path.isEmpty());

    const BindResult result = BindDeviceLibraryFile(path);
    EXPECT_EQ(result.failure, BindFailure::ModuleNotLoaded) << result.loaderText;
    EXPECT_EQ(result.loadErrorCode, LoadErrorCode::NotALibrary) << result.loaderText;
    EXPECT_EQ(result.library.handle, nullptr);
}

// The kinds this machine's loader refuses by class or byte order.
std::vector<ElfKind> ForeignKinds() {
    const ElfKind own{
        sizeof(void*) == 4 ? ElfClass::Elf32 : ElfClass::Elf64,
        std::endian::native == std::endian::big ? ByteOrder::BigEndian : ByteOrder::LittleEndian};
    std::vector<ElfKind> foreign;
    for (const ElfKind& kind : kAllElfKinds) {
        if (kind.elfClass != own.elfClass || kind.byteOrder != own.byteOrder) {
            foreign.push_back(kind);
        }
    }
    return foreign;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ForeignLibraryFile, testing::ValuesIn(ForeignKinds()),
                         [](const testing::TestParamInfo<ElfKind>& kind) {
                             return KindName(kind.param);
                         });

}  // namespace
}  // namespace nb800::test
