// Entry points must be exported by the library file itself. dlsym also searches the libraries
// a file depends on, so a file that lacks a name but links a library exporting it would
// otherwise bind that library's function.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "device/LibraryLoader.h"
#include "tests/device/BindFailureNames.h"

namespace nb800 {
namespace {

using testing::HasSubstr;

QString BorrowingLibrary() {
    return QString::fromUtf8(NB800_BORROWING_LIBRARY);
}

// The file the loader mapped for the code or data at `address`.
std::string FileHolding(const void* address) {
    Dl_info info{};
    return dladdr(address, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "";
}

TEST(BorrowedEntryPoint, TheFixtureFindsTheNameOnlyInTheLibraryItDependsOn) {
    void* handle = dlopen(NB800_BORROWING_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    const void* borrowed = dlsym(handle, "GetLiveCellMode");
    ASSERT_NE(borrowed, nullptr);
    EXPECT_THAT(FileHolding(borrowed), HasSubstr("_lender"));
    EXPECT_EQ(FileHolding(dlsym(handle, "SetLiveCellMode")), NB800_BORROWING_LIBRARY);
    dlclose(handle);
}

TEST(BorrowedEntryPoint, CountsAsMissing) {
    const BindResult result = BindDeviceLibraryFile(BorrowingLibrary());
    EXPECT_EQ(result.failure, BindFailure::MissingEntryPoint);
    EXPECT_EQ(result.missingName, "GetLiveCellMode");
    EXPECT_NE(result.library.handle, nullptr);  // loaded, and stays loaded
    EXPECT_EQ(result.library.GetLiveCellMode, nullptr);
}

TEST(BorrowedEntryPoint, AGoodLibraryBindsEveryNameInsideItself) {
    const std::string path = std::string(NB800_FAKE_LIBS_DIR) + "/good-1.2.2/libNB800.so";
    const BindResult result = BindDeviceLibraryFile(QString::fromStdString(path));
    ASSERT_EQ(result.failure, BindFailure::None) << result.missingName;
#define NB800_EXPECT_INSIDE(name, params) \
    EXPECT_EQ(FileHolding(reinterpret_cast<const void*>(result.library.name)), path) << #name;
    NB800_ENTRY_POINTS(NB800_EXPECT_INSIDE)
#undef NB800_EXPECT_INSIDE
}

}  // namespace
}  // namespace nb800
