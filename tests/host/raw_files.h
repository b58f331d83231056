// Image files written and read with libtiff and libpng directly, independent of the host's own
// readers and writers, so that each side can be checked against the other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host_test {

struct RawImage {
    int width = 0;
    int height = 0;
    int samplesPerPixel = 1;
    int bitsPerSample = 8;
    bool isFloat = false;
    // Samples as the file holds them (16-bit: 0..65535), native byte order, rows packed.
    std::vector<std::uint8_t> samples;
};

struct RawTiffOptions {
    bool bigEndian = false;
    bool lzw = false;
    int rowsPerStrip = 0;  // 0: libtiff's default
    bool tiled = false;
    int photometric = -1;  // -1: from the sample count
};

bool WriteRawTiff(const std::string& path, const RawImage& image, const RawTiffOptions& options);
bool ReadRawTiff(const std::string& path, RawImage* image);

bool WriteRawPng(const std::string& path, const RawImage& image, bool interlaced);
bool WriteRawPalettePng(const std::string& path);
bool ReadRawPng(const std::string& path, RawImage* image);

}  // namespace host_test
