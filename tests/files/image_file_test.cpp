// Image files: what the host writes it reads back unchanged, files from other writers read as
// the host's values, and every unsupported or damaged file is refused with a clear message.
#include "files/image_file.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <tuple>

#include "document/sample_mapping.h"
#include "files/io/file_error.h"
#include "files/png/png_file.h"
#include "files/tiff/tiff_file.h"
#include "tests/fixtures/raw_files.h"
#include "tests/fixtures/test_support.h"

namespace {

using host::Document;
using host::FileFormat;
using host_test::RawImage;
using host_test::ScratchFolder;

struct RoundTripCase {
    FileFormat format;
    int depth;
    int planes;
    int width;
    int height;
};

class ImageFileRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ImageFileRoundTrip, WhatIsWrittenReadsBackUnchanged) {
    const RoundTripCase& c = GetParam();
    ScratchFolder folder;
    // The extension matches the format, so the file read back is taken in the format it was
    // written in.
    const std::string path = folder.File(c.format == FileFormat::Tiff ? "image.tif" : "image.png");
    Document original(c.width, c.height, c.planes, c.depth);
    // The second argument differs by layout: 11 for 8-bit samples in 3 planes, 36 for 32-bit
    // samples in 4.
    host_test::FillPattern(original, std::uint32_t(c.depth + c.planes));

    host::WriteImageFile(path, c.format, original);
    const Document loaded = host::ReadImageFile(path);
    // Under a fully transparent pixel the document holds a visible neighbour's colour; the file
    // written from it again holds the colour the first one did.
    EXPECT_TRUE(host_test::SameUnlessHidden(original, loaded));
    const std::string again = folder.File(c.format == FileFormat::Tiff ? "again.tif" : "again.png");
    host::WriteImageFile(again, c.format, loaded);
    RawImage first, second;
    // Both raw readers share one function type, which the conditional needs in order to pick one.
    // The check then compares the files' stored samples, not the host's documents.
    const auto read = c.format == FileFormat::Tiff ? host_test::ReadRawTiff : host_test::ReadRawPng;
    ASSERT_TRUE(read(path, &first));
    ASSERT_TRUE(read(again, &second));
    EXPECT_EQ(first.samples, second.samples);
}

// Builds six cases for each format and depth: four plane counts at 7x5, one large image and one
// single pixel. TIFF has three depths and PNG two, so there are 30 cases in all.
std::vector<RoundTripCase> RoundTripCases() {
    std::vector<RoundTripCase> cases;
    for (FileFormat format : {FileFormat::Tiff, FileFormat::Png}) {
        for (int depth : {8, 16, 32}) {
            // PNG has no 32-bit float samples, and CheckCanHold refuses them.
            if (format == FileFormat::Png && depth == 32) {
                continue;
            }
            for (int planes : {1, 2, 3, 4}) {
                cases.push_back({format, depth, planes, 7, 5});
            }
            // Several strips, the last one short.
            cases.push_back({format, depth, 3, 1001, 203});
            // The smallest image: one pixel.
            cases.push_back({format, depth, 1, 1, 1});
        }
    }
    return cases;
}

// Gives names such as tiff16_3planes_1001x203. Format, depth, planes and size together tell every
// case apart, so no two names clash.
std::string RoundTripName(const ::testing::TestParamInfo<RoundTripCase>& info) {
    const RoundTripCase& c = info.param;
    return std::string(c.format == FileFormat::Tiff ? "tiff" : "png") + std::to_string(c.depth) +
           "_" + std::to_string(c.planes) + "planes_" + std::to_string(c.width) + "x" +
           std::to_string(c.height);
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, ImageFileRoundTrip, ::testing::ValuesIn(RoundTripCases()),
                         RoundTripName);

// The fifth argument gives each row 12 bytes more than its 9 pixels of 3 samples need: 39 instead
// of 27 at 8 bits, 66 instead of 54 at 16 and 120 instead of 108 at 32. Reading back equal pixels
// shows the extra bytes never reached the file.
TEST(ImageFile, RowPaddingIsNotWritten) {
    ScratchFolder folder;
    for (int depth : {8, 16, 32}) {
        Document padded(9, 4, 3, depth, 9 * 3 * (depth / 8) + 12);
        host_test::FillPattern(padded, 7);
        host::WriteTiff(folder.File("padded.tif"), padded);
        EXPECT_TRUE(host_test::SamePixels(padded, host::ReadImageFile(folder.File("padded.tif"))))
            << depth;
        // PNG is skipped at 32 bits, as in the round trips.
        if (depth != 32) {
            host::WriteImageFile(folder.File("padded.png"), FileFormat::Png, padded);
            EXPECT_TRUE(
                host_test::SamePixels(padded, host::ReadImageFile(folder.File("padded.png"))))
                << depth;
        }
    }
}

