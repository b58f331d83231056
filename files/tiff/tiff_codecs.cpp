#include "files/tiff/tiff_codecs.h"

#include <tiffio.h>

namespace host {
namespace {

enum class Loss {
    None,           // written again as read
    NonePredicted,  // written again as read, with the predictor tag
    Lossy,          // never redone
};

struct Codec {
    std::uint16_t compression;
    Loss loss;
    const char* name;  // as the help names it
    const char* note;  // what the help adds to the name; null for nothing
};

// A codec not listed here is written as a lossy one is.
constexpr Codec kCodecs[] = {
    {COMPRESSION_NONE, Loss::None, "none", nullptr},
    {COMPRESSION_PACKBITS, Loss::None, "PackBits", nullptr},
    {COMPRESSION_LZW, Loss::NonePredicted, "LZW", nullptr},
    {COMPRESSION_ADOBE_DEFLATE, Loss::NonePredicted, "deflate", nullptr},
    {COMPRESSION_DEFLATE, Loss::NonePredicted, "deflate", nullptr},
    {COMPRESSION_ZSTD, Loss::NonePredicted, "zstd", nullptr},
    {COMPRESSION_LZMA, Loss::NonePredicted, "LZMA", nullptr},
    {COMPRESSION_JPEG, Loss::Lossy, "JPEG", "YCbCr is read as RGB"},
    {COMPRESSION_WEBP, Loss::Lossy, "WebP", nullptr},
    {COMPRESSION_LERC, Loss::Lossy, "LERC", nullptr},
    {COMPRESSION_PIXARLOG, Loss::Lossy, "PixarLog", nullptr},
};

Loss LossOf(std::uint16_t compression) {
    for (const Codec& codec : kCodecs) {
        if (codec.compression == compression) {
            return codec.loss;
        }
    }
    return Loss::Lossy;
}

}  // namespace

bool WritableWithoutLoss(std::uint16_t compression) {
    return LossOf(compression) != Loss::Lossy;
}

bool TakesPredictor(std::uint16_t compression) {
    return LossOf(compression) == Loss::NonePredicted;
}

std::vector<std::string> LossyTiffCodecNames() {
    std::vector<std::string> names;
    for (const Codec& codec : kCodecs) {
        if (codec.loss == Loss::Lossy) {
            names.push_back(codec.note == nullptr
                                ? std::string(codec.name)
                                : std::string(codec.name) + " (" + codec.note + ")");
        }
    }
    return names;
}

}  // namespace host
