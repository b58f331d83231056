// Gaussian filter of float planes with a replicated border (the IPP "FilterGaussian" family).
//
// Sequence: ippiFilterGaussianGetBufferSize gives the sizes of the filter's set-up record and of
// its work buffer for a largest region and a kernel size; the caller allocates both (ippMalloc);
// ippiFilterGaussianInit fills the set-up record for a region, kernel size and sigma;
// ippiFilterGaussianBorder_32f_C1R filters a region of at most that size.
//
// The kernel: n = 2r + 1 taps g(k) = exp(-k^2 / (2 sigma^2)), k = -r..r, divided by their sum
// (worked out in double, stored as float). Two borders:
//     ippBorderRepl   aaaa|abcdefgh|hhhh  nothing outside the region is read. Because every tap
//                     further out than the region's extent reads the edge pixel, the taps beyond a
//                     radius of (extent - 1) are folded into the outermost one; the result is the
//                     same, and a kernel far wider than the region costs no more than one as wide.
//     ippBorderInMem  ....|abcdefgh|....  the r pixels beyond every side of the region are read
//                     from memory: the source must be a view with that margin of real pixels.
//
// The filter runs on several threads (row strips of the region, each a view into the whole region,
// so every strip reads the real neighbouring rows and the result equals one call's). The source
// and destination may be the same plane; other overlaps are not allowed.
#pragma once

#include <cstdint>

#include "platform/ipp/ipp_types.h"

using Ipp32u = std::uint32_t;

// Opaque set-up record; lives in the caller's buffer of the size GetBufferSize reports.
struct IppFilterGaussianSpec;

// kernelSize: odd and at least 3 (ippStsKernelSizeErr otherwise); dataType ipp32f and one channel
// (ippStsNotSupportedModeErr otherwise); a region with a side below 1 gives ippStsSizeErr.
IppStatus ippiFilterGaussianGetBufferSize(IppiSize maxRoiSize, Ipp32u kernelSize,
                                          IppDataType dataType, int numChannels, int* pSpecSize,
                                          int* pBufferSize);

// sigma must be finite and above 0 (ippStsBadArgErr); borderType must be ippBorderRepl or
// ippBorderInMem (ippStsBorderErr). The same size checks as GetBufferSize.
IppStatus ippiFilterGaussianInit(IppiSize roiSize, Ipp32u kernelSize, Ipp32f sigma,
                                 IppiBorderType borderType, IppDataType dataType, int numChannels,
                                 IppFilterGaussianSpec* pSpec, Ipp8u* pBuffer);

// Filters roiSize pixels of src into dst. roiSize must not exceed the size given to Init
// (ippStsSizeErr); steps are in bytes and at least 4 * width (ippStsStepErr). borderValue is
// unused. ippStsMemAllocErr when in-place work memory or in-memory taps cannot be had.
IppStatus ippiFilterGaussianBorder_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst,
                                           int dstStep, IppiSize roiSize, Ipp32f borderValue,
                                           IppFilterGaussianSpec* pSpec, Ipp8u* pBuffer);
