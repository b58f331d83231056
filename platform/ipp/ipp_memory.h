// Allocation of image planes and work buffers.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/ipp/ipp_types.h"

// A width x height float plane. It starts on a 64-byte boundary and its pitch (written to *step,
// in bytes) is 4*width rounded up to a multiple of 64, so every row starts 64-byte aligned and has
// room for whole groups of four floats. Returns null (and a step of 0) for a non-positive width or
// height or when memory cannot be had. Pixels are not initialised. Release with ippiFree.
Ipp32f* ippiMalloc_32f_C1(int width, int height, int* step);
// The same for 8 and 16-bit planes and for interleaved three-channel float rows.
Ipp8u* ippiMalloc_8u_C1(int width, int height, int* step);
Ipp16u* ippiMalloc_16u_C1(int width, int height, int* step);
Ipp32f* ippiMalloc_32f_C3(int width, int height, int* step);
void ippiFree(void* ptr);

// 64-byte aligned work buffers; null for a non-positive length.
void* ippMalloc(int length);
void ippFree(void* ptr);
Ipp8u* ippsMalloc_8u(int length);
void ippsFree(void* ptr);

// Owners of what the allocators above hand out, each released by its own free on every path.
namespace ipp_memory {
struct PlaneFree {
    void operator()(void* p) const { ippiFree(p); }
};
struct BufferFree {
    void operator()(void* p) const { ippFree(p); }
};
struct SignalBufferFree {
    void operator()(void* p) const { ippsFree(p); }
};
// A plane from ippiMalloc_*.
template <typename T>
using Plane = std::unique_ptr<T, PlaneFree>;
// A work buffer from ippMalloc.
template <typename T = Ipp8u>
using Buffer = std::unique_ptr<T, BufferFree>;
// A work buffer from ippsMalloc_8u.
using SignalBuffer = std::unique_ptr<Ipp8u, SignalBufferFree>;
}  // namespace ipp_memory

// Sets up processor dispatch. Nothing to choose here: kept so callers follow the usual sequence.
IppStatus ippInit();

// Test seam: the Nth plane allocation from now (1 = the next one) returns null; 0 switches it off.
// Counts the plane allocators (ippiMalloc_*) only.
namespace ipp_testing {
void FailNthPlaneAllocation(int n);
// The same for the work-buffer allocators (ippMalloc, ippsMalloc_8u).
void FailNthBufferAllocation(int n);
// Plane allocations of a valid size attempted so far, the failed ones included.
long PlaneAllocationCount();
// Work-buffer allocations of a valid length attempted so far, the failed ones included.
long BufferAllocationCount();
}  // namespace ipp_testing
