// How the image operations report a primitive that refused its arguments: the primitive's own
// status, thrown by value. Warnings (positive statuses) are not failures.
#pragma once

#include "platform/ipp/ipp_types.h"

inline void ThrowOnError(IppStatus status) {
    if (status < ippStsNoErr)
        throw status;
}
