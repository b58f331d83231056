// Once talvik has put its output in place the run has succeeded: a library whose clean-up at exit
// aborts must not turn it into a failure.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/image_file.h"
#include "tests/fixtures/run_tool.h"
#include "tests/fixtures/test_support.h"

namespace {

using host_test::RunTool;
using host_test::ScratchFolder;

// Runs the tool with the aborting library loaded first. The sanitizers' runtime would refuse to
// come second in the list of libraries; it is told not to check.
host_test::ToolRun RunWithAbortAtExit(const std::vector<std::string>& arguments) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string prefix =
        "LD_PRELOAD=" + host_test::Quoted(TALVIK_ABORT_AT_EXIT_PATH) + " ASAN_OPTIONS=" +
        host_test::Quoted(std::string(asan ? asan : "") + ":verify_asan_link_order=0") + " ";
    return RunTool(arguments, prefix);
}

TEST(TalvikExit, ACommittedRunSucceedsWhateverCleanUpAtExitDoes) {
    // The library does abort a program that leaves through the usual exit.
    EXPECT_NE(RunWithAbortAtExit({"--help"}).exitCode, 0);

    ScratchFolder folder;
    host::Document picture(9, 7, 3, 8);
    host_test::FillPattern(picture);
    host::WriteImageFile(folder.File("in.tif"), host::FileFormat::Tiff, picture);
    const host_test::ToolRun run =
        RunWithAbortAtExit({folder.File("in.tif"), folder.File("out.tif")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder.File("out.tif")));
}

}  // namespace
