#include "files/tiff/tiff_tag_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "files/io/file_error.h"
#include "files/io/notices.h"
#include "files/tiff/tiff_byte_streams.h"
#include "files/tiff/tiff_data_check.h"
#include "files/tiff/tiff_exact_rationals.h"
#include "files/tiff/tiff_raw_handle.h"
#include "files/tiff/tiff_resolution.h"
#include "files/tiff/tiff_tag_values.h"
#include "files/tiff/tiff_whole_strings.h"
#include "files/tiff/tiff_wide_values.h"
#include "files/tiff/tiff_write_faults.h"

namespace host {
namespace {

constexpr std::uint32_t kGlobalParametersIfd = 400;

// First-directory tags that are not copied: those the host keeps in fields of its own, those
// that point into the file, and those that describe the input's pixels or their coding (the
// output is RGB or grey in its own layout). ImageSourceData holds the layers of the unsharpened
// image, which an editor would open in place of the sharpened one.
constexpr std::uint32_t kNotCopied[] = {
    TIFFTAG_XMLPACKET,
    TIFFTAG_ICCPROFILE,
    TIFFTAG_EXIFIFD,
    TIFFTAG_GPSIFD,
    TIFFTAG_INTEROPERABILITYIFD,
    TIFFTAG_SUBIFD,
    kGlobalParametersIfd,
    TIFFTAG_JPEGTABLES,
    TIFFTAG_YCBCRCOEFFICIENTS,
    TIFFTAG_REFERENCEBLACKWHITE,
    TIFFTAG_DOTRANGE,
    TIFFTAG_MATTEING,
    TIFFTAG_DATATYPE,
    TIFFTAG_IMAGEDEPTH,
    TIFFTAG_TILEDEPTH,
    TIFFTAG_IMAGESOURCEDATA,
};

bool PointsIntoFile(TIFFDataType type) {
    return type == TIFF_IFD || type == TIFF_IFD8;
}

bool LeftOutOfFirst(std::uint32_t tag, TIFFDataType type) {
    // Old-style JPEG: tables and offsets of the input's coding.
    const bool oldJpeg = tag >= TIFFTAG_JPEGPROC && tag <= TIFFTAG_JPEGACTABLES;
    return PointsIntoFile(type) || oldJpeg ||
           std::find(std::begin(kNotCopied), std::end(kNotCopied), tag) != std::end(kNotCopied);
}

bool LeftOutOfExif(std::uint32_t tag, TIFFDataType type) {
    return PointsIntoFile(type) || tag == TIFFTAG_INTEROPERABILITYIFD;
}

bool LeftOutOfOthers(std::uint32_t, TIFFDataType type) {
    return PointsIntoFile(type);
}

bool AllButInterop(std::uint32_t tag, TIFFDataType) {
    return tag != TIFFTAG_INTEROPERABILITYIFD;
}

// The offset the Exif directory's interoperability tag holds; 0 when none.
std::uint64_t InteropOffset(TIFF* tiff) {
    const std::vector<TiffTagValue> pointer = ReadTagValues(tiff, AllButInterop);
    if (pointer.empty() || pointer[0].count != 1) {
        return 0;
    }
    const std::vector<std::uint8_t>& bytes = pointer[0].bytes;
    if (bytes.size() == 4) {
        std::uint32_t offset = 0;
        std::memcpy(&offset, bytes.data(), 4);
        return offset;
    }
    std::uint64_t offset = 0;
    std::memcpy(&offset, bytes.data(), std::min<std::size_t>(bytes.size(), 8));
    return offset;
}

// Reads the current side directory, at `offset`, into `values`.
void ReadSideValues(TIFF* tiff, const InputFile& input, std::uint64_t offset, TagFilter leaveOut,
                    std::vector<TiffTagValue>* values) {
    *values = ReadTagValues(tiff, leaveOut);
    KeepExactRationals(RawTiffInput(input, tiff), offset, values);
    KeepWholeStrings(RawTiffInput(input, tiff), offset, values);
    KeepWideValues(tiff, RawTiffInput(input, tiff), offset, leaveOut, values);
}

void ReadExif(TIFF* tiff, const InputFile& input, toff_t offset, TiffTags* tags) {
    if (!TIFFReadEXIFDirectory(tiff, offset)) {
        CheckTiffDirectoryLength(input, offset, "Exif");
        Fail(input.path(), "cannot read its Exif directory");
    }
    ReadSideValues(tiff, input, offset, LeftOutOfExif, &tags->exifTags);
    const std::uint64_t interop = InteropOffset(tiff);
    // Its tags are not Exif tags; libtiff reads them as tags it does not know.
    if (interop != 0) {
        if (!TIFFReadEXIFDirectory(tiff, interop)) {
            CheckTiffDirectoryLength(input, interop, "Exif interoperability");
            Fail(input.path(), "cannot read its Exif interoperability directory");
        }
        ReadSideValues(tiff, input, interop, LeftOutOfOthers, &tags->interopTags);
    }
}

// 64-bit integers, which only BigTIFF defines.
bool Is64Bit(const TiffTagValue& value) {
    return value.type == TIFF_LONG8 || value.type == TIFF_SLONG8;
}

std::string TagIn(std::uint16_t tag, const char* directory) {
    return "tag " + std::to_string(tag) + " of the " + directory + " directory";
}

// A tag libtiff does not know (a private one) that cannot be written is left behind, and said
// so; one it knows ends the save, since its value is its own to check.
void WriteValues(TIFF* tiff, const std::vector<TiffTagValue>& values, const char* directory,
                 const std::string& path) {
    const bool bigTiff = TIFFIsBigTIFF(tiff) != 0;
    std::vector<TiffTagValue> fitting;
    const bool allFit = bigTiff || std::none_of(values.begin(), values.end(), Is64Bit);
    if (!allFit) {
        for (const TiffTagValue& value : values) {
            if (Is64Bit(value)) {
                Notice(TagIn(value.tag, directory) +
                       " is left behind: a classic TIFF file cannot hold its 64-bit values");
            } else {
                fitting.push_back(value);
            }
        }
    }
    for (const RefusedTag& refused : WriteTagValues(tiff, allFit ? values : fitting)) {
        if (refused.known) {
            Fail(path, "cannot write " + TagIn(refused.tag, directory));
        }
        Notice(TagIn(refused.tag, directory) + " is left behind: libtiff refused its values");
    }
}

// A pointer to a directory, in the form libtiff keeps the pointing tag (or a LONG when it does
// not know it).
TiffTagValue Pointer(TIFF* tiff, std::uint32_t tag, std::uint64_t offset) {
    TiffTagValue value;
    value.tag = std::uint16_t(tag);
    value.count = 1;
    const TIFFField* field = TIFFFindField(tiff, tag, TIFF_ANY);
    if (field != nullptr && TIFFFieldSetGetSize(field) == 8) {
        value.type = TIFF_IFD8;
        value.bytes.resize(8);
        std::memcpy(value.bytes.data(), &offset, 8);
    } else {
        value.type = TIFF_LONG;
        const auto offset32 = std::uint32_t(offset);
        value.bytes.resize(4);
        std::memcpy(value.bytes.data(), &offset32, 4);
    }
    return value;
}

// Writes one directory that no image directory links to; returns its offset. `interop`, when
// not 0, is the offset the directory points at as its interoperability directory.
std::uint64_t WriteSideDirectory(TIFF* tiff, int (*create)(TIFF*),
                                 const std::vector<TiffTagValue>& values, std::uint64_t interop,
                                 const char* name, const std::string& path) {
    // libtiff does not free the values of a side directory it has written when it starts the
    // next one.
    TIFFFreeDirectory(tiff);
    if (create(tiff) != 0) {  // 0: done
        Fail(path, std::string("cannot start the ") + name + " directory");
    }
    WriteValues(tiff, values, name, path);
    if (interop != 0) {
        WriteValues(tiff, {Pointer(tiff, TIFFTAG_INTEROPERABILITYIFD, interop)}, name, path);
    }
    std::uint64_t offset = 0;
    errno = 0;
    if (!TIFFWriteCustomDirectory(tiff, &offset) || !RestoreExactRationals(tiff, offset, values) ||
        !RestoreWholeStrings(tiff, offset, values)) {
        FailTiffWrite(path, std::string("cannot write the ") + name + " directory");
    }
    return offset;
}

}  // namespace

void ReadDescriptiveTiffTags(TIFF* tiff, const InputFile& input, FileMetadata* metadata,
                             TiffTags* tags) {
    tags->descriptiveTags = ReadTagValues(tiff, LeftOutOfFirst);
    for (TiffTagValue& value : ReadNamedTagValues(
             tiff,
             {TIFFTAG_XPOSITION, TIFFTAG_YPOSITION, TIFFTAG_PAGENUMBER, TIFFTAG_HALFTONEHINTS})) {
        tags->descriptiveTags.push_back(std::move(value));
    }
    const RawTiffFile file = RawTiffInput(input, tiff);
    const std::uint64_t first = TIFFCurrentDirOffset(tiff);
    KeepExactRationals(file, first, &tags->descriptiveTags);
    KeepWholeStrings(file, first, &tags->descriptiveTags);
    KeepWideValues(tiff, file, first, LeftOutOfFirst, &tags->descriptiveTags);
    KeepStoredByteStreams(tiff, file, first, metadata, tags);
    metadata->resolution = ReadTiffResolution(tiff, file, first);
}

void ReadCopiedTiffTags(TIFF* tiff, const InputFile& input, FileMetadata* metadata,
                        TiffTags* tags) {
    ReadDescriptiveTiffTags(tiff, input, metadata, tags);
    toff_t exif = 0;
    toff_t gps = 0;
    const bool hasExif = TIFFGetField(tiff, TIFFTAG_EXIFIFD, &exif) && exif != 0;
    const bool hasGps = TIFFGetField(tiff, TIFFTAG_GPSIFD, &gps) && gps != 0;
    if (!hasExif && !hasGps) {
        return;
    }
    const tdir_t firstIndex = TIFFCurrentDirectory(tiff);
    if (hasExif) {
        ReadExif(tiff, input, exif, tags);
    }
    if (hasGps) {
        if (!TIFFReadGPSDirectory(tiff, gps)) {
            CheckTiffDirectoryLength(input, gps, "GPS");
            Fail(input.path(), "cannot read its GPS directory");
        }
        ReadSideValues(tiff, input, gps, LeftOutOfOthers, &tags->gpsTags);
    }
    if (!TIFFSetDirectory(tiff, firstIndex)) {
        Fail(input.path(), "cannot read its first directory again");
    }
}

void StartWithCopiedTiffTags(TIFF* tiff, const TiffTags& tags, const std::string& path) {
    std::uint64_t exif = 0;
    std::uint64_t gps = 0;
    if (!tags.exifTags.empty() || !tags.interopTags.empty()) {
        const std::uint64_t interop = tags.interopTags.empty()
                                          ? 0
                                          : WriteSideDirectory(tiff, TIFFCreateEXIFDirectory,
                                                               tags.interopTags, 0, "Exif", path);
        exif =
            WriteSideDirectory(tiff, TIFFCreateEXIFDirectory, tags.exifTags, interop, "Exif", path);
    }
    if (!tags.gpsTags.empty()) {
        gps = WriteSideDirectory(tiff, TIFFCreateGPSDirectory, tags.gpsTags, 0, "GPS", path);
    }
    std::vector<TiffTagValue> pointers;
    if (exif != 0 || gps != 0) {
        // Back from the side directories to a fresh image directory.
        TIFFFreeDirectory(tiff);
        if (TIFFCreateDirectory(tiff) != 0) {
            Fail(path, "cannot start the image directory");
        }
    }
    if (exif != 0) {
        pointers.push_back(Pointer(tiff, TIFFTAG_EXIFIFD, exif));
    }
    if (gps != 0) {
        pointers.push_back(Pointer(tiff, TIFFTAG_GPSIFD, gps));
    }
    WriteValues(tiff, pointers, "image", path);
    WriteDescriptiveTiffTags(tiff, tags, "image", path);
}

void WriteDescriptiveTiffTags(TIFF* tiff, const TiffTags& tags, const char* directory,
                              const std::string& path) {
    WriteValues(tiff, tags.descriptiveTags, directory, path);
}

void FinishCopiedTiffTags(TIFF* tiff, const TiffTags& tags, const Resolution* exactResolution,
                          const std::string& path) {
    FinishDescriptiveTiffTags(tiff, tags, exactResolution, RawFirstDirectory(RawTiffOutput(tiff)),
                              "image", path);
}

void FinishDescriptiveTiffTags(TIFF* tiff, const TiffTags& tags, const Resolution* exactResolution,
                               std::uint64_t directory, const char* name, const std::string& path) {
    std::vector<TiffTagValue> exact;
    for (const TiffTagValue& value : tags.descriptiveTags) {
        if (!value.rationals.empty()) {
            exact.push_back(value);
        }
    }
    if (exactResolution != nullptr) {
        for (TiffTagValue& value : ExactTiffResolution(*exactResolution)) {
            exact.push_back(std::move(value));
        }
    }
    errno = 0;
    if (directory == 0 || !RestoreExactRationals(tiff, directory, exact) ||
        !RestoreWholeStrings(tiff, directory, tags.descriptiveTags) ||
        !RestoreByteStreamTypes(tiff, directory, tags)) {
        FailTiffWrite(path, std::string("cannot write the ") + name + " directory");
    }
}

}  // namespace host
