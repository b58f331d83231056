// Checks made before any pixel memory is taken: the strip or tile table of a TIFF file points at
// data inside the file, past its header, and that data can hold the pixels the header claims.
// A few bytes must not reserve gigabytes, nor a damaged table hand out header bytes as pixels.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <string>

#include "files/io/input_file.h"
#include "files/tiff/tiff_chunks.h"

namespace host {

// Throws FileError naming the file when the pixels the header claims need more data than the
// whole file could hold at the codec's best compression.
void CheckTiffClaimedSize(const TiffChunkGrid& grid, std::uint16_t compression,
                          std::uint64_t fileBytes, const std::string& path);

// Throws FileError naming the file and the first strip or tile that has no data, lies over the
// file's header or past its end (a truncated file), or is too small for its pixels.
void CheckTiffStripTable(TIFF* tiff, const TiffChunkGrid& grid, std::uint16_t compression,
                         std::uint64_t fileBytes, const std::string& path);

// Whether the file ends before its header or its first directory (the count, the entries and
// the link to the next) is complete: a file cut short, where libtiff only says that it cannot
// read the directory.
bool TiffEndsInItsDirectory(const InputFile& input);

// libtiff reads no directory of more tags: it takes a longer one for an offset into the wrong
// place, and says only that.
constexpr std::uint64_t kMostTiffDirectoryTags = 4096;

// Throws FileError naming the file when the directory at `offset` (0: the first) lists more than
// kMostTiffDirectoryTags tags; `name` says which directory ("image", "Exif", "GPS").
void CheckTiffDirectoryLength(const InputFile& input, std::uint64_t offset, const char* name);

}  // namespace host
