/*
 * Tests the text dump of ZuImage: Write stores plane 0 as a height line, a width line and a line
 * holding 1, followed by one value per line, row by row, and the path constructor reads such a
 * file back. Each test works in its own folder, created by mkdtemp in SetUp and removed in
 * TearDown. The tests pin the exact text with 30 decimals and check a bit-for-bit round trip of
 * special and random floats from a view, NaN, write errors that name the path and the errno text,
 * refusal of an image without planes, and malformed files whose messages name the file and the
 * fault. They also check that a reader refusing a bad header allocates no plane.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "image/zu_image.h"
#include "platform/ipp/ipp_memory.h"
#include "tests/image/image_compare.h"
#include "tests/image/image_fill.h"
#include "tests/platform/scoped_seams.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder for dump files, removed with everything in it afterwards.
class Dump : public testing::Test {
  protected:
    // mkdtemp replaces the XXXXXX in place, so the string then holds the created folder's name; a
    // null result means failure, and the ASSERT stops the test.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zu_dump_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir_ = pattern;
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string PathOf(const char* leaf) const { return (dir_ / leaf).string(); }

    std::string WriteText(const char* leaf, const std::string& text) const {
        const std::string path = PathOf(leaf);
        // Binary mode writes the text byte for byte, so test inputs such as the carriage-return
        // case reach the reader exactly as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Reads the whole file through rdbuf; a file that cannot be opened yields an empty string.
    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
};

// Pads the digits with zeros to exactly 30 decimals, e.g. Fixed("-1", "25") gives "-1.25" followed
// by 28 zeros; the dot sits at index 2, so the text is resized to 33 characters.
std::string Fixed(const char* integerPart, const char* digits) {
    std::string text = std::string(integerPart) + "." + digits;
    text.resize(text.find('.') + 31, '0');
    return text + "\n";
}

TEST_F(Dump, TheTextOfATwoByThreeImage) {
    ZuImage image(2, 3, 2);
    // Plane 0 holds rows {0.5, 0}, {-1.25, 3} and {0.1, 1.5e-30}: width 2, height 3.
    SetRows(image, 0, {{0.5f, 0.0f}, {-1.25f, 3.0f}, {0.1f, 1.5e-30f}});
    ZuImage plane1 = image.Plane(1);
    // Plane(1) views the image's own plane 1, so this fills it in the image itself.
    Fill(plane1, [](int, int, int) { return 7.0f; });  // only plane 0 is written
    const std::string path = PathOf("small.txt");
    image.Write(path.c_str());
    // The header gives height 3, then width 2, then 1; the six values follow row by row.
    const std::string expected = "3\n2\n1\n" + Fixed("0", "5") + Fixed("0", "") +
                                 Fixed("-1", "25") + Fixed("3", "") +
                                 // 0.1f widened to double, exactly
                                 Fixed("0", "100000001490116119384765625") +
                                 // too small for 30 decimals: the shortest form that reads back
                                 "1.5e-30\n";
    EXPECT_EQ(ReadText(path), expected);
}

// Every float class the text must carry: both zeros, subnormals, the extremes, infinities, values
// too small for 30 decimals, and random bit patterns. Written from a view, so rows are read with
// the parent's pitch.
TEST_F(Dump, WrittenAndReadBackBitForBit) {
    const float special[] = {0.0f,
                             -0.0f,
                             std::numeric_limits<float>::denorm_min(),
                             -FLT_MIN,
                             FLT_MAX,
                             -FLT_MAX,
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             1e-22f,
                             3.3e-21f,
                             0.1f,
                             1.0f / 3.0f,
                             16777217.0f};
    std::mt19937 rng(109);
    ZuImage parent(67, 41, 2);
    // Random bit patterns are redrawn until finite, so NaN never enters and infinities come only
    // from the special list.
    Fill(parent, [&](int, int, int) {
        float v;
        do {
            const std::uint32_t bits = rng();
            std::memcpy(&v, &bits, sizeof v);
        } while (!std::isfinite(v));
        return v;
    });
    // The view starts at (3, 2) inside a 67-wide parent, so its rows are 61 floats apart in
    // content but a parent's pitch apart in memory.
    ZuImage view = parent.ROI(3, 2, 61, 37);
    for (int i = 0; i < int(std::size(special)); ++i)
        PixelRef(view, 0, i, i % 5) = special[i];
    const std::string path = PathOf("random.txt");
    view.Write(path.c_str());
    const ZuImage back(path.c_str());
    EXPECT_EQ(back.storage, Owned);
    // The read-back image is compared with a copy of the view's plane 0, which is the only plane
    // that was written.
    EXPECT_TRUE(SamePixels(back, Snapshot(view.Plane(0))));
}

// NaN gets its own test because NaN never compares equal, so only isnan can check it.
TEST_F(Dump, NaNReadsBackAsNaN) {
    ZuImage image(2, 1, 1);
    SetRows(image, 0, {{std::numeric_limits<float>::quiet_NaN(), -1.0f}});
    const std::string path = PathOf("nan.txt");
    image.Write(path.c_str());
    const ZuImage back(path.c_str());
    EXPECT_TRUE(std::isnan(Pixel(back, 0, 0, 0)));
    EXPECT_EQ(Pixel(back, 0, 1, 0), -1.0f);
}

// A failed write is reported with the path and the reason, never taken for success.
TEST_F(Dump, WriteFailuresNameThePathAndTheReason) {
    ZuImage image(3, 2, 1);
    Fill(image, Marker);
    struct Case {
        std::string path;
        int error;
    };
    // A missing folder gives ENOENT and the test folder itself gives EISDIR; /dev/full opens but
    // fails on writing with ENOSPC.
    const Case cases[] = {
        {PathOf("no such folder/image.txt"), ENOENT},
        {dir_.string(), EISDIR},
        {"/dev/full", ENOSPC},  // opens, but nothing can be written
    };
    for (const Case& c : cases) {
        // Skipped on systems without /dev/full.
        if (c.error == ENOSPC && !fs::exists(c.path))
            continue;
        try {
            image.Write(c.path.c_str());
            ADD_FAILURE() << c.path << ": no error";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // The message must contain both the path and the system's text for the expected errno.
            EXPECT_NE(message.find(c.path), std::string::npos) << message;
            EXPECT_NE(message.find(std::strerror(c.error)), std::string::npos) << message;
        }
    }
}

TEST_F(Dump, AnImageWithoutPlanesIsNotWritten) {
    const ZuImage empty;
    const std::string path = PathOf("empty.txt");
    // The refusal throws IppStatus before any file is created.
    EXPECT_THROW(empty.Write(path.c_str()), IppStatus);
    EXPECT_FALSE(fs::exists(path));
}

// Each malformed dump throws a message naming the file and what is wrong with it. Headers are
// refused before the plane is allocated.
TEST_F(Dump, MalformedDumpsAreRefused) {
    // Six value lines fill the 2x3 body that the well-formed headers below ask for.
    const std::string v = "0.5\n";
    std::string sixValues;
    for (int i = 0; i < 6; ++i)
        sixValues += v;
    struct Case {
        const char* what;
        std::string text;
        const char* message;
        bool headerRefused;
    };
    const Case cases[] = {
        {"empty file", "", "ends before the height", true},
        {"short header", "3\n2\n", "ends before the plane line", true},
        {"negative height", "-3\n2\n1\n" + sixValues, "height is not a whole number", true},
        {"negative width", "3\n-2\n1\n" + sixValues, "width is not a whole number", true},
        {"height beyond int32", "4294967299\n2\n1\n" + sixValues, "height is too large", true},
        {"height beyond 64 bits", "99999999999999999999999\n2\n1\n", "height is too large", true},
        {"pixel count beyond int32", "65536\n32768\n1\n" + sixValues, "too large", true},
        {"zero width", "3\n0\n1\n", "width is 0", true},
        {"size with a sign", "+3\n2\n1\n" + sixValues, "not a whole number", true},
        {"size with a space", "3 \n2\n1\n" + sixValues, "not a whole number", true},
        {"third line not 1", "3\n2\n2\n" + sixValues, "line 3", true},
        {"a line that is not a number", "3\n2\n1\n" + v + v + "abc\n" + v + v + v, "line 6", false},
        {"a number followed by more", "3\n2\n1\n" + v + "0.5x\n" + v + v + v + v, "line 5", false},
        {"an empty value line", "3\n2\n1\n" + v + v + v + "\n" + v + v, "line 7", false},
        {"carriage returns", "3\n2\n1\n" + v + v + "0.5\r\n" + v + v + v, "not a number", false},
        {"value beyond float", "3\n2\n1\n" + v + "1e60\n" + v + v + v + v, "range", false},
        {"overlong line", "3\n2\n1\n" + std::string(200, '1') + "\n", "too long", false},
        {"one value line missing", "3\n2\n1\n" + v + v + v + v + v, "after 5 of 6", false},
        {"one value line too many", "3\n2\n1\n" + sixValues + v, "more than 6", false},
        {"last value cut short", "3\n2\n1\n" + v + v + v + v + v + "0.5", "line feed", false},
    };
    for (const Case& c : cases) {
        const std::string path = WriteText("bad.txt", c.text);
        // The allocation count taken before the read must be unchanged after a header refusal,
        // which shows the plane was never allocated.
        const long allocations = ipp_testing::PlaneAllocationCount();
        try {
            const ZuImage image(path.c_str());
            ADD_FAILURE() << c.what << ": read as " << image.size.width << "x" << image.size.height;
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        }
        if (c.headerRefused) {
            EXPECT_EQ(ipp_testing::PlaneAllocationCount(), allocations) << c.what;
        }
    }
}

TEST_F(Dump, AMissingFileIsReportedWithItsReason) {
    const std::string path = PathOf("missing.txt");
    try {
        const ZuImage image(path.c_str());
        ADD_FAILURE() << "read a missing file";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(std::strerror(ENOENT)), std::string::npos) << message;
    }
}

// After the failing read throws NO_MEMORY_ERROR, the same file must still read back equal to the
// image once the seam is gone.
TEST_F(Dump, APlaneThatCannotBeAllocatedThrowsNoMemory) {
    ZuImage image(4, 3, 1);
    Fill(image, Marker);
    const std::string path = PathOf("image.txt");
    image.Write(path.c_str());
    {
        const test_seams::FailPlaneAllocation failing(1);
        EXPECT_THROW(ZuImage{path.c_str()}, NO_MEMORY_ERROR);
    }
    EXPECT_TRUE(SamePixels(ZuImage(path.c_str()), image));
}

}  // namespace
