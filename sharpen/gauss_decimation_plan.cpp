// The decimation plan of GaussBlurDecimate, apart from the blur so that callers which only judge
// a sigma (the command line) need none of the image code.
#include <climits>
#include <cmath>

#include "sharpen/gauss_blur_decimate.h"

namespace {

// Decimation pays off only for a blur wider than this sigma on an image whose smaller side is
// above this many pixels; each halving keeps both true of the image it halves.
constexpr float kDecimateAboveSigma = 4.0f;
constexpr int kDecimateAboveSide = 500;

}  // namespace

GaussDecimationPlan PlanGaussBlurDecimate(IppiSize size, float sigma, int kernelFactor) {
    GaussDecimationPlan plan{1, sigma, size, 0};
    int m = size.width < size.height ? size.width : size.height;
    // The side is tested before each halving and the sigma after it.
    if (plan.sigma > kDecimateAboveSigma) {
        while (m > kDecimateAboveSide) {
            plan.sigma = plan.sigma * 0.5f;
            plan.factor = plan.factor * 2;
            m = m / 2;
            if (plan.sigma <= kDecimateAboveSigma)
                break;
        }
    }
    plan.smallSize = IppiSize{size.width / plan.factor, size.height / plan.factor};
    // n = 2 * ceilf(kernelFactor * s) + 1, refused before an undefined conversion or an overflow:
    // half must be a number in [0, (INT_MAX - 1) / 2]; the bound is taken a little lower so that
    // its float form (1073741760) is itself within range.
    const float half = std::ceil(static_cast<float>(kernelFactor) * plan.sigma);
    if (!(half >= 0.0f && half <= static_cast<float>((INT_MAX - 1) / 2 - 64)))
        throw ippStsKernelSizeErr;
    plan.kernelSize = 2 * static_cast<int>(half) + 1;
    return plan;
}
