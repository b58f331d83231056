// The host side of the filter protocol, driven by small scripted plug-ins written here: the
// selector sequence, delivery of requested rectangles and planes, write-back of the output,
// failed runs, handles, suites and scripting descriptors.
#include "host/filter_host.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "host/handles.h"
#include "host/host_error.h"
#include "host/result_codes.h"
#include "platform/filter_api/filter_utilities.h"
#include "platform/filter_api/script_keys.h"
#include "test_support.h"

namespace {

using host::Document;
using host::FilterHost;
using host::RunOutcome;

using Handler = std::function<void(FilterRecord*, std::intptr_t*, int16*)>;

// The plug-in under test: records every selector and runs the handler set for it.
struct FakePlugin {
    std::vector<int16> calls;
    std::array<Handler, 6> handlers;
};

FakePlugin* gFake = nullptr;

void FakeMain(int16 selector, FilterRecord* record, std::intptr_t* data, int16* result) {
    gFake->calls.push_back(selector);
    if (selector >= 0 && selector < 6 && gFake->handlers[std::size_t(selector)]) {
        gFake->handlers[std::size_t(selector)](record, data, result);
    }
}

bool Uses32(const FilterRecord* record) {
    return record->bigDocumentData != nullptr &&
           record->bigDocumentData->PluginUsing32BitCoordinates != 0;
}

VRect FilterArea(const FilterRecord* record) {
    if (Uses32(record)) {
        return record->bigDocumentData->filterRect32;
    }
    const Rect& r = record->filterRect;
    return VRect{r.top, r.left, r.bottom, r.right};
}

void Ask(FilterRecord* record, const VRect& rect, int lo, int hi) {
    if (Uses32(record)) {
        record->bigDocumentData->inRect32 = rect;
        record->bigDocumentData->outRect32 = rect;
    } else {
        const Rect narrow{int16(rect.top), int16(rect.left), int16(rect.bottom), int16(rect.right)};
        record->inRect = narrow;
        record->outRect = narrow;
    }
    record->inLoPlane = record->outLoPlane = int16(lo);
    record->inHiPlane = record->outHiPlane = int16(hi);
}

void AskNothing(FilterRecord* record) {
    Ask(record, VRect{0, 0, 0, 0}, 0, 0);
}

// The value a scripted plug-in writes for a sample: the sample inverted within its depth.
void Invert(std::uint8_t* sample, int depth) {
    if (depth == 8) {
        *sample = std::uint8_t(255 - *sample);
    } else if (depth == 16) {
        std::uint16_t v;
        std::memcpy(&v, sample, 2);
        v = std::uint16_t(32768 - v);
        std::memcpy(sample, &v, 2);
    } else {
        float v;
        std::memcpy(&v, sample, 4);
        v = 1.0f - v;
        std::memcpy(sample, &v, 4);
    }
}

// Naive reference: the document with the samples of `rect` and planes lo..hi inverted.
Document Inverted(const Document& original, const VRect& rect, int lo, int hi) {
    Document expected = host_test::CopyOf(original);
    const int sample = expected.bytesPerSample();
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            for (int p = lo; p <= hi; ++p) {
                Invert(expected.row(y) + (std::size_t(x) * expected.planes() + p) * sample,
                       expected.depth());
            }
        }
    }
    return expected;
}

