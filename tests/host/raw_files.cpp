#include "raw_files.h"

#include <png.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace host_test {
namespace {

void Silent(const char*, const char*, va_list) {}

std::size_t RowBytes(const RawImage& image) {
    return std::size_t(image.width) * image.samplesPerPixel * (image.bitsPerSample / 8);
}

}  // namespace

namespace {

void SetTags(TIFF* tiff, const RawTiffOptions& options, const RawTiffTags& tags) {
    const int compression = tags.compression != 0 ? tags.compression
                            : options.lzw         ? COMPRESSION_LZW
                                                  : COMPRESSION_NONE;
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    if (tags.predictor != 0) {
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, tags.predictor);
    }
    if (tags.orientation != 0) {
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, tags.orientation);
    }
    if (!tags.iccProfile.empty()) {
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, std::uint32_t(tags.iccProfile.size()),
                     tags.iccProfile.data());
    }
    if (tags.xResolution != 0.0f) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, double(tags.xResolution));
    }
    if (tags.yResolution != 0.0f) {
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, double(tags.yResolution));
    }
    if (tags.resolutionUnit != 0) {
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, tags.resolutionUnit);
    }
}

bool WritePage(TIFF* tiff, const RawImage& image, const RawTiffOptions& options,
               const RawTiffTags& tags) {
    const int spp = image.samplesPerPixel;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(image.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(image.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, std::uint16_t(image.bitsPerSample));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(spp));
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT,
                 image.isFloat ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT);
    const int photometric = options.photometric >= 0 ? options.photometric
                            : spp <= 2               ? PHOTOMETRIC_MINISBLACK
                                                     : PHOTOMETRIC_RGB;
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    SetTags(tiff, options, tags);
    if (spp == 2 || spp == 4 || spp > 4) {
        std::vector<std::uint16_t> extra(std::size_t(spp == 2 ? 1 : spp - 3),
                                         std::uint16_t(tags.alphaKind));
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, std::uint16_t(extra.size()), extra.data());
    }
    const std::size_t rowBytes = RowBytes(image);
    bool ok = true;
    if (options.tiled) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
        std::vector<std::uint8_t> tile(std::size_t(TIFFTileSize(tiff)), 0);
        for (int y = 0; y < image.height && ok; y += 16) {
            for (int x = 0; x < image.width && ok; x += 16) {
                ok =
                    TIFFWriteTile(tiff, tile.data(), std::uint32_t(x), std::uint32_t(y), 0, 0) >= 0;
            }
        }
    } else {
        const std::uint32_t rows = options.rowsPerStrip > 0 ? std::uint32_t(options.rowsPerStrip)
                                                            : TIFFDefaultStripSize(tiff, 0);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rows);
        std::vector<std::uint8_t> row(rowBytes);
        for (int y = 0; y < image.height && ok; ++y) {
            std::memcpy(row.data(), image.samples.data() + rowBytes * y, rowBytes);
            ok = TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0) == 1;
        }
    }
    return ok;
}

}  // namespace

bool WriteRawTiff(const std::string& path, const RawImage& image, const RawTiffOptions& options) {
    return WriteRawTiff(path, image, options, RawTiffTags{});
}

bool WriteRawTiff(const std::string& path, const RawImage& image, const RawTiffOptions& options,
                  const RawTiffTags& tags, int pages) {
    TIFFSetWarningHandler(Silent);
    TIFF* tiff = TIFFOpen(path.c_str(), options.bigEndian ? "wb" : "wl");
    if (tiff == nullptr) {
        return false;
    }
    bool ok = true;
    for (int page = 0; page < pages && ok; ++page) {
        ok = WritePage(tiff, image, options, tags) && TIFFWriteDirectory(tiff) == 1;
    }
    TIFFClose(tiff);
    return ok;
}

