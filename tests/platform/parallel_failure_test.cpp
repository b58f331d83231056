// A failure inside a parallel region leaves it unchanged, whichever kind of region it is and
// however many threads run it; the primitives' strip loop reports it as the status it stands for.
#include <gtest/gtest.h>

#include <new>
#include <opencv2/core.hpp>
#include <ostream>
#include <stdexcept>

#include "platform/ipp/ipp_rows.h"
#include "platform/ipp/ipp_strips.h"
#include "platform/parallel.h"
#include "tests/platform/scoped_seams.h"

namespace {

// The failure one row throws, carrying what a rethrow must not lose.
struct RowFailure {
    int row;
};

constexpr int kRows = 600;
constexpr int kFailingRow = 437;
constexpr int kEarlierFailingRow = 120;

// A bare region with the keeper, as the recursive Gaussian and the row-block loops use it.
void KeeperRegion(int rows, void (*body)(int)) {
    zu_parallel::FirstFailure failure;
#pragma omp parallel for schedule(dynamic, 1)
    for (int y = 0; y < rows; ++y)
        failure.Run([&] { body(y); });
    failure.RethrowIfAny();
}

// The primitives' row loop, over a region large enough for a team.
void RowLoop(int rows, void (*body)(int)) {
    ipp_detail::ForEachRow(IppiSize{1000, rows}, body);
}

void ThrowAtFailingRow(int y) {
    if (y == kFailingRow)
        throw RowFailure{y};
}

void ThrowAtBothFailingRows(int y) {
    if (y == kEarlierFailingRow || y == kFailingRow)
        throw RowFailure{y};
}

struct RegionCase {
    const char* name;
    void (*run)(int rows, void (*body)(int));
};

void PrintTo(const RegionCase& c, std::ostream* os) {
    *os << c.name;
}

class RegionFailure : public testing::TestWithParam<std::tuple<RegionCase, int>> {};

TEST_P(RegionFailure, ArrivesUnchangedOnTheCallingThread) {
    const auto [region, threads] = GetParam();
    test_seams::ThreadCount team(threads);
    try {
        region.run(kRows, ThrowAtFailingRow);
        FAIL() << region.name << ": nothing was thrown";
    } catch (const RowFailure& failure) {
        EXPECT_EQ(failure.row, kFailingRow) << region.name;
    }
    // A region that does not fail throws nothing.
    EXPECT_NO_THROW(region.run(kRows, [](int) {})) << region.name;
}

// One thread runs the rows in order, so the earlier row fails first; a team may meet either
// first, and what arrives is then one of the two, whole.
TEST_P(RegionFailure, OfTwoFailuresTheFirstIsKept) {
    const auto [region, threads] = GetParam();
    test_seams::ThreadCount team(threads);
    try {
        region.run(kRows, ThrowAtBothFailingRows);
        FAIL() << region.name << ": nothing was thrown";
    } catch (const RowFailure& failure) {
        if (threads == 1)
            EXPECT_EQ(failure.row, kEarlierFailingRow) << region.name;
        else
            EXPECT_TRUE(failure.row == kEarlierFailingRow || failure.row == kFailingRow)
                << region.name << ": row " << failure.row;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RegionFailure,
                         testing::Combine(testing::Values(RegionCase{"keeper", KeeperRegion},
                                                          RegionCase{"rows", RowLoop}),
                                          testing::Values(1, 8)));

// What a strip throws, and the status the strip loop must report for it.
struct StripCase {
    const char* name;
    void (*fail)();
    IppStatus expected;
};

void PrintTo(const StripCase& c, std::ostream* os) {
    *os << c.name;
}

class StripFailure : public testing::TestWithParam<std::tuple<StripCase, int>> {};

TEST_P(StripFailure, ReportsTheStatusTheFailureStandsFor) {
    const auto [c, threads] = GetParam();
    test_seams::ThreadCount team(threads);
    const IppStatus status = ipp_strips::ForEachStrip(kRows, 1, [&](int y0, int y1) {
        if (y0 <= kFailingRow && kFailingRow < y1)
            c.fail();
    });
    EXPECT_EQ(status, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, StripFailure,
    testing::Combine(
        testing::Values(
            StripCase{"a primitive's status", [] { throw ippStsStepErr; }, ippStsStepErr},
            StripCase{"no memory", [] { throw std::bad_alloc(); }, ippStsMemAllocErr},
            StripCase{"OpenCV without memory",
                      [] { cv::error(cv::Error::StsNoMem, "no memory", "strip", __FILE__, 1); },
                      ippStsMemAllocErr},
            StripCase{"OpenCV assertion", [] { CV_Assert(1 == 2); }, ippStsErr},
            StripCase{"anything else", [] { throw std::runtime_error("strip"); }, ippStsErr}),
        testing::Values(1, 8)));

TEST(StripFailure, NoFailureIsSuccess) {
    EXPECT_EQ(ipp_strips::ForEachStrip(kRows, 1, [](int, int) {}), ippStsNoErr);
}

}  // namespace
