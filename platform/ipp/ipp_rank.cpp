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

// Rows [y0, y1) of the result. The row extremes of the mask.height source rows under the window
// of output row y sit in a ring of that many rows (source row y - anchorY + i in slot i modulo
// mask.height, rows beyond the region replicated), so each output row adds one row extreme and the
// working set stays in cache.
template <typename Op>
void Strip(const cv::Mat& src, cv::Mat& dst, IppiSize mask, IppiPoint anchor, int y0, int y1) {
    const int width = src.cols, ringRows = mask.height;
    std::vector<float> line(static_cast<size_t>(width) + mask.width - 1);
    std::vector<float> ring(static_cast<size_t>(ringRows) * width);
    auto slot = [&](int i) { return ring.data() + static_cast<size_t>(i % ringRows) * width; };
    auto addRow = [&](int i) {  // i counts source rows from y0 - anchor.y
        const int y = ipp_border::Index(ippBorderRepl, y0 - anchor.y + i, src.rows);
        RowPass<Op>(src.ptr<float>(y), width, mask.width, anchor.x, line.data(), slot(i));
    };
    for (int i = 0; i < ringRows - 1; ++i)
        addRow(i);
    const Op op;
    for (int y = y0; y < y1; ++y) {
        const int first = y - y0;  // the window's first source row, counted as in addRow
        addRow(first + ringRows - 1);
        float* out = dst.ptr<float>(y);
        const float* row0 = slot(first);
        std::copy(row0, row0 + width, out);
        for (int k = 1; k < ringRows; ++k) {
            const float* in = slot(first + k);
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
