// Files keep what they carry: a file the host reads and writes back keeps its alpha kind,
// orientation, colour profile, resolution and compression (TIFF) or its colour and transparency
// chunks (PNG), and its pixels in file order. The inputs are made with libtiff and libpng directly
// and the outputs are checked with libtiff and a plain chunk reader.
#include <gtest/gtest.h>

#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <fstream>

#include "files/image_file.h"
#include "files/io/file_error.h"
#include "tests/fixtures/raw_files.h"
#include "tests/fixtures/run_tool.h"
#include "tests/fixtures/test_support.h"

namespace {

using host::Document;
using host::FileFormat;
using host_test::RawChunk;
using host_test::RawImage;
using host_test::RawPngChunks;
using host_test::RawTiffTags;
using host_test::ScratchFolder;

// The smallest profile libpng accepts: a header for `colourSpace` ("RGB " or "GRAY") and no tags.
std::vector<std::uint8_t> IccProfile(const char* colourSpace) {
    // The profile is 132 zero bytes, which is the size that `put(0, 132)` later records in the
    // profile's own size field, so header and length agree; the tag count at offset 128 stays
    // zero.
    std::vector<std::uint8_t> profile(132, 0);
    auto put = [&profile](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            // Writes `value` big-endian: byte i takes bits 24-8i down, so `put(72, 0x10000)`
            // stores 00 01 00 00 at offsets 72 to 75.
            profile[at + std::size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
        }
    };
    auto text = [&profile](std::size_t at, const char* four) {
        // Copies exactly four characters without the terminator, so `colourSpace` must have four
        // characters, padded with a space as in "RGB ".
        std::memcpy(profile.data() + at, four, 4);
    };
    // Offsets follow the ICC header layout: size at 0, version at 8, device class at 12, data
    // colour space at 16, connection space at 20, the "acsp" signature at 36 and the illuminant's
    // three fixed-point values from 68.
    put(0, 132);
    put(8, 0x02100000);  // version 2.1
    text(12, "mntr");
    text(16, colourSpace);
    text(20, "XYZ ");
    text(36, "acsp");
    put(68, 0xF6D6);  // D50 white
    put(72, 0x10000);
    put(76, 0xD32D);
    return profile;
}

// Samples that differ from row to row and column to column, so a flipped or shifted image shows.
RawImage Pattern(int planes, int bits, bool isFloat) {
    // 37 x 23 is not a power of two in either direction, so a row stride or width mistake moves
    // samples visibly.
    RawImage image = host_test::BlankImage(37, 23, planes, bits);
    image.isFloat = isFloat;
    host_test::FillStored(&image, [bits](const host_test::SamplePlace& at) {
        // `at.index` counts stored samples across planes, so neighbouring planes of one pixel also
        // get different values.
        const std::size_t i = at.index;
        // For 8 bits, 251 is prime and 7 is coprime to it, so the values run through 0..250 before
        // repeating: index 0 gives 0, 1 gives 7, 36 gives 1. Floats stay within 0 to 1 because i %
        // 997 is at most 996.
        return bits == 8    ? double(i * 7 % 251)
               : bits == 16 ? double(i * 2741 % 65536)
                            : double(float(i % 997) / 996.0f);
    });
    return image;
}

// Compares every tag the case sets; callers that expect a different codec overwrite the output's
// compression and predictor first, so this still checks the rest.
void ExpectSameTags(const RawTiffTags& in, const RawTiffTags& out) {
    EXPECT_EQ(out.alphaKind, in.alphaKind);
    EXPECT_EQ(out.orientation, in.orientation);
    EXPECT_EQ(out.iccProfile, in.iccProfile);
    EXPECT_EQ(out.xResolution, in.xResolution);
    EXPECT_EQ(out.yResolution, in.yResolution);
    EXPECT_EQ(out.resolutionUnit, in.resolutionUnit);
    EXPECT_EQ(out.compression, in.compression);
    EXPECT_EQ(out.predictor, in.predictor);
}

struct TiffCase {
    const char* name;
    int planes;
    int bits;
    bool isFloat;
    bool bigEndian;
    // The tags the raw writer puts on the input; `compression` must survive the write, which the
    // test asserts before anything else.
    RawTiffTags tags;
    // The compression and predictor the output must have when it cannot keep the input's; 0:
    // the input's.
    int writtenCompression;
    // Only meaningful when `writtenCompression` is nonzero; the lossy cases set it to the
    // predictor the host chooses for the depth.
    int writtenPredictor = 0;
};

void PrintTo(const TiffCase& c, std::ostream* out) {
    *out << c.name;
}

class TiffKeepsItsTags : public ::testing::TestWithParam<TiffCase> {};

TEST_P(TiffKeepsItsTags, ThroughTheHostsReadAndWrite) {
    const TiffCase& c = GetParam();
    ScratchFolder folder;
    const std::string input = folder.File("in.tif");
    const std::string output = folder.File("out.tif");
    // The input is made by libtiff itself from the pattern, with the case's byte order and tags,
    // so the host is read against what another program writes.
    ASSERT_TRUE(host_test::WriteRawTiff(input, Pattern(c.planes, c.bits, c.isFloat),
                                        {c.bigEndian, false, 8, false, -1}, c.tags));

    Document document = host::ReadImageFile(input);
    host::WriteImageFile(output, FileFormat::Tiff, document);

    RawTiffTags in, out;
    int inPages = 0, outPages = 0;
    ASSERT_TRUE(host_test::ReadRawTiffTags(input, &in, &inPages));
    ASSERT_TRUE(host_test::ReadRawTiffTags(output, &out, &outPages));
    // If libtiff silently used another codec the case would pass without testing anything, so a
    // mismatch stops the test here.
    ASSERT_EQ(in.compression, c.tags.compression) << "the input lacks what the case asks for";
    // For codecs the host does not redo, the output's own codec and predictor are checked, then
    // replaced by the input's so that `ExpectSameTags` compares only the remaining tags.
    if (c.writtenCompression != 0) {
        EXPECT_EQ(out.compression, c.writtenCompression);
        EXPECT_EQ(out.predictor, c.writtenPredictor);
        out.compression = in.compression;
        out.predictor = in.predictor;
    }
    ExpectSameTags(in, out);
    // A page count other than one would mean the writer added or split directories.
    EXPECT_EQ(outPages, 1);

    // Pixels stay in file order, and writing (a predictor works in place) leaves the document
    // as it was read.
    const Document reread = host::ReadImageFile(input);
    EXPECT_TRUE(host_test::SamePixels(document, reread));
    // Comparing the output with a fresh read of the input, not with `document`, keeps this check
    // valid even if writing had changed `document`.
    EXPECT_TRUE(host_test::SamePixels(host::ReadImageFile(output), reread));
}

// Builds one RawTiffTags from positional values; a resolution of 0 and a unit of 0 are what the
// cases use when they write no resolution.
RawTiffTags Tags(int alphaKind, int orientation, int compression, int predictor,
                 std::vector<std::uint8_t> icc, float x, float y, int unit) {
    RawTiffTags tags;
    tags.alphaKind = alphaKind;
    tags.orientation = orientation;
    tags.compression = compression;
    tags.predictor = predictor;
    tags.iccProfile = std::move(icc);
    tags.xResolution = x;
    tags.yResolution = y;
    tags.resolutionUnit = unit;
    return tags;
}

// The list is built when the suite is instantiated; cases for codecs that this libtiff build lacks
// are left out, so the number of cases depends on the build.
std::vector<TiffCase> TiffCases() {
    const auto rgb = IccProfile("RGB ");
    std::vector<TiffCase> cases = {
        {"AssociatedAlphaBottomLeftLzw", 4, 8, false, false,
         Tags(EXTRASAMPLE_ASSOCALPHA, ORIENTATION_BOTLEFT, COMPRESSION_LZW, PREDICTOR_HORIZONTAL,
              rgb, 300.0f, 300.0f, RESUNIT_INCH),
         0},
        {"UnassociatedGreyAlphaDeflate", 2, 16, false, false,
         Tags(EXTRASAMPLE_UNASSALPHA, ORIENTATION_TOPLEFT, COMPRESSION_ADOBE_DEFLATE,
              PREDICTOR_HORIZONTAL, IccProfile("GRAY"), 118.5f, 59.25f, RESUNIT_CENTIMETER),
         0},
        {"UnspecifiedAlphaBigEndianOldDeflate", 4, 16, false, true,
         Tags(EXTRASAMPLE_UNSPECIFIED, ORIENTATION_BOTRIGHT, COMPRESSION_DEFLATE, PREDICTOR_NONE,
              {}, 72.0f, 72.0f, 0),
         0},
        {"FloatRightTopLzw", 3, 32, true, false,
         Tags(EXTRASAMPLE_UNASSALPHA, ORIENTATION_RIGHTTOP, COMPRESSION_LZW,
              PREDICTOR_FLOATINGPOINT, rgb, 0.0f, 0.0f, 0),
         0},
        {"PackBitsWithoutUnit", 1, 8, false, false,
         Tags(EXTRASAMPLE_UNASSALPHA, ORIENTATION_LEFTBOT, COMPRESSION_PACKBITS, 0, {}, 1.0f, 2.0f,
              RESUNIT_NONE),
         0},
        {"NothingToKeep", 3, 8, false, false,
         Tags(EXTRASAMPLE_UNASSALPHA, 0, COMPRESSION_NONE, 0, {}, 0.0f, 0.0f, 0), 0},
        // Lossy compression is not redone: the output holds exactly the samples that were read,
        // compressed without loss.
        {"JpegIsWrittenWithoutLoss", 3, 8, false, false,
         Tags(EXTRASAMPLE_UNASSALPHA, ORIENTATION_TOPLEFT, COMPRESSION_JPEG, 0, rgb, 0.0f, 0.0f, 0),
         COMPRESSION_ADOBE_DEFLATE, PREDICTOR_HORIZONTAL},
    };
    // `TIFFIsCODECConfigured` asks libtiff whether the codec is compiled in; without LZMA the case
    // would fail at the input's own compression check.
    if (TIFFIsCODECConfigured(COMPRESSION_LZMA)) {
        cases.push_back({"LzmaWithPredictor", 3, 16, false, false,
                         Tags(EXTRASAMPLE_UNASSALPHA, ORIENTATION_TOPLEFT, COMPRESSION_LZMA,
                              PREDICTOR_HORIZONTAL, {}, 0.0f, 0.0f, 0),
                         0});
    }
    // Lossy codecs are not redone either; the predictor follows the depth.
    struct Lossy {
        const char* name;
        int compression;
        int planes;
        int bits;
        bool isFloat;
        int predictor;
    };
    // Each lossy input must come back as Deflate with the predictor for its sample kind:
    // horizontal for 8- and 16-bit integers, floating point for 32-bit floats.
    const Lossy lossyCases[] = {
        {"WebPIsWrittenWithoutLoss", COMPRESSION_WEBP, 3, 8, false, PREDICTOR_HORIZONTAL},
        {"LercIsWrittenWithoutLoss", COMPRESSION_LERC, 3, 8, false, PREDICTOR_HORIZONTAL},
        {"PixarLogIsWrittenWithoutLoss", COMPRESSION_PIXARLOG, 3, 8, false, PREDICTOR_HORIZONTAL},
        {"PixarLog16IsWrittenWithoutLoss", COMPRESSION_PIXARLOG, 4, 16, false,
         PREDICTOR_HORIZONTAL},
        {"LercFloatIsWrittenWithoutLoss", COMPRESSION_LERC, 2, 32, true, PREDICTOR_FLOATINGPOINT},
    };
    for (const Lossy& lossy : lossyCases) {
        if (TIFFIsCODECConfigured(std::uint16_t(lossy.compression))) {
            // These inputs are written with no predictor (0) and no profile, so only the codec
            // change and the depth-dependent predictor are under test.
            cases.push_back({lossy.name, lossy.planes, lossy.bits, lossy.isFloat, false,
                             Tags(EXTRASAMPLE_UNASSALPHA, ORIENTATION_TOPLEFT, lossy.compression, 0,
                                  {}, 0.0f, 0.0f, 0),
                             COMPRESSION_ADOBE_DEFLATE, lossy.predictor});
        }
    }
    if (TIFFIsCODECConfigured(COMPRESSION_ZSTD)) {
        cases.push_back({"FloatZstd", 4, 32, true, false,
                         Tags(EXTRASAMPLE_ASSOCALPHA, ORIENTATION_LEFTTOP, COMPRESSION_ZSTD,
                              PREDICTOR_FLOATINGPOINT, rgb, 96.0f, 96.0f, RESUNIT_INCH),
                         0});
    }
    return cases;
}

// `ValuesIn` takes the vector once at registration; the name generator uses each case's name, so
// names must be unique and valid test-name characters.
INSTANTIATE_TEST_SUITE_P(Table, TiffKeepsItsTags, ::testing::ValuesIn(TiffCases()),
                         [](const ::testing::TestParamInfo<TiffCase>& info) {
                             return info.param.name;
                         });

// The chunks of a PNG that the host must carry over, in file order; the image data stands for
// itself, so that each chunk's place before or after it shows.
std::vector<RawChunk> KeptChunks(const std::vector<RawChunk>& all) {
    // Chunks outside this list, such as IHDR, PLTE and IEND, are not compared; their content
    // follows from the pixels and the format.
    static const std::vector<std::string> kKept = {"tRNS", "iCCP", "sRGB", "gAMA", "cHRM",
                                                   "cICP", "pHYs", "tEXt", "zTXt", "iTXt",
                                                   "eXIf", "tIME", "bKGD"};
    std::vector<RawChunk> kept;
    for (const RawChunk& chunk : all) {
        if (std::find(kKept.begin(), kKept.end(), chunk.type) != kKept.end()) {
            kept.push_back(chunk);
        } else if (chunk.type == "IDAT" && (kept.empty() || kept.back().type != "IDAT")) {
            kept.push_back({"IDAT", {}});
        }
    }
    return kept;
}

// Types alone give a readable failure message when order or presence differs, before the data is
// compared.
std::vector<std::string> TypesOf(const std::vector<RawChunk>& chunks) {
    std::vector<std::string> types;
    for (const RawChunk& chunk : chunks) {
        types.push_back(chunk.type);
    }
    return types;
}

// The colour key (tRNS) of a grey or RGB input is the output's alpha plane, not a chunk.
void ExpectSameChunks(const std::string& input, const std::string& output) {
    std::vector<RawChunk> in, out;
    ASSERT_TRUE(host_test::ReadPngChunkList(input, &in));
    ASSERT_TRUE(host_test::ReadPngChunkList(output, &out));
    std::vector<RawChunk> keptIn = KeptChunks(in);
    // Only the input's tRNS is removed; the output's list keeps any tRNS, so an output that still
    // wrote the colour key fails the type comparison below.
    keptIn.erase(std::remove_if(keptIn.begin(), keptIn.end(),
                                [](const RawChunk& chunk) { return chunk.type == "tRNS"; }),
                 keptIn.end());
    const std::vector<RawChunk> keptOut = KeptChunks(out);
    // ASSERT rather than EXPECT: the loop below indexes `keptOut` by the input's positions and
    // must not run when the lengths differ.
    ASSERT_EQ(TypesOf(keptOut), TypesOf(keptIn));
    for (std::size_t i = 0; i < keptIn.size(); ++i) {
        EXPECT_EQ(keptOut[i].data, keptIn[i].data) << keptIn[i].type << " at " << i;
    }
}

struct PngCase {
    const char* name;
    int planes;
    int bits;
    bool interlaced;
    RawPngChunks chunks;
    // Compared with `KeptChunks` of the written input, in order and with one IDAT marker.
    std::vector<std::string> types;  // what the input holds, to be sure the case tests something
};

void PrintTo(const PngCase& c, std::ostream* out) {
    *out << c.name;
}

class PngKeepsItsChunks : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngKeepsItsChunks, ThroughTheHostsReadAndWrite) {
    const PngCase& c = GetParam();
    ScratchFolder folder;
    const std::string input = folder.File("in.png");
    const std::string output = folder.File("out.png");
    ASSERT_TRUE(
        host_test::WriteRawPng(input, Pattern(c.planes, c.bits, false), c.interlaced, c.chunks));
    std::vector<RawChunk> in;
    ASSERT_TRUE(host_test::ReadPngChunkList(input, &in));
    // Guards the case itself: if libpng dropped, merged or reordered a requested chunk, the test
    // stops before judging the host.
    ASSERT_EQ(TypesOf(KeptChunks(in)), c.types);

