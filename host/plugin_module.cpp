#include "host/plugin_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

#include "host/host_error.h"

namespace host {

PluginModule::PluginModule(const std::string& path) {
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        const char* reason = dlerror();
        throw HostError("cannot load the filter module: " +
                        std::string(reason != nullptr ? reason : path));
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
