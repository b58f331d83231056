/*
 * Reads TIFF structure straight from bytes through a RawTiffFile's read callback, whose byte order
 * and classic-or-BigTIFF layout ReadHeader sets when a source is opened. Directory readers get the
 * entry count with RawDirectoryCount, bound it by the file size, then decode each entry with
 * DecodeEntry, which settles whether the values lie inside the entry or at an offset.
 * ReadRawValues and ReadRawNumbers fetch those values; RawNumberBytes and RawOneShortTiff go the
 * other way, through RawPutNumber. Counts and offsets taken from the file are compared by division
 * against its size before they are multiplied, so a huge count fails instead of wrapping.
 */
#include "files/tiff/tiff_raw_directory.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

// The version word at bytes 2 and 3 of the header, the only place where the two layouts differ
// before the sizes apply.
constexpr std::uint64_t kClassicVersion = 42;
constexpr std::uint64_t kBigTiffVersion = 43;
// An entry's tag and type, before its count.
constexpr std::uint64_t kTagAndType = 4;

// Byte order and version: "II" or "MM", then 42 (classic) or 43 (BigTIFF) in that order.
bool ReadHeader(RawTiffFile* file) {
    // Only the byte-order mark and the version are checked here; the first-directory offset after
    // them is read later by RawFirstDirectory.
    std::uint8_t header[4] = {};
    if (!file->read(0, header, sizeof header) || header[0] != header[1] ||
        (header[0] != 'I' && header[0] != 'M')) {
        return false;
    }
    // Set before the version is decoded, because the version itself is stored in that byte order.
    file->bigEndian = header[0] == 'M';
    const std::uint64_t version = RawNumber(header + 2, 2, file->bigEndian);
    file->bigTiff = version == kBigTiffVersion;
    // bigTiff is already set when an unknown version makes this return false, so a false result
    // leaves the file unusable rather than half-valid.
    return version == kClassicVersion || version == kBigTiffVersion;
}

// The entry whose bytes are at `at`, lying at `entryOffset` of the file.
RawTiffEntry DecodeEntry(const RawTiffFile& file, const std::uint8_t* at,
                         std::uint64_t entryOffset) {
    const RawTiffSizes sizes = file.sizes();
    RawTiffEntry entry;
    entry.entryOffset = entryOffset;
    entry.tag = std::uint16_t(RawNumber(at, 2, file.bigEndian));
    entry.type = std::uint16_t(RawNumber(at + 2, 2, file.bigEndian));
    // The count takes a whole field: 4 bytes in classic files, 8 in BigTIFF.
    entry.count = RawNumber(at + kTagAndType, sizes.field, file.bigEndian);
    const std::size_t size = RawTypeSize(entry.type);
    // Dividing instead of multiplying keeps a huge count from overflowing; for classic SHORT
    // values (field 4, size 2), a count of 2 gives 2 <= 2 and lies inside, while a count of 3 is
    // read as an offset. An unknown type (size 0) is always taken as an offset.
    const bool inside = size != 0 && entry.count <= sizes.field / size;
    entry.valueOffset =
        inside ? entryOffset + kTagAndType + sizes.field
               : RawNumber(at + kTagAndType + sizes.field, sizes.field, file.bigEndian);
    return entry;
}

// The size of the numbers a value of `type` is made of: a rational is two LONGs or SLONGs.
std::size_t NumberSize(std::uint16_t type) {
    // A rational counts as two 4-byte numbers, so ReadRawNumbers yields numerator and denominator
    // separately and RawNumberBytes writes them back the same way.
    return type == TIFF_RATIONAL || type == TIFF_SRATIONAL ? 4 : RawTypeSize(type);
}

}  // namespace

bool RawTiffInput(const InputFile& input, RawTiffFile* file) {
    file->read = [&input](std::uint64_t offset, void* buffer, std::size_t count) {
        // A short read counts as failure, so callers never decode bytes the source did not supply.
        return input.ReadAt(offset, buffer, count) == std::int64_t(count);
    };
    file->size = input.size();
    return ReadHeader(file);
}

bool RawTiffInMemory(const std::vector<std::uint8_t>& bytes, RawTiffFile* file) {
    file->read = [&bytes](std::uint64_t offset, void* buffer, std::size_t count) {
        // Written so that neither offset + count nor any other sum can wrap: the offset is checked
        // first, then count against what remains after it.
        if (offset > bytes.size() || count > bytes.size() - offset) {
            return false;
        }
        std::copy_n(bytes.data() + offset, count, static_cast<std::uint8_t*>(buffer));
        return true;
    };
    file->size = bytes.size();
    return ReadHeader(file);
}

