#include "files/tiff/tiff_previews.h"

#include <cerrno>
#include <memory>
#include <set>
#include <vector>

#include "document/area_average.h"
#include "files/io/file_error.h"
#include "files/tiff/tiff_raw_handle.h"
#include "files/tiff/tiff_tag_copy.h"
#include "files/tiff/tiff_tags.h"
#include "files/tiff/tiff_write_faults.h"

namespace host {
namespace {

// The current directory's SubfileType when it holds a reduced-resolution image (the old
// SubfileType tag's mark counting as the bit), else 0.
std::uint32_t ReducedImageType(TIFF* tiff) {
    std::uint32_t subfileType = 0;
    std::uint16_t oldSubfileType = 0;
    TIFFGetField(tiff, TIFFTAG_SUBFILETYPE, &subfileType);
    if (TIFFGetField(tiff, TIFFTAG_OSUBFILETYPE, &oldSubfileType) &&
        oldSubfileType == OFILETYPE_REDUCEDIMAGE) {
        subfileType |= FILETYPE_REDUCEDIMAGE;
    }
    return (subfileType & FILETYPE_REDUCEDIMAGE) != 0 ? subfileType : 0;
}

// The current directory as a preview of an image of `width` x `height`.
TiffPreview PreviewHere(TIFF* tiff, const InputFile& input, std::uint32_t width,
                        std::uint32_t height, bool subIfd) {
    const std::string& path = input.path();
    TiffPreview preview;
    preview.subIfd = subIfd;
    preview.subfileType = ReducedImageType(tiff);
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &preview.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &preview.height);
    if (preview.width == 0 || preview.height == 0 || preview.width > width ||
        preview.height > height) {
        Fail(path, "damaged TIFF file: a reduced-resolution image of " +
                       std::to_string(preview.width) + " x " + std::to_string(preview.height) +
                       " beside an image of " + std::to_string(width) + " x " +
                       std::to_string(height));
    }
    if (TIFFIsTiled(tiff)) {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &preview.tileWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &preview.tileLength);
    }
    // Its own XMP and resolution are kept; it is written with the image's profile, orientation
    // and alpha kind.
    FileMetadata own;
    preview.tags = ReadTiffTags(tiff, &own);
    ReadDescriptiveTiffTags(tiff, input, &own, &preview.tags);
    preview.xmp = std::move(own.xmp);
    preview.resolution = own.resolution;
    return preview;
}

// A directory listed twice would be read, and its preview made and written, each time: a SubIFD
// list can repeat one preview 65,535 times.
void ListOnce(std::uint64_t offset, std::set<std::uint64_t>* listed, const std::string& path) {
    if (!listed->insert(offset).second) {
        Fail(path, "damaged TIFF file: its directory at offset " + std::to_string(offset) +
                       " is listed twice");
    }
}

// Each preview is made from every pixel of the image, so the previews' number bounds the time
// they take, and their pixels in all the output's size. A pyramid halving an image of 2^31
// columns down to one pixel has 31 levels, and its levels hold about a third of the image's
// pixels; files beyond either bound are refused (a few kilobytes of directories could otherwise
// cost hours).
class PreviewLimits {
  public:
    static constexpr std::size_t kMostPreviews = 64;

    PreviewLimits(std::uint32_t width, std::uint32_t height)
        : image_(std::uint64_t(width) * height) {}

    void Add(const TiffPreview& preview, const std::string& path) {
        ++count_;
        total_ += std::uint64_t(preview.width) * preview.height;
        if (count_ > kMostPreviews) {
            Fail(path, "the TIFF file holds more than " + std::to_string(kMostPreviews) +
                           " reduced-resolution images; such a file is not supported");
        }
        if (total_ > image_) {
            Fail(path, "the TIFF file's reduced-resolution images hold more pixels in all (" +
                           std::to_string(total_) + ") than its image (" + std::to_string(image_) +
                           "); such a file is not supported");
        }
    }

  private:
    std::uint64_t image_;
    std::uint64_t total_ = 0;
    std::size_t count_ = 0;
};

std::vector<std::uint64_t> SubIfdOffsets(TIFF* tiff) {
    std::uint16_t count = 0;
    std::uint64_t* offsets = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_SUBIFD, &count, &offsets) || offsets == nullptr) {
        return {};
    }
    return std::vector<std::uint64_t>(offsets, offsets + count);
}

}  // namespace

std::vector<TiffPreview> ReadTiffPreviews(TIFF* tiff, const InputFile& input, std::uint32_t width,
                                          std::uint32_t height) {
    const std::string& path = input.path();
    // Read before leaving the first directory, whose fields go with it.
    const std::vector<std::uint64_t> subIfds = SubIfdOffsets(tiff);
    std::set<std::uint64_t> listed;
    ListOnce(TIFFCurrentDirOffset(tiff), &listed, path);
    for (const std::uint64_t offset : subIfds) {
        ListOnce(offset, &listed, path);
    }
    const RawTiffFile raw = RawTiffInput(input, tiff);
    PreviewLimits limits(width, height);
    std::vector<TiffPreview> previews;
    while (!TIFFLastDirectory(tiff)) {
        // Checked before libtiff reads it: libtiff's own loop check says only that the directory
        // cannot be read.
        const std::uint64_t next = RawNextDirectory(raw, TIFFCurrentDirOffset(tiff));
        if (next != 0) {
            ListOnce(next, &listed, path);
        }
        if (!TIFFReadDirectory(tiff)) {
            Fail(path, "damaged TIFF file: cannot read its directory " +
                           std::to_string(previews.size() + 2));
        }
        if (ReducedImageType(tiff) == 0) {
            Fail(path, "multi-page TIFF file (" + std::to_string(TIFFNumberOfDirectories(tiff)) +
                           " pages); only single-page files are supported");
        }
        previews.push_back(PreviewHere(tiff, input, width, height, false));
        limits.Add(previews.back(), path);
    }
    for (const std::uint64_t offset : subIfds) {
        if (!TIFFSetSubDirectory(tiff, offset)) {
            Fail(path, "damaged TIFF file: cannot read a SubIFD");
        }
        if (ReducedImageType(tiff) == 0) {
            Fail(path,
                 "the TIFF file holds a further full image in a SubIFD; only single-image "
                 "files are supported");
        }
        previews.push_back(PreviewHere(tiff, input, width, height, true));
        limits.Add(previews.back(), path);
    }
    return previews;
}

