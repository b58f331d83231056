#include "files/tiff/tiff_file.h"

#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "document/associated_alpha.h"
#include "document/file_samples.h"
#include "files/io/file_error.h"
#include "files/io/input_file.h"
#include "files/tiff/tiff_byte_counts.h"
#include "files/tiff/tiff_chunks.h"
#include "files/tiff/tiff_data_check.h"
#include "files/tiff/tiff_output_form.h"
#include "files/tiff/tiff_previews.h"
#include "files/tiff/tiff_tag_copy.h"
#include "files/tiff/tiff_tags.h"
#include "files/tiff/tiff_write_faults.h"

namespace host {
namespace {

// Strips of about this size keep the per-strip overhead low and a strip in cache while its
// 16-bit samples are mapped.
constexpr std::size_t kWriteStripBytes = std::size_t{512} << 10;

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// What libtiff reports into while a file is open; must outlive the handle.
struct TiffReports {
    std::string errors;
    // The first errno set as an error was reported: the cause of a failed read or write of the
    // file, when the caller cleared errno before the call that failed.
    int firstErrno = 0;
};

// libtiff's messages are kept and reported with the file name rather than printed; the name
// that some of them start with is left out, since the report gives it.
int KeepError(TIFF* tiff, void* userData, const char*, const char* format, va_list args) {
    const int cause = errno;
    char message[512];
    std::vsnprintf(message, sizeof message, format, args);
    auto* reports = static_cast<TiffReports*>(userData);
    if (reports->firstErrno == 0) {
        reports->firstErrno = cause;
    }
    if (!reports->errors.empty()) {
        return 1;
    }
    reports->errors = message;
    const char* name = tiff != nullptr ? TIFFFileName(tiff) : nullptr;
    const std::string prefix = name != nullptr ? std::string(name) + ": " : "";
    if (!prefix.empty() && reports->errors.rfind(prefix, 0) == 0) {
        reports->errors.erase(0, prefix.size());
    }
    return 1;
}

// libtiff's warnings are not shown: what matters is checked from the file itself.
int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

TIFFOpenOptions* NewOptions(TiffReports* reports) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) {
        throw std::bad_alloc();
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, KeepError, reports);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreWarning, nullptr);
    return options;
}

TiffPtr Open(const std::string& path, const char* mode, TiffReports* reports) {
    TIFFOpenOptions* options = NewOptions(reports);
    TIFF* tiff = TIFFOpenExt(path.c_str(), mode, options);
    TIFFOpenOptionsFree(options);
    return TiffPtr(tiff);
}

// libtiff reads the input through these, from the file the caller opened once.
tmsize_t ReadInput(thandle_t handle, void* buffer, tmsize_t size) {
    return tmsize_t(static_cast<InputCursor*>(handle)->Read(buffer, std::size_t(size)));
}

tmsize_t WriteNothing(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t SeekInput(thandle_t handle, toff_t offset, int whence) {
    auto* cursor = static_cast<InputCursor*>(handle);
    if (whence == SEEK_CUR) {
        cursor->offset += offset;
    } else if (whence == SEEK_END) {
        cursor->offset = cursor->input->size() + offset;
    } else {
        cursor->offset = offset;
    }
    return cursor->offset;
}

int CloseNothing(thandle_t) {
    return 0;
}

toff_t InputSize(thandle_t handle) {
    return static_cast<InputCursor*>(handle)->input->size();
}

int MapNothing(thandle_t, void**, toff_t*) {
    return 0;
}

void UnmapNothing(thandle_t, void*, toff_t) {}

TiffPtr OpenInput(InputCursor* cursor, TiffReports* reports) {
    TIFFOpenOptions* options = NewOptions(reports);
    // "m": no memory mapping, so that uncompressed strips are read straight into the document.
    TIFF* tiff =
        TIFFClientOpenExt(cursor->input->path().c_str(), "rm", cursor, ReadInput, WriteNothing,
                          SeekInput, CloseNothing, InputSize, MapNothing, UnmapNothing, options);
    TIFFOpenOptionsFree(options);
    return TiffPtr(tiff);
}

std::string Detail(const std::string& errors, const char* fallback) {
    return errors.empty() ? fallback : errors;
}

struct TiffLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t samplesPerPixel = 0;
    std::uint16_t sampleFormat = 0;
    std::uint16_t photometric = 0;
    std::uint16_t planarConfig = 0;
    std::uint16_t compression = 0;
    std::uint32_t rowsPerStrip = 0;
    std::uint32_t tileWidth = 0;  // 0 for strips
    std::uint32_t tileLength = 0;
};

