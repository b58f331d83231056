// ZuImage::UsmPS: an unsharp mask confined by a threshold mask taken from the positive detail.
//
// Every step is one whole-plane operation over every plane before the next step, in a fixed
// order, so the single-precision result is reproducible; the three work images live for one call.
#include "filters/operand_checks.h"

using zu_filters::Require;
using zu_filters::SameSize;
using zu_filters::SharePlanes;

namespace {

// Both blurs of the mask spread over five sigmas with the edge pixels replicated.
constexpr int kUsmSpreadFactor = 5;

void ClampToUnit(ZuImage& image) {
    image.Threshold(0.0f, 0.0f, 1.0f, 1.0f);
}

// blur becomes N = 1 - clamp((1 - blur) + src, 0, 1), the negative part of the detail, by these
// six passes in this order (their rounding is part of the result).
void TurnBlurIntoNegativePart(ZuImage& blur, ZuImage const& src) {
    blur = blur * -1.0f;
    blur += 1.0f;
    blur += src;
    ClampToUnit(blur);
    blur *= -1.0f;
    blur += 1.0f;
}

// Every plane of the mask becomes the product of all planes: 1 only where every plane passed.
void CombineMaskPlanes(ZuImage& mask) {
    ZuImage first = mask.Plane(0);
    for (int i = 1; i < mask.planeCount; ++i) {
        const ZuImage other = mask.Plane(i);
        first *= other;
    }
    for (int i = 1; i < mask.planeCount; ++i) {
        ZuImage other = mask.Plane(i);
        other = first;
    }
}

}  // namespace

// The source is read again after this image is written, so the two must not share pixels.
void ZuImage::UsmPS(ZuImage const& src, float amount, float radius, float threshold) {
    Require(src.planeCount > 0, ippStsSizeErr);
    if (planeCount != 0)
        Require(planeCount == src.planeCount && SameSize(*this, src), ippStsSizeErr);
    Require(!SharePlanes(*this, src), ippStsBadArgErr);
    if (planeCount == 0)
        Init(src);
    const float a = amount / 100.0f;

    ZuImage blur;
    blur.Gauss_Blur(src, radius, kUsmSpreadFactor, true);
    ZuImage detail;
    detail = src - blur;
    ClampToUnit(detail);
    TurnBlurIntoNegativePart(blur, src);

    ZuImage mask;
    mask.Threshold(detail, threshold, 0.0f, threshold, 1.0f);
    CombineMaskPlanes(mask);
    mask.Gauss_Blur(mask, radius, kUsmSpreadFactor, true);

    detail -= blur;
    detail *= a;
    *this = src + detail;
    ClampToUnit(*this);
    *this *= mask;
    mask *= -1.0f;
    mask += 1.0f;
    mask *= src;
    *this += mask;
}
