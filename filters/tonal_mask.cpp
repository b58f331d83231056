// Tonal mask of whole images: mixes a filtered image with the unfiltered one by a weight that
// depends on the tone (shadows, midtones, highlights), one weight for every plane.
//
// Built from the image core's whole-plane operations in a fixed order, so that on one plane it
// gives the same floats as the per-pixel tonal-mask kernel.
#include "filters/operand_checks.h"

using zu_filters::Require;
using zu_filters::SameSize;
using zu_filters::SharePlanes;

namespace {

constexpr float kLumaRed = 0.299f;
constexpr float kLumaGreen = 0.587f;
constexpr float kLumaBlue = 0.114f;

// The tone L in plane 0: luminance of a three-plane image, else the image's own plane 0.
void FillTone(ZuImage& tone, ZuImage const& unfiltered) {
    if (unfiltered.planeCount != 3) {
        tone.Copy(unfiltered);
        return;
    }
    const ZuImage red = unfiltered.Plane(0);
    const ZuImage green = unfiltered.Plane(1);
    const ZuImage blue = unfiltered.Plane(2);
    tone = red * kLumaRed;
    {
        ZuImage product(green * kLumaGreen);
        tone += product;
    }
    ZuImage product(blue * kLumaBlue);
    tone += product;
}

void RequireTonalShapes(ZuImage const& dst, ZuImage const& unfiltered, ZuImage const& filtered) {
    Require(unfiltered.planeCount > 0 && SameSize(filtered, unfiltered), ippStsSizeErr);
    Require(filtered.planeCount == unfiltered.planeCount || filtered.planeCount == 1,
            ippStsSizeErr);
    if (dst.planeCount != 0) {
        Require(dst.planeCount == unfiltered.planeCount && SameSize(dst, unfiltered),
                ippStsSizeErr);
    }
    // The unfiltered planes are read again after the destination's planes are overwritten.
    Require(!SharePlanes(dst, unfiltered), ippStsBadArgErr);
}

}  // namespace

void ZuImage::ApplyTonalMask(ZuImage const& unfiltered, ZuImage const& filtered, float s, float m,
                             float h) {
    RequireTonalShapes(*this, unfiltered, filtered);
    ZuImage filteredCopy;
    filteredCopy.Copy(filtered);
    if (planeCount == 0)
        Init(unfiltered);

    ZuImage tone;
    FillTone(tone, unfiltered);

    ZuImage shadow = Plane(0);
    shadow = tone * 2.0f;
    ZuImage highlight;
    highlight.Copy(shadow);
    shadow *= -1.0f;
    shadow += 1.0f;
    shadow.Threshold_LT(shadow, 0.0f);
    highlight -= 1.0f;
    highlight.Threshold_LT(highlight, 0.0f);

    ZuImage midtone;
    midtone = shadow + highlight;
    midtone -= 1.0f;
    midtone *= -m;

    shadow = shadow * s;
    {
        ZuImage product(highlight * h);
        shadow += product;
    }
    shadow += midtone;
    shadow.Threshold(0.0f, 0.0f, 1.0f, 1.0f);

    for (int i = 1; i < planeCount; ++i) {
        ZuImage weight = Plane(i);
        weight.Copy(shadow);
    }

    ZuImage complement;
    complement = *this * -1.0f;
    complement += 1.0f;
    complement *= unfiltered;
    *this *= filteredCopy;
    *this += complement;
}
