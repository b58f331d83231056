// Row and column convolutions: our own loops, since OpenCV's filters correlate, add the taps in
// their own order and switch to a transform for long kernels. Each output row is formed in place
// in the destination, one tap at a time over the whole row, so the sum of every pixel runs in tap
// order and the inner loop is one multiply and add over contiguous floats.
#include "platform/ipp/ipp_row_column_filter.h"

#include <cstddef>

#include "platform/ipp/ipp_rows.h"

namespace {

IppStatus Check(const Ipp32f* pSrc, int srcStep, const Ipp32f* pDst, int dstStep, IppiSize roi,
                const Ipp32f* pKernel, int kernelSize, int anchor) {
    if (pSrc == nullptr || pDst == nullptr || pKernel == nullptr)
        return ippStsNullPtrErr;
    if (ipp_detail::BadRoi(roi) || kernelSize < 1)
        return ippStsSizeErr;
    if (anchor < 0 || anchor >= kernelSize)
        return ippStsAnchorErr;
    if (srcStep < 4 * roi.width || dstStep < 4 * roi.width)
        return ippStsStepErr;
    return ippStsNoErr;
}

// out[x] = sum over i of kernel[i] * in(i)[x], where in(i) is the line that tap i weights.
template <typename Line>
void Convolve(Ipp32f* out, int width, const Ipp32f* kernel, int kernelSize, Line in) {
    const Ipp32f* first = in(0);
    const Ipp32f k0 = kernel[0];
    for (int x = 0; x < width; ++x)
        out[x] = k0 * first[x];
    for (int i = 1; i < kernelSize; ++i) {
        const Ipp32f* line = in(i);
        const Ipp32f k = kernel[i];
        for (int x = 0; x < width; ++x)
            out[x] = out[x] + k * line[x];
    }
}

}  // namespace

IppStatus ippiFilterRow_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                IppiSize dstRoiSize, const Ipp32f* pKernel, int kernelSize,
                                int xAnchor) {
    if (IppStatus st =
            Check(pSrc, srcStep, pDst, dstStep, dstRoiSize, pKernel, kernelSize, xAnchor);
        st != ippStsNoErr)
        return st;
    ipp_detail::ForEachRow(dstRoiSize, [&](int y) {
        // Tap i reads the row shifted by a - i pixels.
        const Ipp32f* row = ipp_detail::Row(pSrc, srcStep, y) + xAnchor;
        Convolve(ipp_detail::Row(pDst, dstStep, y), dstRoiSize.width, pKernel, kernelSize,
                 [&](int i) { return row - i; });
    });
    return ippStsNoErr;
}

IppStatus ippiFilterColumn_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                   IppiSize dstRoiSize, const Ipp32f* pKernel, int kernelSize,
                                   int yAnchor) {
    if (IppStatus st =
            Check(pSrc, srcStep, pDst, dstStep, dstRoiSize, pKernel, kernelSize, yAnchor);
        st != ippStsNoErr)
        return st;
    ipp_detail::ForEachRow(dstRoiSize, [&](int y) {
        // Tap i reads the row a - i rows below the output's own.
        Convolve(ipp_detail::Row(pDst, dstStep, y), dstRoiSize.width, pKernel, kernelSize,
                 [&](int i) { return ipp_detail::Row(pSrc, srcStep, y + yAnchor - i); });
    });
    return ippStsNoErr;
}
