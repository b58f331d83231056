// The radius check that callers make before any image exists must agree with the filter itself:
// every radius it accepts is taken by the blur on an image, every radius it refuses is refused.
#include "sharpen/talvik_radius.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/filter_api/filter_settings.h"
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

// The command line checks a radius from the settings table alone, so the table's range must be
// the filter's: its largest radius is the one the filter keeps, and within the range the filter
// refuses only a radius that single precision makes 0.
TEST(TalvikRadius, TheSettingsTableStatesTheFiltersRange) {
    EXPECT_EQ(kLargestRadius, LargestTalvikRadius());
    for (const FilterSetting& setting : kFilterSettings) {
        if (setting.kind == SettingKind::Radius) {
            EXPECT_EQ(setting.low, 0.0) << setting.option;
            EXPECT_EQ(setting.high, LargestTalvikRadius()) << setting.option;
        }
    }
    const double inRange[] = {
        1e-60,         1e-46, 1.5e-45, 1e-30, 0.1, 5.0, std::nextafter(kLargestRadius, 0.0),
        kLargestRadius};
    for (double radius : inRange) {
        EXPECT_EQ(JudgeTalvikRadius(radius) == RadiusVerdict::Accepted,
                  static_cast<float>(radius) > 0.0f)
            << radius;
    }
}

}  // namespace
