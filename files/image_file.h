// Image files of the command-line host: the format of an input is found from its content, the
// format of an output from its file name.
#pragma once

#include <string>

#include "document/document.h"
#include "document/image_shape.h"

namespace host {

enum class FileFormat { Tiff, Png };

// From the extension (.tif, .tiff or .png, any case); throws FileError for any other.
FileFormat FormatFromFileName(const std::string& path);

// Throws FileError, naming `path` and saying why, when `format` cannot hold samples of `depth`
// bits.
void CheckCanHold(FileFormat format, int depth, const std::string& path);

// Throws FileError naming the file: it cannot be opened, is neither TIFF nor PNG, or holds a
// layout the host does not support. `check`, when given, is run on the image's shape before any
// pixel is decoded or allocated.
Document ReadImageFile(const std::string& path, const ShapeCheck& check = {});

// Writes what `format` can hold of the document's metadata: everything its own format's record
// holds when it was read from a file of `format`, else the fields both formats hold.
void WriteImageFile(const std::string& path, FileFormat format, const Document& document);

}  // namespace host
