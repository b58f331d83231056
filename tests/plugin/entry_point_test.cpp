// PluginMain's selector handling: globals, suites, the parameter block and failures.
#include <gtest/gtest.h>

#include <cstring>

#include "plugin/parameter_block.h"
#include "tests/plugin/fake_host.h"

extern "C" void PluginMain(int16 selector, FilterRecord* filterRecord, std::intptr_t* data,
                           int16* result);

namespace {

using fake_host::FakeHost;

// The 88 bytes a new block must hold: showDialog and padding 0, then the defaults.
std::vector<unsigned char> DefaultBlockBytes(unsigned char showDialog) {
    std::vector<unsigned char> bytes(88, 0);
    bytes[0] = showDialog;
    const int32 channel = 1;
    std::memcpy(&bytes[4], &channel, 4);
    const double doubles[10] = {100.0, 5.0, 0.0, 100.0, 5.0, 0.0, 0.0, 0.0, 0.0, 100.0};
    std::memcpy(&bytes[8], doubles, sizeof doubles);
    return bytes;
}

TEST(EntryPoint, AboutMakesNothingAndLeavesTheResult) {
    FakeHost host;
    BasicSuite basic{};
    AboutRecord about{&basic};
    int16 result = 77;
    std::intptr_t data = 0;
    PluginMain(filterSelectorAbout, reinterpret_cast<FilterRecord*>(&about), &data, &result);
    EXPECT_EQ(result, 77);
    EXPECT_EQ(data, 0);
    EXPECT_EQ(host.liveHandles(), 0);
    EXPECT_EQ(sSPBasic, &basic);
}

TEST(EntryPoint, ParametersMakesTheDefaultBlockWithShowDialog) {
    FakeHost host;
    EXPECT_EQ(host.Call(filterSelectorParameters), 0);
    ASSERT_NE(host.ParameterBytes(), nullptr);
    const std::vector<unsigned char> bytes(host.ParameterBytes(), host.ParameterBytes() + 88);
    EXPECT_EQ(bytes, DefaultBlockBytes(1));
}

TEST(EntryPoint, PrepareMakesTheBlockWithoutShowDialog) {
    FakeHost host;
    EXPECT_EQ(host.Call(filterSelectorPrepare), 0);
    const std::vector<unsigned char> bytes(host.ParameterBytes(), host.ParameterBytes() + 88);
    EXPECT_EQ(bytes, DefaultBlockBytes(0));
}

TEST(EntryPoint, AHandedBackBlockKeepsItsValues) {
    FakeHost host;
    host.Call(filterSelectorPrepare);
    ParameterBlockOf(&host.record())->darkRadius = 2.5;
    host.Call(filterSelectorParameters);
    EXPECT_EQ(ParameterBlockOf(&host.record())->darkRadius, 2.5);
}

TEST(EntryPoint, UnknownSelectorsMakeAndUnlockTheGlobals) {
    for (int16 selector : {int16(6), int16(-1), int16(1000)}) {
        FakeHost host;
        EXPECT_EQ(host.Call(selector), 0) << selector;
        EXPECT_NE(host.data, 0) << selector;
        EXPECT_FALSE(host.globalsLocked()) << selector;
        // Globals and parameter block.
        EXPECT_EQ(host.liveHandles(), 2) << selector;
        // A second call relocks the same handle.
        const std::intptr_t first = host.data;
        EXPECT_EQ(host.Call(selector), 0);
        EXPECT_EQ(host.data, first);
        EXPECT_FALSE(host.globalsLocked());
    }
}

TEST(EntryPoint, AMissingSuiteFailsEveryCallButAbout) {
    for (int missing = 0; missing < 2; ++missing) {
        FakeHost host;
        host.withholdChannelPorts = missing == 0;
        host.withholdBuffer = missing == 1;
        const int16 selectors[] = {filterSelectorParameters, filterSelectorPrepare,
                                   filterSelectorStart,      filterSelectorContinue,
                                   filterSelectorFinish,     6};
        for (int16 selector : selectors) {
            EXPECT_EQ(host.Call(selector), kSuiteMissingErr)
                << "selector " << selector << " missing " << missing;
        }
        EXPECT_EQ(host.advanceStateCalls, 0);
        int16 result = 5;
        BasicSuite basic{};
        AboutRecord about{&basic};
        PluginMain(filterSelectorAbout, reinterpret_cast<FilterRecord*>(&about), &host.data,
                   &result);
        EXPECT_EQ(result, 5);
    }
}

TEST(EntryPoint, NoMemoryForGlobalsOrBlock) {
    {
        FakeHost host;
        host.failNewHandleAfter = 0;
        EXPECT_EQ(host.Call(filterSelectorParameters), kOutOfMemoryErr);
        EXPECT_EQ(host.data, 0);
    }
    {
        // The globals are made; the parameter block is not, so showDialog is never set.
        FakeHost host;
        host.failNewHandleAfter = 1;
        EXPECT_EQ(host.Call(filterSelectorParameters), kOutOfMemoryErr);
        EXPECT_NE(host.data, 0);
        EXPECT_EQ(host.record().parameters, nullptr);
    }
}

TEST(EntryPoint, ContinueEmptiesBothRectangles) {
    for (bool big : {false, true}) {
        FakeHost host;
        if (big)
            host.UseBigDocument();
        host.record().inRect = Rect{1, 2, 30, 40};
        host.record().outRect = Rect{1, 2, 30, 40};
        host.record().bigDocumentData = big ? host.record().bigDocumentData : nullptr;
        if (big) {
            host.record().bigDocumentData->inRect32 = VRect{1, 2, 70000, 40};
            host.record().bigDocumentData->outRect32 = VRect{1, 2, 70000, 40};
        }
        EXPECT_EQ(host.Call(filterSelectorContinue), 0);
        const VRect in = host.RequestedRect(true);
        const VRect out = host.RequestedRect(false);
        for (int32 v :
             {in.top, in.left, in.bottom, in.right, out.top, out.left, out.bottom, out.right})
            EXPECT_EQ(v, 0) << "big " << big;
    }
}

}  // namespace