bool IsTiffHeader(const std::vector<std::uint8_t>& bytes) {
    RawTiffFile file;
    return RawTiffInMemory(bytes, &file);
}

std::size_t RawTypeSize(std::uint16_t type) {
    switch (type) {
        case TIFF_BYTE:
        case TIFF_ASCII:
        case TIFF_SBYTE:
        case TIFF_UNDEFINED:
            return 1;
        case TIFF_SHORT:
        case TIFF_SSHORT:
            return 2;
        case TIFF_LONG:
        case TIFF_SLONG:
        case TIFF_FLOAT:
        case TIFF_IFD:
            return 4;
        case TIFF_RATIONAL:
        case TIFF_SRATIONAL:
        case TIFF_DOUBLE:
        case TIFF_LONG8:
        case TIFF_SLONG8:
        case TIFF_IFD8:
            return 8;
        default:
            return 0;
    }
}

std::uint64_t RawNumber(const std::uint8_t* at, std::size_t size, bool bigEndian) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Big-endian takes the bytes in order, little-endian from the last; little-endian {0x2A,
        // 0x00} gives 0x00 then 0x2A, which is 42.
        value = value << 8 | at[bigEndian ? i : size - 1 - i];
    }
    return value;
}

void RawPutNumber(std::uint64_t value, std::size_t size, bool bigEndian, std::uint8_t* at) {
    for (std::size_t i = 0; i < size; ++i) {
        // Byte i holds bits 8i to 8i+7, placed from the end for big-endian.
        at[bigEndian ? size - 1 - i : i] = std::uint8_t(value >> (8 * i));
    }
}

std::uint64_t RawFirstDirectory(const RawTiffFile& file) {
    // The header's last field.
    const RawTiffSizes sizes = file.sizes();
    std::uint8_t offset[8] = {};
    // The offset sits at 4 in classic files (8 - 4) and at 8 in BigTIFF (16 - 8); a failed read
    // gives 0, the same value as no directory.
    return file.read(sizes.header - sizes.field, offset, sizes.field)
               ? RawNumber(offset, sizes.field, file.bigEndian)
               : 0;
}

bool RawDirectoryCount(const RawTiffFile& file, std::uint64_t offset, std::uint64_t* count) {
    const RawTiffSizes sizes = file.sizes();
    std::uint8_t countBytes[8] = {};
    // The check keeps file.size - offset in the callers from underflowing once this has returned
    // true.
    if (offset > file.size || !file.read(offset, countBytes, sizes.count)) {
        return false;
    }
    *count = RawNumber(countBytes, sizes.count, file.bigEndian);
    return true;
}

bool ReadRawEntry(const RawTiffFile& file, std::uint64_t offset, std::uint64_t index,
                  RawTiffEntry* entry) {
    const RawTiffSizes sizes = file.sizes();
    // 20 is the larger entry size, BigTIFF's.
    std::uint8_t bytes[20] = {};
    // A coarse bound that stops index * entry from overflowing; an entry that runs past the end is
    // then rejected by the read itself.
    if (offset > file.size || index > (file.size - offset) / sizes.entry) {
        return false;
    }
    const std::uint64_t at = offset + sizes.count + index * sizes.entry;
    if (!file.read(at, bytes, sizes.entry)) {
        return false;
    }
    *entry = DecodeEntry(file, bytes, at);
    return true;
}

bool ReadRawDirectory(const RawTiffFile& file, std::uint64_t offset,
                      std::vector<RawTiffEntry>* entries) {
    const RawTiffSizes sizes = file.sizes();
    std::uint64_t count = 0;
    // RawDirectoryCount must come first: it guarantees offset <= size, so the subtraction is safe,
    // and the bound stops a corrupt count from allocating far more than the file holds.
    if (!RawDirectoryCount(file, offset, &count) || count > (file.size - offset) / sizes.entry) {
        return false;
    }
    // One read for all entries: the file libtiff writes is read through its handle.
    std::vector<std::uint8_t> bytes(std::size_t(count * sizes.entry));
    if (!file.read(offset + sizes.count, bytes.data(), bytes.size())) {
        return false;
    }
    entries->resize(std::size_t(count));
    for (std::size_t i = 0; i < entries->size(); ++i) {
        (*entries)[i] = DecodeEntry(file, bytes.data() + i * sizes.entry,
                                    offset + sizes.count + i * sizes.entry);
    }
    return true;
}

