// Grey-level dilation and erosion of float planes under a byte mask (the IPP "Morphology" family).
//
// Each output pixel is the maximum (dilation) or minimum (erosion) of the source pixels under the
// non-zero cells of a maskSize mask (row after row) whose cell `anchor` lies on the output pixel;
// the mask is not reflected.
//   Bordered: ippiMorphologyBorderGetSize_32f_C1R gives the sizes of the set-up record and of the
//     work buffer; the caller allocates both (ippsMalloc_8u); ippiMorphologyBorderInit_32f_C1R
//     copies the mask into the record, anchored at ((w - 1) / 2, (h - 1) / 2); ippiDilateBorder /
//     ippiErodeBorder filter a region of at most the set-up width, cells beyond the region reading
//     the nearest edge pixel (aaa|abcdefgh|hhh).
//   In memory: ippiDilate_32f_C1R / ippiErode_32f_C1R read the cells beyond the region from the
//     source's memory: anchor.x columns and anchor.y rows before it and the rest of the mask after
//     it must be real pixels.
// Source and destination may be the same plane (the source is then copied aside).
#pragma once

#include "platform/ipp/ipp_types.h"

// Opaque set-up record; lives in the caller's buffer of the size GetSize reports.
struct IppiMorphState;

// A width below 1 gives ippStsSizeErr, a mask side below 1 ippStsMaskSizeErr.
IppStatus ippiMorphologyBorderGetSize_32f_C1R(int roiWidth, IppiSize maskSize, int* pSpecSize,
                                              int* pBufferSize);
// The same checks; a mask with no non-zero cell gives ippStsZeroMaskValuesErr.
IppStatus ippiMorphologyBorderInit_32f_C1R(int roiWidth, const Ipp8u* pMask, IppiSize maskSize,
                                           IppiMorphState* pSpec, Ipp8u* pBuffer);

// roiSize wider than the set-up width, or a side below 1: ippStsSizeErr; a border other than
// ippBorderRepl: ippStsBorderErr (borderValue is unused); steps below 4 * width: ippStsStepErr;
// ippStsMemAllocErr when OpenCV's buffers or a copy aside cannot be had.
IppStatus ippiDilateBorder_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                   IppiSize roiSize, IppiBorderType borderType, Ipp32f borderValue,
                                   const IppiMorphState* pSpec, Ipp8u* pBuffer);
IppStatus ippiErodeBorder_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                  IppiSize roiSize, IppiBorderType borderType, Ipp32f borderValue,
                                  const IppiMorphState* pSpec, Ipp8u* pBuffer);

// An anchor outside the mask: ippStsAnchorErr; a mask with no non-zero cell:
// ippStsZeroMaskValuesErr; otherwise the checks above.
IppStatus ippiDilate_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                             IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                             IppiPoint anchor);
IppStatus ippiErode_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                            IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                            IppiPoint anchor);
