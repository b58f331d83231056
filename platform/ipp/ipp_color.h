// Colour operations on three-channel float data.
#pragma once

#include "platform/ipp/ipp_types.h"

// dst[k] = twist[k][0]*src[0] + twist[k][1]*src[1] + twist[k][2]*src[2] + twist[k][3] for
// k = 0, 1, 2, summed left to right in single precision. Each pixel's three outputs are formed
// before any is stored, so dst may be src itself. All three planes of an operand share its step.
IppStatus ippiColorTwist_32f_P3R(const Ipp32f* const src[3], int srcStep, Ipp32f* const dst[3],
                                 int dstStep, IppiSize roi, const Ipp32f twist[3][4]);

// CIE 1976 L*a*b* of linear RGB with the sRGB primaries and the D65 white point. R, G, B are used
// as they are (no transfer curve is removed); L* is 0..100 for inputs in [0, 1]. dst may be src.
IppStatus ippiRGBToLab_32f_C3R(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep,
                               IppiSize roi);
