// The document's own metadata fields as a PNG holds them: the ICC profile (iCCP), the resolution
// (pHYs), the orientation (Orientation of eXIf) and the XMP packet (iTXt "XML:com.adobe.xmp").
// Everything else a PNG holds (text, time, background, the rest of the Exif block, colour chunks
// other than iCCP) stays with its chunks, and so goes only to a PNG output.
//
// These sit above files/png, beside the TIFF room, since an eXIf chunk is read and written as a
// TIFF directory.
#pragma once

#include <vector>

#include "document/file_metadata.h"
#include "files/png/png_metadata.h"

namespace host {

// Fills the fields of `metadata` from the chunks of its PNG record (which it must have). A PNG
// without a resolution of its own is taken at the usual 72 pixels an inch, since a TIFF output
// must state one.
void ReadPngMetadataFields(FileMetadata* metadata);

// The chunks a PNG output of the document is written with: a PNG's own, as they were read;
// else those that say the fields (an orientation of 1 needs none), made into `made`, which must
// outlive the result.
const std::vector<PngChunk>& PngChunksToWrite(const FileMetadata& metadata,
                                              std::vector<PngChunk>* made);

}  // namespace host
