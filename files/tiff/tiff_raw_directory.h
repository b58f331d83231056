// TIFF structures read straight from their bytes, for what libtiff does not tell: whether a tag
// is in the file at all, values exactly as stored, a directory cut short. The one place that
// knows the header, the byte order, the sizes classic TIFF and BigTIFF give each part, and how
// entries, values and the link to the next directory lie. It reads any source of bytes: an input
// file, the file libtiff writes (files/tiff/tiff_raw_handle.h), or a block in memory such as the
// Exif of a PNG eXIf chunk.
#pragma once

#include <tiff.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "files/io/input_file.h"

namespace host {

// Copies `count` bytes from `offset` into `buffer`; false when the source ends first.
using RawRead = std::function<bool(std::uint64_t offset, void* buffer, std::size_t count)>;

// The sizes of the parts of a file: all that tells classic TIFF and BigTIFF apart.
struct RawTiffSizes {
    std::uint64_t header = 0;  // byte order, version (BigTIFF: offset size, 0), first offset
    std::uint64_t count = 0;   // a directory's number of entries
    std::uint64_t entry = 0;   // tag, type, count, and the values or where they lie
    std::uint64_t field = 0;   // an entry's count; its values or their offset; the next link
};

constexpr RawTiffSizes RawTiffSizesOf(bool bigTiff) {
    return bigTiff ? RawTiffSizes{16, 8, 20, 8} : RawTiffSizes{8, 2, 12, 4};
}

struct RawTiffFile {
    RawRead read;
    std::uint64_t size = 0;
    bool bigEndian = false;
    bool bigTiff = false;

    RawTiffSizes sizes() const { return RawTiffSizesOf(bigTiff); }
};

// The input, read as its header says (for a file libtiff will not open); false when the header
// is not a TIFF header. The input must outlive `file`.
bool RawTiffInput(const InputFile& input, RawTiffFile* file);
// A block in memory, read as its header says; false when the header is not a TIFF header. The
// bytes must outlive `file` and keep their place.
bool RawTiffInMemory(const std::vector<std::uint8_t>& bytes, RawTiffFile* file);

// Whether `bytes` start with a TIFF header: classic or BigTIFF, either byte order.
bool IsTiffHeader(const std::vector<std::uint8_t>& bytes);

struct RawTiffEntry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint64_t count = 0;
    // Where the values lie in the file: inside the entry when they fit there.
    std::uint64_t valueOffset = 0;
    // Where the entry itself lies.
    std::uint64_t entryOffset = 0;
};

// Bytes a value of a TIFF data type takes; 0 for a type the format does not define.
std::size_t RawTypeSize(std::uint16_t type);

// An unsigned number of `size` bytes (at most 8) in the given byte order.
std::uint64_t RawNumber(const std::uint8_t* at, std::size_t size, bool bigEndian);

// Puts `value` into `size` bytes (at most 8) in the given byte order.
void RawPutNumber(std::uint64_t value, std::size_t size, bool bigEndian, std::uint8_t* at);

// Where the file's first directory lies; 0 when the header cannot be read.
std::uint64_t RawFirstDirectory(const RawTiffFile& file);

// The number of entries the directory at `offset` says it has; false when it does not lie
// inside the file.
bool RawDirectoryCount(const RawTiffFile& file, std::uint64_t offset, std::uint64_t* count);

// Entry `index` of the directory at `offset`; false when it does not lie inside the file.
bool ReadRawEntry(const RawTiffFile& file, std::uint64_t offset, std::uint64_t index,
                  RawTiffEntry* entry);

// The entries of the directory at `offset`; false when they do not all lie inside the file.
bool ReadRawDirectory(const RawTiffFile& file, std::uint64_t offset,
                      std::vector<RawTiffEntry>* entries);

// The offset of the directory that follows the one at `offset` in its chain (0: none); false
// when its count, its entries and that link do not all lie inside the file.
bool RawDirectoryLink(const RawTiffFile& file, std::uint64_t offset, std::uint64_t* next);

// The next directory as RawDirectoryLink finds it; 0 also when the directory at `offset` does
// not lie inside the file.
std::uint64_t RawNextDirectory(const RawTiffFile& file, std::uint64_t offset);

// The values of an entry as the file holds them; false when they do not lie inside the file or
// their type is unknown.
bool ReadRawValues(const RawTiffFile& file, const RawTiffEntry& entry,
                   std::vector<std::uint8_t>* bytes);

// The values of an entry as unsigned numbers of their type's size, a rational as two (numerator
// and denominator); false where ReadRawValues is.
bool ReadRawNumbers(const RawTiffFile& file, const RawTiffEntry& entry,
                    std::vector<std::uint64_t>* numbers);

// The bytes of `numbers` as ReadRawNumbers reads them for an entry of `type`, in the given byte
// order; empty for a type the format does not define.
std::vector<std::uint8_t> RawNumberBytes(const std::vector<std::uint64_t>& numbers,
                                         std::uint16_t type, bool bigEndian);

// The smallest classic file in the given byte order that holds one SHORT `value` of `tag`: the
// header, one directory right after it, and no next directory.
std::vector<std::uint8_t> RawOneShortTiff(bool bigEndian, std::uint16_t tag, std::uint16_t value);

}  // namespace host
