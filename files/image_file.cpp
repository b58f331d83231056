/*
 * Picks a reader from the input's leading bytes and a writer from the output's extension. The PNG
 * signature is tested before the TIFF header, and documents read from PNG also get their metadata
 * fields read before they are returned.
 */
#include "files/image_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "files/io/file_error.h"
#include "files/io/input_file.h"
#include "files/png/png_file.h"
#include "files/png_metadata_fields.h"
#include "files/tiff/tiff_file.h"
#include "files/tiff/tiff_raw_directory.h"

namespace host {
namespace {

std::string LowerCaseExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // No dot, or a dot only in a folder name as in dir.v2/image, yields an empty extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return "";
    }
    std::string extension = path.substr(dot);
    // Taking the character as unsigned char keeps tolower defined for bytes above 127.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

enum class Signature { Tiff, Png, Unknown };

Signature SignatureOf(const std::vector<std::uint8_t>& bytes) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A head shorter than the 8-byte signature cannot be PNG.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) {
        return Signature::Png;
    }
    return IsTiffHeader(bytes) ? Signature::Tiff : Signature::Unknown;
}

Document WithPngFields(Document document) {
    ReadPngMetadataFields(&document.metadata());
    return document;
}

}  // namespace

FileFormat FormatFromFileName(const std::string& path) {
    const std::string extension = LowerCaseExtension(path);
    if (extension == ".tif" || extension == ".tiff") {
        return FileFormat::Tiff;
    }
    if (extension == ".png") {
        return FileFormat::Png;
    }
    // Any other extension, or none, throws a FileError naming the path.
    Fail(path, "unsupported output format; the name must end in .tif, .tiff or .png");
}

void CheckCanHold(FileFormat format, int depth, const std::string& path) {
    // Only PNG is checked; a TIFF output takes every depth here.
    if (format == FileFormat::Png) {
        CheckPngCanHold(depth, path);
    }
}

Document ReadImageFile(const std::string& path, const ShapeCheck& check) {
    InputFile input(path);
    switch (SignatureOf(input.head())) {
        case Signature::Tiff:
            return ReadTiff(input, check);
        case Signature::Png:
            return WithPngFields(ReadPng(input, check));
        case Signature::Unknown:
            break;
    }
    // An empty file matches no signature, so it gets its own message, apart from an unknown
    // format.
    if (input.head().empty()) {
        Fail(path, "the file is empty");
    }
    Fail(path, "unsupported file format; TIFF and PNG files are supported");
}

void WriteImageFile(const std::string& path, FileFormat format, const Document& document) {
    // The PNG writer refuses a depth it cannot hold itself, before it opens the file.
    if (format == FileFormat::Tiff) {
        WriteTiff(path, document);
    } else {
        // Local scratch passed to PngChunksToWrite; it stays alive until WritePng returns.
        std::vector<PngChunk> made;
        WritePng(path, document, PngChunksToWrite(document.metadata(), &made));
    }
}

}  // namespace host