namespace {

constexpr const char* kPreviewDirectory = "reduced-resolution image";

// The sample layout of the image with the preview's size and its own tiles, and the preview's own
// descriptive tags.
TiffTags PreviewTags(const TiffTags& image, const TiffPreview& preview) {
    TiffTags tags;
    tags.descriptiveTags = preview.tags.descriptiveTags;
    tags.compression = image.compression;
    tags.predictor = image.predictor;
    tags.planarConfig = image.planarConfig;
    tags.tileWidth = preview.tileWidth;
    tags.tileLength = preview.tileLength;
    return tags;
}

// The image's alpha kind, orientation and profile, and the preview's own XMP and resolution.
void DescribePreview(const FileMetadata& image, const TiffPreview& preview,
                     FileMetadata* metadata) {
    metadata->alphaKind = image.alphaKind;
    metadata->orientation = image.orientation;
    metadata->iccProfile = image.iccProfile;
    metadata->xmp = preview.xmp;
    metadata->resolution = preview.resolution;
}

void WritePreview(TIFF* tiff, const Document& document, const TiffMetadata& record,
                  const TiffPreview& preview,
                  const std::function<void(const Document&)>& writeImage, const std::string& path) {
    Document pixels = AreaAverage(document, int(preview.width), int(preview.height));
    DescribePreview(document.metadata(), preview, &pixels.metadata());
    auto own = std::make_unique<TiffMetadata>();
    own->tags = PreviewTags(record.tags, preview);
    WriteDescriptiveTiffTags(tiff, own->tags, kPreviewDirectory, path);
    pixels.metadata().format = std::move(own);
    writeImage(pixels);
    SetTiffField(tiff, TIFFTAG_SUBFILETYPE, preview.subfileType | FILETYPE_REDUCEDIMAGE);
    errno = 0;
    if (!TIFFWriteDirectory(tiff)) {
        FailTiffWrite(path, "cannot write a reduced-resolution image");
    }
}

}  // namespace

void WriteTiffPreviews(TIFF* tiff, const Document& document,
                       const std::function<void(const Document&)>& writeImage,
                       const std::string& path) {
    const TiffMetadata* record = TiffMetadataOf(document.metadata());
    if (record == nullptr || record->previews.empty()) {
        return;
    }
    const std::vector<TiffPreview>& previews = record->previews;
    // libtiff fills in the SubIFD offsets as it writes the directories right after the image's;
    // later directories follow the image's in the main chain.
    std::vector<std::uint64_t> subIfdOffsets;
    for (const TiffPreview& preview : previews) {
        if (preview.subIfd) {
            subIfdOffsets.push_back(0);
        }
    }
    if (!subIfdOffsets.empty()) {
        SetTiffField(tiff, TIFFTAG_SUBIFD, std::uint16_t(subIfdOffsets.size()),
                     subIfdOffsets.data());
    }
    errno = 0;
    if (!TIFFWriteDirectory(tiff)) {
        FailTiffWrite(path, "cannot write the file");
    }
    for (bool subIfd : {true, false}) {
        for (const TiffPreview& preview : previews) {
            if (preview.subIfd == subIfd) {
                WritePreview(tiff, document, *record, preview, writeImage, path);
            }
        }
    }
}

namespace {

// The offsets the SubIFD entry of the directory at `directory` lists; empty when none.
std::vector<std::uint64_t> RawSubIfds(const RawTiffFile& file, std::uint64_t directory) {
    std::vector<RawTiffEntry> entries;
    if (!ReadRawDirectory(file, directory, &entries)) {
        return {};
    }
    for (const RawTiffEntry& entry : entries) {
        std::vector<std::uint64_t> offsets;
        if (entry.tag == TIFFTAG_SUBIFD && ReadRawNumbers(file, entry, &offsets)) {
            return offsets;
        }
    }
    return {};
}

}  // namespace

void FinishTiffPreviews(TIFF* tiff, const Document& document, const std::string& path) {
    const TiffMetadata* record = TiffMetadataOf(document.metadata());
    if (record == nullptr || record->previews.empty()) {
        return;
    }
    // Found as WriteTiffPreviews placed them: SubIFDs in the first directory's list, the others
    // along the chain after it.
    const RawTiffFile file = RawTiffOutput(tiff);
    const std::uint64_t first = RawFirstDirectory(file);
    const std::vector<std::uint64_t> subIfds = RawSubIfds(file, first);
    std::size_t subIfd = 0;
    std::uint64_t chained = first;
    for (const TiffPreview& preview : record->previews) {
        std::uint64_t directory = 0;
        if (preview.subIfd) {
            directory = subIfd < subIfds.size() ? subIfds[subIfd++] : 0;
        } else {
            chained = chained != 0 ? RawNextDirectory(file, chained) : 0;
            directory = chained;
        }
        FinishDescriptiveTiffTags(tiff, PreviewTags(record->tags, preview), &preview.resolution,
                                  directory, kPreviewDirectory, path);
    }
}

}  // namespace host
