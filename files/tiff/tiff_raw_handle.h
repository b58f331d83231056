// The raw reader of files/tiff/tiff_raw_directory.h over the files libtiff handles, and writes
// through its handle over a directory it has written, for values libtiff would write otherwise.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <vector>

#include "files/io/input_file.h"
#include "files/tiff/tiff_raw_directory.h"

namespace host {

// The input, read as the TIFF file `tiff` has opened it. The input must outlive the result.
RawTiffFile RawTiffInput(const InputFile& input, TIFF* tiff);
// The file a TIFF handle writes, read through the handle's own input and output; the read
// leaves the file position where it was.
RawTiffFile RawTiffOutput(TIFF* tiff);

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
