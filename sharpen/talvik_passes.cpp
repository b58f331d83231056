// Fused passes of the sharpening run; see talvik_passes.h. Every step is a lane function of
// kernel_lanes.h, the same that the kernels of kernels.h use, applied in the order of the kernel
// sequence.
#include "sharpen/talvik_passes.h"

#include "sharpen/kernel_lanes.h"

namespace {

using zu_lanes::Constants;
using zu_lanes::ForEachGroup;
using zu_lanes::PassLanes;
using zu_lanes::TonalLanes;

struct Lanes {
    Constants k;
    PassLanes dark, light;
    TonalLanes tonal;
    __m128 opacity, complement;
    explicit Lanes(const TalvikPassSettings& s)
        : dark(s.darkAmount, s.darkThreshold),
          light(s.lightAmount, s.lightThreshold),
          tonal(s.shadowFactor, s.midtoneFactor, s.highlightFactor),
          opacity(_mm_set1_ps(s.opacity)),
          complement(_mm_set1_ps(1.0f - s.opacity)) {}
};

// The combined value of source v at offset i, tonally masked against v when kTonal.
template <bool kTonal>
inline __m128 Sharpened(__m128 v, const float* darkBlur, const float* lightBlur, std::ptrdiff_t i,
                        const Lanes& l) {
    const __m128 dark = zu_lanes::Pass(v, _mm_loadu_ps(darkBlur + i), l.dark, l.k);
    const __m128 light = zu_lanes::Pass(v, _mm_loadu_ps(lightBlur + i), l.light, l.k);
    const __m128 r = zu_lanes::Combine(v, dark, light, l.k);
    return kTonal ? zu_lanes::Tonal(v, r, l.tonal, l.k) : r;
}

template <bool kTonal>
void PlaneOutput(float* plane, const float* darkBlur, const float* lightBlur, int rows, int cols,
                 int stride, const Lanes& l) {
    ForEachGroup(rows, cols, stride, [=, &l](std::ptrdiff_t i) {
        const __m128 v = _mm_loadu_ps(plane + i);
        const __m128 r = Sharpened<kTonal>(v, darkBlur, lightBlur, i, l);
        // result *= opacity; plane *= 1 - opacity; plane += result.
        _mm_store_ps(plane + i, _mm_add_ps(_mm_mul_ps(v, l.complement), _mm_mul_ps(r, l.opacity)));
    });
}

template <bool kTonal>
void LumaOutput(float* red, float* green, float* blue, const float* luma, const float* darkBlur,
                const float* lightBlur, int rows, int cols, int stride, const Lanes& l) {
    ForEachGroup(rows, cols, stride, [=, &l](std::ptrdiff_t i) {
        const __m128 y = _mm_loadu_ps(luma + i);
        const __m128 d =
            _mm_mul_ps(_mm_sub_ps(Sharpened<kTonal>(y, darkBlur, lightBlur, i, l), y), l.opacity);
        zu_lanes::AddToColourPlanes(red, green, blue, i, d);
    });
}

template <bool kTonal>
void GreyOutput(float* plane, const float* darkBlur, const float* lightBlur, int rows, int cols,
                int stride, const Lanes& l) {
    ForEachGroup(rows, cols, stride, [=, &l](std::ptrdiff_t i) {
        const __m128 y = _mm_loadu_ps(plane + i);
        const __m128 d =
            _mm_mul_ps(_mm_sub_ps(Sharpened<kTonal>(y, darkBlur, lightBlur, i, l), y), l.opacity);
        _mm_store_ps(plane + i, _mm_add_ps(y, d));
    });
}

}  // namespace

void TalvikPassesZu(float* dst, const float* src, const float* darkBlur, const float* lightBlur,
                    int rows, int cols, int stride, const TalvikPassSettings& s) {
    const Lanes l(s);
    ForEachGroup(rows, cols, stride, [=, &l](std::ptrdiff_t i) {
        const __m128 v = _mm_loadu_ps(src + i);
        _mm_store_ps(dst + i, Sharpened<false>(v, darkBlur, lightBlur, i, l));
    });
}

void TalvikPlaneOutputZu(float* plane, const float* darkBlur, const float* lightBlur, int rows,
                         int cols, int stride, const TalvikPassSettings& s) {
    const Lanes l(s);
    if (s.tonalMask)
        PlaneOutput<true>(plane, darkBlur, lightBlur, rows, cols, stride, l);
    else
        PlaneOutput<false>(plane, darkBlur, lightBlur, rows, cols, stride, l);
}

void TalvikLumaOutputZu(float* red, float* green, float* blue, const float* luma,
                        const float* darkBlur, const float* lightBlur, int rows, int cols,
                        int stride, const TalvikPassSettings& s) {
    const Lanes l(s);
    if (s.tonalMask)
        LumaOutput<true>(red, green, blue, luma, darkBlur, lightBlur, rows, cols, stride, l);
    else
        LumaOutput<false>(red, green, blue, luma, darkBlur, lightBlur, rows, cols, stride, l);
}

void TalvikGreyOutputZu(float* plane, const float* darkBlur, const float* lightBlur, int rows,
                        int cols, int stride, const TalvikPassSettings& s) {
    const Lanes l(s);
    if (s.tonalMask)
        GreyOutput<true>(plane, darkBlur, lightBlur, rows, cols, stride, l);
    else
        GreyOutput<false>(plane, darkBlur, lightBlur, rows, cols, stride, l);
}