TiffLayout ReadLayout(TIFF* tiff, const std::string& path) {
    TiffLayout layout;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height)) {
        Fail(path, "TIFF file without an image size");
    }
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric)) {
        Fail(path, "TIFF file without a colour interpretation");
    }
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samplesPerPixel);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &layout.sampleFormat);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &layout.planarConfig);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &layout.compression);
    if (TIFFIsTiled(tiff)) {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &layout.tileWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &layout.tileLength);
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &layout.rowsPerStrip);
    }
    return layout;
}

std::string PhotometricName(std::uint16_t photometric) {
    switch (photometric) {
        case PHOTOMETRIC_MINISBLACK:
            return "grey";
        case PHOTOMETRIC_RGB:
            return "RGB";
        case PHOTOMETRIC_MINISWHITE:
            return "white-is-zero grey";
        case PHOTOMETRIC_PALETTE:
            return "palette colour";
        case PHOTOMETRIC_MASK:
            return "a transparency mask";
        case PHOTOMETRIC_SEPARATED:
            return "CMYK or other ink separations";
        case PHOTOMETRIC_YCBCR:
            return "YCbCr";
        case PHOTOMETRIC_CIELAB:
        case PHOTOMETRIC_ICCLAB:
        case PHOTOMETRIC_ITULAB:
            return "Lab colour";
        default:
            return "colour interpretation " + std::to_string(photometric);
    }
}

// JPEG-compressed YCbCr is what common tools write by default; libtiff's JPEG codec turns it into
// RGB as it decodes.
bool IsJpegYCbCr(const TiffLayout& layout) {
    return layout.photometric == PHOTOMETRIC_YCBCR && layout.compression == COMPRESSION_JPEG;
}

void CheckColourLayout(const TiffLayout& layout, const std::string& path) {
    const bool grey = layout.photometric == PHOTOMETRIC_MINISBLACK &&
                      (layout.samplesPerPixel == 1 || layout.samplesPerPixel == 2);
    const bool rgb = layout.photometric == PHOTOMETRIC_RGB &&
                     (layout.samplesPerPixel == 3 || layout.samplesPerPixel == 4);
    if (IsJpegYCbCr(layout) && layout.samplesPerPixel == 3 &&
        layout.planarConfig == PLANARCONFIG_CONTIG) {
        return;
    }
    if (IsJpegYCbCr(layout)) {
        Fail(path,
             "JPEG-compressed YCbCr TIFF files are supported with 3 interleaved samples only");
    }
    if (layout.photometric == PHOTOMETRIC_YCBCR) {
        Fail(path,
             "the TIFF file holds YCbCr samples without JPEG compression; grey, grey+alpha, "
             "RGB, RGBA and JPEG-compressed YCbCr are supported");
    }
    if (!grey && !rgb) {
        Fail(path, "unsupported TIFF colour layout: " + PhotometricName(layout.photometric) +
                       " in " + std::to_string(layout.samplesPerPixel) +
                       (layout.samplesPerPixel == 1 ? " sample" : " samples") +
                       " a pixel; grey, grey+alpha, RGB and RGBA are supported");
    }
}

// Codecs that this libtiff lacks, or that hold only bi-level, 2 or 4-bit or LogLuv samples,
// which no supported layout has: such a file is unsupported rather than damaged.
void CheckCompression(std::uint16_t compression, const std::string& path) {
    switch (compression) {
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4:
        case COMPRESSION_CCITTRLEW:
        case COMPRESSION_JBIG:
        case COMPRESSION_NEXT:
        case COMPRESSION_THUNDERSCAN:
        case COMPRESSION_SGILOG:
        case COMPRESSION_SGILOG24:
            break;
        default:
            if (TIFFIsCODECConfigured(compression)) {
                return;
            }
    }
    const TIFFCodec* codec = TIFFFindCODEC(compression);
    Fail(path, "unsupported TIFF compression " +
                   (codec != nullptr ? std::string(codec->name) + " (" : std::string("(")) +
                   std::to_string(compression) + ")");
}

