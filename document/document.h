// Document: the host's pixels of one image, as an editor holds them while a filter runs.
//
// Samples are interleaved (plane 0, 1, ... of a pixel next to each other), rows follow each other
// `rowBytes` apart and may be wider than the pixels. Depth is bits per sample: 8 (0..255),
// 16 (0..32768, the host's range) or 32 (float, taken as it is).
#pragma once

#include <cstddef>
#include <cstdint>

#include "document/file_metadata.h"
#include "document/pixel_buffer.h"

namespace host {

class Document {
  public:
    // rowBytes 0 packs the rows. Throws std::invalid_argument for a plane count outside 1..4, a
    // depth other than 8, 16 or 32, a size below 1, a row pitch narrower than the pixels or not a
    // whole number of samples, and std::bad_alloc when the pixels cannot be had. The pixels are
    // not initialised.
    Document(int width, int height, int planes, int depth, std::size_t rowBytes = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    int planes() const { return planes_; }
    int depth() const { return depth_; }
    int bytesPerSample() const { return depth_ / 8; }
    std::size_t pixelBytes() const { return std::size_t(planes_) * bytesPerSample(); }
    std::size_t packedRowBytes() const { return pixelBytes() * std::size_t(width_); }
    std::size_t rowBytes() const { return rowBytes_; }
    std::size_t byteCount() const { return rowBytes_ * std::size_t(height_); }

    std::uint8_t* data() { return pixels_.data(); }
    const std::uint8_t* data() const { return pixels_.data(); }
    std::uint8_t* row(int y) { return data() + rowBytes_ * std::size_t(y); }
    const PixelBuffer& pixelBuffer() const { return pixels_; }
    const std::uint8_t* row(int y) const { return data() + rowBytes_ * std::size_t(y); }

    // Takes `pixels`, laid out exactly as this document's, in place of the current ones and hands
    // the old ones back: how a finished filter run replaces the document's pixels without a copy.
    PixelBuffer ExchangePixels(PixelBuffer pixels);

    // 16-bit documents only: the pixels hold a file's own samples (0..65535). Keeps them and maps
    // the pixels to the host's range. Throws std::bad_alloc when the copy cannot be had.
    void MapFileSamplesToHost();
    // Row y of the file samples kept by MapFileSamplesToHost, laid out as the pixels; null when
    // none were kept. They stay as read whatever happens to the pixels, so that a save gives
    // back every sample a filter left alone exactly.
    const std::uint16_t* fileSamples(int y) const;

    // For files whose samples load as more than a mapping of each sample on its own (colour
    // divided by an associated alpha): keeps a copy of the pixels as the file stored them, before
    // the reader changes them, so that a save can give back exactly what a filter left alone.
    // Throws std::bad_alloc when the copy cannot be had.
    void KeepStoredSamples();
    // Row y of that copy, laid out as the pixels; null when none was kept.
    const std::uint8_t* storedSamples(int y) const;

    // What the file read into this document carried besides the pixels; written back with them.
    FileMetadata& metadata() { return metadata_; }
    const FileMetadata& metadata() const { return metadata_; }

  private:
    int width_;
    int height_;
    int planes_;
    int depth_;
    std::size_t rowBytes_;
    PixelBuffer pixels_;
    PixelBuffer fileSamples_;
    PixelBuffer storedSamples_;
    FileMetadata metadata_;
};

}  // namespace host
