// What both image formats hold in a standard place goes across when a file is written in the other
// format: the ICC profile (PNG iCCP, TIFF tag 34675), the resolution (pHYs, X/YResolution and
// ResolutionUnit; a PNG without one gives a TIFF of 72 pixels an inch), the orientation
// (Orientation of eXIf, tag 274) and the XMP packet (iTXt "XML:com.adobe.xmp", tag 700).
// Everything else stays behind: text, time, background and the rest of the Exif block of a PNG;
// the descriptive tags, Exif and GPS directories, IPTC and image resources of a TIFF; colour chunks
// other than iCCP (sRGB, gAMA, cHRM).
#pragma once

#include "document/file_metadata.h"

namespace host {

// Fills what a file of format `to` keeps from what the source file held, when `to` is not the
// source's format (metadata->source); otherwise leaves the metadata as it is.
void CarryAcross(FileFormat to, FileMetadata* metadata);

}  // namespace host
