// Checks the composed filters make on their operands before writing anything. A refused call
// throws the status by value, as the blurs do, and leaves every image as it was.
#pragma once

#include "image/zu_image.h"

namespace zu_filters {

inline void Require(bool ok, IppStatus status) {
    if (!ok)
        throw status;
}

// True when any plane of a and any plane of b cover common bytes (views of one parent included).
bool SharePlanes(ZuImage const& a, ZuImage const& b);

// True when plane i of a and plane j of b cover common bytes.
bool SharePlane(ZuImage const& a, int i, ZuImage const& b, int j);

inline bool SameSize(ZuImage const& a, ZuImage const& b) {
    return a.size.width == b.size.width && a.size.height == b.size.height;
}

}  // namespace zu_filters
