// What `talvik` leaves in the user's folder: a replaced output keeps its mode and links, a failed
// write names OUTPUT and leaves the old file, a stop signal leaves no temporary file behind, and
// what is not a regular file, or not the user's to write, is never replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

#include "files/image_file.h"
#include "tests/fixtures/run_tool.h"
#include "tests/fixtures/test_support.h"

namespace {

using host_test::RunTool;
using host_test::ScratchFolder;

std::vector<std::string> Names(const ScratchFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string WriteInput(const ScratchFolder& folder, int width, int height) {
    host::Document document(width, height, 3, 16);
    host_test::FillPattern(document);
    const std::string input = folder.File("in.tif");
    host::WriteImageFile(input, host::FileFormat::Tiff, document);
    return input;
}

TEST(TalvikOutput, AReplacedOutputKeepsItsModeAndItsLink) {
    ScratchFolder folder;
    const std::string input = WriteInput(folder, 20, 10);
    const std::string real = folder.File("real.tif");
    std::ofstream(real) << "previous result";
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    std::filesystem::create_symlink("real.tif", folder.File("link.tif"));

    const host_test::ToolRun run = RunTool({input, folder.File("link.tif")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.tif")));
    struct stat info {};
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode_t(0600));
    EXPECT_NO_THROW(host::ReadImageFile(real));
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"in.tif", "link.tif", "real.tif"}));
}

// The file system node of each kind a user may find at OUTPUT's name; false when this user
// cannot make one.
struct NodeCase {
    const char* kind;
    std::function<bool(const std::string& path)> make;
};

bool MakeSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool made =
        fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) {
        close(fd);
    }
    return made;
}

const NodeCase kNodeCases[] = {
    {"a directory", [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }},
    {"a FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0666) == 0; }},
    {"a socket", MakeSocket},
    // The very node of /dev/null, where the superuser may make one.
    {"a character device",
     [](const std::string& path) {
         return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
     }},
};

// Refused, saying what OUTPUT is, also through a link, and before the input is read (a missing
// input is not even noticed); the node stays as it was.
TEST(TalvikOutput, WhatIsNotARegularFileIsNeverReplaced) {
    for (const NodeCase& c : kNodeCases) {
        for (bool throughLink : {false, true}) {
            ScratchFolder folder;
            const std::string input = WriteInput(folder, 20, 10);
            const std::string node = folder.File("node.tif");
            if (!c.make(node)) {
                continue;  // not this user's to make
            }
            struct stat before {};
            ASSERT_EQ(lstat(node.c_str(), &before), 0);
            std::string output = node;
            if (throughLink) {
                output = folder.File("link.tif");
                std::filesystem::create_symlink("node.tif", output);
            }
            const std::vector<std::string> names = Names(folder);
            for (const std::string& in : {input, folder.File("missing.tif")}) {
                const host_test::ToolRun run = RunTool({in, output});
                EXPECT_EQ(run.exitCode, 1) << c.kind << run.err;
                EXPECT_NE(run.err.find("cannot write '" + output + "'"), std::string::npos)
                    << run.err;
                EXPECT_NE(run.err.find(std::string("is ") + c.kind + ", not a regular file"),
                          std::string::npos)
                    << run.err;
            }
            struct stat after {};
            ASSERT_EQ(lstat(node.c_str(), &after), 0) << c.kind;
            EXPECT_EQ(after.st_mode, before.st_mode) << c.kind;
            EXPECT_EQ(after.st_rdev, before.st_rdev) << c.kind;
            EXPECT_EQ(Names(folder), names) << c.kind;
        }
    }
}

// As cp refuses it: a file the user may not write is not replaced, although the folder would
// allow a new file there. The superuser may write anything, so the tool then runs as nobody.
TEST(TalvikOutput, AnOutputTheUserMayNotWriteIsRefused) {
    ScratchFolder folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
    const std::string input = WriteInput(folder, 20, 10);
    ASSERT_EQ(chmod(input.c_str(), 0644), 0);
    const std::string output = folder.File("out.tif");
    std::ofstream(output) << "previous result";
    ASSERT_EQ(chmod(output.c_str(), 0444), 0);
    const bool superuser = geteuid() == 0;
    const std::string asSomeoneElse =
        superuser ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";

    const host_test::ToolRun run = RunTool({input, output}, asSomeoneElse);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.err, "talvik: cannot write '" + output + "': Permission denied\n");
    EXPECT_EQ(host_test::ReadText(output), "previous result");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"in.tif", "out.tif"}));

    if (superuser) {
        const host_test::ToolRun root = RunTool({input, output});
        EXPECT_EQ(root.exitCode, 0) << root.err;
        EXPECT_NO_THROW(host::ReadImageFile(output));
    }
}

// The longest names a folder takes: the hidden temporary name must not be longer.
TEST(TalvikOutput, OutputNamesUpToTheLimitAreWritten) {
    ScratchFolder folder;
    const std::string input = WriteInput(folder, 20, 10);
    const std::string name = std::string(NAME_MAX - 4, 'o') + ".tif";
    const host_test::ToolRun run = RunTool({input, folder.File(name)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NO_THROW(host::ReadImageFile(folder.File(name)));
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"in.tif", name}));
}

