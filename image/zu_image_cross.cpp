// A test pattern drawn in place: zeros along the two diagonals and a vertical centre line of every
// plane. The diagonals follow a single-precision running column, so their steps are those of the
// float sums, not of an exact line.
#include <algorithm>
#include <cstdint>

#include "image/zu_image.h"

namespace {

// Zeros columns [first, first + count) of row y of every plane, clipped to the row. The end is
// formed in 64 bits, so a count near INT_MAX cannot wrap.
void ZeroRun(ZuImage& image, int y, int first, int count) {
    const std::int64_t end = std::min<std::int64_t>(image.size.width, std::int64_t(first) + count);
    for (int i = 0; i < image.planeCount; ++i) {
        float* row = image.planes[i] + std::ptrdiff_t(y) * (image.steps[i] / 4);
        std::fill(row + first, row + end, 0.0f);
    }
}

// Row order(i) of i = 0 .. h-1 gets the run that starts at the running column, which advances by
// w/h while there is room for the run and one more step before the right edge.
template <typename RowOf>
void Diagonal(ZuImage& image, int t, RowOf rowOf) {
    const float c = float(image.size.width) / float(image.size.height);
    const float tc = float(t) + c;
    float x = 0.0f;
    for (int i = 0; i < image.size.height; ++i) {
        ZeroRun(image, rowOf(i), int(x), t);
        if (float(image.size.width) > x + tc)
            x = x + c;
    }
}

}  // namespace

// t <= 0 draws nothing; runs longer than the room left in a row stop at its end.
void ZuImage::CrossIt_I(int t) {
    if (t <= 0 || planeCount == 0 || size.width <= 0 || size.height <= 0)
        return;
    const int h = size.height;
    Diagonal(*this, t, [](int i) { return i; });
    Diagonal(*this, t, [h](int i) { return h - 1 - i; });
    // The centre line is t - 1 wide and starts one column right of the middle.
    const int cx = size.width / 2;
    for (int y = h - 1; y >= 0; --y)
        ZeroRun(*this, y, cx + 1, t - 1);
}
