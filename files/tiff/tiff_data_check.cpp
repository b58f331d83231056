#include "files/tiff/tiff_data_check.h"

#include <algorithm>
#include <vector>

#include "files/io/claimed_size.h"
#include "files/io/file_error.h"
#include "files/io/zlib_data.h"
#include "files/tiff/tiff_raw_directory.h"

namespace host {
namespace {

// At least one bit for each 8 x 8 block of each component; with 4 x 4 chroma subsampling 18
// blocks give 32 x 32 RGB pixels, 3072 bytes.
constexpr std::uint64_t kJpegMaxRatio = 2048;

// The most bytes one byte of compressed data can decode to, from each codec's format; 0 where no
// such bound is known (those files are not checked this way).
std::uint64_t MaxExpansion(std::uint16_t compression) {
    switch (compression) {
        case COMPRESSION_NONE:
            return 1;
        case COMPRESSION_PACKBITS:
            return 64;  // two bytes repeat one byte 128 times
        case COMPRESSION_LZW:
            return 3641;  // a code of at least 9 bits stands for at most 4096 bytes
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE:
            return kDeflateMaxRatio;
        case COMPRESSION_JPEG:
            return kJpegMaxRatio;
        case COMPRESSION_ZSTD:
        case COMPRESSION_LZMA:
            // zstd: an RLE block of four bytes gives 128 KiB, the most of either; twice that
            // leaves a margin.
            return 65536;
        default:
            return 0;
    }
}

std::string ChunkName(const TiffChunkGrid& grid, std::uint64_t index) {
    return std::string(grid.tiled ? "tile " : "strip ") + std::to_string(index);
}

}  // namespace

bool TiffEndsInItsDirectory(const InputFile& input) {
    RawTiffFile file;
    // Only a file whose first bytes say TIFF comes here; one too short for its header ends in it.
    if (!RawTiffInput(input, &file) || input.size() < file.sizes().header) {
        return true;
    }
    const std::uint64_t directory = RawFirstDirectory(file);
    if (directory < file.sizes().header) {
        return false;  // a damaged header, not a short file
    }
    std::uint64_t next = 0;
    return !RawDirectoryLink(file, directory, &next);
}

void CheckTiffClaimedSize(const TiffChunkGrid& grid, std::uint16_t compression,
                          std::uint64_t fileBytes, const std::string& path) {
    const std::uint64_t expansion = MaxExpansion(compression);
    const std::uint64_t imageBytes = std::uint64_t(grid.imageWidth) * grid.imageHeight *
                                     std::uint64_t(grid.samplesPerPixel) * grid.bytesPerSample;
    if (expansion != 0) {
        CheckClaimedSize(path, "TIFF", grid.imageWidth, grid.imageHeight, imageBytes, expansion,
                         fileBytes);
    }
}

void CheckTiffStripTable(TIFF* tiff, const TiffChunkGrid& grid, std::uint16_t compression,
                         std::uint64_t fileBytes, const std::string& path) {
    const std::uint64_t headerBytes = RawTiffSizesOf(TIFFIsBigTIFF(tiff) != 0).header;
    const std::uint64_t expansion = MaxExpansion(compression);
    for (std::uint64_t index = 0; index < grid.count(); ++index) {
        const auto strile = std::uint32_t(index);
        const std::uint64_t offset = TIFFGetStrileOffset(tiff, strile);
        const std::uint64_t bytes = TIFFGetStrileByteCount(tiff, strile);
        if (bytes == 0) {
            Fail(path, "damaged TIFF file: " + ChunkName(grid, index) + " has no data");
        }
        if (offset < headerBytes) {
            Fail(path, "damaged TIFF file: " + ChunkName(grid, index) +
                           " starts inside the file's header");
        }
        if (offset > fileBytes || bytes > fileBytes - offset) {
            Fail(path,
                 "truncated TIFF file: the file ends before the end of " + ChunkName(grid, index));
        }
        const std::uint64_t needed = grid.DecodedBytes(index);
        if (expansion == 1 && bytes < needed) {
            Fail(path, "damaged TIFF file: " + ChunkName(grid, index) + " holds " +
                           std::to_string(bytes) + " bytes of the " + std::to_string(needed) +
                           " its pixels need");
        }
        if (expansion > 1 && needed / expansion > bytes) {
            Fail(path, "damaged TIFF file: " + ChunkName(grid, index) +
                           " is too small to hold its pixels");
        }
    }
}

void CheckTiffDirectoryLength(const InputFile& input, std::uint64_t offset, const char* name) {
    RawTiffFile file;
    std::uint64_t count = 0;
    if (!RawTiffInput(input, &file)) {
        return;
    }
    if (offset == 0) {
        offset = RawFirstDirectory(file);
    }
    if (offset == 0 || !RawDirectoryCount(file, offset, &count) ||
        count <= kMostTiffDirectoryTags) {
        return;
    }
    // An offset into other data rarely finds thousands of entries that all fit the file and
    // all have a type TIFF defines; libtiff's own words stand for that.
    std::vector<RawTiffEntry> entries;
    if (!ReadRawDirectory(file, offset, &entries) ||
        std::any_of(entries.begin(), entries.end(),
                    [](const RawTiffEntry& entry) { return RawTypeSize(entry.type) == 0; })) {
        return;
    }
    Fail(input.path(), "unsupported TIFF file: its " + std::string(name) + " directory lists " +
                           std::to_string(count) + " tags, more than the " +
                           std::to_string(kMostTiffDirectoryTags) + " that can be read");
}

}  // namespace host
