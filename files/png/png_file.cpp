// Every setjmp here (libpng reports errors by longjmp) sits in a function whose frame holds only
// trivially destructible values, and the C++ objects (document, row pointers, scratch rows) are
// made before it, so a jump never skips a destructor.
#include "files/png/png_file.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "document/file_samples.h"
#include "files/io/claimed_size.h"
#include "files/io/file_error.h"
#include "files/io/input_file.h"
#include "files/io/zlib_data.h"
#include "files/png/png_chunks.h"
#include "files/png/png_colour_key.h"
#include "files/png/png_handle.h"

namespace host {
namespace {

class File {
  public:
    File(const std::string& path, const char* mode) : file_(std::fopen(path.c_str(), mode)) {}
    ~File() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    std::FILE* get() const { return file_; }
    // Closes now; 0 when everything reached the file, else the cause (an errno value).
    int Close() {
        errno = 0;
        const bool ok = std::ferror(file_) == 0;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        return ok && closed ? 0 : errno != 0 ? errno : EIO;
    }

  private:
    std::FILE* file_;
};

// How each colour type is held: samples a pixel in the file, and planes in the document, where a
// palette index becomes its colour, and a palette's transparency or a grey or RGB colour key the
// alpha plane. Files are never written as a palette.
struct ColourLayout {
    int colourType;
    int fileChannels;
    int planes;
    int planesWithTransparency;
};

constexpr ColourLayout kColourLayouts[] = {
    {PNG_COLOR_TYPE_GRAY, 1, 1, 2},    {PNG_COLOR_TYPE_GRAY_ALPHA, 2, 2, 2},
    {PNG_COLOR_TYPE_RGB, 3, 3, 4},     {PNG_COLOR_TYPE_RGB_ALPHA, 4, 4, 4},
    {PNG_COLOR_TYPE_PALETTE, 1, 3, 4},
};

const ColourLayout* LayoutOf(int colourType) {
    for (const ColourLayout& layout : kColourLayouts) {
        if (layout.colourType == colourType) {
            return &layout;
        }
    }
    return nullptr;
}

int ColourTypeOf(int planes) {
    for (const ColourLayout& layout : kColourLayouts) {
        if (layout.colourType != PNG_COLOR_TYPE_PALETTE && layout.planes == planes) {
            return layout.colourType;
        }
    }
    return -1;  // a document holds 1 to 4 planes
}

void ReadFromInput(png_structp png, png_bytep data, png_size_t length) {
    auto* cursor = static_cast<InputCursor*>(png_get_io_ptr(png));
    const std::int64_t got = cursor->Read(data, length);
    if (got < 0) {
        png_error(png, std::strerror(errno));
    }
    if (std::size_t(got) != length) {
        png_error(png, "truncated PNG file: the file ends early");
    }
}

struct Header {
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    int colourType;
};

bool ReadHeader(PngHandle& reader, InputCursor* cursor, ReadChunks* chunks, Header* header) {
    if (setjmp(reader.error.jump)) {
        return false;
    }
    png_set_read_fn(reader.png, cursor, ReadFromInput);
    KeepChunksWhileReading(reader.png, cursor->input->size(), chunks);
    png_read_info(reader.png, reader.info);
    int interlace = 0;
    png_get_IHDR(reader.png, reader.info, &header->width, &header->height, &header->bitDepth,
                 &header->colourType, &interlace, nullptr, nullptr);
    return true;
}

// `opaqueAlpha`: libpng adds an alpha sample that reads opaque to each grey or RGB pixel.
bool SetTransforms(PngHandle& reader, const Header& header, bool opaqueAlpha) {
    if (setjmp(reader.error.jump)) {
        return false;
    }
    if (header.bitDepth == 16) {
        png_set_swap(reader.png);  // PNG stores 16-bit samples big-endian
    }
    if (header.bitDepth < 8) {
        if (header.colourType == PNG_COLOR_TYPE_PALETTE) {
            png_set_packing(reader.png);  // one colour index a byte, expanded below
        } else {
            png_set_expand_gray_1_2_4_to_8(reader.png);
        }
    }
    if (opaqueAlpha) {
        png_set_add_alpha(reader.png, 0xffff, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(reader.png);
    png_read_update_info(reader.png, reader.info);
    return true;
}

bool ReadRows(PngHandle& reader, png_bytep* rows) {
    if (setjmp(reader.error.jump)) {
        return false;
    }
    png_read_image(reader.png, rows);
    png_read_end(reader.png, reader.info);  // the info keeps the chunks after the image data
    return true;
}

// A level of a grey file of fewer than 8 bits, stored in two bytes, scaled to 8 bits.
void ScaleGreyLevel(int bitDepth, std::vector<std::uint8_t>* level) {
    if (level->size() != 2) {
        return;
    }
    const int maximum = (1 << bitDepth) - 1;
    const int value = ((*level)[0] << 8 | (*level)[1]) & maximum;
    *level = {0, std::uint8_t(value * (255 / maximum))};
}

// A palette file's background is an index; the output holds the colour it stands for (as 16-bit
// red, green and blue, of which an 8-bit file uses the low bytes), or none when the index lies
// beyond the palette.
bool PaletteBackground(const PngHandle& reader, std::vector<std::uint8_t>* background) {
    png_colorp palette = nullptr;
    int entries = 0;
    png_get_PLTE(reader.png, reader.info, &palette, &entries);
    if (background->size() != 1 || (*background)[0] >= entries) {
        return false;
    }
    const png_color colour = palette[(*background)[0]];
    *background = {0, colour.red, 0, colour.green, 0, colour.blue};
    return true;
}

// The samples of a palette file are colours of its palette; those of a grey file of fewer than
// 8 bits are scaled to 8. The background chunk, which speaks of samples, is changed to match: the
// colour of the palette index, or the scaled grey level.
void ExpandChunks(const PngHandle& reader, const Header& header, std::vector<PngChunk>* chunks) {
    if (header.colourType == PNG_COLOR_TYPE_PALETTE) {
        chunks->erase(std::remove_if(chunks->begin(), chunks->end(),
                                     [&reader](PngChunk& chunk) {
                                         return chunk.type == "bKGD" &&
                                                !PaletteBackground(reader, &chunk.data);
                                     }),
                      chunks->end());
        return;
    }
    if (header.colourType != PNG_COLOR_TYPE_GRAY || header.bitDepth >= 8) {
        return;
    }
    for (PngChunk& chunk : *chunks) {
        if (chunk.type == "bKGD") {
            ScaleGreyLevel(header.bitDepth, &chunk.data);
        }
    }
}

// What the tRNS chunk makes of a file: a palette's alphas, or the colour key of a grey or RGB
// file; either is read as an alpha plane, and the chunk is not written back.
struct Transparency {
    const PngChunk* chunk = nullptr;
    std::optional<ColourKey> key;
    bool alphaPlane = false;
};

Transparency TransparencyOf(const std::vector<PngChunk>& chunks, const Header& header,
                            const ColourLayout& layout) {
    Transparency transparency;
    transparency.chunk = FindChunk(chunks, "tRNS");
    if (transparency.chunk == nullptr || layout.planesWithTransparency == layout.planes) {
        return transparency;  // none, or a type that has its own alpha
    }
    if (header.colourType != PNG_COLOR_TYPE_PALETTE) {
        transparency.key = ColourKeyOf(*transparency.chunk, layout.planes, header.bitDepth);
    }
    transparency.alphaPlane =
        header.colourType == PNG_COLOR_TYPE_PALETTE || transparency.key.has_value();
    return transparency;
}

// Once the pixels are read: every chunk the file held, but those the samples took over.
std::vector<PngChunk> ChunksToKeep(const PngHandle& reader, const Header& header,
                                   std::vector<PngChunk> chunks, bool transparencyIsAlpha) {
    RemoveChunks(&chunks, "acTL");  // out of place after the image data, and no longer true
    if (transparencyIsAlpha) {
        RemoveChunks(&chunks, "tRNS");
    }
    ExpandChunks(reader, header, &chunks);
    return chunks;
}

// An animation would come out as its first frame: it is refused, as a multi-page TIFF is.
void CheckStillImage(const std::vector<PngChunk>& chunks, const std::string& path) {
    const PngChunk* animation = FindChunk(chunks, "acTL");
    if (animation == nullptr) {
        return;
    }
    std::string frames;
    if (animation->data.size() >= 4) {
        const std::uint32_t count = std::uint32_t(animation->data[0]) << 24 |
                                    std::uint32_t(animation->data[1]) << 16 |
                                    std::uint32_t(animation->data[2]) << 8 | animation->data[3];
        frames = " (" + std::to_string(count) + (count == 1 ? " frame)" : " frames)");
    }
    Fail(path, "animated PNG file" + frames + "; only still images are supported");
}

// Refuses, before the pixels are allocated, a header that claims more rows than the file's
// bytes could hold when inflated at deflate's best.
void CheckDataCanHold(const Header& header, const ColourLayout& layout, std::uint64_t fileBytes,
                      const std::string& path) {
    const std::uint64_t rowBits =
        std::uint64_t(header.width) * layout.fileChannels * header.bitDepth;
    // Each row starts with its filter byte.
    const std::uint64_t rawBytes = std::uint64_t(header.height) * (1 + (rowBits + 7) / 8);
    CheckClaimedSize(path, "PNG", header.width, header.height, rawBytes, kDeflateMaxRatio,
                     fileBytes);
}

// Replaces the colour indices at the start of each row by the palette's colours, from the right
// so that no index is overwritten before it is read. Indices beyond the palette read as opaque
// black, as libpng's own expansion gives them.
void ExpandPalette(const PngHandle& reader, const PngChunk* transparency, Document* document) {
    png_colorp palette = nullptr;
    int entries = 0;
    png_get_PLTE(reader.png, reader.info, &palette, &entries);
    std::uint8_t colours[256][4] = {};
    for (int i = 0; i < 256; ++i) {
        colours[i][3] = 255;
        if (i < entries) {
            colours[i][0] = palette[i].red;
            colours[i][1] = palette[i].green;
            colours[i][2] = palette[i].blue;
        }
        if (transparency != nullptr && std::size_t(i) < transparency->data.size()) {
            colours[i][3] = transparency->data[std::size_t(i)];
        }
    }
    const std::size_t planes = std::size_t(document->planes());
    for (int y = 0; y < document->height(); ++y) {
        std::uint8_t* row = document->row(y);
        for (std::size_t x = std::size_t(document->width()); x-- > 0;) {
            std::memcpy(row + x * planes, colours[row[x]], planes);
        }
    }
}

// Memory that libpng or the chunks' copies could not have is std::bad_alloc, whether libpng
// failed or went on without what it was reading.
void CheckMemory(const PngHandle& reader, const ReadChunks& chunks) {
    if (reader.outOfMemory || chunks.outOfMemory) {
        throw std::bad_alloc();
    }
}

[[noreturn]] void FailReading(const std::string& path, const PngHandle& reader,
                              const ReadChunks& chunks) {
    CheckMemory(reader, chunks);
    Fail(path, reader.error.message);
}

}  // namespace

Document ReadPng(InputFile& input, const ShapeCheck& check) {
    const std::string& path = input.path();
    input.ReadWhole();
    PngHandle reader(PngHandle::Mode::Read);
    if (reader.info == nullptr) {
        throw std::bad_alloc();
    }
    InputCursor cursor{&input, 0};
    ReadChunks chunks;
    Header header{};
    if (!ReadHeader(reader, &cursor, &chunks, &header)) {
        FailReading(path, reader, chunks);
    }
    CheckMemory(reader, chunks);
    // Those before the image data, kept apart while the rows bring the rest into `chunks`.
    std::vector<PngChunk> headerChunks = std::move(chunks.chunks);
    chunks.chunks.clear();
    CheckStillImage(headerChunks, path);
    const ColourLayout* layout = LayoutOf(header.colourType);
    if (layout == nullptr) {
        Fail(path, "unsupported PNG colour type " + std::to_string(header.colourType));
    }
    if (header.width > PNG_UINT_31_MAX || header.height > PNG_UINT_31_MAX) {
        Fail(path, "unsupported PNG image size");
    }
    CheckDataCanHold(header, *layout, input.size(), path);
    const Transparency transparency = TransparencyOf(headerChunks, header, *layout);
    const int planes = transparency.alphaPlane ? layout->planesWithTransparency : layout->planes;
    if (check) {
        check(ImageShape{header.width, header.height, planes, header.bitDepth == 16 ? 16 : 8});
    }
    if (!SetTransforms(reader, header, transparency.key.has_value())) {
        FailReading(path, reader, chunks);
    }
    Document document(int(header.width), int(header.height), planes,
                      header.bitDepth == 16 ? 16 : 8);
    std::vector<png_bytep> rows(header.height);
    for (int y = 0; y < document.height(); ++y) {
        rows[y] = document.row(y);
    }
    if (!ReadRows(reader, rows.data())) {
        FailReading(path, reader, chunks);
    }
    CheckMemory(reader, chunks);
    if (header.colourType == PNG_COLOR_TYPE_PALETTE) {
        ExpandPalette(reader, transparency.chunk, &document);
    }
    if (transparency.key) {
        ApplyColourKey(*transparency.key, &document);
    }
    headerChunks.insert(headerChunks.end(), std::make_move_iterator(chunks.chunks.begin()),
                        std::make_move_iterator(chunks.chunks.end()));
    auto record = std::make_unique<PngMetadata>();
    record->chunks = ChunksToKeep(reader, header, std::move(headerChunks), transparency.alphaPlane);
    document.metadata().format = std::move(record);
    document.metadata().alphaKind = AlphaKind::Unassociated;  // PNG never multiplies by alpha
    FromFileSamples(&document);
    return document;
}

namespace {

// libpng writes through these, so that a failed write keeps its cause.
struct Sink {
    std::FILE* file;
    int error;  // errno of the first failed write or flush, else 0
};

void FailSink(png_structp png, Sink* sink) {
    sink->error = errno != 0 ? errno : EIO;
    png_error(png, std::strerror(sink->error));
}

void WriteToSink(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    errno = 0;
    if (std::fwrite(data, 1, length, sink->file) != length) {
        FailSink(png, sink);
    }
}

void FlushSink(png_structp png) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    errno = 0;
    if (std::fflush(sink->file) != 0) {
        FailSink(png, sink);
    }
}

// `scratch` holds one row of file samples where the document's pixels are not those.
bool WriteRows(PngHandle& writer, Sink* sink, const Document& document,
               const std::vector<png_unknown_chunk>& chunks, std::uint8_t* scratch) {
    if (setjmp(writer.error.jump)) {
        return false;
    }
    png_set_write_fn(writer.png, sink, WriteToSink, FlushSink);
    png_set_IHDR(writer.png, writer.info, png_uint_32(document.width()),
                 png_uint_32(document.height()), document.depth(), ColourTypeOf(document.planes()),
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!chunks.empty()) {
        KeepChunksWhileWriting(writer.png);
        png_set_unknown_chunks(writer.png, writer.info, chunks.data(), int(chunks.size()));
    }
    png_write_info(writer.png, writer.info);
    if (document.depth() == 16) {
        png_set_swap(writer.png);
    }
    const bool asTheyStand = PixelsAreFileSamples(document);
    for (int y = 0; y < document.height(); ++y) {
        const std::uint8_t* row = document.row(y);
        if (!asTheyStand) {
            ToFileSamples(document, y, 1, scratch);
            row = scratch;
        }
        png_write_row(writer.png, row);
    }
    png_write_end(writer.png, writer.info);  // with the chunks that follow the image data
    return true;
}

}  // namespace

void CheckPngCanHold(int depth, const std::string& path) {
    if (depth != 8 && depth != 16) {
        Fail(path,
             "PNG cannot hold " +
                 (depth == 32 ? std::string("32-bit float") : std::to_string(depth) + "-bit") +
                 " samples; write a .tif file instead");
    }
}

void WritePng(const std::string& path, const Document& document,
              const std::vector<PngChunk>& chunks) {
    CheckPngCanHold(document.depth(), path);
    File file(path, "wb");
    if (file.get() == nullptr) {
        FailWrite(path, errno);
    }
    PngHandle writer(PngHandle::Mode::Write);
    if (writer.info == nullptr) {
        throw std::bad_alloc();
    }
    std::vector<std::uint8_t> scratch(PixelsAreFileSamples(document) ? 0
                                                                     : document.packedRowBytes());
    const std::vector<png_unknown_chunk> raw = ChunksToWrite(chunks);
    Sink sink{file.get(), 0};
    if (!WriteRows(writer, &sink, document, raw, scratch.data())) {
        if (sink.error != 0) {
            FailWrite(path, sink.error);
        }
        Fail(path, writer.error.message);
    }
    if (const int error = file.Close(); error != 0) {
        FailWrite(path, error);
    }
}

}  // namespace host
