// InputFile: an image file opened once for reading, whatever kind of file it is.
//
// The name is opened exactly once, so a pipe, a FIFO or a process substitution is read as it
// comes, and nothing can change between looking at the file and reading it. A regular file is
// read where it lies; any other stream is read to its end into memory, since TIFF readers seek.
// A directory is refused as such.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

class InputFile {
  public:
    // Throws FileError naming the file when it cannot be opened or is a directory.
    explicit InputFile(std::string path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& path() const { return path_; }
    // The first bytes of the file (up to 8; fewer when the file is shorter), for telling formats
    // apart; a stream is not read further.
    const std::vector<std::uint8_t>& head() const { return head_; }
    // Reads a stream to its end; does nothing for a regular file. Throws FileError on a read
    // error and std::bad_alloc when the stream does not fit in memory.
    void ReadWhole();
    // The file's size in bytes; for a stream, valid after ReadWhole.
    std::uint64_t size() const { return size_; }
    // Copies up to `count` bytes from `offset`; fewer at the end of the file. Returns the number
    // copied, or -1 with errno set on a read error.
    std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const;

  private:
    std::string path_;
    int fd_ = -1;
    bool stream_ = false;
    bool wholeRead_ = false;
    std::uint64_t size_ = 0;
    std::vector<std::uint8_t> head_;
    std::vector<std::uint8_t> streamBytes_;  // the whole stream once ReadWhole has run
};

// A reading position in an InputFile, for a library (libtiff, libpng) that reads through
// callbacks, so that the file the caller opened once is the one it reads.
struct InputCursor {
    const InputFile* input;
    std::uint64_t offset;

    // ReadAt from the position, which moves past what was read.
    std::int64_t Read(void* buffer, std::size_t count) {
        const std::int64_t got = input->ReadAt(offset, buffer, count);
        if (got > 0) {
            offset += std::uint64_t(got);
        }
        return got;
    }
};

}  // namespace host
