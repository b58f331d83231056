// PNG files through libpng: 8 and 16-bit grey, grey with alpha, RGB and RGBA.
#pragma once

#include <string>

#include "host/document.h"

namespace host {

// Throws HostError naming the file and the fault. The colour and transparency chunks (tRNS, iCCP,
// sRGB, gAMA, cHRM, pHYs) go to the document's metadata as they are.
Document ReadPng(const std::string& path);
// Writes the document with the chunks of its metadata. The document must be 8 or 16-bit; throws
// HostError otherwise or when the file cannot be written.
void WritePng(const std::string& path, const Document& document);

}  // namespace host
