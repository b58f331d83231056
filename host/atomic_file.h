// AtomicFile: a result file that appears under its name only when it is complete.
//
// The data goes to a temporary file in the target's folder (so the final rename stays on one
// file system and is atomic); Commit renames it over the target. Until then the target keeps
// whatever it held, and a temporary file that is never committed is removed.
#pragma once

#include <string>

namespace host {

class AtomicFile {
  public:
    // Creates the temporary file; throws HostError when the folder cannot take it.
    explicit AtomicFile(std::string targetPath);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Where to write the data.
    const std::string& temporaryPath() const { return temporaryPath_; }
    // Renames the temporary file over the target; throws HostError.
    void Commit();

  private:
    std::string targetPath_;
    std::string temporaryPath_;
    bool committed_ = false;
};

}  // namespace host