// The values include negative zero, a subnormal (1e-40), both infinities and a NaN: values that a
// conversion through another type could alter.
TEST(ImageFile, FloatSamplesPassUnchangedIncludingSpecialValues) {
    ScratchFolder folder;
    const float values[] = {0.0f,
                            -0.0f,
                            1.0f,
                            -3.5f,
                            1e-40f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    Document document(8, 1, 1, 32);
    // Eight floats of 4 bytes are 32 bytes, exactly one plane of an 8x1 image at 32 bits.
    std::memcpy(document.data(), values, sizeof values);
    host::WriteTiff(folder.File("float.tif"), document);
    EXPECT_TRUE(host_test::SamePixels(document, host::ReadImageFile(folder.File("float.tif"))));
}

// Every 16-bit file value, in files written by plain libtiff and libpng in several layouts.
RawImage AllSixteenBitValues() {
    // 256 x 256 one-plane samples are 65536, and each takes its own index as its value, so every
    // 16-bit value from 0 to 65535 appears once.
    RawImage image = host_test::BlankImage(256, 256, 1, 16);
    host_test::FillStored(&image, [](const host_test::SamplePlace& at) { return at.index; });
    return image;
}

// The host holds 16-bit values as round(file * 32768 / 65535). File 65535 becomes 32768, and file
// 1 becomes 1, because 0.500007 rounds up.
void ExpectHostValuesOf(const RawImage& raw, const Document& document) {
    ASSERT_EQ(document.depth(), 16);
    // Both hold two bytes a sample with no row padding, so their byte counts must agree.
    ASSERT_EQ(document.byteCount(), raw.samples.size());
    for (std::size_t i = 0; i < host_test::SampleCount(raw); ++i) {
        const double file = host_test::StoredSample(raw, i);
        std::uint16_t loaded;
        // Copying the two bytes reads sample i in native order without an unaligned access.
        std::memcpy(&loaded, document.data() + 2 * i, 2);
        ASSERT_EQ(loaded, std::lround(file * 32768.0 / 65535.0)) << "file value " << file;
    }
}

// The host has only 32769 values for the file's 65536, so saving cannot restore every file value.
// One step of rounding in either direction is allowed.
void ExpectWithinOneStep(const RawImage& original, const RawImage& saved) {
    ASSERT_EQ(saved.samples.size(), original.samples.size());
    for (std::size_t i = 0; i < host_test::SampleCount(original); ++i) {
        const double before = host_test::StoredSample(original, i);
        const double after = host_test::StoredSample(saved, i);
        ASSERT_LE(std::abs(after - before), 1.0) << "file value " << before;
    }
}

// A file layout of another writer: TIFF options, or PNG interlacing.
struct SixteenBitCase {
    const char* name;
    FileFormat format;
    // Only TIFF cases use the TIFF options, and only PNG cases use the interlacing flag.
    host_test::RawTiffOptions tiff;
    bool interlaced;
};

// Lets gtest print the case by name instead of dumping its bytes.
void PrintTo(const SixteenBitCase& c, std::ostream* out) {
    *out << c.name;
}

class SixteenBitFile : public ::testing::TestWithParam<SixteenBitCase> {};

// Reads a file written by plain libtiff or libpng, checks the mapping of every value, then saves
// the document in the same format and compares against the original file values.
TEST_P(SixteenBitFile, ValuesMapToTheHostRangeAndBack) {
    const SixteenBitCase& c = GetParam();
    const RawImage raw = AllSixteenBitValues();
    ScratchFolder folder;
    const bool tiff = c.format == FileFormat::Tiff;
    const std::string input = folder.File(tiff ? "all.tif" : "all.png");
    ASSERT_TRUE(tiff ? host_test::WriteRawTiff(input, raw, c.tiff)
                     : host_test::WriteRawPng(input, raw, c.interlaced));
    const Document document = host::ReadImageFile(input);
    ExpectHostValuesOf(raw, document);

    const std::string saved = folder.File(tiff ? "saved.tif" : "saved.png");
    host::WriteImageFile(saved, c.format, document);
    RawImage savedRaw;
    ASSERT_TRUE(tiff ? host_test::ReadRawTiff(saved, &savedRaw)
                     : host_test::ReadRawPng(saved, &savedRaw));
    ExpectWithinOneStep(raw, savedRaw);
}

// Five layouts: default TIFF, big-endian TIFF with 7-row strips, LZW TIFF with 13-row strips, PNG
// and interlaced PNG.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SixteenBitFile,
    ::testing::Values(SixteenBitCase{"Tiff", FileFormat::Tiff, {}, false},
                      SixteenBitCase{"TiffBigEndianStrips", FileFormat::Tiff,
                                     host_test::RawTiffOptions().BigEndian().RowsPerStrip(7),
                                     false},
                      SixteenBitCase{"TiffLzwStrips", FileFormat::Tiff,
                                     host_test::RawTiffOptions().Lzw().RowsPerStrip(13), false},
                      SixteenBitCase{"Png", FileFormat::Png, {}, false},
                      SixteenBitCase{"PngInterlaced", FileFormat::Png, {}, true}),
    [](const ::testing::TestParamInfo<SixteenBitCase>& info) { return info.param.name; });

