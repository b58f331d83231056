// The codecs of TIFF files as the writer treats them, from one table: a codec that loses nothing
// is written again as it was read, with a predictor where it takes one; a lossy codec is never
// redone (tiff_tags.h writes deflate in its place).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Whether `compression` decodes to exactly the samples it was given, so that writing it again
// changes none.
bool WritableWithoutLoss(std::uint16_t compression);
// Whether `compression` uses the predictor tag.
bool TakesPredictor(std::uint16_t compression);

// The lossy codecs the reader decodes, as the help names them: "JPEG (YCbCr is read as RGB)",
// "WebP", ...
std::vector<std::string> LossyTiffCodecNames();

}  // namespace host
