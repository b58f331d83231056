// Tonal mask of whole images: its tone weights, agreement with the per-pixel kernel, and the
// luminance weight shared by every plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "sharpen/kernels.h"
#include "tests/filters/filter_test_support.h"

using filter_test::FillRandom;
using filter_test::Identical;
using filter_test::MatchesReference;
using filter_test::Snapshot;

namespace {

// These are passed as the shadow, midtone and highlight factors, in that order.
constexpr float kShadow = 0.2f, kMidtone = 0.7f, kHighlight = 0.4f;

// The shadow share falls from 1 at tone 0 to 0 at tone 0.5, the highlight share rises from 0 at
// 0.5 to 1 at 1, and the midtone takes the rest. For tone 0.25 the shares are 0.5, 0 and 0.5,
// giving 0.5 * 0.2 + 0.5 * 0.7 = 0.45.
double WeightReference(double tone, double s, double m, double h) {
    const double shadow = std::max(1 - 2 * tone, 0.0);
    const double highlight = std::max(2 * tone - 1, 0.0);
    const double midtone = 1 - (shadow + highlight);
    return std::clamp(shadow * s + highlight * h + midtone * m, 0.0, 1.0);
}

struct WeightCase {
    float tone;
    double weight;  // of kShadow, kMidtone, kHighlight, worked out by hand
};

class TonalWeightTest : public ::testing::TestWithParam<WeightCase> {};

// With filtered 1 and unfiltered 0 beside the tone plane, the result is the weight itself.
TEST_P(TonalWeightTest, WeightOfTheTone) {
    const WeightCase c = GetParam();
    // Plane 0 of the unfiltered image holds the tone, and plane 1 is 0. The filtered image is 1
    // everywhere, so plane 1 of the blend is 1 * w + 0 * (1 - w) = w.
    ZuImage unfiltered(2, 1, 2), filtered(2, 1, 2);
    Fill(unfiltered, [&](int p, int, int) { return p == 0 ? c.tone : 0.0f; });
    Fill(filtered, [](int, int, int) { return 1.0f; });
    ZuImage dst;
    dst.ApplyTonalMask(unfiltered, filtered, kShadow, kMidtone, kHighlight);
    EXPECT_NEAR(Pixel(dst, 1, 1, 0), c.weight, 1e-6);
}

// Tones past the ends push the midtone share negative. At 1.5 the highlight share is 2 and the
// midtone share is -1, so 0.8 - 0.7 = 0.1. At -0.5 the result is 0.4 - 0.7, which clamps to 0.
INSTANTIATE_TEST_SUITE_P(Tones, TonalWeightTest,
                         ::testing::Values(WeightCase{0.0f, 0.2}, WeightCase{0.25f, 0.45},
                                           WeightCase{0.5f, 0.7}, WeightCase{1.0f, 0.4},
                                           WeightCase{-0.5f, 0.0}, WeightCase{1.5f, 0.1},
                                           WeightCase{-3.0f, 0.0}));

TEST(TonalMask, OnePlaneAgreesBitForBitWithTheKernel) {
    ZuImage unfiltered(37, 11, 1), filtered(37, 11, 1);
    FillRandom(unfiltered, 21, -0.2f, 1.2f);
    FillRandom(filtered, 22, -0.2f, 1.2f);
    // The second set has a factor above 1 and a negative midtone, so the clamp is compared against
    // the kernel too.
    const std::array<float, 3> factorSets[] = {{kShadow, kMidtone, kHighlight},
                                               {1.5f, -0.3f, 0.9f}};
    for (const auto& factors : factorSets) {
        ZuImage dst;
        dst.ApplyTonalMask(unfiltered, filtered, factors[0], factors[1], factors[2]);
        ZuImage kernel(37, 11, 1);
        // The kernel takes the rows first, then the columns, then the step divided by 4, the size
        // of a float.
        ApplyTonalMaskZu(kernel.planes[0], unfiltered.planes[0], filtered.planes[0], 11, 37,
                         kernel.steps[0] / 4, factors[0], factors[1], factors[2]);
        EXPECT_TRUE(Identical(dst, kernel));
    }
}

TEST(TonalMask, ThreePlanesShareTheLuminanceWeight) {
    ZuImage unfiltered(9, 4, 3), filtered(9, 4, 3);
    FillRandom(unfiltered, 31, 0.0f, 1.0f);
    FillRandom(filtered, 32, 0.0f, 1.0f);
    // Pixel (0, 0) becomes 1, 0, 0, so its luminance, 0.299, differs from the value in its first
    // plane.
    Fill(unfiltered, [&](int p, int x, int y) {
        return x == 0 && y == 0 ? (p == 0 ? 1.0f : 0.0f) : Pixel(unfiltered, p, x, y);
    });
    // The tone is the luminance of the three unfiltered planes with weights 0.299, 0.587 and
    // 0.114, and one weight w blends every plane.
    const auto expected = [&](int p, int x, int y) {
        const double tone = 0.299 * Pixel(unfiltered, 0, x, y) +
                            0.587 * Pixel(unfiltered, 1, x, y) + 0.114 * Pixel(unfiltered, 2, x, y);
        const double w = WeightReference(tone, kShadow, kMidtone, kHighlight);
        return Pixel(filtered, p, x, y) * w + Pixel(unfiltered, p, x, y) * (1 - w);
    };
    ZuImage dst;
    dst.ApplyTonalMask(unfiltered, filtered, kShadow, kMidtone, kHighlight);
    EXPECT_TRUE(MatchesReference(dst, expected, 1e-6));
    // The pixel (1, 0, 0) has tone 0.299 in every plane, not 1 in the first.
    const double w = WeightReference(0.299, kShadow, kMidtone, kHighlight);
    // Plane 0 of the unfiltered image is 1 here, so the unfiltered term reduces to 1 - w.
    EXPECT_NEAR(Pixel(dst, 0, 0, 0), Pixel(filtered, 0, 0, 0) * w + (1 - w), 1e-6);

    // Using the filtered operand as the destination is accepted and must give the same bits.
    ZuImage intoFiltered = Snapshot(filtered);
    intoFiltered.ApplyTonalMask(unfiltered, intoFiltered, kShadow, kMidtone, kHighlight);
    EXPECT_TRUE(Identical(intoFiltered, dst));
}

TEST(TonalMask, OnePlaneFilteredIsMixedIntoEveryPlane) {
    ZuImage unfiltered(5, 3, 3), filtered(5, 3, 1);
    FillRandom(unfiltered, 41, 0.0f, 1.0f);
    FillRandom(filtered, 42, 0.0f, 1.0f);
    ZuImage dst;
    dst.ApplyTonalMask(unfiltered, filtered, kShadow, kMidtone, kHighlight);
    EXPECT_TRUE(MatchesReference(
        dst,
        [&](int p, int x, int y) {
            const double tone = 0.299 * Pixel(unfiltered, 0, x, y) +
                                0.587 * Pixel(unfiltered, 1, x, y) +
                                0.114 * Pixel(unfiltered, 2, x, y);
            const double w = WeightReference(tone, kShadow, kMidtone, kHighlight);
            // Filtered plane 0 is used for every destination plane p, while the unfiltered term
            // comes from plane p itself.
            return Pixel(filtered, 0, x, y) * w + Pixel(unfiltered, p, x, y) * (1 - w);
        },
        1e-6));
}

// The unfiltered planes are read again after the destination is written.
TEST(TonalMask, DestinationSharingTheUnfilteredPlanesIsRefusedUntouched) {
    ZuImage unfiltered(5, 3, 3), filtered(5, 3, 3), wrongSize(4, 3, 3);
    FillRandom(unfiltered, 51, 0.0f, 1.0f);
    FillRandom(filtered, 52, 0.0f, 1.0f);
    const ZuImage before = Snapshot(unfiltered);
    // The destination is the unfiltered operand itself.
    EXPECT_THROW(unfiltered.ApplyTonalMask(unfiltered, filtered, 0.1f, 0.2f, 0.3f), IppStatus);
    // A destination one column narrower is refused as well.
    EXPECT_THROW(wrongSize.ApplyTonalMask(unfiltered, filtered, 0.1f, 0.2f, 0.3f), IppStatus);
    // This is checked after both refusals, so neither call may have changed the unfiltered image.
    EXPECT_TRUE(Identical(unfiltered, before));
}

}  // namespace
