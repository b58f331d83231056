// Reduced-resolution previews of a TIFF image (camera thumbnails, scanner previews, the levels of
// a pyramid): later directories marked as reduced-resolution images, or SubIFDs of the first.
//
// A preview shows the image, so after a filter run it would show the old pixels. Their pixels are
// never read: a save builds each one again from the document at its own size and writes it where
// the input had it, in the document's sample layout.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <tiffio.h>

#include "document/document.h"
#include "files/io/input_file.h"
#include "files/tiff/tiff_metadata.h"

namespace host {

// The previews of the file at `tiff`, read from `input` and at its first directory, an image of
// `width` x `height`, each with its own descriptive tags. Throws FileError naming the file for a
// file that holds a further full image (a page), a preview larger than the image, more than 64
// previews or previews that hold more pixels in all than the image, a directory listed twice or
// one that cannot be read.
// Leaves `tiff` at another directory when it returns any previews.
std::vector<TiffPreview> ReadTiffPreviews(TIFF* tiff, const InputFile& input, std::uint32_t width,
                                          std::uint32_t height);

// Called once the image's pixels are in the current directory: writes that directory, then each
// of the document's previews after it, each through `writeImage` (which puts a document's layout,
// tags and pixels into the current directory). Does nothing for a document without previews.
// Throws FileError naming `path` when a directory cannot be written.
void WriteTiffPreviews(TIFF* tiff, const Document& document,
                       const std::function<void(const Document&)>& writeImage,
                       const std::string& path);

// Puts the exact rationals of each preview's descriptive tags into its directory once libtiff
// has written the file (after TIFFFlush), as FinishCopiedTiffTags does for the image's. Throws
// FileError naming `path` when the file cannot be written.
void FinishTiffPreviews(TIFF* tiff, const Document& document, const std::string& path);

}  // namespace host
