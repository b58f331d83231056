// How the blurs and the morphology call the primitives: work memory owned for one call and released
// on every exit, and the one rule that turns a status into an exception (a primitive that could
// not get memory is NO_MEMORY_ERROR; any other refusal is the status itself, thrown by value).
#pragma once

#include <memory>

#include "image/zu_image.h"
#include "platform/ipp/ipp_memory.h"

namespace zu_filters {

inline void ThrowIfFailed(IppStatus status) {
    if (status == ippStsMemAllocErr)
        throw NO_MEMORY_ERROR();
    if (status != ippStsNoErr)
        throw status;
}

using IppBuffer = ipp_memory::Buffer<>;       // from ippMalloc
using IppsBuffer = ipp_memory::SignalBuffer;  // from ippsMalloc_8u

// A work buffer of `bytes` from ippsMalloc_8u; NO_MEMORY_ERROR when it cannot be had.
inline IppsBuffer AllocateWork(int bytes) {
    IppsBuffer buffer(ippsMalloc_8u(bytes));
    if (!buffer)
        throw NO_MEMORY_ERROR();
    return buffer;
}

}  // namespace zu_filters
