// The decimation plan of ZuImage::GaussBlurDecimate open to its callers and tests.
#pragma once

#include "platform/ipp/ipp_types.h"

struct GaussDecimationPlan {
    int factor;          // f: a power of two, 1 when the image is blurred at full size
    float sigma;         // s: the requested sigma halved once per doubling of f
    IppiSize smallSize;  // (width / f, height / f); the full size when f is 1
    int kernelSize;      // n = 2 * ceil(kernelFactor * s) + 1, odd, possibly 1
};

// Works out f, s, the small size and n for an image of the given size. Throws
// IppStatus(ippStsKernelSizeErr) when n would not be a non-negative int (a negative, infinite or
// not-a-number sigma, or one so large that n overflows); touches no image.
GaussDecimationPlan PlanGaussBlurDecimate(IppiSize size, float sigma, int kernelFactor);

// Everything GaussBlurDecimate would refuse for this size, sigma and kernel factor, thrown as the
// same IppStatus, without allocating or writing anything: the plan, the Gaussian's size query
// (kernel sizes below 3) and its sigma test (not above 0).
void CheckGaussBlurDecimate(IppiSize size, float sigma, int kernelFactor);
