// The radius check that callers make before any image exists must agree with the filter itself:
// every radius it accepts is taken by the blur on an image, every radius it refuses is refused.
#include "sharpen/talvik_radius.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sharpen/gauss_blur_decimate.h"
#include "sharpen/talvik_blurs.h"

namespace {

// What the filter does with the radius on a small image: the same single-precision sigma and the
// same refusals before any pixel is written.
bool FilterTakes(double radius, IppiSize size) {
    try {
        CheckGaussBlurDecimate(size, static_cast<float>(radius), TalvikBlurs::kKernelFactor);
        return true;
    } catch (IppStatus) {
        return false;
    }
}

TEST(TalvikRadius, AgreesWithTheFilterOnEveryKindOfRadius) {
    const double kLargestKept = 268435440.0;  // 4 s rounds up to the largest kernel half that fits
    const double radii[] = {-1.0,
                            0.0,
                            1e-60,  // 0 in single precision
                            1e-46,
                            1.5e-45,  // the smallest single-precision number above 0
                            1e-30,
                            0.1,
                            1.0,
                            5.0,
                            1000.0,
                            kLargestKept,
                            std::nextafter(float(kLargestKept), 1e30f),
                            3e8,
                            1e38,
                            3.5e38,  // infinite in single precision
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (double radius : radii) {
        const bool accepted = JudgeTalvikRadius(radius) == RadiusVerdict::Accepted;
        EXPECT_EQ(accepted, FilterTakes(radius, IppiSize{9, 7})) << radius;
    }
    EXPECT_EQ(JudgeTalvikRadius(kLargestKept), RadiusVerdict::Accepted);
    EXPECT_EQ(JudgeTalvikRadius(3e8), RadiusVerdict::KernelTooLarge);
    EXPECT_EQ(JudgeTalvikRadius(1e-60), RadiusVerdict::NotAboveZero);
    EXPECT_EQ(JudgeTalvikRadius(3.5e38), RadiusVerdict::Infinite);
}

// The figure the command line states: the filter takes it, and nothing above it.
TEST(TalvikRadius, TheLargestRadiusIsTheLastOneTaken) {
    EXPECT_EQ(LargestTalvikRadius(), 268435440.0);
    EXPECT_TRUE(FilterTakes(268435440.0, IppiSize{9, 7}));
    EXPECT_FALSE(FilterTakes(std::nextafter(268435440.0f, 1e30f), IppiSize{9, 7}));
}

}  // namespace
