// Kernel construction: the sparse 1-2-1 shape and the sampled, normalised Gaussian.
#include "filters/kernel.h"

#include <cmath>
#include <cstdint>

#include "platform/ipp/ipp_types.h"

namespace {

// 2r + 1 taps must fit an int; anything larger could not be allocated anyway.
int CheckedSize(int r) {
    if (r < 0 || r > (INT32_MAX - 1) / 2)
        throw ippStsSizeErr;
    return 2 * r + 1;
}

void FillSparse121(float* taps, int size) {
    // Written in this order, so that a single tap (r = 0) ends as the last write, 0.25.
    taps[0] = 0.25f;
    taps[(size - 1) / 2] = 0.5f;
    taps[size - 1] = 0.25f;
}

void FillGaussian(float* taps, int r, int size, int sigma) {
    // The squares are integers; 64 bits keep them exact where 32 would overflow.
    const float twoSigma2 = 2.0f * static_cast<float>(std::int64_t{sigma} * sigma);
    float sum = 0.0f;
    for (int i = 0; i < size; ++i) {
        const std::int64_t d = i - r;
        taps[i] = std::exp(static_cast<float>(-(d * d)) / twoSigma2);
        sum += taps[i];
    }
    for (int i = 0; i < size; ++i)
        taps[i] /= sum;
}

}  // namespace

Kernel::Kernel(KERNEL_TYPE type, int r, int s)
    : radius(r), size(CheckedSize(r)), sigma(s), taps(nullptr), ownsTaps(true) {
    // Sigma 0 would make the centre tap 0/0.
    if (type != KERNEL_SPARSE_121 && s == 0)
        throw ippStsBadArgErr;
    taps = new float[size]();
    if (type == KERNEL_SPARSE_121)
        FillSparse121(taps, size);
    else
        FillGaussian(taps, r, size, s);
}

Kernel::Kernel(float* callerTaps, int r)
    : radius(r), size(CheckedSize(r)), sigma(0), taps(callerTaps), ownsTaps(false) {}

Kernel::~Kernel() {
    if (ownsTaps)
        delete[] taps;
}
