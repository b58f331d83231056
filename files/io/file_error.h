// FileError: an image file that cannot be read, understood or written ends the command with this
// message, which names the file. Running out of memory is not one: it is std::bad_alloc wherever it
// happens. Every FileError is built by one of the functions below, so that a message names its
// file one way and a failed system call always gives its errno.
#pragma once

#include <cstring>
#include <stdexcept>
#include <string>

namespace host {

class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Ends the command with what is wrong with the file at `path`, or why it cannot be read:
// "'path': what".
[[noreturn]] inline void Fail(const std::string& path, const std::string& what) {
    throw FileError("'" + path + "': " + what);
}

// Ends the command with why the system would not let `path` be read: the errno of the failed
// `call` ("open", "read").
[[noreturn]] inline void Fail(const std::string& path, const char* call, int error) {
    throw FileError(std::string("cannot ") + call + " '" + path + "': " + std::strerror(error));
}

// Ends the command with why writing `path` failed: the errno of the failed call (a write, close,
// fsync, rename, ...).
[[noreturn]] inline void FailWrite(const std::string& path, int error) {
    throw FileError("cannot write '" + path + "': " + std::strerror(error));
}

// Ends the command with why `path` is not written when no errno says it: the host's own refusal.
[[noreturn]] inline void FailWrite(const std::string& path, const std::string& why) {
    throw FileError("cannot write '" + path + "': " + why);
}

}  // namespace host
