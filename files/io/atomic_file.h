// AtomicFile: a result file that appears under its name only when it is complete.
//
// The data goes to a temporary file in the target's folder (so the final rename stays on one
// file system and is atomic); Commit renames it over the target. Until then the target keeps
// whatever it held, and a temporary file that is never committed is removed, also when the
// process is ended by a signal (RemovePendingFiles, from a signal handler).
//
// A target that is a symbolic link is followed: the file it points at is replaced and the link
// stays. Only a regular file, or a name not yet taken, is a target: a device, a FIFO, a socket or a
// directory is refused, and so is a file the user may not write (as cp refuses it). A replaced file
// keeps its permission bits and, where the process may set them, its owner and group. A hard link
// to the old file keeps the old contents: the rename gives the target a new file, as with every
// writer that replaces files atomically.
#pragma once

#include <functional>
#include <string>

namespace host {

class AtomicFile {
  public:
    // Resolves symbolic links and checks that the target is a regular file the user may write,
    // or a new name, and that the folder can take a new file; creates nothing. Throws FileError
    // naming `targetPath` (and what it is when it is not a regular file).
    explicit AtomicFile(std::string targetPath);
    // Removes the temporary file unless it was committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file and lets `writer` fill it by its path. A FileError of `writer`
    // is thrown on naming the target instead of the temporary file; on any failure the temporary
    // file is removed at once. Called once: a second call throws std::logic_error.
    void Write(const std::function<void(const std::string& temporaryPath)>& writer);
    // Flushes the data to the disk, gives the file the old target's mode and owner, renames it
    // over the target and flushes the folder. Throws FileError naming the target.
    void Commit();

    // The file that is replaced: the target with its symbolic links followed.
    const std::string& resolvedPath() const { return resolvedPath_; }
    // Empty until Write creates the file.
    const std::string& temporaryPath() const { return temporaryPath_; }

  private:
    void Create();
    void Remove();

    std::string targetPath_;
    std::string resolvedPath_;
    std::string temporaryPath_;
    int fd_ = -1;
    int slot_ = -1;
    bool committed_ = false;
};

// Async-signal-safe: unlinks every temporary file that has been created and not yet committed or
// removed. For a handler of a signal that ends the process.
void RemovePendingFiles();

// The name of the temporary file for `baseName`: ".NAME." and six more characters, with NAME
// shortened so that the whole stays within `nameMax` bytes. Exposed for tests.
std::string TemporaryNamePrefix(const std::string& baseName, std::size_t nameMax);

}  // namespace host
