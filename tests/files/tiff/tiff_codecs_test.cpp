// Which codecs a TIFF output keeps: one that loses nothing is written again as read (with its
// predictor where it takes one); any other, named or not, is replaced, never redone.
#include <gtest/gtest.h>

#include <tiffio.h>

#include "files/tiff/tiff_codecs.h"

namespace {

struct CodecCase {
    std::uint16_t compression;
    bool kept;
    bool predictor;
};

TEST(TiffCodecs, OnlyCodecsThatLoseNothingAreKept) {
    const CodecCase table[] = {
        {COMPRESSION_NONE, true, false},      {COMPRESSION_PACKBITS, true, false},
        {COMPRESSION_LZW, true, true},        {COMPRESSION_ADOBE_DEFLATE, true, true},
        {COMPRESSION_DEFLATE, true, true},    {COMPRESSION_ZSTD, true, true},
        {COMPRESSION_LZMA, true, true},       {COMPRESSION_JPEG, false, false},
        {COMPRESSION_WEBP, false, false},     {COMPRESSION_LERC, false, false},
        {COMPRESSION_PIXARLOG, false, false}, {COMPRESSION_OJPEG, false, false},
        {COMPRESSION_JP2000, false, false},   {60000, false, false},  // no codec at all
    };
    for (const CodecCase& c : table) {
        EXPECT_EQ(host::WritableWithoutLoss(c.compression), c.kept) << c.compression;
        EXPECT_EQ(host::TakesPredictor(c.compression), c.predictor) << c.compression;
    }
}

}  // namespace
