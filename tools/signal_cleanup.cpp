#include "tools/signal_cleanup.h"

#include <signal.h>

#include "files/io/atomic_file.h"

namespace talvik {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Async-signal-safe throughout. SA_RESETHAND has put back the default action, so the signal
// raised again ends the process once this handler returns.
void OnStopSignal(int signalNumber) {
    host::RemovePendingFiles();
    raise(signalNumber);
}

}  // namespace

void InstallSignalCleanup() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kStopSignals) {
        sigaddset(&action.sa_mask, signalNumber);
    }
    action.sa_flags = SA_RESETHAND;
    for (int signalNumber : kStopSignals) {
        struct sigaction previous {};
        // A signal the caller chose to ignore (nohup) stays ignored.
        if (sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(signalNumber, &action, nullptr);
    }
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace talvik
