#include "sharpen/talvik_radius.h"

#include <cmath>

#include "sharpen/gauss_blur_decimate.h"
#include "sharpen/talvik_blurs.h"

RadiusVerdict JudgeTalvikRadius(double radius) {
    const float sigma = static_cast<float>(radius);
    if (std::isinf(sigma)) {
        return RadiusVerdict::Infinite;
    }
    if (!(sigma > 0.0f)) {
        return RadiusVerdict::NotAboveZero;
    }
    try {
        PlanGaussBlurDecimate(IppiSize{1, 1}, sigma, TalvikBlurs::kKernelFactor);
    } catch (IppStatus) {
        return RadiusVerdict::KernelTooLarge;
    }
    return RadiusVerdict::Accepted;
}
