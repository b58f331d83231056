// TIFF files built byte by byte, for entries libtiff would not write: a byte stream declared as
// LONGs, 64-bit integers in a classic file, strings with NULs inside, thousands of tags. Classic
// or BigTIFF, either byte order; a 4 x 2 8-bit RGB image, with an Exif directory when asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host_test {

// One directory entry: values as the file stores them, in its byte order.
struct StoredEntry {
    int tag = 0;
    int type = 0;
    std::uint64_t count = 0;
    std::vector<std::uint8_t> bytes;
};

struct HandMadeTiff {
    bool bigEndian = false;
    bool bigTiff = false;
    // Beside the image's own entries, in any order.
    std::vector<StoredEntry> entries;
    // The Exif directory's entries; empty: none.
    std::vector<StoredEntry> exifEntries;
};

bool WriteHandMadeTiff(const std::string& path, const HandMadeTiff& file);

// `values` as numbers of `size` bytes each, in the given byte order.
std::vector<std::uint8_t> StoredNumbers(const std::vector<std::uint64_t>& values, int size,
                                        bool bigEndian);

// The entry of `tag` as a file stores it, in its first directory or (`exif`) in the directory
// its Exif tag points at; false when there is none.
bool ReadStoredEntry(const std::string& path, int tag, bool exif, StoredEntry* entry);

}  // namespace host_test
