/*
 * Collects the PNG chunk kinds, lossy TIFF codec names and the TIFF tile multiple.
 */
#include "files/format_facts.h"

#include "files/png/png_file.h"
#include "files/tiff/tiff_codecs.h"
#include "files/tiff/tiff_file.h"

namespace host {

FormatFacts DescribeFormats() {
    return FormatFacts{KeptPngChunkKinds(), LossyTiffCodecNames(), kTiffTileMultiple};
}

}  // namespace host
