// Files as other programs write them: tiled and separate-plane TIFF, JPEG-compressed YCbCr TIFF,
// palette and low-bit grey PNG. Each is made here with libtiff or libpng beside its plain twin
// (striped, interleaved, uncompressed TIFF; 8-bit grey, RGB or RGBA PNG) holding the same
// samples; both must read into the same document, and talvik must sharpen both to the same
// pixels. A TIFF written back keeps its tiles and separate planes.
#include <gtest/gtest.h>

#include <png.h>
#include <tiffio.h>

#include <cstdlib>

#include "files/image_file.h"
#include "tests/fixtures/raw_files.h"
#include "tests/fixtures/run_tool.h"
#include "tests/fixtures/test_support.h"

namespace {

using host::Document;
using host::FileFormat;
using host_test::RawImage;
using host_test::RawTiffOptions;
using host_test::ScratchFolder;

// Varied enough to show a shifted, transposed or misplaced tile or plane; smooth where JPEG must
// keep it close.
RawImage Samples(int planes, int bits, bool isFloat, bool smooth) {
    // 37 x 23: not a multiple of any tile size used, so edge tiles are cropped.
    RawImage image = host_test::BlankImage(37, 23, planes, bits);
    image.isFloat = isFloat;
    host_test::FillStored(&image, [&](const host_test::SamplePlace& at) {
        const int wave = smooth ? 20 + 3 * at.x + 2 * at.y + 30 * at.plane
                                : (at.x * 31 + at.y * 17 + at.plane * 89);
        return bits == 8    ? double(wave % 256)
               : bits == 16 ? double(wave * 257 % 65536)
                            : double(float(wave % 1000) / 999.0f);
    });
    return image;
}

struct TiffLayoutCase {
    const char* name;
    int planes;
    int bits;
    bool isFloat;
    RawTiffOptions options;
    int compression;  // 0: none, or the options' LZW
};

void PrintTo(const TiffLayoutCase& c, std::ostream* out) {
    *out << c.name;
}

RawTiffOptions Tiles(int width, int length, bool separate, bool lzw) {
    return RawTiffOptions().Tiles(width, length).SeparatePlanes(separate).Lzw(lzw);
}

RawTiffOptions SeparateStrips(int rowsPerStrip, bool lzw) {
    return RawTiffOptions().SeparatePlanes().RowsPerStrip(rowsPerStrip).Lzw(lzw);
}

RawTiffOptions Jpeg(bool tiled) {
    const RawTiffOptions options = tiled ? Tiles(16, 16, false, false) : RawTiffOptions();
    return options.RowsPerStrip(16).JpegYCbCr();
}

bool IsJpeg(const TiffLayoutCase& c) {
    return c.options.jpegYCbCr;
}

struct TiffFileLayout {
    bool tiled = false;
    std::uint32_t tileWidth = 0;
    std::uint32_t tileLength = 0;
    std::uint16_t planar = 0;
    std::uint16_t compression = 0;
};

TiffFileLayout LayoutOf(const std::string& path) {
    TiffFileLayout layout;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return layout;
    }
    layout.tiled = TIFFIsTiled(tiff) != 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &layout.tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &layout.tileLength);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &layout.planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &layout.compression);
    TIFFClose(tiff);
    return layout;
}

// The largest difference between two 8-bit sample lists.
int LargestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    }
    return a.size() == b.size() ? largest : 256;
}

// talvik on both files; the two outputs must hold the same pixels, and differ from the input
// (unless every sample is black or white, which sharpening cannot change).
void ExpectSameSharpening(const std::string& file, const std::string& twin,
                          const std::string& extension, bool changes = true) {
    for (const std::string& input : {file, twin}) {
        const host_test::ToolRun run = host_test::RunTool({input, input + ".out" + extension});
        ASSERT_EQ(run.exitCode, 0) << input << ": " << run.err;
    }
    const Document fromFile = host::ReadImageFile(file + ".out" + extension);
    const Document fromTwin = host::ReadImageFile(twin + ".out" + extension);
    EXPECT_TRUE(host_test::SamePixels(fromFile, fromTwin));
    EXPECT_EQ(!host_test::SamePixels(fromTwin, host::ReadImageFile(twin)), changes)
        << "a run that changes nothing shows nothing";
}

class TiffLayouts : public ::testing::TestWithParam<TiffLayoutCase> {};