bool ReadRawTiff(const std::string& path, RawImage* image) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) {
        return false;
    }
    std::uint32_t width = 0, height = 0;
    std::uint16_t bits = 0, spp = 0, format = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    image->width = int(width);
    image->height = int(height);
    image->bitsPerSample = bits;
    image->samplesPerPixel = spp;
    image->isFloat = format == SAMPLEFORMAT_IEEEFP;
    const std::size_t rowBytes = RowBytes(*image);
    image->samples.assign(rowBytes * height, 0);
    bool ok = true;
    for (std::uint32_t y = 0; y < height && ok; ++y) {
        ok = TIFFReadScanline(tiff, image->samples.data() + rowBytes * y, y, 0) == 1;
    }
    TIFFClose(tiff);
    return ok;
}

bool ReadRawTiffTags(const std::string& path, RawTiffTags* tags, int* pages) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) {
        return false;
    }
    *tags = RawTiffTags{};
    std::uint16_t value = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &value);
    tags->compression = value;
    if (value == COMPRESSION_LZW || value == COMPRESSION_ADOBE_DEFLATE ||
        value == COMPRESSION_DEFLATE || value == COMPRESSION_ZSTD) {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_PREDICTOR, &value);
        tags->predictor = value;
    }
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &value);
    tags->orientation = value;
    std::uint16_t extraCount = 0;
    std::uint16_t* extra = nullptr;
    tags->alphaKind =
        TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0 ? extra[0]
                                                                                        : -1;
    std::uint32_t iccBytes = 0;
    void* icc = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &iccBytes, &icc)) {
        const auto* bytes = static_cast<const std::uint8_t*>(icc);
        tags->iccProfile.assign(bytes, bytes + iccBytes);
    }
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &tags->xResolution);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &tags->yResolution);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &value);
    tags->resolutionUnit = value;
    *pages = TIFFNumberOfDirectories(tiff);
    TIFFClose(tiff);
    return true;
}

namespace {

struct PngJump {
    std::jmp_buf jump;
};

void PngFail(png_structp png, png_const_charp) {
    std::longjmp(static_cast<PngJump*>(png_get_error_ptr(png))->jump, 1);
}

void PngQuiet(png_structp, png_const_charp) {}

int PngColourType(int spp) {
    switch (spp) {
        case 1:
            return PNG_COLOR_TYPE_GRAY;
        case 2:
            return PNG_COLOR_TYPE_GRAY_ALPHA;
        case 3:
            return PNG_COLOR_TYPE_RGB;
        default:
            return PNG_COLOR_TYPE_RGB_ALPHA;
    }
}

void SetChunks(png_structp png, png_infop info, const RawPngChunks& chunks) {
    if (!chunks.transparentColour.empty()) {
        png_color_16 colour{};
        if (chunks.transparentColour.size() == 1) {
            colour.gray = png_uint_16(chunks.transparentColour[0]);
        } else {
            colour.red = png_uint_16(chunks.transparentColour[0]);
            colour.green = png_uint_16(chunks.transparentColour[1]);
            colour.blue = png_uint_16(chunks.transparentColour[2]);
        }
        png_set_tRNS(png, info, nullptr, 1, &colour);
    }
    if (!chunks.iccProfile.empty()) {
        png_set_iCCP(png, info, "test profile", PNG_COMPRESSION_TYPE_BASE, chunks.iccProfile.data(),
                     png_uint_32(chunks.iccProfile.size()));
    }
    if (chunks.srgbIntent >= 0) {
        png_set_sRGB_gAMA_and_cHRM(png, info, chunks.srgbIntent);
    }
    if (chunks.gamma != 0) {
        png_set_gAMA_fixed(png, info, chunks.gamma);
        png_set_cHRM_fixed(png, info, 31270, 32900, 64000, 33000, 21000, 71000, 15000, 6000);
    }
    if (chunks.pixelsPerUnitX != 0) {
        png_set_pHYs(png, info, png_uint_32(chunks.pixelsPerUnitX),
                     png_uint_32(chunks.pixelsPerUnitY), chunks.physUnit);
    }
}

// Plain C-style body: nothing with a destructor lives in a frame that a longjmp leaves.
bool WritePngBody(png_structp png, png_infop info, PngJump* jump, std::FILE* file,
                  const RawImage& image, png_bytep* rows, bool interlaced, bool palette,
                  const RawPngChunks& chunks) {
    if (setjmp(jump->jump)) {
        return false;
    }
    png_init_io(png, file);
    if (palette) {
        png_set_IHDR(png, info, 4, 4, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_color colours[2] = {{0, 0, 0}, {255, 255, 255}};
        png_set_PLTE(png, info, colours, 2);
    } else {
        png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height),
                     image.bitsPerSample, PngColourType(image.samplesPerPixel),
                     interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        SetChunks(png, info, chunks);
    }
    png_write_info(png, info);
    if (image.bitsPerSample == 16) {
        png_set_swap(png);
    }
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

bool WritePng(const std::string& path, const RawImage& image, bool interlaced, bool palette,
              const RawPngChunks& chunks) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    PngJump jump;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &jump, PngFail, PngQuiet);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(std::size_t(image.height));
    std::vector<std::uint8_t> samples = image.samples;
    for (int y = 0; y < image.height; ++y) {
        rows[std::size_t(y)] = samples.data() + RowBytes(image) * std::size_t(y);
    }
    const bool ok =
        WritePngBody(png, info, &jump, file, image, rows.data(), interlaced, palette, chunks);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}

