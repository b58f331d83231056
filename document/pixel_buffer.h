// PixelBuffer: one large, uninitialised block of pixel memory with a single owner.
//
// First use of fresh memory is slow on these machines (about 12 us per 4 KiB page), so large
// blocks are 2 MiB-aligned and advised for huge pages, and the helpers below let several threads
// share the first touch of a block instead of leaving it to one. Every block starts on a page
// boundary and owns the whole pages it reaches into, so that it can be made read-only on its own
// (ReadOnlyPixels).
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

class PixelBuffer {
  public:
    PixelBuffer() = default;
    // Throws std::bad_alloc when the memory cannot be had.
    explicit PixelBuffer(std::size_t bytes);
    ~PixelBuffer();

    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// memset / memcpy of a large block, shared among the OpenMP threads so that the first touch of
// fresh pages is spread over the cores.
void ZeroInParallel(void* destination, std::size_t bytes);
void CopyInParallel(void* destination, const void* source, std::size_t bytes);

namespace testing {
// New buffers are filled with `byte` (-1, the default: left uninitialised), so that a test can
// tell the bytes a reader wrote from those it left.
void FillNewPixelBuffers(int byte);
// The Nth buffer from now (1 = the next) cannot be had and throws std::bad_alloc; 0 switches
// this off.
void FailNthPixelBuffer(int nth);
// Buffers of a size above 0 asked for so far, the failed ones included.
long PixelBufferCount();
}  // namespace testing

// Makes the pages of a buffer read-only for as long as it lives, and writable again after: a
// write into them faults at once. Where the system cannot protect them they stay writable.
class ReadOnlyPixels {
  public:
    explicit ReadOnlyPixels(const PixelBuffer& pixels);
    ~ReadOnlyPixels();
    ReadOnlyPixels(const ReadOnlyPixels&) = delete;
    ReadOnlyPixels& operator=(const ReadOnlyPixels&) = delete;

  private:
    void* begin_ = nullptr;
    std::size_t bytes_ = 0;
};

}  // namespace host
