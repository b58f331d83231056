// PluginModule: a filter plug-in module loaded with dlopen, and its entry point.
#pragma once

#include <string>

#include "platform/filter_api/filter_record.h"

namespace host {

class PluginModule {
  public:
    // Throws HostError when the module cannot be loaded or exports no entry point, and
    // std::bad_alloc when the loader ran out of memory mapping it.
    explicit PluginModule(const std::string& path);
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    PluginMainProc entry() const { return entry_; }

  private:
    void* library_ = nullptr;
    PluginMainProc entry_ = nullptr;
};

// The path of `fileName` in the folder of the running executable.
std::string BesideExecutable(const std::string& fileName);

}  // namespace host
