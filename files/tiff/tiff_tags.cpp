#include "files/tiff/tiff_tags.h"

#include "files/tiff/tiff_codecs.h"
#include "files/tiff/tiff_write_faults.h"

namespace host {
namespace {

void ReadResolution(TIFF* tiff, TiffTags* tags) {
    float x = 0.0f;
    float y = 0.0f;
    std::uint16_t unit = 0;
    if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x)) {
        tags->xResolution = x;
    }
    if (TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y)) {
        tags->yResolution = y;
    }
    if (TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit)) {
        tags->resolutionUnit = unit;
    }
}

void ReadCompression(TIFF* tiff, TiffTags* tags) {
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &tags->compression);
    // The predictor tag exists only for the codecs that use it.
    if (TakesPredictor(tags->compression)) {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_PREDICTOR, &tags->predictor);
    }
}

}  // namespace

TiffTags ReadTiffTags(TIFF* tiff) {
    TiffTags tags;
    tags.bigTiff = TIFFIsBigTIFF(tiff) != 0;
    std::uint16_t extraCount = 0;
    std::uint16_t* extra = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0) {
        tags.alphaKind = extra[0];
    }
    TIFFGetField(tiff, TIFFTAG_ORIENTATION, &tags.orientation);
    std::uint32_t iccBytes = 0;
    void* icc = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &iccBytes, &icc) && icc != nullptr) {
        const auto* bytes = static_cast<const std::uint8_t*>(icc);
        tags.iccProfile.assign(bytes, bytes + iccBytes);
    }
    std::uint32_t xmpBytes = 0;
    void* xmp = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_XMLPACKET, &xmpBytes, &xmp) && xmp != nullptr) {
        const auto* bytes = static_cast<const std::uint8_t*>(xmp);
        tags.xmp.assign(bytes, bytes + xmpBytes);
    }
    ReadResolution(tiff, &tags);
    ReadCompression(tiff, &tags);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &tags.planarConfig);
    if (TIFFIsTiled(tiff)) {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tags.tileWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tags.tileLength);
    }
    return tags;
}

std::uint16_t WrittenCompression(const TiffTags& tags) {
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
    if (compression == tags.compression || !TakesPredictor(compression)) {
        return tags.predictor;
    }
    // Deflate in place of a lossy codec: the predictor that suits the samples.
    return depth == 32 ? PREDICTOR_FLOATINGPOINT : PREDICTOR_HORIZONTAL;
}

void WriteTiffTags(TIFF* tiff, const TiffTags& tags, int planes, int depth) {
    if (planes == 2 || planes == 4) {
        const std::uint16_t extra[1] = {tags.alphaKind};
        SetTiffField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    SetTiffField(tiff, TIFFTAG_ORIENTATION, tags.orientation);
    if (!tags.iccProfile.empty()) {
        SetTiffField(tiff, TIFFTAG_ICCPROFILE, std::uint32_t(tags.iccProfile.size()),
                     tags.iccProfile.data());
    }
    if (!tags.xmp.empty()) {
        SetTiffField(tiff, TIFFTAG_XMLPACKET, std::uint32_t(tags.xmp.size()), tags.xmp.data());
    }
    if (tags.xResolution) {
        SetTiffField(tiff, TIFFTAG_XRESOLUTION, double(*tags.xResolution));
    }
    if (tags.yResolution) {
        SetTiffField(tiff, TIFFTAG_YRESOLUTION, double(*tags.yResolution));
    }
    if (tags.resolutionUnit) {
        SetTiffField(tiff, TIFFTAG_RESOLUTIONUNIT, *tags.resolutionUnit);
    }
    const std::uint16_t compression = WrittenCompression(tags);
    SetTiffField(tiff, TIFFTAG_COMPRESSION, compression);
    if (TakesPredictor(compression)) {
        SetTiffField(tiff, TIFFTAG_PREDICTOR, WrittenPredictor(tags, depth));
    }
}

}  // namespace host
