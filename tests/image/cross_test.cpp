#include <gtest/gtest.h>

#include <climits>

#include "image/zu_image.h"
#include "tests/image/image_compare.h"
#include "tests/image/image_fill.h"

namespace {

TEST(CrossIt, WorkedPatternsOnEveryPlane) {
    struct Case {
        int t;
        Rows expected;  // 1 where the pixel keeps its value
    };
    const Case cases[] = {
        // Diagonals (0,0) (1,1) (2,2) (3,2) and (3,0) (2,1) (1,2) (0,2); no centre line.
        {1, {{0, 1, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}}},
        // Runs of two; the centre line is column 3; only column 0 of rows 1 and 2 is left.
        {2, {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        ZuImage image(4, 4, 2);
        Fill(image, [](int, int, int) { return 1.0f; });
        image.CrossIt_I(c.t);
        EXPECT_TRUE(PlaneIs(image, 0, c.expected)) << "t = " << c.t;
        EXPECT_TRUE(PlaneIs(image, 1, c.expected)) << "t = " << c.t;
    }
}

TEST(CrossIt, NoLineWidthChangesNothing) {
    for (const int t : {0, -1, INT_MIN}) {
        ZuImage image(5, 3, 2);
        Fill(image, Marker);
        const ZuImage before = Snapshot(image);
        image.CrossIt_I(t);
        EXPECT_TRUE(SamePixels(image, before)) << t;
    }
}

// Runs wider than the room left in a row stop at the row's end: drawn into a rectangle view, the
// parent's pixels around it keep their values.
TEST(CrossIt, WideRunsStayInsideTheRow) {
    struct Case {
        IppiSize view;
        int t;
        Rows expected;  // 1 where the view pixel keeps its value
    };
    const Case cases[] = {
        // The centre line (columns 4 to 6) is cut at column 5.
        {{6, 6},
         4,
         {{0, 0, 0, 0, 0, 0},
          {1, 0, 0, 0, 0, 0},
          {1, 0, 0, 0, 0, 0},
          {1, 0, 0, 0, 0, 0},
          {1, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0}}},
        {{5, 3}, INT_MAX, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        ZuImage parent(c.view.width + 6, c.view.height + 4, 2);
        Fill(parent, [](int, int, int) { return 1.0f; });
        ZuImage view = parent.ROI(3, 2, c.view.width, c.view.height);
        view.CrossIt_I(c.t);
        for (int p = 0; p < 2; ++p)
            for (int y = 0; y < parent.size.height; ++y)
                for (int x = 0; x < parent.size.width; ++x) {
                    const int vx = x - 3, vy = y - 2;
                    const bool inside =
                        vx >= 0 && vy >= 0 && vx < c.view.width && vy < c.view.height;
                    const float expected = inside ? c.expected[vy][vx] : 1.0f;
                    ASSERT_EQ(Pixel(parent, p, x, y), expected)
                        << "t = " << c.t << ", plane " << p << " (" << x << ", " << y << ")";
                }
    }
}

}  // namespace
