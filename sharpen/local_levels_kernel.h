// The local-levels kernel: a float-array kernel over contiguous arrays.
//
// Unlike the other kernels it takes no pitch: row r of every array begins cols * r floats after
// the first. Each row is handled in groups of four from column 0 with aligned 16-byte stores to
// dst, so cols must be a multiple of 4 and dst must begin on a 16-byte boundary; anything else
// would cross into the next row or fault, and is refused before anything is written. dst may be
// the very same array as an input.
#pragma once

// dst = ((1 - (high - low)) * src) + (src - low); not clamped. Nothing is done when rows or cols
// is 0 or less. Throws ippStsSizeErr when cols is not a multiple of 4 and ippStsStepErr when dst
// is not 16-byte aligned.
void LocalAutoLevelsZu(const float* src, const float* low, const float* high, float* dst, int rows,
                       int cols);