// A write that fails (here past the file size limit, which would otherwise kill the process with
// SIGXFSZ) names OUTPUT, not the hidden file, and leaves the old output and nothing else.
TEST(TalvikOutput, AFailedWriteNamesOutputAndLeavesTheOldFile) {
    ScratchFolder folder;
    const std::string input = WriteInput(folder, 300, 200);
    const std::string output = folder.File("out.tif");
    std::ofstream(output) << "previous result";
    // 64 KiB: the input was written before the limit; the 360 KB result cannot be.
    const host_test::ToolRun run = RunTool({input, output}, "ulimit -f 64; ");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.err.rfind("talvik: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("'" + output + "'"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("/.out.tif."), std::string::npos) << run.err;
    EXPECT_EQ(host_test::ReadText(output), "previous result");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"in.tif", "out.tif"}));
}

// Runs the tool with `preload` loaded first, its output and errors thrown away, and returns its
// process id. The stop signals have their default action in it, whatever the test's caller set.
pid_t StartTool(const std::vector<std::string>& arguments, const std::string& preload) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        if (text.rfind("LD_PRELOAD=", 0) != 0 && text.rfind("ASAN_OPTIONS=", 0) != 0) {
            environment.push_back(text);
        }
    }
    // The sanitizers' runtime would refuse to come second in the list of libraries.
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment.push_back("LD_PRELOAD=" + preload);
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                          ":verify_asan_link_order=0");
    std::vector<std::string> words = {TALVIK_TOOL_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv, envp;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&defaults, signalNumber);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Waits for `pid` to stop (`stopped`) or to end; gives up after a minute, killing it.
bool WaitFor(pid_t pid, bool stopped, int* status) {
    for (int tenths = 0; tenths < 600; ++tenths) {
        const pid_t done = waitpid(pid, status, stopped ? WUNTRACED | WNOHANG : WNOHANG);
        if (done == pid) {
            return true;
        }
        usleep(100000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, status, 0);
    return false;
}

// talvik itself, held while its complete temporary file sits beside OUTPUT, then told to stop:
// the temporary file goes, the old OUTPUT stays, and the process ends as the signal ends it.
TEST(TalvikOutput, AStopSignalRemovesTheTemporaryFileAndEndsTheProcess) {
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        ScratchFolder folder;
        const std::string input = WriteInput(folder, 40, 30);
        const std::string output = folder.File("out.tif");
        std::ofstream(output) << "previous result";

        const pid_t pid = StartTool({input, output}, TALVIK_STOP_AT_FSYNC_PATH);
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_TRUE(WaitFor(pid, true, &status)) << "the tool never stopped";
        ASSERT_TRUE(WIFSTOPPED(status)) << "ended with status " << status;
        const std::vector<std::string> during = Names(folder);
        EXPECT_EQ(during.size(), 3u) << "no temporary file beside OUTPUT";
        kill(pid, signalNumber);
        kill(pid, SIGCONT);
        ASSERT_TRUE(WaitFor(pid, false, &status)) << "the tool did not end";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
        EXPECT_EQ(host_test::ReadText(output), "previous result");
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"in.tif", "out.tif"}));
    }
}

// A result that may not have reached the disk is not put in place: with every fsync failing with
// EIO, the run fails naming OUTPUT and the cause, and OUTPUT is as it was, or absent.
TEST(TalvikOutput, AFailedFlushToTheDiskFailsTheRunAndLeavesOutputAsItWas) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The sanitizers' runtime would refuse to come second in the list of libraries.
    const std::string preload =
        "LD_PRELOAD=" + host_test::Quoted(TALVIK_FAIL_FSYNC_PATH) + " ASAN_OPTIONS=" +
        host_test::Quoted(std::string(asan ? asan : "") + ":verify_asan_link_order=0") + " ";
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "existing OUTPUT" : "new OUTPUT");
        ScratchFolder folder;
        const std::string input = WriteInput(folder, 20, 10);
        const std::string output = folder.File("out.tif");
        if (existing) {
            std::ofstream(output) << "previous result";
        }

        const host_test::ToolRun run = RunTool({input, output}, preload);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "talvik: cannot write '" + output + "': " + std::strerror(EIO) + "\n");
        if (existing) {
            EXPECT_TRUE(host_test::ReadText(output) == "previous result") << "OUTPUT replaced";
            EXPECT_EQ(Names(folder), (std::vector<std::string>{"in.tif", "out.tif"}));
        } else {
            EXPECT_EQ(Names(folder), (std::vector<std::string>{"in.tif"}));
        }
    }
}

// A plug-in whose run fails: the tool says so with exit 1, and OUTPUT is as it was, or absent.
TEST(TalvikOutput, AFailingPlugInLeavesOutputAsItWas) {
    ScratchFolder folder;
    const std::string tool = folder.File("talvik");
    std::filesystem::copy_file(TALVIK_TOOL_PATH, tool);
    std::filesystem::copy_file(TALVIK_FAILING_PLUGIN_PATH, folder.File("talvik_plugin.so"));
    const std::string input = WriteInput(folder, 20, 10);
    const std::string old = folder.File("old.tif");
    std::ofstream(old) << "previous result";

    for (const std::string& output : {old, folder.File("new.tif")}) {
        std::string command = host_test::Quoted(tool) + " " + host_test::Quoted(input) + " " +
                              host_test::Quoted(output) + " 2>" +
                              host_test::Quoted(folder.File("err"));
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << output;
        const std::string err = host_test::ReadText(folder.File("err"));
        EXPECT_EQ(err.rfind("talvik: the filter ended with result -108", 0), 0u) << err;
        std::filesystem::remove(folder.File("err"));
    }
    EXPECT_EQ(host_test::ReadText(old), "previous result");
    EXPECT_EQ(Names(folder),
              (std::vector<std::string>{"in.tif", "old.tif", "talvik", "talvik_plugin.so"}));
}

}  // namespace
