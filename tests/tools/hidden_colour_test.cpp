// The colour under a fully transparent pixel is nobody's to see: it takes no part in a visible
// pixel's result, and the file gets it back as it was stored. Straight alpha and colour keys, at
// each depth, through the command-line tool; the files are made and read with libtiff and libpng.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fixtures/raw_files.h"
#include "tests/fixtures/run_tool.h"
#include "tests/fixtures/test_support.h"

namespace {

using host_test::RawImage;
using host_test::ScratchFolder;

struct HiddenCase {
    const char* name;
    bool png;
    bool colourKey;  // a grey or RGB file whose tRNS names the hidden colour; else alpha
    int colours;     // 1 grey, 3 RGB
    int bits;
};

void PrintTo(const HiddenCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr int kWidth = 40;
constexpr int kHeight = 30;

// A transparent square, a transparent column at the edge and lone transparent pixels.
bool Hidden(int x, int y) {
    return (x >= 12 && x < 28 && y >= 8 && y < 22) || x == kWidth - 1 || (x * 7 + y * 3) % 29 == 0;
}

double Top(int bits) {
    return bits == 8 ? 255.0 : 65535.0;
}

// Grey bars of 0.15 and 0.85, which sharpening changes, with the hidden colour (red or green, black
// or white) under the transparent pixels; the visible ones are opaque but for a band at half.
RawImage WithHiddenColour(const HiddenCase& c, int hidden) {
    RawImage image =
        host_test::BlankImage(kWidth, kHeight, c.colourKey ? c.colours : c.colours + 1, c.bits);
    host_test::FillUnit(&image, [&](const host_test::SamplePlace& at) {
        if (at.plane == c.colours) {
            return Hidden(at.x, at.y) ? 0.0 : (at.x >= 4 && at.x < 7 ? 0.5 : 1.0);
        }
        const double bars = (at.x / 3 + at.y / 4) % 2 == 0 ? 0.15 : 0.85;
        const double key = c.colours == 1 ? hidden : (at.plane == hidden ? 1.0 : 0.0);
        return Hidden(at.x, at.y) ? key : bars;
    });
    return image;
}

std::vector<int> KeyOf(const HiddenCase& c, int hidden) {
    const int top = int(Top(c.bits));
    if (c.colours == 1) {
        return {hidden * top};
    }
    return {hidden == 0 ? top : 0, hidden == 1 ? top : 0, hidden == 2 ? top : 0};
}

// talvik with its default settings; the output as read back.
RawImage Sharpened(const ScratchFolder& folder, const HiddenCase& c, int hidden) {
    const std::string extension = c.png ? ".png" : ".tif";
    const std::string input = folder.File("hidden" + std::to_string(hidden) + extension);
    const std::string output = folder.File("out" + std::to_string(hidden) + extension);
    const RawImage image = WithHiddenColour(c, hidden);
    host_test::RawPngChunks chunks;
    if (c.colourKey) {
        chunks.transparentColour = KeyOf(c, hidden);
    }
    const bool written = c.png ? host_test::WriteRawPng(input, image, false, chunks)
                               : host_test::WriteRawTiff(input, image, {});
    EXPECT_TRUE(written) << input;
    const host_test::ToolRun run = host_test::RunTool({input, output});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    RawImage result;
    EXPECT_TRUE(c.png ? host_test::ReadRawPng(output, &result)
                      : host_test::ReadRawTiff(output, &result))
        << output;
    return result;
}

const std::uint8_t* PixelOf(const RawImage& image, int x, int y) {
    const std::size_t bytes = std::size_t(image.samplesPerPixel * image.bitsPerSample / 8);
    return image.samples.data() + std::size_t(y * kWidth + x) * bytes;
}

class HiddenColour : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(HiddenColour, TakesNoPartAndComesBackAsStored) {
    const HiddenCase& c = GetParam();
    ScratchFolder folder;
    const int hiddenColours[2] = {0, 1};  // red and green, or black and white
    RawImage outputs[2];
    const RawImage stored[2] = {WithHiddenColour(c, hiddenColours[0]),
                                WithHiddenColour(c, hiddenColours[1])};
    for (int i = 0; i < 2; ++i) {
        outputs[i] = Sharpened(folder, c, hiddenColours[i]);
        ASSERT_EQ(outputs[i].samplesPerPixel, c.colours + 1) << "a key becomes alpha";
        ASSERT_EQ(outputs[i].samples.size(),
                  std::size_t(kWidth * kHeight * (c.colours + 1) * c.bits / 8));
    }
    const std::size_t sample = std::size_t(c.bits / 8);
    const std::size_t colourBytes = std::size_t(c.colours) * sample;
    int visibleDiffer = 0, hiddenMoved = 0, sharpened = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!Hidden(x, y)) {
                visibleDiffer += std::memcmp(PixelOf(outputs[0], x, y), PixelOf(outputs[1], x, y),
                                             colourBytes + sample) != 0;
                sharpened += std::memcmp(PixelOf(outputs[0], x, y), PixelOf(stored[0], x, y),
                                         colourBytes) != 0;
                continue;
            }
            const std::vector<std::uint8_t> zero(sample, 0);
            for (int i = 0; i < 2; ++i) {
                const std::uint8_t* out = PixelOf(outputs[i], x, y);
                hiddenMoved += std::memcmp(out, PixelOf(stored[i], x, y), colourBytes) != 0 ||
                               std::memcmp(out + colourBytes, zero.data(), sample) != 0;
            }
        }
    }
    EXPECT_EQ(visibleDiffer, 0) << "visible pixels that the hidden colour changed";
    EXPECT_EQ(hiddenMoved, 0) << "transparent pixels not written back as stored";
    EXPECT_GT(sharpened, 0) << "the bars are sharpened";
}

INSTANTIATE_TEST_SUITE_P(Table, HiddenColour,
                         ::testing::Values(HiddenCase{"TiffRgba8", false, false, 3, 8},
                                           HiddenCase{"TiffRgba16", false, false, 3, 16},
                                           HiddenCase{"TiffRgbaFloat", false, false, 3, 32},
                                           HiddenCase{"TiffGreyAlphaFloat", false, false, 1, 32},
                                           HiddenCase{"PngRgba8", true, false, 3, 8},
                                           HiddenCase{"PngGreyAlpha16", true, false, 1, 16},
                                           HiddenCase{"PngRgbKey8", true, true, 3, 8},
                                           HiddenCase{"PngRgbKey16", true, true, 3, 16},
                                           HiddenCase{"PngGreyKey8", true, true, 1, 8}),
                         [](const ::testing::TestParamInfo<HiddenCase>& info) {
                             return info.param.name;
                         });

}  // namespace
