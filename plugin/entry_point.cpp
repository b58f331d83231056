// The plug-in's only exported symbol. The host calls it once per step of its filter protocol;
// calls never overlap, so the current record lives in process globals.
#include <cstdint>
#include <new>

#include "image/zu_image.h"
#include "plugin/globals.h"
#include "plugin/selector_handlers.h"

namespace {

void HandleSelector(int16 selector, Globals* globals) {
    switch (selector) {
        case filterSelectorParameters:
            DoParameters(globals);
            break;
        case filterSelectorPrepare:
            DoPrepare(globals);
            break;
        case filterSelectorStart:
            DoStart(globals);
            break;
        case filterSelectorContinue:
            DoContinue();
            break;
        case filterSelectorFinish:
            DoFinish(globals);
            break;
        default:
            break;
    }
}

void Report(int16* result, OSErr code) {
    if (result != nullptr) {
        *result = code;
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void PluginMain(int16 selector,
                                                                  FilterRecord* filterRecord,
                                                                  std::intptr_t* data,
                                                                  int16* result) {
    gFilterRecord = filterRecord;
    if (selector == filterSelectorAbout) {
        // There is no About box: nothing is made and the result is left as the host set it.
        sSPBasic = reinterpret_cast<AboutRecord*>(filterRecord)->sSPBasic;
        return;
    }
    sSPBasic = filterRecord->sSPBasic;
    // No exception may reach the host. Running out of memory stays kOutOfMemoryErr, so that the
    // host can tell the user what went wrong; every other failure becomes kFilterFailedErr.
    try {
        Globals* globals = reinterpret_cast<Globals*>(AllocateGlobals(
            result, filterRecord, filterRecord->handleProcs, sizeof(Globals), data, InitGlobals));
        if (globals == nullptr) {
            Report(result, kOutOfMemoryErr);
            return;
        }
        if (globals->channelPortsSuite == nullptr || globals->bufferSuite == nullptr) {
            Report(result, kSuiteMissingErr);
            return;
        }
        HandleSelector(selector, globals);
        if (data != nullptr && *data != 0) {
            HostUnlockHandle(filterRecord->handleProcs, reinterpret_cast<Handle>(*data));
        }
    } catch (const NO_MEMORY_ERROR&) {
        Report(result, kOutOfMemoryErr);
    } catch (const std::bad_alloc&) {
        Report(result, kOutOfMemoryErr);
    } catch (...) {
        Report(result, kFilterFailedErr);
    }
}
