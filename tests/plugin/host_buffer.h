// A host buffer for the conversion tests: interleaved samples with padding at the end of every
// row and guard rows after the image, all filled with a sentinel that must survive where nothing
// may be written.
#pragma once

#include <cstddef>
#include <vector>

#include "plugin/ps_database.h"

template <typename T>
struct HostBuffer {
    HostBuffer(int width, int rows, int planes, int padBytes)
        : width(width),
          rows(rows),
          planes(planes),
          rowBytes(int(width * planes * sizeof(T)) + padBytes),
          bytes(std::size_t(rowBytes) * (rows + kGuardRows), kSentinel) {}

    T* Sample(int x, int y, int p) {
        return reinterpret_cast<T*>(&bytes[std::size_t(y) * rowBytes]) + x * planes + p;
    }
    // Everything outside the samples of the image rows still holds the sentinel.
    bool OnlyPixelsWritten() const {
        const std::size_t pixelBytes = width * planes * sizeof(T);
        for (int y = 0; y < rows + kGuardRows; ++y)
            for (int i = 0; i < rowBytes; ++i) {
                const bool pixel = y < rows && std::size_t(i) < pixelBytes;
                if (!pixel && bytes[std::size_t(y) * rowBytes + i] != kSentinel)
                    return false;
            }
        return true;
    }
    // Nothing at all has been written.
    bool Untouched() const {
        for (unsigned char b : bytes)
            if (b != kSentinel)
                return false;
        return true;
    }

    static constexpr int kGuardRows = 3;
    static constexpr unsigned char kSentinel = 0xEE;
    int width, rows, planes, rowBytes;
    std::vector<unsigned char> bytes;
};

inline PS_Database DatabaseFor(void* in, int inRowBytes, void* out, int outRowBytes, int kind) {
    return PS_Database{in, out, 0, inRowBytes, outRowBytes, 0, 0, kind};
}
