// The chunks of a PNG file that the host keeps besides the pixels (KeptPngChunkKinds, from the one
// list in png_chunks.cpp). libpng hands them over raw and writes them back raw, so that it
// neither interprets nor drops them, each in its place before or after the image data.
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

#include "files/png/png_metadata.h"

namespace host {

// The kept chunks as libpng reads them, in file order. They are collected here, one at a time,
// rather than stored by libpng, whose store copies all it holds for each chunk it adds.
struct ReadChunks {
    std::vector<PngChunk> chunks;
    bool outOfMemory = false;  // a chunk could not be copied; libpng was told to stop
};

// Call before libpng reads the first chunk; `into` must outlive the reading. Also hands over
// acTL, the mark of an animation. A chunk may hold up to `fileBytes`, the whole file: larger
// ones cannot be in it.
void KeepChunksWhileReading(png_structp png, std::uint64_t fileBytes, ReadChunks* into);
// Call before libpng writes the header.
void KeepChunksWhileWriting(png_structp png);

// For png_set_unknown_chunks: entries that point into `chunks`, which must outlive them.
std::vector<png_unknown_chunk> ChunksToWrite(const std::vector<PngChunk>& chunks);

// The first chunk of `type`, or null.
const PngChunk* FindChunk(const std::vector<PngChunk>& chunks, const char* type);
void RemoveChunks(std::vector<PngChunk>* chunks, const char* type);

}  // namespace host
