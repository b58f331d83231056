// The host buffers of one filter run.
#pragma once

#include <cstdint>

struct PS_Database {
    // Interleaved samples, planes in order, rows inRowBytes/outRowBytes bytes apart.
    void* inData;
    void* outData;
    // Samples per pixel in both buffers: 1, 2 or 3.
    std::int32_t planeCount;
    std::int32_t inRowBytes;
    std::int32_t outRowBytes;
    // The filter rectangle's size.
    std::int32_t width;
    std::int32_t height;
    // 0: unsigned 8-bit, 1: unsigned 16-bit (0..32768), 2: 32-bit float.
    std::int32_t depthKind;
};

enum DepthKind : std::int32_t {
    kDepth8 = 0,
    kDepth16 = 1,
    kDepth32 = 2,
};
