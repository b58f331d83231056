#include "plugin/strip_driver.h"

#include "plugin/row_block_loop.h"
#include "plugin/row_blocks.h"

void DoMP(ZuImage& first, ZuImage& second, StripFunction function, void* userData) {
    // The strips are counted on the first image; a second of another size would be cut elsewhere.
    if (first.size.width != second.size.width || first.size.height != second.size.height) {
        throw ippStsSizeErr;
    }
    const int width = first.size.width;
    const int count = RowBlockCount(first.size.height);
    const IppiSize blockSize{width, RowBlockHeight(first.size.height, count)};
    const IppiSize stripSize{width, kStripRows};
    ForEachRowBlock(count, [&](int b) {
        ZuImage firstBlock;
        firstBlock.Block(first, blockSize, b, count, 0);
        ZuImage secondBlock;
        secondBlock.Block(second, blockSize, b, count, 0);
        const int strips = StripCount(firstBlock.size.height);
        for (int k = 0; k < strips; ++k) {
            ZuImage firstStrip;
            firstStrip.Block(firstBlock, stripSize, k, strips, 0);
            ZuImage secondStrip;
            secondStrip.Block(secondBlock, stripSize, k, strips, 0);
            function(firstStrip, secondStrip, userData);
        }
    });
}
