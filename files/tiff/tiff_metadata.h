// What a TIFF file carries that only a TIFF can hold, kept with the document as its format
// record (document/file_metadata.h): the layout and compression the output follows, the
// descriptive tags, the Exif, interoperability and GPS directories, and the reduced-resolution
// previews. The alpha kind, orientation, ICC profile, XMP and resolution are the document's
// own fields.
#pragma once

#include <cstdint>
#include <vector>

#include "document/file_metadata.h"

namespace host {

// One tag of a TIFF directory as libtiff holds it: number, TIFF data type, number of values and the
// values in this machine's byte order, bytes.size() / count bytes each (ASCII with its closing NUL,
// all its strings when it holds several; a rational as a float or a double, as libtiff keeps that
// tag; a byte stream as the file stores it).
struct TiffTagValue {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::vector<std::uint8_t> bytes;
    // RATIONAL and SRATIONAL: each value's numerator and denominator as the file held them,
    // which libtiff hands out only rounded; empty when not known.
    std::vector<std::uint32_t> rationals;
};

// A tag that holds a byte stream (XMP, IPTC, image resources, ICC profile) and the TIFF data
// type the input declared it with: writers store IPTC as LONGs, libtiff writes it as UNDEFINED.
struct TiffStreamType {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
};

// TIFF tags as the input held them; the defaults describe a file written from scratch.
struct TiffTags {
    // The input was a BigTIFF file, which its output is too.
    bool bigTiff = false;
    std::uint16_t compression = 1;  // none
    std::uint16_t predictor = 1;    // none
    // Layout: 1 samples of a pixel together, 2 one plane after the other; tiles of
    // tileWidth x tileLength pixels, or strips when 0.
    std::uint16_t planarConfig = 1;
    std::uint32_t tileWidth = 0;
    std::uint32_t tileLength = 0;
    // The first directory's other tags that do not describe the pixels (Make, Copyright, IPTC,
    // image resources, private tags, ...), in file order.
    std::vector<TiffTagValue> descriptiveTags;
    // The Exif directory, the interoperability directory inside it and the GPS directory;
    // empty: the file has none.
    std::vector<TiffTagValue> exifTags;
    std::vector<TiffTagValue> interopTags;
    std::vector<TiffTagValue> gpsTags;
    // The first directory's byte streams with the types the input declared them with.
    std::vector<TiffStreamType> streamTypes;
};

// A reduced-resolution copy of the image that a TIFF carries (a preview or a level of a pyramid):
// its size and where it sits. A save builds it again from the document's pixels.
struct TiffPreview {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool subIfd = false;  // among the first directory's SubIFDs; else a directory after it
    // SubfileType: the reduced-image bit, and any others the file set (a page's preview).
    std::uint32_t subfileType = 1;
    // Tiles of tileWidth x tileLength pixels, or strips when 0.
    std::uint32_t tileWidth = 0;
    std::uint32_t tileLength = 0;
    // Its own directory's descriptive tags, XMP and resolution (a level of a pyramid has its own
    // description and resolution); the rest is the image's when it is written.
    TiffTags tags = {};
    std::vector<std::uint8_t> xmp = {};
    Resolution resolution = {};
};

struct TiffMetadata final : FormatRecord {
    TiffTags tags;
    std::vector<TiffPreview> previews;  // in file order
};

// The document's TIFF record; null when it was not read from a TIFF file.
const TiffMetadata* TiffMetadataOf(const FileMetadata& metadata);

// The tags a TIFF output of the document follows: its TIFF record's, else those of a file
// written from scratch.
const TiffTags& TiffTagsOf(const FileMetadata& metadata);

}  // namespace host
