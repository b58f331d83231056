// One-dimensional (vector) primitives over contiguous floats.
#pragma once

#include "platform/ipp/ipp_types.h"

// srcDst[i] = value / srcDst[i] for i in [0, len); a zero element gives what float division gives.
IppStatus ippsDivCRev_32f_I(Ipp32f value, Ipp32f* srcDst, int len);
