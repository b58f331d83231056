/*
 * Gives a document's format record as PNG metadata, else null.
 */
#include "files/png/png_metadata.h"

namespace host {

const PngMetadata* PngMetadataOf(const FileMetadata& metadata) {
    return dynamic_cast<const PngMetadata*>(metadata.format.get());
}

}  // namespace host
