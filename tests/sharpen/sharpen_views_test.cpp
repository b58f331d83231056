// The sharpening run on views of a wider image: the view's pixels are sharpened exactly as an
// image of their own would be, and nothing of the parent outside the view is written.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "image/zu_image.h"
#include "sharpen/talvik_filter.h"
#include "sharpen/talvik_wrapper.h"
#include "sharpen_test_util.h"
#include "tests/image/image_fill.h"

namespace {

using sharpen_test::RegionsIdentical;

float Texture(int p, int x, int y) {
    return 0.5f + 0.4f * std::sin(0.9f * x + p) * std::cos(0.7f * y - p) +
           (((x + y + p) % 3) ? 0.05f : -0.05f);
}

float Sentinel(int p, int x, int y) {
    return -3.0f - float(p * 1000 + y * 100 + x);
}

// Parent of 12 x 6 (a pitch of 64 bytes, as a 5-wide plane has); the view is the 5 x 4 rectangle
// at column 4, row 1, so its rows start on 16 bytes and each row's last group of four would reach
// parent columns 9 to 11.
constexpr int kParentWidth = 12, kParentHeight = 6;
constexpr int kX = 4, kY = 1, kW = 5, kH = 4;

bool InView(int x, int y) {
    return x >= kX && x < kX + kW && y >= kY && y < kY + kH;
}

// Parent: the texture inside the view, sentinels outside.
ZuImage MakeParent(int planes) {
    ZuImage parent(kParentWidth, kParentHeight, planes);
    for (int p = 0; p < planes; ++p)
        for (int y = 0; y < kParentHeight; ++y)
            for (int x = 0; x < kParentWidth; ++x)
                PixelRef(parent, p, x, y) =
                    InView(x, y) ? Texture(p, x - kX, y - kY) : Sentinel(p, x, y);
    return parent;
}

ZuImage MakeAlone(int planes) {
    ZuImage alone(kW, kH, planes);
    for (int p = 0; p < planes; ++p)
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                PixelRef(alone, p, x, y) = Texture(p, x, y);
    return alone;
}

::testing::AssertionResult OutsideUntouched(ZuImage& parent) {
    for (int p = 0; p < parent.planeCount; ++p)
        for (int y = 0; y < kParentHeight; ++y)
            for (int x = 0; x < kParentWidth; ++x)
                if (!InView(x, y) && PixelRef(parent, p, x, y) != Sentinel(p, x, y))
                    return ::testing::AssertionFailure()
                           << "plane " << p << " (" << x << ", " << y << ") was written";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ViewEquals(ZuImage& parent, int p, ZuImage& alone, int q) {
    return RegionsIdentical([&](int x, int y) { return PixelRef(parent, p, kX + x, kY + y); },
                            [&](int x, int y) { return PixelRef(alone, q, x, y); }, kW, kH);
}

TalvikWrapperParams Settings(ZuImage* image, int channel, float shadows) {
    return {image, channel, 150.0f, 1.5f, 0.0f, 80.0f, 0.8f, 2.0f, shadows, 0.0f, 0.0f, 70.0f};
}

// Every fused pass: per plane, luminance, grey, with and without the tonal mask.
TEST(SharpenOnAView, GivesTheViewsPixelsTheirOwnResultAndLeavesTheParent) {
    struct Case {
        int planes, channel;
        float shadows;
    };
    for (const Case c : {Case{3, 0, 0.0f}, Case{3, 0, 40.0f}, Case{3, 1, 0.0f}, Case{3, 1, 40.0f},
                         Case{1, 1, 0.0f}}) {
        ZuImage parent = MakeParent(c.planes);
        ZuImage alone = MakeAlone(c.planes);
        {
            ZuImage view = parent.ROI(kX, kY, kW, kH);
            TalvikWrapperParams onView = Settings(&view, c.channel, c.shadows);
            TalvikWrapper(onView);
        }
        TalvikWrapperParams onAlone = Settings(&alone, c.channel, c.shadows);
        TalvikWrapper(onAlone);
        EXPECT_TRUE(OutsideUntouched(parent)) << c.planes << " planes, channel " << c.channel;
        for (int p = 0; p < c.planes; ++p)
            EXPECT_TRUE(ViewEquals(parent, p, alone, p)) << "plane " << p;
    }
}

TEST(SharpenOnAView, TalvikFilterIntoAViewWritesOnlyTheView) {
    ZuImage parent = MakeParent(1);
    ZuImage src = MakeAlone(1);
    ZuImage alone(kW, kH, 1);
    TalvikFilterParams params{1.2f, 1.5f, 0.0f, 0.9f, 0.7f, 0.01f};
    {
        ZuImage view = parent.ROI(kX, kY, kW, kH);
        TalvikFilter(src, view, params);
    }
    TalvikFilter(src, alone, params);
    EXPECT_TRUE(OutsideUntouched(parent));
    EXPECT_TRUE(ViewEquals(parent, 0, alone, 0));
}

// Destinations the pass cannot write within their bounds with aligned stores are refused before
// anything is written, with the status that names the fault.
TEST(SharpenOnAView, TalvikFilterRefusesADestinationItCannotWrite) {
    struct Case {
        std::string name;
        std::function<ZuImage(ZuImage&)> make;
        IppStatus expected;
    };
    const Case cases[] = {
        {"column 1", [](ZuImage& p) { return p.ROI(kX + 1, kY, kW, kH); }, ippStsStepErr},
        {"narrower", [](ZuImage& p) { return p.ROI(kX, kY, kW - 1, kH); }, ippStsSizeErr},
        {"shorter", [](ZuImage& p) { return p.ROI(kX, kY, kW, kH - 1); }, ippStsSizeErr},
        {"empty", [](ZuImage&) { return ZuImage(); }, ippStsSizeErr},
    };
    ZuImage src = MakeAlone(1);
    TalvikFilterParams params{1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    for (const Case& c : cases) {
        ZuImage parent = MakeParent(1);
        {
            ZuImage dst = c.make(parent);
            try {
                TalvikFilter(src, dst, params);
                ADD_FAILURE() << c.name << ": not refused";
            } catch (IppStatus status) {
                EXPECT_EQ(status, c.expected) << c.name;
            }
        }
        EXPECT_TRUE(OutsideUntouched(parent)) << c.name;
        EXPECT_EQ(PixelRef(parent, 0, kX, kY), Texture(0, 0, 0)) << c.name;
    }
}

// The driver refuses a working image at an odd column the same way, before any temporary.
TEST(SharpenOnAView, TalvikWrapperRefusesAViewAtAnOddColumn) {
    ZuImage parent = MakeParent(3);
    ZuImage view = parent.ROI(kX + 1, kY, kW - 1, kH);
    TalvikWrapperParams params = Settings(&view, 0, 0.0f);
    EXPECT_THROW(TalvikWrapper(params), IppStatus);
    EXPECT_TRUE(OutsideUntouched(parent));
}

}  // namespace
