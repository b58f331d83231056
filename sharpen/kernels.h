// Float-array kernels of the sharpening run.
//
// Every kernel takes plane pointers, a row count, a column count and a row pitch in floats shared
// by all its arrays. Each row is handled in groups of four floats from column 0 while below the
// column count, so up to three floats past the last column are read from every input and written
// to every output: written rows must begin on 16-byte boundaries and have room for
// 4 * ceil(cols / 4) floats (the plane allocator gives both). Inputs need only float alignment.
//
// An output may be the very same array as an input (same first float, same pitch); other overlaps
// are not allowed. Every step is one single-precision operation in the order written below,
// with no fused multiply-add; "clamped" is min(x, 1) then max(that, 0), as the SSE instructions do
// it (min(NaN, 1) is 1). The rows are shared out over the threads of one OpenMP region with a
// static schedule; the region runs serially on the caller's thread when the runtime does not fork.
// Nothing is done when rows or cols is 0 or less.
#pragma once

// dst = clamp(src + (d * amount)) with d = clamp(src - blur) - (1 - clamp((1 - blur) + src)).
void ApplyUnsharpMaskZu(float* dst, const float* src, const float* blur, int rows, int cols,
                        int stride, float amount);

// As ApplyUnsharpMaskZu, computed as clamp((d * amount) + src), where threshold < src - blur or
// src - blur < -threshold; elsewhere dst = src.
void ApplyUnsharpMaskPhotoshopZu(float* dst, const float* src, const float* blur, int rows,
                                 int cols, int stride, float amount, float threshold);

// Keeps the darkening of darkPass and the brightening of lightPass:
// dst = clamp((max(src, lightPass) - src) + clamp(((1 - (src - min(darkPass, src))) + src) - 1)).
void TalvikAuxSseZu(float* dst, const float* src, const float* darkPass, const float* lightPass,
                    int rows, int cols, int stride);

// Weighs filtered against unfiltered by the tone of unfiltered: weight shadowFactor at 0,
// midtoneFactor at 0.5, highlightFactor at 1, linear between, clamped to [0, 1].
void ApplyTonalMaskZu(float* dst, const float* unfiltered, const float* filtered, int rows,
                      int cols, int stride, float shadowFactor, float midtoneFactor,
                      float highlightFactor);

// dst = ((red * 0.25) + (green * 0.5)) + (blue * 0.25).
void ExtractYChannelZu(float* dst, const float* red, const float* green, const float* blue,
                       int rows, int cols, int stride);

// Each of red, green, blue gains d = (lumaOut - luma) * opacity; nothing is clamped.
void SetYChannelOutputZu(float* red, float* green, float* blue, const float* luma,
                         const float* lumaOut, int rows, int cols, int stride, float opacity);