bool ReadPngBody(png_structp png, png_infop info, PngJump* jump, std::FILE* file, RawImage* image,
                 std::vector<std::uint8_t>* samples, std::vector<png_bytep>* rows) {
    if (setjmp(jump->jump)) {
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    image->width = int(png_get_image_width(png, info));
    image->height = int(png_get_image_height(png, info));
    image->bitsPerSample = png_get_bit_depth(png, info);
    image->samplesPerPixel = png_get_channels(png, info);
    if (image->bitsPerSample == 16) {
        png_set_swap(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    samples->assign(RowBytes(*image) * std::size_t(image->height), 0);
    rows->resize(std::size_t(image->height));
    for (int y = 0; y < image->height; ++y) {
        (*rows)[std::size_t(y)] = samples->data() + RowBytes(*image) * std::size_t(y);
    }
    png_read_image(png, rows->data());
    return true;
}

}  // namespace

bool WriteRawPng(const std::string& path, const RawImage& image, bool interlaced) {
    return WritePng(path, image, interlaced, false, RawPngChunks{});
}

bool WriteRawPng(const std::string& path, const RawImage& image, bool interlaced,
                 const RawPngChunks& chunks) {
    return WritePng(path, image, interlaced, false, chunks);
}

bool WriteRawPalettePng(const std::string& path) {
    RawImage image;
    image.width = image.height = 4;
    image.samples.assign(16, 1);
    return WritePng(path, image, false, true, RawPngChunks{});
}

bool ReadRawPng(const std::string& path, RawImage* image) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    PngJump jump;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &jump, PngFail, PngQuiet);
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> samples;
    std::vector<png_bytep> rows;
    const bool ok = ReadPngBody(png, info, &jump, file, image, &samples, &rows);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    image->samples = std::move(samples);
    return ok;
}

bool ReadPngChunkList(const std::string& path, std::vector<RawChunk>* chunks) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    chunks->clear();
    std::size_t at = 8;  // past the signature
    while (at + 12 <= bytes.size()) {
        const std::size_t length = std::size_t(bytes[at]) << 24 | std::size_t(bytes[at + 1]) << 16 |
                                   std::size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        if (at + 12 + length > bytes.size()) {
            return false;
        }
        RawChunk chunk;
        chunk.type.assign(bytes.begin() + long(at) + 4, bytes.begin() + long(at) + 8);
        chunk.data.assign(bytes.begin() + long(at) + 8, bytes.begin() + long(at + 8 + length));
        chunks->push_back(std::move(chunk));
        at += 12 + length;
    }
    return at == bytes.size() && !chunks->empty() && chunks->back().type == "IEND";
}

}  // namespace host_test
