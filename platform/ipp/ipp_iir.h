// Infinite impulse response filtering of float vectors with double taps (the IPP "IIR64f_32f"
// family), and in-place reversal of a float vector.
//
// A filter of order N has 2(N + 1) taps b0..bN, A0..AN, divided by A0 once at set-up, and runs in
// transposed direct form, x converted to double, y stored rounded to float, the state kept in
// double:
//     y      = b0 x + d0
//     d(k)   = b(k+1) x - A(k+1) y + d(k+1)   for k = 0 .. N-2
//     d(N-1) = bN x - AN y
// The delay line is the state d0..d(N-1) before the next sample. For a third-order filter whose
// numerator taps after b0 are 0, the state that continues outputs y1 (the latest), y2, y3 is
// {-A1 y1 - A2 y2 - A3 y3, -A2 y1 - A3 y2, -A3 y1}.
#pragma once

#include "platform/ipp/ipp_types.h"

struct IppsIIRState64f_32f;

// Allocates a state for `order` >= 1 (ippStsIIROrderErr) from 2(order + 1) taps whose a0 is not 0
// (ippStsDivByZeroErr); pDlyLine (order values) or null for a zero state. ippStsMemAllocErr when
// the state cannot be had. Release with ippsIIRFree64f_32f.
IppStatus ippsIIRInitAlloc64f_32f(IppsIIRState64f_32f** ppState, const Ipp64f* pTaps, int order,
                                  const Ipp64f* pDlyLine);
IppStatus ippsIIRFree64f_32f(IppsIIRState64f_32f* pState);
// Sets the state (order values; null for zero).
IppStatus ippsIIRSetDlyLine64f_32f(IppsIIRState64f_32f* pState, const Ipp64f* pDlyLine);
// Filters len >= 1 samples in place (ippStsSizeErr otherwise), carrying the state on.
IppStatus ippsIIR64f_32f_I(Ipp32f* pSrcDst, int len, IppsIIRState64f_32f* pState);

// Reverses len >= 1 floats in place.
IppStatus ippsFlip_32f_I(Ipp32f* pSrcDst, int len);
