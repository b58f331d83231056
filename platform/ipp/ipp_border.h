// Where a filter reads when its window reaches past the ends of a line of n pixels. The one place
// that turns a border mode into a pixel index; every filter loop of ours and every reference in
// the tests asks it. For the line abcdefgh:
//   ippBorderRepl    aaa|abcdefgh|hhh   the nearest end pixel
//   ippBorderMirror  dcb|abcdefgh|gfe   mirrored about the end pixel, which is not repeated
//   ippBorderConst   vvv|abcdefgh|vvv   the caller's value v: no index (-1)
//   ippBorderInMem   ...|abcdefgh|...   whatever lies there in memory: the index itself
#pragma once

#include "platform/ipp/ipp_types.h"

namespace ipp_border {

// Index into [0, n) read for position i of a line of n >= 1 pixels; -1 for the constant's value;
// i itself (possibly outside [0, n)) for pixels read from memory.
inline int Index(IppiBorderType border, int i, int n) {
    if (border == ippBorderInMem || (i >= 0 && i < n))
        return i;
    switch (border) {
        case ippBorderRepl:
            return i < 0 ? 0 : n - 1;
        case ippBorderMirror: {
            if (n == 1)
                return 0;
            // The mirrored line repeats every 2(n - 1) pixels: abcdefgh gfedcb abcdefgh ...
            const long period = 2L * (n - 1);
            long k = i % period;
            if (k < 0)
                k += period;
            return static_cast<int>(k < n ? k : period - k);
        }
        default:
            return -1;
    }
}

}  // namespace ipp_border
