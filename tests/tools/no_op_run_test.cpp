// Runs that change nothing must give back exactly what they were given: the file's own samples
// through the command-line tool, and every host level through the plug-in in this process.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/filter_host.h"
#include "host/plugin_module.h"
#include "platform/filter_api/script_keys.h"
#include "tests/fixtures/raw_files.h"
#include "tests/fixtures/run_tool.h"
#include "tests/fixtures/test_support.h"

namespace {

using host::Document;
using host_test::RawImage;
using host_test::ScratchFolder;

// A file's samples over each depth's whole range: 8-bit 0..255, 16-bit 0..65535 (odd values
// included, which the host's 0..32768 cannot all hold), float 0..1 on a grid of 2^-20 (the
// sharpening's combine step keeps values to a multiple of 2^-23, so finer float samples come
// back on that grid even from a run that sharpens nothing).
RawImage FileSamples(int width, int height, int planes, int bits) {
    RawImage image = host_test::BlankImage(width, height, planes, bits);
    std::uint32_t state = 2463534242u;
    host_test::FillStored(&image, [&](const host_test::SamplePlace&) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Whole levels keep their low bits; floats are taken on the grid.
        return bits == 32 ? double(float(state % (1u << 20) + (state >> 31)) / float(1u << 20))
                          : double(state);
    });
    return image;
}

struct NoOpCase {
    const char* name;
    std::vector<std::string> options;
};

const NoOpCase kNoOpCases[] = {
    {"ZeroAmounts", {"--dark-amount", "0", "--light-amount", "0"}},
    {"HighestThresholds", {"--dark-threshold", "255", "--light-threshold", "255"}},
    {"OpacityZero", {"--opacity", "0"}},
    {"ZeroAmountsPerPlaneInArea",
     {"--dark-amount", "0", "--light-amount", "0", "--channel", "0", "--rect", "3,2,17,11"}},
};

struct FileCase {
    int bits;
    int planes;
    bool png;
};

std::string InputName(const FileCase& c) {
    return c.png ? "in.png" : "in.tif";
}

bool WriteInput(const std::string& path, const FileCase& c, const RawImage& image) {
    return c.png ? host_test::WriteRawPng(path, image, false)
                 : host_test::WriteRawTiff(path, image, {});
}

bool ReadOutput(const std::string& path, const FileCase& c, RawImage* image) {
    return c.png ? host_test::ReadRawPng(path, image) : host_test::ReadRawTiff(path, image);
}

class NoOpFileRun : public ::testing::TestWithParam<FileCase> {};

