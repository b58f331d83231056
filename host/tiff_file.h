// TIFF files through libtiff: 8 and 16-bit unsigned and 32-bit float samples; grey, grey with
// alpha, RGB and RGBA; contiguous samples in strips.
#pragma once

#include <string>

#include "host/document.h"

namespace host {

// Throws HostError naming the file and the fault; a file of several pages is refused. The tags
// the host keeps go to the document's metadata.
Document ReadTiff(const std::string& path);
// Writes the document with the tags and compression of its metadata; throws HostError when the
// file cannot be written.
void WriteTiff(const std::string& path, const Document& document);

}  // namespace host
