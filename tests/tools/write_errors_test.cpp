// A write that fails says why, in the system's words, and names the file: a full disk is "No
// space left on device", not the library's account of the scanline where it stopped.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "files/image_file.h"
#include "files/io/file_error.h"
#include "files/tiff/tiff_metadata.h"
#include "tests/fixtures/run_tool.h"
#include "tests/fixtures/test_support.h"

namespace {

using host::FileFormat;
using host_test::ScratchFolder;

struct WriteCase {
    const char* name;
    FileFormat format;
    int depth;
    int width, height;
    std::uint16_t compression;  // TIFF only
};

class WriteToAFullDisk : public ::testing::TestWithParam<WriteCase> {};

// /dev/full takes the file but refuses every byte, as a full disk does. Small images fail as the
// file is closed or its directory written, larger ones in the middle of the pixels.
TEST_P(WriteToAFullDisk, SaysNoSpaceLeftAndNamesTheFile) {
    const WriteCase c = GetParam();
    host::Document document(c.width, c.height, 3, c.depth);
    host_test::FillPattern(document);
    auto record = std::make_unique<host::TiffMetadata>();
    record->tags.compression = c.compression;
    document.metadata().format = std::move(record);
    try {
        host::WriteImageFile("/dev/full", c.format, document);
        FAIL() << "the write did not fail";
    } catch (const host::FileError& error) {
        EXPECT_STREQ(error.what(),
                     ("cannot write '/dev/full': " + std::string(std::strerror(ENOSPC))).c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WriteToAFullDisk,
    ::testing::Values(WriteCase{"Tiff8Small", FileFormat::Tiff, 8, 4, 3, 1},
                      WriteCase{"Tiff16", FileFormat::Tiff, 16, 300, 200, 1},
                      WriteCase{"Tiff32", FileFormat::Tiff, 32, 300, 200, 1},
                      WriteCase{"TiffDeflate", FileFormat::Tiff, 8, 300, 200, 8},
                      WriteCase{"Png8Small", FileFormat::Png, 8, 4, 3, 1},
                      WriteCase{"Png8", FileFormat::Png, 8, 300, 200, 1},
                      WriteCase{"Png16", FileFormat::Png, 16, 300, 200, 1}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

// The tool, past the file size limit (which it does not let end the process): the cause and
// OUTPUT, never the hidden temporary file, and the old OUTPUT as it was.
TEST(TalvikWriteError, NamesTheCauseAndOutputForEachFormat) {
    for (const char* name : {"out.tif", "out.png"}) {
        ScratchFolder folder;
        host::Document document(300, 200, 3, 8);
        host_test::FillPattern(document);
        const std::string input = folder.File("in.tif");
        host::WriteImageFile(input, FileFormat::Tiff, document);
        const std::string output = folder.File(name);
        std::ofstream(output) << "previous result";
        // 64 KiB: the 180 KB result cannot be written.
        const host_test::ToolRun run = host_test::RunTool({input, output}, "ulimit -f 64; ");
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_EQ(run.err, "talvik: cannot write '" + output + "': " + std::strerror(EFBIG) + "\n");
        EXPECT_EQ(host_test::ReadText(output), "previous result") << name;
    }
}

}  // namespace
