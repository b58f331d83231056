#include "files/png/png_chunks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "files/png/png_file.h"

namespace host {
namespace {

struct KeptChunk {
    char type[5];
    const char* kind;  // what it holds, as the help names it; null for acTL, which no output holds
};

// The one list of the chunks kept. cICP names the colour space the way video does (an HDR
// image's primaries and transfer). acTL, the mark of an animation, is taken only so that an
// animated file is refused.
constexpr KeptChunk kKeptChunks[] = {
    {"iCCP", "colour"},     {"sRGB", "colour"},       {"gAMA", "colour"},     {"cHRM", "colour"},
    {"cICP", "colour"},     {"tRNS", "transparency"}, {"pHYs", "resolution"}, {"tEXt", "text"},
    {"zTXt", "text"},       {"iTXt", "text"},         {"eXIf", "Exif"},       {"tIME", "time"},
    {"bKGD", "background"}, {"acTL", nullptr},
};
constexpr int kKeptChunkCount = int(std::size(kKeptChunks));

// The list as libpng takes it: the names one after another, each ended by a NUL.
constexpr std::array<png_byte, 5 * kKeptChunkCount> KeptChunkNames() {
    std::array<png_byte, 5 * kKeptChunkCount> names{};
    for (std::size_t i = 0; i < std::size(kKeptChunks); ++i) {
        for (std::size_t c = 0; c < 5; ++c) {
            names[5 * i + c] = png_byte(kKeptChunks[i].type[c]);
        }
    }
    return names;
}
constexpr std::array<png_byte, 5 * kKeptChunkCount> kKeptChunkNames = KeptChunkNames();

bool IsKept(const png_byte* name) {
    for (const KeptChunk& kept : kKeptChunks) {
        if (std::memcmp(kept.type, name, 4) == 0) {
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
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, kKeptChunkNames.data(),
                                kKeptChunkCount);
    // Taken, they are never stored by libpng, so its cap of a thousand stored chunks leaves them
    // alone.
    png_set_read_user_chunk_fn(png, into, TakeChunk);
    // libpng drops, with no more than a warning, a chunk above its limit (8 MB by default).
    const std::uint64_t most = std::max<std::uint64_t>(fileBytes, 1);
    png_set_chunk_malloc_max(png, png_alloc_size_t(std::min<std::uint64_t>(most, PNG_SIZE_MAX)));
}

void KeepChunksWhileWriting(png_structp png) {
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, kKeptChunkNames.data(),
                                kKeptChunkCount);
}

std::vector<std::string> KeptPngChunkKinds() {
    std::vector<std::string> kinds;
    for (const KeptChunk& kept : kKeptChunks) {
        if (kept.kind != nullptr &&
            std::find(kinds.begin(), kinds.end(), kept.kind) == kinds.end()) {
            kinds.emplace_back(kept.kind);
        }
    }
    return kinds;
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