// Colour and alpha, inside and outside the area: every sample of the written file is the one
// read.
TEST_P(NoOpFileRun, WritesTheInputFilesSamples) {
    const FileCase c = GetParam();
    ScratchFolder folder;
    const RawImage input = FileSamples(21, 13, c.planes, c.bits);
    const std::string in = folder.File(InputName(c)), out = folder.File("out" + InputName(c));
    ASSERT_TRUE(WriteInput(in, c, input));
    for (const NoOpCase& run : kNoOpCases) {
        std::vector<std::string> arguments = {in, out};
        arguments.insert(arguments.end(), run.options.begin(), run.options.end());
        const host_test::ToolRun tool = host_test::RunTool(arguments);
        ASSERT_EQ(tool.exitCode, 0) << run.name << ": " << tool.err;
        RawImage output;
        ASSERT_TRUE(ReadOutput(out, c, &output));
        ASSERT_EQ(output.samples.size(), input.samples.size()) << run.name;
        const std::size_t bytes = std::size_t(c.bits / 8);
        for (std::size_t i = 0; i < input.samples.size(); i += bytes) {
            ASSERT_EQ(std::memcmp(&output.samples[i], &input.samples[i], bytes), 0)
                << run.name << ": sample " << i / bytes << " (pixel " << i / bytes / c.planes
                << ", plane " << i / bytes % c.planes << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DepthsAndPlanes, NoOpFileRun,
                         ::testing::Values(FileCase{8, 2, false}, FileCase{8, 4, false},
                                           FileCase{16, 2, false}, FileCase{16, 4, false},
                                           FileCase{32, 2, false}, FileCase{32, 4, false},
                                           FileCase{16, 4, true}),
                         [](const ::testing::TestParamInfo<FileCase>& info) {
                             return std::to_string(info.param.bits) + "bit" +
                                    std::to_string(info.param.planes) + "planes" +
                                    (info.param.png ? "Png" : "Tiff");
                         });

// A 16-bit file sharpened inside an area: alpha and every sample outside the area are the
// file's own, although the host holds them in a range that cannot keep every file value.
TEST(SharpenedFileRun, SamplesTheFilterNeverTouchedAreTheFilesOwn) {
    for (const bool png : {false, true}) {
        const FileCase c{16, 4, png};
        ScratchFolder folder;
        const RawImage input = FileSamples(30, 20, 4, 16);
        const std::string in = folder.File(InputName(c)), out = folder.File("out" + InputName(c));
        ASSERT_TRUE(WriteInput(in, c, input));
        const host_test::ToolRun tool = host_test::RunTool({in, out, "--rect", "5,4,25,16"});
        ASSERT_EQ(tool.exitCode, 0) << tool.err;
        RawImage output;
        ASSERT_TRUE(ReadOutput(out, c, &output));
        ASSERT_EQ(output.samples.size(), input.samples.size());
        int changed = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                for (int p = 0; p < 4; ++p) {
                    const std::size_t i = host_test::SampleIndex(input, x, y, p);
                    const double before = host_test::StoredSample(input, i);
                    const double after = host_test::StoredSample(output, i);
                    const bool inside = x >= 5 && x < 25 && y >= 4 && y < 16 && p < 3;
                    if (!inside) {
                        ASSERT_EQ(after, before) << x << "," << y << " plane " << p;
                    }
                    changed += after != before;
                }
        EXPECT_GT(changed, 0) << (png ? "png" : "tiff");
    }
}

// Flat areas have no edge to sharpen, so the sharpening leaves every level as it was, yet hands
// an 8-bit level back only close to itself, often just below. One run covers all 256 levels:
// flat tiles wider than the blurs reach, each checked where the blurs see only its level.
TEST(NoOpRun, FlatAreasKeepEveryEightBitLevel) {
    constexpr int kTile = 12;
    constexpr int kReach = 4;  // ceil(4 sigma) for the radius of 1 below
    host::PluginModule module(TALVIK_PLUGIN_PATH);
    host::FilterHost filterHost(module.entry());
    for (int planes : {1, 3}) {
        for (int channel : {0, 1}) {
            host::Descriptor settings;
            settings.PutInteger(kKeyChannel, channel);
            settings.PutFloat(kKeyDarkRadius, 1.0);
            settings.PutFloat(kKeyLightRadius, 1.0);
            Document document(16 * kTile, 16 * kTile, planes, 8);
            for (int y = 0; y < document.height(); ++y)
                for (std::size_t i = 0; i < document.packedRowBytes(); ++i)
                    document.row(y)[i] = std::uint8_t(y / kTile * 16 + i / planes / kTile);
            ASSERT_EQ(filterHost.Run(document, &settings).result, 0);
            for (int level = 0; level < 256; ++level) {
                const int top = level / 16 * kTile, left = level % 16 * kTile;
                for (int y = top + kReach + 1; y < top + kTile - kReach - 1; ++y)
                    for (int x = left + kReach + 1; x < left + kTile - kReach - 1; ++x)
                        for (int p = 0; p < planes; ++p)
                            ASSERT_EQ(document.row(y)[x * planes + p], level)
                                << planes << " planes, channel " << channel << " at " << x << ","
                                << y;
            }
        }
    }
}

}  // namespace
