// Filter and Filter_With_Pad against a direct separable convolution in double precision, with the
// edges replicated or read from the memory around a view; the worked kernels; refusals and failed
// allocations that must leave the destination as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "filters/kernel.h"
#include "platform/ipp/ipp.h"
#include "tests/filters/border_reference.h"
#include "tests/filters/filter_test_support.h"

namespace {

using filter_test::FillRandom;
using filter_test::Identical;
using filter_test::MarginSource;
using filter_test::MatchesReference;
using filter_test::ReadBordered;
using filter_test::Snapshot;

// Values in [0, 1] and taps whose magnitudes sum to about 1: single-precision rounding only.
constexpr double kFilterTolerance = 1e-5;

// out(x, y) = sum over i, j of taps[i] * taps[j] * s(x + pad + r - j, y + pad + r - i): a
// convolution, so tap 0 weights the pixel r places to the right of (below) the centre.
double Convolved(const ZuImage& src, int p, int x, int y, const float* taps, int r, int pad,
                 IppiBorderType border) {
    double sum = 0.0;
    for (int i = 0; i <= 2 * r; ++i)
        for (int j = 0; j <= 2 * r; ++j)
            sum += double(taps[i]) * taps[j] *
                   ReadBordered(src, p, x + pad + r - j, y + pad + r - i, border, 0.0f);
    return sum;
}

// The kernel of a case: a built shape, or the case's own taps wrapped.
struct KernelSpec {
    int type;  // a KERNEL_TYPE, or -1 for the taps below
    int radius;
    int sigma;
    std::vector<float> taps;

