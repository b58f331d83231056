// Which views of one parent share pixels: the rule every composed filter refuses by.
#include <gtest/gtest.h>

#include "filters/operand_checks.h"

namespace {

struct ViewCase {
    const char* name;
    int x1, y1, w1, h1;
    int x2, y2, w2, h2;
    bool share;
};

class SharePlanesTest : public ::testing::TestWithParam<ViewCase> {};

TEST_P(SharePlanesTest, ViewsOfOneParent) {
    const ViewCase c = GetParam();
    // The parent is 40 by 20 with two planes, and every rectangle in the table below lies inside
    // it.
    ZuImage parent(40, 20, 2);
    const ZuImage first = parent.ROI(c.x1, c.y1, c.w1, c.h1);
    const ZuImage second = parent.ROI(c.x2, c.y2, c.w2, c.h2);
    EXPECT_EQ(zu_filters::SharePlanes(first, second), c.share);
    // Both argument orders are checked, so the answer must not depend on which view comes first.
    EXPECT_EQ(zu_filters::SharePlanes(second, first), c.share);
}

// Rectangles are half-open: in OneColumnOverlap the first view spans columns 0 to 20 and the
// second starts at 20, so column 20 is shared, while SideBySide stops at 19. LeftBelowRight shares
// rows 2 to 4 but no column, so it is false. CornerTouch shares only pixel (9, 9).
INSTANTIATE_TEST_SUITE_P(
    Rectangles, SharePlanesTest,
    ::testing::Values(ViewCase{"SideBySide", 0, 0, 20, 20, 20, 0, 20, 20, false},
                      ViewCase{"OneColumnOverlap", 0, 0, 21, 20, 20, 0, 20, 20, true},
                      ViewCase{"Stacked", 0, 0, 40, 10, 0, 10, 40, 10, false},
                      ViewCase{"LeftBelowRight", 30, 0, 10, 5, 0, 2, 10, 5, false},
                      ViewCase{"InsideAnother", 0, 0, 40, 20, 5, 5, 2, 2, true},
                      ViewCase{"CornerTouch", 0, 0, 10, 10, 9, 9, 5, 5, true}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return info.param.name; });

TEST(SharePlanes, SeparateImagesAndPlanes) {
    ZuImage a(8, 8, 3), b(8, 8, 3);
    EXPECT_FALSE(zu_filters::SharePlanes(a, b));
    EXPECT_TRUE(zu_filters::SharePlanes(a, a));
    const ZuImage second = a.Plane(1);
    EXPECT_TRUE(zu_filters::SharePlanes(a, second));
    // The test expects a and its second plane to share planes as wholes, while plane 0 of each is
    // reported apart.
    EXPECT_FALSE(zu_filters::SharePlane(a, 0, second, 0));
}

}  // namespace
