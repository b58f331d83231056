// What an image file carries besides its pixels, kept with the document so that the output file
// carries it too. Each format keeps its own; what both formats hold in a standard place is carried
// across when the output's format is the other one (files/metadata_across.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

enum class FileFormat { Tiff, Png };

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
    // ExtraSamples of the alpha sample: 0 unspecified, 1 associated (premultiplied),
    // 2 unassociated.
    std::uint16_t alphaKind = 2;
    // Pixels stay in file order; this says how a viewer turns them (1: rows top to bottom).
    std::uint16_t orientation = 1;
    std::vector<std::uint8_t> iccProfile;  // empty: none
    std::vector<std::uint8_t> xmp;         // XMP packet as stored; empty: none
    std::optional<float> xResolution;
    std::optional<float> yResolution;
    std::optional<std::uint16_t> resolutionUnit;
    // XResolution and YResolution as the file held them, so that the output gets their exact
    // numerator and denominator back while they still say what the two fields above say.
    std::vector<TiffTagValue> resolutionRationals;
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
    // description and resolution); the other fields are the image's when it is written.
    TiffTags tags = {};
};

// Where a PNG chunk stood: between the header and the image data, or after the image data.
enum class PngChunkPlace { BeforeImageData, AfterImageData };

// A PNG chunk as the file held it: four-letter type and the bytes between length and CRC.
struct PngChunk {
    std::string type;
    std::vector<std::uint8_t> data;
    PngChunkPlace place = PngChunkPlace::BeforeImageData;
};

struct FileMetadata {
    // The format of the file read; none for a document made in memory.
    std::optional<FileFormat> source;
    TiffTags tiff;
    std::vector<TiffPreview> tiffPreviews;  // in file order
    // The chunks a PNG file's reader keeps besides the pixels, raw, in file order.
    std::vector<PngChunk> pngChunks;
};

}  // namespace host