void CheckSupported(const TiffLayout& layout, const std::string& path) {
    CheckColourLayout(layout, path);
    const bool integer = layout.sampleFormat == SAMPLEFORMAT_UINT &&
                         (layout.bitsPerSample == 8 || layout.bitsPerSample == 16);
    const bool real = layout.sampleFormat == SAMPLEFORMAT_IEEEFP && layout.bitsPerSample == 32;
    if (!integer && !real) {
        Fail(path, "unsupported TIFF sample type (" + std::to_string(layout.bitsPerSample) +
                       "-bit, format " + std::to_string(layout.sampleFormat) +
                       "); 8 and 16-bit unsigned and 32-bit float are supported");
    }
    if (layout.width == 0 || layout.height == 0 || layout.width > INT_MAX ||
        layout.height > INT_MAX) {
        Fail(path, "unsupported TIFF image size");
    }
    if (layout.tileWidth == 0 && layout.tileLength == 0 && layout.rowsPerStrip == 0) {
        Fail(path, "damaged TIFF file: no rows per strip");
    }
    if ((layout.tileWidth == 0) != (layout.tileLength == 0)) {
        Fail(path, "damaged TIFF file: tile size " + std::to_string(layout.tileWidth) + " x " +
                       std::to_string(layout.tileLength));
    }
    CheckCompression(layout.compression, path);
}

// The output holds one image, so a file with more would lose the others; reduced-resolution
// previews of the image are kept (and made again on saving). What libtiff reported of the
// previews' directories is dropped: their pixels are never read.
std::vector<TiffPreview> ReadPreviews(TIFF* tiff, const InputFile& input, const TiffLayout& layout,
                                      TiffReports* reports) {
    const std::string& path = input.path();
    std::vector<TiffPreview> previews = ReadTiffPreviews(tiff, input, layout.width, layout.height);
    if (!previews.empty()) {
        *reports = TiffReports{};
        if (!TIFFSetDirectory(tiff, 0)) {
            Fail(path, Detail(reports->errors, "cannot read the TIFF file's first directory"));
        }
    }
    return previews;
}

TiffChunkGrid GridOf(const TiffLayout& layout) {
    return TiffChunkGrid::Make(layout.width, layout.height, layout.samplesPerPixel,
                               layout.bitsPerSample / 8,
                               layout.planarConfig == PLANARCONFIG_SEPARATE, layout.rowsPerStrip,
                               layout.tileWidth, layout.tileLength);
}

void CheckChunkCount(TIFF* tiff, const TiffChunkGrid& grid, const std::string& path) {
    const std::uint64_t chunks =
        grid.tiled ? TIFFNumberOfTiles(tiff) : std::uint64_t(TIFFNumberOfStrips(tiff));
    if (chunks != grid.count()) {
        Fail(path, std::string("damaged TIFF file: ") + std::to_string(chunks) +
                       (grid.tiled ? " tiles" : " strips") + " where the image has " +
                       std::to_string(grid.count()));
    }
    // What libtiff decodes a chunk into must be what the copies below expect.
    const std::uint64_t libtiffBytes =
        grid.tiled ? std::uint64_t(TIFFTileSize64(tiff)) : std::uint64_t(TIFFStripSize64(tiff));
    if (libtiffBytes != grid.DecodedBytes(0)) {
        Fail(path, "unexpected TIFF strip or tile size");
    }
}

tmsize_t ReadChunk(TIFF* tiff, const TiffChunkGrid& grid, std::uint64_t index, void* buffer) {
    const auto bytes = tmsize_t(grid.DecodedBytes(index));
    const auto strile = std::uint32_t(index);
    const tmsize_t got = grid.tiled ? TIFFReadEncodedTile(tiff, strile, buffer, bytes)
                                    : TIFFReadEncodedStrip(tiff, strile, buffer, bytes);
    return got == bytes ? got : -1;
}

// libtiff says a buffer could not be had in words that read like damage; errno, cleared before
// the call that failed, tells.
void FailIfOutOfMemory(const TiffReports& reports) {
    if (reports.firstErrno == ENOMEM) {
        throw std::bad_alloc();
    }
}

// Whole interleaved strips are decoded straight into the document's rows; other chunks go through
// one chunk of scratch memory.
void ReadPixels(TIFF* tiff, const TiffChunkGrid& grid, const TiffReports& reports,
                const std::string& path, Document* document) {
    std::vector<std::uint8_t> scratch(grid.RowsAsDocument() ? 0 : grid.DecodedBytes(0));
    for (std::uint64_t index = 0; index < grid.count(); ++index) {
        void* destination = grid.RowsAsDocument()
                                ? static_cast<void*>(document->row(int(grid.AreaOf(index).y)))
                                : scratch.data();
        errno = 0;
        if (ReadChunk(tiff, grid, index, destination) < 0 || !reports.errors.empty()) {
            FailIfOutOfMemory(reports);
            Fail(path,
                 "damaged TIFF image data" + (reports.errors.empty() ? "" : ": " + reports.errors));
        }
        if (!grid.RowsAsDocument()) {
            PlaceChunk(grid, index, scratch.data(), document);
        }
    }
}

}  // namespace