    const Document document = host::ReadImageFile(input);
    // The host writes PNG from the document alone, so every kept chunk must have travelled through
    // the document.
    host::WriteImageFile(output, FileFormat::Png, document);

    ExpectSameChunks(input, output);
    EXPECT_TRUE(host_test::SamePixels(host::ReadImageFile(output), document));
}

// In the table's cases an intent of -1 gives no sRGB, a gamma of 0 no gAMA and a zero resolution
// no pHYs; an sRGB intent also brings gAMA and cHRM, and a gamma alone brings cHRM.
RawPngChunks Chunks(std::vector<int> transparent, std::vector<std::uint8_t> icc, int srgbIntent,
                    int gamma, int ppuX, int ppuY, int unit) {
    RawPngChunks chunks;
    chunks.transparentColour = std::move(transparent);
    chunks.iccProfile = std::move(icc);
    chunks.srgbIntent = srgbIntent;
    chunks.gamma = gamma;
    chunks.pixelsPerUnitX = ppuX;
    chunks.pixelsPerUnitY = ppuY;
    chunks.physUnit = unit;
    return chunks;
}

// Exif as a camera writes it: a big-endian TIFF header and one directory with Orientation.
std::vector<std::uint8_t> ExifWithOrientation(int orientation) {
    // The orientation is stored as one byte in the low half of a big-endian SHORT value, so only
    // values below 256 fit; `OrientationIn` reads this block back as 6 for
    // `ExifWithOrientation(6)`.
    return {'M',  'M',  0, 42, 0, 0, 0, 8, 0, 1,
            0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, std::uint8_t(orientation),
            0,    0,    0, 0,  0, 0};
}

