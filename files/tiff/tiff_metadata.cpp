/*
 * Finds a document's TIFF format record by dynamic cast; lacking one, a TIFF output follows the
 * default tags of a file written from scratch.
 */
#include "files/tiff/tiff_metadata.h"

namespace host {

const TiffMetadata* TiffMetadataOf(const FileMetadata& metadata) {
    // Null both when the document has no format record and when its record belongs to another
    // format.
    return dynamic_cast<const TiffMetadata*>(metadata.format.get());
}

const TiffTags& TiffTagsOf(const FileMetadata& metadata) {
    static const TiffTags kFromScratch;
    const TiffMetadata* record = TiffMetadataOf(metadata);
    return record != nullptr ? record->tags : kFromScratch;
}

}  // namespace host