Document ReadTiff(InputFile& input, const ShapeCheck& check) {
    const std::string& path = input.path();
    input.ReadWhole();
    TiffReports reports;
    InputCursor cursor{&input, 0};
    errno = 0;
    TiffPtr tiff = OpenInput(&cursor, &reports);
    if (!tiff) {
        FailIfOutOfMemory(reports);
    }
    if (!tiff && TiffEndsInItsDirectory(input)) {
        Fail(path, "truncated TIFF file: the file ends before the end of its directory");
    }
    if (!tiff) {
        CheckTiffDirectoryLength(input, 0, "image");
        Fail(path, Detail(reports.errors, "not a readable TIFF file"));
    }
    const TiffLayout layout = ReadLayout(tiff.get(), path);
    CheckSupported(layout, path);
    std::vector<TiffPreview> previews = ReadPreviews(tiff.get(), input, layout, &reports);
    if (IsJpegYCbCr(layout) &&
        !TIFFSetField(tiff.get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)) {
        Fail(path, Detail(reports.errors, "cannot decode the JPEG-compressed YCbCr samples"));
    }
    // Every check of the data comes before the pixels are allocated.
    const TiffChunkGrid grid = GridOf(layout);
    CheckTiffClaimedSize(grid, layout.compression, input.size(), path);
    if (!ByteCountsAreTheFiles(tiff.get(), input)) {
        Fail(path, "damaged TIFF file: its table of strip or tile sizes is missing or wrong");
    }
    CheckChunkCount(tiff.get(), grid, path);
    CheckTiffStripTable(tiff.get(), grid, layout.compression, input.size(), path);
    if (check) {
        check(
            ImageShape{layout.width, layout.height, layout.samplesPerPixel, layout.bitsPerSample});
    }

    Document document(int(layout.width), int(layout.height), layout.samplesPerPixel,
                      layout.bitsPerSample);
    auto record = std::make_unique<TiffMetadata>();
    record->tags = ReadTiffTags(tiff.get(), &document.metadata());
    record->previews = std::move(previews);
    // From here on, any error libtiff reports is one of the pixel data.
    reports.errors.clear();
    reports.firstErrno = 0;
    ReadPixels(tiff.get(), grid, reports, path, &document);
    ReadCopiedTiffTags(tiff.get(), input, &document.metadata(), &record->tags);
    document.metadata().format = std::move(record);
    FromFileSamples(&document);
    return document;
}

