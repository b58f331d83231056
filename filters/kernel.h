// Kernel: the taps of a symmetric one-dimensional filter of odd length 2r + 1, applied along rows
// and columns by ZuImage::Filter and ZuImage::Filter_With_Pad.
//
// Taps the kernel builds are its own and released with it; taps a caller wraps stay the caller's
// and must outlive the kernel. A kernel is not copied (a copy would release owned taps twice).
#pragma once

#include <cstdint>

struct Kernel {
    enum KERNEL_TYPE : int {
        KERNEL_SPARSE_121 = 0,  // 0.25 on the first tap, 0.5 on the centre, 0.25 on the last
        KERNEL_GAUSSIAN = 1,    // any value other than 0: sampled Gaussian of sigma, sum 1
    };

    std::int32_t radius;
    std::int32_t size;
    std::int32_t sigma;  // 0 for taps supplied by the caller
    float* taps;
    bool ownsTaps;

    // Throws IppStatus for a negative or too large radius, and for the Gaussian with sigma 0.
    Kernel(KERNEL_TYPE type, int r, int sigma);
    // Wraps the caller's 2r + 1 taps without copying them.
    Kernel(float* taps, int r);
    Kernel(const Kernel&) = delete;
    Kernel& operator=(const Kernel&) = delete;
    ~Kernel();
};
