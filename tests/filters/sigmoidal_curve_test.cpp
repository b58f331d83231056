// Tone curves against the curves written plainly in double precision.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/filters/filter_test_support.h"

using filter_test::FillRandom;
using filter_test::Identical;
using filter_test::MatchesReference;
using filter_test::Snapshot;

namespace {

// At x = b this gives 0.5, and a sets how steeply it rises around b.
double Logistic(double a, double b, double x) {
    return 1.0 / (1.0 + std::exp(-a * (x - b)));
}

// This rescales the logistic so that 0 maps just above 0 and 1 just below 1. The margin is added
// once above and twice below, which keeps the denominator nonzero when a is 0: the range is then 0
// and v = 1e-6 / 2e-6 = 0.5.
double CurveReference(double a, double b, double x) {
    const double margin = 1e-6;
    const double v = (Logistic(a, b, x) - Logistic(a, b, 0.0) + margin) /
                     (Logistic(a, b, 1.0) - Logistic(a, b, 0.0) + 2 * margin);
    return std::fmin(std::fmax(v, 0.0), 1.0);
}

// The logistic centred at 0.5 is stretched so that 0 maps to 0 and 1 to 1. For s = 3, s0 is about
// 0.182 and s1 about 0.818.
double RaiseReference(double s, double x) {
    const double s0 = Logistic(s, 0.5, 0.0), s1 = Logistic(s, 0.5, 1.0);
    return (Logistic(s, 0.5, x) - s0) / (s1 - s0);
}

// This inverts RaiseReference. x goes back into [s0, s1] and its logit is taken. At x = 0, y = s0
// and log(s0 / (1 - s0)) = -s / 2, so the result is 0.5 - 0.5 = 0.
double LowerReference(double s, double x) {
    const double s0 = Logistic(s, 0.5, 0.0), s1 = Logistic(s, 0.5, 1.0);
    const double y = s0 + (s1 - s0) * x;
    return 0.5 + std::log(y / (1.0 - y)) / s;
}

struct CurveCase {
    float a, b;
};

class SigmoidalCurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(SigmoidalCurveTest, FollowsTheNormalisedClampedLogistic) {
    const CurveCase c = GetParam();
    ZuImage src(13, 7, 2);
    // Samples from -0.2 to 1.2 fall past both ends of [0, 1], so the clamp in CurveReference is
    // used.
    FillRandom(src, 7, -0.2f, 1.2f);
    ZuImage dst;
    dst.SigmoidalCurve(src, c.a, c.b);
    EXPECT_TRUE(MatchesReference(
        dst, [&](int p, int x, int y) { return CurveReference(c.a, c.b, Pixel(src, p, x, y)); },
        2e-5));

