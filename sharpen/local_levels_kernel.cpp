// The local-levels kernel on four lanes, in the frame of the sharpening kernels.
#include "sharpen/local_levels_kernel.h"

#include <cstdint>

#include "platform/ipp/ipp_types.h"
#include "sharpen/kernel_lanes.h"

void LocalAutoLevelsZu(const float* src, const float* low, const float* high, float* dst, int rows,
                       int cols) {
    if (rows <= 0 || cols <= 0)
        return;
    if (cols % 4 != 0)
        throw ippStsSizeErr;
    if (reinterpret_cast<std::uintptr_t>(dst) % 16 != 0)
        throw ippStsStepErr;
    const zu_lanes::Constants k;
    // With cols a multiple of 4 the rows are contiguous groups: the pitch is the width.
    zu_lanes::ForEachGroup(rows, cols, cols, [=](std::ptrdiff_t i) {
        const __m128 s = _mm_loadu_ps(src + i);
        const __m128 lo = _mm_loadu_ps(low + i);
        const __m128 hi = _mm_loadu_ps(high + i);
        const __m128 scaled = _mm_mul_ps(_mm_sub_ps(k.one, _mm_sub_ps(hi, lo)), s);
        _mm_store_ps(dst + i, _mm_add_ps(scaled, _mm_sub_ps(s, lo)));
    });
}
