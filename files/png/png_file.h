// PNG files through libpng: grey, grey with alpha, RGB and RGBA at 8 and 16 bits are read as they
// are; palette files are read as RGB (RGBA when the palette has transparency) and grey files of
// 1, 2 or 4 bits as 8-bit grey. Files are written at 8 or 16 bits, never as a palette.
#pragma once

#include <string>
#include <vector>

#include "document/document.h"
#include "document/image_shape.h"
#include "files/io/input_file.h"
#include "files/png/png_metadata.h"

namespace host {

// What the chunks a PNG output keeps hold, once each, in the order of the list that keeps them:
// "colour", "transparency", "resolution", ...
std::vector<std::string> KeptPngChunkKinds();

// Throws FileError naming the file and the fault; an animated file is refused. The kept chunks
// (KeptPngChunkKinds) go to the document's PNG record as they are, with their place before or
// after the image data, except where the samples changed form: a palette's tRNS and the
// colour key (tRNS) of a grey or RGB file become the alpha plane, a palette's bKGD becomes a
// colour and a low-bit grey bKGD is scaled to 8 bits.
// `check`, when given, is run on the image's shape as the document will hold it, before the
// pixels are allocated or decoded.
Document ReadPng(InputFile& input, const ShapeCheck& check = {});
// Throws FileError naming `path` when PNG cannot hold samples of `depth` bits (only 8 and 16).
void CheckPngCanHold(int depth, const std::string& path);

// Writes the document with `chunks`, each in its place. The document must be 8 or 16-bit; throws
// FileError otherwise or when the file cannot be written.
void WritePng(const std::string& path, const Document& document,
              const std::vector<PngChunk>& chunks);

}  // namespace host
