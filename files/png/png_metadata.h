// What a PNG file carries that the host keeps as the file held it, as the document's format
// record (document/file_metadata.h): the colour, transparency, text, Exif, time and background
// chunks, raw and in file order, so that a PNG output gets them back unchanged. Those that also
// say the document's own fields (iCCP, pHYs, eXIf, the XMP iTXt) are read into them as well.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/file_metadata.h"

namespace host {

// Where a PNG chunk stood: between the header and the image data, or after the image data.
enum class PngChunkPlace { BeforeImageData, AfterImageData };

// A PNG chunk as the file held it: four-letter type and the bytes between length and CRC.
struct PngChunk {
    std::string type;
    std::vector<std::uint8_t> data;
    PngChunkPlace place = PngChunkPlace::BeforeImageData;
};

struct PngMetadata final : FormatRecord {
    // The chunks a PNG file's reader keeps besides the pixels (png_chunks.h), raw, in file order.
    std::vector<PngChunk> chunks;
};

// The document's PNG record; null when it was not read from a PNG file.
const PngMetadata* PngMetadataOf(const FileMetadata& metadata);

}  // namespace host
