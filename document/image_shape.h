// The shape of an image as its file's header gives it, known before any pixel is decoded, and a
// check a reader runs on it at that point (for example, whether a run on it fits in memory).
#pragma once

#include <cstdint>
#include <functional>

namespace host {

struct ImageShape {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    int planes = 0;  // as the document will hold them (a palette expanded to 3 or 4)
    int depth = 0;   // bits per sample of the document: 8, 16 or 32
};

// Throws to refuse the image; the reader then decodes nothing.
using ShapeCheck = std::function<void(const ImageShape&)>;

}  // namespace host
