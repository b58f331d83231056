#include "plugin/row_blocks.h"

#include <cmath>
#include <cstddef>

#include "plugin/depth_table.h"
#include "plugin/row_block_loop.h"

const float YUVtoRGB[3][4] = {
    {1.0f, -0.0009f, 1.4017f, 0.0f},
    {1.0f, -0.3437f, -0.7142f, 0.0f},
    {1.0f, 1.7722f, 0.001f, 0.0f},
};

namespace {

constexpr int kMaxRowBlocks = 4;
constexpr int kRowBlockMinHeight = 200;
// The host's 16-bit samples run 0..32768.
constexpr float kHost16Maximum = 32768.0f;

}  // namespace

int RowBlockCount(int height) {
    return height >= kRowBlockMinHeight ? kMaxRowBlocks : 1;
}

int RowBlockHeight(int height, int count) {
    return static_cast<int>(std::ceil(static_cast<float>(height) / static_cast<float>(count)));
}

int StripCount(int rows) {
    return static_cast<int>(std::ceil(static_cast<float>(rows) / 10.0f));
}

void Pre(ZuImage& image, bool, PS_Database& database) {
    const DepthKindRow* depth = DepthKindRowOf(database.depthKind);
    if (depth == nullptr) {
        return;
    }
    const int width = image.size.width;
    const int count = RowBlockCount(image.size.height);
    const int blockHeight = RowBlockHeight(image.size.height, count);
    const IppiSize blockSize{width, blockHeight};
    ForEachRowBlock(count, [&](int b) {
        ZuImage block;
        block.Block(image, blockSize, b, count, 0);
        const int strips = StripCount(block.size.height);
        char* src = RowAt(database.inData, std::ptrdiff_t(b) * blockHeight, database.inRowBytes);
        ScratchSet scratch(depth->allocate, width, kStripRows);
        scratch.RequireComplete();
        for (int s = 0; s < strips; ++s) {
            ZuImage strip;
            strip.Block(block, IppiSize{width, kStripRows}, s, strips, 0);
            FillFromHost(strip, *depth, scratch, src, database.inRowBytes);
            src = RowAt(src, strip.size.height, database.inRowBytes);
        }
    });
}

void Post(ZuImage& result, ZuImage& source, float opacity, bool twist, PS_Database& database,
          bool blend) {
    const DepthKindRow* depth = DepthKindRowOf(database.depthKind);
    if (depth == nullptr) {
        return;
    }
    const int width = source.size.width;
    const int count = RowBlockCount(result.size.height);
    const int blockHeight = RowBlockHeight(source.size.height, count);
    const IppiSize blockSize{width, blockHeight};
    const float complement = 1.0f - opacity;
    ForEachRowBlock(count, [&](int b) {
        ZuImage sourceBlock;
        sourceBlock.Block(source, blockSize, b, count, 0);
        ZuImage resultBlock;
        resultBlock.Block(result, blockSize, b, count, 0);
        const int strips = StripCount(sourceBlock.size.height);
        char* dst = RowAt(database.outData, std::ptrdiff_t(b) * blockHeight, database.outRowBytes);
        ScratchSet scratch(depth->allocate, width, kStripRows);
        scratch.RequireComplete();
        for (int k = 0; k < strips; ++k) {
            ZuImage q;
            q.Block(sourceBlock, IppiSize{width, kStripRows}, k, strips, 0);
            ZuImage r;
            r.Block(resultBlock, IppiSize{width, kStripRows}, k, strips, 0);
            if (twist) {
                r.Color_Twist(r, YUVtoRGB);
            }
            if (blend && opacity < 1.0f) {
                r.Threshold_I(1.0f);
                r *= opacity;
                q *= complement;
                r += q;
            }
            if (depth->scale != 0.0f) {
                r *= depth->scale;
            }
            if (database.depthKind == kDepth16) {
                // Sharpening overshoot near white would otherwise write samples the host
                // cannot hold.
                r.Threshold_I(kHost16Maximum);
            }
            depth->toHost(r, scratch.planes, scratch.steps, dst, database.outRowBytes);
            dst = RowAt(dst, r.size.height, database.outRowBytes);
        }
    });
}
