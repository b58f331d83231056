#include "plugin/depth_table.h"

#include "platform/ipp/ipp.h"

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
    }
}
