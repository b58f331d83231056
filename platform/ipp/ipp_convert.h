// Sample-type conversions between 8/16-bit integer planes and float planes.
// Integer to float keeps the values (200 becomes 200.0f). Float to integer rounds by the given
// mode and saturates to the type's range; NaN becomes 0.
#pragma once

#include "platform/ipp/ipp_types.h"

enum IppRoundMode {
    // Drop the fraction: 254.99 gives 254, -0.5 gives 0.
    ippRndZero = 0,
    // Nearest integer, halves up: 254.99 gives 255, 254.5 gives 255, 254.49 gives 254.
    ippRndNear = 1,
};

IppStatus ippiConvert_8u32f_C1R(const Ipp8u* src, int srcStep, Ipp32f* dst, int dstStep,
                                IppiSize roi);
IppStatus ippiConvert_16u32f_C1R(const Ipp16u* src, int srcStep, Ipp32f* dst, int dstStep,
                                 IppiSize roi);
// Any other mode is refused with ippStsNotSupportedModeErr; nothing is written.
IppStatus ippiConvert_32f8u_C1R(const Ipp32f* src, int srcStep, Ipp8u* dst, int dstStep,
                                IppiSize roi, IppRoundMode mode);
IppStatus ippiConvert_32f16u_C1R(const Ipp32f* src, int srcStep, Ipp16u* dst, int dstStep,
                                 IppiSize roi, IppRoundMode mode);
