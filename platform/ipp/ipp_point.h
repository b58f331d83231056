// Per-pixel functions, plane extrema and thresholds of float planes.
// Thresholds replace a pixel only when it is strictly beyond its level; a lower level above the
// upper one is refused with ippStsThresholdErr and nothing is written.
#pragma once

#include "platform/ipp/ipp_types.h"

IppStatus ippiSqrt_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi);
IppStatus ippiSqrt_32f_C1IR(Ipp32f* srcDst, int srcDstStep, IppiSize roi);
IppStatus ippiExp_32f_C1IR(Ipp32f* srcDst, int srcDstStep, IppiSize roi);
IppStatus ippiLn_32f_C1IR(Ipp32f* srcDst, int srcDstStep, IppiSize roi);
IppStatus ippiLn_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi);
IppStatus ippiAbs_32f_C1IR(Ipp32f* srcDst, int srcDstStep, IppiSize roi);
IppStatus ippiAbs_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi);

IppStatus ippiMin_32f_C1R(const Ipp32f* src, int srcStep, IppiSize roi, Ipp32f* min);
IppStatus ippiMax_32f_C1R(const Ipp32f* src, int srcStep, IppiSize roi, Ipp32f* max);

IppStatus ippiThreshold_LTValGTVal_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep,
                                           IppiSize roi, Ipp32f thresholdLT, Ipp32f valueLT,
                                           Ipp32f thresholdGT, Ipp32f valueGT);
IppStatus ippiThreshold_LTValGTVal_32f_C1IR(Ipp32f* srcDst, int srcDstStep, IppiSize roi,
                                            Ipp32f thresholdLT, Ipp32f valueLT, Ipp32f thresholdGT,
                                            Ipp32f valueGT);
IppStatus ippiThreshold_GT_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep,
                                   IppiSize roi, Ipp32f threshold);
IppStatus ippiThreshold_LT_32f_C1R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep,
                                   IppiSize roi, Ipp32f threshold);
