// ASCII tags that hold several strings ("first\0second\0"), which TIFF allows: libtiff keeps a
// tag it knows only up to the first NUL, on reading and on writing. The whole value is read from
// the file's bytes, and written over libtiff's once it has written the directory.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <vector>

#include "files/tiff/tiff_metadata.h"
#include "files/tiff/tiff_raw_directory.h"

namespace host {

// Gives each ASCII value in `values` the whole count the directory at `directory` of `file`
// holds for it, where that is longer than what libtiff read and starts with it.
void KeepWholeStrings(const RawTiffFile& file, std::uint64_t directory,
                      std::vector<TiffTagValue>* values);

// Writes the whole values over the shorter ones of the directory `tiff` has just written at
// `directory`. False when the file cannot be read or written there.
bool RestoreWholeStrings(TIFF* tiff, std::uint64_t directory,
                         const std::vector<TiffTagValue>& values);

}  // namespace host
