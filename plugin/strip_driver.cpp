#include "plugin/strip_driver.h"

#include "plugin/row_block_loop.h"
#include "plugin/row_blocks.h"

void DoMP(ZuImage& first, ZuImage& second, StripFunction function, void* userData) {
    // The strips are counted on the first image; a second of another size would be cut elsewhere.
    if (first.size.width != second.size.width || first.size.height != second.size.height) {
        throw ippStsSizeErr;
    }
    const int count = RowBlockCount(first.size.height);
    const IppiSize blockSize{first.size.width, RowBlockHeight(first.size.height, count)};
    ForEachRowBlock(count, [&](int b) {
        ForEachStripPair(first, second, blockSize, b, count,
                         [&](ZuImage& firstStrip, ZuImage& secondStrip) {
                             function(firstStrip, secondStrip, userData);
                         });
    });
}
