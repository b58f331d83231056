// Memory before work: a run whose image cannot fit in the memory the process can have is refused
// from the file's header, before a pixel is allocated or decoded, with the figures that say why.
#include "tools/memory_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "files/image_file.h"
#include "files/io/file_error.h"
#include "host/host_error.h"
#include "tests/address_space_limit.h"
#include "tests/fixtures/hand_made_png.h"
#include "tests/fixtures/run_tool.h"
#include "tests/fixtures/test_support.h"

namespace {

using host::ImageShape;
using host_test::ScratchFolder;

constexpr double kGB = 1e9;

TEST(MemoryEstimate, GrowsWithPixelsPlanesAndDepth) {
    const double rgb8 = host::EstimateRunBytes({4000, 3000, 3, 8});
    // A whole run holds the document, its result and three float planes with their blurs: well
    // above the 23 bytes a pixel measured with the default radii.
    EXPECT_GE(rgb8, 23.0 * 4000 * 3000);
    EXPECT_LT(rgb8, 60.0 * 4000 * 3000);
    EXPECT_GE(host::EstimateRunBytes({8000, 3000, 3, 8}) - rgb8, 23.0 * 4000 * 3000);
    for (int planes = 1; planes <= 4; ++planes) {
        double previous = 0;
        for (int depth : {8, 16, 32}) {
            const double bytes = host::EstimateRunBytes({1000, 1000, planes, depth});
            EXPECT_GT(bytes, previous) << planes << " planes, " << depth << " bits";
            if (planes > 1) {
                EXPECT_GT(bytes, host::EstimateRunBytes({1000, 1000, planes - 1, depth}));
            }
            previous = bytes;
        }
    }
    // The largest header a TIFF can hold does not overflow into a small figure.
    EXPECT_GT(host::EstimateRunBytes({0xFFFFFFFFu, 0xFFFFFFFFu, 4, 32}), 1e20);
}

struct AvailableCase {
    const char* name;
    const char* meminfo;
    std::uint64_t addressLimit;
    std::uint64_t addressUsed;
    double expected;
};

class AvailableMemory : public ::testing::TestWithParam<AvailableCase> {};

TEST_P(AvailableMemory, IsTheSmallerOfTheSystemsAndTheAddressSpaceLeft) {
    const AvailableCase c = GetParam();
    EXPECT_EQ(host::AvailableBytes(c.meminfo, c.addressLimit, c.addressUsed), c.expected);
}

constexpr const char* kMeminfo =
    "MemTotal:       16000000 kB\nMemFree:         1000000 kB\nMemAvailable:    2000000 kB\n"
    "Buffers:          100 kB\n";

INSTANTIATE_TEST_SUITE_P(
    Table, AvailableMemory,
    ::testing::Values(
        AvailableCase{"SystemOnly", kMeminfo, 0, 500, 2000000.0 * 1024},
        AvailableCase{"AddressLimitBelow", kMeminfo, 1000000000, 300000000, 700000000.0},
        AvailableCase{"AddressLimitAbove", kMeminfo, 8000000000, 300000000, 2000000.0 * 1024},
        AvailableCase{"AddressLimitUsedUp", kMeminfo, 1000, 4000, 0.0},
        AvailableCase{"NoMemAvailableLine", "MemTotal: 16000000 kB\nMemFree: 1000 kB\n", 0, 0,
                      std::numeric_limits<double>::infinity()},
        AvailableCase{"NoMemAvailableButALimit", "", 1000000000, 0, 1000000000.0}),
    [](const ::testing::TestParamInfo<AvailableCase>& info) { return info.param.name; });

TEST(MemoryEstimate, TheProcessHasSomeMemoryAndNotEndlessly) {
    const double available = host::AvailableBytes();
    EXPECT_GT(available, 0.0);
    EXPECT_TRUE(std::isfinite(available));  // every Linux since 3.14 has MemAvailable
}

// The figures are stated, not worked out by the code under test: 60000 x 60000 grey 8-bit pixels
// at 15 bytes each and 64 MiB for the program; 2000 x 1000 RGB 8-bit at 31 bytes each.
TEST(MemoryEstimate, ARefusalNamesTheFileTheSizeAndBothFigures) {
    EXPECT_NO_THROW(host::CheckRunFits({4000, 3000, 3, 8}, 2 * kGB, "a.tif"));
    struct RefusalCase {
        ImageShape shape;
        double available;
        const char* path;
        const char* expected;
    };
    const RefusalCase cases[] = {
        {{60000, 60000, 1, 8},
         2.04 * kGB,
         "a.png",
         "'a.png': sharpening 60000 x 60000 pixels needs about 54.1 GB of memory, 2.0 GB "
         "available"},
        {{2000, 1000, 3, 8},
         20e6,
         "small.tif",
         "'small.tif': sharpening 2000 x 1000 pixels needs about 129 MB of memory, 20 MB "
         "available"},
    };
    for (const RefusalCase& c : cases) {
        try {
            host::CheckRunFits(c.shape, c.available, c.path);
            ADD_FAILURE() << c.path << " not refused";
        } catch (const host::FileError& error) {
            EXPECT_STREQ(error.what(), c.expected);
        }
    }
}

std::string ClaimingPng(const ScratchFolder& folder, std::uint32_t width, std::uint32_t height,
                        int bitDepth, int colourType, std::size_t dataBytes) {
    const std::string path = folder.File("claim.png");
    EXPECT_TRUE(host_test::WriteClaimingPng(path, width, height, bitDepth, colourType, dataBytes));
    return path;
}

struct ShapeCase {
    const char* name;
    std::uint32_t width, height;
    int bitDepth, colourType;
    ImageShape expected;
};

class ShapeBeforeDecoding : public ::testing::TestWithParam<ShapeCase> {};

// The check sees the document's shape (low-bit grey as 8 bits, a palette as RGB) and runs before
// the data is touched: the noise would otherwise be reported as damage.
TEST_P(ShapeBeforeDecoding, TheCheckSeesTheDocumentsShapeFirst) {
    const ShapeCase c = GetParam();
    ScratchFolder folder;
    const std::string path = ClaimingPng(folder, c.width, c.height, c.bitDepth, c.colourType, 4096);
    ImageShape seen;
    try {
        host::ReadImageFile(path, [&](const ImageShape& shape) {
            seen = shape;
            throw host::HostError("refused");
        });
        FAIL() << "not refused";
    } catch (const host::HostError& error) {
        EXPECT_STREQ(error.what(), "refused");
    }
    EXPECT_EQ(seen.width, c.expected.width);
    EXPECT_EQ(seen.height, c.expected.height);
    EXPECT_EQ(seen.planes, c.expected.planes);
    EXPECT_EQ(seen.depth, c.expected.depth);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShapeBeforeDecoding,
    ::testing::Values(ShapeCase{"OneBitGrey", 2000, 1000, 1, 0, {2000, 1000, 1, 8}},
                      ShapeCase{"Palette", 300, 200, 8, 3, {300, 200, 3, 8}},
                      ShapeCase{"GreyAlpha16", 300, 200, 16, 4, {300, 200, 2, 16}},
                      ShapeCase{"Rgba8", 300, 200, 8, 6, {300, 200, 4, 8}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST(ShapeBeforeDecoding, TiffShapeIsCheckedBeforeThePixels) {
    ScratchFolder folder;
    host::Document document(30, 20, 3, 32);
    host_test::FillPattern(document);
    const std::string path = folder.File("float.tif");
    host::WriteImageFile(path, host::FileFormat::Tiff, document);
    ImageShape seen;
    EXPECT_THROW(host::ReadImageFile(path,
                                     [&](const ImageShape& shape) {
                                         seen = shape;
                                         throw host::HostError("refused");
                                     }),
                 host::HostError);
    EXPECT_EQ(seen.width, 30u);
    EXPECT_EQ(seen.height, 20u);
    EXPECT_EQ(seen.planes, 3);
    EXPECT_EQ(seen.depth, 32);
    // A check that lets the image through leaves the reading as it was.
    EXPECT_TRUE(host_test::SamePixels(host::ReadImageFile(path, [](const ImageShape&) {}),
                                      host::ReadImageFile(path)));
}

using test_build::kSanitized;

// The tool under a 2 GB address-space limit: headers that claim tens of gigabytes are refused
// with the figures before anything is decoded (else allocating the document would fail for want
// of memory), and a run that fits still runs.
TEST(TalvikMemory, HugeClaimsAreRefusedBeforeDecoding) {
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizers' runtime cannot start under an address-space limit";
    }
    const std::string limit = "ulimit -v 2000000; ";
    struct Claim {
        std::uint32_t side;
        int bitDepth;
        std::size_t dataBytes;  // what the claim needs for the file to be believable
    };
    for (const Claim claim : {Claim{60000, 1, 437000}, Claim{100000, 8, 9700000}}) {
        ScratchFolder folder;
        const std::string input =
            ClaimingPng(folder, claim.side, claim.side, claim.bitDepth, 0, claim.dataBytes);
        const std::string output = folder.File("out.png");
        std::ofstream(output) << "previous result";
        const host_test::ToolRun run = host_test::RunTool({input, output}, limit);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        const std::string side = std::to_string(claim.side);
        EXPECT_EQ(run.err.rfind("talvik: '" + input + "': sharpening " + side + " x " + side +
                                    " pixels needs about ",
                                0),
                  0u)
            << run.err;
        EXPECT_NE(run.err.find(" GB of memory, "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(" GB available\n"), std::string::npos) << run.err;
        EXPECT_EQ(host_test::ReadText(output), "previous result");
    }
    ScratchFolder folder;
    host::Document document(300, 200, 3, 16);
    host_test::FillPattern(document);
    host::WriteImageFile(folder.File("in.tif"), host::FileFormat::Tiff, document);
    const host_test::ToolRun run =
        host_test::RunTool({folder.File("in.tif"), folder.File("out.tif")}, limit);
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

}  // namespace
