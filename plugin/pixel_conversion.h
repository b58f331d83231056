// Moving one strip of rows between the host's interleaved buffer and the planes of a float
// image. The conversions change the sample type only: 200 becomes 200.0f and 200.7f becomes
// 201 (to the nearest, halves up, saturated to the type's range); scaling belongs to the callers.
//
// Strips of one plane convert straight between the host and plane 0. Strips of two or three
// planes go through a scratch set for 8 and 16-bit samples (de-interleave then convert, or
// convert then interleave) and straight into or out of the planes for float samples.
#pragma once

#include "image/zu_image.h"

// Arguments: the strip, three scratch planes of the host's sample type (as wide and as high as
// the strip at least, one shared pitch), their pitches in bytes, the host strip's first sample
// and the host's row pitch in bytes.
using StripConversion = void (*)(ZuImage& strip, void** scratch, int* scratchSteps, void* host,
                                 int hostRowBytes);

void FromPS8(ZuImage& strip, void** scratch, int* scratchSteps, void* host, int hostRowBytes);
void FromPS16(ZuImage& strip, void** scratch, int* scratchSteps, void* host, int hostRowBytes);
void FromPS32(ZuImage& strip, void** scratch, int* scratchSteps, void* host, int hostRowBytes);
void ToPS8(ZuImage& strip, void** scratch, int* scratchSteps, void* host, int hostRowBytes);
void ToPS16(ZuImage& strip, void** scratch, int* scratchSteps, void* host, int hostRowBytes);
void ToPS32(ZuImage& strip, void** scratch, int* scratchSteps, void* host, int hostRowBytes);

// Scratch planes of the host's sample types; null when memory is short. Free with ippFree.
unsigned char* IppiMalloc8(int width, int height, int* step);
unsigned short* IppiMalloc16(int width, int height, int* step);
float* IppiMalloc32(int width, int height, int* step);
