#include <memory>

#include "plugin/depth_table.h"
#include "plugin/whole_image_conversion.h"

ZuImage* ConvertFromPS(PS_Database& database) {
    const DepthKindRow* depth = DepthKindRowOf(database.depthKind);
    const int planeCount = database.planeCount;
    if (depth == nullptr || planeCount < 1 || planeCount > 3) {
        throw ippStsNotSupportedModeErr;
    }
    const IppiSize size{database.width, database.height};
    if (size.width <= 0 || size.height <= 0) {
        throw ippStsSizeErr;
    }
    auto image = std::make_unique<ZuImage>(size, planeCount);
    // Integer samples of two or three planes are de-interleaved into scratch planes of the whole
    // image first; one plane, and float samples, go straight into the image.
    const bool scratchNeeded = database.depthKind != kDepth32 && planeCount > 1;
    ScratchSet scratch(depth->allocate, size.width, size.height, scratchNeeded ? planeCount : 0);
    scratch.RequireComplete();
    depth->fromHost(*image, scratch.planes, scratch.steps, database.inData, database.inRowBytes);
    return image.release();
}
