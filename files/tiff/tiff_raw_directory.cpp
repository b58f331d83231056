#include "files/tiff/tiff_raw_directory.h"

#include <algorithm>
#include <cstdio>

namespace host {
namespace {

// Reading or writing beside libtiff moves the position of the file it works on; this puts the
// position back, when it goes out of scope, where libtiff had left it.
class PositionKeeper {
  public:
    PositionKeeper(thandle_t handle, TIFFSeekProc seek)
        : handle_(handle), seek_(seek), position_(seek(handle, 0, SEEK_CUR)) {}
    ~PositionKeeper() { seek_(handle_, position_, SEEK_SET); }
    PositionKeeper(const PositionKeeper&) = delete;
    PositionKeeper& operator=(const PositionKeeper&) = delete;

  private:
    thandle_t handle_;
    TIFFSeekProc seek_;
    toff_t position_;
};

// The size of the file behind `handle`, its position left as it was.
toff_t FileSize(thandle_t handle, TIFFSeekProc seek) {
    const PositionKeeper keeper(handle, seek);
    return seek(handle, 0, SEEK_END);
}

}  // namespace

RawTiffFile RawTiffInput(const InputFile& input, TIFF* tiff) {
    RawTiffFile file;
    file.read = [&input](std::uint64_t offset, void* buffer, std::size_t count) {
        return input.ReadAt(offset, buffer, count) == std::int64_t(count);
    };
    file.size = input.size();
    file.bigEndian = TIFFIsBigEndian(tiff) != 0;
    file.bigTiff = TIFFIsBigTIFF(tiff) != 0;
    return file;
}

bool RawTiffInput(const InputFile& input, RawTiffFile* file) {
    std::uint8_t header[4] = {};
    if (input.ReadAt(0, header, sizeof header) != std::int64_t(sizeof header) ||
        header[0] != header[1] || (header[0] != 'I' && header[0] != 'M')) {
        return false;
    }
    file->read = [&input](std::uint64_t offset, void* buffer, std::size_t count) {
        return input.ReadAt(offset, buffer, count) == std::int64_t(count);
    };
    file->size = input.size();
    file->bigEndian = header[0] == 'M';
    const std::uint64_t version = RawNumber(header + 2, 2, file->bigEndian);
    file->bigTiff = version == 43;
    return version == 42 || version == 43;
}

RawTiffFile RawTiffOutput(TIFF* tiff) {
    RawTiffFile file;
    const thandle_t handle = TIFFClientdata(tiff);
    const TIFFSeekProc seek = TIFFGetSeekProc(tiff);
    const TIFFReadWriteProc read = TIFFGetReadProc(tiff);
    file.read = [handle, seek, read](std::uint64_t offset, void* buffer, std::size_t count) {
        const PositionKeeper keeper(handle, seek);
        return seek(handle, offset, SEEK_SET) == offset &&
               read(handle, buffer, tmsize_t(count)) == tmsize_t(count);
    };
    file.size = FileSize(handle, seek);
    file.bigEndian = TIFFIsBigEndian(tiff) != 0;
    file.bigTiff = TIFFIsBigTIFF(tiff) != 0;
    return file;
}

std::size_t RawTypeSize(std::uint16_t type) {
    switch (type) {
        case 1:  // BYTE
        case 2:  // ASCII
        case 6:  // SBYTE
        case 7:  // UNDEFINED
            return 1;
        case 3:  // SHORT
        case 8:  // SSHORT
            return 2;
        case 4:   // LONG
        case 9:   // SLONG
        case 11:  // FLOAT
        case 13:  // IFD
            return 4;
        case 5:   // RATIONAL
        case 10:  // SRATIONAL
        case 12:  // DOUBLE
        case 16:  // LONG8
        case 17:  // SLONG8
        case 18:  // IFD8
            return 8;
        default:
            return 0;
    }
}

std::uint64_t RawNumber(const std::uint8_t* at, std::size_t size, bool bigEndian) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value = value << 8 | at[bigEndian ? i : size - 1 - i];
    }
    return value;
}

void RawPutNumber(std::uint64_t value, std::size_t size, bool bigEndian, std::uint8_t* at) {
    for (std::size_t i = 0; i < size; ++i) {
        at[bigEndian ? size - 1 - i : i] = std::uint8_t(value >> (8 * i));
    }
}

std::uint64_t RawFirstDirectory(const RawTiffFile& file) {
    // Classic: byte order, 42, a 4-byte offset; BigTIFF: byte order, 43, 8, 0, an 8-byte offset.
    std::uint8_t offset[8] = {};
    const std::size_t size = file.bigTiff ? 8 : 4;
    return file.read(file.bigTiff ? 8 : 4, offset, size) ? RawNumber(offset, size, file.bigEndian)
                                                         : 0;
}

std::uint64_t RawNextDirectory(const RawTiffFile& file, std::uint64_t offset) {
    const std::size_t countSize = file.bigTiff ? 8 : 2;
    const std::uint64_t entrySize = file.bigTiff ? 20 : 12;
    const std::size_t linkSize = file.bigTiff ? 8 : 4;
    std::uint8_t bytes[8] = {};
    if (offset > file.size || !file.read(offset, bytes, countSize)) {
        return 0;
    }
    const std::uint64_t count = RawNumber(bytes, countSize, file.bigEndian);
    if (count > (file.size - offset) / entrySize) {
        return 0;
    }
    const std::uint64_t link = offset + countSize + count * entrySize;
    return file.read(link, bytes, linkSize) ? RawNumber(bytes, linkSize, file.bigEndian) : 0;
}

