// Colour-key transparency of grey and RGB PNG files: the tRNS chunk names one colour, and every
// pixel of exactly that colour is transparent. Sharpening changes colours, so a key would make
// transparent pixels visible and visible ones vanish; the key is read as an alpha plane instead,
// which the filter leaves as it is, and the file is written with that alpha.
#pragma once

#include <cstdint>
#include <optional>

#include "document/document.h"
#include "files/png/png_metadata.h"

namespace host {

struct ColourKey {
    int channels;            // 1 grey, 3 red, green and blue
    std::uint16_t level[3];  // as the samples read: 8 or 16 bits
};

// The key of a file with `channels` colour samples of `bitDepth` bits, as it compares with the
// samples read (grey of fewer than 8 bits is read as 8-bit); none when the chunk does not fit.
// Bits above the depth are ignored, as libpng ignores them.
std::optional<ColourKey> ColourKeyOf(const PngChunk& transparency, int channels, int bitDepth);

// `document` holds the file's samples (16-bit: not yet mapped to the host's range): the key's
// colour channels, then an alpha plane that reads opaque. Clears the alpha of every pixel of the
// key's colour.
void ApplyColourKey(const ColourKey& key, Document* document);

}  // namespace host
