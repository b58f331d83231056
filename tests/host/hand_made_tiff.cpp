/*
 * Builds a 4 x 2 RGB TIFF byte by byte and reads single entries back from such files. The writer
 * lays out the header, the 24 pixel bytes and then the first directory, whose entries are the
 * image's own plus the caller's. When Exif entries are given, their directory follows the first
 * one. Directory() turns an entry list into bytes, with out-of-line values placed after the
 * entries. Layout holds the field widths that differ between classic TIFF and BigTIFF, and the
 * reader uses the same Layout and TypeSize rules to find an entry's bytes.
 */
#include "hand_made_tiff.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace host_test {
namespace {

constexpr int kExifIfd = 34665;
constexpr int kLong = 4;
constexpr int kLong8 = 16;

// Bytes per value of a TIFF field type. Any type not listed, known or not, counts as one byte, so
// its entry's byte length equals its count.
std::size_t TypeSize(int type) {
    switch (type) {
        case 3:
        case 8:
            return 2;
        case 4:
        case 9:
        case 11:
        case 13:
            return 4;
        case 5:
        case 10:
        case 12:
        case 16:
        case 17:
        case 18:
            return 8;
        default:
            return 1;
    }
}

// Classic vs BigTIFF widths: the entry count takes 2 or 8 bytes, each count/offset field 4 or 8,
// and an entry is 2 tag + 2 type + two fields, so 12 or 20.
struct Layout {
    bool bigEndian;
    bool bigTiff;
    std::size_t countSize() const { return bigTiff ? 8 : 2; }
    std::size_t field() const { return bigTiff ? 8 : 4; }
    std::size_t entrySize() const { return bigTiff ? 20 : 12; }
};

// Appends the low `size` bytes of `value`, and any higher bytes are dropped. For example, 0x0102
// with size 2 gives 01 02 big-endian and 02 01 little-endian.
void Put(std::uint64_t value, std::size_t size, bool bigEndian, std::vector<std::uint8_t>* out) {
    for (std::size_t i = 0; i < size; ++i) {
        out->push_back(std::uint8_t(value >> (8 * (bigEndian ? size - 1 - i : i))));
    }
}

// A directory at `at`, its values that do not fit their entries right after it.
std::vector<std::uint8_t> Directory(std::vector<StoredEntry> entries, std::uint64_t at,
                                    const Layout& layout) {
    // `entries` is a copy, so sorting by ascending tag leaves the caller's list untouched. Equal
    // tags stay side by side in no fixed order.
    std::sort(entries.begin(), entries.end(),
              [](const StoredEntry& a, const StoredEntry& b) { return a.tag < b.tag; });
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> values;
    // Out-of-line values begin after the count, the entries and the next-directory field. For a
    // classic directory of 9 entries at 32, that is 32 + 2 + 108 + 4 = 146.
    const std::uint64_t valuesAt =
        at + layout.countSize() + entries.size() * layout.entrySize() + layout.field();
    Put(entries.size(), layout.countSize(), layout.bigEndian, &out);
    for (const StoredEntry& entry : entries) {
        Put(std::uint64_t(entry.tag), 2, layout.bigEndian, &out);
        Put(std::uint64_t(entry.type), 2, layout.bigEndian, &out);
        Put(entry.count, layout.field(), layout.bigEndian, &out);
        // Values that fit are stored left-justified in the field, and the rest of the field is
        // zero-filled.
        if (entry.bytes.size() <= layout.field()) {
            out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
            out.resize(out.size() + layout.field() - entry.bytes.size(), 0);
        } else {
            Put(valuesAt + values.size(), layout.field(), layout.bigEndian, &out);
            values.insert(values.end(), entry.bytes.begin(), entry.bytes.end());
            // Pads the value area to an even length, so the next value's offset stays even when
            // `at` is even.
            values.resize(values.size() + values.size() % 2, 0);
        }
    }
    Put(0, layout.field(), layout.bigEndian, &out);  // no next directory
    out.insert(out.end(), values.begin(), values.end());
    return out;
}

// A file that cannot be opened yields an empty vector, which ReadStoredEntry's size check rejects.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<std::uint8_t> StoredNumbers(const std::vector<std::uint64_t>& values, int size,
                                        bool bigEndian) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint64_t value : values) {
        Put(value, std::size_t(size), bigEndian, &bytes);
    }
    return bytes;
}

