/*
 * Reads and writes the Orientation tag of an Exif block laid out as classic TIFF. Reading walks
 * the first directory entry by entry and stops at the first Orientation that is one SHORT. Writing
 * builds a block that holds only that tag.
 */
#include "files/tiff/exif_orientation.h"

#include "files/tiff/tiff_raw_directory.h"

namespace host {

std::optional<std::uint16_t> ExifOrientation(const std::vector<std::uint8_t>& exif) {
    RawTiffFile file;
    // Exif is a classic TIFF structure; every read is checked against the block's size.
    if (!RawTiffInMemory(exif, &file) || file.bigTiff || exif.size() < file.sizes().header) {
        return std::nullopt;
    }
    const std::uint64_t directory = RawFirstDirectory(file);
    std::uint64_t count = 0;
    if (!RawDirectoryCount(file, directory, &count)) {
        return std::nullopt;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        RawTiffEntry entry;
        std::vector<std::uint64_t> value;
        // One unreadable entry ends the search with none, even if a later entry holds the tag.
        if (!ReadRawEntry(file, directory, i, &entry)) {
            return std::nullopt;
        }
        // An Orientation with another type or count is passed over; a fitting one outside 1 to 8
        // ends the search with none.
        if (entry.tag == TIFFTAG_ORIENTATION && entry.type == TIFF_SHORT && entry.count == 1) {
            if (ReadRawNumbers(file, entry, &value) && value[0] >= ORIENTATION_TOPLEFT &&
                value[0] <= ORIENTATION_LEFTBOT) {
                return std::uint16_t(value[0]);
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> ExifWithOrientation(std::uint16_t orientation) {
    // Always big-endian, whatever order the block it replaces had.
    return RawOneShortTiff(/*bigEndian=*/true, TIFFTAG_ORIENTATION, orientation);
}

}  // namespace host