TEST_P(TiffLayouts, ReadAsTheirTwinWrittenInTheirLayoutAndSharpenedAlike) {
    const TiffLayoutCase& c = GetParam();
    ScratchFolder folder;
    const std::string file = folder.File("layout.tif");
    const std::string twin = folder.File("twin.tif");
    const RawImage source = Samples(c.planes, c.bits, c.isFloat, IsJpeg(c));
    ASSERT_TRUE(host_test::WriteRawTiff(file, source, c.options));
    RawImage twinSamples = source;
    if (IsJpeg(c)) {
        // JPEG loses a little: the twin holds what libtiff decodes, which must be near the source.
        ASSERT_TRUE(host_test::ReadRawTiff(file, &twinSamples));
        ASSERT_EQ(twinSamples.samplesPerPixel, 3);
        EXPECT_LE(LargestDifference(twinSamples.samples, source.samples), 12);
    }
    ASSERT_TRUE(host_test::WriteRawTiff(twin, twinSamples, {}));

    const Document document = host::ReadImageFile(file);
    EXPECT_TRUE(host_test::SamePixels(document, host::ReadImageFile(twin)));

    const std::string written = folder.File("written.tif");
    host::WriteImageFile(written, FileFormat::Tiff, document);
    EXPECT_TRUE(host_test::SamePixels(host::ReadImageFile(written), document));
    const TiffFileLayout in = LayoutOf(file);
    const TiffFileLayout out = LayoutOf(written);
    EXPECT_EQ(out.tiled, in.tiled);
    EXPECT_EQ(out.tileWidth, in.tileWidth);
    EXPECT_EQ(out.tileLength, in.tileLength);
    EXPECT_EQ(out.planar, in.planar);
    EXPECT_EQ(out.compression, IsJpeg(c) ? COMPRESSION_ADOBE_DEFLATE : in.compression);

    ExpectSameSharpening(file, twin, ".tif");
    EXPECT_EQ(LayoutOf(file + ".out.tif").planar, in.planar);
    EXPECT_EQ(LayoutOf(file + ".out.tif").tiled, in.tiled);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TiffLayouts,
    ::testing::Values(
        TiffLayoutCase{"Tiles8Rgb", 3, 8, false, Tiles(16, 16, false, false), 0},
        TiffLayoutCase{"Tiles16GreyAlphaLzw", 2, 16, false, Tiles(32, 16, false, true), 0},
        TiffLayoutCase{"TilesFloatRgba", 4, 32, true, Tiles(16, 32, false, false), 0},
        TiffLayoutCase{"TilesLargerThanTheImage", 1, 8, false, Tiles(64, 48, false, false), 0},
        TiffLayoutCase{"SeparatePlanes8Rgb", 3, 8, false, SeparateStrips(5, false), 0},
        TiffLayoutCase{"SeparatePlanes16RgbaLzw", 4, 16, false, SeparateStrips(7, true), 0},
        TiffLayoutCase{"SeparatePlanesFloatGreyAlpha", 2, 32, true, SeparateStrips(0, false), 0},
        TiffLayoutCase{"SeparatePlaneTiles8Rgba", 4, 8, false, Tiles(16, 16, true, true), 0},
        TiffLayoutCase{"JpegYCbCrStrips", 3, 8, false, Jpeg(false), 0},
        TiffLayoutCase{"JpegYCbCrTiles", 3, 8, false, Jpeg(true), 0}),
    [](const ::testing::TestParamInfo<TiffLayoutCase>& info) { return info.param.name; });

// Palette and low-bit grey PNG: the twin holds the colours or the 8-bit levels the file stands for.
struct PngIndexedCase {
    const char* name;
    bool palette;
    int bitDepth;
    bool interlaced;
    int paletteEntries;
    int transparentEntries;  // palette: alphas given; grey: 1 for a transparent level
};

void PrintTo(const PngIndexedCase& c, std::ostream* out) {
    *out << c.name;
}

host_test::RawIndexedPng IndexedFile(const PngIndexedCase& c) {
    host_test::RawIndexedPng file;
    file.width = 37;
    file.height = 23;
    file.bitDepth = c.bitDepth;
    file.palette = c.palette;
    file.interlaced = c.interlaced;
    const int levels = 1 << c.bitDepth;
    const int values = c.palette ? std::min(levels, c.paletteEntries) : levels;
    for (int i = 0; i < 37 * 23; ++i) {
        file.values.push_back(std::uint8_t((i * 7 + i / 37) % values));
    }
    for (int e = 0; e < c.paletteEntries; ++e) {
        file.paletteRgb.insert(
            file.paletteRgb.end(),
            {std::uint8_t(e * 53 % 256), std::uint8_t(255 - e * 11), std::uint8_t(e * 97 % 256)});
    }
    for (int e = 0; e < c.transparentEntries; ++e) {
        file.transparency.push_back(c.palette ? e * 29 % 256 : levels / 2 + 1);
    }
    file.background = c.palette ? c.paletteEntries - 1 : levels - 2;
    return file;
}

