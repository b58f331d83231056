// Cubic-interpolated look-up table of float planes (the IPP "LUT_Cubic" operation).
//
// The table is nLevels points (pLevels[k], pValues[k]) with strictly increasing levels. A source
// value v in [pLevels[0], pLevels[nLevels - 1]] becomes the value at v of the Lagrange polynomial
// through the four table points nearest v's interval: the interval's two ends and one more on each
// side, shifted inward at the ends of the table (with two or three points, the line or parabola
// through all of them). The table points themselves map exactly to their values, and a table
// sampled from a cubic reproduces that cubic. Values outside the levels, and NaN, are copied
// unchanged.
//
// Refusals, before anything is written: null pointers (ippStsNullPtrErr), a region side below 1
// (ippStsSizeErr), a step below 4 * width (ippStsStepErr), fewer than two levels
// (ippStsLUTNofLevelsErr) and levels that do not strictly increase (ippStsBadArgErr). The source
// and destination may be the same plane.
#pragma once

#include "platform/ipp/ipp_types.h"

IppStatus ippiLUT_Cubic_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                IppiSize roiSize, const Ipp32f* pValues, const Ipp32f* pLevels,
                                int nLevels);
