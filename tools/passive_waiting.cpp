#include "tools/passive_waiting.h"

#include <unistd.h>

#include <cstdlib>

namespace talvik {

void EnsurePassiveWaiting(char** argv) {
    if (std::getenv("OMP_WAIT_POLICY") != nullptr || std::getenv("GOMP_SPINCOUNT") != nullptr) {
        return;
    }
    // Set before the new start, so that it cannot start itself again.
    if (setenv("OMP_WAIT_POLICY", "PASSIVE", 0) != 0) {
        return;
    }
    execv("/proc/self/exe", argv);
    // Still here: the run goes on with the runtime's default policy.
}

}  // namespace talvik
