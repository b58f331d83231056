// The Orientation of an Exif block as PNG's eXIf chunk holds it: a TIFF header and directory.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace host {

// Orientation (tag 274) of the first directory, when it holds one from 1 to 8.
std::optional<std::uint16_t> ExifOrientation(const std::vector<std::uint8_t>& exif);

// The smallest Exif block that says `orientation`.
std::vector<std::uint8_t> ExifWithOrientation(std::uint16_t orientation);

}  // namespace host
