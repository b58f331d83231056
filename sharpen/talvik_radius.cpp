#include "sharpen/talvik_radius.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "sharpen/gauss_blur_decimate.h"
#include "sharpen/talvik_blurs.h"

namespace {

std::uint32_t BitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float FromBits(std::uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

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

double LargestTalvikRadius() {
    // Found by asking the judge, so that the figure stated is the one the filter keeps. Positive
    // floats are ordered as their bit patterns, and a radius is taken up to a point and refused
    // beyond it: a binary search between 1 and infinity.
    static const double largest = [] {
        std::uint32_t taken = BitsOf(1.0f);
        std::uint32_t refused = BitsOf(std::numeric_limits<float>::infinity());
        while (refused - taken > 1) {
            const std::uint32_t middle = taken + (refused - taken) / 2;
            if (JudgeTalvikRadius(FromBits(middle)) == RadiusVerdict::Accepted) {
                taken = middle;
            } else {
                refused = middle;
            }
        }
        return double(FromBits(taken));
    }();
    return largest;
}
