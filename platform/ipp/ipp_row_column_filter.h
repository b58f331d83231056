// Row and column convolutions of float planes about a chosen anchor tap (the IPP "FilterRow" and
// "FilterColumn" families).
//
// With K taps and the anchor a, a row pass computes
//     dst(x, y) = sum over i = 0 .. K-1 of kernel[i] * src(x + a - i, y)
// and a column pass the same down the columns, src(x, y + a - i). It is a convolution: tap 0
// weights the pixel K-1-a places after the output's own, the last tap the one a places before it.
// The products are added in tap order in single precision. Nothing is replicated: the pixels read
// beyond the region (a before it and K-1-a after it along the filtered direction) are read from
// memory, so the source must be a view with that margin of real pixels. Source and destination
// must not overlap. Runs in parallel over rows.
#pragma once

#include "platform/ipp/ipp_types.h"

// Refusals, checked before anything is written: null pointers (ippStsNullPtrErr); a region side
// or a kernel size below 1 (ippStsSizeErr); an anchor outside 0 .. kernelSize-1 (ippStsAnchorErr);
// a step below 4 * width (ippStsStepErr). Steps are in bytes.
IppStatus ippiFilterRow_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                IppiSize dstRoiSize, const Ipp32f* pKernel, int kernelSize,
                                int xAnchor);
IppStatus ippiFilterColumn_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                   IppiSize dstRoiSize, const Ipp32f* pKernel, int kernelSize,
                                   int yAnchor);
