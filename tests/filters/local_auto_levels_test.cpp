// Local auto levels: the inside it covers, its formula against plainly taken window extremes,
// constant sources, and what it refuses.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/filters/filter_test_support.h"

using filter_test::FillRandom;
using filter_test::Identical;
using filter_test::MatchesReference;
using filter_test::Snapshot;

namespace {

// The window maximum and minimum over the inside of plane p (a margin of r), taken directly.
void WindowExtremes(const ZuImage& src, int p, int r, ZuImage& hi, ZuImage& lo) {
    // The output loses r on every side: a 40 x 31 source with r = 3 gives 34 x 25, and output (x,
    // y) holds the window over source x..x+2r, y..y+2r.
    const int w = src.size.width - 2 * r, h = src.size.height - 2 * r;
    hi.Init(w, h, 1);
    lo.Init(w, h, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Starting at the infinities lets the first value read replace both extremes.
            float most = -INFINITY, least = INFINITY;
            for (int dy = 0; dy <= 2 * r; ++dy)
                for (int dx = 0; dx <= 2 * r; ++dx) {
                    const float v = Pixel(src, p, x + dx, y + dy);
                    most = std::max(most, v);
                    least = std::min(least, v);
                }
            PixelRef(hi, 0, x, y) = most;
            PixelRef(lo, 0, x, y) = least;
        }
}

// The result loses 2r + 8 on each axis (40 x 31 with r = 3 gives 26 x 17). The extremes are
// blurred with sigma 0.7r, and result (x, y) reads the source at (x + r + 4, y + r + 4) and the
// blurred extremes at (x + 4, y + 4).
TEST(LocalAutoLevels, FollowsItsFormulaOverTheInside) {
    const int r = 3;
    ZuImage src(40, 31, 2);
    FillRandom(src, 91, 0.0f, 1.0f);
    ZuImage dst;
    dst.LocalAutoLevels(src, r, false);
    ASSERT_EQ(dst.size.width, 40 - 2 * r - 8);
    ASSERT_EQ(dst.size.height, 31 - 2 * r - 8);
    ASSERT_EQ(dst.planeCount, 2);

    ZuImage expected(dst.size, 2);
    for (int p = 0; p < 2; ++p) {
        ZuImage hi, lo;
        WindowExtremes(src, p, r, hi, lo);
        hi.Gaussian_IIR_Blur(hi, 0.7f * float(r));
        lo.Gaussian_IIR_Blur(lo, 0.7f * float(r));
        for (int y = 0; y < dst.size.height; ++y)
            for (int x = 0; x < dst.size.width; ++x) {
                const double s = Pixel(src, p, x + r + 4, y + r + 4);
                const double top = Pixel(hi, 0, x + 4, y + 4);
                const double bottom = Pixel(lo, 0, x + 4, y + 4);
                // The same s, top and bottom fed into the expected formula: s = 0.5, top = 0.8 and
                // bottom = 0.2 give 0.3 + 0.4 * 0.5 = 0.5.
                PixelRef(expected, p, x, y) = float((s - bottom) + (1 - (top - bottom)) * s);
            }
    }
    EXPECT_TRUE(MatchesReference(
        dst, [&](int p, int x, int y) { return Pixel(expected, p, x, y); }, 2e-6));
}

// The planes are taken one at a time: for both highPass settings, each plane of a three-plane
// result must match, bit for bit, the result on that plane's one-plane view.
TEST(LocalAutoLevels, EveryPlaneIsItsOwnOnePlaneResult) {
    ZuImage src(30, 26, 3);
    FillRandom(src, 92, 0.0f, 1.0f);
    for (bool highPass : {false, true}) {
        ZuImage all;
        all.LocalAutoLevels(src, 2, highPass);
        for (int p = 0; p < 3; ++p) {
            const ZuImage view = src.Plane(p);
            ZuImage alone;
            alone.LocalAutoLevels(view, 2, highPass);
            EXPECT_TRUE(Identical(all.Plane(p), alone)) << "plane " << p << " " << highPass;
        }
    }
}

// 100 x 80 with r = 5 leaves 82 x 62, its first pixel over the source's (9, 9); a constant
// source keeps its value, with or without the high-pass overlays.
TEST(LocalAutoLevels, ConstantSourceKeepsItsValueOverTheInside) {
    ZuImage src(100, 80, 1);
    Fill(src, [](int, int, int) { return 0.4f; });
    for (bool highPass : {false, true}) {
        ZuImage dst;
        dst.LocalAutoLevels(src, 5, highPass);
        EXPECT_EQ(dst.size.width, 82);
        EXPECT_EQ(dst.size.height, 62);
        EXPECT_TRUE(MatchesReference(
            dst, [](int, int, int) { return 0.4; }, 1e-6))
            << highPass;
    }
    // Output (0, 0) lies over source (9, 9), so raising that pixel must leave output (0, 0) above
    // output (5, 5), which lies farther from it.
    PixelRef(src, 0, 9, 9) = 0.9f;
    ZuImage dst;
    dst.LocalAutoLevels(src, 5, false);
    EXPECT_GT(Pixel(dst, 0, 0, 0), Pixel(dst, 0, 5, 5));
}

// Radius 0 is refused, and so is radius 9, because 26 <= 2 * 9 + 8 leaves no rows. A refused call
// leaves an empty destination without planes. The source as its own destination is refused, as is
// a 10 x 10 destination where 18 x 14 is needed. The source is left unchanged throughout.
TEST(LocalAutoLevels, RefusesWhatItCannotComputeUntouched) {
    ZuImage src(30, 26, 1);
    FillRandom(src, 93, 0.0f, 1.0f);
    const ZuImage before = Snapshot(src);
    ZuImage dst;
    EXPECT_THROW(dst.LocalAutoLevels(src, 0, false), IppStatus);
    EXPECT_THROW(dst.LocalAutoLevels(src, 9, false), IppStatus);  // 26 <= 2 * 9 + 8
    EXPECT_EQ(dst.planeCount, 0);
    EXPECT_THROW(src.LocalAutoLevels(src, 2, false), IppStatus);
    ZuImage wrongSize(10, 10, 1);
    EXPECT_THROW(wrongSize.LocalAutoLevels(src, 2, false), IppStatus);
    EXPECT_TRUE(Identical(src, before));
}

}  // namespace
