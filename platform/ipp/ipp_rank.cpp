// Square minimum and maximum: a window of w x h is the row extreme over w pixels followed by the
// column extreme over h rows of those. Our own loops: each pass is one comparison per pixel and
// window cell in a form the compiler vectorises, and both passes stay inside one strip of rows.
#include "platform/ipp/ipp_rank.h"

#include <algorithm>
#include <opencv2/core.hpp>
#include <vector>

#include "platform/ipp/ipp_border.h"
#include "platform/ipp/ipp_strips.h"

namespace {

struct MinOp {
    float operator()(float a, float b) const { return b < a ? b : a; }
};
struct MaxOp {
    float operator()(float a, float b) const { return b > a ? b : a; }
};

IppStatus BufferSize(int roiWidth, IppiSize mask, int* size) {
    if (size == nullptr)
        return ippStsNullPtrErr;
    if (roiWidth < 1)
        return ippStsSizeErr;
    if (mask.width < 1 || mask.height < 1)
        return ippStsMaskSizeErr;
    // The strips keep their own row buffers; the work buffer is only asked for.
    *size = 64;
    return ippStsNoErr;
}

// Extreme over the window of each pixel along one source row, edges replicated.
template <typename Op>
void RowPass(const float* row, int width, int maskWidth, int anchorX, float* line, float* out) {
    for (int i = 0; i < width + maskWidth - 1; ++i)
        line[i] = row[ipp_border::Index(ippBorderRepl, i - anchorX, width)];
    const Op op;
    std::copy(line, line + width, out);
    for (int k = 1; k < maskWidth; ++k)
        for (int x = 0; x < width; ++x)
            out[x] = op(out[x], line[x + k]);
}

// Rows [y0, y1) of the result; `rows` holds the row extremes of source rows y0 - anchorY .. y1 - 1
// + (maskHeight - 1 - anchorY), replicated at the region's top and bottom.
template <typename Op>
void Strip(const cv::Mat& src, cv::Mat& dst, IppiSize mask, IppiPoint anchor, int y0, int y1) {
    const int width = src.cols, span = y1 - y0 + mask.height - 1;
    std::vector<float> line(static_cast<size_t>(width) + mask.width - 1);
    std::vector<float> rows(static_cast<size_t>(span) * width);
    for (int i = 0; i < span; ++i) {
        const int y = ipp_border::Index(ippBorderRepl, y0 - anchor.y + i, src.rows);
        RowPass<Op>(src.ptr<float>(y), width, mask.width, anchor.x, line.data(),
                    rows.data() + static_cast<size_t>(i) * width);
    }
    const Op op;
    for (int y = y0; y < y1; ++y) {
        float* out = dst.ptr<float>(y);
        const float* first = rows.data() + static_cast<size_t>(y - y0) * width;
        std::copy(first, first + width, out);
        for (int k = 1; k < mask.height; ++k) {
            const float* in = first + static_cast<size_t>(k) * width;
            for (int x = 0; x < width; ++x)
                out[x] = op(out[x], in[x]);
        }
    }
}

template <typename Op>
IppStatus RankFilter(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi,
                     IppiSize mask, IppiPoint anchor) {
    if (pSrc == nullptr || pDst == nullptr)
        return ippStsNullPtrErr;
    if (roi.width < 1 || roi.height < 1)
        return ippStsSizeErr;
    if (mask.width < 1 || mask.height < 1)
        return ippStsMaskSizeErr;
    if (anchor.x < 0 || anchor.x >= mask.width || anchor.y < 0 || anchor.y >= mask.height)
        return ippStsAnchorErr;
    if (srcStep < 4 * roi.width || dstStep < 4 * roi.width)
        return ippStsStepErr;
    cv::Mat src = ipp_strips::RegionInMargin(pSrc, srcStep, roi, 0, 0, 0, 0);
    cv::Mat dst(roi.height, roi.width, CV_32F, pDst, static_cast<size_t>(dstStep));
    ipp_strips::AsidePlane aside;
    if (!ipp_strips::SeparateFrom(src, dst, aside))
        return ippStsMemAllocErr;
    return ipp_strips::ForEachStrip(
        roi.height, [&](int y0, int y1) { Strip<Op>(src, dst, mask, anchor, y0, y1); });
}

}  // namespace

IppStatus ippiFilterMinGetBufferSize_32f_C1R(int roiWidth, IppiSize maskSize, int* pBufferSize) {
    return BufferSize(roiWidth, maskSize, pBufferSize);
}

IppStatus ippiFilterMaxGetBufferSize_32f_C1R(int roiWidth, IppiSize maskSize, int* pBufferSize) {
    return BufferSize(roiWidth, maskSize, pBufferSize);
}

IppStatus ippiFilterMinBorderReplicate_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst,
                                               int dstStep, IppiSize dstRoiSize, IppiSize maskSize,
                                               IppiPoint anchor, Ipp8u* /*pBuffer*/) {
    return RankFilter<MinOp>(pSrc, srcStep, pDst, dstStep, dstRoiSize, maskSize, anchor);
}

IppStatus ippiFilterMaxBorderReplicate_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst,
                                               int dstStep, IppiSize dstRoiSize, IppiSize maskSize,
                                               IppiPoint anchor, Ipp8u* /*pBuffer*/) {
    return RankFilter<MaxOp>(pSrc, srcStep, pDst, dstStep, dstRoiSize, maskSize, anchor);
}
