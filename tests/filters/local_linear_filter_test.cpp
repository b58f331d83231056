// Self-guided filter against its formula with plain box means, and its identities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/filters/filter_test_support.h"

using filter_test::FillRandom;
using filter_test::Identical;
using filter_test::MatchesReference;
using filter_test::Snapshot;

namespace {

using Plane = std::vector<double>;

// Box mean of a (2r+1)^2 window with the edge pixels replicated.
Plane BoxMean(const Plane& in, int w, int h, int r) {
    // Clamping the coordinates replicates the edges, so every window makes the full (2r + 1)^2
    // reads and the divisor never changes: it is 25 for r = 2.
    Plane out(in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int sx = std::clamp(x + dx, 0, w - 1), sy = std::clamp(y + dy, 0, h - 1);
                    sum += in[sy * w + sx];
                }
            out[y * w + x] = sum / ((2 * r + 1) * (2 * r + 1));
        }
    return out;
}

// Per pixel, the variance is the mean of squares less the squared mean. Then a = var / (var + eps)
// and b = (1 - a) * mean, and the output is box-mean(a) * I + box-mean(b). A flat window with eps
// > 0 gives a = 0, so the output there is the mean. Everything runs in double.
Plane GuidedReference(const ZuImage& src, int p, int r, double eps) {
    const int w = src.size.width, h = src.size.height;
    Plane i(w * h), ii(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            i[y * w + x] = Pixel(src, p, x, y);
            ii[y * w + x] = i[y * w + x] * i[y * w + x];
        }
    const Plane mean = BoxMean(i, w, h, r), meanSquare = BoxMean(ii, w, h, r);
    Plane a(w * h), b(w * h);
    for (int k = 0; k < w * h; ++k) {
        const double var = meanSquare[k] - mean[k] * mean[k];
        a[k] = var / (var + eps);
        b[k] = (1 - a[k]) * mean[k];
    }
    const Plane meanA = BoxMean(a, w, h, r), meanB = BoxMean(b, w, h, r);
    Plane out(w * h);
    for (int k = 0; k < w * h; ++k)
        out[k] = meanA[k] * i[k] + meanB[k];
    return out;
}

// Each of the three planes is matched within 1e-5, indexed with the width of 21. A run in place on
// a snapshot must then give the bits of the run out of place.
TEST(LocalLinearFilter, FollowsTheGuidedFilterOnEachPlane) {
    ZuImage src(21, 14, 3);
    FillRandom(src, 101, 0.0f, 1.0f);
    ZuImage dst;
    dst.ApplyLocalLinearFilter(src, 2, 0.01f);
    std::vector<Plane> expected;
    for (int p = 0; p < 3; ++p)
        expected.push_back(GuidedReference(src, p, 2, 0.01f));
    EXPECT_TRUE(MatchesReference(
        dst, [&](int p, int x, int y) { return expected[p][y * 21 + x]; }, 1e-5));

    ZuImage inPlace = Snapshot(src);
    inPlace.ApplyLocalLinearFilter(inPlace, 2, 0.01f);
    EXPECT_TRUE(Identical(inPlace, dst));
}

TEST(LocalLinearFilter, RadiusZeroReturnsTheSource) {
    ZuImage src(11, 7, 2);
    FillRandom(src, 102, -0.5f, 1.5f);
    ZuImage dst;
    dst.ApplyLocalLinearFilter(src, 0, 0.05f);
    EXPECT_TRUE(Identical(dst, src));
}

// A flat neighbourhood has no variance: with eps 0 that is 0/0, which must not spread NaN.
TEST(LocalLinearFilter, FlatPlaneStaysFlatEvenWithoutRegularisation) {
    // With r = 2, columns 0 and 15 see windows of one value, and so do the windows of their a and
    // b (columns 0..4 and 11..15), so they keep 0.25 and 0.75. Near the step the variance is
    // nonzero, and every pixel must still be a number.
    ZuImage src(16, 9, 1);
    Fill(src, [](int, int x, int) { return x < 8 ? 0.25f : 0.75f; });
    for (float eps : {0.0f, 0.01f}) {
        ZuImage dst;
        dst.ApplyLocalLinearFilter(src, 2, eps);
        for (int y = 0; y < 9; ++y) {
            EXPECT_NEAR(Pixel(dst, 0, 0, y), 0.25f, 1e-6) << eps;
            EXPECT_NEAR(Pixel(dst, 0, 15, y), 0.75f, 1e-6) << eps;
            for (int x = 0; x < 16; ++x)
                EXPECT_FALSE(std::isnan(Pixel(dst, 0, x, y))) << x << " " << y;
        }
    }
}

// A negative radius is refused and leaves the empty destination without planes, and a two-plane
// destination for a one-plane source is refused.
TEST(LocalLinearFilter, RefusesANegativeRadiusOrAMisfitDestination) {
    ZuImage src(8, 8, 1);
    FillRandom(src, 103, 0.0f, 1.0f);
    ZuImage dst;
    EXPECT_THROW(dst.ApplyLocalLinearFilter(src, -1, 0.01f), IppStatus);
    EXPECT_EQ(dst.planeCount, 0);
    ZuImage wrong(8, 8, 2);
    EXPECT_THROW(wrong.ApplyLocalLinearFilter(src, 1, 0.01f), IppStatus);
}

}  // namespace
