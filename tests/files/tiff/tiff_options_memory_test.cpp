// libtiff's open options are allocated for every TIFF opened, to read or to write; when that
// allocation fails the host reports out of memory instead of crashing, and an output being
// written leaves no temporary file behind.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cerrno>
#include <new>

#include "files/image_file.h"
#include "files/io/atomic_file.h"
#include "host/host_error.h"
#include "tests/fixtures/test_support.h"

namespace {

bool gFailNextOptions = false;

}  // namespace

// Stands in for libtiff's own for this test program: fails once when asked, else passes on.
extern "C" TIFFOpenOptions* TIFFOpenOptionsAlloc() {
    if (gFailNextOptions) {
        gFailNextOptions = false;
        return nullptr;
    }
    using Alloc = TIFFOpenOptions* (*)();
    static const auto real = reinterpret_cast<Alloc>(dlsym(RTLD_NEXT, "TIFFOpenOptionsAlloc"));
    return real();
}

namespace {

bool gNoMemoryForNextStrip = false;

}  // namespace

// Stands in for libtiff's own: when asked, fails once as libtiff does when a decoder cannot have
// its buffer (it reports in its own words, and malloc has set errno).
extern "C" tmsize_t TIFFReadEncodedStrip(TIFF* tiff, uint32_t strip, void* buffer, tmsize_t size) {
    if (gNoMemoryForNextStrip) {
        gNoMemoryForNextStrip = false;
        errno = ENOMEM;
        TIFFErrorExtR(tiff, "TIFFReadEncodedStrip", "No space for strip buffer");
        return -1;
    }
    using Read = tmsize_t (*)(TIFF*, uint32_t, void*, tmsize_t);
    static const auto real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "TIFFReadEncodedStrip"));
    return real(tiff, strip, buffer, size);
}

namespace {

TEST(TiffDecoding, ABufferTheDecoderCannotHaveIsOutOfMemoryNotDamage) {
    host_test::ScratchFolder folder;
    host::Document document(5, 4, 3, 8);
    host_test::FillPattern(document);
    const std::string input = folder.File("in.tif");
    host::WriteImageFile(input, host::FileFormat::Tiff, document);
    gNoMemoryForNextStrip = true;
    EXPECT_THROW(host::ReadImageFile(input), std::bad_alloc);
    EXPECT_FALSE(gNoMemoryForNextStrip) << "the read did not decode through libtiff's call";
    EXPECT_TRUE(host_test::SamePixels(host::ReadImageFile(input), document));
}

TEST(TiffOpenOptions, MissingMemoryIsReportedForReadingAndWriting) {
    host_test::ScratchFolder folder;
    host::Document document(5, 4, 3, 8);
    host_test::FillPattern(document);
    const std::string input = folder.File("in.tif");
    host::WriteImageFile(input, host::FileFormat::Tiff, document);

    gFailNextOptions = true;
    EXPECT_THROW(host::ReadImageFile(input), std::bad_alloc);
    EXPECT_FALSE(gFailNextOptions) << "the read did not open the file through the options";

    {
        host::AtomicFile output(folder.File("out.tif"));
        gFailNextOptions = true;
        EXPECT_THROW(host::WriteImageFile(output.temporaryPath(), host::FileFormat::Tiff, document),
                     std::bad_alloc);
        EXPECT_FALSE(gFailNextOptions);
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"in.tif"});
    EXPECT_TRUE(host_test::SamePixels(host::ReadImageFile(input), document));
}

}  // namespace
