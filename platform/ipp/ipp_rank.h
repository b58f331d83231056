// Square minimum and maximum filters of float planes with a replicated border (the IPP
// "FilterMin/FilterMax BorderReplicate" family).
//
// Each output pixel is the minimum (maximum) of the maskSize window whose cell `anchor` lies on it;
// window cells beyond the region read the nearest edge pixel (aaa|abcdefgh|hhh), nothing outside
// the region is read. The caller allocates the work buffer of the size GetBufferSize reports.
// Source and destination may be the same plane. Runs in parallel row strips.
#pragma once

#include "platform/ipp/ipp_types.h"

// A width below 1 gives ippStsSizeErr, a mask side below 1 ippStsMaskSizeErr.
IppStatus ippiFilterMinGetBufferSize_32f_C1R(int roiWidth, IppiSize maskSize, int* pBufferSize);
IppStatus ippiFilterMaxGetBufferSize_32f_C1R(int roiWidth, IppiSize maskSize, int* pBufferSize);

// The same checks, and a region side below 1 (ippStsSizeErr), an anchor outside the mask
// (ippStsAnchorErr), a step below 4 * width (ippStsStepErr). ippStsMemAllocErr when the
// row buffers of the strips, or the copy aside of an in-place source, cannot be had.
IppStatus ippiFilterMinBorderReplicate_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst,
                                               int dstStep, IppiSize dstRoiSize, IppiSize maskSize,
                                               IppiPoint anchor, Ipp8u* pBuffer);
IppStatus ippiFilterMaxBorderReplicate_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst,
                                               int dstStep, IppiSize dstRoiSize, IppiSize maskSize,
                                               IppiPoint anchor, Ipp8u* pBuffer);