// Compared byte for byte after each run; the across-format cases append spaces to it to vary its
// length.
const char* const kXmp =
    "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
    "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'/></x:xmpmeta>"
    "<?xpacket end='w'?>";

// Text of every kind before and after the image data, Exif, time, background and an HDR colour
// space.
RawPngChunks TextExifTimeBackground() {
    // 2835 pixels a metre in both directions with no profile, gamma or sRGB intent, so only the
    // chunks set below and pHYs are present.
    RawPngChunks chunks = Chunks({}, {}, -1, 0, 2835, 2835, PNG_RESOLUTION_METER);
    // The fourth field places a text after the image data: the two compressed entries come after
    // IDAT in the expected chunk order, the two plain ones before.
    chunks.texts = {
        {PNG_TEXT_COMPRESSION_NONE, "Copyright", "(c) 2026 A. Photographer", false},
        {PNG_ITXT_COMPRESSION_NONE, "XML:com.adobe.xmp", kXmp, false},
        {PNG_TEXT_COMPRESSION_zTXt, "Comment", std::string(300, 'z'), true},
        {PNG_ITXT_COMPRESSION_zTXt, "Description", "sharpened \xc3\xa9t\xc3\xa9", true},
    };
    chunks.exif = ExifWithOrientation(6);
    chunks.timeAfterImageData = true;
    // Three 16-bit values, matching the 16-bit RGB image this set is used with.
    chunks.background = {1000, 2000, 65000};
    chunks.rawBeforeImageData = {{"cICP", {9, 16, 0, 1}}};  // BT.2020 primaries, PQ
    return chunks;
}