// Checks that the record's input holds exactly `rect` x planes lo..hi of `source`, interleaved.
::testing::AssertionResult InputHolds(const FilterRecord* record, const Document& source,
                                      const VRect& rect, int lo, int hi) {
    const std::size_t sample = source.bytesPerSample();
    const std::size_t pixel = sample * std::size_t(hi - lo + 1);
    if (record->inData == nullptr ||
        std::size_t(record->inRowBytes) < pixel * std::size_t(rect.right - rect.left)) {
        return ::testing::AssertionFailure() << "no input buffer of the requested width";
    }
    for (int y = rect.top; y < rect.bottom; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(record->inData) +
                          std::size_t(record->inRowBytes) * std::size_t(y - rect.top);
        for (int x = rect.left; x < rect.right; ++x) {
            const std::uint8_t* expected =
                source.row(y) + (std::size_t(x) * source.planes() + lo) * sample;
            if (std::memcmp(row + pixel * std::size_t(x - rect.left), expected, pixel) != 0) {
                return ::testing::AssertionFailure() << "input differs at " << x << "," << y;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

void InvertOutput(FilterRecord* record, const VRect& rect, int lo, int hi, int depth) {
    const std::size_t sample = std::size_t(depth / 8);
    const std::size_t samples = std::size_t(hi - lo + 1) * std::size_t(rect.right - rect.left);
    for (int y = 0; y < rect.bottom - rect.top; ++y) {
        auto* row = static_cast<std::uint8_t*>(record->outData) +
                    std::size_t(record->outRowBytes) * std::size_t(y);
        for (std::size_t i = 0; i < samples; ++i) {
            Invert(row + i * sample, depth);
        }
    }
}

class FilterHostTest : public ::testing::Test {
  protected:
    void SetUp() override { gFake = &fake_; }
    void TearDown() override { gFake = nullptr; }

    // A plug-in that asks for `rect` x lo..hi once in Start, inverts it through advanceState
    // and ends the run at Continue.
    void InvertInStart(std::optional<VRect> rect, int lo, int hi) {
        fake_.handlers[filterSelectorStart] = [=](FilterRecord* record, std::intptr_t*, int16*) {
            const VRect area = rect.value_or(FilterArea(record));
            Ask(record, area, lo, hi);
            record->advanceState();
            InvertOutput(record, area, lo, hi, record->depth);
        };
        fake_.handlers[filterSelectorContinue] = [](FilterRecord* record, std::intptr_t*, int16*) {
            AskNothing(record);
        };
    }

    FakePlugin fake_;
};

TEST_F(FilterHostTest, FirstRunAsksForParametersLaterRunsDoNot) {
    InvertInStart(std::nullopt, 0, 2);
    Document document(6, 4, 3, 8);
    host_test::FillPattern(document);
    FilterHost runner(FakeMain);
    EXPECT_EQ(runner.Run(document, nullptr).result, 0);
    EXPECT_EQ(runner.Run(document, nullptr).result, 0);
    const std::vector<int16> expected = {1, 2, 3, 4, 5, 2, 3, 4, 5};
    EXPECT_EQ(fake_.calls, expected);
}

TEST_F(FilterHostTest, AboutMakesNoDataWordAndOffersTheBasicSuite) {
    fake_.handlers[filterSelectorAbout] = [](FilterRecord* record, std::intptr_t*, int16*) {
        const auto* about = reinterpret_cast<const AboutRecord*>(record);
        EXPECT_NE(about->sSPBasic, nullptr);
        EXPECT_NE(about->sSPBasic->AcquireSuite, nullptr);
    };
    FilterHost runner(FakeMain);
    EXPECT_EQ(runner.About(), 0);
    EXPECT_EQ(runner.dataWord(), 0);
    EXPECT_EQ(fake_.calls, std::vector<int16>{filterSelectorAbout});
}

// Delivery and write-back over documents of every depth and plane count, for requests of all
// planes (delivered in place) and of some planes (delivered packed).
struct DeliveryCase {
    const char* name;
    int depth;
    int planes;
    int lo;
    int hi;
    std::optional<VRect> area;  // the filter rectangle; whole document when empty
    bool use32;
    std::size_t rowPadding;
};

class FilterHostDelivery : public FilterHostTest,
                           public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(FilterHostDelivery, StartWithAdvanceStateSeesItsRequestAndWritesItBack) {
    const DeliveryCase& c = GetParam();
    Document document(13, 9, c.planes, c.depth,
                      c.rowPadding == 0 ? 0 : 13 * c.planes * (c.depth / 8) + c.rowPadding);
    host_test::FillPattern(document, 3);
    const Document original = host_test::CopyOf(document);
    const VRect area = c.area.value_or(VRect{0, 0, 9, 13});

    fake_.handlers[filterSelectorStart] = [&](FilterRecord* record, std::intptr_t*, int16*) {
        EXPECT_EQ(Uses32(record), c.use32);
        const VRect rect = FilterArea(record);
        EXPECT_EQ(rect.left, area.left);
        EXPECT_EQ(rect.bottom, area.bottom);
        EXPECT_EQ(record->planes, c.planes);
        EXPECT_EQ(record->depth, c.depth);
        Ask(record, rect, c.lo, c.hi);
        EXPECT_EQ(record->advanceState(), 0);
        EXPECT_TRUE(InputHolds(record, original, rect, c.lo, c.hi));
        InvertOutput(record, rect, c.lo, c.hi, c.depth);
    };
    fake_.handlers[filterSelectorContinue] = [](FilterRecord* record, std::intptr_t*, int16*) {
        AskNothing(record);
    };
    host::HostOptions options;
    options.use32BitCoordinates = c.use32;
    FilterHost runner(FakeMain, options);
    EXPECT_EQ(runner.Run(document, nullptr, c.area).result, 0);
    EXPECT_TRUE(host_test::SamePixels(document, Inverted(original, area, c.lo, c.hi)));
}

// The older style: Start only names the first band, the host delivers it before Continue, and
// each Continue inverts what it was given and names the next band until none is left.
TEST_P(FilterHostDelivery, BandsRequestedFromContinueAreDeliveredAndWrittenBack) {
    const DeliveryCase& c = GetParam();
    Document document(13, 9, c.planes, c.depth,
                      c.rowPadding == 0 ? 0 : 13 * c.planes * (c.depth / 8) + c.rowPadding);
    host_test::FillPattern(document, 4);
    const Document original = host_test::CopyOf(document);
    const VRect area = c.area.value_or(VRect{0, 0, 9, 13});

    int nextTop = 0;
    auto askBand = [&](FilterRecord* record) {
        const VRect whole = FilterArea(record);
        if (nextTop >= whole.bottom) {
            AskNothing(record);
            return;
        }
        const int top = std::max(nextTop, whole.top);
        Ask(record, VRect{top, whole.left, std::min(top + 2, whole.bottom), whole.right}, c.lo,
            c.hi);
        nextTop = top + 2;
    };
    fake_.handlers[filterSelectorStart] = [&](FilterRecord* record, std::intptr_t*, int16*) {
        askBand(record);
    };
    fake_.handlers[filterSelectorContinue] = [&](FilterRecord* record, std::intptr_t*, int16*) {
        const VRect band = Uses32(record) ? record->bigDocumentData->inRect32
                                          : VRect{record->inRect.top, record->inRect.left,
                                                  record->inRect.bottom, record->inRect.right};
        EXPECT_TRUE(InputHolds(record, original, band, c.lo, c.hi));
        InvertOutput(record, band, c.lo, c.hi, c.depth);
        askBand(record);
    };
    host::HostOptions options;
    options.use32BitCoordinates = c.use32;
    FilterHost runner(FakeMain, options);
    EXPECT_EQ(runner.Run(document, nullptr, c.area).result, 0);
    EXPECT_TRUE(host_test::SamePixels(document, Inverted(original, area, c.lo, c.hi)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FilterHostDelivery,
    ::testing::Values(DeliveryCase{"Grey8", 8, 1, 0, 0, std::nullopt, false, 0},
                      DeliveryCase{"GreyAlpha16BothPlanes", 16, 2, 0, 1, std::nullopt, false, 0},
                      DeliveryCase{"Rgb8", 8, 3, 0, 2, std::nullopt, false, 0},
                      DeliveryCase{"Rgb16Padded", 16, 3, 0, 2, std::nullopt, false, 6},
                      DeliveryCase{"Rgb32Area", 32, 3, 0, 2, VRect{2, 3, 7, 11}, false, 0},
                      DeliveryCase{"Rgba8FirstThree", 8, 4, 0, 2, std::nullopt, false, 0},
                      DeliveryCase{"Rgba16FirstThreeArea", 16, 4, 0, 2, VRect{1, 1, 8, 12}, false,
                                   0},
                      DeliveryCase{"Rgba32FirstThreePadded", 32, 4, 0, 2, std::nullopt, false, 4},
                      DeliveryCase{"Rgba8MiddlePlanes", 8, 4, 1, 2, VRect{0, 5, 9, 6}, false, 0},
                      DeliveryCase{"Rgb8LastPlane", 8, 3, 2, 2, std::nullopt, false, 0},
                      DeliveryCase{"Rgb8Coordinates32", 8, 3, 0, 2, VRect{2, 3, 7, 11}, true, 0},
                      DeliveryCase{"Rgba16Coordinates32", 16, 4, 0, 2, std::nullopt, true, 2}),
    [](const ::testing::TestParamInfo<DeliveryCase>& info) { return info.param.name; });

TEST_F(FilterHostTest, InputShowsTheDocumentAndOutputTheRunsResultSoFar) {
    Document document(5, 4, 3, 8);
    host_test::FillPattern(document, 9);
    const Document original = host_test::CopyOf(document);
    const VRect whole{0, 0, 4, 5};
    fake_.handlers[filterSelectorStart] = [&](FilterRecord* record, std::intptr_t*, int16*) {
        // Plane 1 alone, packed; inverted.
        Ask(record, whole, 1, 1);
        record->advanceState();
        InvertOutput(record, whole, 1, 1, 8);
        // Then every plane: the input is still the document, the output holds plane 1 inverted.
        Ask(record, whole, 0, 2);
        record->advanceState();
        EXPECT_TRUE(InputHolds(record, original, whole, 0, 2));
        const Document partial = Inverted(original, whole, 1, 1);
        for (int y = 0; y < 4; ++y) {
            EXPECT_EQ(0, std::memcmp(static_cast<std::uint8_t*>(record->outData) +
                                         std::size_t(record->outRowBytes) * std::size_t(y),
                                     partial.row(y), partial.packedRowBytes()))
                << "row " << y;
        }
        InvertOutput(record, whole, 0, 2, 8);
    };
    fake_.handlers[filterSelectorContinue] = [](FilterRecord* record, std::intptr_t*, int16*) {
        AskNothing(record);
    };
    FilterHost runner(FakeMain);
    EXPECT_EQ(runner.Run(document, nullptr).result, 0);
    // Plane 1 was inverted twice.
    Document expected = Inverted(original, whole, 0, 0);
    expected = Inverted(expected, whole, 2, 2);
    EXPECT_TRUE(host_test::SamePixels(document, expected));
}

class FilterHostFailure : public FilterHostTest, public ::testing::WithParamInterface<int16> {};

TEST_P(FilterHostFailure, ANonZeroResultEndsTheRunAndKeepsTheDocument) {
    const int16 failing = GetParam();
    InvertInStart(std::nullopt, 0, 2);
    const Handler start = fake_.handlers[filterSelectorStart];
    const Handler next = fake_.handlers[failing];
    fake_.handlers[failing] = [=](FilterRecord* record, std::intptr_t* data, int16* result) {
        if (next) {
            next(record, data, result);
        }
        *result = kFilterFailedErr;
    };
    Document document(7, 5, 3, 16);
    host_test::FillPattern(document);
    const Document original = host_test::CopyOf(document);
    FilterHost runner(FakeMain);
    const RunOutcome outcome = runner.Run(document, nullptr);
    EXPECT_EQ(outcome.result, kFilterFailedErr);
    EXPECT_EQ(outcome.lastSelector, failing);
    EXPECT_TRUE(outcome.written.empty());
    EXPECT_EQ(fake_.calls.back(), failing);
    EXPECT_TRUE(host_test::SamePixels(document, original));
    (void)start;
}

INSTANTIATE_TEST_SUITE_P(EverySelector, FilterHostFailure,
                         ::testing::Values(filterSelectorParameters, filterSelectorPrepare,
                                           filterSelectorStart, filterSelectorContinue,
                                           filterSelectorFinish));

TEST_F(FilterHostTest, ARequestOutsideTheDocumentFailsTheRunEvenIfThePluginSaysNothing) {
    struct Bad {
        VRect rect;
        int lo;
        int hi;
    };
    const Bad requests[] = {{VRect{0, 0, 4, 6}, 0, 2},
                            {VRect{-1, 0, 4, 5}, 0, 2},
                            {VRect{0, 0, 4, 5}, 0, 3},
                            {VRect{0, 0, 4, 5}, 2, 1},
                            {VRect{0, 0, 4, 5}, -1, 1}};
    for (const Bad& bad : requests) {
        Document document(5, 4, 3, 8);
        host_test::FillPattern(document);
        const Document original = host_test::CopyOf(document);
        OSErr answer = 0;
        fake_.handlers[filterSelectorStart] = [&](FilterRecord* record, std::intptr_t*, int16*) {
            Ask(record, bad.rect, bad.lo, bad.hi);
            answer = record->advanceState();
            EXPECT_EQ(record->inData, nullptr);
            EXPECT_EQ(record->outData, nullptr);
            AskNothing(record);
        };
        FilterHost runner(FakeMain);
        const RunOutcome outcome = runner.Run(document, nullptr);
        EXPECT_EQ(answer, host::kRequestOutsideErr);
        EXPECT_EQ(outcome.result, host::kRequestOutsideErr);
        EXPECT_TRUE(host_test::SamePixels(document, original));
    }
}

TEST_F(FilterHostTest, AnAreaOutsideTheDocumentIsRefusedBeforeAnyCall) {
    Document document(5, 4, 1, 8);
    FilterHost runner(FakeMain);
    for (const VRect& area :
         {VRect{0, 0, 5, 5}, VRect{0, 0, 4, 6}, VRect{2, 0, 2, 5}, VRect{0, -1, 4, 5}}) {
        EXPECT_THROW(runner.Run(document, nullptr, area), host::HostError);
    }
    EXPECT_TRUE(fake_.calls.empty());
}

TEST_F(FilterHostTest, DocumentsTooLargeFor16BitFieldsUse32BitCoordinates) {
    Document document(40000, 2, 1, 8);
    host_test::FillPattern(document);
    const Document original = host_test::CopyOf(document);
    InvertInStart(std::nullopt, 0, 0);
    bool sawBigDocument = false;
    const Handler start = fake_.handlers[filterSelectorStart];
    fake_.handlers[filterSelectorStart] = [&](FilterRecord* record, std::intptr_t* data,
                                              int16* result) {
        sawBigDocument = Uses32(record) && record->bigDocumentData->filterRect32.right == 40000;
        start(record, data, result);
    };
    FilterHost runner(FakeMain);
    EXPECT_EQ(runner.Run(document, nullptr).result, 0);
    EXPECT_TRUE(sawBigDocument);
    EXPECT_TRUE(host_test::SamePixels(document, Inverted(original, VRect{0, 0, 2, 40000}, 0, 0)));
}

// The utility layer the real plug-in uses reads and writes the same rectangles as the host.
TEST_F(FilterHostTest, UtilityRectanglesAgreeWithTheHostInBothCoordinateModes) {
    for (bool use32 : {false, true}) {
        Document document(8, 6, 3, 8);
        host_test::FillPattern(document);
        const Document original = host_test::CopyOf(document);
        const VRect area{1, 2, 5, 7};
        fake_.handlers[filterSelectorStart] = [&](FilterRecord* record, std::intptr_t*, int16*) {
            gFilterRecord = record;
            const VRect rect = GetFilterRect();
            EXPECT_EQ(rect.top, 1);
            EXPECT_EQ(rect.right, 7);
            SetInRect(rect);
            SetOutRect(rect);
            record->inLoPlane = record->outLoPlane = 0;
            record->inHiPlane = record->outHiPlane = 2;
            record->advanceState();
            InvertOutput(record, rect, 0, 2, 8);
        };
        fake_.handlers[filterSelectorContinue] = [](FilterRecord* record, std::intptr_t*, int16*) {
            gFilterRecord = record;
            SetInRect(VRect{0, 0, 0, 0});
            SetOutRect(VRect{0, 0, 0, 0});
        };
        host::HostOptions options;
        options.use32BitCoordinates = use32;
        FilterHost runner(FakeMain, options);
        EXPECT_EQ(runner.Run(document, nullptr, area).result, 0) << use32;
        EXPECT_TRUE(host_test::SamePixels(document, Inverted(original, area, 0, 2))) << use32;
        gFilterRecord = nullptr;
    }
}

TEST_F(FilterHostTest, DataWordAndParameterBlockAreKeptBetweenRuns) {
    std::vector<std::intptr_t> dataWords;
    std::vector<Handle> parameterBlocks;
    auto everyCall = [&](FilterRecord* record, std::intptr_t* data) {
        if (*data == 0) {
            Handle globals = record->handleProcs->newProc(16);
            ASSERT_NE(globals, nullptr);
            *data = reinterpret_cast<std::intptr_t>(globals);
        }
        Handle globals = reinterpret_cast<Handle>(*data);
        ASSERT_NE(record->handleProcs->lockProc(globals, false), nullptr);
        EXPECT_TRUE(host::HandleIsLocked(globals));
        record->handleProcs->unlockProc(globals);
        EXPECT_FALSE(host::HandleIsLocked(globals));
        dataWords.push_back(*data);
    };
    fake_.handlers[filterSelectorParameters] = [&](FilterRecord* record, std::intptr_t* data,
                                                   int16*) {
        everyCall(record, data);
        record->parameters = record->handleProcs->newProc(88);
        std::memset(*record->parameters, 7, 88);
    };
    fake_.handlers[filterSelectorPrepare] = [&](FilterRecord* record, std::intptr_t* data, int16*) {
        everyCall(record, data);
        parameterBlocks.push_back(record->parameters);
        ASSERT_NE(record->parameters, nullptr);
        EXPECT_EQ(record->handleProcs->getSizeProc(record->parameters), 88);
        EXPECT_EQ((*record->parameters)[87], 7);
    };
    fake_.handlers[filterSelectorContinue] = [](FilterRecord* record, std::intptr_t*, int16*) {
        AskNothing(record);
    };
    Document document(3, 3, 1, 8);
    FilterHost runner(FakeMain);
    ASSERT_EQ(runner.Run(document, nullptr).result, 0);
    ASSERT_EQ(runner.Run(document, nullptr).result, 0);
    ASSERT_EQ(dataWords.size(), 3u);
    EXPECT_EQ(dataWords[0], dataWords[2]);
    EXPECT_EQ(runner.dataWord(), dataWords[0]);
    ASSERT_EQ(parameterBlocks.size(), 2u);
    EXPECT_EQ(parameterBlocks[0], parameterBlocks[1]);
    EXPECT_EQ(runner.parameters(), parameterBlocks[0]);
}

TEST(HostHandles, LockStateSizeAndTestSeams) {
    HandleProcs* procs = host::HostHandleProcs();
    Handle h = procs->newProc(10);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(procs->getSizeProc(h), 10);
    EXPECT_FALSE(host::HandleIsLocked(h));
    Ptr block = procs->lockProc(h, true);
    EXPECT_EQ(block, *h);
    EXPECT_TRUE(host::HandleIsLocked(h));
    EXPECT_NE(procs->setSizeProc(h, 20), 0) << "a locked handle must not be resized";
    procs->unlockProc(h);
    std::memcpy(*h, "abcdefghij", 10);
    EXPECT_EQ(procs->setSizeProc(h, 20), 0);
    EXPECT_EQ(procs->getSizeProc(h), 20);
    EXPECT_EQ(0, std::memcmp(*h, "abcdefghij", 10));
    procs->disposeProc(h);
    EXPECT_FALSE(host::IsLiveHandle(h));
    procs->disposeProc(nullptr);

    host::testing::FailNewHandle(2);
    Handle first = procs->newProc(4);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(procs->newProc(4), nullptr);
    Handle third = procs->newProc(4);
    EXPECT_NE(third, nullptr);
    const std::size_t live = host::testing::LiveHandles();

    host::testing::FailNewHandlesFrom(2);
    Handle fourth = procs->newProc(4);
    EXPECT_NE(fourth, nullptr);
    EXPECT_EQ(procs->newProc(4), nullptr);
    EXPECT_EQ(procs->newProc(4), nullptr);
    EXPECT_EQ(host::testing::LiveHandles(), live + 1);
    host::testing::FailNewHandle(0);
    Handle fifth = procs->newProc(4);
    EXPECT_NE(fifth, nullptr);
    procs->disposeProc(fourth);
    procs->disposeProc(fifth);
    EXPECT_EQ(host::testing::LiveHandles(), live);

    host::testing::FailLock(1);
    EXPECT_EQ(procs->lockProc(first, false), nullptr);
    EXPECT_NE(procs->lockProc(first, false), nullptr);
    procs->disposeProc(first);
    procs->disposeProc(third);
}

struct SuiteCase {
    bool channelPorts;
    bool buffer;
};

class FilterHostSuites : public FilterHostTest, public ::testing::WithParamInterface<SuiteCase> {};

TEST_P(FilterHostSuites, AcquireSuiteHandsOutWhatTheHostOffers) {
    const SuiteCase c = GetParam();
    fake_.handlers[filterSelectorPrepare] = [&](FilterRecord* record, std::intptr_t*, int16*) {
        const void* ports = &c;
        const void* buffer = &c;
        const SuiteErr portsError = record->sSPBasic->AcquireSuite(
            kChannelPortsSuiteName, kChannelPortsSuiteVersion, &ports);
        const SuiteErr bufferError =
            record->sSPBasic->AcquireSuite(kBufferSuiteName, kBufferSuiteVersion, &buffer);
        EXPECT_EQ(portsError == 0, c.channelPorts);
        EXPECT_EQ(ports != nullptr, c.channelPorts);
        EXPECT_EQ(bufferError == 0, c.buffer);
        EXPECT_EQ(buffer != nullptr, c.buffer);
        if (buffer != nullptr) {
            char dummy = 0;
            Ptr pointer = &dummy;
            static_cast<const BufferSuite*>(buffer)->Dispose(&pointer);
            EXPECT_EQ(pointer, nullptr);
        }
        // Other versions and names are not offered.
        const void* other = &c;
        EXPECT_NE(record->sSPBasic->AcquireSuite(kBufferSuiteName, 1, &other), 0);
        EXPECT_EQ(other, nullptr);
        EXPECT_NE(record->sSPBasic->AcquireSuite("Some Other Suite", 1, &other), 0);
    };
    host::HostOptions options;
    options.suites.channelPorts = c.channelPorts;
    options.suites.buffer = c.buffer;
    Document document(2, 2, 1, 8);
    FilterHost runner(FakeMain, options);
    runner.Run(document, nullptr);
    // Start asked for no pixels, so there is no Continue.
    const std::vector<int16> expected = {1, 2, 3, 5};
    EXPECT_EQ(fake_.calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Offers, FilterHostSuites,
                         ::testing::Values(SuiteCase{true, true}, SuiteCase{false, true},
                                           SuiteCase{true, false}, SuiteCase{false, false}));

// What a reader saw of a descriptor: keys with their types and values, and the close's answer.
struct ReadResult {
    bool opened = false;
    std::vector<host::DescriptorEntry> seen;
    OSErr closeError = 0;
    bool descriptorCleared = false;
};

ReadResult ReadAll(FilterRecord* record, const DescriptorKeyID* keys) {
    ReadResult read;
    DescriptorParameters* parameters = record->descriptorParameters;
    ReadDescriptorToken token =
        parameters->readDescriptorProcs->openReadDescriptorProc(parameters->descriptor, keys);
    read.opened = token != nullptr;
    if (token == nullptr) {
        return read;
    }
    DescriptorKeyID key = 0;
    DescriptorTypeID type = 0;
    int32 flags = 0;
    while (parameters->readDescriptorProcs->getKeyProc(token, &key, &type, &flags)) {
        host::DescriptorEntry entry{key, type, 0, 0.0};
        if (type == kTypeInteger) {
            parameters->readDescriptorProcs->getIntegerProc(token, &entry.integer);
        } else {
            parameters->readDescriptorProcs->getFloatProc(token, &entry.real);
        }
        read.seen.push_back(entry);
    }
    read.closeError = HostCloseReader(parameters, record->handleProcs, &token);
    read.descriptorCleared = parameters->descriptor == nullptr && token == nullptr;
    return read;
}

constexpr DescriptorKeyID kListed[] = {kKeyChannel, kKeyOpacity, kKeyDarkAmount, 0};

TEST_F(FilterHostTest, ReadersSeeTypedKeysInOrderAndMissingKeysAreReported) {
    host::Descriptor settings;
    settings.PutFloat(kKeyOpacity, 50.0);
    settings.PutFloat(MakeKey("XTRA"), -2.5);
    settings.PutInteger(kKeyChannel, 2);
    ReadResult read;
    fake_.handlers[filterSelectorStart] = [&](FilterRecord* record, std::intptr_t*, int16*) {
        read = ReadAll(record, kListed);
    };
    Document document(2, 2, 3, 8);
    FilterHost runner(FakeMain);
    EXPECT_EQ(runner.Run(document, &settings).result, 0);
    ASSERT_TRUE(read.opened);
    ASSERT_EQ(read.seen.size(), 3u);
    EXPECT_EQ(read.seen[0].key, kKeyOpacity);
    EXPECT_EQ(read.seen[0].type, kTypeFloat);
    EXPECT_EQ(read.seen[0].real, 50.0);
    EXPECT_EQ(read.seen[1].key, MakeKey("XTRA"));
    EXPECT_EQ(read.seen[1].real, -2.5);
    EXPECT_EQ(read.seen[2].key, kKeyChannel);
    EXPECT_EQ(read.seen[2].type, kTypeInteger);
    EXPECT_EQ(read.seen[2].integer, 2);
    EXPECT_EQ(read.closeError, kDescriptorKeyMissingErr) << "DRAM was listed but never came";
    EXPECT_TRUE(read.descriptorCleared);
}

TEST_F(FilterHostTest, ReaderCloseAnswersTheSeamsErrorWhenAsked) {
    host::Descriptor complete;
    complete.PutInteger(kKeyChannel, 1);
    complete.PutFloat(kKeyOpacity, 100.0);
    complete.PutFloat(kKeyDarkAmount, 100.0);
    for (OSErr injected : {OSErr(0), OSErr(-1), OSErr(-1701)}) {
        ReadResult read;
        fake_.handlers[filterSelectorStart] = [&](FilterRecord* record, std::intptr_t*, int16*) {
            read = ReadAll(record, kListed);
        };
        host::HostOptions options;
        options.descriptor.closeReaderError = injected;
        Document document(2, 2, 3, 8);
        FilterHost runner(FakeMain, options);
        runner.Run(document, &complete);
        EXPECT_EQ(read.closeError, injected);
    }
}

TEST_F(FilterHostTest, WithoutSettingsThereIsNothingToOpen) {
    ReadResult read;
    fake_.handlers[filterSelectorStart] = [&](FilterRecord* record, std::intptr_t*, int16*) {
        ASSERT_NE(record->descriptorParameters, nullptr);
        EXPECT_TRUE(HostDescriptorAvailable(record->descriptorParameters, nullptr));
        read = ReadAll(record, kListed);
    };
    Document document(2, 2, 3, 8);
    FilterHost runner(FakeMain);
    runner.Run(document, nullptr);
    EXPECT_FALSE(read.opened);
}

TEST_F(FilterHostTest, HostsWithoutScriptingOfferNoDescriptorParameters) {
    bool offered = true;
    fake_.handlers[filterSelectorStart] = [&](FilterRecord* record, std::intptr_t*, int16*) {
        offered = record->descriptorParameters != nullptr;
    };
    host::HostOptions options;
    options.offerDescriptors = false;
    Document document(2, 2, 3, 8);
    FilterHost runner(FakeMain, options);
    host::Descriptor settings;
    settings.PutFloat(kKeyOpacity, 1.0);
    runner.Run(document, &settings);
    EXPECT_FALSE(offered);
}

TEST_F(FilterHostTest, PlayInfoFollowsTheHostsDialogWish) {
    for (bool playDialog : {false, true}) {
        bool asked = !playDialog;
        fake_.handlers[filterSelectorStart] = [&](FilterRecord* record, std::intptr_t*, int16*) {
            asked = HostPlayDialog(record->descriptorParameters);
        };
        host::HostOptions options;
        options.playDialog = playDialog;
        Document document(2, 2, 3, 8);
        FilterHost runner(FakeMain, options);
        runner.Run(document, nullptr);
        EXPECT_EQ(asked, playDialog);
    }
}

TEST_F(FilterHostTest, TheDescriptorWrittenAtFinishComesBackInOrder) {
    int16 recordInfo = -1;
    fake_.handlers[filterSelectorFinish] = [&](FilterRecord* record, std::intptr_t*, int16*) {
        DescriptorParameters* parameters = record->descriptorParameters;
        parameters->recordInfo = 3;
        WriteDescriptorToken token = parameters->writeDescriptorProcs->openWriteDescriptorProc();
        ASSERT_NE(token, nullptr);
        parameters->writeDescriptorProcs->putIntegerProc(token, kKeyChannel, 0);
        const double opacity = 25.0;
        const double radius = 0.1;
        parameters->writeDescriptorProcs->putFloatProc(token, kKeyOpacity, &opacity);
        parameters->writeDescriptorProcs->putFloatProc(token, kKeyDarkRadius, &radius);
        EXPECT_EQ(HostCloseWriter(parameters, record->handleProcs, &token), 0);
        recordInfo = parameters->recordInfo;
    };
    host::Descriptor settings;
    settings.PutFloat(kKeyOpacity, 80.0);
    Document document(2, 2, 3, 8);
    FilterHost runner(FakeMain);
    const RunOutcome outcome = runner.Run(document, &settings);
    ASSERT_EQ(outcome.result, 0);
    EXPECT_EQ(recordInfo, 0);
    const auto& entries = outcome.written.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, kKeyChannel);
    EXPECT_EQ(entries[0].type, kTypeInteger);
    EXPECT_EQ(entries[0].integer, 0);
    EXPECT_EQ(entries[1].key, kKeyOpacity);
    EXPECT_EQ(entries[1].real, 25.0);
    EXPECT_EQ(entries[2].key, kKeyDarkRadius);
    EXPECT_EQ(entries[2].real, 0.1);
}

TEST(ResultCodes, EveryKnownCodeHasAMeaning) {
    const std::pair<OSErr, const char*> known[] = {{0, "success"},
                                                   {kFilterFailedErr, "failed"},
                                                   {kOutOfMemoryErr, "out of memory"},
                                                   {kSuiteMissingErr, "suite"},
                                                   {kDescriptorKeyMissingErr, "missing"},
                                                   {host::kRequestOutsideErr, "outside"}};
    for (const auto& [code, phrase] : known) {
        const std::string text = host::DescribeResult(code);
        EXPECT_EQ(text.rfind(std::to_string(code), 0), 0u) << text;
        EXPECT_NE(text.find(phrase), std::string::npos) << text;
    }
    EXPECT_NE(host::DescribeResult(-12345).find("unknown"), std::string::npos);
}

}  // namespace
