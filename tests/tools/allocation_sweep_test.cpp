// Every allocation of a whole run (read the file, run the plug-in through the host, write the
// result) failed in turn, one at a time: image planes, work buffers, handles (globals, parameter
// block, descriptors), the host's document and delivery buffers, and every allocation the
// project's code makes with new (plane-pointer arrays, descriptor reader and writer state). Each
// such run must end with an error, leave the old output exactly as it was and nothing else in the
// folder; or, where the failure is absorbed, give the same file as a run without failures. Leaks
// show under ASan.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <new>

#include "document/pixel_buffer.h"
#include "files/image_file.h"
#include "files/io/atomic_file.h"
#include "files/tiff/tiff_metadata.h"
#include "host/filter_host.h"
#include "host/handles.h"
#include "host/result_codes.h"
#include "platform/filter_api/script_keys.h"
#include "platform/ipp/ipp_memory.h"
#include "tests/fixtures/test_support.h"

extern "C" void PluginMain(int16 selector, FilterRecord* filterRecord, std::intptr_t* data,
                           int16* result);

// The seam for plain `new`: while armed, the Nth allocation made by the project's code (linked
// into this program) fails; the libraries below it (OpenCV, libtiff, the C++ runtime) answer for
// their own.
namespace {
std::atomic<long> gNewCount{0};
std::atomic<long> gNewFailAt{0};  // 0: off

bool FromThisProgram(const void* caller) {
    static const void* const base = [] {
        Dl_info info{};
        dladdr(reinterpret_cast<const void*>(&FromThisProgram), &info);
        return info.dli_fbase;
    }();
    Dl_info info{};
    return dladdr(caller, &info) != 0 && info.dli_fbase == base;
}

void* Allocate(std::size_t size, const void* caller) {
    if (FromThisProgram(caller) && gNewCount.fetch_add(1) + 1 == gNewFailAt.load()) {
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = Allocate(size, __builtin_return_address(0))) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Allocate(size, __builtin_return_address(0))) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, __builtin_return_address(0));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using host_test::ScratchFolder;

std::string Contents(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One kind of allocation: how to fail its Nth call from now, and how many calls were made.
struct Seam {
    const char* name;
    std::function<void(long)> failNth;  // 0 switches off
    std::function<long()> count;
};

const Seam kSeams[] = {
    {"plane", [](long n) { ipp_testing::FailNthPlaneAllocation(int(n)); },
     [] { return ipp_testing::PlaneAllocationCount(); }},
    {"buffer", [](long n) { ipp_testing::FailNthBufferAllocation(int(n)); },
     [] { return ipp_testing::BufferAllocationCount(); }},
    {"handle", [](long n) { host::testing::FailNewHandle(int(n)); },
     [] { return host::testing::NewHandleCount(); }},
    {"pixel buffer", [](long n) { host::testing::FailNthPixelBuffer(int(n)); },
     [] { return host::testing::PixelBufferCount(); }},
    {"new",
     [](long n) {
         gNewFailAt.store(0);
         gNewCount.store(0);
         gNewFailAt.store(n);
     },
     [] { return gNewCount.load(); }},
};

struct RunKind {
    const char* name;
    int planes;
    int depth;
    int channel;  // 1: luminance, 0: each plane on its own
    // Stored with associated alpha and two reduced-resolution previews.
    bool associatedWithPreviews = false;
};

// A run as talvik makes it; the error message, or empty on success.
std::string RunAsTalvik(const std::string& input, const std::string& output, int channel) {
    try {
        host::AtomicFile file(output);
        host::Document document = host::ReadImageFile(input);
        host::Descriptor settings;
        settings.PutInteger(kKeyChannel, channel);
        settings.PutFloat(kKeyDarkRadius, 2.0);
        host::FilterHost filterHost(PluginMain);
        const host::RunOutcome outcome = filterHost.Run(document, &settings);
        if (outcome.result != 0) {
            return "the filter ended with result " + host::DescribeResult(outcome.result);
        }
        file.Write([&](const std::string& path) {
            host::WriteImageFile(path, host::FileFormat::Tiff, document);
        });
        file.Commit();
        return "";
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::exception& error) {
        return error.what();
    }
}

class AllocationSweep : public ::testing::TestWithParam<RunKind> {};

TEST_P(AllocationSweep, EveryFailedAllocationEndsCleanly) {
    const RunKind& kind = GetParam();
    ScratchFolder folder;
    host::Document picture(23, 17, kind.planes, kind.depth);
    host_test::FillPattern(picture, 5);
    if (kind.associatedWithPreviews) {
        picture.metadata().alphaKind = host::AlphaKind::Associated;
        auto record = std::make_unique<host::TiffMetadata>();
        record->previews = {{11, 8, false, 1, 0, 0}, {5, 4, true, 1, 0, 0}};
        picture.metadata().format = std::move(record);
    }
    const std::string input = folder.File("in.tif");
    const std::string output = folder.File("out.tif");
    host::WriteImageFile(input, host::FileFormat::Tiff, picture);

    // A run without failures gives the reference file and the number of calls of each kind.
    std::vector<long> before;
    for (const Seam& seam : kSeams) {
        seam.failNth(0);
        before.push_back(seam.count());
    }
    ASSERT_EQ(RunAsTalvik(input, output, kind.channel), "");
    std::vector<long> calls;
    for (std::size_t i = 0; i < std::size(kSeams); ++i) {
        calls.push_back(kSeams[i].count() - before[i]);
    }
    const std::string reference = Contents(output);

    for (std::size_t s = 0; s < std::size(kSeams); ++s) {
        const Seam& seam = kSeams[s];
        EXPECT_GT(calls[s], 0) << seam.name;
        for (long n = 1; n <= calls[s]; ++n) {
            std::ofstream(output, std::ios::trunc) << "previous result";
            seam.failNth(n);
            const std::string error = RunAsTalvik(input, output, kind.channel);
            seam.failNth(0);
            const std::string now = Contents(output);
            if (error.empty()) {
                EXPECT_EQ(now, reference) << seam.name << " " << n << ": a different result";
            } else {
                EXPECT_EQ(now, "previous result") << seam.name << " " << n << ": " << error;
                EXPECT_NE(error.find("out of memory"), std::string::npos)
                    << seam.name << " " << n << ": " << error;
            }
            std::size_t files = 0;
            for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
                (void)entry;
                ++files;
            }
            EXPECT_EQ(files, 2u) << seam.name << " " << n << ": a temporary file stayed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AllocationSweep,
                         ::testing::Values(RunKind{"Luminance8", 3, 8, 1},
                                           RunKind{"PerPlane16WithAlpha", 4, 16, 0},
                                           RunKind{"Grey32", 1, 32, 1},
                                           RunKind{"AssociatedAlphaWithPreviews8", 4, 8, 1, true}),
                         [](const ::testing::TestParamInfo<RunKind>& info) {
                             return info.param.name;
                         });

}  // namespace
