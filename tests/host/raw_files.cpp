#include "raw_files.h"

#include <png.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace host_test {
namespace {

void Silent(const char*, const char*, va_list) {}

std::size_t RowBytes(const RawImage& image) {
    return std::size_t(image.width) * image.samplesPerPixel * (image.bitsPerSample / 8);
}

}  // namespace

bool WriteRawTiff(const std::string& path, const RawImage& image, const RawTiffOptions& options) {
    TIFFSetWarningHandler(Silent);
    TIFF* tiff = TIFFOpen(path.c_str(), options.bigEndian ? "wb" : "wl");
    if (tiff == nullptr) {
        return false;
    }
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
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, options.lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
    if (spp == 2 || spp == 4 || spp > 4) {
        std::vector<std::uint16_t> extra(std::size_t(spp == 2 ? 1 : spp - 3),
                                         EXTRASAMPLE_UNASSALPHA);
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

// Plain C-style body: nothing with a destructor lives in a frame that a longjmp leaves.
bool WritePngBody(png_structp png, png_infop info, PngJump* jump, std::FILE* file,
                  const RawImage& image, png_bytep* rows, bool interlaced, bool palette) {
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
    }
    png_write_info(png, info);
    if (image.bitsPerSample == 16) {
        png_set_swap(png);
    }
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

bool WritePng(const std::string& path, const RawImage& image, bool interlaced, bool palette) {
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
    const bool ok = WritePngBody(png, info, &jump, file, image, rows.data(), interlaced, palette);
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
    return WritePng(path, image, interlaced, false);
}

bool WriteRawPalettePng(const std::string& path) {
    RawImage image;
    image.width = image.height = 4;
    image.samples.assign(16, 1);
    return WritePng(path, image, false, true);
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

}  // namespace host_test
