/*
 * Keeps the numerators and denominators of rational tags as the input stores them, and writes them
 * back over the ones libtiff wrote. KeepExactRationals matches each value to a raw entry of the
 * input directory and replaces its rationals with that entry's numbers. RestoreExactRationals can
 * only run once libtiff has written the output directory: it reads that directory back raw and
 * overwrites the value bytes of each rational entry that has a matching kept value.
 */
#include "files/tiff/tiff_exact_rationals.h"

#include "files/tiff/tiff_raw_handle.h"

namespace host {
namespace {

bool IsRational(std::uint16_t type) {
    return type == TIFF_RATIONAL || type == TIFF_SRATIONAL;
}

// The kept value for a rational entry: same tag, same number of values.
const TiffTagValue* KeptFor(const RawTiffEntry& entry, const std::vector<TiffTagValue>& values) {
    for (const TiffTagValue& value : values) {
        // Besides tag, type and count, the value must hold a numerator and denominator for each of
        // its values; any other value is not written.
        if (value.tag == entry.tag && value.type == entry.type && value.count == entry.count &&
            value.rationals.size() == 2 * std::size_t(entry.count)) {
            return &value;
        }
    }
    return nullptr;
}

}  // namespace

void KeepExactRationals(const RawTiffFile& file, std::uint64_t directory,
                        std::vector<TiffTagValue>* values) {
    std::vector<RawTiffEntry> entries;
    if (!ReadRawDirectory(file, directory, &entries)) {
        return;
    }
    for (TiffTagValue& value : *values) {
        for (const RawTiffEntry& entry : entries) {
            std::vector<std::uint64_t> numbers;
            // The entry must match tag, rational type and count; if its numbers cannot be read,
            // the value keeps what it had.
            if (entry.tag != value.tag || !IsRational(entry.type) || entry.type != value.type ||
                entry.count != value.count || !ReadRawNumbers(file, entry, &numbers)) {
                continue;
            }
            value.rationals.clear();
            for (const std::uint64_t number : numbers) {
                value.rationals.push_back(std::uint32_t(number));  // 4 bytes each
            }
            // The first matching entry in the directory is used.
            break;
        }
    }
}

bool RestoreExactRationals(TIFF* tiff, std::uint64_t directory,
                           const std::vector<TiffTagValue>& values) {
    const RawTiffFile file = RawTiffOutput(tiff);
    std::vector<RawTiffEntry> entries;
    if (!ReadRawDirectory(file, directory, &entries)) {
        return false;
    }
    for (const RawTiffEntry& entry : entries) {
        const TiffTagValue* kept = IsRational(entry.type) ? KeptFor(entry, values) : nullptr;
        if (kept == nullptr) {
            continue;
        }
        const std::vector<std::uint64_t> numbers(kept->rationals.begin(), kept->rationals.end());
        // The numbers are written in the output's byte order at the entry's value offset. A failed
        // write returns at once, leaving the entries before it already overwritten.
        if (!RawWriteAt(tiff, entry.valueOffset,
                        RawNumberBytes(numbers, entry.type, file.bigEndian))) {
            return false;
        }
    }
    return true;
}

}  // namespace host
