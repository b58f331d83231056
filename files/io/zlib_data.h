// zlib streams as PNG chunks hold them (iCCP, zTXt, compressed iTXt), and the most deflate
// expands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace host {

// The largest expansion of deflate: 258 bytes from a little over two bits. A file whose pixels
// would need more than this many times its bytes cannot hold them.
constexpr std::uint64_t kDeflateMaxRatio = 1032;

// The bytes a whole zlib stream stands for; none when the stream is damaged or would inflate to
// more than `maxBytes`, which keeps a small chunk from claiming any amount of memory.
std::optional<std::vector<std::uint8_t>> Inflate(const std::uint8_t* data, std::size_t size,
                                                 std::size_t maxBytes);

// `data` as one zlib stream. Throws std::bad_alloc when zlib cannot get its memory.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data);

}  // namespace host
