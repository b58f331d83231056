// Tags of the first directory that hold a byte stream: XMP, IPTC, image resources and the ICC
// profile. Writers declare them with whatever integer type they like (IPTC as LONGs, XMP as
// UNDEFINED); libtiff swaps the bytes of a big-endian file's LONGs, drops a stream of a type it
// does not expect, and writes each with its own type. The bytes are read as the file stores
// them, and the output declares each stream with the input's type.
#pragma once

#include <tiffio.h>

#include <cstdint>

#include "document/file_metadata.h"
#include "files/tiff/tiff_metadata.h"
#include "files/tiff/tiff_raw_directory.h"

namespace host {

// Puts the byte streams of the current directory of `tiff`, which lies at `directory` of `file`,
// as the file stores them into `metadata` (XMP, ICC profile) and `tags` (IPTC and image
// resources among the descriptive tags, and the types the file declares each stream with).
// Streams whose values do not lie inside the file are left as libtiff read them.
void KeepStoredByteStreams(TIFF* tiff, const RawTiffFile& file, std::uint64_t directory,
                           FileMetadata* metadata, TiffTags* tags);

// Declares each stream of the directory `tiff` has just written at `directory` with the type of
// `tags`' streamTypes. False when the file cannot be read or written there.
bool RestoreByteStreamTypes(TIFF* tiff, std::uint64_t directory, const TiffTags& tags);

}  // namespace host
