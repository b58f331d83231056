// Between a file's samples and the document's: what a reader does once the pixels are decoded and
// what a writer takes from the document, so that every sample a filter left alone goes back to
// the file exactly as it was read.
//
// The document holds 16-bit samples in the host's range, colour divided by an associated alpha,
// and under every fully transparent pixel the colour of its nearest visible neighbour (see
// transparent_fill.h), so that colour nobody can see takes no part in a visible pixel's result.
// The file's own samples are kept beside the pixels wherever the document's differ from them:
// 16-bit samples always, 8-bit and float ones under transparent pixels, float ones outside the
// [0, 1] that the filter takes them as.
#pragma once

#include <cstdint>

#include "document/document.h"

namespace host {

// Loading: `document` holds the file's samples as decoded (16-bit ones in 0..65535) and its
// metadata. Turns them into the document's. Throws std::bad_alloc when the copy cannot be had.
void FromFileSamples(Document* document);

// Whether the document's pixels are, as they stand, the samples an unassociated file gets.
bool PixelsAreFileSamples(const Document& document);

// Saving to a file of unassociated colour (associated alpha is written as unassociated): rows
// y0 .. y0 + rows - 1 as the file stores them, packed, into `fileRows`. A sample whose document
// value the filter did not change is the one read, as is the colour of a pixel that was loaded
// fully transparent and still is.
void ToFileSamples(const Document& document, int y0, int rows, std::uint8_t* fileRows);

}  // namespace host
