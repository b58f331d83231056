// What each host sample depth needs to move pixels between the host's buffers and float images:
// the scratch allocator, the strip conversions in and out, and the scale between host units and
// floats. Shared by the parallel row blocks and the serial conversions.
#pragma once

#include "image/zu_image.h"
#include "plugin/pixel_conversion.h"
#include "plugin/ps_database.h"

using ScratchAllocator = void* (*)(int width, int height, int* step);

struct DepthKindRow {
    ScratchAllocator allocate;
    StripConversion fromHost;
    StripConversion toHost;
    // Host units per float unit; 0 for float samples, which pass unscaled.
    float scale;
};

// The row of depth kind 0, 1 or 2; null for any other kind, which has no conversion.
const DepthKindRow* DepthKindRowOf(int depthKind);

// `count` scratch planes (at most three) of the host's sample type, freed on every path.
class ScratchSet {
  public:
    ScratchSet(ScratchAllocator allocate, int width, int height, int count = 3);
    ~ScratchSet();
    ScratchSet(const ScratchSet&) = delete;
    ScratchSet& operator=(const ScratchSet&) = delete;

    // A missing plane is reported rather than handed to a conversion as a null pointer.
    void RequireComplete() const;

    void* planes[3] = {nullptr, nullptr, nullptr};
    int steps[3] = {0, 0, 0};

  private:
    int count_;
};

// Converts the host rows at `host` into `image` (of the rows' size) and brings the samples into
// [0, 1]: integers by the depth's scale, floats clamped (NaN becomes 0).
void FillFromHost(ZuImage& image, const DepthKindRow& depth, ScratchSet& scratch, void* host,
                  int hostRowBytes);
