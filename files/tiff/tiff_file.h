// TIFF files through libtiff: 8 and 16-bit unsigned and 32-bit float samples; grey, grey with
// alpha, RGB and RGBA, and JPEG-compressed YCbCr read as RGB; strips or tiles, the samples of a
// pixel together or in separate planes.
#pragma once

#include <cstdint>
#include <string>

#include "document/document.h"
#include "document/image_shape.h"
#include "files/io/input_file.h"

namespace host {

// libtiff writes only tiles whose sides are multiples of this.
constexpr std::uint32_t kTiffTileMultiple = 16;

// Throws FileError naming the file and the fault; a file of several pages is refused, and so is
// a file whose strip or tile table is damaged or cannot hold the pixels its header claims (before
// the pixels are allocated). The tags the host keeps go to the document's metadata, and so do the
// sizes of the image's reduced-resolution previews (tiff_previews.h). Associated alpha is divided
// out (associated_alpha.h). `check`, when given, is run on the image's shape once the file is
// known to be sound, before the pixels.
Document ReadTiff(InputFile& input, const ShapeCheck& check = {});
// Writes the document with the tags, compression and layout of its metadata: tiles stay tiles
// when their sides are multiples of kTiffTileMultiple (else the file is written in strips) and
// separate planes stay separate. The previews of its metadata are made again from its pixels.
// Throws FileError when the file cannot be written.
void WriteTiff(const std::string& path, const Document& document);

}  // namespace host
