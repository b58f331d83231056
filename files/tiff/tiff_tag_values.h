// Tags of a TIFF directory copied as values, whatever they mean: everything libtiff keeps as a
// custom value of the current directory (descriptive text, Exif and GPS entries, IPTC, private
// tags it does not know), read into TiffTagValue and set again on a directory being written.
#pragma once

#include <tiffio.h>

#include <initializer_list>
#include <vector>

#include "files/tiff/tiff_metadata.h"

namespace host {

// Whether a tag is left out of what ReadTagValues returns.
using TagFilter = bool (*)(std::uint32_t tag, TIFFDataType type);

// The custom values of the current directory for which `leaveOut` is false, in file order.
std::vector<TiffTagValue> ReadTagValues(TIFF* tiff, TagFilter leaveOut);

// The values of the named tags the current directory has, for tags libtiff keeps in fields of
// their own rather than as custom values (PageNumber, XPosition, ...).
std::vector<TiffTagValue> ReadNamedTagValues(TIFF* tiff, std::initializer_list<std::uint32_t> tags);

// A tag libtiff would not set; `known`: by libtiff's own definition of it, not one made for a
// tag libtiff does not know (a private tag).
struct RefusedTag {
    std::uint16_t tag = 0;
    bool known = false;
};

// Sets each value on the directory being written, first telling libtiff of the tags it does not
// know. The values libtiff refuses are left out, and listed in the order given.
std::vector<RefusedTag> WriteTagValues(TIFF* tiff, const std::vector<TiffTagValue>& values);

}  // namespace host
