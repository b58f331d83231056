// A grey or RGB PNG whose tRNS names a transparent colour keeps exactly its transparent pixels
// through a run: sharpening must neither make a key-coloured pixel visible nor give a visible
// pixel the key's colour. The files are made with libpng and looked at with a plain reader.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/fixtures/raw_files.h"
#include "tests/fixtures/run_tool.h"
#include "tests/fixtures/test_support.h"

namespace {

using host_test::RawChunk;
using host_test::RawImage;
using host_test::ScratchFolder;

// A pixel is kPartly only when the file has an alpha sample that is neither 0 nor full. Colour-key
// pixels are only ever transparent or opaque, so a keyed input that comes back with partial alpha
// counts as a changed pixel.
enum Visibility { kTransparent, kOpaque, kPartly };

// Each case has a channel count of 1 (grey) or 3 (RGB) and a depth of 8 or 16 bits. The settings
// are extra arguments, appended after the input and output names.
struct KeyCase {
    const char* name;
    int channels;
    int bits;
    std::vector<std::string> settings;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

// The stored integer value is used rather than the unit value, because a keyed pixel must equal
// the tRNS value exactly.
std::uint32_t SampleAt(const RawImage& image, std::size_t index) {
    return std::uint32_t(host_test::StoredSample(image, index));
}

// A ramp with a block of the key's colour and lone key pixels, ringed by visible pixels one
// level from the key, which sharpening pushes about.
RawImage KeyedImage(const KeyCase& c, const std::vector<int>& key) {
    // The image is 40 x 30. A later pixel condition overrides an earlier one: block and lone key
    // pixels come first, then the ring, then the ramp.
    RawImage image = host_test::BlankImage(40, 30, c.channels, c.bits);
    // The ramp (x*97 + y*61 + k*31) % 101 is scaled to 0..top in hundredths. For example, at 8
    // bits the pixel (1, 0) in plane 0 gives 97 * 255 / 100 = 247.
    const std::uint32_t top = c.bits == 8 ? 255 : 65535;
    host_test::FillStored(&image, [&](const host_test::SamplePlace& at) {
        const int x = at.x, y = at.y, k = at.plane;
        const bool block = x >= 12 && x < 22 && y >= 8 && y < 18;
        // Lone key pixels are scattered over the whole image, for example (0, 0) and (2, 3), where
        // 14 + 9 = 23. Lone pixels inside the ring keep the key because they are tested first.
        const bool lone = (x * 7 + y * 3) % 23 == 0;
        const bool ring = x >= 10 && x < 24 && y >= 6 && y < 20;
        std::uint32_t value = (std::uint32_t(x * 97 + y * 61 + k * 31) % 101) * top / 100;
        if (block || lone) {
            value = std::uint32_t(key[std::size_t(k)]);
        } else if (ring) {
            // Only plane 0 is one level off the key, so a ring pixel matches the key in every
            // other plane. A sharpening step of a single level in plane 0 would make the pixel
            // transparent. Plane 0's key is 120 or 30000, so adding 1 stays in range.
            value = std::uint32_t(key[std::size_t(k)]) + (k == 0 ? 1 : 0);
        }
        return value;
    });
    return image;
}

// Each pixel's visibility as a viewer sees it: from the alpha sample, or from the colour key.
std::vector<Visibility> VisibilityOf(const std::string& path) {
    RawImage image;
    EXPECT_TRUE(host_test::ReadRawPng(path, &image));
    std::vector<RawChunk> chunks;
    EXPECT_TRUE(host_test::ReadPngChunkList(path, &chunks));
    std::vector<std::uint32_t> key;
    for (const RawChunk& chunk : chunks) {
        // The PNG tRNS chunk holds a grey key as one 2-byte big-endian value and an RGB key as
        // three, whatever the depth. The i + 1 bound ignores any odd trailing byte.
        for (std::size_t i = 0; chunk.type == "tRNS" && i + 1 < chunk.data.size(); i += 2) {
            key.push_back(std::uint32_t(chunk.data[i]) << 8 | chunk.data[i + 1]);
        }
    }
    const int planes = image.samplesPerPixel;
    // If the output holds grey+alpha or RGBA instead of a key, visibility is read from the last
    // sample.
    const bool alpha = planes == 2 || planes == 4;
    const std::uint32_t top = image.bitsPerSample == 8 ? 255 : 65535;
    std::vector<Visibility> seen;
    for (std::size_t p = 0; p < std::size_t(image.width * image.height); ++p) {
        const std::size_t first = p * std::size_t(planes);
        if (alpha) {
            const std::uint32_t a = SampleAt(image, first + std::size_t(planes) - 1);
            seen.push_back(a == 0 ? kTransparent : a == top ? kOpaque : kPartly);
            continue;
        }
        // A pixel counts as keyed only when the key has one value per plane and every plane
        // matches. An output without tRNS leaves the key empty, so all of its pixels count as
        // opaque.
        bool keyed = key.size() == std::size_t(planes);
        for (int k = 0; keyed && k < planes; ++k) {
            keyed = SampleAt(image, first + std::size_t(k)) == key[std::size_t(k)];
        }
        seen.push_back(keyed ? kTransparent : kOpaque);
    }
    return seen;
}

class ColourKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ColourKey, TransparentPixelsStayTransparentAndVisibleOnesVisible) {
    const KeyCase& c = GetParam();
    ScratchFolder folder;
    const std::string input = folder.File("keyed.png");
    const std::string output = folder.File("out.png");
    // Only the first c.channels values become the key, so grey uses 120 or 30000.
    const std::vector<int> key =
        c.bits == 8 ? std::vector<int>{120, 90, 200} : std::vector<int>{30000, 23000, 51000};
    host_test::RawPngChunks chunks;
    chunks.transparentColour.assign(key.begin(), key.begin() + c.channels);
    ASSERT_TRUE(host_test::WriteRawPng(input, KeyedImage(c, key), false, chunks));

