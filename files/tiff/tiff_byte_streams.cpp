/*
 * Keeps a TIFF directory's byte-stream tags (XMP, IPTC, Photoshop resources, ICC profile) as the
 * file stores them, and puts back their stored type after writing. KeepStoredByteStreams reads the
 * input's raw directory. It moves XMP and the profile into the metadata fields and the other two
 * into the descriptive tags, and notes each tag's stored type in streamTypes.
 * RestoreByteStreamTypes then reads the written directory and rewrites each entry whose type
 * differs.
 */
#include "files/tiff/tiff_byte_streams.h"

#include <algorithm>
#include <vector>

#include "files/tiff/tiff_raw_handle.h"

namespace host {
namespace {

bool HoldsByteStream(std::uint16_t tag) {
    return tag == TIFFTAG_XMLPACKET || tag == TIFFTAG_RICHTIFFIPTC || tag == TIFFTAG_PHOTOSHOP ||
           tag == TIFFTAG_ICCPROFILE;
}

// The integer types a stream is found under; the others are not a stream of bytes.
bool IsStreamType(std::uint16_t type) {
    // Left out are rationals, floating types and 8-byte integers.
    switch (type) {
        case TIFF_BYTE:
        case TIFF_ASCII:
        case TIFF_SBYTE:
        case TIFF_UNDEFINED:
        case TIFF_SHORT:
        case TIFF_SSHORT:
        case TIFF_LONG:
        case TIFF_SLONG:
            return true;
        default:
            return false;
    }
}

// IPTC and image resources are descriptive tags, kept in the form libtiff keeps them: the value
// read replaced, or added where libtiff dropped it.
void KeepDescriptive(TIFF* tiff, std::uint16_t tag, const std::vector<std::uint8_t>& bytes,
                     std::vector<TiffTagValue>* values) {
    // The element size of the type libtiff sets the tag with. With size 4, a 10-byte stream does
    // not divide and leaves libtiff's own value alone.
    const TIFFField* field = TIFFFindField(tiff, tag, TIFF_ANY);
    const auto size = field != nullptr ? std::size_t(TIFFFieldSetGetSize(field)) : 0;
    if (size == 0 || bytes.size() % size != 0) {
        return;
    }
    // A value libtiff read for the tag is replaced in place; otherwise one is appended with
    // libtiff's type for the field.
    auto kept = std::find_if(values->begin(), values->end(),
                             [tag](const TiffTagValue& value) { return value.tag == tag; });
    if (kept == values->end()) {
        kept = values->insert(values->end(), TiffTagValue{});
        kept->tag = tag;
        kept->type = std::uint16_t(TIFFFieldDataType(field));
    }
    // The count is in elements: 12 bytes at size 4 give 3.
    kept->count = std::uint32_t(bytes.size() / size);
    kept->bytes = bytes;
}

}  // namespace

void KeepStoredByteStreams(TIFF* tiff, const RawTiffFile& file, std::uint64_t directory,
                           FileMetadata* metadata, TiffTags* tags) {
    std::vector<RawTiffEntry> entries;
    if (!ReadRawDirectory(file, directory, &entries)) {
        return;
    }
    for (const RawTiffEntry& entry : entries) {
        std::vector<std::uint8_t> bytes;
        // Empty entries, counts that do not fit the 32-bit count of a kept value, and values that
        // cannot be read are skipped.
        if (!HoldsByteStream(entry.tag) || !IsStreamType(entry.type) || entry.count == 0 ||
            entry.count > 0xFFFFFFFFu || !ReadRawValues(file, entry, &bytes)) {
            continue;
        }
        // The stored bytes replace whatever libtiff read for these fields.
        if (entry.tag == TIFFTAG_XMLPACKET) {
            metadata->xmp = bytes;
        } else if (entry.tag == TIFFTAG_ICCPROFILE) {
            metadata->iccProfile = bytes;
        } else {
            KeepDescriptive(tiff, entry.tag, bytes, &tags->descriptiveTags);
        }
        // The type is noted for every stream read, even one KeepDescriptive did not keep.
        tags->streamTypes.push_back({entry.tag, entry.type});
    }
}

// Returns false only when the written directory or a value cannot be read or rewritten; with no
// streams noted it has nothing to do.
bool RestoreByteStreamTypes(TIFF* tiff, std::uint64_t directory, const TiffTags& tags) {
    if (tags.streamTypes.empty()) {
        return true;
    }
    const RawTiffFile file = RawTiffOutput(tiff);
    std::vector<RawTiffEntry> entries;
    if (!ReadRawDirectory(file, directory, &entries)) {
        return false;
    }
    for (const TiffStreamType& stream : tags.streamTypes) {
        const auto written =
            std::find_if(entries.begin(), entries.end(),
                         [&stream](const RawTiffEntry& entry) { return entry.tag == stream.tag; });
        // A tag the output lacks, or one already written in the stored type, is left as it is.
        if (written == entries.end() || written->type == stream.type) {
            continue;
        }
        // A stream whose length the input's type does not divide was not written from it.
        std::vector<std::uint8_t> bytes;
        const std::size_t size = RawTypeSize(stream.type);
        if (!ReadRawValues(file, *written, &bytes)) {
            return false;
        }
        // Stored as LONG but written as 10 bytes: 10 % 4 is 2, so the entry stays as written.
        if (size == 0 || bytes.size() % size != 0) {
            continue;
        }
        // 12 bytes go back as 3 LONGs, and the first failed rewrite stops the rest.
        if (!RawRewriteEntry(tiff, file, *written, stream.type, bytes.size() / size, bytes)) {
            return false;
        }
    }
    return true;
}

}  // namespace host
