// The image file reader on arbitrary bytes. It may refuse a file (FileError) but must not crash,
// must write every pixel byte it hands back (two reads into memory pre-filled with 0x00 and 0xFF
// agree), and what it reads must survive being written as TIFF and PNG and read back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "document/pixel_buffer.h"
#include "files/image_file.h"
#include "files/io/file_error.h"
#include "fuzz_files.h"

namespace {

std::optional<host::Document> Read(const std::string& path, int fill) {
    host::testing::FillNewPixelBuffers(fill);
    try {
        host::Document document = host::ReadImageFile(path);
        host::testing::FillNewPixelBuffers(-1);
        return document;
    } catch (const host::FileError&) {
    } catch (const std::bad_alloc&) {
    }
    host::testing::FillNewPixelBuffers(-1);
    return std::nullopt;
}

bool SamePixels(const host::Document& a, const host::Document& b) {
    if (a.width() != b.width() || a.height() != b.height() || a.planes() != b.planes() ||
        a.depth() != b.depth()) {
        return false;
    }
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.row(y), b.row(y), a.packedRowBytes()) != 0) {
            return false;
        }
    }
    return true;
}

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "image_file_fuzzer: %s\n", what);
        std::abort();
    }
}

void RoundTrip(const host::Document& document, host::FileFormat format, const char* name) {
    const std::string path = fuzz::ScratchFolder() + "/" + name;
    try {
        host::WriteImageFile(path, format, document);
    } catch (const host::FileError&) {
        return;  // something the input carried that this format cannot: refused, not lost
    }
    const host::Document back = host::ReadImageFile(path);
    Require(SamePixels(document, back), "a file read, written and read again changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteScratchFile("input", data, size);
    const std::optional<host::Document> zeros = Read(path, 0x00);
    const std::optional<host::Document> ones = Read(path, 0xFF);
    Require(zeros.has_value() == ones.has_value(), "the same file read once and refused once");
    if (!zeros) {
        return 0;
    }
    Require(SamePixels(*zeros, *ones), "pixels the reader never wrote");
    // Keep the round trips cheap: the reader's limits are what is fuzzed, not the writers' speed.
    if (zeros->byteCount() > (std::size_t{4} << 20)) {
        return 0;
    }
    // Each round trip writes, in the other format too, what was read of the file's metadata.
    RoundTrip(*zeros, host::FileFormat::Tiff, "copy.tif");
    if (zeros->depth() <= 16) {
        RoundTrip(*zeros, host::FileFormat::Png, "copy.png");
    }
    return 0;
}
