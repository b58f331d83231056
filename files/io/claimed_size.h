// A header's claim against the file that carries it: the pixels a header claims are refused
// before they are allocated when the file's bytes could not hold them at the codec's best.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Throws FileError naming the file ("the PNG header claims W x H pixels, more than the file's N
// bytes can hold") when `imageBytes`, the pixels of a `width` x `height` image as the `format`
// header claims it, exceed `fileBytes` expanded `maxRatio` times.
void CheckClaimedSize(const std::string& path, const char* format, std::uint64_t width,
                      std::uint64_t height, std::uint64_t imageBytes, std::uint64_t maxRatio,
                      std::uint64_t fileBytes);

}  // namespace host