    std::vector<std::string> arguments = {input, output};
    arguments.insert(arguments.end(), c.settings.begin(), c.settings.end());
    const host_test::ToolRun run = host_test::RunTool(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The input is judged by the same reader as the output, so the expectation comes from the file
    // as written, not from how KeyedImage built it.
    const std::vector<Visibility> before = VisibilityOf(input);
    const std::vector<Visibility> after = VisibilityOf(output);
    ASSERT_EQ(after.size(), before.size());
    int transparent = 0, changed = 0;
    for (std::size_t p = 0; p < before.size(); ++p) {
        transparent += before[p] == kTransparent ? 1 : 0;
        changed += after[p] != before[p] ? 1 : 0;
    }
    // The 10 x 10 block gives exactly 100 transparent pixels, so passing requires at least one
    // lone key pixel outside the block.
    EXPECT_GT(transparent, 100) << "the case has too few transparent pixels to show anything";
    EXPECT_EQ(changed, 0) << "of " << before.size() << " pixels";
}

// Both amounts are set to 300 percent and both radii to 1.5 pixels, so edges next to the key
// overshoot well past one level.
const std::vector<std::string> kStrong = {"--dark-amount", "300", "--light-amount", "300",
                                          "--dark-radius", "1.5", "--light-radius", "1.5"};

// The last case adds --channel 0, which elsewhere in these tests filters each plane on its own.
// That gives each RGB plane its own chance to land on the key.
INSTANTIATE_TEST_SUITE_P(
    Table, ColourKey,
    ::testing::Values(KeyCase{"Grey8", 1, 8, {}}, KeyCase{"Grey16Strong", 1, 16, kStrong},
                      KeyCase{"Rgb8", 3, 8, {}}, KeyCase{"Rgb16", 3, 16, {}},
                      KeyCase{"Rgb8EachChannelStrong", 3, 8,
                              [] {
                                  std::vector<std::string> settings = kStrong;
                                  settings.insert(settings.end(), {"--channel", "0"});
                                  return settings;
                              }()}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

}  // namespace
