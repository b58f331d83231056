// The float-array kernels of the sharpening run with SSE intrinsics.
//
// Each kernel spreads its scalars and constants into vectors once, then runs one OpenMP region
// whose static schedule gives every thread one contiguous run of rows; a thread walks its rows
// upwards and each row in groups of four (unaligned loads, one aligned store per output). Selects
// and clamps are lane-wise (and/andnot/or, min, max), so the inner loop has no branches. All loads
// of a group come before its stores, which is what lets an output be one of the inputs. The
// per-element steps live in kernel_lanes.h, shared with the fused passes of the sharpening run.
#include "sharpen/kernels.h"

#include "sharpen/kernel_lanes.h"

using zu_lanes::Constants;
using zu_lanes::ForEachGroup;

void ApplyUnsharpMaskZu(float* dst, const float* src, const float* blur, int rows, int cols,
                        int stride, float amount) {
    const Constants k;
    const __m128 vAmount = _mm_set1_ps(amount);
    ForEachGroup(rows, cols, stride, [=](std::ptrdiff_t i) {
        const __m128 s = _mm_loadu_ps(src + i);
        const __m128 b = _mm_loadu_ps(blur + i);
        _mm_store_ps(dst + i, zu_lanes::Unsharp(s, b, vAmount, k));
    });
}

void ApplyUnsharpMaskPhotoshopZu(float* dst, const float* src, const float* blur, int rows,
                                 int cols, int stride, float amount, float threshold) {
    const Constants k;
    const __m128 vAmount = _mm_set1_ps(amount);
    const __m128 vThreshold = _mm_set1_ps(threshold);
    const __m128 vNegThreshold = _mm_set1_ps(-threshold);  // sign flipped, nothing else
    ForEachGroup(rows, cols, stride, [=](std::ptrdiff_t i) {
        const __m128 s = _mm_loadu_ps(src + i);
        const __m128 b = _mm_loadu_ps(blur + i);
        _mm_store_ps(dst + i,
                     zu_lanes::UnsharpThresholded(s, b, vAmount, vThreshold, vNegThreshold, k));
    });
}

void TalvikAuxSseZu(float* dst, const float* src, const float* darkPass, const float* lightPass,
                    int rows, int cols, int stride) {
    const Constants k;
    ForEachGroup(rows, cols, stride, [=](std::ptrdiff_t i) {
        const __m128 s = _mm_loadu_ps(src + i);
        const __m128 dark = _mm_loadu_ps(darkPass + i);
        const __m128 light = _mm_loadu_ps(lightPass + i);
        _mm_store_ps(dst + i, zu_lanes::Combine(s, dark, light, k));
    });
}

void ApplyTonalMaskZu(float* dst, const float* unfiltered, const float* filtered, int rows,
                      int cols, int stride, float shadowFactor, float midtoneFactor,
                      float highlightFactor) {
    const Constants k;
    const zu_lanes::TonalLanes f(shadowFactor, midtoneFactor, highlightFactor);
    ForEachGroup(rows, cols, stride, [=](std::ptrdiff_t i) {
        const __m128 u = _mm_loadu_ps(unfiltered + i);
        const __m128 v = _mm_loadu_ps(filtered + i);
        _mm_store_ps(dst + i, zu_lanes::Tonal(u, v, f, k));
    });
}

void ExtractYChannelZu(float* dst, const float* red, const float* green, const float* blue,
                       int rows, int cols, int stride) {
    ForEachGroup(rows, cols, stride, [=](std::ptrdiff_t i) {
        _mm_store_ps(dst + i, zu_lanes::Luma(_mm_loadu_ps(red + i), _mm_loadu_ps(green + i),
                                             _mm_loadu_ps(blue + i)));
    });
}

void SetYChannelOutputZu(float* red, float* green, float* blue, const float* luma,
                         const float* lumaOut, int rows, int cols, int stride, float opacity) {
    const __m128 vOpacity = _mm_set1_ps(opacity);
    ForEachGroup(rows, cols, stride, [=](std::ptrdiff_t i) {
        const __m128 d =
            _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(lumaOut + i), _mm_loadu_ps(luma + i)), vOpacity);
        zu_lanes::AddToColourPlanes(red, green, blue, i, d);
    });
}
