// Replicated-border copies. The copy into a separate plane is OpenCV's, whose replicate mode is
// this border; the in-place form is a plain loop, since OpenCV would read a source that is part of
// its own destination.
#include "platform/ipp/ipp_copy_border.h"

#include <algorithm>
#include <opencv2/core.hpp>

#include "platform/ipp/ipp_rows.h"

namespace {

using ipp_detail::BadRoi;
using ipp_detail::Row;

IppStatus CheckBorderCopy(IppiSize src, int srcStep, IppiSize dst, int dstStep, int top, int left) {
    if (BadRoi(src) || BadRoi(dst) || top < 0 || left < 0)
        return ippStsSizeErr;
    if (dst.width - src.width < left || dst.height - src.height < top)
        return ippStsSizeErr;
    if (srcStep < 4 * src.width || dstStep < 4 * dst.width)
        return ippStsStepErr;
    return ippStsNoErr;
}

}  // namespace

IppStatus ippiCopyReplicateBorder_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
                                          Ipp32f* pDst, int dstStep, IppiSize dstRoiSize,
                                          int topBorderHeight, int leftBorderWidth) {
    if (pSrc == nullptr || pDst == nullptr)
        return ippStsNullPtrErr;
    const IppStatus status =
        CheckBorderCopy(srcRoiSize, srcStep, dstRoiSize, dstStep, topBorderHeight, leftBorderWidth);
    if (status != ippStsNoErr)
        return status;
    const cv::Mat src(srcRoiSize.height, srcRoiSize.width, CV_32F, const_cast<Ipp32f*>(pSrc),
                      static_cast<size_t>(srcStep));
    cv::Mat dst(dstRoiSize.height, dstRoiSize.width, CV_32F, pDst, static_cast<size_t>(dstStep));
    const int bottom = dstRoiSize.height - srcRoiSize.height - topBorderHeight;
    const int right = dstRoiSize.width - srcRoiSize.width - leftBorderWidth;
    try {
        cv::copyMakeBorder(src, dst, topBorderHeight, bottom, leftBorderWidth, right,
                           cv::BORDER_REPLICATE | cv::BORDER_ISOLATED);
    } catch (...) {  // cv::Exception or std::bad_alloc from OpenCV's own work memory
        return ippStsMemAllocErr;
    }
    return ippStsNoErr;
}

IppStatus ippiCopyReplicateBorder_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize srcRoiSize,
                                           IppiSize dstRoiSize, int topBorderHeight,
                                           int leftBorderWidth) {
    if (pSrcDst == nullptr)
        return ippStsNullPtrErr;
    const IppStatus status = CheckBorderCopy(srcRoiSize, srcDstStep, dstRoiSize, srcDstStep,
                                             topBorderHeight, leftBorderWidth);
    if (status != ippStsNoErr)
        return status;
    Ipp32f* origin = Row(pSrcDst, srcDstStep, -topBorderHeight) - leftBorderWidth;
    const int w = srcRoiSize.width, h = srcRoiSize.height;
    const int right = dstRoiSize.width - w - leftBorderWidth;
    // Left and right of every source row, then whole rows above and below from the first and
    // last rows, which by then carry their own side borders.
    for (int y = 0; y < h; ++y) {
        Ipp32f* row = Row(pSrcDst, srcDstStep, y);
        std::fill(row - leftBorderWidth, row, row[0]);
        std::fill(row + w, row + w + right, row[w - 1]);
    }
    const Ipp32f* first = Row(origin, srcDstStep, topBorderHeight);
    const Ipp32f* last = Row(origin, srcDstStep, topBorderHeight + h - 1);
    for (int y = 0; y < topBorderHeight; ++y)
        std::copy(first, first + dstRoiSize.width, Row(origin, srcDstStep, y));
    for (int y = topBorderHeight + h; y < dstRoiSize.height; ++y)
        std::copy(last, last + dstRoiSize.width, Row(origin, srcDstStep, y));
    return ippStsNoErr;
}
