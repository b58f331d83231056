// Copies of a float plane into a larger one with its edge pixels replicated into the frame (the IPP
// "CopyReplicateBorder" family).
//
// The source region lands at column leftBorderWidth, row topBorderHeight of the destination region;
// every destination pixel outside it takes the value of the nearest source pixel:
//     aaaa|abcdefgh|hhhh
// corners take the corner pixels. The right and bottom borders are whatever the destination
// region leaves beyond the source.
//
// Refusals, checked before anything is written: null planes (ippStsNullPtrErr); a region side
// below 1, a negative border, or a destination narrower than source width + leftBorderWidth or
// lower than source height + topBorderHeight (ippStsSizeErr); a step below 4 * width
// (ippStsStepErr). Steps are in bytes.
#pragma once

#include "platform/ipp/ipp_types.h"

// Source and destination must not overlap.
IppStatus ippiCopyReplicateBorder_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
                                          Ipp32f* pDst, int dstStep, IppiSize dstRoiSize,
                                          int topBorderHeight, int leftBorderWidth);

// In place: pSrcDst points at the source region inside the destination region, which starts
// topBorderHeight rows above it and leftBorderWidth columns left of it. The source region is left
// as it was; the frame around it is refilled.
IppStatus ippiCopyReplicateBorder_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize srcRoiSize,
                                           IppiSize dstRoiSize, int topBorderHeight,
                                           int leftBorderWidth);
