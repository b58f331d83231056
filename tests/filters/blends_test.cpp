// Blends against their per-pixel formulas, the worked values, and the operands they refuse.
#include <gtest/gtest.h>

#include "sharpen/blend_mode_kernels.h"
#include "tests/filters/filter_test_support.h"

using filter_test::FillRandom;
using filter_test::Identical;
using filter_test::MatchesReference;
using filter_test::Snapshot;

namespace {

// Overlay in double with a as the base: multiply below 0.5, screen above it; at exactly 0.5 both
// formulas give b, so b is returned.
double OverlayReference(double a, double b) {
    if (a < 0.5)
        return 2 * a * b;
    if (a > 0.5)
        return 1 - 2 * (1 - a) * (1 - b);
    return b;
}

// A 3 × 2 image in which every sample of every plane is v.
ZuImage Constant(int planes, float v) {
    ZuImage image(3, 2, planes);
    Fill(image, [v](int, int, int) { return v; });
    return image;
}

TEST(Blends, WorkedValues) {
    const ZuImage a = Constant(1, 0.75f);
    const ZuImage b = Constant(1, 0.25f);
    ZuImage blended;
    // At opacity 0.5: 0.5 × (2 × 0.75 + 0.25 − 1) + 0.5 × 0.25 = 0.375 + 0.125 = 0.5.
    blended = a.Blend_R(b, 0.5f);
    EXPECT_FLOAT_EQ(Pixel(blended, 0, 2, 1), 0.5f);

    struct {
        float a, expected;
    } overlays[] = {{0.25f, 0.25f}, {0.75f, 0.75f}, {0.5f, 0.5f}};
    const ZuImage half = Constant(1, 0.5f);
    for (auto c : overlays) {
        const ZuImage base = Constant(1, c.a);
        ZuImage now;
        now.OverlayBlend(base, half);
        ZuImage requested;
        requested = base.OverlayBlend_R(half);
        EXPECT_FLOAT_EQ(Pixel(now, 0, 1, 1), c.expected) << "a = " << c.a;
        EXPECT_FLOAT_EQ(Pixel(requested, 0, 1, 1), c.expected) << "a = " << c.a;
    }
}

// Values outside [0, 1] pass through unclamped; a few pixels sit exactly on 0.5.
TEST(Blends, FollowTheirFormulasOnRandomImages) {
    ZuImage a(17, 9, 3), b(17, 9, 3);
    FillRandom(a, 5, -0.3f, 1.3f);
    FillRandom(b, 6, -0.3f, 1.3f);
    // Pixel (4, 4) of each plane is set to exactly 0.5 so the equality branch is taken.
    for (int p = 0; p < 3; ++p)
        PixelRef(a, p, 4, 4) = 0.5f;

    for (float opacity : {0.0f, 0.3f, 1.0f}) {
        ZuImage blended;
        blended = a.Blend_R(b, opacity);
        EXPECT_TRUE(MatchesReference(
            blended,
            [&](int p, int x, int y) {
                const double va = Pixel(a, p, x, y), vb = Pixel(b, p, x, y);
                // Opacity 0 leaves b, and opacity 1 gives 2a + b − 1.
                return opacity * (2 * va + vb - 1) + (1 - double(opacity)) * vb;
            },
            1e-5))
            << "opacity " << opacity;
    }

    ZuImage now;
    now.OverlayBlend(a, b);
    EXPECT_TRUE(MatchesReference(
        now,
        [&](int p, int x, int y) { return OverlayReference(Pixel(a, p, x, y), Pixel(b, p, x, y)); },
        1e-5));
    ZuImage requested;
    requested = a.OverlayBlend_R(b);
    EXPECT_TRUE(Identical(requested, now));

    ZuImage intoA = Snapshot(a);
    // The target may also be the base and still give the same bits as a separate output.
    intoA.OverlayBlend(intoA, b);
    EXPECT_TRUE(Identical(intoA, now));

    ZuImage blendIntoA = Snapshot(a);
    // Assigning Blend_R's result back to its own operand must match a separate result.
    blendIntoA = blendIntoA.Blend_R(b, 0.3f);
    ZuImage blendApart;
    blendApart = a.Blend_R(b, 0.3f);
    EXPECT_TRUE(Identical(blendIntoA, blendApart));
}

// Doubling is exact, so both overlays round like the per-pixel kernel wherever the base is not
// exactly 0.5 (there the kernel takes its second branch, the overlays the mean of both).
TEST(Blends, OverlayAgreesBitForBitWithTheKernel) {
    ZuImage a(29, 7, 1), b(29, 7, 1);
    FillRandom(a, 12, 0.0f, 1.0f);
    FillRandom(b, 13, 0.0f, 1.0f);
    ZuImage kernel(29, 7, 1);
    // The kernel takes b's plane before a's, then height 7 and width 29; agreeing with
    // OverlayBlend(a, b) fixes that order.
    BlendModeOverlayZu(kernel.planes[0], b.planes[0], a.planes[0], 7, 29, kernel.steps[0] / 4);
    ZuImage now;
    now.OverlayBlend(a, b);
    ZuImage requested;
    requested = a.OverlayBlend_R(b);
    EXPECT_TRUE(Identical(now, kernel));
    EXPECT_TRUE(Identical(requested, kernel));
}

TEST(Blends, OnePlaneBaseOverlaysEveryPlaneOfTheBlend) {
    ZuImage a(6, 5, 1), b(6, 5, 3);
    FillRandom(a, 8, 0.0f, 1.0f);
    FillRandom(b, 9, 0.0f, 1.0f);
    ZuImage now(6, 5, 3);
    now.OverlayBlend(a, b);
    ZuImage requested(6, 5, 3);
    requested = a.OverlayBlend_R(b);
    // Every plane of b is blended against a's single plane 0.
    const auto expected = [&](int p, int x, int y) {
        return OverlayReference(Pixel(a, 0, x, y), Pixel(b, p, x, y));
    };
    EXPECT_TRUE(MatchesReference(now, expected, 1e-6));
    EXPECT_TRUE(MatchesReference(requested, expected, 1e-6));
}

TEST(Blends, OperandsThatDoNotFitAreRefusedUntouched) {
    ZuImage a(6, 5, 3), b(6, 5, 3), narrow(5, 5, 3), onePlaneA(6, 5, 1);
    FillRandom(a, 1, 0.0f, 1.0f);
    FillRandom(b, 2, 0.0f, 1.0f);
    const ZuImage aBefore = Snapshot(a), bBefore = Snapshot(b);

    ZuImage target(6, 5, 3);
    FillRandom(target, 3, 0.0f, 1.0f);
    const ZuImage targetBefore = Snapshot(target);
    // narrow is one pixel less wide, which is enough for either operation to throw.
    EXPECT_THROW(target.OverlayBlend(a, narrow), IppStatus);
    EXPECT_THROW(target = a.Blend_R(narrow, 0.5f), IppStatus);
    EXPECT_TRUE(Identical(target, targetBefore));

    // An empty target would take the one plane of a, too few for three planes of b.
    ZuImage empty;
    EXPECT_THROW(empty.OverlayBlend(onePlaneA, b), IppStatus);
    EXPECT_EQ(empty.planeCount, 0);

    // The overlay request reads both operands after writing the target; the blend reads b.
    EXPECT_THROW(a = a.OverlayBlend_R(b), IppStatus);
    EXPECT_THROW(b = a.OverlayBlend_R(b), IppStatus);
    EXPECT_THROW(b = a.Blend_R(b, 0.5f), IppStatus);
    ZuImage bPlane = b.Plane(1);
    // The target here is the blend operand rather than the base, and that is refused.
    EXPECT_THROW(bPlane.OverlayBlend(onePlaneA, bPlane), IppStatus);
    // None of the refused self-assignments may have changed a or b.
    EXPECT_TRUE(Identical(a, aBefore));
    EXPECT_TRUE(Identical(b, bBefore));
}

}  // namespace
