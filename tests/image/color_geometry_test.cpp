// Colour twist and Lab conversion between images that do not fit each other: what would be read
// out of bounds or would need a view to grow is refused before anything changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "image/zu_image.h"
#include "tests/image/image_fill.h"

namespace {

constexpr float kSwap[3][4] = {{0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0.5f}};

struct Operation {
    std::string name;
    std::function<void(ZuImage& dst, ZuImage const& src)> run;
};

const Operation kOperations[] = {
    {"Color_Twist", [](ZuImage& dst, ZuImage const& src) { dst.Color_Twist(src, kSwap); }},
    {"Convert_RGB_to_LAB", [](ZuImage& dst, ZuImage const& src) { dst.Convert_RGB_to_LAB(src); }},
};

float Before(int p, int x, int y) {
    return -1.0f - float(p * 100 + y * 10 + x);
}

// Sources narrower than the destination's pitch or shorter than it: read over the destination's
// size they would run past their planes.
TEST(ColourGeometry, ASourceSmallerThanTheDestinationIsRefused) {
    const IppiSize cases[][2] = {
        {{4, 2}, {4, 4}},    // source, destination: fewer rows
        {{16, 2}, {20, 2}},  // fewer columns than the destination's row
    };
    for (const Operation& op : kOperations)
        for (const auto& c : cases) {
            ZuImage src(c[0], 3);
            Fill(src, Marker);
            ZuImage dst(c[1], 3);
            Fill(dst, Before);
            EXPECT_THROW(op.run(dst, src), IppStatus) << op.name << " " << c[0].width;
            EXPECT_EQ(Pixel(dst, 2, c[1].width - 1, c[1].height - 1),
                      Before(2, c[1].width - 1, c[1].height - 1))
                << op.name;
        }
}

// A larger source is read over the destination's size, as every operation of the image does.
TEST(ColourGeometry, ALargerSourceIsReadOverTheDestinationsSize) {
    ZuImage src(8, 6, 3);
    Fill(src, [](int p, int x, int y) { return 0.01f * float(p + x + y); });
    ZuImage twisted(5, 4, 3);
    twisted.Color_Twist(src, kSwap);
    EXPECT_EQ(Pixel(twisted, 0, 4, 3), Pixel(src, 2, 4, 3));
    EXPECT_EQ(Pixel(twisted, 2, 4, 3), Pixel(src, 0, 4, 3) + 0.5f);

    ZuImage lab(5, 4, 3);
    lab.Convert_RGB_to_LAB(src);
    ZuImage same(5, 4, 3);
    same.Copy(src);
    same.Convert_RGB_to_LAB();
    EXPECT_EQ(Pixel(lab, 0, 4, 3), Pixel(same, 0, 4, 3));
    EXPECT_EQ(Pixel(lab, 2, 1, 2), Pixel(same, 2, 1, 2));
}

// A view (or an external image) with fewer planes than the source cannot grow: refused, and the
// parent keeps its pixels and arrays.
TEST(ColourGeometry, TwistIntoAViewWithFewerPlanesIsRefused) {
    float buffer[2 * 4 * 3] = {};
    const std::pair<const char*, std::function<ZuImage(ZuImage&)>> targets[] = {
        {"Plane", [](ZuImage& p) { return p.Plane(1); }},
        {"SubSection", [](ZuImage& p) { return p.Sub_Section(1); }},
        {"Roi", [](ZuImage& p) { return p.ROI(0, 0, 4, 3); }},
        {"External",
         [&buffer](ZuImage&) {
             return ZuImage(buffer, IppiSize{4, 3}, 2);
         }},
    };
    ZuImage src(4, 3, 3);
    Fill(src, Marker);
    for (const auto& [name, make] : targets) {
        ZuImage parent(4, 3, 2);
        Fill(parent, Before);
        float** planes = parent.planes;
        {
            ZuImage view = make(parent);
            const int count = view.planeCount;
            EXPECT_THROW(view.Color_Twist(src, kSwap), IppStatus) << name;
            EXPECT_EQ(view.planeCount, count) << name;
        }
        EXPECT_EQ(parent.planes, planes) << name;
        for (int p = 0; p < 2; ++p)
            EXPECT_EQ(Pixel(parent, p, 1, 1), Before(p, 1, 1)) << name;
    }
}

}  // namespace
