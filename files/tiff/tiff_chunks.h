// How a TIFF image is cut into strips or tiles ("chunks"), and the copies between a decoded chunk
// and the document's interleaved rows.
//
// Chunks are numbered as libtiff numbers them: plane by plane (a single plane when the samples of
// a pixel are interleaved), then row by row and column by column. Strips are chunks as wide as
// the image; the last strip holds only the rows left. Tiles always decode to their full size;
// those at the right and bottom edges hold fewer pixels of the image than that.
#pragma once

#include <cstddef>
#include <cstdint>

#include "document/document.h"

namespace host {

struct TiffChunkArea {
    int plane;  // -1: all the samples of each pixel
    std::uint32_t x, y, width, height;
};

struct TiffChunkGrid {
    std::uint32_t imageWidth = 0;
    std::uint32_t imageHeight = 0;
    int samplesPerPixel = 1;
    int bytesPerSample = 1;
    bool tiled = false;
    bool separatePlanes = false;
    std::uint32_t width = 0;   // of one chunk, in pixels
    std::uint32_t length = 0;  // of one chunk, in rows
    std::uint32_t across = 0;  // chunks side by side
    std::uint32_t down = 0;    // chunks one below the other

    // Strips of `rowsPerStrip` rows, or tiles of `tileWidth` x `tileLength` when both are above 0.
    static TiffChunkGrid Make(std::uint32_t imageWidth, std::uint32_t imageHeight,
                              int samplesPerPixel, int bytesPerSample, bool separatePlanes,
                              std::uint32_t rowsPerStrip, std::uint32_t tileWidth,
                              std::uint32_t tileLength);

    std::uint64_t count() const;
    int samplesInChunk() const { return separatePlanes ? 1 : samplesPerPixel; }
    std::size_t chunkRowBytes() const;
    TiffChunkArea AreaOf(std::uint64_t index) const;
    // What libtiff decodes chunk `index` into.
    std::size_t DecodedBytes(std::uint64_t index) const;
    // Whether chunks are whole rows of interleaved samples, as the document holds them.
    bool RowsAsDocument() const { return !tiled && !separatePlanes; }
};

// Copies the image's part of a decoded chunk into the document.
void PlaceChunk(const TiffChunkGrid& grid, std::uint64_t index, const std::uint8_t* chunk,
                Document* document);

// Fills a chunk from `rows`, packed rows of file samples of the whole image width, the first
// being the chunk's first row. Bytes outside the image (edge tiles) are set to zero.
void TakeChunk(const TiffChunkGrid& grid, std::uint64_t index, const std::uint8_t* rows,
               std::size_t rowBytes, std::uint8_t* chunk);

}  // namespace host
