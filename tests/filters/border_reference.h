// Reading a source pixel the way a filter with a border mode sees it, for the naive references.
#pragma once

#include "platform/ipp/ipp_border.h"
#include "tests/image/image_fill.h"

namespace filter_test {

// Pixel (x, y) of plane p, which may lie outside src: the border map decides what is read, and
// the in-memory border reads the parent's pixels around a view.
inline double ReadBordered(const ZuImage& src, int p, int x, int y, IppiBorderType border,
                           float value) {
    const int ix = ipp_border::Index(border, x, src.size.width);
    const int iy = ipp_border::Index(border, y, src.size.height);
    if (border == ippBorderConst && (ix < 0 || iy < 0))
        return value;
    return src.planes[p][std::ptrdiff_t(iy) * (src.steps[p] / 4) + ix];
}

}  // namespace filter_test
