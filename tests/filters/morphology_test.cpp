// Rank filters and morphology against direct window scans (exact: a minimum or maximum picks one
// of the source values), hand-made fixtures, and the requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "image/zu_image_requests.h"
#include "tests/filters/border_reference.h"
#include "tests/filters/filter_test_support.h"

namespace {

using filter_test::FillRandom;
using filter_test::Identical;
using filter_test::MatchesReference;
using filter_test::ReadBordered;
using filter_test::Snapshot;

// Extreme over the cells of a size x size mask anchored at (a, a), a = (size - 1) / 2.
double MaskScan(const ZuImage& src, int p, int x, int y, const std::vector<unsigned char>& mask,
                int size, IppiBorderType border, bool maximum) {
    // The anchor a = (size - 1) / 2 is 1 for size 3 and 0 for size 2. Cell (i, j) reads source (x
    // + i - a, y + j - a), so the mask is not reflected. Zero cells are skipped, and reads past
    // the image go through the given border.
    const int a = (size - 1) / 2;
    double best = maximum ? -INFINITY : INFINITY;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i)
            if (mask[j * size + i] != 0) {
                const double v = ReadBordered(src, p, x + i - a, y + j - a, border, 0.0f);
                best = maximum ? std::max(best, v) : std::min(best, v);
            }
    return best;
}

// A size x size mask with every cell set, the window that Max and Min of radius (size - 1) / 2
// use.
std::vector<unsigned char> Ones(int size) {
    return std::vector<unsigned char>(size * size, 1);
}

// --- Min and Max --------------------------------------------------------------------------------

struct RankCase {
    const char* name;
    // r is the radius, and the window is 2r + 1 on a side.
    int w, h, planes, r;
};

class RankAgainstWindowScan : public ::testing::TestWithParam<RankCase> {};

// Min and Max of radius r must equal, exactly, a scan of an all-ones window of 2r + 1 with
// replicated edges, because each result is one of the source values.
TEST_P(RankAgainstWindowScan, MinAndMaxMatch) {
    const RankCase& c = GetParam();
    ZuImage src(c.w, c.h, c.planes), lo, hi;
    FillRandom(src, 31, -1.0f, 1.0f);
    lo.Min(src, c.r);
    hi.Max(src, c.r);
    const std::vector<unsigned char> window = Ones(2 * c.r + 1);
    for (bool maximum : {false, true})
        EXPECT_TRUE(MatchesReference(
            maximum ? hi : lo,
            [&](int p, int x, int y) {
                return MaskScan(src, p, x, y, window, 2 * c.r + 1, ippBorderRepl, maximum);
            },
            0.0))
            << (maximum ? "Max" : "Min");
}

