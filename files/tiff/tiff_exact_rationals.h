// Rational values of the copied tags (files/tiff/tiff_tag_copy.h), kept exactly. libtiff hands
// most of them out as floats and writes back a fraction of its own choosing (1/250 comes back as
// 8589935/2147483648), so the file's numerators and denominators are read from its bytes and
// written over libtiff's once it has written the directory.
#pragma once

#include <tiffio.h>

#include <vector>

#include "files/tiff/tiff_metadata.h"
#include "files/tiff/tiff_raw_directory.h"

namespace host {

// Fills TiffTagValue::rationals of the rational values in `values` from the directory at
// `directory` of `file`; values the file holds otherwise than libtiff read them are left alone.
void KeepExactRationals(const RawTiffFile& file, std::uint64_t directory,
                        std::vector<TiffTagValue>* values);

// Writes the kept rationals over those of the directory `tiff` has just written at
// `directory`. False when the file cannot be read or written there.
bool RestoreExactRationals(TIFF* tiff, std::uint64_t directory,
                           const std::vector<TiffTagValue>& values);

}  // namespace host
