// Export of every plane into one contiguous float array, for outside numerical tools.
#include <algorithm>

#include "image/zu_image.h"

// Each plane is read with its own pitch, so a view whose planes have different pitches exports
// correctly; the padding beyond width floats at the end of a row is skipped.
void ZuImage::CopyToMatlab(float* dst) const {
    for (int p = 0; p < planeCount; ++p) {
        for (int y = 0; y < size.height; ++y) {
            const float* row = planes[p] + std::ptrdiff_t(y) * (steps[p] / 4);
            dst = std::copy(row, row + size.width, dst);
        }
    }
}