bool RawDirectoryCount(const RawTiffFile& file, std::uint64_t offset, std::uint64_t* count) {
    const std::size_t countSize = file.bigTiff ? 8 : 2;
    std::uint8_t countBytes[8] = {};
    if (offset > file.size || !file.read(offset, countBytes, countSize)) {
        return false;
    }
    *count = RawNumber(countBytes, countSize, file.bigEndian);
    return true;
}

bool ReadRawDirectory(const RawTiffFile& file, std::uint64_t offset,
                      std::vector<RawTiffEntry>* entries) {
    const std::size_t countSize = file.bigTiff ? 8 : 2;
    const std::size_t entrySize = file.bigTiff ? 20 : 12;
    const std::size_t fieldSize = file.bigTiff ? 8 : 4;  // an entry's count, and value or offset
    std::uint64_t count = 0;
    if (!RawDirectoryCount(file, offset, &count) || count > (file.size - offset) / entrySize) {
        return false;
    }
    std::vector<std::uint8_t> bytes(std::size_t(count) * entrySize);
    if (!file.read(offset + countSize, bytes.data(), bytes.size())) {
        return false;
    }
    entries->resize(std::size_t(count));
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const std::uint8_t* at = bytes.data() + i * entrySize;
        RawTiffEntry& entry = (*entries)[i];
        entry.entryOffset = offset + countSize + i * entrySize;
        entry.tag = std::uint16_t(RawNumber(at, 2, file.bigEndian));
        entry.type = std::uint16_t(RawNumber(at + 2, 2, file.bigEndian));
        entry.count = RawNumber(at + 4, fieldSize, file.bigEndian);
        const std::size_t size = RawTypeSize(entry.type);
        const bool inside = size != 0 && entry.count <= fieldSize / size;
        entry.valueOffset = inside ? entry.entryOffset + 4 + fieldSize
                                   : RawNumber(at + 4 + fieldSize, fieldSize, file.bigEndian);
    }
    return true;
}

bool ReadRawValues(const RawTiffFile& file, const RawTiffEntry& entry,
                   std::vector<std::uint8_t>* bytes) {
    const std::size_t size = RawTypeSize(entry.type);
    if (size == 0 || entry.count > file.size / size || entry.valueOffset > file.size ||
        entry.count * size > file.size - entry.valueOffset) {
        return false;
    }
    bytes->resize(std::size_t(entry.count * size));
    return file.read(entry.valueOffset, bytes->data(), bytes->size());
}

bool RawWriteAt(TIFF* tiff, std::uint64_t offset, const std::vector<std::uint8_t>& bytes) {
    const thandle_t handle = TIFFClientdata(tiff);
    const TIFFSeekProc seek = TIFFGetSeekProc(tiff);
    const PositionKeeper keeper(handle, seek);
    return seek(handle, offset, SEEK_SET) == offset &&
           TIFFGetWriteProc(tiff)(handle, const_cast<std::uint8_t*>(bytes.data()),
                                  tmsize_t(bytes.size())) == tmsize_t(bytes.size());
}

bool RawAppend(TIFF* tiff, const std::vector<std::uint8_t>& bytes, std::uint64_t* offset) {
    const toff_t end = FileSize(TIFFClientdata(tiff), TIFFGetSeekProc(tiff));
    // Values start on a word boundary; the byte before them is padding.
    *offset = end + end % 2;
    return (end % 2 == 0 || RawWriteAt(tiff, end, std::vector<std::uint8_t>(1, 0))) &&
           RawWriteAt(tiff, *offset, bytes);
}

bool RawRewriteEntry(TIFF* tiff, const RawTiffFile& file, const RawTiffEntry& entry,
                     std::uint16_t type, std::uint64_t count,
                     const std::vector<std::uint8_t>& bytes) {
    const std::size_t fieldSize = file.bigTiff ? 8 : 4;
    if (RawTypeSize(type) == 0 || count * RawTypeSize(type) != bytes.size() ||
        (!file.bigTiff && count > 0xFFFFFFFFu)) {
        return false;
    }
    // Type, count, and the values or where they lie.
    std::vector<std::uint8_t> fields(2 + 2 * fieldSize, 0);
    RawPutNumber(type, 2, file.bigEndian, fields.data());
    RawPutNumber(count, fieldSize, file.bigEndian, fields.data() + 2);
    const std::uint64_t had = entry.count * RawTypeSize(entry.type);
    if (bytes.size() <= fieldSize) {
        std::copy(bytes.begin(), bytes.end(), fields.begin() + 2 + std::ptrdiff_t(fieldSize));
    } else {
        std::uint64_t offset = entry.valueOffset;
        if (bytes.size() <= had) {
            if (!RawWriteAt(tiff, offset, bytes)) {
                return false;
            }
        } else if (!RawAppend(tiff, bytes, &offset) || (!file.bigTiff && offset > 0xFFFFFFFFu)) {
            return false;
        }
        RawPutNumber(offset, fieldSize, file.bigEndian, fields.data() + 2 + fieldSize);
    }
    return RawWriteAt(tiff, entry.entryOffset + 2, fields);
}

}  // namespace host
