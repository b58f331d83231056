/*
 * Moves the tags the host keeps in fields of its own between a libtiff directory and FileMetadata
 * or TiffTags, and chooses how the output is compressed. ReadTiffTags fills `metadata` from the
 * current directory and returns the coding and layout tags; WriteTiffTags sets them on the
 * directory being written. WrittenCompression and WrittenPredictor decide together what replaces a
 * codec that cannot be written back without loss, and WrittenPredictor calls WrittenCompression so
 * the two always agree.
 */
#include "files/tiff/tiff_tags.h"

#include "files/tiff/tiff_codecs.h"
#include "files/tiff/tiff_resolution.h"
#include "files/tiff/tiff_write_faults.h"

namespace host {
namespace {

// libtiff holds no other ExtraSamples values.
AlphaKind AlphaKindOf(std::uint16_t extraSample) {
    // EXTRASAMPLE_UNASSALPHA and every other value map to Unassociated.
    switch (extraSample) {
        case EXTRASAMPLE_ASSOCALPHA:
            return AlphaKind::Associated;
        case EXTRASAMPLE_UNSPECIFIED:
            return AlphaKind::Unspecified;
        default:
            return AlphaKind::Unassociated;
    }
}

std::uint16_t ExtraSampleOf(AlphaKind kind) {
    switch (kind) {
        case AlphaKind::Associated:
            return EXTRASAMPLE_ASSOCALPHA;
        case AlphaKind::Unspecified:
            return EXTRASAMPLE_UNSPECIFIED;
        default:
            return EXTRASAMPLE_UNASSALPHA;
    }
}

void ReadCompression(TIFF* tiff, TiffTags* tags) {
    // The defaulted read gives libtiff's default for a file with no Compression tag.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &tags->compression);
    // The predictor tag exists only for the codecs that use it.
    if (TakesPredictor(tags->compression)) {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_PREDICTOR, &tags->predictor);
    }
}

}  // namespace

TiffTags ReadTiffTags(TIFF* tiff, FileMetadata* metadata) {
    TiffTags tags;
    tags.bigTiff = TIFFIsBigTIFF(tiff) != 0;
    std::uint16_t extraCount = 0;
    std::uint16_t* extra = nullptr;
    // Only the first extra sample decides the alpha kind; the count check keeps extra[0] from
    // being read when the list is empty.
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0) {
        metadata->alphaKind = AlphaKindOf(extra[0]);
    }
    TIFFGetField(tiff, TIFFTAG_ORIENTATION, &metadata->orientation);
    std::uint32_t iccBytes = 0;
    void* icc = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &iccBytes, &icc) && icc != nullptr) {
        const auto* bytes = static_cast<const std::uint8_t*>(icc);
        metadata->iccProfile.assign(bytes, bytes + iccBytes);
    }
    std::uint32_t xmpBytes = 0;
    void* xmp = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_XMLPACKET, &xmpBytes, &xmp) && xmp != nullptr) {
        const auto* bytes = static_cast<const std::uint8_t*>(xmp);
        metadata->xmp.assign(bytes, bytes + xmpBytes);
    }
    ReadCompression(tiff, &tags);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &tags.planarConfig);
    if (TIFFIsTiled(tiff)) {
        // Tile sizes are read only for tiled files; a stripped file leaves the TiffTags defaults.
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tags.tileWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tags.tileLength);
    }
    return tags;
}

std::uint16_t WrittenCompression(const TiffTags& tags) {
    // A JPEG input, for example, is lossy, so it is written with deflate when libtiff has deflate
    // built in, and uncompressed when it does not.
    if (WritableWithoutLoss(tags.compression) && TIFFIsCODECConfigured(tags.compression)) {
        return tags.compression;
    }
    if (TIFFIsCODECConfigured(COMPRESSION_ADOBE_DEFLATE)) {
        return COMPRESSION_ADOBE_DEFLATE;
    }
    return COMPRESSION_NONE;
}

std::uint16_t WrittenPredictor(const TiffTags& tags, int depth) {
    const std::uint16_t compression = WrittenCompression(tags);
    // When the compression is kept, the input's predictor goes with it; when the new codec takes
    // none, WriteTiffTags never sets the value returned.
    if (compression == tags.compression || !TakesPredictor(compression)) {
        return tags.predictor;
    }
    // Deflate in place of a lossy codec: the predictor that suits the samples.
    return depth == 32 ? PREDICTOR_FLOATINGPOINT : PREDICTOR_HORIZONTAL;
}

void WriteTiffTags(TIFF* tiff, const FileMetadata& metadata, const TiffTags& tags, int planes,
                   int depth) {
    // Two or four planes are grey or RGB with one alpha sample, described by one ExtraSamples
    // entry.
    if (planes == 2 || planes == 4) {
        const std::uint16_t extra[1] = {ExtraSampleOf(metadata.alphaKind)};
        SetTiffField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    SetTiffField(tiff, TIFFTAG_ORIENTATION, metadata.orientation);
    if (!metadata.iccProfile.empty()) {
        SetTiffField(tiff, TIFFTAG_ICCPROFILE, std::uint32_t(metadata.iccProfile.size()),
                     metadata.iccProfile.data());
    }
    if (!metadata.xmp.empty()) {
        SetTiffField(tiff, TIFFTAG_XMLPACKET, std::uint32_t(metadata.xmp.size()),
                     metadata.xmp.data());
    }
    WriteTiffResolution(tiff, metadata.resolution);
    const std::uint16_t compression = WrittenCompression(tags);
    SetTiffField(tiff, TIFFTAG_COMPRESSION, compression);
    // The predictor is set only for codecs that take one, matching ReadCompression.
    if (TakesPredictor(compression)) {
        SetTiffField(tiff, TIFFTAG_PREDICTOR, WrittenPredictor(tags, depth));
    }
}

}  // namespace host
