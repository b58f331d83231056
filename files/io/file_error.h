// FileError: an image file that cannot be read, understood or written ends the command with this
// message, which names the file. Running out of memory is not one: it is std::bad_alloc wherever it
// happens.
#pragma once

#include <cstring>
#include <stdexcept>
#include <string>

namespace host {

class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Ends the command with what is wrong with the file at `path`, or why it cannot be read.
[[noreturn]] inline void Fail(const std::string& path, const std::string& what) {
    throw FileError("'" + path + "': " + what);
}

// Ends the command with why writing `path` failed: the errno of the failed call.
[[noreturn]] inline void FailWrite(const std::string& path, int error) {
    throw FileError("cannot write '" + path + "': " + std::strerror(error));
}

}  // namespace host