RawImage ExpandedTwin(const PngIndexedCase& c, const host_test::RawIndexedPng& file) {
    const int planes = c.palette ? (c.transparentEntries > 0 ? 4 : 3) : 1;
    RawImage twin = host_test::BlankImage(file.width, file.height, planes, 8);
    host_test::FillStored(&twin, [&](const host_test::SamplePlace& at) {
        const std::size_t value = file.values[std::size_t(at.y * file.width + at.x)];
        if (!c.palette) {
            return double(value * 255 / std::size_t((1 << c.bitDepth) - 1));
        }
        if (at.plane < 3) {
            return double(file.paletteRgb[value * 3 + std::size_t(at.plane)]);
        }
        return value < file.transparency.size() ? double(file.transparency[value]) : 255.0;
    });
    return twin;
}

class PngIndexed : public ::testing::TestWithParam<PngIndexedCase> {};

TEST_P(PngIndexed, ReadAsTheirEightBitTwinAndSharpenedAlike) {
    const PngIndexedCase& c = GetParam();
    ScratchFolder folder;
    const std::string file = folder.File("indexed.png");
    const std::string twin = folder.File("twin.png");
    const host_test::RawIndexedPng indexed = IndexedFile(c);
    ASSERT_TRUE(host_test::WriteRawIndexedPng(file, indexed));
    host_test::RawPngChunks twinChunks;
    const int scale = 255 / ((1 << c.bitDepth) - 1);
    if (!c.palette && c.transparentEntries > 0) {
        twinChunks.transparentColour = {indexed.transparency[0] * scale};
    }
    // The background is the colour its palette index stands for, or the scaled grey level.
    if (c.palette) {
        const auto at = std::size_t(indexed.background) * 3;
        twinChunks.background = {indexed.paletteRgb[at], indexed.paletteRgb[at + 1],
                                 indexed.paletteRgb[at + 2]};
    } else {
        twinChunks.background = {indexed.background * scale};
    }
    ASSERT_TRUE(host_test::WriteRawPng(twin, ExpandedTwin(c, indexed), false, twinChunks));

    const Document document = host::ReadImageFile(file);
    EXPECT_EQ(document.depth(), 8);
    EXPECT_TRUE(host_test::SamePixels(document, host::ReadImageFile(twin)));

    // A palette's transparency and a grey file's transparent level (taken at the new depth) are
    // now the alpha plane. Either way the output's chunks are the twin's. Palette entry 0 is fully
    // transparent where alphas are given: one visible colour alone is flat, whatever the hidden
    // one.
    const int visibleColours =
        std::min(1 << c.bitDepth, c.paletteEntries) - (c.transparentEntries > 0 ? 1 : 0);
    ExpectSameSharpening(file, twin, ".png", c.palette ? visibleColours > 1 : c.bitDepth > 1);
    std::vector<host_test::RawChunk> fromFile, fromTwin;
    ASSERT_TRUE(host_test::ReadPngChunkList(file + ".out.png", &fromFile));
    ASSERT_TRUE(host_test::ReadPngChunkList(twin + ".out.png", &fromTwin));
    auto find = [](const std::vector<host_test::RawChunk>& chunks, const std::string& type) {
        for (const host_test::RawChunk& chunk : chunks) {
            if (chunk.type == type) {
                return chunk.data;
            }
        }
        return std::vector<std::uint8_t>{};
    };
    EXPECT_EQ(find(fromFile, "tRNS"), find(fromTwin, "tRNS"));
    EXPECT_EQ(find(fromFile, "bKGD"), find(fromTwin, "bKGD"));
    EXPECT_FALSE(find(fromFile, "bKGD").empty());
    EXPECT_EQ(find(fromFile, "IHDR"), find(fromTwin, "IHDR"));
    EXPECT_TRUE(find(fromFile, "PLTE").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PngIndexed,
    ::testing::Values(PngIndexedCase{"Palette8", true, 8, false, 5, 0},
                      PngIndexedCase{"Palette4WithTransparency", true, 4, false, 16, 10},
                      PngIndexedCase{"Palette2Interlaced", true, 2, true, 3, 0},
                      PngIndexedCase{"Palette1WithTransparency", true, 1, false, 2, 1},
                      PngIndexedCase{"Grey1", false, 1, false, 0, 0},
                      PngIndexedCase{"Grey2Interlaced", false, 2, true, 0, 0},
                      PngIndexedCase{"Grey4WithTransparentLevel", false, 4, false, 0, 1}),
    [](const ::testing::TestParamInfo<PngIndexedCase>& info) { return info.param.name; });

}  // namespace
