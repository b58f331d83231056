// Our own loop: OpenCV's look-up tables index by integer sample, not by float levels.
#include "platform/ipp/ipp_lut.h"

#include <algorithm>

#include "platform/ipp/ipp_rows.h"

namespace {

float Interpolate(float v, const Ipp32f* values, const Ipp32f* levels, int n) {
    if (!(v >= levels[0] && v <= levels[n - 1]))
        return v;  // outside the table, or NaN
    // Interval k: levels[k] <= v < levels[k + 1]; the last level belongs to the last interval.
    const int k = std::min(int(std::upper_bound(levels, levels + n, v) - levels) - 1, n - 2);
    const int m = std::min(n, 4);
    const int first = std::clamp(k - 1, 0, n - m);
    float sum = 0.0f;
    for (int i = first; i < first + m; ++i) {
        float basis = 1.0f;
        for (int j = first; j < first + m; ++j) {
            if (j != i)
                basis = basis * ((v - levels[j]) / (levels[i] - levels[j]));
        }
        sum = sum + values[i] * basis;
    }
    return sum;
}

}  // namespace

IppStatus ippiLUT_Cubic_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                IppiSize roiSize, const Ipp32f* pValues, const Ipp32f* pLevels,
                                int nLevels) {
    if (pSrc == nullptr || pDst == nullptr || pValues == nullptr || pLevels == nullptr)
        return ippStsNullPtrErr;
    if (ipp_detail::BadRoi(roiSize))
        return ippStsSizeErr;
    if (srcStep < 4 * roiSize.width || dstStep < 4 * roiSize.width)
        return ippStsStepErr;
    if (nLevels < 2)
        return ippStsLUTNofLevelsErr;
    for (int k = 1; k < nLevels; ++k) {
        if (!(pLevels[k] > pLevels[k - 1]))
            return ippStsBadArgErr;
    }
    return ipp_detail::MapPlane(pSrc, srcStep, pDst, dstStep, roiSize,
                                [&](float v) { return Interpolate(v, pValues, pLevels, nLevels); });
}
