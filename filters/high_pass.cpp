// High-pass filters of ZuImage: the image minus its Gaussian blur, centred on mid grey.
#include "filters/operand_checks.h"
#include "platform/ipp/ipp.h"

using zu_filters::Require;
using zu_filters::SameSize;
using zu_filters::SharePlane;

namespace {

// The blur of the half-strength high pass always spreads over four sigmas.
constexpr int kHighPassKernelFactor = 4;

}  // namespace

// The halved source is saved before the blur, so this image may be src itself. `flag` is kept for
// callers and has no effect.
void ZuImage::HighPassFilter(const ZuImage& src, float sigma, bool flag) {
    (void)flag;
    if (planeCount != 0)
        Require(planeCount == src.planeCount && SameSize(*this, src), ippStsSizeErr);
    if (planeCount == 0)
        Init(src);
    ZuImage half;
    half = src * 0.5f;
    GaussBlurDecimate(src, sigma, kHighPassKernelFactor);
    *this *= -1.0f;
    *this += 1.0f;
    *this *= 0.5f;
    *this += half;
}

// The blur is written before src is read again, so a destination sharing src's plane 0 is
// refused with nothing written.
void ZuImage::HighPassPS(const ZuImage& src, float sigma, int kernelFactor) {
    Require(src.planeCount > 0, ippStsSizeErr);
    if (planeCount != 0) {
        Require(!SharePlane(*this, 0, src, 0), ippStsBadArgErr);
        Require(planeCount <= src.planeCount && SameSize(*this, src), ippStsSizeErr);
    }
    if (planeCount == 0)
        Init(src);
    GaussBlurDecimate(src, sigma, kernelFactor);
    for (int i = 0; i < planeCount; ++i) {
        ippiSub_32f_C1R(planes[i], steps[i], src.planes[i], src.steps[i], planes[i], steps[i],
                        size);
    }
    *this += 0.5f;
}
