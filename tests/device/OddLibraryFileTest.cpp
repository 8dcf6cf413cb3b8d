// A library path that names no regular file: the binding reports no version information at
// once instead of waiting on it; a symbolic link to a library is followed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "device/LibraryLoader.h"
#include "tests/device/BindFailureNames.h"
#include "tests/support/HangGuard.h"

namespace nb800 {
namespace {

TEST(OddLibraryFile, AFifoHasNoVersionInformation) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("libNB800.so"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const test::HangGuard guard(30);  // a FIFO without a writer must not be waited on
    const BindResult result = BindDeviceLibraryFile(fifo);
    EXPECT_EQ(result.failure, BindFailure::NoVersionInformation);
    EXPECT_EQ(result.library.handle, nullptr);
}

TEST(OddLibraryFile, ADeviceOrAFolderHasNoVersionInformation) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const test::HangGuard guard(30);
    for (const QString& path : {QStringLiteral("/dev/zero"), dir.path()}) {
        EXPECT_EQ(BindDeviceLibraryFile(path).failure, BindFailure::NoVersionInformation)
            << path.toStdString();
    }
}

TEST(OddLibraryFile, ASymbolicLinkToALibraryBinds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("libNB800.so"));
    ASSERT_TRUE(QFile::link(QStringLiteral(NB800_FAKE_LIBS_DIR "/good-1.2.2/libNB800.so"), link));

    const BindResult result = BindDeviceLibraryFile(link);
    EXPECT_EQ(result.failure, BindFailure::None) << result.missingName << result.loaderText;
    EXPECT_NE(result.library.GetNumDevicesConnected, nullptr);
}

}  // namespace
}  // namespace nb800