bool WriteHandMadeTiff(const std::string& path, const HandMadeTiff& file) {
    const Layout layout{file.bigEndian, file.bigTiff};
    const bool be = file.bigEndian;
    std::vector<std::uint8_t> out = {std::uint8_t(be ? 'M' : 'I'), std::uint8_t(be ? 'M' : 'I')};
    Put(file.bigTiff ? 43 : 42, 2, be, &out);
    if (file.bigTiff) {
        Put(8, 2, be, &out);
        Put(0, 2, be, &out);
    }
    // The pixels sit right after the first-directory offset field, at 8 (classic) or 16 (BigTIFF).
    // The directory follows at 32 or 40, both even.
    const std::uint64_t pixelsAt = out.size() + layout.field();
    const std::uint64_t directoryAt = pixelsAt + 24;
    Put(directoryAt, layout.field(), be, &out);
    // 4 x 2 pixels x 3 samples = 24 bytes with distinct values 0, 10, ..., 230.
    for (int i = 0; i < 24; ++i) {
        out.push_back(std::uint8_t(i * 10));
    }
    // Width 4, height 2, three 8-bit samples, no compression, RGB, and one strip of 24 bytes at
    // pixelsAt. The three-SHORT bits entry spills out of line only in classic files.
    std::vector<StoredEntry> entries = {
        {256, 3, 1, StoredNumbers({4}, 2, be)},
        {257, 3, 1, StoredNumbers({2}, 2, be)},
        {258, 3, 3, StoredNumbers({8, 8, 8}, 2, be)},
        {259, 3, 1, StoredNumbers({1}, 2, be)},
        {262, 3, 1, StoredNumbers({2}, 2, be)},
        {273, kLong, 1, StoredNumbers({pixelsAt}, 4, be)},
        {277, 3, 1, StoredNumbers({3}, 2, be)},
        {278, 3, 1, StoredNumbers({2}, 2, be)},
        {279, kLong, 1, StoredNumbers({24}, 4, be)},
    };
    // Directory sorts, so appended entries may come in any order. A tag already listed above ends
    // up stored twice.
    entries.insert(entries.end(), file.entries.begin(), file.entries.end());
    if (!file.exifEntries.empty()) {
        const int pointerType = file.bigTiff ? kLong8 : kLong;
        // The Exif pointer's value depends on the first directory's size, but that size does not
        // depend on the value. So the directory is built once with 0 to measure it, and built
        // again with the real offset.
        entries.push_back(
            {kExifIfd, pointerType, 1, StoredNumbers({0}, int(TypeSize(pointerType)), be)});
        const std::size_t firstBytes = Directory(entries, directoryAt, layout).size();
        const std::uint64_t exifAt = directoryAt + firstBytes + firstBytes % 2;
        entries.back().bytes = StoredNumbers({exifAt}, int(TypeSize(pointerType)), be);
        std::vector<std::uint8_t> first = Directory(entries, directoryAt, layout);
        first.resize(first.size() + first.size() % 2, 0);
        out.insert(out.end(), first.begin(), first.end());
        const std::vector<std::uint8_t> exif = Directory(file.exifEntries, exifAt, layout);
        out.insert(out.end(), exif.begin(), exif.end());
    } else {
        const std::vector<std::uint8_t> first = Directory(entries, directoryAt, layout);
        out.insert(out.end(), first.begin(), first.end());
    }
    std::ofstream stream(path, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    // False when the file could not be opened or written.
    return bool(stream);
}

bool ReadStoredEntry(const std::string& path, int tag, bool exif, StoredEntry* entry) {
    const std::vector<std::uint8_t> file = ReadAll(path);
    // 16 bytes covers a BigTIFF header. Only the first byte order mark is checked.
    if (file.size() < 16 || (file[0] != 'I' && file[0] != 'M')) {
        return false;
    }
    const bool be = file[0] == 'M';
    // Reads `size` bytes at `at` in the file's byte order. vector::at throws std::out_of_range for
    // offsets past the end rather than reading outside the file.
    const auto get = [&file, be](std::uint64_t at, std::size_t size) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            value = value << 8 | file.at(std::size_t(at) + (be ? i : size - 1 - i));
        }
        return value;
    };
    const Layout layout{be, get(2, 2) == 43};
    std::uint64_t directory = get(layout.bigTiff ? 8 : 4, layout.field());
    // Pass 0 follows the Exif pointer of the first directory, and pass 1 looks for `tag`. Without
    // `exif`, only pass 1 runs, on the first directory.
    for (int pass = exif ? 0 : 1; pass < 2; ++pass) {
        const std::uint64_t count = get(directory, layout.countSize());
        bool found = false;
        for (std::uint64_t i = 0; i < count && !found; ++i) {
            const std::uint64_t at = directory + layout.countSize() + i * layout.entrySize();
            const int entryTag = int(get(at, 2));
            const int type = int(get(at + 2, 2));
            const std::uint64_t values = get(at + 4, layout.field());
            // Byte length decides inline vs offset with the same rule the writer uses.
            const std::uint64_t bytes = values * TypeSize(type);
            const std::uint64_t valueAt = at + 4 + layout.field();
            const std::uint64_t from =
                bytes <= layout.field() ? valueAt : get(valueAt, layout.field());
            if (pass == 0 && entryTag == kExifIfd) {
                // The pointer's width follows its stored type: 4 bytes for LONG, 8 for LONG8.
                directory = get(from, TypeSize(type));
                found = true;
            } else if (pass == 1 && entryTag == tag) {
                if (from + bytes > file.size()) {
                    return false;
                }
                *entry = {entryTag, type, values,
                          std::vector<std::uint8_t>(file.begin() + long(from),
                                                    file.begin() + long(from + bytes))};
                return true;
            }
        }
        // Reached when pass 0 finds no Exif tag or pass 1 finds no `tag`.
        if (!found) {
            return false;
        }
    }
    return false;
}

}  // namespace host_test
