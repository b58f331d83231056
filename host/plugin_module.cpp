#include "host/plugin_module.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "host/host_error.h"

namespace host {

namespace {

// About what mapping the module and its libraries takes.
constexpr std::size_t kMappingProbeBytes = std::size_t{64} << 20;

// Whether the loader failed for want of memory. Its text for a segment it could not map gives no
// cause (the file system may also forbid executable mappings), so the shortage is told apart by
// reserving about as much address space as loading takes.
bool ForWantOfMemory(const std::string& reason) {
    if (reason.find(std::strerror(ENOMEM)) != std::string::npos ||
        reason.find("out of memory") != std::string::npos) {
        return true;
    }
    if (reason.find("failed to map segment") == std::string::npos) {
        return false;
    }
    void* probe = mmap(nullptr, kMappingProbeBytes, PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (probe == MAP_FAILED) {
        return errno == ENOMEM;
    }
    munmap(probe, kMappingProbeBytes);
    return false;
}

}  // namespace

PluginModule::PluginModule(const std::string& path) {
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        const char* text = dlerror();
        const std::string reason = text != nullptr ? text : path;
        if (ForWantOfMemory(reason)) {
            throw std::bad_alloc();
        }
        throw HostError("cannot load the filter module: " + reason);
    }
    entry_ = reinterpret_cast<PluginMainProc>(dlsym(library_, kPluginMainSymbol));
    if (entry_ == nullptr) {
        dlclose(library_);
        throw HostError("'" + path + "' is not a filter module: it exports no " +
                        kPluginMainSymbol);
    }
}

PluginModule::~PluginModule() {
    dlclose(library_);
}

std::string BesideExecutable(const std::string& fileName) {
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return fileName;
    }
    const std::string executable(buffer.data(), std::size_t(length));
    const std::size_t slash = executable.find_last_of('/');
    return executable.substr(0, slash + 1) + fileName;
}

}  // namespace host