// R0Copies has a window of one pixel. WiderThanImage has a window of 9 over a 3 x 5 image, so most
// reads come from the replicated edges.
INSTANTIATE_TEST_SUITE_P(Table, RankAgainstWindowScan,
                         ::testing::Values(RankCase{"R0Copies", 9, 7, 2, 0},
                                           RankCase{"R1", 13, 9, 1, 1},
                                           RankCase{"OneRow", 17, 1, 1, 2},
                                           RankCase{"OneColumn", 1, 17, 1, 2},
                                           RankCase{"WiderThanImage", 3, 5, 1, 4},
                                           RankCase{"ThreePlanesInStrips", 41, 150, 3, 5},
                                           // Rows wider than one cached tile of row extremes.
                                           RankCase{"WideRowsInTiles", 1500, 40, 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// One bright pixel inside and one on the corner of a dark plane.
TEST(Rank, BrightPixelsGrowOrVanish) {
    // Max with r = 1 spreads (3, 2) over x 2..4 and y 1..3. The corner pixel spreads only over x
    // 0..1 and y 0..1, because the replicated edge adds nothing new. Every 3 x 3 window holds a
    // dark pixel, so Min is zero everywhere.
    ZuImage src(6, 5, 1), hi, lo;
    Fill(src,
         [](int, int x, int y) { return (x == 3 && y == 2) || (x == 0 && y == 0) ? 1.f : 0.f; });
    hi.Max(src, 1);
    lo.Min(src, 1);
    const char* grown[] = {"110000",  //
                           "111110",  //
                           "001110",  //
                           "001110",  //
                           "000000"};
    EXPECT_TRUE(MatchesReference(
        hi, [&](int, int x, int y) { return grown[y][x] - '0'; }, 0.0));
    EXPECT_TRUE(MatchesReference(
        lo, [](int, int, int) { return 0.0; }, 0.0));
}

// Max of radius 3 on a 37 x 120 image, run in place, must give the bits of a separate destination.
TEST(Rank, InPlaceGivesTheBitsOfOutOfPlace) {
    ZuImage image(37, 120, 1), out;
    FillRandom(image, 2, 0.0f, 1.0f);
    out.Max(image, 3);
    image.Max(image, 3);
    EXPECT_TRUE(Identical(image, out));
}

// --- Dilate and Erode ---------------------------------------------------------------------------

struct MaskCase {
    const char* name;
    int w, h, planes, size;
    // The mask is row-major, size x size, and any nonzero cell counts.
    std::vector<unsigned char> mask;
};

class MorphologyAgainstMaskScan : public ::testing::TestWithParam<MaskCase> {};

// The bordered forms are checked on every plane against a scan with replicated edges.
TEST_P(MorphologyAgainstMaskScan, BorderedOnEveryPlane) {
    const MaskCase& c = GetParam();
    ZuImage src(c.w, c.h, c.planes), dilated, eroded;
    FillRandom(src, 17, -1.0f, 1.0f);
    std::vector<unsigned char> mask = c.mask;
    dilated.Dilate(src, mask.data(), c.size, true);
    eroded.Erode(src, mask.data(), c.size, true);
    for (bool maximum : {false, true})
        EXPECT_TRUE(MatchesReference(
            maximum ? dilated : eroded,
            [&](int p, int x, int y) {
                return MaskScan(src, p, x, y, mask, c.size, ippBorderRepl, maximum);
            },
            0.0))
            << (maximum ? "Dilate" : "Erode");
}

// Plane 0 only, the cells beyond the view read from its parent.
TEST_P(MorphologyAgainstMaskScan, InMemoryOnPlaneZero) {
    // The margin covers the farther side of the anchor: it is 1 for sizes 3 and 2 and 2 for size
    // 5. The view cut from the parent therefore has real pixels under every off-image read. The
    // destination is prefilled with 5..6, so planes past 0 must keep those values.
    const MaskCase& c = GetParam();
    const int a = (c.size - 1) / 2;
    const int margin = std::max(a, c.size - 1 - a);
    ZuImage parent(c.w + 2 * margin, c.h + 2 * margin, c.planes);
    FillRandom(parent, 23, -1.0f, 1.0f);
    const ZuImage src = parent.Sub_Section(margin);
    std::vector<unsigned char> mask = c.mask;
    for (bool maximum : {false, true}) {
        ZuImage out(c.w, c.h, c.planes);
        FillRandom(out, 5, 5.0f, 6.0f);
        const ZuImage before = Snapshot(out);
        if (maximum)
            out.Dilate(src, mask.data(), c.size, false);
        else
            out.Erode(src, mask.data(), c.size, false);
        EXPECT_TRUE(MatchesReference(
            out,
            [&](int p, int x, int y) {
                return p == 0 ? MaskScan(src, 0, x, y, mask, c.size, ippBorderInMem, maximum)
                              : Pixel(before, p, x, y);
            },
            0.0))
            << (maximum ? "Dilate" : "Erode");
    }
}

// Even, with size 2 and anchor 0, reads (x, y) and (x + 1, y + 1).
INSTANTIATE_TEST_SUITE_P(
    Table, MorphologyAgainstMaskScan,
    ::testing::Values(MaskCase{"CentreOnlyCopies", 9, 7, 2, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
                      MaskCase{"Cross", 13, 9, 1, 3, {0, 1, 0, 1, 1, 1, 0, 1, 0}},
                      // Off-centre cells show that the mask is not reflected.
                      MaskCase{"Lopsided", 11, 10, 1, 3, {1, 1, 0, 0, 0, 0, 0, 0, 1}},
                      MaskCase{"OneRow", 15, 1, 1, 3, {1, 0, 0, 1, 1, 0, 0, 0, 1}},
                      MaskCase{"OneColumn", 1, 15, 1, 3, {0, 1, 0, 0, 0, 1, 1, 0, 0}},
                      MaskCase{"Even", 10, 9, 1, 2, {1, 0, 0, 1}},
                      MaskCase{"FiveThreePlanes", 23, 70, 3, 5, Ones(5)}),
    [](const auto& info) { return std::string(info.param.name); });

// A bordered 3 x 3 square of ones must give the bits of Max and Min with radius 1.
TEST(Morphology, BorderedSquareOfOnesEqualsMaxAndMin) {
    ZuImage src(29, 40, 2), dilated, eroded, hi, lo;
    FillRandom(src, 8, 0.0f, 1.0f);
    std::vector<unsigned char> ones = Ones(3);
    dilated.Dilate(src, ones.data(), 3, true);
    eroded.Erode(src, ones.data(), 3, true);
    hi.Max(src, 1);
    lo.Min(src, 1);
    EXPECT_TRUE(Identical(dilated, hi));
    EXPECT_TRUE(Identical(eroded, lo));
}

// The requests only record the source's address, the mask pointer and the size. With mask[25] =
// {1}, the first cell is 1 and the other 24 are zero.
TEST(Morphology, RequestsNameImageMaskAndSize) {
    ZuImage image(4, 4, 1);
    unsigned char mask[25] = {1};
    const ImageDilateParameters d = image.Dilate_R(mask, 5);
    const ImageErodeParameters e = image.Erode_R(mask, 5);
    EXPECT_EQ(d.src, &image);
    EXPECT_EQ(d.mask, mask);
    EXPECT_EQ(d.maskSize, 5);
    EXPECT_EQ(e.src, &image);
    EXPECT_EQ(e.mask, mask);
    EXPECT_EQ(e.maskSize, 5);
}

// Assigning a request to an image must give the bits of the bordered (true) Dilate or Erode call.
TEST(Morphology, AssignedRequestsAreEvaluatedBordered) {
    ZuImage src(15, 11, 2), dilated, eroded, expectDilated, expectEroded;
    FillRandom(src, 12, 0.0f, 1.0f);
    std::vector<unsigned char> cross = {0, 1, 0, 1, 1, 1, 0, 1, 0};
    dilated = src.Dilate_R(cross.data(), 3);
    eroded = src.Erode_R(cross.data(), 3);
    expectDilated.Dilate(src, cross.data(), 3, true);
    expectEroded.Erode(src, cross.data(), 3, true);
    EXPECT_TRUE(Identical(dilated, expectDilated));
    EXPECT_TRUE(Identical(eroded, expectEroded));
}

// inner is a 10 x 8 view with parent pixels around it, so zeroMaskInMemory is refused for its mask
// alone.
TEST(Morphology, RefusesBeforeWriting) {
    ZuImage src(12, 10, 2);
    FillRandom(src, 3, 0.0f, 1.0f);
    const ZuImage inner = src.Sub_Section(1);
    std::vector<unsigned char> zeros(9, 0), ones = Ones(3);
    struct Refusal {
        const char* name;
        std::function<void(ZuImage&)> call;
        ZuImage dst;
    };
    Refusal cases[] = {
        {"zeroMaskBordered", [&](ZuImage& d) { d.Dilate(src, zeros.data(), 3, true); },
         ZuImage(12, 10, 2)},
        {"zeroMaskInMemory", [&](ZuImage& d) { d.Erode(inner, zeros.data(), 3, false); },
         ZuImage(10, 8, 2)},
        // src owns its planes: nothing lies around them to read.
        {"inMemoryOwnedSource", [&](ZuImage& d) { d.Dilate(src, ones.data(), 3, false); },
         ZuImage(12, 10, 2)},
        {"maskSize0", [&](ZuImage& d) { d.Dilate(src, ones.data(), 0, true); }, ZuImage(12, 10, 2)},
        {"negativeRadius", [&](ZuImage& d) { d.Max(src, -1); }, ZuImage(12, 10, 2)},
        {"wider", [&](ZuImage& d) { d.Min(src, 1); }, ZuImage(13, 10, 2)},
        // These filters walk the destination's planes.
        {"morePlanes", [&](ZuImage& d) { d.Erode(src, ones.data(), 3, true); }, ZuImage(12, 10, 3)},
    };
    // Each destination is filled with values from 2 to 3 and snapshotted. A refusal must throw an
    // IppStatus and leave every value as it was.
    for (Refusal& c : cases) {
        FillRandom(c.dst, 9, 2.0f, 3.0f);
        const ZuImage before = Snapshot(c.dst);
        EXPECT_THROW(c.call(c.dst), IppStatus) << c.name;
        EXPECT_TRUE(Identical(c.dst, before)) << c.name;
    }
}

}  // namespace
