// Whether libtiff reads a TIFF file's strips or tiles by the file's own table of their sizes.
// When that table is missing or does not fit the image, libtiff makes one up from the image size,
// and what it would then read is not known to be the pixels.
#pragma once

#include <tiffio.h>

#include "files/io/input_file.h"

namespace host {

// Compares the StripByteCounts (or TileByteCounts) entry of the current directory, as the file
// holds it, with the table libtiff reads by. True when they agree, also when libtiff has cut one
// uncompressed strip into several of the same total size.
bool ByteCountsAreTheFiles(TIFF* tiff, const InputFile& input);

}  // namespace host