bool RawDirectoryLink(const RawTiffFile& file, std::uint64_t offset, std::uint64_t* next) {
    const RawTiffSizes sizes = file.sizes();
    std::uint64_t count = 0;
    std::uint8_t bytes[8] = {};
    if (!RawDirectoryCount(file, offset, &count) || count > (file.size - offset) / sizes.entry) {
        return false;
    }
    // The link follows the last entry directly: count bytes, then count entries, then a
    // field-sized offset.
    if (!file.read(offset + sizes.count + count * sizes.entry, bytes, sizes.field)) {
        return false;
    }
    *next = RawNumber(bytes, sizes.field, file.bigEndian);
    return true;
}

std::uint64_t RawNextDirectory(const RawTiffFile& file, std::uint64_t offset) {
    std::uint64_t next = 0;
    return RawDirectoryLink(file, offset, &next) ? next : 0;
}

bool ReadRawValues(const RawTiffFile& file, const RawTiffEntry& entry,
                   std::vector<std::uint8_t>* bytes) {
    const std::size_t size = RawTypeSize(entry.type);
    // Each test guards the next: count against size / type size keeps count * size from
    // overflowing, and valueOffset <= size keeps the final subtraction from underflowing.
    if (size == 0 || entry.count > file.size / size || entry.valueOffset > file.size ||
        entry.count * size > file.size - entry.valueOffset) {
        return false;
    }
    bytes->resize(std::size_t(entry.count * size));
    return file.read(entry.valueOffset, bytes->data(), bytes->size());
}

bool ReadRawNumbers(const RawTiffFile& file, const RawTiffEntry& entry,
                    std::vector<std::uint64_t>* numbers) {
    std::vector<std::uint8_t> bytes;
    if (!ReadRawValues(file, entry, &bytes)) {
        return false;
    }
    const std::size_t size = NumberSize(entry.type);
    // A DOUBLE or FLOAT is returned as its raw bits, not its numeric value.
    numbers->resize(bytes.size() / size);
    for (std::size_t i = 0; i < numbers->size(); ++i) {
        (*numbers)[i] = RawNumber(bytes.data() + i * size, size, file.bigEndian);
    }
    return true;
}

std::vector<std::uint8_t> RawNumberBytes(const std::vector<std::uint64_t>& numbers,
                                         std::uint16_t type, bool bigEndian) {
    const std::size_t size = NumberSize(type);
    std::vector<std::uint8_t> bytes(numbers.size() * size);
    // An unknown type has size 0 and an empty result; max keeps the division from dividing by
    // zero.
    for (std::size_t i = 0; i < bytes.size() / std::max<std::size_t>(size, 1); ++i) {
        RawPutNumber(numbers[i], size, bigEndian, bytes.data() + i * size);
    }
    return bytes;
}

std::vector<std::uint8_t> RawOneShortTiff(bool bigEndian, std::uint16_t tag, std::uint16_t value) {
    const RawTiffSizes sizes = RawTiffSizesOf(false);
    // The classic layout is 8 header bytes, then the directory at 8, its one entry at 10, and a
    // 4-byte link, 26 bytes in all.
    const std::uint64_t directory = sizes.header;
    const std::uint64_t entry = directory + sizes.count;
    std::vector<std::uint8_t> bytes(entry + sizes.entry + sizes.field, 0);
    bytes[0] = bytes[1] = bigEndian ? 'M' : 'I';
    RawPutNumber(kClassicVersion, 2, bigEndian, &bytes[2]);
    RawPutNumber(directory, sizes.field, bigEndian, &bytes[sizes.header - sizes.field]);
    RawPutNumber(1, sizes.count, bigEndian, &bytes[directory]);
    RawPutNumber(tag, 2, bigEndian, &bytes[entry]);
    RawPutNumber(TIFF_SHORT, 2, bigEndian, &bytes[entry + 2]);
    RawPutNumber(1, sizes.field, bigEndian, &bytes[entry + kTagAndType]);
    // A SHORT with count 1 fits inside the entry, so it goes in the first 2 bytes of the 4-byte
    // value field.
    RawPutNumber(value, 2, bigEndian, &bytes[entry + kTagAndType + sizes.field]);
    // The rest of the value field and the link after the entry stay 0: no next directory.
    return bytes;
}

}  // namespace host
