// Small scripted plug-ins for driving the host in tests: a plug-in that records every selector
// and runs the handler a test sets for it, and helpers that ask for pixels and invert them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "document/document.h"
#include "host/filter_host.h"
#include "tests/fixtures/test_support.h"

namespace host_test {

using host::Document;

using Handler = std::function<void(FilterRecord*, std::intptr_t*, int16*)>;

// The plug-in under test: records every selector and runs the handler set for it.
struct FakePlugin {
    std::vector<int16> calls;
    std::array<Handler, 6> handlers;
};

inline FakePlugin* gFake = nullptr;

inline void FakeMain(int16 selector, FilterRecord* record, std::intptr_t* data, int16* result) {
    gFake->calls.push_back(selector);
    if (selector >= 0 && selector < 6 && gFake->handlers[std::size_t(selector)]) {
        gFake->handlers[std::size_t(selector)](record, data, result);
    }
}

inline bool Uses32(const FilterRecord* record) {
    return record->bigDocumentData != nullptr &&
           record->bigDocumentData->PluginUsing32BitCoordinates != 0;
}

inline VRect FilterArea(const FilterRecord* record) {
    if (Uses32(record)) {
        return record->bigDocumentData->filterRect32;
    }
    const Rect& r = record->filterRect;
    return VRect{r.top, r.left, r.bottom, r.right};
}

inline void Ask(FilterRecord* record, const VRect& rect, int lo, int hi) {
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

inline void AskNothing(FilterRecord* record) {
    Ask(record, VRect{0, 0, 0, 0}, 0, 0);
}

// The value a scripted plug-in writes for a sample: the sample inverted within its depth.
inline void Invert(std::uint8_t* sample, int depth) {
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
inline Document Inverted(const Document& original, const VRect& rect, int lo, int hi) {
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
inline ::testing::AssertionResult InputHolds(const FilterRecord* record, const Document& source,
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

inline void InvertOutput(FilterRecord* record, const VRect& rect, int lo, int hi, int depth) {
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

}  // namespace host_test
