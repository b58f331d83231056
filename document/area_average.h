// A smaller copy of a document, each pixel the average of the area of the document it covers: how
// reduced-resolution previews are made from a sharpened image.
#pragma once

#include "document/document.h"

namespace host {

// The copy is `width` x `height` (each 1 up to the document's own size), of the document's planes
// and depth. Where the last plane is alpha (2 or 4 planes), colour is averaged weighted by alpha,
// so that transparent pixels lend the copy none of theirs; an area with no visible pixel (float:
// no alpha above 0) takes the plain average of its colour. Integer samples round to nearest.
// Throws std::invalid_argument for a size outside that range, std::bad_alloc when the pixels
// cannot be had.
Document AreaAverage(const Document& document, int width, int height);

}  // namespace host
