#include "files/png/png_chunks.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace host {
namespace {

// cICP names the colour space the way video does (an HDR image's primaries and transfer).
constexpr png_byte kKeptChunks[] =
    "tRNS\0iCCP\0sRGB\0gAMA\0cHRM\0cICP\0pHYs\0tEXt\0zTXt\0iTXt\0eXIf\0tIME\0bKGD\0acTL";
constexpr int kKeptChunkCount = 14;

bool IsKept(const png_byte* name) {
    for (int i = 0; i < kKeptChunkCount; ++i) {
        if (std::memcmp(kKeptChunks + 5 * i, name, 4) == 0) {
            return true;
        }
    }
    return false;
}

// libpng calls this for each chunk of the list and for each chunk it does not know. 1: taken,
// -1: stop reading, 0: left to libpng.
int TakeChunk(png_structp png, png_unknown_chunkp chunk) {
    auto* into = static_cast<ReadChunks*>(png_get_user_chunk_ptr(png));
    if (!IsKept(chunk->name)) {
        // An unknown ancillary chunk is skipped, as libpng skips it by default; a critical one is
        // left to libpng, which refuses the file.
        const bool ancillary = (chunk->name[0] & 0x20) != 0;
        return ancillary ? 1 : 0;
    }
    try {
        into->chunks.push_back({std::string(reinterpret_cast<const char*>(chunk->name), 4),
                                std::vector<std::uint8_t>(chunk->data, chunk->data + chunk->size),
                                (chunk->location & PNG_AFTER_IDAT) != 0
                                    ? PngChunkPlace::AfterImageData
                                    : PngChunkPlace::BeforeImageData});
    } catch (const std::bad_alloc&) {
        into->outOfMemory = true;  // an exception must not cross libpng's C frames
        return -1;
    }
    return 1;
}

}  // namespace

void KeepChunksWhileReading(png_structp png, std::uint64_t fileBytes, ReadChunks* into) {
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, kKeptChunks, kKeptChunkCount);
    // Taken, they are never stored by libpng, so its cap of a thousand stored chunks leaves them
    // alone.
    png_set_read_user_chunk_fn(png, into, TakeChunk);
    // libpng drops, with no more than a warning, a chunk above its limit (8 MB by default).
    const std::uint64_t most = std::max<std::uint64_t>(fileBytes, 1);
    png_set_chunk_malloc_max(png, png_alloc_size_t(std::min<std::uint64_t>(most, PNG_SIZE_MAX)));
}

void KeepChunksWhileWriting(png_structp png) {
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, kKeptChunks, kKeptChunkCount);
}

std::vector<png_unknown_chunk> ChunksToWrite(const std::vector<PngChunk>& chunks) {
    std::vector<png_unknown_chunk> raw;
    for (const PngChunk& chunk : chunks) {
        png_unknown_chunk entry{};
        std::strncpy(reinterpret_cast<char*>(entry.name), chunk.type.c_str(), 4);
        entry.data = const_cast<png_byte*>(chunk.data.data());  // libpng copies it
        entry.size = chunk.data.size();
        // The output has no palette: every chunk before the image data goes right after the
        // header, in the order it came.
        entry.location =
            chunk.place == PngChunkPlace::AfterImageData ? PNG_AFTER_IDAT : PNG_HAVE_IHDR;
        raw.push_back(entry);
    }
    return raw;
}

const PngChunk* FindChunk(const std::vector<PngChunk>& chunks, const char* type) {
    for (const PngChunk& chunk : chunks) {
        if (chunk.type == type) {
            return &chunk;
        }
    }
    return nullptr;
}

void RemoveChunks(std::vector<PngChunk>* chunks, const char* type) {
    chunks->erase(std::remove_if(chunks->begin(), chunks->end(),
                                 [type](const PngChunk& chunk) { return chunk.type == type; }),
                  chunks->end());
}

}  // namespace host
