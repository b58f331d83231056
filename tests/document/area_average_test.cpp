// Area averages, as previews are made: colour weighted by alpha, and a block with no visible pixel
// (alpha 0, or for float alpha that is negative or NaN) the plain average of its colour, never
// the 0 / 0 of an empty weighting.
#include "document/area_average.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using host::Document;

template <class Sample>
void SetPixel(Document* document, int x, int y, Sample grey, Sample alpha) {
    const Sample samples[2] = {grey, alpha};
    std::memcpy(document->row(y) + std::size_t(x) * document->pixelBytes(), samples,
                sizeof samples);
}

template <class Sample>
Sample SampleAt(const Document& document, int x, int p) {
    Sample value{};
    std::memcpy(&value, document.row(0) + std::size_t(x) * document.pixelBytes() + p * sizeof value,
                sizeof value);
    return value;
}

// A 4 x 2 grey and alpha image: a left 2 x 2 block that shows nothing, a right one half visible.
template <class Sample>
Document Blocks(int depth, const Sample (&hiddenAlpha)[4], Sample opaque) {
    Document document(4, 2, 2, depth);
    const Sample greys[4] = {Sample(10), Sample(20), Sample(30), Sample(40)};
    for (int i = 0; i < 4; ++i) {
        SetPixel<Sample>(&document, i % 2, i / 2, greys[i], hiddenAlpha[i]);
        SetPixel<Sample>(&document, 2 + i % 2, i / 2, greys[i], i < 2 ? opaque : Sample(0));
    }
    return document;
}

TEST(AreaAverage, ABlockWithNothingVisibleTakesItsPlainAverage) {
    {
        const std::uint8_t hidden[4] = {0, 0, 0, 0};
        const Document average = host::AreaAverage(Blocks<std::uint8_t>(8, hidden, 255), 2, 1);
        EXPECT_EQ(SampleAt<std::uint8_t>(average, 0, 0), 25);
        EXPECT_EQ(SampleAt<std::uint8_t>(average, 0, 1), 0);
        EXPECT_EQ(SampleAt<std::uint8_t>(average, 1, 0), 15) << "weighted by alpha";
    }
    {
        const std::uint16_t hidden[4] = {0, 0, 0, 0};
        const Document average = host::AreaAverage(Blocks<std::uint16_t>(16, hidden, 32768), 2, 1);
        EXPECT_EQ(SampleAt<std::uint16_t>(average, 0, 0), 25);
        EXPECT_EQ(SampleAt<std::uint16_t>(average, 0, 1), 0);
    }
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float hidden[4] = {0.0f, -1.0f, nan, -0.0f};
        const Document average = host::AreaAverage(Blocks<float>(32, hidden, 1.0f), 2, 1);
        EXPECT_EQ(SampleAt<float>(average, 0, 0), 25.0f);
        EXPECT_EQ(SampleAt<float>(average, 0, 1), 0.0f) << "negative and NaN alpha weigh nothing";
        EXPECT_EQ(SampleAt<float>(average, 1, 0), 15.0f);
    }
}

}  // namespace
