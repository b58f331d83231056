// Colour for the transparent pixels of a document whose last plane is alpha.
//
// A fully transparent pixel shows nothing, but a filter that reads its neighbours still sees its
// colour: whatever the file stored there (black under associated alpha, a colour key's colour,
// any colour an editor left) would bleed into every visible pixel beside it. Each transparent
// pixel takes the colour of a near visible one instead: the nearest in its row (the left one on a
// tie), or for a row with none, the same column of the nearest row that has one (the upper one on
// a tie). One pass over the rows and one over the rows without a visible pixel. Alpha is not
// changed; a document without a visible pixel is left as it is.
#pragma once

#include <cstdint>

#include "document/document.h"

namespace host {

// Transparent: alpha 0, or for float samples no alpha above 0 (NaN included). Every part of the
// document that asks whether a pixel shows anything asks this.
constexpr bool IsTransparent(std::uint8_t alpha) {
    return alpha == 0;
}
constexpr bool IsTransparent(std::uint16_t alpha) {
    return alpha == 0;
}
constexpr bool IsTransparent(float alpha) {
    return !(alpha > 0.0f);
}

void FillTransparentColour(Document* document);

}  // namespace host
