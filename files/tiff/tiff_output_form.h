// Whether a TIFF output is written as BigTIFF. A classic file's offsets stop at 4 GiB, and
// libtiff finds out only when a write no longer fits, after the whole run; so the form is chosen
// before anything is written, from the size of what goes in before compression.
#pragma once

#include <cstdint>

#include "document/document.h"

namespace host {

// The bytes a TIFF output of `document` holds before compression: the image, its previews and
// the values of its tags (ICC profile, XMP, descriptive tags, Exif and GPS directories).
std::uint64_t TiffOutputBytes(const Document& document);

// Whether `bytes` of TiffOutputBytes, written with `compression`, may not fit a classic file:
// more than 3.75 GiB, or 2.5 GiB when compressed with LZW.
bool MayNotFitClassicTiff(std::uint64_t bytes, std::uint16_t compression);

// The input was a BigTIFF file, or the output may not fit a classic one.
bool WritesBigTiff(const Document& document);

}  // namespace host