// At 8 bits the host keeps the file's bytes as they are, so the documents must match the raw
// samples byte for byte. This must hold for both a big-endian LZW TIFF in two-row strips and an
// interlaced PNG.
TEST(ImageFile, EightBitFilesFromOtherWritersReadExactly) {
    RawImage raw = host_test::BlankImage(5, 3, 4, 8);
    host_test::FillStored(&raw, [](const host_test::SamplePlace& at) { return at.index * 17; });
    ScratchFolder folder;
    ASSERT_TRUE(host_test::WriteRawTiff(
        folder.File("a.tif"), raw, host_test::RawTiffOptions().BigEndian().Lzw().RowsPerStrip(2)));
    ASSERT_TRUE(host_test::WriteRawPng(folder.File("a.png"), raw, true));
    for (const char* name : {"a.tif", "a.png"}) {
        const Document document = host::ReadImageFile(folder.File(name));
        ASSERT_EQ(document.planes(), 4) << name;
        EXPECT_EQ(0, std::memcmp(document.data(), raw.samples.data(), raw.samples.size())) << name;
    }
}

// Refusals: each case makes a file and names a phrase the message must hold.
struct RefusalCase {
    const char* name;
    const char* phrase;
    // Makes the input file at the given path and returns false if it could not be written.
    bool (*make)(const std::string& path);
};

// Plain text carries no image signature, so the reader must refuse the file by its format.
bool MakeText(const std::string& path) {
    std::ofstream(path) << "not an image";
    return true;
}

// Every refused file is 20 x 20 with blank samples. Only the layout and sample type differ between
// cases.
RawImage Small(int spp, int bits, bool isFloat) {
    RawImage image = host_test::BlankImage(20, 20, spp, bits);
    image.isFloat = isFloat;
    return image;
}

host_test::RawTiffOptions Photometric(int photometric) {
    return host_test::RawTiffOptions().Photometric(photometric);
}

bool MakeCmykTiff(const std::string& path) {
    return host_test::WriteRawTiff(path, Small(4, 8, false), Photometric(PHOTOMETRIC_SEPARATED));
}
bool MakeLabTiff(const std::string& path) {
    return host_test::WriteRawTiff(path, Small(3, 8, false), Photometric(PHOTOMETRIC_CIELAB));
}
bool MakeUncompressedYCbCrTiff(const std::string& path) {
    return host_test::WriteRawTiff(path, Small(3, 8, false), Photometric(PHOTOMETRIC_YCBCR));
}
// 32-bit integer samples are refused, while 32-bit float samples round-trip.
bool MakeIntegerTiff32(const std::string& path) {
    return host_test::WriteRawTiff(path, Small(1, 32, false), {});
}
bool MakeFiveSampleTiff(const std::string& path) {
    return host_test::WriteRawTiff(path, Small(5, 8, false), {});
}
// RGB photometric with too few samples a pixel. The expected phrases require the reported sample
// count, singular or plural, followed by a semicolon.
bool MakeOneSampleRgbTiff(const std::string& path) {
    return host_test::WriteRawTiff(path, Small(1, 8, false), Photometric(PHOTOMETRIC_RGB));
}
bool MakeTwoSampleRgbTiff(const std::string& path) {
    return host_test::WriteRawTiff(path, Small(2, 8, false), Photometric(PHOTOMETRIC_RGB));
}
// Writes empty tags and passes 2 as the last argument; the case expects a multi-page refusal.
bool MakeMultiPageTiff(const std::string& path) {
    return host_test::WriteRawTiff(path, Small(3, 8, false), {}, host_test::RawTiffTags{}, 2);
}
// The varied values keep the image data from shrinking to a few bytes under compression. The file
// is then cut to 120 bytes.
bool MakeTruncatedPng(const std::string& path) {
    RawImage image = Small(3, 8, false);
    host_test::FillStored(&image,
                          [](const host_test::SamplePlace& at) { return at.index * 7919 % 251; });
    if (!host_test::WriteRawPng(path, image, false)) {
        return false;
    }
    std::filesystem::resize_file(path, 120);
    return true;
}
// One row per strip gives 20 strips holding 1200 sample bytes, and the file is cut to 200 bytes.
bool MakeTruncatedTiff(const std::string& path) {
    if (!host_test::WriteRawTiff(path, Small(3, 8, false),
                                 host_test::RawTiffOptions().RowsPerStrip(1))) {
        return false;
    }
    std::filesystem::resize_file(path, 200);
    return true;
}

class ImageFileRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Every refusal must be a FileError whose one-line message holds both the path and the case's
// phrase.
TEST_P(ImageFileRefusal, NamesTheFileAndTheFault) {
    ScratchFolder folder;
    const std::string path = folder.File("input");
    ASSERT_TRUE(GetParam().make(path));
    try {
        host::ReadImageFile(path);
        // Reached only when the read returns. An exception of another type escapes the catch, and
        // gtest reports it as a failure.
        FAIL() << "read succeeded";
    } catch (const host::FileError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().phrase), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// The truncated files only require a quote character in the message; the wording of the fault is
// left open.
INSTANTIATE_TEST_SUITE_P(
    Files, ImageFileRefusal,
    ::testing::Values(RefusalCase{"Text", "unsupported file format", MakeText},
                      RefusalCase{"CmykTiff", "CMYK", MakeCmykTiff},
                      RefusalCase{"LabTiff", "Lab colour", MakeLabTiff},
                      RefusalCase{"YCbCrWithoutJpeg", "YCbCr samples without JPEG",
                                  MakeUncompressedYCbCrTiff},
                      RefusalCase{"IntegerTiff32", "sample type", MakeIntegerTiff32},
                      RefusalCase{"FiveSamples", "colour layout", MakeFiveSampleTiff},
                      RefusalCase{"OneSampleRgb", "colour layout: RGB in 1 sample a pixel;",
                                  MakeOneSampleRgbTiff},
                      RefusalCase{"TwoSampleRgb", "colour layout: RGB in 2 samples a pixel;",
                                  MakeTwoSampleRgbTiff},
                      RefusalCase{"MultiPageTiff", "multi-page", MakeMultiPageTiff},
                      RefusalCase{"TruncatedPng", "'", MakeTruncatedPng},
                      RefusalCase{"TruncatedTiff", "'", MakeTruncatedTiff}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// The message must carry the system's text for a missing file, not just the reader's own wording.
TEST(ImageFile, MissingFileIsReported) {
    try {
        host::ReadImageFile("/nonexistent/folder/x.png");
        FAIL();
    } catch (const host::FileError& error) {
        EXPECT_NE(std::string(error.what()).find("No such file"), std::string::npos);
    }
}

// The extension is matched without regard to case, and only on the last name in the path. A dot in
// a folder name counts for nothing, and a trailing extension such as .bak is refused.
TEST(ImageFile, OutputFormatFollowsTheExtension) {
    const std::pair<const char*, FileFormat> accepted[] = {{"a.tif", FileFormat::Tiff},
                                                           {"dir.x/A.TIFF", FileFormat::Tiff},
                                                           {"b.Png", FileFormat::Png}};
    for (const auto& [name, format] : accepted) {
        EXPECT_EQ(host::FormatFromFileName(name), format) << name;
    }
    for (const char* name : {"a.jpg", "noextension", "folder.png/file", "a.tif.bak", ".png/x"}) {
        EXPECT_THROW(host::FormatFromFileName(name), host::FileError) << name;
    }
}

// PNG is refused for 32-bit samples both by the up-front check and by the writer itself.
TEST(ImageFile, PngCannotHoldFloatSamples) {
    EXPECT_THROW(host::CheckCanHold(FileFormat::Png, 32, "x.png"), host::FileError);
    EXPECT_NO_THROW(host::CheckCanHold(FileFormat::Png, 16, "x.png"));
    EXPECT_NO_THROW(host::CheckCanHold(FileFormat::Tiff, 32, "x.tif"));
    ScratchFolder folder;
    Document document(2, 2, 3, 32);
    host_test::FillPattern(document);
    EXPECT_THROW(host::WriteImageFile(folder.File("x.png"), FileFormat::Png, document),
                 host::FileError);
}

}  // namespace
