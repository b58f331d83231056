#include "files/tiff/tiff_byte_counts.h"

#include <cstdint>
#include <vector>

#include "files/tiff/tiff_raw_handle.h"

namespace host {
namespace {

// The values of `tag` in the current directory as the file holds them; false when the entry is
// missing or not a list of unsigned integers inside the file.
bool FileValues(TIFF* tiff, const InputFile& input, std::uint16_t tag,
                std::vector<std::uint64_t>* values) {
    const RawTiffFile file = RawTiffInput(input, tiff);
    std::vector<RawTiffEntry> entries;
    if (!ReadRawDirectory(file, TIFFCurrentDirOffset(tiff), &entries)) {
        return false;
    }
    for (const RawTiffEntry& entry : entries) {
        if (entry.tag != tag) {
            continue;
        }
        return (entry.type == TIFF_SHORT || entry.type == TIFF_LONG || entry.type == TIFF_LONG8) &&
               ReadRawNumbers(file, entry, values);
    }
    return false;
}

}  // namespace

bool ByteCountsAreTheFiles(TIFF* tiff, const InputFile& input) {
    const bool tiled = TIFFIsTiled(tiff);
    std::vector<std::uint64_t> own;
    if (!FileValues(tiff, input, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &own)) {
        return false;
    }
    const std::uint32_t chunks = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    std::uint64_t ownTotal = 0;
    for (const std::uint64_t bytes : own) {
        ownTotal += bytes;
    }
    std::uint64_t total = 0;
    bool same = own.size() == chunks;
    for (std::uint32_t i = 0; i < chunks; ++i) {
        const std::uint64_t bytes = TIFFGetStrileByteCount(tiff, i);
        same = same && bytes == own[i];
        total += bytes;
    }
    // libtiff reads one large uncompressed strip as several smaller ones.
    const bool split = !tiled && own.size() == 1 && chunks > 1 && total == ownTotal;
    return same || split;
}

}  // namespace host
