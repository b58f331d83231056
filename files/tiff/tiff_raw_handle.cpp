#include "files/tiff/tiff_raw_handle.h"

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
    const std::size_t field = file.sizes().field;
    // What a field of a classic file can hold.
    const auto fits = [&file](std::uint64_t value) { return file.bigTiff || value <= 0xFFFFFFFFu; };
    if (RawTypeSize(type) == 0 || count * RawTypeSize(type) != bytes.size() || !fits(count)) {
        return false;
    }
    // After the tag: type, count, and the values or where they lie.
    std::vector<std::uint8_t> fields(2 + 2 * field, 0);
    RawPutNumber(type, 2, file.bigEndian, fields.data());
    RawPutNumber(count, field, file.bigEndian, fields.data() + 2);
    const std::uint64_t had = entry.count * RawTypeSize(entry.type);
    if (bytes.size() <= field) {
        std::copy(bytes.begin(), bytes.end(), fields.begin() + 2 + std::ptrdiff_t(field));
    } else {
        std::uint64_t offset = entry.valueOffset;
        if (bytes.size() <= had) {
            if (!RawWriteAt(tiff, offset, bytes)) {
                return false;
            }
        } else if (!RawAppend(tiff, bytes, &offset) || !fits(offset)) {
            return false;
        }
        RawPutNumber(offset, field, file.bigEndian, fields.data() + 2 + field);
    }
    return RawWriteAt(tiff, entry.entryOffset + 2, fields);
}

}  // namespace host
