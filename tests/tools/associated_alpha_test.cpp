// TIFF files with associated (premultiplied) alpha: the filter sees colour divided by alpha and the
// file gets it multiplied back, so alpha edges get no dark fringe, flat colour stays flat and every
// sample the filter left alone comes back exactly as the file stored it.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "files/image_file.h"
#include "tests/fixtures/raw_files.h"
#include "tests/fixtures/run_tool.h"
#include "tests/fixtures/test_support.h"

namespace {

using host_test::RawImage;
using host_test::RawTiffTags;
using host_test::ScratchFolder;
using host_test::UnitSample;

struct Pixel {
    double colour;  // unassociated, 0..1, the same in every colour plane
    double alpha;   // 0..1
};

// Every colour plane holds the pixel's colour times its alpha; the last plane holds alpha.
RawImage Premultiplied(int planes, int bits, int width, int height,
                       const std::function<Pixel(int, int)>& pixelAt) {
    RawImage image = host_test::BlankImage(width, height, planes, bits);
    host_test::FillUnit(&image, [&](const host_test::SamplePlace& at) {
        const Pixel pixel = pixelAt(at.x, at.y);
        return at.plane + 1 < planes ? pixel.colour * pixel.alpha : pixel.alpha;
    });
    return image;
}

RawTiffTags AlphaKind(int kind) {
    RawTiffTags tags;
    tags.alphaKind = kind;
    return tags;
}

// talvik with its default settings on `image` stored with `alphaKind`; the output as read back.
RawImage Sharpened(const ScratchFolder& folder, const std::string& name, const RawImage& image,
                   int alphaKind, const std::vector<std::string>& settings = {}) {
    const std::string input = folder.File(name + ".tif");
    const std::string output = folder.File(name + ".out.tif");
    RawImage result;
    if (!host_test::WriteRawTiff(input, image, {}, AlphaKind(alphaKind))) {
        ADD_FAILURE() << "cannot write " << input;
        return result;
    }
    std::vector<std::string> arguments = {input, output};
    arguments.insert(arguments.end(), settings.begin(), settings.end());
    const host_test::ToolRun run = host_test::RunTool(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(host_test::ReadRawTiff(output, &result)) << output;
    RawTiffTags tags;
    int pages = 0;
    EXPECT_TRUE(host_test::ReadRawTiffTags(output, &tags, &pages));
    EXPECT_EQ(tags.alphaKind, alphaKind) << "the output keeps its kind of alpha";
    return result;
}

::testing::AssertionResult SameSamples(const RawImage& expected, const RawImage& actual) {
    if (expected.samples.size() != actual.samples.size()) {
        return ::testing::AssertionFailure() << "sizes differ";
    }
    for (std::size_t i = 0; i < host_test::SampleCount(expected); ++i) {
        if (UnitSample(expected, i) != UnitSample(actual, i) || std::isnan(UnitSample(actual, i))) {
            const std::size_t pixel = i / std::size_t(expected.samplesPerPixel);
            return ::testing::AssertionFailure()
                   << "pixel (" << pixel % std::size_t(expected.width) << ", "
                   << pixel / std::size_t(expected.width) << ") sample "
                   << i % std::size_t(expected.samplesPerPixel) << ": " << UnitSample(expected, i)
                   << " became " << UnitSample(actual, i);
        }
    }
    return ::testing::AssertionSuccess();
}

struct FlatCase {
    const char* name;
    int planes;
    int bits;
    double colour;
    std::function<double(int, int)> alpha;
};

void PrintTo(const FlatCase& c, std::ostream* out) {
    *out << c.name;
}

// Alphas in steps of 5 of 255, under which the file holds a colour of 0.6 exactly at 8 and 16
// bits (and every colour of 0.5 at float), from transparent to nearly opaque.
double Ramp(int x, int) {
    return 5.0 * x / 255.0;
}

double Step(int x, int) {
    return x < 24 ? 85.0 / 255.0 : 1.0;
}

// Transparent, a third and opaque squares.
double Checks(int x, int y) {
    static const double kLevels[3] = {0.0, 85.0 / 255.0, 1.0};
    return kLevels[(x / 6 + y / 6) % 3];
}

// White at alpha 64 beside white at alpha 255.
double IssueStep(int x, int) {
    return x < 24 ? 64.0 / 255.0 : 1.0;
}

class FlatColourUnderAlpha : public ::testing::TestWithParam<FlatCase> {};

// The filter sees flat colour, so it changes nothing, and the file gets back what it held: a
// filter of the premultiplied samples would darken the colour along every alpha edge.
TEST_P(FlatColourUnderAlpha, ComesBackAsItWas) {
    const FlatCase& c = GetParam();
    ScratchFolder folder;
    const RawImage image = Premultiplied(c.planes, c.bits, 48, 20, [&](int x, int y) {
        return Pixel{c.colour, c.alpha(x, y)};
    });
    EXPECT_TRUE(SameSamples(image, Sharpened(folder, "flat", image, EXTRASAMPLE_ASSOCALPHA)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FlatColourUnderAlpha,
    ::testing::Values(FlatCase{"WhiteAt64BesideWhiteAt255", 4, 8, 1.0, IssueStep},
                      FlatCase{"WhiteAt64BesideWhiteAt255Bits16", 4, 16, 1.0, IssueStep},
                      FlatCase{"WhiteUnderARamp", 4, 8, 1.0, Ramp},
                      FlatCase{"GreyUnderAStep", 4, 8, 0.6, Step},
                      FlatCase{"GreyUnderARamp", 4, 8, 0.6, Ramp},
                      FlatCase{"GreyUnderChecks", 4, 8, 0.6, Checks},
                      FlatCase{"GreyUnderAStepBits16", 4, 16, 0.6, Step},
                      FlatCase{"GreyUnderARampBits16", 4, 16, 0.6, Ramp},
                      FlatCase{"GreyUnderChecksBits16", 4, 16, 0.6, Checks},
                      FlatCase{"GreyUnderAStepFloat", 4, 32, 0.5, Step},
                      FlatCase{"GreyUnderARampFloat", 4, 32, 0.5, Ramp},
                      FlatCase{"GreyUnderChecksFloat", 4, 32, 0.5, Checks},
                      FlatCase{"GreyAlphaUnderAStep", 2, 8, 0.6, Step},
                      FlatCase{"GreyAlphaUnderARampBits16", 2, 16, 0.6, Ramp}),
    [](const ::testing::TestParamInfo<FlatCase>& info) { return info.param.name; });

struct EdgeCase {
    const char* name;
    int planes;
    int bits;
    double alpha;
    // Largest difference allowed between the file's colour and the unassociated result times
    // alpha, in file levels (float: absolute).
    double tolerance;
};

void PrintTo(const EdgeCase& c, std::ostream* out) {
    *out << c.name;
}

// Dark and light bars, with colour close enough to black and white that sharpening runs into
// both ends.
double Bars(int x, int y) {
    return (x / 8 + y / 10) % 2 == 0 ? 0.1 : 0.95;
}

double Levels(const RawImage& image) {
    return image.bitsPerSample == 8 ? 255.0 : image.bitsPerSample == 16 ? 65535.0 : 1.0;
}

class EdgeUnderAlpha : public ::testing::TestWithParam<EdgeCase> {};

// The filter sharpens the colour itself: the associated file comes back as the unassociated twin
// does, its colour multiplied by alpha (exactly so under opaque alpha), alpha untouched.
TEST_P(EdgeUnderAlpha, SharpensAsTheSameColourUnassociated) {
    const EdgeCase& c = GetParam();
    ScratchFolder folder;
    const RawImage associated = Premultiplied(c.planes, c.bits, 48, 20, [&](int x, int y) {
        return Pixel{Bars(x, y), c.alpha};
    });
    const RawImage unassociated = Premultiplied(c.planes, c.bits, 48, 20, [&](int x, int y) {
        return Pixel{Bars(x, y) / c.alpha, c.alpha};  // multiplied by alpha: the colour itself
    });
    const RawImage fromAssociated =
        Sharpened(folder, "associated", associated, EXTRASAMPLE_ASSOCALPHA);
    const RawImage fromUnassociated =
        Sharpened(folder, "unassociated", unassociated, EXTRASAMPLE_UNASSALPHA);
    ASSERT_EQ(fromAssociated.samples.size(), associated.samples.size());
    ASSERT_EQ(fromUnassociated.samples.size(), associated.samples.size());
    EXPECT_FALSE(SameSamples(associated, fromAssociated)) << "the bars are sharpened";
    const std::size_t count = std::size_t(48 * 20 * c.planes);
    double largest = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const bool isAlpha = i % std::size_t(c.planes) == std::size_t(c.planes - 1);
        const double alpha =
            UnitSample(fromUnassociated, i - i % std::size_t(c.planes) + c.planes - 1);
        const double expected =
            isAlpha ? UnitSample(associated, i) : UnitSample(fromUnassociated, i) * alpha;
        largest = std::max(largest, std::abs(UnitSample(fromAssociated, i) - expected));
    }
    EXPECT_LE(largest * Levels(associated), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Table, EdgeUnderAlpha,
                         ::testing::Values(EdgeCase{"Opaque", 4, 8, 1.0, 0.0},
                                           EdgeCase{"OpaqueBits16", 4, 16, 1.0, 0.0},
                                           EdgeCase{"OpaqueFloat", 4, 32, 1.0, 0.0},
                                           EdgeCase{"OpaqueGreyAlpha", 2, 8, 1.0, 0.0},
                                           EdgeCase{"Half", 4, 8, 128.0 / 255.0, 1.0},
                                           EdgeCase{"HalfBits16", 4, 16, 128.0 / 255.0, 2.0},
                                           EdgeCase{"QuarterFloat", 4, 32, 0.25, 1e-6},
                                           EdgeCase{"QuarterGreyAlphaBits16", 2, 16, 0.25, 2.0}),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                             return info.param.name;
                         });

// Samples no filter touched are written back exactly as stored, also where a division and
// multiplication could not give them back: 16-bit and float colour, colour above its alpha
// (not valid premultiplied data) and colour at alpha 0.
TEST(AssociatedAlpha, ReadAndWrittenBackGivesTheStoredSamples) {
    for (int bits : {8, 16, 32}) {
        for (int planes : {2, 4}) {
            ScratchFolder folder;
            RawImage image = Premultiplied(planes, bits, 37, 23, [](int, int) {
                return Pixel{0.0, 0.0};
            });
            std::uint32_t state = 7;
            for (std::size_t i = 0; i < host_test::SampleCount(image); ++i) {
                state = state * 1664525u + 1013904223u;
                host_test::SetUnitSample(&image, i, (state >> 8) % 1001 / 1000.0);
            }
            const std::string input = folder.File("in.tif");
            const std::string output = folder.File("out.tif");
            ASSERT_TRUE(
                host_test::WriteRawTiff(input, image, {}, AlphaKind(EXTRASAMPLE_ASSOCALPHA)));
            host::WriteImageFile(output, host::FileFormat::Tiff, host::ReadImageFile(input));
            RawImage written;
            ASSERT_TRUE(host_test::ReadRawTiff(output, &written));
            EXPECT_TRUE(SameSamples(image, written)) << bits << " bits, " << planes << " planes";
        }
    }
}

// Alpha is never changed, also where it goes to a file that holds it unassociated: every 16-bit
// alpha, which the host's range cannot all hold, reaches a PNG as stored from a run that changes
// nothing, as do the colour of the opaque pixel and the colour under the transparent one.
TEST(AssociatedAlpha, EverySixteenBitAlphaReachesAPngAsStored) {
    ScratchFolder folder;
    RawImage image = host_test::BlankImage(256, 256, 2, 16);
    host_test::FillStored(&image, [](const host_test::SamplePlace& at) {
        const std::size_t alpha = at.index / 2;
        return at.plane == 1 ? alpha : alpha == 0 ? 5 : alpha / 3;
    });
    const std::string input = folder.File("in.tif");
    const std::string output = folder.File("out.png");
    ASSERT_TRUE(host_test::WriteRawTiff(input, image, {}, AlphaKind(EXTRASAMPLE_ASSOCALPHA)));
    const host_test::ToolRun run =
        host_test::RunTool({input, output, "--dark-amount", "0", "--light-amount", "0"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    RawImage written;
    ASSERT_TRUE(host_test::ReadRawPng(output, &written));
    ASSERT_EQ(written.samples.size(), image.samples.size());
    int moved = 0;
    for (std::uint32_t alpha = 0; alpha < 65536; ++alpha) {
        moved += host_test::StoredSample(written, 2 * alpha + 1) != alpha ? 1 : 0;
    }
    EXPECT_EQ(moved, 0) << "alpha values that moved";
    EXPECT_EQ(host_test::StoredSample(written, 0), 5) << "the colour under alpha 0";
    EXPECT_EQ(host_test::StoredSample(written, 2 * 65535), 65535 / 3)
        << "the colour under full alpha";
}

// The document holds colour divided by alpha in the host's range; a transparent pixel holds the
// colour of its nearest visible neighbour.
TEST(AssociatedAlpha, DocumentHoldsTheColourItself) {
    ScratchFolder folder;
    const std::string path = folder.File("in.tif");
    RawImage image = Premultiplied(2, 16, 4, 1, [](int x, int) {
        static const Pixel kPixels[4] = {{0.0, 0.0}, {0.5, 0.25}, {1.0, 0.5}, {0.25, 1.0}};
        return kPixels[x];
    });
    ASSERT_TRUE(host_test::WriteRawTiff(path, image, {}, AlphaKind(EXTRASAMPLE_ASSOCALPHA)));
    const host::Document document = host::ReadImageFile(path);
    std::uint16_t samples[8];
    std::memcpy(samples, document.row(0), sizeof samples);
    // 0.5 * 0.25 is stored as 8192 of 65535 under 16384: 8192 * 32768 / 16384.
    const std::uint16_t expected[8] = {16384, 0, 16384, 8192, 32768, 16384, 8192, 32768};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(samples[i], expected[i]) << "sample " << i;
    }
}

}  // namespace
