// Linear range stretch of ZuImage: every plane shifted by lo, then every plane divided by hi - lo.
#include "image/zu_image.h"

// With hi equal to lo the division is refused by the primitive and every plane keeps v - lo.
void ZuImage::Stretch_Range(float lo, float hi) {
    *this -= lo;
    const float d = hi - lo;
    *this /= d;
}

// Every plane is stretched by plane 0's extremes, not its own.
void ZuImage::Stretch_Range() {
    if (planeCount == 0)
        return;  // no plane 0 to measure
    Stretch_Range(Min(), Max());
}
