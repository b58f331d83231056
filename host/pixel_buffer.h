// PixelBuffer: one large, uninitialised block of pixel memory with a single owner.
//
// First use of fresh memory is slow on these machines (about 12 us per 4 KiB page), so large
// blocks are 2 MiB-aligned and advised for huge pages, and the helpers below let several threads
// share the first touch of a block instead of leaving it to one.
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

}  // namespace host
