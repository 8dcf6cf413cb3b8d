// Files named from outside: read whole when regular and within the cap, else refused at once.
#include "sim/InputFile.h"

#include <gtest/gtest.h>

#include "tests/sim/SimTestSupport.h"

namespace nb800sim::test {
namespace {

TEST(ReadInputFile, ReadsARegularFileOfUpToTheCapWhole) {
    const TempDir dir;
    // The JSON line is 14 bytes long, newline included, so the filler brings the text to exactly
    // the cap.
    const std::string text = "{\"units\": []}\n" + std::string(kMaxInputFileBytes - 14, 'x');
    WriteFile(dir.Path("at-cap"), text);
    const InputFile atCap = ReadInputFile(dir.Path("at-cap"));
    ASSERT_EQ(atCap.status, InputFile::Status::Read) << atCap.error;
    EXPECT_EQ(atCap.text, text);

    // One byte more than the cap is refused outright: the text stays empty and is not cut to the
    // permitted length.
    WriteFile(dir.Path("over-cap"), text + "x");
    const InputFile overCap = ReadInputFile(dir.Path("over-cap"));
    EXPECT_EQ(overCap.status, InputFile::Status::Unusable);
    EXPECT_EQ(overCap.error,
              dir.Path("over-cap") + ": cannot be read (larger than the limit of 1048576 bytes)");
    EXPECT_EQ(overCap.text, "");
}

// Missing and Unusable are separate results, so a caller can treat an absent file differently from
// one that is there but cannot be used.
TEST(ReadInputFile, TellsAMissingFileFromAnUnusableOne) {
    const TempDir dir;
    const InputFile missing = ReadInputFile(dir.Path("none"));
    EXPECT_EQ(missing.status, InputFile::Status::Missing);
    EXPECT_NE(missing.error.find(dir.Path("none")), std::string::npos);

    // Nobody writes to this FIFO, so an ordinary blocking open for reading would hang the test
    // here.
    MakeOddFile(dir.Path("fifo"), OddFile::Fifo);
    const InputFile fifo = ReadInputFile(dir.Path("fifo"));
    EXPECT_EQ(fifo.status, InputFile::Status::Unusable);
    EXPECT_EQ(fifo.error, dir.Path("fifo") + ": cannot be read (not a regular file)");
}

}  // namespace
}  // namespace nb800sim::test
