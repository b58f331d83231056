#include "plugin/serial_fill.h"

#include <cstddef>

#include "plugin/depth_table.h"
#include "plugin/row_block_loop.h"
#include "plugin/row_blocks.h"

const float RGBtoYUV[3][4] = {
    {0.299f, 0.587f, 0.114f, 0.0f},
    {-0.169f, -0.331f, 0.5f, 0.0f},
    {0.5f, -0.419f, -0.081f, 0.0f},
};

namespace {

bool SameSize(const ZuImage& a, const ZuImage& b) {
    return a.size.width == b.size.width && a.size.height == b.size.height;
}

}  // namespace

void PreOld(ZuImage& yuv, ZuImage& rgb, bool twist, PS_Database& database) {
    const DepthKindRow* depth = DepthKindRowOf(database.depthKind);
    if (depth == nullptr) {
        throw ippStsNotSupportedModeErr;
    }
    // The blocks are counted on one image and cut from both; the twist reads and writes three
    // planes of each.
    if (!SameSize(yuv, rgb) || (twist && (yuv.planeCount != 3 || rgb.planeCount != 3))) {
        throw ippStsSizeErr;
    }
    const int width = rgb.size.width;
    if (width <= 0 || rgb.size.height <= 0) {
        return;
    }
    const int count = RowBlockCount(yuv.size.height);
    const int blockHeight = RowBlockHeight(rgb.size.height, count);
    const IppiSize blockSize{width, blockHeight};
    // One thread walks every block, so one scratch set serves them all.
    ScratchSet scratch(depth->allocate, width, kStripRows);
    scratch.RequireComplete();
    for (int b = 0; b < count; ++b) {
        char* src = RowAt(database.inData, std::ptrdiff_t(b) * blockHeight, database.inRowBytes);
        ForEachStripPair(rgb, yuv, blockSize, b, count, [&](ZuImage& rgbStrip, ZuImage& yuvStrip) {
            FillFromHost(rgbStrip, *depth, scratch, src, database.inRowBytes);
            if (twist) {
                yuvStrip.Color_Twist(rgbStrip, RGBtoYUV);
            }
            src = RowAt(src, rgbStrip.size.height, database.inRowBytes);
        });
    }
}
