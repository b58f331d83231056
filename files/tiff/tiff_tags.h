// The TIFF tags the host keeps from input to output: alpha kind, orientation, ICC profile and XMP
// (the document's own fields), compression and predictor, and the layout (planes, tiles) the
// writer follows. The resolution is read with its exact numbers (files/tiff/tiff_resolution.h),
// and the other tags carried are copied as values (files/tiff/tiff_tag_copy.h).
#pragma once

#include <tiffio.h>

#include "document/file_metadata.h"
#include "files/tiff/tiff_metadata.h"

namespace host {

// Reads the tags of the current directory: the document's fields into `metadata`, the others
// returned; tags the file lacks keep the defaults.
TiffTags ReadTiffTags(TIFF* tiff, FileMetadata* metadata);

// The compression the output is written with: the input's when libtiff can write it back without
// loss; else (a lossy codec, never redone) deflate, so that no sample changes and the file stays
// compressed.
std::uint16_t WrittenCompression(const TiffTags& tags);

// The predictor written with WrittenCompression(tags) for samples of `depth` bits: the input's
// when its compression is kept; for deflate in place of a lossy codec, horizontal differencing
// for 8 and 16-bit samples and the floating-point predictor for float.
std::uint16_t WrittenPredictor(const TiffTags& tags, int depth);

// Sets the tags on a directory being written with `planes` samples per pixel of `depth` bits,
// the resolution among them. Call before the first strip; the compression set is
// WrittenCompression(tags).
void WriteTiffTags(TIFF* tiff, const FileMetadata& metadata, const TiffTags& tags, int planes,
                   int depth);

}  // namespace host
