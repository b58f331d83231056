// Whole runs through PluginMain on documents of 1 to 4 planes at every depth.
#include <gtest/gtest.h>

#include <random>

#include "platform/ipp/ipp.h"
#include "plugin/parameter_block.h"
#include "tests/plugin/fake_host.h"

namespace {

using fake_host::Document;
using fake_host::FakeHost;
using fake_host::FloatEntry;

double MaxSample(int depth) {
    return depth == 8 ? 255.0 : depth == 16 ? 32768.0 : 1.0;
}

Document MakeDocument(int width, int height, int planes, int depth, unsigned seed) {
    Document doc;
    doc.width = width;
    doc.height = height;
    doc.planes = planes;
    doc.depth = depth;
    doc.pixels.assign(std::size_t(width) * height * planes * (depth / 8), 0);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int p = 0; p < planes; ++p) {
                const double v = unit(random) * MaxSample(depth);
                doc.Set(x, y, p, depth == 32 ? v : double(int(v)));
            }
    return doc;
}

struct RunCase {
    int planes;
    int depth;
};

class DocumentRun : public ::testing::TestWithParam<RunCase> {};

// With opacity 0 the sharpening is weighted away: every sample must come back exactly, planes
// 0 to min(planes, 3) - 1 are requested and a fourth plane is never delivered.
TEST_P(DocumentRun, OpacityZeroGivesTheDocumentBack) {
    const RunCase c = GetParam();
    const Document original = MakeDocument(23, 31, c.planes, c.depth, 7);
    FakeHost host;
    host.SetDocument(original);
    host.extraRowBytes = 5 * (c.depth / 8);
    host.SetDescriptor({FloatEntry(kKeyOpacity, 0.0)});
    ASSERT_EQ(host.Run(), 0);
    EXPECT_EQ(host.advanceStateCalls, 1);
    EXPECT_EQ(host.record().inLoPlane, 0);
    EXPECT_EQ(host.record().inHiPlane, std::min(c.planes, 3) - 1);
    EXPECT_EQ(host.record().outHiPlane, std::min(c.planes, 3) - 1);
    EXPECT_EQ(host.document.pixels, original.pixels);
}

// Default settings sharpen the first plane(s); the document changes, samples stay in the host's
// range, and a fourth plane is left exactly as it was.
TEST_P(DocumentRun, DefaultSettingsSharpenWithinRange) {
    const RunCase c = GetParam();
    const Document original = MakeDocument(40, 36, c.planes, c.depth, 11);
    FakeHost host;
    host.SetDocument(original);
    ASSERT_EQ(host.Run(), 0);
    bool changed = false;
    for (int y = 0; y < original.height; ++y)
        for (int x = 0; x < original.width; ++x)
            for (int p = 0; p < c.planes; ++p) {
                const double v = host.document.Get(x, y, p);
                if (p == 3) {
                    ASSERT_EQ(v, original.Get(x, y, p));
                    continue;
                }
                changed = changed || v != original.Get(x, y, p);
                if (c.depth != 32) {
                    ASSERT_GE(v, 0.0);
                    ASSERT_LE(v, MaxSample(c.depth));
                }
            }
    EXPECT_TRUE(changed);
}

std::vector<RunCase> AllRunCases() {
    std::vector<RunCase> cases;
    for (int depth : {8, 16, 32})
        for (int planes = 1; planes <= 4; ++planes)
            cases.push_back(RunCase{planes, depth});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(PlanesAndDepths, DocumentRun, ::testing::ValuesIn(AllRunCases()),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                             return std::to_string(info.param.planes) + "planes" +
                                    std::to_string(info.param.depth) + "bit";
                         });

// A selection smaller than the document: exactly its pixels change, and they change as they
// would for a document that is just the selection.
TEST(FilterRun, FilterRectangleSmallerThanTheDocument) {
    for (bool big : {false, true}) {
        const Document original = MakeDocument(50, 40, 3, 8, 3);
        const VRect rect{6, 9, 31, 42};
        FakeHost host;
        host.SetDocument(original);
        if (big) {
            // The 16-bit rectangle says "whole document"; the 32-bit one must win.
            host.UseBigDocument();
            host.record().bigDocumentData->filterRect32 = rect;
        } else {
            host.SetFilterRect(rect);
        }
        ASSERT_EQ(host.Run(), 0);

        Document crop = MakeDocument(rect.right - rect.left, rect.bottom - rect.top, 3, 8, 0);
        for (int y = 0; y < crop.height; ++y)
            for (int x = 0; x < crop.width; ++x)
                for (int p = 0; p < 3; ++p)
                    crop.Set(x, y, p, original.Get(rect.left + x, rect.top + y, p));
        FakeHost alone;
        alone.SetDocument(crop);
        ASSERT_EQ(alone.Run(), 0);

        for (int y = 0; y < original.height; ++y)
            for (int x = 0; x < original.width; ++x)
                for (int p = 0; p < 3; ++p) {
                    const bool inside =
                        y >= rect.top && y < rect.bottom && x >= rect.left && x < rect.right;
                    const double expected = inside
                                                ? alone.document.Get(x - rect.left, y - rect.top, p)
                                                : original.Get(x, y, p);
                    ASSERT_EQ(host.document.Get(x, y, p), expected)
                        << "big " << big << " at " << x << "," << y;
                }
    }
}

TEST(FilterRun, UnsupportedDepthTouchesNoPixel) {
    for (int depth : {1, 12, 64}) {
        Document doc = MakeDocument(4, 4, 3, 8, 1);
        FakeHost host;
        host.SetDocument(doc);
        host.record().depth = depth;
        EXPECT_NE(host.Call(filterSelectorStart), 0) << depth;
        EXPECT_EQ(host.advanceStateCalls, 0) << depth;
    }
}

TEST(FilterRun, UndeliveredPixelsEndTheRun) {
    FakeHost host;
    host.SetDocument(MakeDocument(4, 4, 3, 8, 1));
    host.advanceStateError = -128;
    EXPECT_EQ(host.Call(filterSelectorStart), -128);
}

// An allocation failure sets -108 on the way out; the entry point then reports -1, and the
// host's output is left as it was.
TEST(FilterRun, OutOfMemoryReachesTheHostAsFailure) {
    // Image planes are the first three allocations; the fourth is a scratch plane of Pre.
    for (int nth : {1, 3, 4, 6}) {
        const Document original = MakeDocument(30, 20, 3, 16, 5);
        FakeHost host;
        host.SetDocument(original);
        host.Call(filterSelectorPrepare);
        ipp_testing::FailNthPlaneAllocation(nth);
        EXPECT_EQ(host.Call(filterSelectorStart), kFilterFailedErr) << nth;
        ipp_testing::FailNthPlaneAllocation(0);
        EXPECT_EQ(host.outBuffer_, host.inBuffer_) << nth;
        // The host can go on: the next run works.
        EXPECT_EQ(host.Run(), 0) << nth;
    }
}

// Failures other than memory (here a blur radius the pipeline refuses) reach the host as -1
// with its output untouched.
TEST(FilterRun, AFailingSharpeningReachesTheHostAsFailure) {
    FakeHost host;
    host.SetDocument(MakeDocument(12, 9, 3, 8, 2));
    host.SetDescriptor({FloatEntry(kKeyDarkRadius, 0.0)});
    EXPECT_EQ(host.Call(filterSelectorStart), kFilterFailedErr);
    EXPECT_EQ(host.outBuffer_, host.inBuffer_);
}

}  // namespace
