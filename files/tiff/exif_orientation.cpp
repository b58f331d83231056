#include "files/tiff/exif_orientation.h"

namespace host {
namespace {

constexpr std::uint16_t kOrientationTag = 274;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntryBytes = 12;

// Reads the block's numbers in its own byte order; every read is checked against its size.
class ExifReader {
  public:
    explicit ExifReader(const std::vector<std::uint8_t>& bytes)
        : bytes_(bytes), big_(bytes.size() >= 2 && bytes[0] == 'M') {}
    bool Has(std::size_t at, std::size_t count) const {
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    std::uint32_t Read(std::size_t at, int count) const {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            const std::uint32_t byte = bytes_[at + std::size_t(big_ ? i : count - 1 - i)];
            value = value << 8 | byte;
        }
        return value;
    }

  private:
    const std::vector<std::uint8_t>& bytes_;
    bool big_;
};

}  // namespace

std::optional<std::uint16_t> ExifOrientation(const std::vector<std::uint8_t>& exif) {
    const bool little = exif.size() >= 4 && exif[0] == 'I' && exif[1] == 'I';
    const bool big = exif.size() >= 4 && exif[0] == 'M' && exif[1] == 'M';
    const ExifReader reader(exif);
    if ((!little && !big) || reader.Read(2, 2) != 42 || !reader.Has(4, 4)) {
        return std::nullopt;
    }
    const std::size_t directory = reader.Read(4, 4);
    if (!reader.Has(directory, 2)) {
        return std::nullopt;
    }
    const std::size_t entries = reader.Read(directory, 2);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + i * kEntryBytes;
        if (!reader.Has(entry, kEntryBytes)) {
            return std::nullopt;
        }
        if (reader.Read(entry, 2) == kOrientationTag && reader.Read(entry + 2, 2) == kShortType &&
            reader.Read(entry + 4, 4) == 1) {
            const std::uint32_t value = reader.Read(entry + 8, 2);
            if (value >= 1 && value <= 8) {
                return std::uint16_t(value);
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> ExifWithOrientation(std::uint16_t orientation) {
    // Big-endian header, the directory at offset 8 with one SHORT entry, and no next directory.
    return {'M',
            'M',
            0,
            42,
            0,
            0,
            0,
            8,
            0,
            1,
            std::uint8_t(kOrientationTag >> 8),
            std::uint8_t(kOrientationTag & 0xff),
            0,
            kShortType,
            0,
            0,
            0,
            1,
            std::uint8_t(orientation >> 8),
            std::uint8_t(orientation & 0xff),
            0,
            0,
            0,
            0,
            0,
            0};
}

}  // namespace host
