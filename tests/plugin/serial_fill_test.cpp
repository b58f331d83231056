// The serial fill: the same image as Pre at every depth and block layout, the RGB-to-YUV twist
// into the matching rows of the second image, and what it refuses before writing anything.
#include "plugin/serial_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "host_buffer.h"
#include "platform/ipp/ipp.h"
#include "plugin/row_blocks.h"
#include "tests/image/image_fill.h"
#include "tests/platform/scoped_seams.h"

namespace {

// The marker every destination is filled with first; a pixel still holding it was never written.
constexpr float kUnwritten = -7.0f;

// Bit-for-bit equality of two images' pixels; names the first difference.
::testing::AssertionResult SamePixels(const ZuImage& a, const ZuImage& b) {
    for (int p = 0; p < a.planeCount; ++p)
        for (int y = 0; y < a.size.height; ++y)
            for (int x = 0; x < a.size.width; ++x) {
                const float va = Pixel(a, p, x, y), vb = Pixel(b, p, x, y);
                if (std::memcmp(&va, &vb, sizeof va) != 0)
                    return ::testing::AssertionFailure() << "plane " << p << " at " << x << "," << y
                                                         << ": " << va << " vs " << vb;
            }
    return ::testing::AssertionSuccess();
}

bool AllUnwritten(const ZuImage& image) {
    for (int p = 0; p < image.planeCount; ++p)
        for (int y = 0; y < image.size.height; ++y)
            for (int x = 0; x < image.size.width; ++x)
                if (Pixel(image, p, x, y) != kUnwritten)
                    return false;
    return true;
}

// A host buffer whose samples differ by plane, column and row: integers over 0..maxValue, floats
// a little past both ends of [0, 1].
template <typename T>
HostBuffer<T> Samples(int width, int height, int planes, int maxValue) {
    HostBuffer<T> in(width, height, planes, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int p = 0; p < planes; ++p) {
                // Example with maxValue 255 at x 1, y 2, plane 1: 74 + 11 + 101 = 186. For floats
                // with maxValue 96, v spans 0..96, so samples run from -0.1 to 1.1.
                const int v = (y * 37 + x * 11 + p * 101) % (maxValue + 1);
                if constexpr (std::is_floating_point_v<T>)
                    *in.Sample(x, y, p) = float(v) / 80.0f - 0.1f;
                else
                    *in.Sample(x, y, p) = T(v);
            }
    return in;
}

template <typename T>
void CompareWithPre(int kind, int maxValue) {
    // Each depth is checked at three heights and with one and three planes; only the three-plane
    // runs take the twist.
    for (int height : {7, 199, 205}) {
        for (int planes : {1, 3}) {
            const int width = 9;
            HostBuffer<T> in = Samples<T>(width, height, planes, maxValue);
            PS_Database db = DatabaseFor(in.bytes.data(), in.rowBytes, nullptr, 0, kind);
            ZuImage fromPre(width, height, planes);
            // Pre's single-image fill is the reference that the serial fill must match bit for
            // bit.
            Pre(fromPre, false, db);

            const bool twist = planes == 3;
            ZuImage rgb(width, height, planes), yuv(width, height, planes);
            // The second image starts as markers, so a row the twist skips shows up instead of
            // matching by chance.
            Fill(yuv, [](int, int, int) { return kUnwritten; });
            PreOld(yuv, rgb, twist, db);
            EXPECT_TRUE(SamePixels(rgb, fromPre)) << "kind " << kind << " height " << height;
            if (!twist)
                continue;
            // Each strip's twist lands in the rows it came from.
            ZuImage expected(width, height, 3);
            // Twisting Pre's whole image at once gives the reference; a strip twisted into the
            // wrong rows, or not twisted at all, differs from it.
            expected.Color_Twist(fromPre, RGBtoYUV);
            EXPECT_TRUE(SamePixels(yuv, expected)) << "kind " << kind << " height " << height;
        }
    }
}

TEST(SerialFill, FillsAsPreAndTwistsEveryStripIntoItsOwnRows) {
    CompareWithPre<Ipp8u>(kDepth8, 255);
    CompareWithPre<Ipp16u>(kDepth16, 32768);
    // The float range of 96 gives samples below 0 and above 1, which the serial fill must carry
    // exactly as Pre does.
    CompareWithPre<Ipp32f>(kDepth32, 96);
}

TEST(SerialFill, WhiteGivesOneAndNeutralChroma) {
    // Every byte is 255, so each RGB sample must read exactly 1.0, and the twist must give luma 1
    // and both chroma planes 0 within 1e-6; row 1 is the one checked.
    HostBuffer<Ipp8u> in(3, 2, 3, 0);
    std::fill(in.bytes.begin(), in.bytes.end(), 255);
    PS_Database db = DatabaseFor(in.bytes.data(), in.rowBytes, nullptr, 0, kDepth8);
    ZuImage rgb(3, 2, 3), yuv(3, 2, 3);
    PreOld(yuv, rgb, true, db);
    for (int x = 0; x < 3; ++x) {
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(Pixel(rgb, p, x, 1), 1.0f);
        EXPECT_NEAR(Pixel(yuv, 0, x, 1), 1.0f, 1e-6f);
        EXPECT_NEAR(Pixel(yuv, 1, x, 1), 0.0f, 1e-6f);
        EXPECT_NEAR(Pixel(yuv, 2, x, 1), 0.0f, 1e-6f);
    }
}

TEST(SerialFill, WithoutTwistTheSecondImageIsNotWritten) {
    HostBuffer<Ipp8u> in = Samples<Ipp8u>(5, 12, 3, 255);
    PS_Database db = DatabaseFor(in.bytes.data(), in.rowBytes, nullptr, 0, kDepth8);
    ZuImage rgb(5, 12, 3), yuv(5, 12, 3);
    Fill(yuv, [](int, int, int) { return kUnwritten; });
    // Without the twist, PreOld fills only rgb and leaves every marker in yuv.
    PreOld(yuv, rgb, false, db);
    EXPECT_TRUE(AllUnwritten(yuv));
}

struct RefusalCase {
    const char* what;
    int depthKind;
    IppiSize yuvSize;
    int yuvPlanes, rgbPlanes;
    bool twist;
    IppStatus status;
};

// The two bad depth kinds give a mode error; any size mismatch between the images, or a twist with
// one plane on either side, gives a size error.
const RefusalCase kRefusals[] = {
    {"depth kind 3", 3, {6, 12}, 3, 3, false, ippStsNotSupportedModeErr},
    {"depth kind -1", -1, {6, 12}, 3, 3, true, ippStsNotSupportedModeErr},
    {"shorter second image", kDepth8, {6, 11}, 3, 3, false, ippStsSizeErr},
    {"taller second image", kDepth16, {6, 250}, 3, 3, true, ippStsSizeErr},
    {"narrower second image", kDepth32, {5, 12}, 3, 3, false, ippStsSizeErr},
    {"twist into one plane", kDepth8, {6, 12}, 1, 3, true, ippStsSizeErr},
    {"twist from one plane", kDepth8, {6, 12}, 3, 1, true, ippStsSizeErr},
};

TEST(SerialFill, RefusesBeforeWritingAnything) {
    // Enough bytes of 9 for 12 rows of 6 pixels with 3 planes and 4-byte samples, the widest case:
    // 6 * 3 * 4 = 72 bytes per row.
    std::vector<unsigned char> in(6 * 3 * 4 * 12, 9);
    for (const RefusalCase& c : kRefusals) {
        PS_Database db = DatabaseFor(in.data(), 6 * 3 * 4, nullptr, 0, c.depthKind);
        ZuImage rgb(6, 12, c.rgbPlanes), yuv(c.yuvSize, c.yuvPlanes);
        Fill(rgb, [](int, int, int) { return kUnwritten; });
        Fill(yuv, [](int, int, int) { return kUnwritten; });
        try {
            PreOld(yuv, rgb, c.twist, db);
            ADD_FAILURE() << c.what << " accepted";
        } catch (IppStatus status) {
            EXPECT_EQ(status, c.status) << c.what;
        }
        EXPECT_TRUE(AllUnwritten(rgb)) << c.what;
        EXPECT_TRUE(AllUnwritten(yuv)) << c.what;
    }
}

TEST(SerialFill, ScratchShortageIsReportedBeforeAnyStrip) {
    std::vector<unsigned char> in(4 * 3 * 4 * 250, 9);
    for (int kind : {kDepth8, kDepth16, kDepth32}) {
        PS_Database db = DatabaseFor(in.data(), 4 * 3 * 4, nullptr, 0, kind);
        ZuImage rgb(4, 250, 3), yuv(4, 250, 3);
        Fill(rgb, [](int, int, int) { return kUnwritten; });
        for (int nth : {1, 3}) {
            // For each depth, the seam fails a plane allocation chosen by nth (1, then 3). PreOld
            // must throw NO_MEMORY_ERROR with rgb still all markers, so the shortage is found
            // before any strip is filled.
            const test_seams::FailPlaneAllocation failing(nth);
            EXPECT_THROW(PreOld(yuv, rgb, true, db), NO_MEMORY_ERROR) << kind;
            EXPECT_TRUE(AllUnwritten(rgb)) << kind;
        }
    }
}

}  // namespace
