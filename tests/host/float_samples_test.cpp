// Float documents are sharpened as values in [0, 1]: samples outside it, infinities and NaN are
// taken as the nearest value inside before the filter sees them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "host/filter_host.h"
#include "host/plugin_module.h"
#include "platform/filter_api/script_keys.h"
#include "test_support.h"

namespace {

using host::Document;

constexpr float kInf = std::numeric_limits<float>::infinity();

struct Special {
    int x, y;
    float value;
    float clamped;
};

const Special kSpecials[] = {
    {3, 4, -0.2f, 0.0f},  {10, 4, 1.5f, 1.0f},  {17, 9, std::nanf(""), 0.0f},
    {25, 12, kInf, 1.0f}, {6, 14, -kInf, 0.0f}, {28, 2, -1e30f, 0.0f},
};

float& Sample(Document& document, int x, int y, int p) {
    return reinterpret_cast<float*>(document.row(y))[x * document.planes() + p];
}

// Soft ramps in [0, 1] with the special values in every colour plane. The ramps lie on a grid
// of 2^-7, which the sharpening keeps exactly where it changes nothing.
Document Ramps(bool withSpecials) {
    Document document(32, 18, 4, 32);
    for (int y = 0; y < document.height(); ++y)
        for (int x = 0; x < document.width(); ++x)
            for (int p = 0; p < 4; ++p)
                Sample(document, x, y, p) = float(x + 2 * y + 7 * p) / 128.0f;
    for (const Special& s : kSpecials)
        for (int p = 0; p < 3; ++p)
            Sample(document, s.x, s.y, p) = withSpecials ? s.value : s.clamped;
    return document;
}

host::RunOutcome RunOn(Document& document, const host::Descriptor& settings) {
    host::PluginModule module(TALVIK_PLUGIN_PATH);
    host::FilterHost filterHost(module.entry());
    return filterHost.Run(document, &settings);
}

// Nothing is sharpened, so each special sample comes back as its nearest value in [0, 1] and
// every other sample as it was: nothing reflected, nothing spread.
TEST(FloatSamples, ARunThatSharpensNothingGivesThemBackClamped) {
    for (int channel : {0, 1}) {
        host::Descriptor settings;
        settings.PutInteger(kKeyChannel, channel);
        settings.PutFloat(kKeyDarkAmount, 0.0);
        settings.PutFloat(kKeyLightAmount, 0.0);
        Document document = Ramps(true);
        ASSERT_EQ(RunOn(document, settings).result, 0);
        Document expected = Ramps(false);
        EXPECT_TRUE(host_test::SamePixels(document, expected)) << "channel " << channel;
    }
}

// Sharpening an image with special samples is sharpening it with those samples clamped.
TEST(FloatSamples, SharpeningSeesThemClamped) {
    for (int channel : {0, 1}) {
        host::Descriptor settings;
        settings.PutInteger(kKeyChannel, channel);
        settings.PutFloat(kKeyDarkRadius, 2.0);
        settings.PutFloat(kKeyLightRadius, 3.0);
        Document special = Ramps(true);
        Document clamped = Ramps(false);
        ASSERT_EQ(RunOn(special, settings).result, 0);
        ASSERT_EQ(RunOn(clamped, settings).result, 0);
        EXPECT_TRUE(host_test::SamePixels(special, clamped)) << "channel " << channel;
    }
}

}  // namespace
