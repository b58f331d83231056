/*
 * Builds a document's pixel storage after checking its shape, and keeps the extra copies a reader
 * may take of the samples as first decoded. The constructor sizes one buffer from the checked
 * pitch. MapFileSamplesToHost and KeepStoredSamples each fill a second buffer with the pixels as
 * they stand before a reader changes them, and their row accessors return null until then.
 * ExchangePixels swaps in a buffer of the same size.
 */
#include "document/document.h"

#include <climits>
#include <stdexcept>
#include <string>
#include <utility>

#include "document/sample_mapping.h"

namespace host {

namespace {

bool IsSupportedDepth(int depth) {
    return depth == 8 || depth == 16 || depth == 32;
}

// The filter interface carries row pitches as 32-bit integers.
std::size_t CheckedRowBytes(int width, int height, int planes, int depth, std::size_t rowBytes) {
    if (width < 1 || height < 1) {
        throw std::invalid_argument("image size " + std::to_string(width) + " x " +
                                    std::to_string(height) + " is empty");
    }
    if (planes < 1 || planes > 4) {
        throw std::invalid_argument(std::to_string(planes) + " channels (1 to 4 supported)");
    }
    if (!IsSupportedDepth(depth)) {
        throw std::invalid_argument(std::to_string(depth) +
                                    " bits per channel (8, 16 or 32 supported)");
    }
    // Example: width 100, 4 planes and 16 bits give 100 * 4 * 2 = 800 bytes. A pitch of 0 becomes
    // 800, and any other pitch must be at least 800 and even.
    const std::size_t packed = std::size_t(width) * std::size_t(planes) * std::size_t(depth / 8);
    const std::size_t pitch = rowBytes == 0 ? packed : rowBytes;
    if (pitch < packed || pitch % std::size_t(depth / 8) != 0) {
        throw std::invalid_argument("row pitch narrower than the pixels or not whole samples");
    }
    // The second test keeps pitch * height, the buffer's size, from wrapping around size_t.
    if (pitch > std::size_t(INT_MAX) || std::size_t(height) > SIZE_MAX / pitch) {
        throw std::invalid_argument("image too large");
    }
    return pitch;
}

}  // namespace

// The checks run inside rowBytes_'s initialiser, so a bad shape throws before any pixels are
// allocated. pixels_ can use rowBytes_ only because rowBytes_ is declared, and so set, before it.
Document::Document(int width, int height, int planes, int depth, std::size_t rowBytes)
    : width_(width),
      height_(height),
      planes_(planes),
      depth_(depth),
      rowBytes_(CheckedRowBytes(width, height, planes, depth, rowBytes)),
      pixels_(rowBytes_ * std::size_t(height)) {}

void Document::MapFileSamplesToHost() {
    if (depth_ != 16) {
        throw std::logic_error("only 16-bit samples are mapped to the host's range");
    }
    // The copy is allocated before any sample is mapped, so a bad_alloc leaves the pixels and any
    // earlier copy as they were. The count covers the row padding too.
    PixelBuffer originals(byteCount());
    FileToHost16(reinterpret_cast<std::uint16_t*>(pixels_.data()),
                 reinterpret_cast<std::uint16_t*>(originals.data()), byteCount() / 2);
    fileSamples_ = std::move(originals);
}

const std::uint16_t* Document::fileSamples(int y) const {
    // y must lie in 0 .. height - 1; it is not checked.
    if (fileSamples_.data() == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<const std::uint16_t*>(fileSamples_.data() + rowBytes_ * std::size_t(y));
}

void Document::KeepStoredSamples() {
    // Padding is copied as well, and any copy kept before is replaced only once the new one is
    // complete.
    PixelBuffer copy(byteCount());
    CopyInParallel(copy.data(), pixels_.data(), byteCount());
    storedSamples_ = std::move(copy);
}

const std::uint8_t* Document::storedSamples(int y) const {
    if (storedSamples_.data() == nullptr) {
        return nullptr;
    }
    return storedSamples_.data() + rowBytes_ * std::size_t(y);
}

PixelBuffer Document::ExchangePixels(PixelBuffer pixels) {
    // The buffer is taken by value and the old one goes back out through it, so the caller gets
    // the previous pixels without a copy.
    if (pixels.size() != byteCount()) {
        throw std::invalid_argument("replacement pixels of the wrong size");
    }
    std::swap(pixels_, pixels);
    return pixels;
}

}  // namespace host
