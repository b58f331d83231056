// Aligned allocation for planes and work buffers.
//
// Large blocks are 2 MiB-aligned and advised for huge pages: first use of fresh memory costs about
// 12 us per 4 KiB page on these machines, and huge pages cut that cost by a large factor.
#include "platform/ipp/ipp_memory.h"

#include <sys/mman.h>

#include <atomic>
#include <climits>
#include <cstdlib>

namespace {

constexpr std::size_t kRowAlignment = 64;
constexpr std::size_t kHugePageSize = std::size_t{2} << 20;
constexpr std::size_t kHugePageThreshold = std::size_t{4} << 20;

std::atomic<int> gPlaneFailCountdown{0};
std::atomic<int> gBufferFailCountdown{0};
std::atomic<long> gPlaneAllocations{0};
std::atomic<long> gBufferAllocations{0};

// True for the allocation that a test seam marked to fail; thread-safe, since row blocks allocate
// scratch planes from several threads at once.
bool CountdownReachesFailure(std::atomic<int>& countdown) {
    int n = countdown.load();
    while (n > 0 && !countdown.compare_exchange_weak(n, n - 1)) {
    }
    return n == 1;
}

bool PlaneAllocationShouldFail() {
    gPlaneAllocations.fetch_add(1);
    return CountdownReachesFailure(gPlaneFailCountdown);
}

std::size_t RoundUp(std::size_t value, std::size_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

void* AllocateAligned(std::size_t bytes) {
    if (bytes >= kHugePageThreshold) {
        const std::size_t rounded = RoundUp(bytes, kHugePageSize);
        void* block = std::aligned_alloc(kHugePageSize, rounded);
        if (block != nullptr) {
            madvise(block, rounded, MADV_HUGEPAGE);
        }
        return block;
    }
    return std::aligned_alloc(kRowAlignment, RoundUp(bytes == 0 ? 1 : bytes, kRowAlignment));
}

// One plane of width x height elements of elementBytes each; pitch rounded up to 64 bytes.
void* AllocatePlane(int width, int height, int elementBytes, int* step) {
    *step = 0;
    if (width <= 0 || height <= 0 || width > (INT_MAX - 63) / elementBytes) {
        return nullptr;
    }
    if (PlaneAllocationShouldFail()) {
        return nullptr;
    }
    const std::size_t pitch = RoundUp(std::size_t(width) * elementBytes, kRowAlignment);
    void* plane = AllocateAligned(pitch * std::size_t(height));
    if (plane != nullptr) {
        *step = int(pitch);
    }
    return plane;
}

}  // namespace

Ipp32f* ippiMalloc_32f_C1(int width, int height, int* step) {
    return static_cast<Ipp32f*>(AllocatePlane(width, height, 4, step));
}

Ipp8u* ippiMalloc_8u_C1(int width, int height, int* step) {
    return static_cast<Ipp8u*>(AllocatePlane(width, height, 1, step));
}

Ipp16u* ippiMalloc_16u_C1(int width, int height, int* step) {
    return static_cast<Ipp16u*>(AllocatePlane(width, height, 2, step));
}

Ipp32f* ippiMalloc_32f_C3(int width, int height, int* step) {
    return static_cast<Ipp32f*>(AllocatePlane(width, height, 12, step));
}

void ippiFree(void* ptr) {
    std::free(ptr);
}

void* ippMalloc(int length) {
    if (length <= 0)
        return nullptr;
    gBufferAllocations.fetch_add(1);
    if (CountdownReachesFailure(gBufferFailCountdown))
        return nullptr;
    return AllocateAligned(std::size_t(length));
}

void ippFree(void* ptr) {
    std::free(ptr);
}

Ipp8u* ippsMalloc_8u(int length) {
    return static_cast<Ipp8u*>(ippMalloc(length));
}

void ippsFree(void* ptr) {
    std::free(ptr);
}

IppStatus ippInit() {
    return ippStsNoErr;
}

namespace ipp_testing {
void FailNthPlaneAllocation(int n) {
    gPlaneFailCountdown.store(n < 0 ? 0 : n);
}
void FailNthBufferAllocation(int n) {
    gBufferFailCountdown.store(n < 0 ? 0 : n);
}

long PlaneAllocationCount() {
    return gPlaneAllocations.load();
}

long BufferAllocationCount() {
    return gBufferAllocations.load();
}
}  // namespace ipp_testing
