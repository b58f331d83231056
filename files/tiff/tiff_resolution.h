// A TIFF directory's resolution in the document's exact form (document/file_metadata.h), and
// back. libtiff hands a resolution out only as a float and writes a fraction of its own choosing
// for it (a camera's 11811/100 comes back as 7740457/65536), so the file's own numerators and
// denominators are read from its bytes and written over libtiff's once it has written the
// directory.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <vector>

#include "document/file_metadata.h"
#include "files/tiff/tiff_metadata.h"
#include "files/tiff/tiff_raw_directory.h"

namespace host {

// The float libtiff reads a rational resolution as (0 when either term is 0).
float TiffResolutionValue(const Rational& value);

// The resolution of the current directory of `tiff`, which lies at `directory` of `file`: each
// number as the file holds it when it holds a rational; else the exact fraction of the float
// libtiff read, which is the fraction libtiff writes for it.
Resolution ReadTiffResolution(TIFF* tiff, const RawTiffFile& file, std::uint64_t directory);

// Sets the resolution on the directory being written, as the floats libtiff keeps; one per metre
// (a PNG's) goes in per centimetre.
void WriteTiffResolution(TIFF* tiff, const Resolution& resolution);

// The numbers to write over libtiff's fractions (RestoreExactRationals) for a resolution that a
// TIFF file held; none for one per metre, which went in converted.
std::vector<TiffTagValue> ExactTiffResolution(const Resolution& resolution);

}  // namespace host
