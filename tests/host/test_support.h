// Helpers shared by the host tests: a scratch folder, generated documents and comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/document.h"

namespace host_test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "talvik_host_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a scratch folder";
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Deterministic samples that cover each depth's range: 8-bit 0..255, 16-bit 0..32768, float
// values inside and outside [0, 1]. Rows beyond the pixels (padding) get a marker.
inline void FillPattern(host::Document& document, std::uint32_t seed = 1) {
    std::uint32_t state = seed * 2654435761u + 12345u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int y = 0; y < document.height(); ++y) {
        std::uint8_t* row = document.row(y);
        std::memset(row, 0x5A, document.rowBytes());
        const std::size_t samples = std::size_t(document.width()) * document.planes();
        for (std::size_t i = 0; i < samples; ++i) {
            switch (document.depth()) {
                case 8:
                    row[i] = std::uint8_t(next() & 0xFF);
                    break;
                case 16: {
                    const auto value = std::uint16_t(next() % 32769u);
                    std::memcpy(row + 2 * i, &value, 2);
                    break;
                }
                default: {
                    const float value = float(next() % 20001u) / 10000.0f - 0.5f;
                    std::memcpy(row + 4 * i, &value, 4);
                    break;
                }
            }
        }
    }
}

// Compares the pixels (not the row padding) of two documents of the same layout.
inline ::testing::AssertionResult SamePixels(const host::Document& a, const host::Document& b) {
    if (a.width() != b.width() || a.height() != b.height() || a.planes() != b.planes() ||
        a.depth() != b.depth()) {
        return ::testing::AssertionFailure()
               << "layouts differ: " << a.width() << "x" << a.height() << "x" << a.planes() << "@"
               << a.depth() << " vs " << b.width() << "x" << b.height() << "x" << b.planes() << "@"
               << b.depth();
    }
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.row(y), b.row(y), a.packedRowBytes()) != 0) {
            for (std::size_t i = 0; i < a.packedRowBytes(); ++i) {
                if (a.row(y)[i] != b.row(y)[i]) {
                    return ::testing::AssertionFailure()
                           << "first difference in row " << y << " at pixel " << i / a.pixelBytes()
                           << ", byte " << i % a.pixelBytes();
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Whether the pixel at byte `at` of a row of a document with alpha (two or four planes) is fully
// transparent: alpha 0, or for float no alpha above 0.
inline bool HiddenPixel(const host::Document& document, const std::uint8_t* row, std::size_t at) {
    const std::uint8_t* alpha =
        row + at + std::size_t(document.planes() - 1) * std::size_t(document.bytesPerSample());
    if (document.depth() == 32) {
        float value = 0.0f;
        std::memcpy(&value, alpha, sizeof value);
        return !(value > 0.0f);
    }
    return alpha[0] == 0 && (document.depth() == 8 || alpha[1] == 0);
}

// SamePixels, but for the colour under pixels fully transparent in both, which nobody sees.
inline ::testing::AssertionResult SameUnlessHidden(const host::Document& a,
                                                   const host::Document& b) {
    if ((a.planes() != 2 && a.planes() != 4) || a.width() != b.width() ||
        a.height() != b.height() || a.planes() != b.planes() || a.depth() != b.depth()) {
        return SamePixels(a, b);
    }
    const std::size_t pixel = a.pixelBytes();
    for (int y = 0; y < a.height(); ++y) {
        for (std::size_t at = 0; at < a.packedRowBytes(); at += pixel) {
            const bool hidden = HiddenPixel(a, a.row(y), at) && HiddenPixel(b, b.row(y), at);
            const std::size_t from = hidden ? pixel - a.bytesPerSample() : 0;
            if (std::memcmp(a.row(y) + at + from, b.row(y) + at + from, pixel - from) != 0) {
                return ::testing::AssertionFailure() << "pixel " << at / pixel << " of row " << y
                                                     << " differs" << (hidden ? " in alpha" : "");
            }
        }
    }
    return ::testing::AssertionSuccess();
}

inline host::Document CopyOf(const host::Document& source) {
    host::Document copy(source.width(), source.height(), source.planes(), source.depth(),
                        source.rowBytes());
    std::memcpy(copy.data(), source.data(), source.byteCount());
    return copy;
}

}  // namespace host_test
