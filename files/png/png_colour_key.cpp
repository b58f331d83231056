/*
 * ColourKeyOf turns a tRNS chunk into levels that compare with the samples as read. ApplyColourKey
 * picks the sample width from the document's depth and zeroes the alpha of each pixel that
 * matches. The alpha plane follows the key's colour channels.
 */
#include "files/png/png_colour_key.h"

#include <cstring>

namespace host {
namespace {

template <typename Sample>
void ClearKeyedAlpha(const ColourKey& key, Document* document) {
    const int planes = document->planes();
    Sample level[3];
    for (int c = 0; c < key.channels; ++c) {
        level[c] = Sample(key.level[c]);
    }
    for (int y = 0; y < document->height(); ++y) {
        auto* pixel = reinterpret_cast<Sample*>(document->row(y));
        for (int x = 0; x < document->width(); ++x, pixel += planes) {
            bool keyed = true;
            for (int c = 0; c < key.channels; ++c) {
                keyed = keyed && pixel[c] == level[c];
            }
            if (keyed) {
                // Zero alpha is transparent; other pixels keep the opaque alpha the reader gave
                // them.
                pixel[key.channels] = 0;
            }
        }
    }
}

}  // namespace

std::optional<ColourKey> ColourKeyOf(const PngChunk& transparency, int channels, int bitDepth) {
    // Grey needs exactly 2 bytes and RGB 6, one big-endian 16-bit level per channel.
    if (transparency.data.size() != std::size_t(2 * channels) || (channels != 1 && channels != 3)) {
        return std::nullopt;
    }
    const int maximum = (1 << bitDepth) - 1;
    // Grey of 1, 2 or 4 bits is read scaled to 8 bits.
    const int scale = bitDepth < 8 ? 255 / maximum : 1;
    ColourKey key{channels, {0, 0, 0}};
    for (int c = 0; c < channels; ++c) {
        // The mask keeps only the depth's bits; at 8 bits a high byte of 0x01 in 0x01FF is
        // dropped, giving 255.
        const int level = (transparency.data[2 * c] << 8 | transparency.data[2 * c + 1]) & maximum;
        key.level[c] = std::uint16_t(level * scale);
    }
    return key;
}

void ApplyColourKey(const ColourKey& key, Document* document) {
    if (document->depth() == 16) {
        ClearKeyedAlpha<std::uint16_t>(key, document);
    } else {
        ClearKeyedAlpha<std::uint8_t>(key, document);
    }
}

}  // namespace host