namespace {

// Tiles stay tiles and separate planes stay separate where libtiff can write them so; other
// tiles become strips.
TiffChunkGrid OutputGrid(const Document& document) {
    const TiffTags& tags = TiffTagsOf(document.metadata());
    const bool tiled = tags.tileWidth > 0 && tags.tileLength > 0 &&
                       tags.tileWidth % kTiffTileMultiple == 0 &&
                       tags.tileLength % kTiffTileMultiple == 0;
    const bool separate = tags.planarConfig == PLANARCONFIG_SEPARATE && document.planes() > 1;
    const std::size_t stripRowBytes =
        document.packedRowBytes() / (separate ? std::size_t(document.planes()) : 1);
    const auto rowsPerStrip = std::uint32_t(std::clamp<std::size_t>(
        kWriteStripBytes / stripRowBytes, 1, std::size_t(document.height())));
    return TiffChunkGrid::Make(std::uint32_t(document.width()), std::uint32_t(document.height()),
                               document.planes(), document.bytesPerSample(), separate, rowsPerStrip,
                               tiled ? tags.tileWidth : 0, tiled ? tags.tileLength : 0);
}

void WriteLayout(TIFF* tiff, const Document& document, const TiffChunkGrid& grid) {
    const int planes = document.planes();
    SetTiffField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(document.width()));
    SetTiffField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(document.height()));
    SetTiffField(tiff, TIFFTAG_BITSPERSAMPLE, std::uint16_t(document.depth()));
    SetTiffField(tiff, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(planes));
    SetTiffField(tiff, TIFFTAG_SAMPLEFORMAT,
                 document.depth() == 32 ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT);
    SetTiffField(tiff, TIFFTAG_PHOTOMETRIC, planes <= 2 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    SetTiffField(tiff, TIFFTAG_PLANARCONFIG,
                 grid.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    if (grid.tiled) {
        SetTiffField(tiff, TIFFTAG_TILEWIDTH, grid.width);
        SetTiffField(tiff, TIFFTAG_TILELENGTH, grid.length);
    } else {
        SetTiffField(tiff, TIFFTAG_ROWSPERSTRIP, grid.length);
    }
    WriteTiffTags(tiff, document.metadata(), TiffTagsOf(document.metadata()), planes,
                  document.depth());
}

// Whether the document's rows are, as they stand, the rows the file stores.
bool RowsAreFileRows(const Document& document) {
    return document.rowBytes() == document.packedRowBytes() && PixelsAreFileSamples(document);
}

// Rows y0.. of file samples, packed: the document's own rows where they already are that, else
// `scratch` filled with colour multiplied by alpha, or with the file's samples (file_samples.h)
// and the rows unpadded.
const std::uint8_t* FileRows(const Document& document, int y0, int rows,
                             std::vector<std::uint8_t>* scratch) {
    if (RowsAreFileRows(document)) {
        return document.row(y0);
    }
    if (HasAssociatedAlpha(document)) {
        MultiplyInAlpha(document, y0, rows, scratch->data());
    } else {
        ToFileSamples(document, y0, rows, scratch->data());
    }
    return scratch->data();
}

bool WriteChunk(TIFF* tiff, const TiffChunkGrid& grid, std::uint64_t index,
                const std::uint8_t* data) {
    // libtiff reads the chunk without changing it, also when it compresses.
    auto* source = const_cast<std::uint8_t*>(data);
    const auto bytes = tmsize_t(grid.DecodedBytes(index));
    const auto strile = std::uint32_t(index);
    const tmsize_t written = grid.tiled ? TIFFWriteEncodedTile(tiff, strile, source, bytes)
                                        : TIFFWriteEncodedStrip(tiff, strile, source, bytes);
    return written == bytes;
}

// The document's layout, tags and pixels into the current directory.
void WriteImage(TIFF* tiff, const Document& document, const TiffReports& reports,
                const std::string& path) {
    const TiffChunkGrid grid = OutputGrid(document);
    WriteLayout(tiff, document, grid);

    // The image goes out in bands of one row of chunks: their file rows are made once, then each
    // chunk of the band is cut from them (whole interleaved strips are the band itself).
    const std::size_t rowBytes = document.packedRowBytes();
    std::vector<std::uint8_t> bandScratch(RowsAreFileRows(document) ? 0 : rowBytes * grid.length);
    std::vector<std::uint8_t> chunk(grid.RowsAsDocument() ? 0 : grid.DecodedBytes(0));
    const std::uint64_t perPlane = std::uint64_t(grid.across) * grid.down;
    const int filePlanes = grid.separatePlanes ? grid.samplesPerPixel : 1;
    for (std::uint32_t band = 0; band < grid.down; ++band) {
        const auto y0 = int(band * grid.length);
        const auto rows = int(std::min(grid.length, grid.imageHeight - band * grid.length));
        const std::uint8_t* fileRows = FileRows(document, y0, rows, &bandScratch);
        for (int plane = 0; plane < filePlanes; ++plane) {
            for (std::uint32_t column = 0; column < grid.across; ++column) {
                const std::uint64_t index =
                    std::uint64_t(plane) * perPlane + std::uint64_t(band) * grid.across + column;
                const std::uint8_t* data = fileRows;
                if (!grid.RowsAsDocument()) {
                    TakeChunk(grid, index, fileRows, rowBytes, chunk.data());
                    data = chunk.data();
                }
                errno = 0;
                if (!WriteChunk(tiff, grid, index, data)) {
                    FailTiffWrite(path, Detail(reports.errors, "cannot write the image data"),
                                  reports.firstErrno);
                }
            }
        }
    }
}

}  // namespace

void WriteTiff(const std::string& path, const Document& document) {
    TiffReports reports;
    errno = 0;
    TiffPtr tiff = Open(path, WritesBigTiff(document) ? "w8" : "w", &reports);
    if (!tiff) {
        FailTiffWrite(path, Detail(reports.errors, "cannot create the file"), reports.firstErrno);
    }
    const FileMetadata& metadata = document.metadata();
    const TiffTags& tags = TiffTagsOf(metadata);
    StartWithCopiedTiffTags(tiff.get(), tags, path);
    WriteImage(tiff.get(), document, reports, path);
    WriteTiffPreviews(
        tiff.get(), document,
        [&](const Document& preview) { WriteImage(tiff.get(), preview, reports, path); }, path);
    errno = 0;
    if (!TIFFFlush(tiff.get())) {
        FailTiffWrite(path, Detail(reports.errors, "cannot write the file"), reports.firstErrno);
    }
    // The numbers of a resolution a TIFF file held go back as they were; one from another
    // format is written as libtiff writes a number.
    const bool ownResolution = TiffMetadataOf(metadata) != nullptr;
    FinishCopiedTiffTags(tiff.get(), tags, ownResolution ? &metadata.resolution : nullptr, path);
    FinishTiffPreviews(tiff.get(), document, path);
}

}  // namespace host
