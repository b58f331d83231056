// Helpers of the filter-library tests: random images, a reference comparison that names the
// worst pixel, and a refusal check that the destination was left as it was.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>

#include "image/zu_image.h"
#include "tests/image/image_compare.h"
#include "tests/image/image_fill.h"

namespace filter_test {

inline void FillRandom(ZuImage& image, unsigned seed, float lo, float hi) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(lo, hi);
    Fill(image, [&](int, int, int) { return dist(gen); });
}

// A random w x h source inside a parent with a margin of random pixels, for the borders that read
// memory around the region.
struct MarginSource {
    MarginSource(int w, int h, int planes, int margin, unsigned seed)
        : parent(w + 2 * margin, h + 2 * margin, planes), view(parent.Sub_Section(margin)) {
        FillRandom(parent, seed, 0.0f, 1.0f);
    }
    ZuImage parent;
    ZuImage view;
};

// Every pixel of every plane of `image` within `tolerance` of expected(plane, x, y).
inline ::testing::AssertionResult MatchesReference(
    const ZuImage& image, const std::function<double(int, int, int)>& expected, double tolerance) {
    double worst = -1.0;
    int wp = 0, wx = 0, wy = 0;
    for (int p = 0; p < image.planeCount; ++p)
        for (int y = 0; y < image.size.height; ++y)
            for (int x = 0; x < image.size.width; ++x) {
                double d = std::fabs(double(Pixel(image, p, x, y)) - expected(p, x, y));
                if (std::isnan(d))
                    d = INFINITY;
                if (d > worst) {
                    worst = d;
                    wp = p;
                    wx = x;
                    wy = y;
                }
            }
    if (worst <= tolerance)
        return ::testing::AssertionSuccess();
    std::ostringstream msg;
    msg.precision(9);
    msg << "largest difference " << worst << " at plane " << wp << " (" << wx << ", " << wy
        << "): " << Pixel(image, wp, wx, wy) << " vs " << expected(wp, wx, wy) << ", tolerance "
        << tolerance;
    return ::testing::AssertionFailure() << msg.str();
}

// Same plane count, size and bits, and an owned deep copy: the image tests' own.
inline ::testing::AssertionResult Identical(const ZuImage& a, const ZuImage& b) {
    return SamePixels(a, b);
}
using ::Snapshot;

}  // namespace filter_test
