// A TIFF directory's entries read straight from the file's bytes, for what libtiff does not
// tell: whether a tag is in the file at all, and values exactly as stored.
#pragma once

#include <tiffio.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "files/io/input_file.h"

namespace host {

// Copies `count` bytes from `offset` into `buffer`; false when the file ends first.
using RawRead = std::function<bool(std::uint64_t offset, void* buffer, std::size_t count)>;

struct RawTiffFile {
    RawRead read;
    std::uint64_t size = 0;
    bool bigEndian = false;
    bool bigTiff = false;
};

// The input, read as the TIFF file `tiff` has opened it.
RawTiffFile RawTiffInput(const InputFile& input, TIFF* tiff);
// The input, read as its header says (for a file libtiff will not open); false when the header
// is not a TIFF header.
bool RawTiffInput(const InputFile& input, RawTiffFile* file);
// The file a TIFF handle writes, read through the handle's own input and output; the read
// leaves the file position where it was.
RawTiffFile RawTiffOutput(TIFF* tiff);

struct RawTiffEntry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint64_t count = 0;
    // Where the values lie in the file: inside the entry when they fit there.
    std::uint64_t valueOffset = 0;
    // Where the entry itself lies.
    std::uint64_t entryOffset = 0;
};

// Bytes a value of a TIFF data type takes; 0 for a type the format does not define.
std::size_t RawTypeSize(std::uint16_t type);

// An unsigned number of `size` bytes (at most 8) in the given byte order.
std::uint64_t RawNumber(const std::uint8_t* at, std::size_t size, bool bigEndian);

// Puts `value` into `size` bytes (at most 8) in the given byte order.
void RawPutNumber(std::uint64_t value, std::size_t size, bool bigEndian, std::uint8_t* at);

// Where the file's first directory lies; 0 when the header cannot be read.
std::uint64_t RawFirstDirectory(const RawTiffFile& file);

// The offset of the directory that follows the one at `offset` in its chain; 0 for the last, and
// when the directory does not lie inside the file.
std::uint64_t RawNextDirectory(const RawTiffFile& file, std::uint64_t offset);
// The number of entries the directory at `offset` says it has; false when it does not lie
// inside the file.
bool RawDirectoryCount(const RawTiffFile& file, std::uint64_t offset, std::uint64_t* count);

// The entries of the directory at `offset`; false when it does not lie inside the file.
bool ReadRawDirectory(const RawTiffFile& file, std::uint64_t offset,
                      std::vector<RawTiffEntry>* entries);

// The values of an entry as the file holds them; false when they do not lie inside the file or
// their type is unknown.
bool ReadRawValues(const RawTiffFile& file, const RawTiffEntry& entry,
                   std::vector<std::uint8_t>* bytes);

// Writes `bytes` at `offset` of the file a TIFF handle writes, through the handle's own output;
// the file position is left where it was. False when the file cannot be written there.
bool RawWriteAt(TIFF* tiff, std::uint64_t offset, const std::vector<std::uint8_t>& bytes);

// Writes `bytes` at the end of that file, at an even offset, which goes to `offset`.
bool RawAppend(TIFF* tiff, const std::vector<std::uint8_t>& bytes, std::uint64_t* offset);

// Rewrites the type, the count and the values of `entry` in a directory the handle has written:
// inside the entry when they fit there, else where they were when they take no more room, else
// appended to the file. False when the file cannot be written.
bool RawRewriteEntry(TIFF* tiff, const RawTiffFile& file, const RawTiffEntry& entry,
                     std::uint16_t type, std::uint64_t count,
                     const std::vector<std::uint8_t>& bytes);

}  // namespace host
