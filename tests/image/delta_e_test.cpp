#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "image/zu_image.h"
#include "platform/ipp/ipp_memory.h"
#include "tests/image/image_compare.h"
#include "tests/image/image_fill.h"
#include "tests/platform/scoped_seams.h"

namespace {

struct Lab {
    float l, a, b;
};

// A 3-plane Lab image of w x h, every pixel the same colour.
ZuImage UniformLab(int w, int h, Lab c) {
    ZuImage lab(w, h, 3);
    Fill(lab, [&](int p, int, int) { return p == 0 ? c.l : p == 1 ? c.a : c.b; });
    return lab;
}

// One pixel's difference, one single-precision operation at a time in the documented order, with
// the hue difference squared held at 0 before its root.
float ReferenceDeltaE(Lab px, const float ref[3], const float w[3]) {
    float t1 = px.l - ref[0];
    t1 = t1 * w[2];
    float d = t1 * t1;
    t1 = px.a * px.a;
    float t2 = px.b * px.b;
    float c = t1 + t2;
    c = std::sqrt(c);
    const float cRef = std::sqrt(ref[1] * ref[1] + ref[2] * ref[2]);
    const float dC = c - cRef;
    t1 = c * 0.045f;
    t1 = t1 + 1.0f;
    t2 = dC / t1;
    t2 = t2 * w[1];
    t2 = t2 * t2;
    d = d + t2;
    t1 = px.a - ref[1];
    t2 = px.b - ref[2];
    t1 = t1 * t1;
    t2 = t2 * t2;
    t2 = t2 + t1;
    t1 = dC * dC;
    t2 = t2 - t1;
    t2 = std::sqrt(t2 < 0.0f ? 0.0f : t2);
    t1 = c * 0.015f;
    t1 = t1 + 1.0f;
    t2 = t2 / t1;
    t2 = t2 * w[0];
    t2 = t2 * t2;
    d = d + t2;
    return std::sqrt(d);
}

TEST(DeltaE, WorkedValuesAndTheWeightOrder) {
    struct Case {
        const char* what;
        float ref[3];
        float w[3];  // hue, chroma, lightness
        Lab pixel;
        float expected;
    };
    const Case cases[] = {
        {"the reference itself", {50, 10, 20}, {1, 1, 1}, {50, 10, 20}, 0.0f},
        {"lightness only", {50, 0, 0}, {1, 1, 1}, {60, 0, 0}, 10.0f},
        {"chroma only: 5 / 1.225", {50, 0, 0}, {1, 1, 1}, {50, 3, 4}, 4.0816327f},
        {"hue only: sqrt(200) / 1.15", {50, 10, 0}, {1, 1, 1}, {50, 0, 10}, 12.297451f},
        {"w[2] weighs lightness", {50, 0, 0}, {0, 0, 1}, {60, 3, 4}, 10.0f},
        {"w[0] and w[1] do not weigh lightness", {50, 0, 0}, {1, 1, 0}, {60, 3, 4}, 4.0816327f},
        {"w[0] weighs hue", {50, 10, 0}, {2, 0, 0}, {60, 0, 10}, 24.595018f},
    };
    for (const Case& c : cases) {
        const ZuImage lab = UniformLab(5, 3, c.pixel);
        ZuImage dst;
        dst.Delta_E(lab, c.ref, c.w);
        ASSERT_EQ(dst.planeCount, 1) << c.what;
        ASSERT_EQ(dst.size.width, 5);
        ASSERT_EQ(dst.size.height, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_NEAR(Pixel(dst, 0, x, y), c.expected, 1e-4f) << c.what;
    }
}

// Random colours against the per-pixel reference, bit for bit: a swapped step, weight or operand
// changes the rounding if not the value.
TEST(DeltaE, FollowsTheDocumentedOrderBitForBit) {
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> lightness(0.0f, 100.0f), chroma(-110.0f, 110.0f);
    ZuImage lab(37, 11, 3);
    Fill(lab, [&](int p, int, int) { return p == 0 ? lightness(rng) : chroma(rng); });
    const ZuImage before = Snapshot(lab);
    const float ref[3] = {47.25f, -12.5f, 33.75f};
    const float w[3] = {0.5f, 2.0f, 1.5f};
    ZuImage dst(lab.size, 1);
    dst.Delta_E(lab, ref, w);
    for (int y = 0; y < lab.size.height; ++y)
        for (int x = 0; x < lab.size.width; ++x) {
            const Lab px{Pixel(lab, 0, x, y), Pixel(lab, 1, x, y), Pixel(lab, 2, x, y)};
            ASSERT_EQ(Pixel(dst, 0, x, y), ReferenceDeltaE(px, ref, w)) << x << ", " << y;
        }
    EXPECT_TRUE(SamePixels(lab, before)) << "the Lab image is only read";

    // Doubling every weight scales each term by 4 and the root by 2, all exactly.
    const float w2[3] = {1.0f, 4.0f, 3.0f};
    ZuImage doubled;
    doubled.Delta_E(lab, ref, w2);
    for (int y = 0; y < lab.size.height; ++y)
        for (int x = 0; x < lab.size.width; ++x)
            ASSERT_EQ(Pixel(doubled, 0, x, y), 2.0f * Pixel(dst, 0, x, y));
}

// A pixel on the reference's hue line: its true hue difference is 0, but in single precision
// da^2 + db^2 - dC^2 rounds below 0.
TEST(DeltaE, HueDifferenceRoundedBelowZeroGivesNoNaN) {
    const float ref[3] = {50, 30, 40};
    const Lab px{50, 15.2999992f, 20.3999996f};
    {
        const float c = std::sqrt(px.a * px.a + px.b * px.b);
        const float dC = c - 50.0f;
        float da2 = (px.a - ref[1]) * (px.a - ref[1]);
        float db2 = (px.b - ref[2]) * (px.b - ref[2]);
        ASSERT_LT(db2 + da2 - dC * dC, 0.0f) << "the fixture no longer rounds below 0";
    }
    const float w[3] = {1, 1, 1};
    ZuImage lab = UniformLab(3, 2, px);
    lab.Delta_E(ref, w);
    ASSERT_EQ(lab.planeCount, 1);
    const float chromaOnly = 24.5f / (1.0f + 0.045f * 25.5f);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_NEAR(Pixel(lab, 0, x, y), chromaOnly, 1e-4f);
}

// The result does not depend on where it goes: an empty destination, a one-plane destination of
// the right size, or the Lab image itself through the two-argument form.
TEST(DeltaE, EveryDestinationGetsTheSameResult) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> any(-60.0f, 90.0f);
    ZuImage lab(9, 4, 4);  // a fourth plane is not read
    Fill(lab, [&](int, int, int) { return any(rng); });
    const float ref[3] = {40, 5, -8};
    const float w[3] = {1, 0.5f, 2};
    ZuImage empty;
    empty.Delta_E(lab, ref, w);
    ZuImage sized(lab.size, 1);
    Fill(sized, Marker);
    sized.Delta_E(lab, ref, w);
    EXPECT_TRUE(SamePixels(sized, empty));
    ZuImage self = Snapshot(lab);
    self.Delta_E(ref, w);
    EXPECT_EQ(self.storage, Owned);
    EXPECT_TRUE(SamePixels(self, empty));
}

TEST(DeltaE, AnEmptyLabImageLeavesAnEmptyDestinationEmpty) {
    const float ref[3] = {50, 0, 0}, w[3] = {1, 1, 1};
    ZuImage lab, dst;
    dst.Delta_E(lab, ref, w);
    EXPECT_EQ(dst.planeCount, 0);
    lab.Delta_E(ref, w);
    EXPECT_EQ(lab.planeCount, 0);
}

TEST(DeltaE, RefusedArgumentsThrowAndWriteNothing) {
    const float ref[3] = {50, 0, 0}, w[3] = {1, 1, 1};
    struct Case {
        const char* what;
        int labPlanes;
        IppiSize dst;
        int dstPlanes;
        const float* ref;
        const float* w;
        IppStatus expected;
    };
    const Case cases[] = {
        {"Lab image of two planes", 2, {6, 4}, 1, ref, w, ippStsNullPtrErr},
        {"destination of three planes", 3, {6, 4}, 3, ref, w, ippStsSizeErr},
        {"destination narrower", 3, {5, 4}, 1, ref, w, ippStsSizeErr},
        {"destination wider", 3, {7, 4}, 1, ref, w, ippStsSizeErr},
        {"destination higher", 3, {6, 5}, 1, ref, w, ippStsSizeErr},
        {"empty Lab image, destination with a plane", 0, {6, 4}, 1, ref, w, ippStsSizeErr},
        {"no reference", 3, {6, 4}, 1, nullptr, w, ippStsNullPtrErr},
        {"no weights", 3, {6, 4}, 1, ref, nullptr, ippStsNullPtrErr},
    };
    for (const Case& c : cases) {
        ZuImage lab;
        if (c.labPlanes > 0) {
            lab.Init(IppiSize{6, 4}, c.labPlanes);
            Fill(lab, Marker);
        }
        ZuImage dst(c.dst, c.dstPlanes);
        Fill(dst, Marker);
        const ZuImage before = Snapshot(dst);
        try {
            dst.Delta_E(lab, c.ref, c.w);
            ADD_FAILURE() << c.what << ": not refused";
        } catch (IppStatus status) {
            EXPECT_EQ(status, c.expected) << c.what;
        }
        EXPECT_TRUE(SamePixels(dst, before)) << c.what;
    }
    // The two-argument form refuses an image without a* and b* planes and keeps it.
    ZuImage twoPlanes(6, 4, 2);
    Fill(twoPlanes, Marker);
    const ZuImage before = Snapshot(twoPlanes);
    EXPECT_THROW(twoPlanes.Delta_E(ref, w), IppStatus);
    EXPECT_TRUE(SamePixels(twoPlanes, before));
}

// Every plane allocation of the call in turn fails: NO_MEMORY_ERROR, temporaries released (ASan
// finds a leak), an empty destination still empty and the two-argument form's image unchanged.
TEST(DeltaE, AllocationFailuresLeaveTheDestinationAsItWas) {
    const float ref[3] = {40, 5, -8}, w[3] = {1, 1, 1};
    ZuImage lab(7, 3, 3);
    Fill(lab, Marker);
    const ZuImage labBefore = Snapshot(lab);
    int failures = 0;
    for (int nth = 1;; ++nth) {
        ZuImage dst;
        ZuImage self = Snapshot(lab);
        bool threw = false;
        try {
            const test_seams::FailPlaneAllocation failing(nth);
            dst.Delta_E(lab, ref, w);
        } catch (NO_MEMORY_ERROR) {
            threw = true;
            EXPECT_EQ(dst.planeCount, 0) << nth;
        }
        try {
            const test_seams::FailPlaneAllocation failing(nth);
            self.Delta_E(ref, w);
            EXPECT_FALSE(threw) << nth;
        } catch (NO_MEMORY_ERROR) {
            EXPECT_TRUE(threw) << nth;
            EXPECT_TRUE(SamePixels(self, labBefore)) << nth;
        }
        if (!threw)
            break;
        ++failures;
    }
    EXPECT_GT(failures, 0) << "the seam never reached an allocation of the call";
    EXPECT_TRUE(SamePixels(lab, labBefore));
}

}  // namespace