    Kernel Make() {
        if (type < 0)
            return Kernel(taps.data(), radius);
        return Kernel(static_cast<Kernel::KERNEL_TYPE>(type), radius, sigma);
    }
};

const KernelSpec kSparse1{Kernel::KERNEL_SPARSE_121, 1, 0, {}};
const KernelSpec kSparse3{Kernel::KERNEL_SPARSE_121, 3, 0, {}};
const KernelSpec kGauss2{Kernel::KERNEL_GAUSSIAN, 2, 1, {}};
// Taps that are not symmetric show which way the convolution runs.
const KernelSpec kSkewed1{-1, 1, 0, {0.1f, 0.2f, 0.7f}};
const KernelSpec kSkewed4{-1, 4, 0, {0.3f, -0.1f, 0.05f, 0.0f, 0.5f, 0.1f, 0.0f, 0.1f, 0.05f}};

// --- Filter_With_Pad: edges replicated -----------------------------------------------------------

struct PadCase {
    const char* name;
    int w, h, planes;
    KernelSpec kernel;
};

class FilterWithPadAgainstDirectSum : public ::testing::TestWithParam<PadCase> {};

TEST_P(FilterWithPadAgainstDirectSum, Matches) {
    PadCase c = GetParam();
    ZuImage src(c.w, c.h, c.planes), out;
    FillRandom(src, 17, 0.0f, 1.0f);
    const Kernel kernel = c.kernel.Make();
    out.Filter_With_Pad(src, kernel);
    ASSERT_EQ(out.planeCount, c.planes);
    ASSERT_EQ(out.size.width, c.w);
    ASSERT_EQ(out.size.height, c.h);
    EXPECT_TRUE(MatchesReference(
        out,
        [&](int p, int x, int y) {
            return Convolved(src, p, x, y, kernel.taps, kernel.radius, 0, ippBorderRepl);
        },
        kFilterTolerance));
}

INSTANTIATE_TEST_SUITE_P(Table, FilterWithPadAgainstDirectSum,
                         ::testing::Values(PadCase{"Sparse1", 13, 9, 1, kSparse1},
                                           PadCase{"Sparse3", 11, 7, 2, kSparse3},
                                           PadCase{"Gauss2", 9, 11, 1, kGauss2},
                                           PadCase{"Skewed", 13, 9, 1, kSkewed1},
                                           PadCase{"OneRow", 15, 1, 1, kSkewed1},
                                           PadCase{"OneColumn", 1, 15, 1, kSkewed1},
                                           PadCase{"OnePixel", 1, 1, 1, kGauss2},
                                           PadCase{"KernelWiderThanImage", 3, 5, 1, kSkewed4},
                                           PadCase{"ThreePlanesManyRows", 37, 151, 3, kSkewed4}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Filter: the margin read from memory ---------------------------------------------------------

struct MarginCase {
    const char* name;
    int w, h, planes;  // of the source
    int pad;
    int margin;  // real pixels around the source (0: the source owns its planes)
    KernelSpec kernel;
};

class FilterAgainstDirectSum : public ::testing::TestWithParam<MarginCase> {};

TEST_P(FilterAgainstDirectSum, Matches) {
    MarginCase c = GetParam();
    MarginSource src(c.w, c.h, c.planes, c.margin, 23);
    const ZuImage& source = c.margin > 0 ? src.view : src.parent;
    const Kernel kernel = c.kernel.Make();
    ZuImage out;
    out.Filter(source, kernel, c.pad);
    ASSERT_EQ(out.planeCount, c.planes);
    ASSERT_EQ(out.size.width, c.w - 2 * c.pad);
    ASSERT_EQ(out.size.height, c.h - 2 * c.pad);
    EXPECT_TRUE(MatchesReference(
        out,
        [&](int p, int x, int y) {
            return Convolved(source, p, x, y, kernel.taps, kernel.radius, c.pad, ippBorderInMem);
        },
        kFilterTolerance));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FilterAgainstDirectSum,
    ::testing::Values(
        // pad = r: everything read lies inside the source, which may own its planes.
        MarginCase{"PadIsRadius", 15, 11, 1, 1, 0, kSkewed1},
        MarginCase{"PadAboveRadius", 17, 13, 2, 3, 0, kGauss2},
        // pad < r: the view's parent supplies r - pad pixels beyond every edge.
        MarginCase{"PadZero", 13, 9, 1, 0, 1, kSkewed1},
        MarginCase{"PadBelowRadius", 11, 9, 1, 1, 3, kSkewed4},
        MarginCase{"NegativePad", 7, 5, 1, -1, 2, kSkewed1},
        MarginCase{"OneRowOut", 13, 3, 1, 1, 0, kSkewed1},
        MarginCase{"OneColumnOut", 3, 13, 1, 1, 0, kSkewed1},
        MarginCase{"OneRowView", 15, 1, 1, 0, 1, kSkewed1},
        MarginCase{"OneColumnView", 1, 15, 1, 0, 4, kSkewed4},
        MarginCase{"ManyRows", 41, 160, 2, 0, 4, kSkewed4}),
    [](const auto& info) { return std::string(info.param.name); });

// --- worked kernels ------------------------------------------------------------------------------

TEST(FilterWithPad, MovingKernelShiftsTheImageUpAndLeft) {
    float taps[] = {1.0f, 0.0f, 0.0f};
    const Kernel kernel(taps, 1);
    ZuImage src(7, 5, 2), out;
    Fill(src, Marker);
    out.Filter_With_Pad(src, kernel);
    // The last column and row repeat the source's edge.
    EXPECT_TRUE(MatchesReference(
        out, [](int p, int x, int y) { return Marker(p, std::min(x + 1, 6), std::min(y + 1, 4)); },
        0.0));
}

TEST(FilterWithPad, SingleTapOfOneCopies) {
    const Kernel kernel(Kernel::KERNEL_GAUSSIAN, 0, 2);
    ZuImage src(9, 6, 3), out;
    FillRandom(src, 4, -1.0f, 1.0f);
    out.Filter_With_Pad(src, kernel);
    EXPECT_TRUE(Identical(out, src));
}

TEST(FilterWithPad, ConstantImageStaysConstantToTheEdges) {
    for (const KernelSpec& spec : {kSparse3, kGauss2, KernelSpec{1, 6, 3, {}}}) {
        Kernel kernel = KernelSpec(spec).Make();
        ZuImage src(11, 8, 1), out;
        Fill(src, [](int, int, int) { return 0.625f; });
        out.Filter_With_Pad(src, kernel);
        EXPECT_TRUE(MatchesReference(
            out, [](int, int, int) { return 0.625; }, 1e-6))
            << "radius " << spec.radius;
    }
}

// Filter with pad = r sees exactly the pixels the padded filter sees inside the frame.
TEST(Filter, PadOfTheRadiusIsTheInteriorOfFilterWithPad) {
    const Kernel kernel(Kernel::KERNEL_GAUSSIAN, 3, 2);
    ZuImage src(21, 70, 2), whole, inner;
    FillRandom(src, 12, 0.0f, 1.0f);
    whole.Filter_With_Pad(src, kernel);
    inner.Filter(src, kernel, 3);
    EXPECT_TRUE(Identical(inner, Snapshot(whole.Sub_Section(3))));
}

TEST(FilterWithPad, InPlaceGivesTheBitsOfOutOfPlace) {
    const Kernel kernel(Kernel::KERNEL_GAUSSIAN, 2, 1);
    ZuImage image(19, 40, 2), out;
    FillRandom(image, 6, 0.0f, 1.0f);
    out.Filter_With_Pad(image, kernel);
    image.Filter_With_Pad(image, kernel);
    EXPECT_TRUE(Identical(image, out));
}

// The primitives at anchors other than the centre tap, against the convolution they document.
TEST(RowColumnFilters, AnchorChoosesTheCentreTap) {
    const float taps[] = {0.5f, 0.25f, -0.125f, 1.0f};
    MarginSource src(9, 7, 1, 4, 30);
    const float* s = src.view.planes[0];
    const int step = src.view.steps[0];
    for (int anchor = 0; anchor < 4; ++anchor) {
        for (bool rows : {true, false}) {
            ZuImage out(9, 7, 1);
            const IppStatus st =
                rows ? ippiFilterRow_32f_C1R(s, step, out.planes[0], out.steps[0], out.size, taps,
                                             4, anchor)
                     : ippiFilterColumn_32f_C1R(s, step, out.planes[0], out.steps[0], out.size,
                                                taps, 4, anchor);
            ASSERT_EQ(st, ippStsNoErr);
            EXPECT_TRUE(MatchesReference(
                out,
                [&](int, int x, int y) {
                    double sum = 0.0;
                    for (int i = 0; i < 4; ++i)
                        sum +=
                            taps[i] * ReadBordered(src.view, 0, rows ? x + anchor - i : x,
                                                   rows ? y : y + anchor - i, ippBorderInMem, 0.0f);
                    return sum;
                },
                kFilterTolerance))
                << (rows ? "row" : "column") << " anchor " << anchor;
        }
    }
}

TEST(RowColumnFilters, RefuseBadArguments) {
    ZuImage src(8, 8, 1), dst(8, 8, 1);
    const float taps[] = {0.25f, 0.5f, 0.25f};
    const float* s = src.planes[0];
    float* d = dst.planes[0];
    const int ss = src.steps[0], ds = dst.steps[0];
    const IppiSize roi{4, 4};
    using Primitive =
        IppStatus (*)(const Ipp32f*, int, Ipp32f*, int, IppiSize, const Ipp32f*, int, int);
    for (Primitive f : {&ippiFilterRow_32f_C1R, &ippiFilterColumn_32f_C1R}) {
        EXPECT_EQ(f(nullptr, ss, d, ds, roi, taps, 3, 1), ippStsNullPtrErr);
        EXPECT_EQ(f(s, ss, d, ds, roi, nullptr, 3, 1), ippStsNullPtrErr);
        EXPECT_EQ(f(s, ss, d, ds, IppiSize{0, 4}, taps, 3, 1), ippStsSizeErr);
        EXPECT_EQ(f(s, ss, d, ds, roi, taps, 0, 0), ippStsSizeErr);
        EXPECT_EQ(f(s, ss, d, ds, roi, taps, 3, 3), ippStsAnchorErr);
        EXPECT_EQ(f(s, ss, d, ds, roi, taps, 3, -1), ippStsAnchorErr);
        EXPECT_EQ(f(s, 8, d, ds, roi, taps, 3, 1), ippStsStepErr);
    }
}

// --- refusals and failed allocations -------------------------------------------------------------

// Destinations that do not fit, sources with nothing beyond them, and broken kernels are refused
// before any pixel is written.
TEST(KernelFilters, RefuseBeforeWriting) {
    ZuImage src(12, 10, 2);
    FillRandom(src, 3, 0.0f, 1.0f);
    float taps[] = {0.25f, 0.5f, 0.25f};
    const Kernel k1(taps, 1);
    Kernel noTaps(taps, 1);
    noTaps.taps = nullptr;
    Kernel badSize(taps, 1);
    badSize.size = 5;
    const Kernel huge(taps, 1073741819);  // its taps are never read: refused first
    const ZuImage narrow = src.ROI(2, 0, 8, 10);
    struct Refusal {
        const char* name;
        std::function<void(ZuImage&)> call;
        ZuImage dst;
    };
    Refusal cases[] = {
        {"padWider", [&](ZuImage& d) { d.Filter_With_Pad(src, k1); }, ZuImage(13, 10, 2)},
        {"padMorePlanes", [&](ZuImage& d) { d.Filter_With_Pad(src, k1); }, ZuImage(12, 10, 3)},
        {"padNoTaps", [&](ZuImage& d) { d.Filter_With_Pad(src, noTaps); }, ZuImage(12, 10, 2)},
        {"padBadSize", [&](ZuImage& d) { d.Filter_With_Pad(src, badSize); }, ZuImage(12, 10, 2)},
        // The output of pad 1 is 10 x 8.
        {"filterSourceSize", [&](ZuImage& d) { d.Filter(src, k1, 1); }, ZuImage(12, 10, 2)},
        {"filterTaller", [&](ZuImage& d) { d.Filter(src, k1, 1); }, ZuImage(10, 9, 2)},
        {"filterMorePlanes", [&](ZuImage& d) { d.Filter(src, k1, 1); }, ZuImage(10, 8, 3)},
        // src owns its planes: pad 0 would read a pixel beyond every edge.
        {"filterReadsPastOwnedPlanes", [&](ZuImage& d) { d.Filter(src, k1, 0); },
         ZuImage(12, 10, 2)},
        {"filterNoTaps", [&](ZuImage& d) { d.Filter(src, noTaps, 1); }, ZuImage(10, 8, 2)},
        // A view may be read around, but no side of what is read may pass an int: here the
        // height does (10 + 2r) while the width (8 + 2r) still fits.
        {"filterMarginPastInt", [&](ZuImage& d) { d.Filter(narrow, huge, 0); }, ZuImage(8, 10, 2)},
    };
    for (Refusal& c : cases) {
        FillRandom(c.dst, 9, 2.0f, 3.0f);
        const ZuImage before = Snapshot(c.dst);
        EXPECT_THROW(c.call(c.dst), IppStatus) << c.name;
        EXPECT_TRUE(Identical(c.dst, before)) << c.name;
    }
    // A pad that leaves no output, or an empty source, gives nothing to allocate.
    for (int pad : {5, 6, 1 << 30, -(1 << 30)}) {
        ZuImage out;
        EXPECT_THROW(out.Filter(src, k1, pad), IppStatus) << "pad " << pad;
        EXPECT_EQ(out.planeCount, 0);
    }
    ZuImage empty, out;
    EXPECT_THROW(out.Filter_With_Pad(empty, k1), IppStatus);
    EXPECT_EQ(out.planeCount, 0);
}

// The padded plane and the work plane are had before the destination is touched.
TEST(KernelFilters, FailedWorkAllocationLeavesTheDestination) {
    ZuImage src(30, 20, 2);
    FillRandom(src, 8, 0.0f, 1.0f);
    const Kernel kernel(Kernel::KERNEL_GAUSSIAN, 2, 1);
    struct Failure {
        const char* name;
        int nth;
        std::function<void(ZuImage&)> call;
        IppiSize dstSize;
    };
    const Failure cases[] = {
        {"padded", 1, [&](ZuImage& d) { d.Filter_With_Pad(src, kernel); }, IppiSize{30, 20}},
        {"padWork", 2, [&](ZuImage& d) { d.Filter_With_Pad(src, kernel); }, IppiSize{30, 20}},
        {"filterWork", 1, [&](ZuImage& d) { d.Filter(src, kernel, 2); }, IppiSize{26, 16}},
    };
    for (const Failure& c : cases) {
        ZuImage dst(c.dstSize, 2);
        FillRandom(dst, 5, 2.0f, 3.0f);
        const ZuImage before = Snapshot(dst);
        ipp_testing::FailNthPlaneAllocation(c.nth);
        EXPECT_THROW(c.call(dst), NO_MEMORY_ERROR) << c.name;
        ipp_testing::FailNthPlaneAllocation(0);
        EXPECT_TRUE(Identical(dst, before)) << c.name;
    }
    // An empty destination whose planes cannot be had.
    ZuImage out;
    ipp_testing::FailNthPlaneAllocation(3);
    EXPECT_THROW(out.Filter_With_Pad(src, kernel), NO_MEMORY_ERROR);
    ipp_testing::FailNthPlaneAllocation(0);
}

}  // namespace
