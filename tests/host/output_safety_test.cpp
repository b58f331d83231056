// What `talvik` leaves in the user's folder: a replaced output keeps its mode and links, a failed
// write names OUTPUT and leaves the old file, a stop signal leaves no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <climits>
#include <fstream>

#include "host/atomic_file.h"
#include "host/image_file.h"
#include "run_tool.h"
#include "test_support.h"
#include "tools/signal_cleanup.h"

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

// The handler talvik installs: a stop signal while the result is being written removes the
// temporary file, and the process ends as the signal would have ended it.
TEST(TalvikOutputDeathTest, AStopSignalRemovesTheTemporaryFileAndEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        ScratchFolder folder;
        EXPECT_EXIT(
            {
                talvik::InstallSignalCleanup();
                host::AtomicFile file(folder.File("out.tif"));
                file.Write([&](const std::string& path) {
                    std::ofstream(path) << "half";
                    raise(signalNumber);
                });
            },
            ::testing::KilledBySignal(signalNumber), "")
            << signalNumber;
        EXPECT_TRUE(Names(folder).empty()) << signalNumber;
    }
}

}  // namespace
