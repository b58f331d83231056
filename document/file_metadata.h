// What an image file carries besides its pixels, kept with the document so that the output file
// carries it too. The fields below mean the same in every format: a reader fills them, and a
// writer of any format takes from them what its format can hold, so that crossing formats needs
// no step of its own. What only one format can hold rides along in that format's own record;
// so does an Exif block, of which only the orientation goes from one format to the other.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace host {

// How the colour of an alpha plane's pixel is stored: as it is (unassociated), or multiplied by
// the alpha (associated); unspecified files are taken as unassociated, but say so again.
enum class AlphaKind { Unspecified, Associated, Unassociated };

// A resolution's number as the file held it: pixels `numerator` / `denominator` a unit across.
struct Rational {
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 1;
};

// Metre: a PNG's unit. None: only the pixels' aspect is known.
enum class ResolutionUnit { None, Inch, Centimetre, Metre };

struct Resolution {
    std::optional<Rational> x;
    std::optional<Rational> y;
    // None given: the inch, as TIFF takes it.
    std::optional<ResolutionUnit> unit;
};

// What one file format alone keeps of a file (a TIFF's descriptive tags, Exif directories,
// layout and previews; a PNG's chunks as stored). The document holds it without knowing what it
// is, for the writer of that format; each format in files/ derives its own.
class FormatRecord {
  public:
    FormatRecord() = default;
    FormatRecord(const FormatRecord&) = delete;
    FormatRecord& operator=(const FormatRecord&) = delete;
    virtual ~FormatRecord() = default;
};

struct FileMetadata {
    AlphaKind alphaKind = AlphaKind::Unassociated;
    // Pixels stay in file order; this says how a viewer turns them, numbered as Exif and TIFF
    // number it (1: rows top to bottom, columns left to right; 2 to 8 mirrored or turned).
    std::uint16_t orientation = 1;
    std::vector<std::uint8_t> iccProfile;  // empty: none
    std::vector<std::uint8_t> xmp;         // the XMP packet as stored; empty: none
    Resolution resolution;
    // The record of the format the file was read from; none for a document made in memory.
    std::unique_ptr<const FormatRecord> format;
};

}  // namespace host
