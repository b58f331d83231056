// Files that store colour multiplied by alpha ("associated" or premultiplied alpha). A filter must
// see the colour itself: sharpened premultiplied samples put a dark fringe along every alpha
// edge. So the document holds colour divided by alpha, and a save multiplies it back.
//
// Division and multiplication round, and neither the 16-bit host range nor float division can
// invert every stored sample, so the stored samples are kept: a colour sample whose document value
// and alpha are still those it was loaded as (float ones: or the value in [0, 1] the filter takes
// them as) is written back exactly as the file held it. A pixel of alpha 0 shows no colour: the
// document holds a neighbour's there (see transparent_fill.h) and the file gets back what it held,
// or 0 for a pixel whose alpha a filter changed to 0.
#pragma once

#include <cstdint>

#include "document/document.h"

namespace host {

// Whether the document's last plane is an alpha that its metadata marks as associated.
bool HasAssociatedAlpha(const Document& document);

// Loading: the pixels hold the file's samples (16-bit ones in the file's range 0..65535). Keeps
// them in the document and turns the pixels into colour divided by alpha, in the host's range.
// Colour above its alpha (not valid premultiplied data) becomes full intensity. Throws
// std::bad_alloc when the copy cannot be had.
void DivideOutAlpha(Document* document);

// Saving: rows y0 .. y0 + rows - 1 as the file stores them (colour multiplied by alpha, 16-bit
// samples in the file's range), packed, into `fileRows`.
void MultiplyInAlpha(const Document& document, int y0, int rows, std::uint8_t* fileRows);

// Saving to a format that holds unassociated alpha: the same rows with colour left divided by
// alpha. Alpha the filter left alone is written as stored, 16-bit alpha too.
void UnassociatedAlphaRows(const Document& document, int y0, int rows, std::uint8_t* fileRows);

}  // namespace host