// More text chunks than libpng keeps by default.
RawPngChunks ManyTexts(int count) {
    RawPngChunks chunks;
    for (int i = 0; i < count; ++i) {
        // Odd-numbered notes go after the image data, so 1201 notes give 601 before (the even
        // numbers 0 to 1200) and 600 after, as `TextTypes(601, 600)` expects.
        chunks.texts.push_back({PNG_TEXT_COMPRESSION_NONE, "Note", std::to_string(i), i % 2 == 1});
    }
    return chunks;
}

// As many text chunks as a hostile file may hold, written as they are: every other one empty, the
// rest numbered, so that each one's place shows.
RawPngChunks ManyRawTexts(int count) {
    RawPngChunks chunks;
    for (int i = 0; i < count; ++i) {
        // Odd entries are the keyword, a zero separator and the number; even entries are
        // zero-length chunks. Both are passed as raw chunks, so libpng does not check or drop
        // them.
        const std::string text =
            i % 2 == 0 ? "" : "Note" + std::string(1, '\0') + std::to_string(i);
        chunks.rawBeforeImageData.push_back({"tEXt", {text.begin(), text.end()}});
    }
    return chunks;
}

// Text and XMP above libpng's own limit for a chunk (8 MB).
RawPngChunks LargeTextAndXmp() {
    RawPngChunks chunks;
    chunks.texts = {
        {PNG_TEXT_COMPRESSION_NONE, "Comment", std::string(9'000'000, 'c'), false},
        {PNG_ITXT_COMPRESSION_NONE, "XML:com.adobe.xmp", kXmp + std::string(9'000'000, ' '), true}};
    return chunks;
}

