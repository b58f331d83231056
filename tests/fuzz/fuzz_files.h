// A private scratch folder for harnesses that must hand files to the code under test by name.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <string>

namespace fuzz {

// The folder lives for the process; the harnesses overwrite the same few files in it.
inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/talvik_fuzz_XXXXXX";
        return std::string(mkdtemp(pattern) != nullptr ? pattern : "/tmp");
    }();
    return folder;
}

inline std::string WriteScratchFile(const char* name, const unsigned char* data, std::size_t size) {
    const std::string path = ScratchFolder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}

}  // namespace fuzz
