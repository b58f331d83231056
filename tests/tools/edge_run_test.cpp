// A run of the command-line tool over a one-pixel edge, checked against values worked out by hand
// from the sharpening's formulas rather than against the host library in this process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/raw_files.h"
#include "tests/fixtures/run_tool.h"
#include "tests/fixtures/test_support.h"

namespace {

using host_test::RawImage;

constexpr int kWidth = 12;
constexpr int kHeight = 6;
constexpr int kEdge = 6;  // the first bright column
constexpr std::uint8_t kDark = 64;
constexpr std::uint8_t kBright = 192;

// Columns 0..5 at 64, columns 6..11 at 192, the same in every plane.
RawImage Edge(int planes) {
    RawImage image = host_test::BlankImage(kWidth, kHeight, planes, 8);
    host_test::FillStored(
        &image, [](const host_test::SamplePlace& at) { return at.x < kEdge ? kDark : kBright; });
    return image;
}

// Worked out by hand. A blur of radius 1 weighs the columns j away by exp(-j^2 / 2), j = -4..4
// (sum 2.5066). A column next to the edge sees 0.7533 / 2.5066 = 0.3005 of the other side, so
// |s - b| = 0.3005 x 128/255 = 0.151 (38 levels); the column after sees (0.1353 + 0.0111 +
// 0.0003) / 2.5066 = 0.0586 of it, 0.029 (7.5 levels); the others less. With thresholds of 10
// levels only the two columns beside the edge are sharpened; an amount of 500% takes them out
// of [0, 1] (0.251 - 5 x 0.151 and 0.753 + 5 x 0.151), so both passes clamp them to 0 and 1,
// and the combination keeps the dark pass's 0 and the light pass's 1. Every other sample comes
// back as it was.
std::uint8_t Expected(int x) {
    if (x == kEdge - 1)
        return 0;
    if (x == kEdge)
        return 255;
    return x < kEdge ? kDark : kBright;
}

struct EdgeCase {
    const char* name;
    int planes;
    const char* channel;
};

const EdgeCase kEdgeCases[] = {
    {"grey", 1, "1"},
    {"colour, luminance", 3, "1"},
    {"colour, per plane", 3, "0"},
};

TEST(EdgeRun, TheTwoColumnsBesideTheEdgeGoToBlackAndWhite) {
    for (const EdgeCase& c : kEdgeCases) {
        SCOPED_TRACE(c.name);
        host_test::ScratchFolder folder;
        const std::string in = folder.File("edge.tif"), out = folder.File("sharp.tif");
        ASSERT_TRUE(host_test::WriteRawTiff(in, Edge(c.planes), {}));
        const host_test::ToolRun tool =
            host_test::RunTool({in, out, "--channel", c.channel, "--dark-radius", "1",
                                "--light-radius", "1", "--dark-amount", "500", "--light-amount",
                                "500", "--dark-threshold", "10", "--light-threshold", "10"});
        ASSERT_EQ(tool.exitCode, 0) << tool.err;
        RawImage output;
        ASSERT_TRUE(host_test::ReadRawTiff(out, &output));
        ASSERT_EQ(output.samples.size(), std::size_t(kWidth) * kHeight * c.planes);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int p = 0; p < c.planes; ++p)
                    ASSERT_EQ(int(output.samples[(std::size_t(y) * kWidth + x) * c.planes + p]),
                              int(Expected(x)))
                        << "at " << x << "," << y << " plane " << p;
    }
}

}  // namespace