std::vector<std::string> TextTypes(int before, int after) {
    // `TextTypes(2, 1)` gives tEXt, tEXt, IDAT, tEXt: the expected order of kept chunks for text
    // before and after the image data.
    std::vector<std::string> types(std::size_t(before), "tEXt");
    types.push_back("IDAT");
    types.insert(types.end(), std::size_t(after), "tEXt");
    return types;
}

// Each case's last field is the order libpng writes the requested chunks in; the host's output
// must repeat that order and data.
INSTANTIATE_TEST_SUITE_P(
    Table, PngKeepsItsChunks,
    ::testing::Values(
        PngCase{"Rgb16TextExifTimeBackground",
                3,
                16,
                false,
                TextExifTimeBackground(),
                {"cICP", "bKGD", "eXIf", "pHYs", "tEXt", "iTXt", "IDAT", "tIME", "zTXt", "iTXt"}},
        PngCase{"GreyManyTexts", 1, 8, true, ManyTexts(1201), TextTypes(601, 600)},
        PngCase{"GreyThirtyThousandTexts", 1, 8, false, ManyRawTexts(30000), TextTypes(30000, 0)},
        PngCase{"RgbLargeTextAndXmp", 3, 8, false, LargeTextAndXmp(), {"tEXt", "IDAT", "iTXt"}},
        PngCase{"GreyTransparentWithProfile",
                1,
                8,
                false,
                Chunks({77}, IccProfile("GRAY"), -1, 0, 2835, 2835, PNG_RESOLUTION_METER),
                {"iCCP", "tRNS", "pHYs", "IDAT"}},
        PngCase{"Rgb16TransparentSrgb",
                3,
                16,
                true,
                Chunks({65535, 1, 40000}, {}, PNG_sRGB_INTENT_PERCEPTUAL, 0, 100, 200,
                       PNG_RESOLUTION_UNKNOWN),
                {"gAMA", "sRGB", "cHRM", "tRNS", "pHYs", "IDAT"}},
        PngCase{"RgbaGammaAndPrimaries",
                4,
                8,
                false,
                Chunks({}, {}, -1, 45455, 0, 0, 0),
                {"gAMA", "cHRM", "IDAT"}},
        PngCase{"GreyAlphaNothingToKeep", 2, 16, false, Chunks({}, {}, -1, 0, 0, 0, 0), {"IDAT"}}),
    [](const ::testing::TestParamInfo<PngCase>& info) { return info.param.name; });

// A whole run of the command-line host on a file that carries tags or chunks gives the same
// pixels as the run on a plain file with the same samples, and keeps what the file carried.
struct ToolOutputs {
    // The outputs of the same run over a plain file and over one that carries tags or chunks, read
    // back for comparison.
    Document plain;
    Document carrying;
};

