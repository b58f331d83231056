// The TIFF tags the host carries without knowing what they mean: the first directory's
// descriptive tags (text, IPTC, image resources, private tags) and the Exif directory with its
// interoperability directory and the GPS directory, everything in them. Tags that describe the
// pixels or point into the file are left out, since the output's pixels and offsets are its own.
#pragma once

#include <tiffio.h>

#include <string>

#include "document/file_metadata.h"
#include "files/io/input_file.h"
#include "files/tiff/tiff_metadata.h"

namespace host {

// Reads the current directory's descriptive tags, and its XMP, ICC profile and resolution as the
// file holds them (all that ReadCopiedTiffTags reads but the Exif and GPS directories), into
// `tags` and `metadata`.
void ReadDescriptiveTiffTags(TIFF* tiff, const InputFile& input, FileMetadata* metadata,
                             TiffTags* tags);

// Reads them from the first directory of `input`, which must be current, into `tags` and
// `metadata`, and makes the first directory current again; read the pixels first, since libtiff
// forgets how it was told to decode them. Throws FileError naming the file when a directory they
// point at cannot be read.
void ReadCopiedTiffTags(TIFF* tiff, const InputFile& input, FileMetadata* metadata, TiffTags* tags);

// Writes the Exif and GPS directories `tags` holds at the start of a new file, then starts its
// first directory pointing at them and carrying the descriptive tags. Call before setting any
// other tag. A tag of 64-bit values in a classic file, and a tag libtiff does not know and
// refuses, are left behind with a Notice; throws FileError naming `path` when libtiff refuses a
// tag it knows or a directory.
void StartWithCopiedTiffTags(TIFF* tiff, const TiffTags& tags, const std::string& path);

// Sets the descriptive tags of `tags` on the directory being written; throws FileError naming
// `path` and the `directory` ("image", ...) when libtiff refuses one.
void WriteDescriptiveTiffTags(TIFF* tiff, const TiffTags& tags, const char* directory,
                              const std::string& path);

// Puts what libtiff writes otherwise into the first directory once it has written it (after
// TIFFFlush): the descriptive tags' exact rationals and whole strings, the byte streams' types,
// and, when `exactResolution` is given (the resolution a TIFF file held), its numbers. Throws
// FileError naming `path` when the file cannot be written.
void FinishCopiedTiffTags(TIFF* tiff, const TiffTags& tags, const Resolution* exactResolution,
                          const std::string& path);
// The same for the directory at `directory`, called `name` in the message.
void FinishDescriptiveTiffTags(TIFF* tiff, const TiffTags& tags, const Resolution* exactResolution,
                               std::uint64_t directory, const char* name, const std::string& path);

}  // namespace host
