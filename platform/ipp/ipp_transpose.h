// Transposition of a float plane: source pixel (x, y) goes to destination pixel (y, x).
#pragma once

#include "platform/ipp/ipp_types.h"

// srcRoi is the source region; the destination region is srcRoi with its sides exchanged. Steps
// are in bytes. Refuses null planes (ippStsNullPtrErr), a side below 1 (ippStsSizeErr) and a
// step below 4 * width of its region (ippStsStepErr). The planes must not overlap, except that a
// square region may be transposed in place (same pointer and step).
IppStatus ippiTranspose_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                IppiSize srcRoi);
