// Preloaded into the talvik tool by a test: every flush of a file to the disk fails with an I/O
// error, as on a failing disk or a network file system that lost the data. Built plain, as a
// system library would be.
#include <cerrno>

extern "C" int fsync(int) {
    errno = EIO;
    return -1;
}
