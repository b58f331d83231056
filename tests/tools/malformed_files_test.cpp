// Malformed inputs and inputs that are not plain files, through the command-line host: each ends
// with one line that names the fault, exit status 1, the old output untouched and nothing left
// behind; and no header makes the host reserve memory its file cannot fill. Pipes and FIFOs are
// read like files.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "files/image_file.h"
#include "tests/fixtures/hand_made_png.h"
#include "tests/fixtures/hand_made_tiff.h"
#include "tests/fixtures/raw_files.h"
#include "tests/fixtures/run_tool.h"
#include "tests/fixtures/test_support.h"

namespace {

using host_test::RawImage;
using host_test::RawTiffOptions;
using host_test::ScratchFolder;

// Each stored sample takes a value from its own index at a stride of 37, so neighbouring samples
// differ and a misplaced byte shows in the output.
RawImage Rgb8x8() {
    RawImage image = host_test::BlankImage(8, 8, 3, 8);
    host_test::FillStored(&image, [](const host_test::SamplePlace& at) { return at.index * 37; });
    return image;
}

// 64 x 64 RGB of no pattern a filter or a coder could make much of.
RawImage Rgb64x64() {
    // Each value is index * 7919 % 251, which is always in 0..250 and fits a byte; for example,
    // index 1 gives 7919 - 31 * 251 = 138. The largest index, 12287, keeps the product within int.
    RawImage image = host_test::BlankImage(64, 64, 3, 8);
    host_test::FillStored(&image,
                          [](const host_test::SamplePlace& at) { return at.index * 7919 % 251; });
    return image;
}

// A single-strip uncompressed (or deflated) 8 x 8 RGB TIFF, with one entry then rewritten.
std::string PatchedTiff(const ScratchFolder& folder, int compression,
                        const std::vector<std::pair<int, std::uint32_t>>& patches) {
    // The fixed name "input.tif" is part of the expected text in the BadPlanarConfiguration case,
    // so renaming it breaks that case.
    const std::string path = folder.File("input.tif");
    host_test::RawTiffTags tags;
    tags.compression = compression;
    // RowsPerStrip(8) over 8 rows writes the whole image as strip 0. That single strip is what the
    // STRIPOFFSETS and STRIPBYTECOUNTS patches rewrite. A failed write only records a failure, and
    // the path is still returned.
    if (!host_test::WriteRawTiff(path, Rgb8x8(), RawTiffOptions().RowsPerStrip(8), tags)) {
        ADD_FAILURE() << "cannot write " << path;
    }
    // Patches are applied in vector order to entries that already exist in the written directory,
    // each replacing one stored value.
    for (const auto& [tag, value] : patches) {
        EXPECT_TRUE(host_test::PatchTiffEntry(path, tag, value)) << tag;
    }
    return path;
}

std::vector<char> Bytes(const std::string& path) {
    // If the file cannot be opened, the stream reads nothing and the result is empty.
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
}

void Store(const std::string& path, const std::vector<char>& bytes) {
    // The temporary stream is destroyed at the end of this statement, which closes and flushes the
    // file before the caller runs the tool.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A PNG whose header claims 100000 x 100000 RGB pixels over 192 bytes of image data.
std::string OversizedPng(const ScratchFolder& folder) {
    const std::string path = folder.File("input.png");
    // The header's 100000 x 100000 RGB at 8 bits implies about 3e10 bytes, but only 8 * 8 * 3 =
    // 192 bytes of image data follow. The host must report this without reserving memory for the
    // claimed size.
    EXPECT_TRUE(
        host_test::WriteClaimingPng(path, 100000, 100000, 8, PNG_COLOR_TYPE_RGB, 8 * 8 * 3));
    return path;
}

std::string Truncated(const ScratchFolder& folder, const std::string& name, bool tiff) {
    const std::string path = folder.File(name);
    // The 64 x 64 image is large enough that the LZW TIFF, with 4 rows per strip, spans sixteen
    // strips before it is cut.
    const RawImage image = Rgb64x64();
    EXPECT_TRUE(tiff ? host_test::WriteRawTiff(path, image, RawTiffOptions().Lzw().RowsPerStrip(4))
                     : host_test::WriteRawPng(path, image, false));
    std::vector<char> bytes = Bytes(path);
    // Integer halving keeps the first part of the file, so a 1001-byte file keeps 500 bytes. For
    // the TIFF case, the expected message says the cut falls before the end of the directory.
    bytes.resize(bytes.size() / 2);
    Store(path, bytes);
    return path;
}

// A TIFF whose first directory lists `tags` tags, the image's own nine among them.
std::string ManyTagsTiff(const ScratchFolder& folder, int tags, bool bigTiff) {
    host_test::HandMadeTiff file;
    file.bigTiff = bigTiff;
    // The hand-made file already supplies the image's nine tags, so tags - 9 extra entries make up
    // the total; 4097 gives 4088 extras, numbered from 60000. Each extra is a one-count SHORT that
    // carries its own index.
    for (int i = 0; i < tags - 9; ++i) {
        file.entries.push_back(
            {60000 + i, TIFF_SHORT, 1, host_test::StoredNumbers({std::uint64_t(i)}, 2, false)});
    }
    const std::string path = folder.File("tags.tif");
    EXPECT_TRUE(host_test::WriteHandMadeTiff(path, file));
    return path;
}

// An LZW-compressed TIFF whose strip data is then overwritten with bytes no LZW coder writes.
std::string CorruptLzwTiff(const ScratchFolder& folder) {
    // RowsPerStrip(8) makes strip 0 the only strip, so overwriting its bytes damages all of the
    // compressed image data.
    const std::string path = folder.File("corrupt.tif");
    host_test::RawTiffTags tags;
    tags.compression = COMPRESSION_LZW;
    EXPECT_TRUE(host_test::WriteRawTiff(path, Rgb8x8(), RawTiffOptions().RowsPerStrip(8), tags));
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    // The offset and byte count are read through libtiff from the file as written, so they match
    // the actual strip position rather than a computed guess.
    const auto offset = std::size_t(TIFFGetStrileOffset(tiff, 0));
    const auto bytes = std::size_t(TIFFGetStrileByteCount(tiff, 0));
    TIFFClose(tiff);
    std::vector<char> file = Bytes(path);
    // Every byte of the strip becomes 0xFF while the directory and header stay valid, so only
    // decoding the data can fail. The casts to long feed iterator arithmetic.
    std::fill(file.begin() + long(offset), file.begin() + long(offset + bytes), char(0xFF));
    Store(path, file);
    return path;
}

// Each case builds its input inside the given folder. The phrase must appear somewhere in the
// tool's single line on standard error.
struct MalformedCase {
    const char* name;
    std::function<std::string(const ScratchFolder&)> make;  // the input's path
    const char* phrase;
};

// Without this overload, gtest would print the std::function member as raw bytes in failure
// messages; the name is printed instead.
void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << c.name;
}

class MalformedInput : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedInput, EndsWithOneClearLineAndLeavesTheOutput) {
    // make runs before the listing below, so the input itself counts among the entries that must
    // still be there afterwards.
    ScratchFolder folder;
    const std::string input = GetParam().make(folder);
    const std::string output = folder.File("out.tif");
    // The output is seeded with known text so a failed run can be shown to leave it unchanged.
    std::ofstream(output) << "previous result";
    std::vector<std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        before.push_back(entry.path().filename().string());
    }

    const host_test::ToolRun run = host_test::RunTool({input, output});

    EXPECT_EQ(run.exitCode, 1);
    // rfind anchored at position 0 is true only when the message starts with "talvik: ".
    EXPECT_EQ(run.err.rfind("talvik: ", 0), 0u) << run.err;
    // Exactly one newline means one line. A second line, such as a library's own report passed
    // through, fails this check.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(GetParam().phrase), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(input), std::string::npos) << run.err;
    // Named once: a library's own text that repeats the name is not passed on.
    const std::string name = std::filesystem::path(input).filename().string();
    // The search restarts just past the first occurrence of the file name, so any second mention
    // fails.
    EXPECT_EQ(run.err.find(name, run.err.find(name) + name.size()), std::string::npos) << run.err;
    EXPECT_EQ(host_test::ReadText(output), "previous result");
    std::vector<std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        after.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order, so both listings are sorted before they are
    // compared. A leftover temporary output would show up as an extra name.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "nothing may be left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedInput,
    ::testing::Values(
        MalformedCase{"OversizedTiffHeader",
                      [](const ScratchFolder& f) {
                          // Width, height and rows per strip are all raised to 100000, while the
                          // strip still holds only 192 bytes.
                          return PatchedTiff(f, COMPRESSION_NONE,
                                             {{TIFFTAG_IMAGEWIDTH, 100000},
                                              {TIFFTAG_IMAGELENGTH, 100000},
                                              {TIFFTAG_ROWSPERSTRIP, 100000}});
                      },
                      "the TIFF header claims 100000 x 100000 pixels, more than the file's"},
        MalformedCase{"OversizedDeflatedTiffHeader",
                      [](const ScratchFolder& f) {
                          return PatchedTiff(f, COMPRESSION_ADOBE_DEFLATE,
                                             {{TIFFTAG_IMAGEWIDTH, 100000},
                                              {TIFFTAG_IMAGELENGTH, 100000},
                                              {TIFFTAG_ROWSPERSTRIP, 100000}});
                      },
                      "the TIFF header claims 100000 x 100000 pixels"},
        MalformedCase{"OversizedPngHeader", OversizedPng,
                      "the PNG header claims 100000 x 100000 pixels"},
        MalformedCase{"StripOverTheHeader",
                      [](const ScratchFolder& f) {
                          // Offset 0 makes strip 0 begin at the file's first byte, where the
                          // header lies.
                          return PatchedTiff(f, COMPRESSION_NONE, {{TIFFTAG_STRIPOFFSETS, 0}});
                      },
                      "strip 0 starts inside the file's header"},
        MalformedCase{
            "StripOutsideTheFile",
            [](const ScratchFolder& f) {
                // This offset lies far past the end of the small file, so strip 0 cannot be read
                // in full.
                return PatchedTiff(f, COMPRESSION_NONE, {{TIFFTAG_STRIPOFFSETS, 1000000}});
            },
            "truncated TIFF file: the file ends before the end of strip 0"},
        MalformedCase{"DeflatedStripOutsideTheFile",
                      [](const ScratchFolder& f) {
                          // The deflated strip claims 100000 bytes, more than the file holds.
                          return PatchedTiff(f, COMPRESSION_ADOBE_DEFLATE,
                                             {{TIFFTAG_STRIPBYTECOUNTS, 100000}});
                      },
                      "truncated TIFF file: the file ends before the end of strip 0"},
        MalformedCase{"ShortStrip",
                      [](const ScratchFolder& f) {
                          // Ten bytes are far fewer than the 192 an uncompressed 8 x 8 RGB strip
                          // needs.
                          return PatchedTiff(f, COMPRESSION_NONE, {{TIFFTAG_STRIPBYTECOUNTS, 10}});
                      },
                      "damaged TIFF file"},
        MalformedCase{"NoStripByteCounts",
                      [](const ScratchFolder& f) {
                          // The file is written whole first and the entry removed afterwards, so
                          // only the strip size table is missing.
                          const std::string path = PatchedTiff(f, COMPRESSION_NONE, {});
                          EXPECT_TRUE(host_test::RemoveTiffEntry(path, TIFFTAG_STRIPBYTECOUNTS));
                          return path;
                      },
                      "its table of strip or tile sizes is missing or wrong"},
        MalformedCase{"CorruptLzwStrip", CorruptLzwTiff, "damaged TIFF image data"},
        MalformedCase{"TruncatedTiff",
                      [](const ScratchFolder& f) { return Truncated(f, "cut.tif", true); },
                      "cut.tif': truncated TIFF file: the file ends before the end of its "
                      "directory"},
        MalformedCase{"TiffCutInItsHeader",
                      [](const ScratchFolder& f) {
                          // The file holds six bytes, fewer than the eight a TIFF header occupies,
                          // so it ends inside its header.
                          std::ofstream(f.File("header.tif"), std::ios::binary)
                              << std::string("II*\0\x08\0", 6);
                          return f.File("header.tif");
                      },
                      "header.tif': truncated TIFF file"},
        // libtiff's text starts with the file's name: given once.
        MalformedCase{"BadPlanarConfiguration",
                      [](const ScratchFolder& f) {
                          // Planar configuration takes the values 1 or 2 in TIFF, so 7 is rejected
                          // and libtiff's own text is passed on.
                          return PatchedTiff(f, COMPRESSION_NONE, {{TIFFTAG_PLANARCONFIG, 7}});
                      },
                      "input.tif': Bad value 7 for \"PlanarConfiguration\" tag"},
        MalformedCase{"UnknownTiffCompression",
                      [](const ScratchFolder& f) {
                          // Only the compression code changes; the strip bytes remain uncompressed
                          // data.
                          return PatchedTiff(f, COMPRESSION_NONE, {{TIFFTAG_COMPRESSION, 34712}});
                      },
                      "unsupported TIFF compression (34712)"},
        MalformedCase{"BilevelTiffCompression",
                      [](const ScratchFolder& f) {
                          // CCITT Group 4 is a bilevel coding that the host rejects, naming it
                          // together with its number.
                          return PatchedTiff(f, COMPRESSION_NONE,
                                             {{TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4}});
                      },
                      "unsupported TIFF compression CCITT Group 4 (4)"},
        MalformedCase{"TooManyTags",
                      [](const ScratchFolder& f) { return ManyTagsTiff(f, 4097, false); },
                      "tags.tif': unsupported TIFF file: its image directory lists 4097 tags, "
                      "more than the 4096 that can be read"},
        MalformedCase{"TooManyTagsInABigTiff",
                      [](const ScratchFolder& f) { return ManyTagsTiff(f, 70000, true); },
                      "its image directory lists 70000 tags, more than the 4096"},
        MalformedCase{"TruncatedPng",
                      [](const ScratchFolder& f) { return Truncated(f, "cut.png", false); },
                      "cut.png': truncated PNG file: the file ends early"},
        MalformedCase{"Directory",
                      [](const ScratchFolder& f) {
                          // A directory named like a TIFF checks that the host does not rely on
                          // the extension alone.
                          std::filesystem::create_directory(f.File("folder.tif"));
                          return f.File("folder.tif");
                      },
                      "is a directory"},
        MalformedCase{"EmptyFile",
                      [](const ScratchFolder& f) {
                          // The temporary stream creates a zero-length file and closes it at once.
                          std::ofstream(f.File("empty.tif"));
                          return f.File("empty.tif");
                      },
                      "the file is empty"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// libtiff reads one large uncompressed strip as several smaller ones; their sizes are not the
// file's table, yet the file is sound.
TEST(StripTable, OneLargeUncompressedStripIsReadWhole) {
    ScratchFolder folder;
    const std::string path = folder.File("one_strip.tif");
    const RawImage image = Rgb64x64();
    // 64 rows per strip put all 64 * 64 * 3 = 12288 bytes in one strip, which libtiff may present
    // as several smaller ones.
    ASSERT_TRUE(host_test::WriteRawTiff(path, image, RawTiffOptions().RowsPerStrip(64)));

    const host::Document document = host::ReadImageFile(path);
    // A packed row of 64 RGB pixels at 8 bits is 192 bytes, so each document row lines up with 192
    // stored bytes.
    ASSERT_EQ(document.packedRowBytes(), 64u * 3);
    for (int y = 0; y < 64; ++y) {
        ASSERT_TRUE(std::equal(document.row(y), document.row(y) + 64 * 3,
                               image.samples.begin() + y * 64 * 3))
            << "row " << y;
    }
}

// Runs a shell command line; returns its exit status and what it printed on standard error.
host_test::ToolRun RunShell(const std::string& commandLine) {
    ScratchFolder logs;
    // Standard error goes to a file in its own scratch folder, and standard input comes from
    // /dev/null so nothing waits on a terminal.
    const std::string command = "bash -c " + host_test::Quoted(commandLine) + " 2>" +
                                host_test::Quoted(logs.File("err")) + " </dev/null";
    host_test::ToolRun run;
    const int status = std::system(command.c_str());
    // An exit by signal, such as from timeout's kill, is reported as -1 rather than as a status.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = host_test::ReadText(logs.File("err"));
    return run;
}

// The input name is opened once, so a pipe, a process substitution or a FIFO with a writer is
// read as the file it carries.
TEST(StreamInput, PipesAndFifosReadAsTheFile) {
    ScratchFolder folder;
    const std::string tool = host_test::Quoted(TALVIK_TOOL_PATH);
    // The same steps run once for TIFF at 16 bits and once for PNG at 8 bits.
    for (const std::string extension : {".tif", ".png"}) {
        SCOPED_TRACE(extension);
        const std::string input = folder.File("in" + extension);
        host::Document document(23, 17, 3, extension == ".tif" ? 16 : 8);
        host_test::FillPattern(document, 5);
        host::WriteImageFile(input, host::FormatFromFileName(input), document);
        const std::string fromFile = folder.File("from_file" + extension);
        // The run from the plain file is the reference that every stream run must match pixel for
        // pixel.
        ASSERT_EQ(host_test::RunTool({input, fromFile}).exitCode, 0);

        const std::string fifo = folder.File("in_fifo" + extension);
        // The FIFO must not already exist; it is removed at the end of each pass so the next
        // extension can create it again.
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const std::string q = host_test::Quoted(input);
        const std::pair<std::string, std::string> runs[] = {
            {"pipe", "cat " + q + " | " + tool + " /dev/stdin "},
            {"substitution", tool + " <(cat " + q + ") "},
            // The guard turns a hang into a failure; the run itself takes well under a second.
            {"fifo", "(cat " + q + " >" + host_test::Quoted(fifo) + " &); timeout 120 " + tool +
                         " " + host_test::Quoted(fifo) + " "},
        };
        for (const auto& [name, command] : runs) {
            const std::string output = folder.File(name + extension);
            // The quoted output path is appended to each command, which otherwise ends with a
            // space.
            const host_test::ToolRun run = RunShell(command + host_test::Quoted(output));
            ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
            EXPECT_TRUE(
                host_test::SamePixels(host::ReadImageFile(output), host::ReadImageFile(fromFile)))
                << name;
        }
        // Removing the FIFO here keeps the second pass's mkfifo from failing on a leftover entry.
        std::filesystem::remove(fifo);
    }
    // Text that is no image, arriving on a pipe, must fail with status 1 and must not create the
    // output.
    const host_test::ToolRun notAnImage = RunShell("echo not an image | " + tool + " /dev/stdin " +
                                                   host_test::Quoted(folder.File("never.tif")));
    EXPECT_EQ(notAnImage.exitCode, 1);
    EXPECT_NE(notAnImage.err.find("unsupported file format"), std::string::npos) << notAnImage.err;
    EXPECT_FALSE(std::filesystem::exists(folder.File("never.tif")));
}

}  // namespace
