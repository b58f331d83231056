#include "plugin/depth_table.h"

#include <cstddef>

#include "platform/ipp/ipp.h"

namespace {

// The kernels assume samples in [0, 1]: outside it they reflect or clip values, and one NaN or
// infinity spreads through every blur it enters. NaN fails both comparisons and becomes 0.
void ClampToUnitRange(ZuImage& image) {
    for (int i = 0; i < image.planeCount; ++i) {
        for (int y = 0; y < image.size.height; ++y) {
            float* row = reinterpret_cast<float*>(reinterpret_cast<char*>(image.planes[i]) +
                                                  std::ptrdiff_t(y) * image.steps[i]);
            for (int x = 0; x < image.size.width; ++x) {
                const float v = row[x] > 0.0f ? row[x] : 0.0f;
                row[x] = v < 1.0f ? v : 1.0f;
            }
        }
    }
}

}  // namespace

const DepthKindRow* DepthKindRowOf(int depthKind) {
    static const DepthKindRow kRows[3] = {
        {[](int w, int h, int* s) -> void* { return IppiMalloc8(w, h, s); }, FromPS8, ToPS8,
         255.0f},
        {[](int w, int h, int* s) -> void* { return IppiMalloc16(w, h, s); }, FromPS16, ToPS16,
         32768.0f},
        {[](int w, int h, int* s) -> void* { return IppiMalloc32(w, h, s); }, FromPS32, ToPS32,
         0.0f},
    };
    return depthKind >= kDepth8 && depthKind <= kDepth32 ? &kRows[depthKind] : nullptr;
}

ScratchSet::ScratchSet(ScratchAllocator allocate, int width, int height, int count)
    : count_(count) {
    for (int i = 0; i < count_; ++i) {
        planes[i] = allocate(width, height, &steps[i]);
    }
}

ScratchSet::~ScratchSet() {
    for (void* plane : planes) {
        ippFree(plane);
    }
}

void ScratchSet::RequireComplete() const {
    for (int i = 0; i < count_; ++i) {
        if (planes[i] == nullptr) {
            throw NO_MEMORY_ERROR();
        }
    }
}

void FillFromHost(ZuImage& image, const DepthKindRow& depth, ScratchSet& scratch, void* host,
                  int hostRowBytes) {
    depth.fromHost(image, scratch.planes, scratch.steps, host, hostRowBytes);
    if (depth.scale != 0.0f) {
        image /= depth.scale;
    } else {
        // Float samples pass unscaled, into the range the sharpening works in.
        ClampToUnitRange(image);
    }
}
