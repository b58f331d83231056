// Preloaded into the talvik tool by a test: a library whose clean-up at exit aborts, as a runtime
// torn down under memory pressure may.
#include <cstdlib>

namespace {

__attribute__((destructor)) void AbortAtExit() {
    std::abort();
}

}  // namespace