// Both inputs are expected in `folder` under the names "plain" and "carrying"; each output is
// written beside its input with ".out" and the extension appended.
ToolOutputs RunOnBoth(const ScratchFolder& folder, const std::string& extension) {
    const std::string plain = folder.File("plain" + extension);
    const std::string carrying = folder.File("carrying" + extension);
    for (const std::string& input : {plain, carrying}) {
        const host_test::ToolRun run = host_test::RunTool({input, input + ".out" + extension});
        // EXPECT, not ASSERT, so the second run still happens after a failing first one and both
        // errors show.
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
    return {host::ReadImageFile(plain + ".out" + extension),
            host::ReadImageFile(carrying + ".out" + extension)};
}

TEST(KeptThroughTalvik, TiffTagsAndFileOrder) {
    ScratchFolder folder;
    const RawImage image = Pattern(4, 8, false);
    // Unspecified alpha is sharpened as the plain file's unassociated alpha is; associated alpha
    // is not (associated_alpha_test.cpp).
    const RawTiffTags tags =
        Tags(EXTRASAMPLE_UNSPECIFIED, ORIENTATION_BOTLEFT, COMPRESSION_LZW, PREDICTOR_HORIZONTAL,
             IccProfile("RGB "), 300.0f, 300.0f, RESUNIT_INCH);
    // Both files hold the same samples; only the carrying file has tags, so any pixel difference
    // in the outputs comes from the tags.
    ASSERT_TRUE(host_test::WriteRawTiff(folder.File("plain.tif"), image, {}));
    ASSERT_TRUE(host_test::WriteRawTiff(folder.File("carrying.tif"), image, {}, tags));

    const ToolOutputs outputs = RunOnBoth(folder, ".tif");
    EXPECT_TRUE(host_test::SamePixels(outputs.carrying, outputs.plain));
    EXPECT_FALSE(
        host_test::SamePixels(outputs.carrying, host::ReadImageFile(folder.File("carrying.tif"))))
        << "the run changed nothing, so it shows nothing";
    RawTiffTags in, out;
    int pages = 0;
    ASSERT_TRUE(host_test::ReadRawTiffTags(folder.File("carrying.tif"), &in, &pages));
    // The page count is read again into `pages` and not checked here.
    ASSERT_TRUE(host_test::ReadRawTiffTags(folder.File("carrying.tif.out.tif"), &out, &pages));
    ExpectSameTags(in, out);
}

TEST(KeptThroughTalvik, PngChunks) {
    ScratchFolder folder;
    const RawImage image = Pattern(1, 8, false);
    // Grey level 77 is the colour key; the tests and Exif of the full chunk set are added, and the
    // 8-bit grey background replaces its 16-bit RGB one.
    RawPngChunks chunks = Chunks({77}, IccProfile("GRAY"), -1, 0, 2835, 2835, PNG_RESOLUTION_METER);
    const RawPngChunks more = TextExifTimeBackground();
    chunks.texts = more.texts;
    chunks.exif = more.exif;
    chunks.timeAfterImageData = true;
    chunks.background = {40};
    // The plain twin holds the alpha plane that the colour key becomes.
    RawImage withAlpha = host_test::BlankImage(image.width, image.height, 2, 8);
    // `withAlpha` stores two samples a pixel, so stored index / 2 is the pixel's index in the
    // one-plane `image`; level 77 becomes alpha 0, every other level 255.
    host_test::FillStored(&withAlpha, [&](const host_test::SamplePlace& at) {
        const std::uint8_t grey = image.samples[at.index / 2];
        return at.plane == 0 ? grey : grey == 77 ? 0 : 255;
    });
    ASSERT_TRUE(host_test::WriteRawPng(folder.File("plain.png"), withAlpha, false));
    ASSERT_TRUE(host_test::WriteRawPng(folder.File("carrying.png"), image, false, chunks));

    const ToolOutputs outputs = RunOnBoth(folder, ".png");
    // The carrying output has gained an alpha plane from its colour key, so both outputs have two
    // planes to compare.
    ASSERT_EQ(outputs.carrying.planes(), 2);
    EXPECT_TRUE(host_test::SamePixels(outputs.carrying, outputs.plain));
    ExpectSameChunks(folder.File("carrying.png"), folder.File("carrying.png.out.png"));
}

// A file of several pages or frames would come out with one: it is refused before anything is
// written.
struct RefusedCase {
    const char* name;
    const char* file;
    bool (*make)(const std::string& path);
    const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

bool MultiPageTiff(const std::string& path) {
    // Three pages, matching the count the refusal message is expected to give.
    return host_test::WriteRawTiff(path, Pattern(3, 8, false), {}, RawTiffTags{}, /*pages=*/3);
}

// An animation's control chunks; the frames after the first are not needed for the refusal.
bool AnimatedPngOf(const std::string& path, std::uint8_t frames) {
    RawPngChunks chunks;
    chunks.rawBeforeImageData = {{"acTL", {0, 0, 0, frames, 0, 0, 0, 0}},
                                 {"fcTL", {0, 0, 0, 0, 0, 0, 0, 37, 0, 0, 0,  23, 0,
                                           0, 0, 0, 0, 0, 0, 0, 0,  1, 0, 10, 0,  0}}};
    // One frame's worth of pixels follows the control chunks; the acTL frame count alone decides
    // the expected message.
    return host_test::WriteRawPng(path, Pattern(4, 8, false), false, chunks);
}

bool AnimatedPng(const std::string& path) {
    return AnimatedPngOf(path, 3);
}

// The message says one frame in the singular.
bool AnimatedPngOfOneFrame(const std::string& path) {
    // With a count of one, the message's singular wording is checked.
    return AnimatedPngOf(path, 1);
}

class RefusedFile : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFile, IsRefusedAndNothingIsWritten) {
    const RefusedCase& c = GetParam();
    ScratchFolder folder;
    const std::string input = folder.File(c.file);
    ASSERT_TRUE(c.make(input));
    try {
        // Only `host::FileError` is caught; any other exception escapes and fails the test.
        host::ReadImageFile(input);
        FAIL() << "read succeeded";
    } catch (const host::FileError& error) {
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }

    const std::string output = folder.File(std::string("out") + c.file);
    // A previous output must survive a refused run unchanged, which shows nothing was written over
    // it.
    std::ofstream(output) << "previous result";
    const host_test::ToolRun run = host_test::RunTool({input, output});
    // Exit code 1 in particular, the code this test expects for a refused input.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(host_test::ReadText(output), "previous result");
    // Exactly the input and the old output remain, so the run left no temporary or partial file in
    // the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedFile,
    ::testing::Values(
        RefusedCase{"MultiPageTiff", "pages.tif", MultiPageTiff, "multi-page TIFF file (3 pages)"},
        RefusedCase{"AnimatedPng", "frames.png", AnimatedPng, "animated PNG file (3 frames)"},
        RefusedCase{"AnimatedPngOfOneFrame", "frame.png", AnimatedPngOfOneFrame,
                    "animated PNG file (1 frame);"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// Across formats: the ICC profile, resolution, orientation and XMP go from a PNG to a TIFF and
// back to a PNG through two runs; libtiff and libpng look at what each file says.
struct AcrossCase {
    const char* name;
    int planes;
    int bits;
    int pixelsPerUnitX;
    int pixelsPerUnitY;
    int physUnit;
    int orientation;
    int xmpCompression;
    // What the TIFF between says.
    float xResolution;
    float yResolution;
    int resolutionUnit;
    std::size_t xmpPadding = 0;  // spaces after the packet
};

void PrintTo(const AcrossCase& c, std::ostream* out) {
    *out << c.name;
}

// Returns "(unreadable)" when the file cannot be opened and an empty string when it has no XMP
// tag, so the two differ from any packet.
std::string TiffXmp(const std::string& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) {
        return "(unreadable)";
    }
    std::uint32_t count = 0;
    void* data = nullptr;
    std::string xmp;
    if (TIFFGetField(tiff, TIFFTAG_XMLPACKET, &count, &data) && data != nullptr) {
        // The bytes are copied into `xmp` before `TIFFClose` releases the handle that `data`
        // points into.
        xmp.assign(static_cast<const char*>(data), count);
    }
    TIFFClose(tiff);
    return xmp;
}

// Orientation of an Exif block's first directory, in either byte order; 0 when it has none.
int OrientationIn(const std::vector<std::uint8_t>& exif) {
    // An Exif block starting with 'M' is read big-endian and any other as little-endian; callers
    // check that the block is non-empty first.
    const bool big = !exif.empty() && exif[0] == 'M';
    // Assembles `count` bytes at `at` in the block's byte order; `at()` throws on a block too
    // short for the read.
    auto read = [&](std::size_t at, int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value = value << 8 | exif.at(at + std::size_t(big ? i : count - 1 - i));
        }
        return value;
    };
    // For `ExifWithOrientation(6)` the directory offset at byte 4 is 8 and the entry count there
    // is 1.
    const std::size_t directory = read(4, 4);
    for (std::size_t i = 0, count = read(directory, 2); i < count; ++i) {
        // Entries are 12 bytes after the 2-byte count; 274 is the Orientation tag, so the first
        // entry, at byte 10, matches.
        if (read(directory + 2 + 12 * i, 2) == 274) {
            // The SHORT value sits 8 bytes into the entry, at byte 18, where bytes 0 and 6 give 6.
            return int(read(directory + 2 + 12 * i + 8, 2));
        }
    }
    return 0;
}

// The first text with this keyword wins; "(none)" marks a missing text apart from an empty one.
std::string TextOf(const host_test::RawPngMetadata& metadata, const std::string& keyword) {
    for (const auto& [key, text] : metadata.texts) {
        if (key == keyword) {
            return text;
        }
    }
    return "(none)";
}

class AcrossFormats : public ::testing::TestWithParam<AcrossCase> {};

TEST_P(AcrossFormats, PngToTiffAndBackKeepsProfileResolutionOrientationAndXmp) {
    const AcrossCase& c = GetParam();
    ScratchFolder folder;
    const std::string png = folder.File("in.png");
    const std::string tiff = folder.File("between.tif");
    const std::string back = folder.File("back.png");
    // The profile's colour space must match the image: GRAY for one plane, RGB otherwise.
    RawPngChunks chunks = Chunks({}, IccProfile(c.planes == 1 ? "GRAY" : "RGB "), -1, 0,
                                 c.pixelsPerUnitX, c.pixelsPerUnitY, c.physUnit);
    chunks.exif = ExifWithOrientation(c.orientation);
    // In the 9 MB case the padding takes the packet above libpng's limit for a chunk.
    const std::string xmp = kXmp + std::string(c.xmpPadding, ' ');
    chunks.texts = {{c.xmpCompression, "XML:com.adobe.xmp", xmp, false},
                    {PNG_TEXT_COMPRESSION_NONE, "Copyright", "stays behind", false}};
    ASSERT_TRUE(host_test::WriteRawPng(png, Pattern(c.planes, c.bits, false), false, chunks));
    // Two runs: the PNG into the TIFF, then that TIFF into the PNG; a failing first run stops the
    // test before the second.
    for (const auto& [from, to] : {std::pair{png, tiff}, std::pair{tiff, back}}) {
        const host_test::ToolRun run = host_test::RunTool({from, to});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }

    RawTiffTags between;
    int pages = 0;
    ASSERT_TRUE(host_test::ReadRawTiffTags(tiff, &between, &pages));
    EXPECT_EQ(between.iccProfile, chunks.iccProfile);
    EXPECT_EQ(between.orientation, c.orientation);
    // Pixels a metre become pixels a centimetre in the TIFF: 2835 and 3780 give 28.35 and 37.8. A
    // PNG of unknown unit gives its bare ratio, 2 and 3, with no unit.
    EXPECT_FLOAT_EQ(between.xResolution, c.xResolution);
    EXPECT_FLOAT_EQ(between.yResolution, c.yResolution);
    EXPECT_EQ(between.resolutionUnit, c.resolutionUnit);
    EXPECT_EQ(TiffXmp(tiff), xmp);

    host_test::RawPngMetadata in, out;
    ASSERT_TRUE(host_test::ReadRawPngMetadata(png, &in));
    ASSERT_TRUE(host_test::ReadRawPngMetadata(back, &out));
    // Without this the output check could pass with both profiles empty if libpng did not read the
    // input's profile.
    EXPECT_EQ(in.iccProfile, chunks.iccProfile) << "libpng reads the input's profile";
    EXPECT_EQ(out.iccProfile, in.iccProfile);
    EXPECT_EQ(out.pixelsPerUnitX, in.pixelsPerUnitX);
    EXPECT_EQ(out.pixelsPerUnitY, in.pixelsPerUnitY);
    EXPECT_EQ(out.physUnit, in.physUnit);
    ASSERT_FALSE(out.exif.empty());
    // The orientation must come back through the TIFF's own Orientation tag into a new Exif block.
    EXPECT_EQ(OrientationIn(out.exif), c.orientation);
    EXPECT_EQ(TextOf(out, "XML:com.adobe.xmp"), xmp);
}

// The expected TIFF resolution in each case is the PNG's resolution converted by the rule above,
// and the third case pads its XMP by 9,000,000 spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, AcrossFormats,
    ::testing::Values(
        AcrossCase{"Rgb8PerMetre", 3, 8, 2835, 3780, PNG_RESOLUTION_METER, ORIENTATION_RIGHTTOP,
                   PNG_ITXT_COMPRESSION_NONE, 28.35f, 37.8f, RESUNIT_CENTIMETER},
        AcrossCase{"Grey16AspectOnlyCompressedXmp", 1, 16, 2, 3, PNG_RESOLUTION_UNKNOWN,
                   ORIENTATION_LEFTBOT, PNG_ITXT_COMPRESSION_zTXt, 2.0f, 3.0f, RESUNIT_NONE},
        // Above libpng's own limit for a chunk (8 MB).
        AcrossCase{"Rgb8XmpOf9MB", 3, 8, 2835, 2835, PNG_RESOLUTION_METER, ORIENTATION_LEFTTOP,
                   PNG_ITXT_COMPRESSION_NONE, 28.35f, 28.35f, RESUNIT_CENTIMETER, 9'000'000}),
    [](const ::testing::TestParamInfo<AcrossCase>& info) { return info.param.name; });

// A TIFF in inches becomes a PNG in pixels a metre, rounded to the nearest, with its profile, and
// with an Exif block only for an orientation other than the plain one.
struct TiffToPngCase {
    const char* name;
    float xResolution;
    float yResolution;
    int orientation;  // 0: none written
    std::uint32_t pixelsPerMetreX;
    std::uint32_t pixelsPerMetreY;
    int exifOrientation;  // 0: no eXIf chunk
};

void PrintTo(const TiffToPngCase& c, std::ostream* out) {
    *out << c.name;
}

class TiffToPng : public ::testing::TestWithParam<TiffToPngCase> {};

TEST_P(TiffToPng, KeepsProfileResolutionAndOrientation) {
    const TiffToPngCase& c = GetParam();
    ScratchFolder folder;
    const std::string tiff = folder.File("in.tif");
    const std::string png = folder.File("out.png");
    const RawTiffTags tags =
        Tags(EXTRASAMPLE_UNASSALPHA, c.orientation, COMPRESSION_LZW, PREDICTOR_HORIZONTAL,
             IccProfile("RGB "), c.xResolution, c.yResolution, RESUNIT_INCH);
    // Every case writes the same RGB profile and an inch-based resolution; only resolution and
    // orientation vary.
    ASSERT_TRUE(host_test::WriteRawTiff(tiff, Pattern(3, 8, false), {}, tags));
    const host_test::ToolRun run = host_test::RunTool({tiff, png});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    host_test::RawPngMetadata out;
    ASSERT_TRUE(host_test::ReadRawPngMetadata(png, &out));
    EXPECT_EQ(out.iccProfile, tags.iccProfile);
    // Pixels a metre are the inch value divided by 0.0254, rounded to the nearest whole number.
    EXPECT_EQ(out.pixelsPerUnitX, c.pixelsPerMetreX);
    EXPECT_EQ(out.pixelsPerUnitY, c.pixelsPerMetreY);
    EXPECT_EQ(out.physUnit, PNG_RESOLUTION_METER);
    // Top-left and an absent orientation both give no eXIf chunk; only other orientations are
    // written.
    if (c.exifOrientation == 0) {
        EXPECT_TRUE(out.exif.empty());
    } else {
        ASSERT_FALSE(out.exif.empty());
        EXPECT_EQ(OrientationIn(out.exif), c.exifOrientation);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TiffToPng,
    ::testing::Values(
        // 300 and 150 / 0.0254: 11811.02 and 5905.51.
        TiffToPngCase{"Inches300By150", 300.0f, 150.0f, ORIENTATION_BOTRIGHT, 11811, 5906,
                      ORIENTATION_BOTRIGHT},
        // 72 / 0.0254 = 2834.65.
        TiffToPngCase{"Inches72PlainOrientation", 72.0f, 72.0f, ORIENTATION_TOPLEFT, 2835, 2835, 0},
        TiffToPngCase{"Inches72NoOrientation", 72.0f, 72.0f, 0, 2835, 2835, 0}),
    [](const ::testing::TestParamInfo<TiffToPngCase>& info) { return info.param.name; });

// A TIFF must say its resolution: a PNG that says none gives the neutral 72 pixels an inch.
TEST(AcrossFormats, PngWithoutResolutionGivesTiffOf72PixelsAnInch) {
    ScratchFolder folder;
    const std::string png = folder.File("in.png");
    const std::string tiff = folder.File("out.tif");
    ASSERT_TRUE(host_test::WriteRawPng(png, Pattern(3, 8, false), false));
    const host_test::ToolRun run = host_test::RunTool({png, tiff});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    RawTiffTags out;
    int pages = 0;
    ASSERT_TRUE(host_test::ReadRawTiffTags(tiff, &out, &pages));
    // Exact comparison is possible because 72 is exactly representable as a float.
    EXPECT_EQ(out.xResolution, 72.0f);
    EXPECT_EQ(out.yResolution, 72.0f);
    EXPECT_EQ(out.resolutionUnit, RESUNIT_INCH);
}

}  // namespace
