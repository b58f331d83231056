// Whole runs through PluginMain on documents of 1 to 4 planes at every depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/filter_api/filter_api.h"
#include "plugin/parameter_block.h"
#include "tests/platform/scoped_seams.h"
#include "tests/plugin/plugin_host.h"

namespace {

using plugin_test::MaxSample;
using plugin_test::RandomDocument;
using plugin_test::Sample;

struct RunCase {
    int planes;
    int depth;
};

class DocumentRun : public ::testing::TestWithParam<RunCase> {};

// With opacity 0 the sharpening is weighted away: every sample must come back exactly, planes
// 0 to min(planes, 3) - 1 are requested and a fourth plane is never delivered. The document's
// rows are padded, so the plug-in must step by the host's row pitch.
TEST_P(DocumentRun, OpacityZeroGivesTheDocumentBack) {
    const RunCase c = GetParam();
    const std::size_t rowBytes = std::size_t(23 * c.planes + 5) * (c.depth / 8);
    const host::Document original = RandomDocument(23, 31, c.planes, c.depth, 7, rowBytes);
    host::Document document = RandomDocument(23, 31, c.planes, c.depth, 7, rowBytes);
    host::FilterHost filterHost(PluginMain);
    host::Descriptor settings;
    settings.PutFloat(kKeyOpacity, 0.0);
    ASSERT_EQ(filterHost.Run(document, &settings).result, 0);
    EXPECT_EQ(filterHost.advanceStateCalls(), 1);
    EXPECT_EQ(filterHost.record().inLoPlane, 0);
    EXPECT_EQ(filterHost.record().inHiPlane, std::min(c.planes, 3) - 1);
    EXPECT_EQ(filterHost.record().outHiPlane, std::min(c.planes, 3) - 1);
    EXPECT_EQ(std::memcmp(document.data(), original.data(), original.byteCount()), 0);
}

// Default settings sharpen the first plane(s); the document changes, samples stay in the host's
// range, and a fourth plane is left exactly as it was.
TEST_P(DocumentRun, DefaultSettingsSharpenWithinRange) {
    const RunCase c = GetParam();
    const host::Document original = RandomDocument(40, 36, c.planes, c.depth, 11);
    host::Document document = RandomDocument(40, 36, c.planes, c.depth, 11);
    host::FilterHost filterHost(PluginMain);
    ASSERT_EQ(filterHost.Run(document, nullptr).result, 0);
    bool changed = false;
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            for (int p = 0; p < c.planes; ++p) {
                const double v = Sample(document, x, y, p);
                if (p == 3) {
                    ASSERT_EQ(v, Sample(original, x, y, p));
                    continue;
                }
                changed = changed || v != Sample(original, x, y, p);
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

struct SelectionCase {
    const char* name;
    int width;
    int height;
    VRect rect;
    bool big;
};

// The last case's selection lies beyond what the 16-bit fields can say, so only the 32-bit
// rectangle holds it.
const SelectionCase kSelections[] = {
    {"16-bit", 50, 40, {6, 9, 31, 42}, false},
    {"32-bit", 50, 40, {6, 9, 31, 42}, true},
    {"beyond 16 bits", 32800, 12, {2, 32750, 11, 32790}, false},
};

// A selection smaller than the document: exactly its pixels change, and they change as they
// would for a document that is just the selection.
TEST(FilterRun, FilterRectangleSmallerThanTheDocument) {
    for (const SelectionCase& c : kSelections) {
        const host::Document original = RandomDocument(c.width, c.height, 3, 8, 3);
        host::Document document = RandomDocument(c.width, c.height, 3, 8, 3);
        const VRect rect = c.rect;
        host::HostOptions options;
        options.use32BitCoordinates = c.big;
        host::FilterHost filterHost(PluginMain, options);
        ASSERT_EQ(filterHost.Run(document, nullptr, rect).result, 0) << c.name;

        host::Document crop(rect.right - rect.left, rect.bottom - rect.top, 3, 8);
        for (int y = 0; y < crop.height(); ++y)
            std::memcpy(crop.row(y), original.row(rect.top + y) + original.pixelBytes() * rect.left,
                        crop.packedRowBytes());
        host::FilterHost alone(PluginMain);
        ASSERT_EQ(alone.Run(crop, nullptr).result, 0) << c.name;

        for (int y = 0; y < original.height(); ++y)
            for (int x = 0; x < original.width(); ++x)
                for (int p = 0; p < 3; ++p) {
                    const bool inside =
                        y >= rect.top && y < rect.bottom && x >= rect.left && x < rect.right;
                    const double expected = inside ? Sample(crop, x - rect.left, y - rect.top, p)
                                                   : Sample(original, x, y, p);
                    ASSERT_EQ(Sample(document, x, y, p), expected)
                        << c.name << " at " << x << "," << y;
                }
    }
}

TEST(FilterRun, UnsupportedDepthTouchesNoPixel) {
    for (int depth : {1, 12, 64}) {
        plugin_test::AttachedHost attached;
        attached.filterHost.record().depth = depth;
        EXPECT_NE(attached.filterHost.Call(filterSelectorStart), 0) << depth;
        EXPECT_EQ(attached.filterHost.advanceStateCalls(), 0) << depth;
    }
}

TEST(FilterRun, UndeliveredPixelsEndTheRun) {
    host::HostOptions options;
    options.deliveryError = -128;
    plugin_test::AttachedHost attached(options);
    EXPECT_EQ(attached.filterHost.Call(filterSelectorStart), -128);
    EXPECT_EQ(attached.filterHost.advanceStateCalls(), 1);
}

// An allocation failure reaches the host as -108 (not the generic -1), so the host can say what
// went wrong, and the host's output is left as it was.
TEST(FilterRun, OutOfMemoryReachesTheHostAsOutOfMemory) {
    // Image planes are the first three allocations; the fourth is a scratch plane of Pre.
    for (int nth : {1, 3, 4, 6}) {
        host::Document document = RandomDocument(30, 20, 3, 16, 5);
        host::FilterHost filterHost(PluginMain);
        filterHost.Attach(document);
        filterHost.Call(filterSelectorPrepare);
        {
            const test_seams::FailPlaneAllocation failing(nth);
            EXPECT_EQ(filterHost.Call(filterSelectorStart), kOutOfMemoryErr) << nth;
        }
        ASSERT_NE(filterHost.record().outData, nullptr) << nth;
        EXPECT_TRUE(plugin_test::OutputEqualsInput(filterHost)) << nth;
        // The host can go on: the next run works.
        EXPECT_EQ(filterHost.Run(document, nullptr).result, 0) << nth;
    }
}

// Failures other than memory (here a blur radius the pipeline refuses) reach the host as -1
// with its output untouched.
TEST(FilterRun, AFailingSharpeningReachesTheHostAsFailure) {
    host::Document document = RandomDocument(12, 9, 3, 8, 2);
    host::FilterHost filterHost(PluginMain);
    filterHost.Attach(document);
    host::Descriptor settings;
    settings.PutFloat(kKeyDarkRadius, 0.0);
    plugin_test::HandSettings(filterHost, settings);
    EXPECT_EQ(filterHost.Call(filterSelectorStart), kFilterFailedErr);
    ASSERT_NE(filterHost.record().outData, nullptr);
    EXPECT_TRUE(plugin_test::OutputEqualsInput(filterHost));
}

}  // namespace
