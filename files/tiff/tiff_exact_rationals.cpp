#include "files/tiff/tiff_exact_rationals.h"

namespace host {
namespace {

constexpr std::uint16_t kRational = 5;
constexpr std::uint16_t kSignedRational = 10;

bool IsRational(std::uint16_t type) {
    return type == kRational || type == kSignedRational;
}

// The kept value for a rational entry: same tag, same number of values.
const TiffTagValue* KeptFor(const RawTiffEntry& entry, const std::vector<TiffTagValue>& values) {
    for (const TiffTagValue& value : values) {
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
            std::vector<std::uint8_t> bytes;
            if (entry.tag != value.tag || !IsRational(entry.type) || entry.type != value.type ||
                entry.count != value.count || !ReadRawValues(file, entry, &bytes)) {
                continue;
            }
            value.rationals.resize(2 * std::size_t(value.count));
            for (std::size_t i = 0; i < value.rationals.size(); ++i) {
                value.rationals[i] = std::uint32_t(RawNumber(&bytes[4 * i], 4, file.bigEndian));
            }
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
        std::vector<std::uint8_t> bytes(4 * kept->rationals.size());
        for (std::size_t i = 0; i < kept->rationals.size(); ++i) {
            RawPutNumber(kept->rationals[i], 4, file.bigEndian, &bytes[4 * i]);
        }
        if (!RawWriteAt(tiff, entry.valueOffset, bytes)) {
            return false;
        }
    }
    return true;
}

}  // namespace host
