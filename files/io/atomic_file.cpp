#include "files/io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "files/io/file_error.h"

namespace host {
namespace {

// Temporary files a signal handler must remove: a fixed table, since the handler may neither
// allocate nor lock. A slot is Free, Reserved while its path is written or after the file is gone,
// or Pending while the path names a file that is ours to remove.
enum SlotState : int { kFree, kReserved, kPending };
constexpr int kSlots = 8;
struct PendingSlot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};
PendingSlot gPending[kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "used from signal handlers");

int ReserveSlot() {
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (gPending[i].state.compare_exchange_strong(expected, kReserved)) {
            return i;
        }
    }
    return -1;
}

std::string Folder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The file a path names once symbolic links in its last component are followed; a dangling link
// gives the path it points at, which the commit then creates.
std::string FollowLinks(const std::string& path) {
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t length = readlink(current.c_str(), link.data(), link.size() - 1);
        if (length < 0) {
            FailWrite(path, errno);
        }
        const std::string to(link.data(), std::size_t(length));
        current = to[0] == '/' ? to : Join(Folder(current), to);
    }
    FailWrite(path, ELOOP);
}

// What a path names that is not a regular file.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

// Only a regular file is ever replaced: the rename would otherwise turn a device, a FIFO or a
// socket (such as a link to /dev/null) into a plain file. And, as cp does, a file the user may
// not write is not replaced, although its folder would allow it.
void CheckReplaceable(const std::string& target, const std::string& resolved) {
    struct stat info {};
    if (lstat(resolved.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            FailWrite(target, errno);
        }
        return;  // a new name
    }
    if (!S_ISREG(info.st_mode)) {
        const std::string what =
            resolved == target ? "it" : "it leads to '" + resolved + "', which";
        FailWrite(target, what + " is " + KindOf(info.st_mode) + ", not a regular file");
    }
    if (access(resolved.c_str(), W_OK) != 0) {
        FailWrite(target, errno);
    }
}

// mkstemp-style names, made here so that the name is recorded before the file exists.
std::string RandomSuffix() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device device;
    std::uniform_int_distribution<int> pick(0, int(sizeof kLetters) - 2);
    std::string suffix(6, 'X');
    for (char& c : suffix) {
        c = kLetters[pick(device)];
    }
    return suffix;
}

// A new file gets the usual mode: what a plain create would give under the current umask.
mode_t DefaultFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The replaced file's permission bits and, where allowed, its owner and group; chown first, as it
// may clear set-user-ID bits.
void TakeAttributes(int fd, const std::string& replaced) {
    struct stat old {};
    if (stat(replaced.c_str(), &old) != 0) {
        fchmod(fd, DefaultFileMode());
        return;
    }
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Not root: the group alone may still be ours to give.
        [[maybe_unused]] const int ignored = fchown(fd, uid_t(-1), old.st_gid);
    }
    fchmod(fd, old.st_mode & 07777);
}

void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
    if (from.empty()) {
        return;
    }
    for (std::size_t at = text->find(from); at != std::string::npos;
         at = text->find(from, at + to.size())) {
        text->replace(at, from.size(), to);
    }
}

}  // namespace

std::string TemporaryNamePrefix(const std::string& baseName, std::size_t nameMax) {
    constexpr std::size_t kAdded = 2 + 6;  // the two dots and the random suffix
    const std::size_t room = nameMax > kAdded ? nameMax - kAdded : 0;
    return "." + baseName.substr(0, room) + ".";
}

void RemovePendingFiles() {
    for (PendingSlot& slot : gPending) {
        if (slot.state.load() == kPending) {
            unlink(slot.path);
        }
    }
}

AtomicFile::AtomicFile(std::string targetPath) : targetPath_(std::move(targetPath)) {
    resolvedPath_ = FollowLinks(targetPath_);
    // Checked now so that a run is not spent on a result that cannot be saved.
    CheckReplaceable(targetPath_, resolvedPath_);
    if (access(Folder(resolvedPath_).c_str(), W_OK | X_OK) != 0) {
        FailWrite(targetPath_, errno);
    }
}

AtomicFile::~AtomicFile() {
    Remove();
}

void AtomicFile::Create() {
    const std::string folder = Folder(resolvedPath_);
    const long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::string prefix = Join(
        folder, TemporaryNamePrefix(BaseName(resolvedPath_), nameMax > 0 ? nameMax : NAME_MAX));
    if (prefix.size() + 6 >= PATH_MAX) {
        FailWrite(targetPath_, ENAMETOOLONG);
    }
    slot_ = ReserveSlot();
    if (slot_ < 0) {
        FailWrite(targetPath_, "too many files open for writing");
    }
    PendingSlot& slot = gPending[slot_];
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath_ = prefix + RandomSuffix();
        std::memcpy(slot.path, temporaryPath_.c_str(), temporaryPath_.size() + 1);
        // Recorded before the file exists, so that no signal finds a file of ours unrecorded.
        slot.state.store(kPending);
        fd_ = open(slot.path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            return;
        }
        const int error = errno;
        slot.state.store(kReserved);
        temporaryPath_.clear();
        if (error != EEXIST) {
            FailWrite(targetPath_, error);
        }
    }
    FailWrite(targetPath_, EEXIST);
}

// Works from the slot's copy of the name: it allocates nothing, so it also works when memory
// has run out.
void AtomicFile::Remove() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (slot_ >= 0) {
        if (!committed_ && gPending[slot_].state.load() == kPending) {
            unlink(gPending[slot_].path);
        }
        gPending[slot_].state.store(kFree);
        slot_ = -1;
    }
    temporaryPath_.clear();
}

void AtomicFile::Write(const std::function<void(const std::string& temporaryPath)>& writer) {
    if (fd_ >= 0 || committed_) {
        // A second write is the caller's mistake, not a fault of the file.
        throw std::logic_error("cannot write '" + targetPath_ + "' twice");
    }
    Create();
    try {
        writer(temporaryPath_);
    } catch (const FileError& error) {
        std::string temporary = std::move(temporaryPath_);
        Remove();
        // The user knows the file by the name given, not by the hidden one.
        std::string message = error.what();
        ReplaceAll(&message, temporary, targetPath_);
        ReplaceAll(&message, BaseName(temporary), BaseName(targetPath_));
        throw FileError(message);
    } catch (...) {
        Remove();
        throw;
    }
}

void AtomicFile::Commit() {
    if (fd_ < 0) {
        FailWrite(targetPath_, "nothing was written");
    }
    // Made now: once the rename is done nothing may fail, not even for want of memory.
    const std::string folder = Folder(resolvedPath_);
    TakeAttributes(fd_, resolvedPath_);
    // The data reaches the disk before the name does, so a crash leaves the old file or the new.
    if (fsync(fd_) != 0) {
        FailWrite(targetPath_, errno);
    }
    const int fd = std::exchange(fd_, -1);
    if (close(fd) != 0) {
        FailWrite(targetPath_, errno);
    }
    if (std::rename(temporaryPath_.c_str(), resolvedPath_.c_str()) != 0) {
        FailWrite(targetPath_, errno);
    }
    committed_ = true;
    gPending[slot_].state.store(kFree);
    slot_ = -1;
    // The rename itself is made durable; a folder that cannot be flushed (some file systems
    // refuse) changes nothing of the result, which is in place.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
}

}  // namespace host
