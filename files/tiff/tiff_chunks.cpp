/*
 * Works out how an image is cut into strips or tiles, which plane and pixel rectangle each chunk
 * number covers, and copies samples between a decoded chunk and the document's interleaved rows.
 * Make fills the grid once, and count, chunkRowBytes, AreaOf and DecodedBytes derive everything
 * else from its fields. PlaceChunk (reading) and TakeChunk (writing) both locate a chunk through
 * AreaOf, so the two directions agree on where each chunk lies. With separate planes, each copy
 * moves one sample per pixel between a packed chunk row and its slot in the interleaved pixel.
 */
#include "files/tiff/tiff_chunks.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

// Rounds up, so a partial chunk still counts: 1000 pixels in tiles 256 wide gives 3 remainder 232,
// so 4 tiles; `divisor` must be above 0.
std::uint32_t CeilDiv(std::uint32_t value, std::uint32_t divisor) {
    return value / divisor + (value % divisor != 0 ? 1 : 0);
}

// Moves samples of `bytes` bytes between two strides; the size known at compile time keeps each
// copy to one load and store.
template <std::size_t bytes>
void CopySamples(const std::uint8_t* from, std::size_t fromStep, std::uint8_t* to,
                 std::size_t toStep, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        std::memcpy(to + i * toStep, from + i * fromStep, bytes);
    }
}

void CopyStrided(int bytesPerSample, const std::uint8_t* from, std::size_t fromStep,
                 std::uint8_t* to, std::size_t toStep, std::uint32_t count) {
    // Any sample size other than 1 or 2 bytes is copied as 4 bytes.
    switch (bytesPerSample) {
        case 1:
            CopySamples<1>(from, fromStep, to, toStep, count);
            break;
        case 2:
            CopySamples<2>(from, fromStep, to, toStep, count);
            break;
        default:
            CopySamples<4>(from, fromStep, to, toStep, count);
            break;
    }
}

}  // namespace

TiffChunkGrid TiffChunkGrid::Make(std::uint32_t imageWidth, std::uint32_t imageHeight,
                                  int samplesPerPixel, int bytesPerSample, bool separatePlanes,
                                  std::uint32_t rowsPerStrip, std::uint32_t tileWidth,
                                  std::uint32_t tileLength) {
    TiffChunkGrid grid;
    grid.imageWidth = imageWidth;
    grid.imageHeight = imageHeight;
    grid.samplesPerPixel = samplesPerPixel;
    grid.bytesPerSample = bytesPerSample;
    // With one sample per pixel there is nothing to separate, so the chunks are treated as
    // interleaved and count() takes a single plane.
    grid.separatePlanes = separatePlanes && samplesPerPixel > 1;
    grid.tiled = tileWidth > 0 && tileLength > 0;
    grid.width = grid.tiled ? tileWidth : imageWidth;
    // A strip of 0 rows becomes 1, and one taller than the image becomes the image's height:
    // rowsPerStrip 4294967295 on a 300-row image gives one strip of 300 rows.
    grid.length = grid.tiled ? tileLength : std::min(std::max(rowsPerStrip, 1u), imageHeight);
    grid.across = CeilDiv(imageWidth, grid.width);
    grid.down = CeilDiv(imageHeight, grid.length);
    return grid;
}

std::uint64_t TiffChunkGrid::count() const {
    // A 1000 x 700 image in 256 x 256 tiles with 3 separate planes: 4 across, 3 down, 12 per
    // plane, 36 chunks.
    return std::uint64_t(across) * down * (separatePlanes ? samplesPerPixel : 1);
}

std::size_t TiffChunkGrid::chunkRowBytes() const {
    // With separate planes a chunk holds one sample per pixel, so a row is width x bytesPerSample.
    return std::size_t(width) * std::size_t(samplesInChunk()) * std::size_t(bytesPerSample);
}

TiffChunkArea TiffChunkGrid::AreaOf(std::uint64_t index) const {
    const std::uint64_t perPlane = std::uint64_t(across) * down;
    // With 12 chunks per plane and 4 across, index 17 is plane 1, in-plane 5: column 1, row 1, so
    // x = 256 and y = 256.
    const auto inPlane = index % perPlane;
    TiffChunkArea area{};
    area.plane = separatePlanes ? int(index / perPlane) : -1;
    area.x = std::uint32_t(inPlane % across) * width;
    area.y = std::uint32_t(inPlane / across) * length;
    // Chunks at the right and bottom edges are clipped to the image: the last column of 256-wide
    // tiles on a 1000-wide image gets 1000 - 768 = 232.
    area.width = std::min(width, imageWidth - area.x);
    area.height = std::min(length, imageHeight - area.y);
    return area;
}

std::size_t TiffChunkGrid::DecodedBytes(std::uint64_t index) const {
    // A tile decodes to its full size even at an edge, but a strip decodes only the rows it holds,
    // so the last strip can be shorter.
    return chunkRowBytes() * (tiled ? length : AreaOf(index).height);
}

void PlaceChunk(const TiffChunkGrid& grid, std::uint64_t index, const std::uint8_t* chunk,
                Document* document) {
    const TiffChunkArea area = grid.AreaOf(index);
    const std::size_t pixelBytes = document->pixelBytes();
    const std::size_t chunkRowBytes = grid.chunkRowBytes();
    for (std::uint32_t r = 0; r < area.height; ++r) {
        // Chunk rows step by the full chunk width; for an edge tile the bytes past area.width are
        // padding and are not copied.
        const std::uint8_t* from = chunk + r * chunkRowBytes;
        std::uint8_t* to = document->row(int(area.y + r)) + area.x * pixelBytes;
        if (area.plane < 0) {
            std::memcpy(to, from, area.width * pixelBytes);
        } else {
            // The plane's sample goes to offset plane x bytesPerSample within each pixel, stepping
            // one whole pixel per sample.
            CopyStrided(grid.bytesPerSample, from, std::size_t(grid.bytesPerSample),
                        to + std::size_t(area.plane) * std::size_t(grid.bytesPerSample), pixelBytes,
                        area.width);
        }
    }
}

void TakeChunk(const TiffChunkGrid& grid, std::uint64_t index, const std::uint8_t* rows,
               std::size_t rowBytes, std::uint8_t* chunk) {
    const TiffChunkArea area = grid.AreaOf(index);
    // The rows are packed file samples, so a pixel's size comes from the grid, not from the
    // document.
    const std::size_t pixelBytes =
        std::size_t(grid.samplesPerPixel) * std::size_t(grid.bytesPerSample);
    const std::size_t chunkRowBytes = grid.chunkRowBytes();
    // The whole chunk is zeroed first, so the parts of an edge tile beyond the image go out as
    // zeros.
    std::memset(chunk, 0, grid.DecodedBytes(index));
    for (std::uint32_t r = 0; r < area.height; ++r) {
        // `rows` begins at the chunk's first row, so only the x offset is added.
        const std::uint8_t* from = rows + r * rowBytes + area.x * pixelBytes;
        std::uint8_t* to = chunk + r * chunkRowBytes;
        if (area.plane < 0) {
            std::memcpy(to, from, area.width * pixelBytes);
        } else {
            CopyStrided(grid.bytesPerSample,
                        from + std::size_t(area.plane) * std::size_t(grid.bytesPerSample),
                        pixelBytes, to, std::size_t(grid.bytesPerSample), area.width);
        }
    }
}

}  // namespace host
