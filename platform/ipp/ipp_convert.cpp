#include "platform/ipp/ipp_convert.h"

#include "platform/ipp/ipp_rows.h"

using ipp_detail::BadRoi;
using ipp_detail::ForEachRow;
using ipp_detail::Row;

namespace {

template <typename In>
IppStatus Widen(const In* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi) {
    return ipp_detail::MapPlane(src, srcStep, dst, dstStep, roi,
                                [](In s) { return static_cast<Ipp32f>(s); });
}

// Clamp first, then round: the clamped value always fits the integer type, the comparison form
// sends NaN to 0, and a value clamped to the type's maximum cannot round past it. The fraction
// v - trunc(v) is exact in single precision, so halves are judged without a rounded v + 0.5.
// The row is its own function with the mode fixed, so that the loop is vectorised: written
// inline, every narrow store (which may alias anything) made it reload the captured width.
template <typename Out, int kMax, bool kNearest>
void NarrowRow(const Ipp32f* __restrict s, Out* __restrict d, int width) {
    for (int x = 0; x < width; ++x) {
        float v = s[x] > 0.0f ? s[x] : 0.0f;
        v = v < float(kMax) ? v : float(kMax);
        int whole = static_cast<int>(v);
        if (kNearest)
            whole += v - static_cast<float>(whole) >= 0.5f ? 1 : 0;
        d[x] = static_cast<Out>(whole);
    }
}

template <typename Out, int kMax>
IppStatus Narrow(const Ipp32f* src, int srcStep, Out* dst, int dstStep, IppiSize roi,
                 IppRoundMode mode) {
    if (src == nullptr || dst == nullptr)
        return ippStsNullPtrErr;
    if (BadRoi(roi))
        return ippStsSizeErr;
    if (mode != ippRndZero && mode != ippRndNear)
        return ippStsNotSupportedModeErr;
    const int width = roi.width;
    if (mode == ippRndNear) {
        ForEachRow(roi, [=](int y) {
            NarrowRow<Out, kMax, true>(Row(src, srcStep, y), Row(dst, dstStep, y), width);
        });
    } else {
        ForEachRow(roi, [=](int y) {
            NarrowRow<Out, kMax, false>(Row(src, srcStep, y), Row(dst, dstStep, y), width);
        });
    }
    return ippStsNoErr;
}

}  // namespace

IppStatus ippiConvert_8u32f_C1R(const Ipp8u* src, int srcStep, Ipp32f* dst, int dstStep,
                                IppiSize roi) {
    return Widen(src, srcStep, dst, dstStep, roi);
}

IppStatus ippiConvert_16u32f_C1R(const Ipp16u* src, int srcStep, Ipp32f* dst, int dstStep,
                                 IppiSize roi) {
    return Widen(src, srcStep, dst, dstStep, roi);
}

IppStatus ippiConvert_32f8u_C1R(const Ipp32f* src, int srcStep, Ipp8u* dst, int dstStep,
                                IppiSize roi, IppRoundMode mode) {
    return Narrow<Ipp8u, 255>(src, srcStep, dst, dstStep, roi, mode);
}

IppStatus ippiConvert_32f16u_C1R(const Ipp32f* src, int srcStep, Ipp16u* dst, int dstStep,
                                 IppiSize roi, IppRoundMode mode) {
    return Narrow<Ipp16u, 65535>(src, srcStep, dst, dstStep, roi, mode);
}
