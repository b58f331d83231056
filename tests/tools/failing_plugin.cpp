// A filter plug-in that fails its run: Start answers out of memory (-108), as a plug-in does that
// cannot get its buffers; every other call succeeds. A test puts it beside a copy of talvik in
// place of the real one.
#include <cstdint>

#include "platform/filter_api/filter_record.h"

extern "C" __attribute__((visibility("default"))) void PluginMain(int16 selector, FilterRecord*,
                                                                  std::intptr_t*, int16* result) {
    *result = selector == filterSelectorStart ? -108 : 0;
}
