/*
 * Opens the path once and uses fstat to tell a regular file from a stream, then keeps the first
 * bytes for telling formats apart. A regular file is read in place with pread. A stream is read to
 * its end by ReadWhole, and ReadAt then copies from that buffer. For a stream, size and ReadAt
 * only give data once ReadWhole has run.
 */
#include "files/io/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "files/io/file_error.h"

namespace host {
namespace {

constexpr std::size_t kHeadBytes = 8;
// Each step of ReadWhole grows the buffer by 1 MiB and fills it.
constexpr std::size_t kStreamBlock = std::size_t{1} << 20;

// Reads until `count` bytes or the end of the file: from `offset` when it is 0 or more, else from
// where a stream stands. -1 on a read error.
std::int64_t ReadFully(int fd, std::int64_t offset, std::uint8_t* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got =
            offset < 0 ? read(fd, buffer + done, count - done)
                       : pread(fd, buffer + done, count - done, off_t(offset + std::int64_t(done)));
        // A read interrupted by a signal is retried rather than reported.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        // End of file: the count returned is short.
        if (got == 0) {
            break;
        }
        done += std::size_t(got);
    }
    return std::int64_t(done);
}

}  // namespace

InputFile::InputFile(std::string path) : path_(std::move(path)) {
    // A FIFO blocks here until a writer opens it, as for any reader of a FIFO.
    fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        Fail(path_, "open", errno);
    }
    struct stat status {};
    if (fstat(fd_, &status) != 0) {
        const int error = errno;
        // The descriptor is closed by hand because a constructor that throws never reaches the
        // destructor.
        close(fd_);
        Fail(path_, "open", error);
    }
    if (S_ISDIR(status.st_mode)) {
        close(fd_);
        throw FileError("'" + path_ + "' is a directory, not an image file");
    }
    // A pipe, FIFO, character device or other non-regular file is a stream; its size stays 0 until
    // ReadWhole.
    stream_ = !S_ISREG(status.st_mode);
    size_ = stream_ ? 0 : std::uint64_t(status.st_size);
    head_.resize(kHeadBytes);
    // A stream's head is read with read, so those bytes are gone from it; ReadWhole starts its
    // buffer from head_ for that reason.
    const std::int64_t got = ReadFully(fd_, stream_ ? -1 : 0, head_.data(), kHeadBytes);
    if (got < 0) {
        const int error = errno;
        close(fd_);
        Fail(path_, "read", error);
    }
    head_.resize(std::size_t(got));
}

InputFile::~InputFile() {
    close(fd_);
}

void InputFile::ReadWhole() {
    if (!stream_ || wholeRead_) {
        return;
    }
    std::vector<std::uint8_t> bytes(head_);
    for (;;) {
        const std::size_t used = bytes.size();
        bytes.resize(used + kStreamBlock);
        const std::int64_t got = ReadFully(fd_, -1, bytes.data() + used, kStreamBlock);
        if (got < 0) {
            Fail(path_, "read", errno);
        }
        bytes.resize(used + std::size_t(got));
        // A short block marks the end; a stream that is an exact multiple of the block takes one
        // more read, which returns 0.
        if (std::size_t(got) < kStreamBlock) {
            break;
        }
    }
    streamBytes_ = std::move(bytes);
    size_ = streamBytes_.size();
    wholeRead_ = true;
}

std::int64_t InputFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
    auto* out = static_cast<std::uint8_t*>(buffer);
    if (stream_) {
        // Before ReadWhole the buffer is empty, so every read of a stream returns 0.
        if (offset >= streamBytes_.size()) {
            return 0;
        }
        const std::size_t available = std::min<std::uint64_t>(count, streamBytes_.size() - offset);
        std::memcpy(out, streamBytes_.data() + offset, available);
        return std::int64_t(available);
    }
    // A larger offset would turn negative as int64, and ReadFully would then read from the stream
    // position instead.
    if (offset > std::uint64_t(INT64_MAX)) {
        return 0;  // past any file's end
    }
    return ReadFully(fd_, std::int64_t(offset), out, count);
}

}  // namespace host
