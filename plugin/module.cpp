// The loadable module. All of the shell comes from talvik_plugin_core: the linker is told to
// take PluginMain from it (and with it everything it needs), and the version script leaves
// PluginMain as the module's only exported symbol.
#include <cstdint>

#include "platform/filter_api/filter_record.h"

extern "C" void PluginMain(int16 selector, FilterRecord* filterRecord, std::intptr_t* data,
                           int16* result);
