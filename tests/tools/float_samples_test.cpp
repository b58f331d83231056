// Float documents are sharpened as values in [0, 1]: samples outside it, infinities and NaN are
// taken as the nearest value inside before the filter sees them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "host/filter_host.h"
#include "host/plugin_module.h"
#include "platform/filter_api/script_keys.h"
#include "tests/fixtures/raw_files.h"
#include "tests/fixtures/run_tool.h"
#include "tests/fixtures/test_support.h"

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

// ExtraSamples values (libtiff's header does not sit with the filter interface's).
constexpr int kAssociatedAlpha = 1;
constexpr int kUnassociatedAlpha = 2;

struct StoredCase {
    const char* name;
    int planes;
    int alphaKind;
};

void PrintTo(const StoredCase& c, std::ostream* out) {
    *out << c.name;
}

struct StoredSpecial {
    int x, y;
    float colour;
    float alpha;
};

const float kNan = std::nanf("");

// Samples the filter takes as other values: colour outside [0, 1], infinite or NaN, colour above
// an associated alpha, alpha negative, NaN or above 1; and alpha 0.
const StoredSpecial kStoredSpecials[] = {
    {2, 1, -0.2f, 1.0f},   {5, 1, 1.5f, 1.0f},     {8, 1, kNan, 1.0f},    {11, 1, kInf, 1.0f},
    {14, 1, -kInf, 1.0f},  {17, 1, 1e30f, 1.0f},   {3, 5, 0.75f, 0.5f},   {7, 5, 0.3125f, -0.5f},
    {11, 5, 0.625f, kNan}, {15, 5, 0.1875f, 0.0f}, {19, 5, 0.375f, 1.5f}, {21, 8, 0.875f, 0.25f},
    {0, 9, 0.5f, -kInf},
};

// Ramps on a grid of 2^-7 under opaque alpha, with the special pixels; the last plane is alpha
// where there are two or four.
host_test::RawImage StoredFloats(int planes) {
    host_test::RawImage image = host_test::BlankImage(24, 10, planes, 32);
    const int colours = planes == 2 || planes == 4 ? planes - 1 : planes;
    host_test::FillStored(&image, [&](const host_test::SamplePlace& at) {
        return at.plane < colours ? float(at.x + 3 * at.y + 5 * at.plane) / 128.0f : 1.0f;
    });
    for (const StoredSpecial& s : kStoredSpecials) {
        for (int p = 0; p < planes; ++p) {
            host_test::SetStoredSample(&image, host_test::SampleIndex(image, s.x, s.y, p),
                                       p < colours ? s.colour : s.alpha);
        }
    }
    return image;
}

class StoredFloatSamples : public ::testing::TestWithParam<StoredCase> {};

// A run that changes nothing writes back every float sample as stored, also those the filter
// took as another value: none comes back clamped.
TEST_P(StoredFloatSamples, ComeBackAsStoredFromARunThatChangesNothing) {
    const StoredCase& c = GetParam();
    host_test::ScratchFolder folder;
    const host_test::RawImage image = StoredFloats(c.planes);
    const std::string input = folder.File("in.tif");
    const std::string output = folder.File("out.tif");
    host_test::RawTiffTags tags;
    tags.alphaKind = c.alphaKind;
    ASSERT_TRUE(host_test::WriteRawTiff(input, image, {}, tags));
    const std::vector<std::vector<std::string>> runs = {
        {"--opacity", "0"}, {"--dark-amount", "0", "--light-amount", "0"}};
    for (const std::vector<std::string>& settings : runs) {
        std::vector<std::string> arguments = {input, output};
        arguments.insert(arguments.end(), settings.begin(), settings.end());
        const host_test::ToolRun run = host_test::RunTool(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        host_test::RawImage written;
        ASSERT_TRUE(host_test::ReadRawTiff(output, &written));
        ASSERT_EQ(written.samples.size(), image.samples.size());
        for (std::size_t i = 0; i < image.samples.size(); i += 4) {
            float before = 0.0f, after = 0.0f;
            std::memcpy(&before, &image.samples[i], 4);
            std::memcpy(&after, &written.samples[i], 4);
            const std::size_t sample = i / 4;
            EXPECT_EQ(std::memcmp(&before, &after, 4), 0)
                << settings[0] << ": pixel " << sample / std::size_t(c.planes) % 24 << ","
                << sample / std::size_t(c.planes) / 24 << " plane "
                << sample % std::size_t(c.planes) << ": " << before << " became " << after;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StoredFloatSamples,
                         ::testing::Values(StoredCase{"Rgb", 3, kUnassociatedAlpha},
                                           StoredCase{"RgbaStraight", 4, kUnassociatedAlpha},
                                           StoredCase{"GreyAlphaStraight", 2, kUnassociatedAlpha},
                                           StoredCase{"RgbaAssociated", 4, kAssociatedAlpha},
                                           StoredCase{"GreyAlphaAssociated", 2, kAssociatedAlpha}),
                         [](const ::testing::TestParamInfo<StoredCase>& info) {
                             return info.param.name;
                         });

}  // namespace
