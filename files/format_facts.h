// What the formats keep of a file and how they write it back, from the tables their readers and
// writers follow, so that the command line's help tells it without restating it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct FormatFacts {
    // What the chunks a PNG output keeps hold: "colour", "transparency", "resolution", ...
    std::vector<std::string> pngChunkKinds;
    // The lossy TIFF codecs read and written again without loss: "JPEG (YCbCr is read as RGB)", ...
    std::vector<std::string> lossyTiffCodecs;
    // A TIFF output keeps the input's tiles when their sides are multiples of this.
    std::uint32_t tiffTileMultiple = 0;
};

FormatFacts DescribeFormats();

}  // namespace host
