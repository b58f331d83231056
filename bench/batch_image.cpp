// batch_image: writes the test file of bench_batch, a 6000 x 4000 RGB TIFF of 8 or 16-bit unsigned
// or 32-bit float samples in uncompressed strips of 16 rows, as common tools write them.
//
// The picture is a deterministic chart (gradients, hard-edged patches, fine grain) so that the
// sharpening has edges and texture to work on; its content does not change the timing much.
//
// usage: batch_image OUTPUT.tif DEPTH
#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kWidth = 6000, kHeight = 4000, kRowsPerStrip = 16;

// Tone 0..1 of plane p at (x, y).
double Tone(std::uint32_t x, std::uint32_t y, int p) {
    double v = 0.1 + 0.6 * x / kWidth + 0.2 * y / kHeight + 0.05 * p;
    if (((x / 250) + (y / 250) + std::uint32_t(p)) % 3 == 0) {
        v += 0.15;
    }
    std::uint32_t h = x * 73856093u ^ y * 19349663u ^ std::uint32_t(p) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    v += (double(h & 0xffu) / 255.0 - 0.5) * 0.04;
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

template <typename T>
void FillRow(std::vector<std::uint8_t>& row, std::uint32_t y, double scale) {
    auto* samples = reinterpret_cast<T*>(row.data());
    for (std::uint32_t x = 0; x < kWidth; ++x) {
        for (int p = 0; p < 3; ++p) {
            samples[3 * x + std::uint32_t(p)] = T(Tone(x, y, p) * scale);
        }
    }
}

bool Write(const char* path, int depth) {
    TIFF* tiff = TIFFOpen(path, "w");
    if (tiff == nullptr) {
        return false;
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, std::uint16_t(depth));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(3));
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, depth == 32 ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
    const std::size_t rowBytes = std::size_t(kWidth) * 3 * std::size_t(depth / 8);
    std::vector<std::uint8_t> row(rowBytes);
    bool ok = true;
    for (std::uint32_t y = 0; y < kHeight && ok; ++y) {
        if (depth == 8) {
            FillRow<std::uint8_t>(row, y, 255.0);
        } else if (depth == 16) {
            FillRow<std::uint16_t>(row, y, 65535.0);
        } else {
            FillRow<float>(row, y, 1.0);
        }
        ok = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
    }
    TIFFClose(tiff);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const int depth = argc == 3 ? std::atoi(argv[2]) : 0;
    if (depth != 8 && depth != 16 && depth != 32) {
        std::fprintf(stderr, "usage: batch_image OUTPUT.tif 8|16|32\n");
        return 2;
    }
    if (!Write(argv[1], depth)) {
        std::fprintf(stderr, "batch_image: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
