// Tags of 64-bit integers (LONG8, SLONG8) in a classic TIFF file, which only BigTIFF defines:
// libtiff drops those whose values need more than 32 bits as it reads them. They are read from
// the file's bytes instead, so that a BigTIFF output keeps them and a classic one says that it
// leaves them behind.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <vector>

#include "files/tiff/tiff_metadata.h"
#include "files/tiff/tiff_raw_directory.h"
#include "files/tiff/tiff_tag_values.h"

namespace host {

// Adds to `values` the 64-bit tags of the classic directory at `directory` of `file`, current
// in `tiff`, that it lacks, that libtiff does not know and that `leaveOut` does not leave out,
// in this machine's byte order. Nothing for a BigTIFF file.
void KeepWideValues(TIFF* tiff, const RawTiffFile& file, std::uint64_t directory,
                    TagFilter leaveOut, std::vector<TiffTagValue>* values);

}  // namespace host
