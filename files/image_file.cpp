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

namespace host {
namespace {

std::string LowerCaseExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return "";
    }
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

enum class Signature { Tiff, Png, Unknown };

Signature SignatureOf(const std::vector<std::uint8_t>& bytes) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) {
        return Signature::Png;
    }
    if (bytes.size() < 4) {
        return Signature::Unknown;
    }
    // Classic TIFF (42) and BigTIFF (43), either byte order.
    const bool little =
        bytes[0] == 'I' && bytes[1] == 'I' && bytes[3] == 0 && (bytes[2] == 42 || bytes[2] == 43);
    const bool big =
        bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && (bytes[3] == 42 || bytes[3] == 43);
    return little || big ? Signature::Tiff : Signature::Unknown;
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
    throw FileError("'" + path +
                    "': unsupported output format; the name must end in .tif, .tiff or .png");
}

std::string CannotHoldReason(FileFormat format, int depth, const std::string& path) {
    if (format == FileFormat::Png && depth != 8 && depth != 16) {
        return "'" + path + "': PNG cannot hold " +
               (depth == 32 ? std::string("32-bit float") : std::to_string(depth) + "-bit") +
               " samples; write a .tif file instead";
    }
    return "";
}

void CheckCanHold(FileFormat format, int depth, const std::string& path) {
    const std::string reason = CannotHoldReason(format, depth, path);
    if (!reason.empty()) {
        throw FileError(reason);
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
    if (input.head().empty()) {
        throw FileError("'" + path + "': the file is empty");
    }
    throw FileError("'" + path + "': unsupported file format; TIFF and PNG files are supported");
}

void WriteImageFile(const std::string& path, FileFormat format, const Document& document) {
    CheckCanHold(format, document.depth(), path);
    if (format == FileFormat::Tiff) {
        WriteTiff(path, document);
    } else {
        std::vector<PngChunk> made;
        WritePng(path, document, PngChunksToWrite(document.metadata(), &made));
    }
}

}  // namespace host
