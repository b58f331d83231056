// The linear resize of one float plane, as one call: size queries, set-up record, work buffer and
// the resize itself. A refused step throws its IppStatus; a set-up record or work buffer that
// cannot be allocated throws NO_MEMORY_ERROR, since a resize that silently wrote nothing would
// leave its destination undefined. Work memory is released on every exit.
#pragma once

#include "platform/ipp/ipp_types.h"

void ResizeLinearPlane(const float* src, int srcStep, IppiSize srcSize, float* dst, int dstStep,
                       IppiSize dstSize);
