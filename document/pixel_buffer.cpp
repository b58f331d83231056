/*
 * Allocates pixel memory as move-only PixelBuffer blocks and frees them in the destructor. Each
 * block is aligned to the page size, or to 2 MiB with huge-page advice for large ones. Large
 * blocks are zeroed or copied by threads in 2 MiB chunks. Test hooks can fill new buffers with a
 * byte, fail the nth allocation or count allocations. ReadOnlyPixels makes a buffer's pages
 * read-only for its lifetime and writable again when it ends.
 */
#include "document/pixel_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace host {
namespace {

constexpr std::size_t kHugePageSize = std::size_t{2} << 20;
// Below this a block is copied or cleared on one thread: starting the team costs more. Above it the
// block goes in 2 MiB chunks that threads take as they come free.
constexpr std::size_t kParallelThreshold = std::size_t{4} << 20;

std::size_t RoundUp(std::size_t value, std::size_t multiple) {
    // aligned_alloc wants a size that is a multiple of the alignment. For example, RoundUp(5000,
    // 4096) is 8192.
    return (value + multiple - 1) / multiple * multiple;
}

std::atomic<int> gFillByte{-1};
std::atomic<int> gFailCountdown{0};
std::atomic<long> gBufferCount{0};

// True for the buffer a test marked to fail.
bool ShouldFail() {
    // Each allocation of at least one byte is counted. The countdown is lowered once per call, and
    // the loop retries if another thread got in between. After FailNthPixelBuffer(3) the third
    // call reads 1 and fails, and later calls read 0 and pass.
    gBufferCount.fetch_add(1);
    int n = gFailCountdown.load();
    while (n > 0 && !gFailCountdown.compare_exchange_weak(n, n - 1)) {
    }
    return n == 1;
}

std::size_t PageSize() {
    static const std::size_t size = std::size_t(sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

PixelBuffer::PixelBuffer(std::size_t bytes) {
    if (bytes == 0) {
        return;
    }
    if (ShouldFail()) {
        throw std::bad_alloc();
    }
    void* block = nullptr;
    // A block of 2 MiB or more is aligned and rounded to 2 MiB. A smaller one is aligned and
    // rounded to the page size, which ReadOnlyPixels relies on.
    if (bytes >= kHugePageSize) {
        const std::size_t rounded = RoundUp(bytes, kHugePageSize);
        block = std::aligned_alloc(kHugePageSize, rounded);
        if (block != nullptr) {
            madvise(block, rounded, MADV_HUGEPAGE);
        }
    } else {
        block = std::aligned_alloc(PageSize(), RoundUp(bytes, PageSize()));
    }
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    data_ = static_cast<std::uint8_t*>(block);
    // size_ keeps the size asked for, not the rounded one.
    size_ = bytes;
    // With the default fill of -1, new memory is left uninitialised.
    if (const int fill = gFillByte.load(); fill >= 0) {
        std::memset(data_, fill, size_);
    }
}

PixelBuffer::~PixelBuffer() {
    std::free(data_);
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    // This guard stops a self-move from freeing the block it keeps.
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void ZeroInParallel(void* destination, std::size_t bytes) {
    auto* out = static_cast<std::uint8_t*>(destination);
    if (bytes < kParallelThreshold) {
        std::memset(out, 0, bytes);
        return;
    }
    // Example: 5 MiB gives 3 chunks, and the min makes the last one 1 MiB long.
    const long chunks = long((bytes + kHugePageSize - 1) / kHugePageSize);
#pragma omp parallel for schedule(dynamic, 1)
    for (long c = 0; c < chunks; ++c) {
        const std::size_t begin = std::size_t(c) * kHugePageSize;
        std::memset(out + begin, 0, std::min(kHugePageSize, bytes - begin));
    }
}

void CopyInParallel(void* destination, const void* source, std::size_t bytes) {
    auto* out = static_cast<std::uint8_t*>(destination);
    const auto* in = static_cast<const std::uint8_t*>(source);
    if (bytes < kParallelThreshold) {
        std::memcpy(out, in, bytes);
        return;
    }
    const long chunks = long((bytes + kHugePageSize - 1) / kHugePageSize);
#pragma omp parallel for schedule(dynamic, 1)
    for (long c = 0; c < chunks; ++c) {
        const std::size_t begin = std::size_t(c) * kHugePageSize;
        std::memcpy(out + begin, in + begin, std::min(kHugePageSize, bytes - begin));
    }
}

namespace testing {

void FillNewPixelBuffers(int byte) {
    gFillByte.store(byte);
}

void FailNthPixelBuffer(int nth) {
    gFailCountdown.store(nth);
}

long PixelBufferCount() {
    return gBufferCount.load();
}

}  // namespace testing

ReadOnlyPixels::ReadOnlyPixels(const PixelBuffer& pixels) {
    if (pixels.data() == nullptr) {
        return;
    }
    // The length is rounded to whole pages, and that tail lies inside the same block because its
    // allocation was rounded too. If mprotect fails, nothing is recorded and the destructor
    // restores nothing.
    const std::size_t bytes = RoundUp(pixels.size(), PageSize());
    if (mprotect(pixels.data(), bytes, PROT_READ) == 0) {
        begin_ = pixels.data();
        bytes_ = bytes;
    }
}

ReadOnlyPixels::~ReadOnlyPixels() {
    if (begin_ != nullptr && mprotect(begin_, bytes_, PROT_READ | PROT_WRITE) != 0) {
        // Pages left read-only would fault at the next write anywhere in the program.
        std::perror("talvik: cannot make pixel memory writable again");
        std::abort();
    }
}

}  // namespace host