    // The one-argument overload works on the image itself and must give the same bits as the
    // out-of-place call.
    ZuImage inPlace = Snapshot(src);
    inPlace.SigmoidalCurve(c.a, c.b);
    EXPECT_TRUE(Identical(inPlace, dst));
}

// A zero slope is flat at 0.5; a negative slope rises too, its margins pushed outside and clamped.
INSTANTIATE_TEST_SUITE_P(Slopes, SigmoidalCurveTest,
                         ::testing::Values(CurveCase{10.0f, 0.5f}, CurveCase{3.0f, 0.2f},
                                           CurveCase{0.0f, 0.5f}, CurveCase{-6.0f, 0.7f}));

TEST(SigmoidalCurve, SteepCurveKeepsTheCentreAndNearlyTheEnds) {
    ZuImage img(3, 1, 1);
    PixelRef(img, 0, 0, 0) = 0.0f;
    PixelRef(img, 0, 1, 0) = 0.5f;
    PixelRef(img, 0, 2, 0) = 1.0f;
    img.SigmoidalCurve(10.0f, 0.5f);
    EXPECT_NEAR(Pixel(img, 0, 0, 0), 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(Pixel(img, 0, 1, 0), 0.5f);
    EXPECT_NEAR(Pixel(img, 0, 2, 0), 1.0f, 1e-5);
}

TEST(SigmoidalContrast, StrengthUpToOneHalfCopiesTheSource) {
    ZuImage src(9, 4, 3);
    FillRandom(src, 3, 0.0f, 1.0f);
    for (float c : {0.0f, 0.5f, -0.5f}) {
        ZuImage dst;
        dst.Sigmoidal_Contrast(src, c);
        EXPECT_TRUE(Identical(dst, src)) << "c = " << c;
        ZuImage inPlace = Snapshot(src);
        inPlace.Sigmoidal_Contrast(c);
        EXPECT_TRUE(Identical(inPlace, src)) << "c = " << c;
    }
    ZuImage dst;
    // Just above one half the curve takes effect, so one half is the last strength that copies.
    dst.Sigmoidal_Contrast(src, 0.5000001f);
    EXPECT_FALSE(Identical(dst, src));
}

class SigmoidalContrastTest : public ::testing::TestWithParam<float> {};

TEST_P(SigmoidalContrastTest, FollowsTheCurveOrItsInverseAndKeepsTheFixedPoints) {
    const float c = GetParam();
    const double s = std::fabs(c);
    ZuImage src(11, 6, 2);
    FillRandom(src, 11, 0.0f, 1.0f);
    // 0, 0.5 and 1 are written into plane 0 so that the checks below can confirm these fixed
    // points.
    PixelRef(src, 0, 0, 0) = 0.0f;
    PixelRef(src, 0, 1, 0) = 0.5f;
    PixelRef(src, 0, 2, 0) = 1.0f;

    ZuImage dst;
    dst.Sigmoidal_Contrast(src, c);
    EXPECT_TRUE(MatchesReference(
        dst,
        [&](int p, int x, int y) {
            const double v = Pixel(src, p, x, y);
            return c > 0 ? RaiseReference(s, v) : LowerReference(s, v);
        },
        1e-4));
    EXPECT_NEAR(Pixel(dst, 0, 0, 0), 0.0f, 1e-5);
    EXPECT_NEAR(Pixel(dst, 0, 1, 0), 0.5f, 1e-5);
    // The top end has a looser bound than the other two fixed points.
    EXPECT_NEAR(Pixel(dst, 0, 2, 0), 1.0f, 1e-4);

    ZuImage inPlace = Snapshot(src);
    inPlace.Sigmoidal_Contrast(c);
    EXPECT_TRUE(Identical(inPlace, dst));

    // Applying the opposite strength to the result should bring back the source to within 1e-3.
    ZuImage back;
    back.Sigmoidal_Contrast(dst, -c);
    EXPECT_TRUE(MatchesReference(
        back, [&](int p, int x, int y) { return Pixel(src, p, x, y); }, 1e-3));
}

// The negative strengths run through LowerReference. 0.75 is just past the one-half threshold
// below which the source is copied.
INSTANTIATE_TEST_SUITE_P(Strengths, SigmoidalContrastTest,
                         ::testing::Values(3.0f, -3.0f, 8.0f, -8.0f, 0.75f));

// Beyond the curve's ends the inverse has no logarithm to take: the nearer end, never NaN.
TEST(SigmoidalContrast, LoweringPinsLevelsBeyondTheCurveToTheNearerEnd) {
    ZuImage src(4, 1, 1);
    // -5 and 6 lie past the curve's ends, and NaN is expected to come out as 0. The last value
    // checks that an ordinary level still follows the inverse.
    const float levels[] = {-5.0f, 6.0f, NAN, 0.25f};
    for (int x = 0; x < 4; ++x)
        PixelRef(src, 0, x, 0) = levels[x];
    ZuImage dst;
    dst.Sigmoidal_Contrast(src, -4.0f);
    EXPECT_EQ(Pixel(dst, 0, 0, 0), 0.0f);
    EXPECT_EQ(Pixel(dst, 0, 1, 0), 1.0f);
    EXPECT_EQ(Pixel(dst, 0, 2, 0), 0.0f);
    EXPECT_NEAR(Pixel(dst, 0, 3, 0), LowerReference(4.0, 0.25), 1e-5);
}

TEST(SigmoidalCurves, DestinationTheSourceCannotCoverIsRefusedUntouched) {
    ZuImage src(5, 5, 1);
    FillRandom(src, 1, 0.0f, 1.0f);
    ZuImage wider(6, 5, 1);
    ZuImage morePlanes(5, 5, 2);
    // One destination is a column wider and the other has an extra plane, so the source cannot
    // cover either.
    for (ZuImage* dst : {&wider, &morePlanes}) {
        FillRandom(*dst, 2, 0.0f, 1.0f);
        const ZuImage before = Snapshot(*dst);
        EXPECT_THROW(dst->SigmoidalCurve(src, 5.0f, 0.5f), IppStatus);
        EXPECT_THROW(dst->Sigmoidal_Contrast(src, -3.0f), IppStatus);
        // This runs after both refused calls, so neither call may have written anything.
        EXPECT_TRUE(Identical(*dst, before));
    }
}

}  // namespace
