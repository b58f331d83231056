#include "files/tiff/tiff_output_form.h"

#include <tiffio.h>

#include <vector>

#include "files/tiff/tiff_tags.h"

namespace host {
namespace {

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

std::uint64_t ValueBytes(const std::vector<TiffTagValue>& values) {
    std::uint64_t bytes = 0;
    for (const TiffTagValue& value : values) {
        bytes += value.bytes.size();
    }
    return bytes;
}

}  // namespace

std::uint64_t TiffOutputBytes(const Document& document) {
    const FileMetadata& metadata = document.metadata();
    const std::uint64_t pixelBytes = document.pixelBytes();
    std::uint64_t bytes =
        pixelBytes * std::uint64_t(document.width()) * std::uint64_t(document.height());
    if (const TiffMetadata* record = TiffMetadataOf(metadata)) {
        for (const TiffPreview& preview : record->previews) {
            bytes += pixelBytes * preview.width * preview.height;
        }
    }
    const TiffTags& tags = TiffTagsOf(metadata);
    return bytes + metadata.iccProfile.size() + metadata.xmp.size() +
           ValueBytes(tags.descriptiveTags) + ValueBytes(tags.exifTags) +
           ValueBytes(tags.interopTags) + ValueBytes(tags.gpsTags);
}

bool MayNotFitClassicTiff(std::uint64_t bytes, std::uint16_t compression) {
    // The last 256 MiB of the 4 GiB hold the strip or tile tables (8 bytes for a tile of at
    // least 16 x 16 pixels: at most 1/32 of the data), the directories, and what a codec adds
    // to data it cannot shrink (PackBits 1/128, deflate and zstd less). LZW spends up to 12 bits
    // on a byte of such data: up to half as much again.
    const std::uint64_t most = compression == COMPRESSION_LZW ? 5 * kGiB / 2 : 15 * kGiB / 4;
    return bytes > most;
}

bool WritesBigTiff(const Document& document) {
    const TiffTags& tags = TiffTagsOf(document.metadata());
    return tags.bigTiff ||
           MayNotFitClassicTiff(TiffOutputBytes(document), WrittenCompression(tags));
}

}  // namespace host
