// Preloaded into the talvik tool by a test: the first flush of a file to the disk, which comes
// when the temporary output is complete and not yet renamed over OUTPUT, stops the process, so
// that the test can signal it there. Built plain, as a system library would be.
#include <dlfcn.h>
#include <signal.h>

#include <atomic>

extern "C" int fsync(int fd) {
    static std::atomic<bool> stopped{false};
    if (!stopped.exchange(true)) {
        raise(SIGSTOP);
    }
    using Fsync = int (*)(int);
    static const auto next = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    return next(fd);
}
