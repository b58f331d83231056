// A write that fails says why, in the system's words, and names the file: a full disk is "No
// space left on device", not the library's account of the scanline where it stopped.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <tiffio.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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

// A file size limit on this process while it writes: a write past it fails with EFBIG, as in
// talvik, which ignores SIGXFSZ.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        struct rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    struct rlimit old_ {};
    void (*oldHandler_)(int) = SIG_DFL;
};

// A TIFF save fails at each of its directories with the write's own cause: the Exif directory
// (written first, right after the 8-byte header), the image's directory (after the image's
// 4 x 3 x 3 bytes) and the last preview's (the last bytes of the file).
struct DirectoryCase {
    const char* name;
    std::function<void(host::Document*)> dress;
    std::function<rlim_t(rlim_t fullBytes)> limit;
};

class TiffDirectoryPastTheLimit : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(TiffDirectoryPastTheLimit, SaysFileTooLargeAndNamesTheFile) {
    const DirectoryCase c = GetParam();
    ScratchFolder folder;
    host::Document document(4, 3, 3, 8);
    host_test::FillPattern(document);
    c.dress(&document);
    const std::string whole = folder.File("whole.tif");
    host::WriteImageFile(whole, FileFormat::Tiff, document);
    const auto fullBytes = rlim_t(std::filesystem::file_size(whole));
    const std::string path = folder.File("cut.tif");
    try {
        const FileSizeLimit limit(c.limit(fullBytes));
        host::WriteImageFile(path, FileFormat::Tiff, document);
        FAIL() << "the write did not fail";
    } catch (const host::FileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot write '" + path + "': " + std::string(std::strerror(EFBIG)));
    }
}

void WithExif(host::Document* document) {
    auto record = std::make_unique<host::TiffMetadata>();
    record->tags.exifTags = {{EXIFTAG_COLORSPACE, TIFF_SHORT, 1, {1, 0}, {}}};
    document->metadata().format = std::move(record);
}

void WithPreviews(host::Document* document) {
    auto record = std::make_unique<host::TiffMetadata>();
    record->previews.resize(2);
    record->previews[0].width = 2;
    record->previews[0].height = 2;
    record->previews[0].subIfd = true;
    record->previews[1].width = 1;
    record->previews[1].height = 1;
    document->metadata().format = std::move(record);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TiffDirectoryPastTheLimit,
    ::testing::Values(DirectoryCase{"ExifDirectory", WithExif, [](rlim_t) { return rlim_t{9}; }},
                      DirectoryCase{"ImageDirectory", WithPreviews,
                                    [](rlim_t) { return rlim_t{8 + 4 * 3 * 3 + 1}; }},
                      DirectoryCase{"LastPreviewDirectory", WithPreviews,
                                    [](rlim_t full) { return full - 1; }}),
    [](const ::testing::TestParamInfo<DirectoryCase>& info) { return info.param.name; });

// A value libtiff refuses ends the save naming its tag, rather than leaving the tag out unsaid.
TEST(TiffField, ARefusedValueNamesItsTag) {
    ScratchFolder folder;
    host::Document document(4, 3, 3, 8);
    host_test::FillPattern(document);
    document.metadata().orientation = 9;  // orientations run from 1 to 8
    const std::string path = folder.File("out.tif");
    try {
        host::WriteImageFile(path, FileFormat::Tiff, document);
        FAIL() << "the write did not fail";
    } catch (const host::FileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "'" + path + "': cannot write TIFF tag Orientation (274)");
    }
}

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
