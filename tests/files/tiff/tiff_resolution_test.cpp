// A TIFF's resolution is held as the numbers the file stores and written back as them, whatever
// type the file stores it as; libtiff alone hands out a float and writes a fraction of its own.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "files/image_file.h"
#include "tests/fixtures/hand_made_tiff.h"
#include "tests/fixtures/test_support.h"

namespace {

using host_test::StoredEntry;
using host_test::StoredNumbers;

// Copies an object's bytes as they lie in memory; the Float and Double rows store their values
// this way.
std::vector<std::uint8_t> Bytes(const void* data, std::size_t size) {
    const auto* begin = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(begin, begin + size);
}

// The type and count both resolution entries are stored with, their bytes, and the fraction
// expected back.
struct StoredCase {
    const char* name;
    int type;
    std::uint64_t count;
    std::vector<std::uint8_t> stored;  // little-endian, as the hand-made file is
    std::uint32_t numerator;
    std::uint32_t denominator;
};

void PrintTo(const StoredCase& c, std::ostream* out) {
    *out << c.name;
}

// 72.5 is 145/2 exactly in a float.
const float kFloat = 72.5f;
// 0.1 has no exact float; libtiff's float for it is 13421773 / 2^27 = 0.100000001490116.
const double kDouble = 0.1;

class StoredResolution : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredResolution, IsHeldAndWrittenAsItsNumbers) {
    const StoredCase& c = GetParam();
    host_test::ScratchFolder folder;
    host_test::HandMadeTiff input;
    // X and Y share one type and value, so each axis must come back with the same pair.
    input.entries = {{TIFFTAG_XRESOLUTION, c.type, c.count, c.stored},
                     {TIFFTAG_YRESOLUTION, c.type, c.count, c.stored},
                     {TIFFTAG_RESOLUTIONUNIT, TIFF_SHORT, 1, StoredNumbers({3}, 2, false)}};
    ASSERT_TRUE(host_test::WriteHandMadeTiff(folder.File("in.tif"), input));

    const host::Document document = host::ReadImageFile(folder.File("in.tif"));
    const host::Resolution& resolution = document.metadata().resolution;
    // A rational such as 1/3 or 300/0 is kept as its two numbers, not passed through a float.
    for (const auto& value : {resolution.x, resolution.y}) {
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->numerator, c.numerator);
        EXPECT_EQ(value->denominator, c.denominator);
    }
    EXPECT_EQ(resolution.unit, host::ResolutionUnit::Centimetre);

    host::WriteImageFile(folder.File("out.tif"), host::FileFormat::Tiff, document);
    for (const int tag : {TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION}) {
        StoredEntry written;
        // Whatever type went in, the output stores a RATIONAL holding exactly the pair read,
        // little-endian.
        ASSERT_TRUE(host_test::ReadStoredEntry(folder.File("out.tif"), tag, false, &written));
        EXPECT_EQ(written.type, TIFF_RATIONAL) << tag;
        EXPECT_EQ(written.bytes, StoredNumbers({c.numerator, c.denominator}, 4, false)) << tag;
    }
}

// The float of a value stored otherwise than as a rational is taken exactly: the fraction
// libtiff writes for it.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredResolution,
    ::testing::Values(StoredCase{"CameraCentimetres", TIFF_RATIONAL, 1,
                                 StoredNumbers({11811, 100}, 4, false), 11811, 100},
                      StoredCase{"Third", TIFF_RATIONAL, 1, StoredNumbers({1, 3}, 4, false), 1, 3},
                      StoredCase{"ZeroDenominator", TIFF_RATIONAL, 1,
                                 StoredNumbers({300, 0}, 4, false), 300, 0},
                      StoredCase{"Short", TIFF_SHORT, 1, StoredNumbers({300}, 2, false), 300, 1},
                      StoredCase{"Long", TIFF_LONG, 1, StoredNumbers({600}, 4, false), 600, 1},
                      StoredCase{"Float", TIFF_FLOAT, 1, Bytes(&kFloat, sizeof kFloat), 145, 2},
                      StoredCase{"DoubleAsLibtiffsFloat", TIFF_DOUBLE, 1,
                                 Bytes(&kDouble, sizeof kDouble), 13421773, 134217728}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return info.param.name; });

}  // namespace
