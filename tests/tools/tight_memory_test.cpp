// When memory is short the tool either does its work with what it can have or says "out of
// memory" in its own words: a thread it cannot start is left out of the team (the OpenMP runtime
// would end the process with its own message), a module the loader cannot map is out of memory.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "files/image_file.h"
#include "files/png/png_metadata.h"
#include "host/host_error.h"
#include "host/plugin_module.h"
#include "tests/address_space_limit.h"
#include "tests/fixtures/raw_files.h"
#include "tests/fixtures/run_tool.h"
#include "tests/fixtures/test_support.h"

namespace {

using host_test::ScratchFolder;

using test_build::kSanitized;

// Eight threads of 1 GB stacks cannot fit in 3 GB of address space: the team is cut to the
// threads that can start, and the result is the one a full team gives.
TEST(TalvikThreads, ThreadsThatCannotStartAreLeftOut) {
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizers' runtime cannot start under an address-space limit";
    }
    ScratchFolder folder;
    host::Document document(300, 200, 3, 8);
    host_test::FillPattern(document);
    const std::string input = folder.File("in.tif");
    host::WriteImageFile(input, host::FileFormat::Tiff, document);
    const host_test::ToolRun full =
        host_test::RunTool({input, folder.File("full.tif")}, "OMP_NUM_THREADS=8 ");
    ASSERT_EQ(full.exitCode, 0) << full.err;
    for (const char* stack : {"ulimit -s 1000000; ", "OMP_STACKSIZE=1G "}) {
        const host_test::ToolRun run =
            host_test::RunTool({input, folder.File("cut.tif")},
                               std::string("ulimit -v 3000000; ") + stack + "OMP_NUM_THREADS=8 ");
        EXPECT_EQ(run.exitCode, 0) << stack;
        EXPECT_EQ(run.err, "") << stack;
        EXPECT_TRUE(host_test::SamePixels(host::ReadImageFile(folder.File("cut.tif")),
                                          host::ReadImageFile(folder.File("full.tif"))))
            << stack;
    }
}

// Run in a child: loads the module with no address space left to map it; exits 0 when that is
// reported as out of memory (std::bad_alloc, which the tool reports as "out of memory"), 2 with
// the message when it is reported as another failure, 1 when the module loads.
[[noreturn]] void LoadWithNoRoom() {
    test_build::LimitAddressSpaceToRoomOf((1u << 16));
    try {
        host::PluginModule module(TALVIK_PLUGIN_PATH);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "out of memory\n");
        std::exit(0);
    } catch (const host::HostError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        std::exit(2);
    }
    std::exit(1);
}

TEST(PluginModuleDeathTest, AModuleThatCannotBeMappedIsOutOfMemory) {
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizers' runtime cannot run under an address-space limit";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoadWithNoRoom(), ::testing::ExitedWithCode(0), "out of memory");
}

TEST(PluginModule, AMissingModuleKeepsTheLoadersAccount) {
    try {
        host::PluginModule module("/nonexistent/talvik_plugin.so");
        FAIL() << "loaded";
    } catch (const host::HostError& error) {
        EXPECT_NE(std::string(error.what()).find(std::strerror(ENOENT)), std::string::npos)
            << error.what();
        EXPECT_EQ(std::string(error.what()).find("out of memory"), std::string::npos);
    }
}

// Run in a child: reads a PNG whose one text chunk needs more than `room`; exits 0 when that is
// out of memory, 1 when the chunk was left out without a word.
[[noreturn]] void ReadWithRoomOf(const std::string& path, std::uint64_t room) {
    test_build::LimitAddressSpaceToRoomOf(room);
    try {
        const host::Document document = host::ReadImageFile(path);
        std::fprintf(stderr, "read with %zu chunks\n",
                     host::PngMetadataOf(document.metadata())->chunks.size());
        std::exit(1);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "out of memory\n");
        std::exit(0);
    }
}

// libpng's copy of the chunk cannot be had, then only the host's own copy of it.
TEST(PngChunkDeathTest, AChunkWithoutRoomIsOutOfMemoryNotLeftOut) {
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizers' runtime cannot run under an address-space limit";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder folder;
    const std::string input = folder.File("text.png");
    host_test::RawPngChunks chunks;
    chunks.texts = {{PNG_TEXT_COMPRESSION_NONE, "Comment", std::string(64 << 20, 'c'), false}};
    host_test::RawImage image = host_test::BlankImage(4, 4, 1, 8);
    host_test::FillStored(&image, [](const host_test::SamplePlace&) { return 9; });
    ASSERT_TRUE(host_test::WriteRawPng(input, image, false, chunks));
    for (const std::uint64_t room : {std::uint64_t{32} << 20, std::uint64_t{96} << 20}) {
        EXPECT_EXIT(ReadWithRoomOf(input, room), ::testing::ExitedWithCode(0), "out of memory")
            << room;
    }
}

}  // namespace
