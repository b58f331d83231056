// The strip driver: how many calls, which rows each pair of strips covers, the order within a
// block, refused sizes and a strip function that throws.
#include "plugin/strip_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Call {
    int firstRow, firstRows, secondRow, secondRows;
    std::thread::id thread;
};

// What the strip function saw, in call order; several threads append at once.
struct Calls {
    const ZuImage* first;
    const ZuImage* second;
    std::mutex mutex;
    std::vector<Call> calls;
};

int RowOf(const ZuImage& strip, const ZuImage& image) {
    return int((strip.planes[0] - image.planes[0]) / (image.steps[0] / 4));
}

void Record(ZuImage& first, ZuImage& second, void* userData) {
    Calls& seen = *static_cast<Calls*>(userData);
    const Call call{RowOf(first, *seen.first), first.size.height, RowOf(second, *seen.second),
                    second.size.height, std::this_thread::get_id()};
    EXPECT_EQ(first.size.width, seen.first->size.width);
    EXPECT_EQ(second.size.width, seen.second->size.width);
    std::lock_guard<std::mutex> lock(seen.mutex);
    seen.calls.push_back(call);
}

std::vector<Call> RunDoMP(ZuImage& first, ZuImage& second) {
    Calls seen{&first, &second, {}, {}};
    DoMP(first, second, Record, &seen);
    return seen.calls;
}

// Strip heights in row order, for a block layout worked out by hand.
std::vector<int> StripHeights(std::vector<Call> calls) {
    std::sort(calls.begin(), calls.end(),
              [](const Call& a, const Call& b) { return a.firstRow < b.firstRow; });
    std::vector<int> heights;
    int next = 0;
    for (const Call& c : calls) {
        EXPECT_EQ(c.firstRow, next) << "a row range missed or covered twice";
        next = c.firstRow + c.firstRows;
        heights.push_back(c.firstRows);
    }
    return heights;
}

TEST(StripDriver, FourBlocksOfMatchingStrips) {
    // 205 rows: blocks of 52, 52, 52 and 49 rows; 6, 6, 6 and 5 strips.
    ZuImage first(7, 205, 3), second(7, 205, 1);
    const std::vector<Call> calls = RunDoMP(first, second);
    ASSERT_EQ(calls.size(), 23u);
    for (const Call& c : calls) {
        EXPECT_EQ(c.secondRow, c.firstRow);
        EXPECT_EQ(c.secondRows, c.firstRows);
    }
    const std::vector<int> block = {10, 10, 10, 10, 10, 2};
    std::vector<int> expected;
    for (int b = 0; b < 3; ++b)
        expected.insert(expected.end(), block.begin(), block.end());
    expected.insert(expected.end(), {10, 10, 10, 10, 9});
    EXPECT_EQ(StripHeights(calls), expected);
}

TEST(StripDriver, OneBlockRunsInStripOrderOnOneThread) {
    ZuImage first(4, 150, 1), second(4, 150, 3);
    const std::vector<Call> calls = RunDoMP(first, second);
    ASSERT_EQ(calls.size(), 15u);
    for (std::size_t k = 0; k < calls.size(); ++k) {
        EXPECT_EQ(calls[k].firstRow, int(k) * 10);
        EXPECT_EQ(calls[k].firstRows, 10);
        EXPECT_EQ(calls[k].secondRow, calls[k].firstRow);
        EXPECT_EQ(calls[k].thread, calls[0].thread);
    }
}

TEST(StripDriver, ImagesOfDifferentSizesAreRefusedBeforeAnyStrip) {
    const IppiSize sizes[][2] = {
        {{8, 205}, {8, 204}}, {{8, 205}, {9, 205}}, {{8, 30}, {8, 300}}, {{8, 30}, {0, 0}}};
    for (const auto& pair : sizes) {
        ZuImage first(pair[0], 1);
        ZuImage second;
        if (pair[1].width > 0)
            second.Init(pair[1], 1);
        Calls seen{&first, &second, {}, {}};
        try {
            DoMP(first, second, Record, &seen);
            ADD_FAILURE() << "accepted " << pair[1].width << " x " << pair[1].height;
        } catch (IppStatus status) {
            EXPECT_EQ(status, ippStsSizeErr);
        }
        EXPECT_TRUE(seen.calls.empty());
    }
}

TEST(StripDriver, EmptyImagesMakeNoCalls) {
    ZuImage first, second;
    EXPECT_TRUE(RunDoMP(first, second).empty());
}

struct StripFailure {
    int row;
};

// Throws from the strip at row 62 (the second of block 1 of a 205-row image) and counts the other
// calls.
void FailAtRow62(ZuImage& first, ZuImage&, void* userData) {
    Calls& seen = *static_cast<Calls*>(userData);
    const int row = RowOf(first, *seen.first);
    if (row == 62)
        throw StripFailure{row};
    std::lock_guard<std::mutex> lock(seen.mutex);
    seen.calls.push_back(Call{row, first.size.height, 0, 0, std::this_thread::get_id()});
}

// The failure leaves its block but not the process: it is thrown on the caller's thread after
// the other blocks have done all their strips.
TEST(StripDriver, AStripFunctionsExceptionIsThrownAfterTheBlocks) {
    ZuImage first(4, 205, 1), second(4, 205, 1);
    Calls seen{&first, &second, {}, {}};
    try {
        DoMP(first, second, FailAtRow62, &seen);
        ADD_FAILURE() << "the failure was lost";
    } catch (const StripFailure& failure) {
        EXPECT_EQ(failure.row, 62);
    }
    // Blocks 0, 2 and 3 whole (6 + 6 + 5); block 1 stopped after its strip at row 52.
    EXPECT_EQ(seen.calls.size(), 18u);
}

}  // namespace
