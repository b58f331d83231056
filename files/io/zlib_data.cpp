/*
 * Inflate decompresses one whole zlib stream in 16 KiB steps and gives up past a byte cap. Deflate
 * compresses at the best level into a buffer sized by compressBound. InflateStream ends the
 * z_stream only when its init succeeded.
 */
#include "files/io/zlib_data.h"

#include <zlib.h>

#include <climits>
#include <new>

namespace host {
namespace {

class InflateStream {
  public:
    // stream_ is zero-filled, so zalloc, zfree and opaque are null and zlib uses its own
    // allocator.
    InflateStream() { ok_ = inflateInit(&stream_) == Z_OK; }
    ~InflateStream() {
        if (ok_) {
            inflateEnd(&stream_);
        }
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
    bool ok() const { return ok_; }
    z_stream* get() { return &stream_; }

  private:
    z_stream stream_{};
    bool ok_ = false;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> Inflate(const std::uint8_t* data, std::size_t size,
                                                 std::size_t maxBytes) {
    InflateStream inflater;
    // avail_in is a uInt, so a larger input cannot be given in one call.
    if (!inflater.ok() || size > UINT_MAX) {
        return std::nullopt;
    }
    z_stream* stream = inflater.get();
    stream->next_in = const_cast<Bytef*>(data);
    stream->avail_in = uInt(size);
    std::vector<std::uint8_t> out;
    std::uint8_t block[16384];
    int status = Z_OK;
    // Z_BUF_ERROR, from input that runs out before the stream ends, leaves the loop and fails
    // below.
    while (status == Z_OK) {
        stream->next_out = block;
        stream->avail_out = sizeof block;
        status = inflate(stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof block - stream->avail_out;
        // Checked before appending, so the output never exceeds maxBytes; a cap of 0 accepts only
        // an empty result.
        if (out.size() + produced > maxBytes) {
            return std::nullopt;
        }
        out.insert(out.end(), block, block + produced);
    }
    if (status != Z_STREAM_END) {
        return std::nullopt;  // damaged, or ends before the stream does
    }
    return out;
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data) {
    // compressBound is the worst-case size, so the buffer is then shrunk to what compress2 wrote.
    uLongf size = compressBound(uLong(data.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, data.data(), uLong(data.size()), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::bad_alloc();  // the bound always fits: only memory can fail
    }
    out.resize(size);
    return out;
}

}  // namespace host
