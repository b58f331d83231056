// Tags a TIFF output carries as the input stores them where libtiff alone would not: byte streams
// under any integer type (IPTC as LONGs in a big-endian file), ASCII values of several strings,
// 64-bit integers, and a tag of as many values as a 16-bit count holds. The inputs are built byte
// by byte and the outputs read back byte by byte.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <string>
#include <vector>

#include "files/image_file.h"
#include "files/io/notices.h"
#include "files/tiff/tiff_metadata.h"
#include "tests/fixtures/hand_made_tiff.h"
#include "tests/fixtures/run_tool.h"
#include "tests/fixtures/test_support.h"

namespace {

using host_test::HandMadeTiff;
using host_test::ScratchFolder;
using host_test::StoredEntry;
using host_test::StoredNumbers;

// Sharpens nothing: reads the file as the host does and writes it again as TIFF.
void RoundTrip(const std::string& input, const std::string& output) {
    host::WriteImageFile(output, host::FileFormat::Tiff, host::ReadImageFile(input));
}

std::vector<std::uint8_t> Text(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A stream that reads wrong when a 4-byte or 2-byte group is reversed.
const std::vector<std::uint8_t> kStream = {0x1C, 0x01, 0x5A, 0x00, 0x03, 0x1B, 0x25,
                                           0x47, 0x1C, 0x02, 0x19, 0x00, 0x05, 'h',
                                           'e',  'l',  'l',  'o',  0x00, 0x00};

struct StreamCase {
    const char* name;
    bool bigEndian;
    int type;
    int size;  // bytes a value of `type` takes
};

void PrintTo(const StreamCase& c, std::ostream* out) {
    *out << c.name;
}

class ByteStreams : public ::testing::TestWithParam<StreamCase> {};

// XMP, IPTC, image resources and the ICC profile, each stored under the case's type.
TEST_P(ByteStreams, KeepTheirBytesAndTheTypeTheyWereStoredAs) {
    const StreamCase& c = GetParam();
    const int tags[] = {TIFFTAG_XMLPACKET, TIFFTAG_RICHTIFFIPTC, TIFFTAG_PHOTOSHOP,
                        TIFFTAG_ICCPROFILE};
    ScratchFolder folder;
    HandMadeTiff input;
    input.bigEndian = c.bigEndian;
    const auto count = std::uint64_t(kStream.size()) / std::uint64_t(c.size);
    for (const int tag : tags) {
        input.entries.push_back({tag, c.type, count, kStream});
    }
    ASSERT_TRUE(host_test::WriteHandMadeTiff(folder.File("in.tif"), input));

    RoundTrip(folder.File("in.tif"), folder.File("out.tif"));

    for (const int tag : tags) {
        StoredEntry entry;
        ASSERT_TRUE(host_test::ReadStoredEntry(folder.File("out.tif"), tag, false, &entry))
            << "tag " << tag << " is lost";
        EXPECT_EQ(entry.bytes, kStream) << "tag " << tag;
        EXPECT_EQ(entry.type, c.type) << "tag " << tag;
        EXPECT_EQ(entry.count, count) << "tag " << tag;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ByteStreams,
    ::testing::Values(StreamCase{"BigEndianLongs", true, TIFF_LONG, 4},
                      StreamCase{"LittleEndianLongs", false, TIFF_LONG, 4},
                      StreamCase{"BigEndianShorts", true, TIFF_SHORT, 2},
                      StreamCase{"BigEndianUndefined", true, TIFF_UNDEFINED, 1},
                      StreamCase{"LittleEndianBytes", false, TIFF_BYTE, 1}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

struct FormCase {
    const char* name;
    bool bigEndian;
    bool bigTiff;
};

void PrintTo(const FormCase& c, std::ostream* out) {
    *out << c.name;
}

const auto kForms = ::testing::Values(FormCase{"LittleEndianClassic", false, false},
                                      FormCase{"BigEndianClassic", true, false},
                                      FormCase{"BigEndianBigTiff", true, true});

std::string FormName(const ::testing::TestParamInfo<FormCase>& info) {
    return info.param.name;
}

class WholeStrings : public ::testing::TestWithParam<FormCase> {};

// TIFF lets an ASCII value hold several strings, each with its NUL; libtiff keeps those of the
// tags it knows only to the first NUL. Short ones fit inside their entries.
TEST_P(WholeStrings, AnAsciiValueOfSeveralStringsKeepsItsWholeCount) {
    struct Ascii {
        bool exif;
        int tag;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Ascii> table = {
        {false, TIFFTAG_IMAGEDESCRIPTION, Text(std::string("first\0second\0", 13))},
        {false, TIFFTAG_SOFTWARE, Text(std::string("a\0b\0", 4))},
        {false, TIFFTAG_ARTIST, Text(std::string("x\0y", 3))},
        {true, EXIFTAG_SUBSECTIME,
         Text(std::string("12\0"
                          "345\0",
                          7))},
        {true, EXIFTAG_LENSMODEL, Text(std::string("one\0two\0three\0", 14))},
    };
    ScratchFolder folder;
    HandMadeTiff input;
    input.bigEndian = GetParam().bigEndian;
    input.bigTiff = GetParam().bigTiff;
    for (const Ascii& ascii : table) {
        (ascii.exif ? input.exifEntries : input.entries)
            .push_back({ascii.tag, TIFF_ASCII, ascii.bytes.size(), ascii.bytes});
    }
    ASSERT_TRUE(host_test::WriteHandMadeTiff(folder.File("in.tif"), input));

    RoundTrip(folder.File("in.tif"), folder.File("out.tif"));

    for (const Ascii& ascii : table) {
        StoredEntry entry;
        ASSERT_TRUE(
            host_test::ReadStoredEntry(folder.File("out.tif"), ascii.tag, ascii.exif, &entry))
            << "tag " << ascii.tag << " is lost";
        EXPECT_EQ(entry.type, TIFF_ASCII) << "tag " << ascii.tag;
        EXPECT_EQ(entry.count, ascii.bytes.size()) << "tag " << ascii.tag;
        EXPECT_EQ(entry.bytes, ascii.bytes) << "tag " << ascii.tag;
    }
    // Only the values were moved: libtiff reads the output as it read the input.
    TIFF* tiff = TIFFOpen(folder.File("out.tif").c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    const char* description = nullptr;
    EXPECT_TRUE(TIFFGetField(tiff, TIFFTAG_IMAGEDESCRIPTION, &description));
    EXPECT_STREQ(description, "first");
    TIFFClose(tiff);
}

INSTANTIATE_TEST_SUITE_P(Forms, WholeStrings, kForms, FormName);

class WideValues : public ::testing::TestWithParam<FormCase> {};

// Private tags of 64-bit integers, first directory and Exif: a BigTIFF output keeps them as they
// are; a classic one cannot hold them and says so of each, and the run goes on.
TEST_P(WideValues, AreKeptByBigTiffAndLeftBehindWithANoticeByClassicTiff) {
    const bool bigTiff = GetParam().bigTiff;
    const bool be = GetParam().bigEndian;
    const std::uint64_t huge = std::uint64_t{1} << 40;
    struct Wide {
        bool exif;
        int tag;
        int type;
        std::vector<std::uint64_t> values;
    };
    const std::vector<Wide> table = {
        {false, 65001, TIFF_LONG8, {huge}},
        {false, 65002, TIFF_LONG8, {5, 6}},
        {false, 65003, TIFF_SLONG8, {std::uint64_t(-std::int64_t(huge))}},
        {true, 50001, TIFF_LONG8, {huge + 1, 7}},
    };
    ScratchFolder folder;
    HandMadeTiff input;
    input.bigEndian = be;
    input.bigTiff = bigTiff;
    input.entries.push_back({TIFFTAG_SOFTWARE, TIFF_ASCII, 3, Text(std::string("ok\0", 3))});
    input.exifEntries.push_back({EXIFTAG_SUBSECTIME, TIFF_ASCII, 3, Text(std::string("12\0", 3))});
    for (const Wide& wide : table) {
        (wide.exif ? input.exifEntries : input.entries)
            .push_back(
                {wide.tag, wide.type, wide.values.size(), StoredNumbers(wide.values, 8, be)});
    }
    ASSERT_TRUE(host_test::WriteHandMadeTiff(folder.File("in.tif"), input));

    std::vector<std::string> notices;
    {
        const host::NoticeScope scope(
            [&notices](const std::string& line) { notices.push_back(line); });
        RoundTrip(folder.File("in.tif"), folder.File("out.tif"));
    }

    TIFF* tiff = TIFFOpen(folder.File("out.tif").c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    EXPECT_EQ(TIFFIsBigTIFF(tiff) != 0, bigTiff);
    TIFFClose(tiff);
    // The rest of each directory is there either way.
    StoredEntry entry;
    EXPECT_TRUE(
        host_test::ReadStoredEntry(folder.File("out.tif"), TIFFTAG_SOFTWARE, false, &entry));
    EXPECT_TRUE(
        host_test::ReadStoredEntry(folder.File("out.tif"), EXIFTAG_SUBSECTIME, true, &entry));
    std::vector<std::string> expected;
    for (const Wide& wide : table) {
        const bool found =
            host_test::ReadStoredEntry(folder.File("out.tif"), wide.tag, wide.exif, &entry);
        if (bigTiff) {
            ASSERT_TRUE(found) << "tag " << wide.tag << " is lost";
            EXPECT_EQ(entry.type, wide.type) << "tag " << wide.tag;
            EXPECT_EQ(entry.bytes, StoredNumbers(wide.values, 8, false)) << "tag " << wide.tag;
        } else {
            EXPECT_FALSE(found) << "tag " << wide.tag;
            expected.push_back("tag " + std::to_string(wide.tag) + " of the " +
                               (wide.exif ? "Exif" : "image") +
                               " directory is left behind: a classic TIFF file cannot hold its "
                               "64-bit values");
        }
    }
    std::sort(notices.begin(), notices.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(notices, expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, WideValues, kForms, FormName);

// What the command line says of a tag it leaves behind: one line that names the output and the
// tag, and the run succeeds.
TEST(WideValues, TheCommandLineNamesTheTagItLeavesBehind) {
    ScratchFolder folder;
    HandMadeTiff input;
    input.entries.push_back(
        {65001, TIFF_LONG8, 1, StoredNumbers({std::uint64_t{1} << 40}, 8, false)});
    ASSERT_TRUE(host_test::WriteHandMadeTiff(folder.File("in.tif"), input));

    const host_test::ToolRun run =
        host_test::RunTool({folder.File("in.tif"), folder.File("out.tif")});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "talvik: '" + folder.File("out.tif") +
                           "': tag 65001 of the image directory is left behind: a classic TIFF "
                           "file cannot hold its 64-bit values\n");
}

// A maker note's count is 16 bits in libtiff: the longest one it can hold comes back whole.
TEST(StoredValues, ATagOfAsManyValuesAsA16BitCountHoldsIsKept) {
    std::vector<std::uint8_t> note(65535);
    for (std::size_t i = 0; i < note.size(); ++i) {
        note[i] = std::uint8_t(i * 7 + i / 256);
    }
    ScratchFolder folder;
    HandMadeTiff input;
    input.exifEntries.push_back({EXIFTAG_MAKERNOTE, TIFF_UNDEFINED, note.size(), note});
    ASSERT_TRUE(host_test::WriteHandMadeTiff(folder.File("in.tif"), input));

    RoundTrip(folder.File("in.tif"), folder.File("out.tif"));

    StoredEntry entry;
    ASSERT_TRUE(
        host_test::ReadStoredEntry(folder.File("out.tif"), EXIFTAG_MAKERNOTE, true, &entry));
    EXPECT_EQ(entry.count, 65535u);
    EXPECT_EQ(entry.bytes, note);
}

// libtiff reads a directory of up to 4096 tags; one of more is refused with its count.
TEST(StoredValues, ADirectoryOfTheMostTagsLibtiffReadsIsRead) {
    ScratchFolder folder;
    HandMadeTiff input;
    for (int i = 0; i < 4096 - 9; ++i) {  // beside the image's own nine
        input.entries.push_back(
            {60000 + i, TIFF_SHORT, 1, StoredNumbers({std::uint64_t(i)}, 2, false)});
    }
    ASSERT_TRUE(host_test::WriteHandMadeTiff(folder.File("in.tif"), input));

    const host::Document document = host::ReadImageFile(folder.File("in.tif"));

    const host::TiffMetadata* tiff = host::TiffMetadataOf(document.metadata());
    ASSERT_NE(tiff, nullptr);
    EXPECT_EQ(tiff->tags.descriptiveTags.size(), 4096u - 9u);
}

}  // namespace
