// Box mean of float planes with a chosen border (the IPP "FilterBoxBorder" family).
//
// Sequence: ippiFilterBoxBorderGetBufferSize gives the work-buffer size for a region and a mask;
// the caller allocates it (ippsMalloc_8u) and hands it to ippiFilterBoxBorder_32f_C1R, which sets
// every pixel of the region to the mean of the maskSize window anchored at (maskSize.width / 2,
// maskSize.height / 2). Outside the region the window sees (see ipp_border.h for the pictures):
//     ippBorderConst   the value *borderValue
//     ippBorderRepl    the nearest edge pixel
//     ippBorderMirror  the line mirrored about its end pixel, which is not repeated
//     ippBorderInMem   the source's own memory: anchor columns and rows before the region and
//                      maskSize - 1 - anchor after it must be real pixels
// Source and destination may be the same plane (the source is then copied aside). Runs in parallel
// row strips.
#pragma once

#include "platform/ipp/ipp_types.h"

// A region side below 1 gives ippStsSizeErr, a mask side below 1 ippStsMaskSizeErr, anything
// but ipp32f and one channel ippStsNotSupportedModeErr.
IppStatus ippiFilterBoxBorderGetBufferSize(IppiSize roiSize, IppiSize maskSize,
                                           IppDataType dataType, int numChannels, int* pBufferSize);

// The same size checks; steps at least 4 * width (ippStsStepErr); a border other than the four
// above gives ippStsBorderErr; the constant border needs borderValue (ippStsNullPtrErr).
// ippStsMemAllocErr when work memory (a copy aside, a padded plane) cannot be had.
IppStatus ippiFilterBoxBorder_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                      IppiSize roiSize, IppiSize maskSize, IppiBorderType border,
                                      const Ipp32f* borderValue, Ipp8u* pBuffer);
