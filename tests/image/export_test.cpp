#include <gtest/gtest.h>

#include <vector>

#include "image/zu_image.h"
#include "tests/image/image_fill.h"

namespace {

constexpr float kGuard = -12345.0f;

// The export must follow plane p, row y, column x of image with no gap, and stop there.
void ExpectExported(const ZuImage& image, const std::vector<float>& out) {
    const int w = image.size.width, h = image.size.height;
    const std::size_t count = std::size_t(image.planeCount) * w * h;
    ASSERT_GE(out.size(), count + 1);
    for (int p = 0; p < image.planeCount; ++p)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(out[(std::size_t(p) * h + y) * w + x], Pixel(image, p, x, y))
                    << "plane " << p << " (" << x << ", " << y << ")";
    EXPECT_EQ(out[count], kGuard) << "written past the last plane";
}

TEST(CopyToMatlab, PlanesOneAfterAnotherRowsWithoutPadding) {
    ZuImage image(5, 2, 3);
    Fill(image, Marker);
    std::vector<float> out(31, kGuard);
    image.CopyToMatlab(out.data());
    ExpectExported(image, out);
    EXPECT_EQ(out[10], Marker(1, 0, 0)) << "plane 1 starts after 10 floats";
    EXPECT_EQ(out[29], Marker(2, 4, 1));
}

TEST(CopyToMatlab, ARectangleViewExportsOnlyItsOwnColumns) {
    ZuImage parent(9, 6, 2);
    Fill(parent, Marker);
    const ZuImage view = parent.ROI(2, 1, 3, 4);
    std::vector<float> out(2 * 3 * 4 + 1, kGuard);
    view.CopyToMatlab(out.data());
    ExpectExported(view, out);
}

// Planes of two images with different pitches, held by one image: each plane is read with its
// own pitch, not plane 0's.
TEST(CopyToMatlab, EachPlaneIsReadWithItsOwnPitch) {
    ZuImage narrow(3, 4, 1), wide(40, 4, 1);
    Fill(narrow, Marker);
    Fill(wide, [](int, int x, int y) { return Marker(1, x, y); });
    ASSERT_NE(narrow.steps[0], wide.steps[0]);
    float* planes[2] = {narrow.planes[0], wide.planes[0]};
    ZuImage both(planes[0], IppiSize{3, 4}, 2);  // arrays owned, pixels not
    both.planes[1] = planes[1];
    both.steps[0] = narrow.steps[0];
    both.steps[1] = wide.steps[0];
    std::vector<float> out(2 * 3 * 4 + 1, kGuard);
    both.CopyToMatlab(out.data());
    ExpectExported(both, out);
}

}  // namespace
