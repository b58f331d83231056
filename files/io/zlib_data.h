// zlib streams as PNG chunks hold them (iCCP, zTXt, compressed iTXt).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace host {

// The bytes a whole zlib stream stands for; none when the stream is damaged or would inflate to
// more than `maxBytes`, which keeps a small chunk from claiming any amount of memory.
std::optional<std::vector<std::uint8_t>> Inflate(const std::uint8_t* data, std::size_t size,
                                                 std::size_t maxBytes);

// `data` as one zlib stream. Throws std::bad_alloc when zlib cannot get its memory.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data);

}  // namespace host
