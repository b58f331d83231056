// The parallel loop over the row blocks of an image, shared by every operation that walks the
// host's buffers or two images block by block.
#pragma once

#include <cstddef>
#include <exception>

// Runs body(b) for every block b in one parallel region with a static schedule, so each thread
// takes one contiguous run of blocks. An exception may not leave the region, so the first one is
// kept and thrown again on the calling thread once every block has finished.
template <typename Body>
void ForEachRowBlock(int count, Body body) {
    std::exception_ptr failure;
#pragma omp parallel for schedule(static)
    for (int b = 0; b < count; ++b) {
        try {
            body(b);
        } catch (...) {
#pragma omp critical(talvik_row_block_failure)
            if (failure == nullptr) {
                failure = std::current_exception();
            }
        }
    }
    if (failure != nullptr) {
        std::rethrow_exception(failure);
    }
}

// The host row `row` rows after `buffer`, computed at pointer width.
inline char* RowAt(void* buffer, std::ptrdiff_t row, int rowBytes) {
    return static_cast<char*>(buffer) + row * rowBytes;
}
