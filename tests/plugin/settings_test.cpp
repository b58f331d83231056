// The eleven settings from the scripting descriptor to the parameter block, back out at Finish,
// and on to the sharpening: each one must land in its own place.
#include <gtest/gtest.h>

#include <cstring>

#include "host/handles.h"
#include "image/zu_image.h"
#include "sharpen/talvik_wrapper.h"
#include "tests/plugin/plugin_host.h"

namespace {

using plugin_test::Sample;

// The block's layout as the host saves it, written out here and not taken from the plug-in's
// table, with a value for each setting that no other setting has.
struct Placement {
    char key[5];
    std::size_t offset;
    bool integer;
    double value;
};

const Placement kPlacements[11] = {
    {"CHNL", 4, true, 2},    {"DRAM", 8, false, 170}, {"DRRA", 16, false, 1.5},
    {"DRTH", 24, false, 3},  {"LIAM", 32, false, 60}, {"LIRA", 40, false, 3.25},
    {"LITH", 48, false, 9},  {"SHAD", 56, false, 20}, {"MIDS", 64, false, 45},
    {"HIGH", 72, false, 70}, {"OPCA", 80, false, 85},
};

host::Descriptor DistinctSettings(int32 channel) {
    host::Descriptor settings;
    for (const Placement& p : kPlacements) {
        if (p.integer) {
            settings.PutInteger(MakeKey(p.key), channel);
        } else {
            settings.PutFloat(MakeKey(p.key), p.value);
        }
    }
    return settings;
}

TEST(Settings, EachKeyLandsAtItsOffsetAndIsWrittenBackInOrder) {
    host::Document document = plugin_test::RandomDocument(9, 7, 3, 8, 1);
    host::FilterHost host(PluginMain);
    const host::Descriptor settings = DistinctSettings(2);
    const host::RunOutcome outcome = host.Run(document, &settings);
    ASSERT_EQ(outcome.result, 0);

    const auto* bytes = reinterpret_cast<const unsigned char*>(*host.parameters());
    ASSERT_EQ(outcome.written.entries().size(), 11u);
    for (std::size_t i = 0; i < 11; ++i) {
        const Placement& p = kPlacements[i];
        const host::DescriptorEntry& written = outcome.written.entries()[i];
        EXPECT_EQ(written.key, MakeKey(p.key)) << p.key;
        if (p.integer) {
            int32 stored = 0;
            std::memcpy(&stored, bytes + p.offset, sizeof stored);
            EXPECT_EQ(stored, 2) << p.key;
            EXPECT_EQ(written.type, kTypeInteger) << p.key;
            EXPECT_EQ(written.integer, 2) << p.key;
        } else {
            double stored = 0;
            std::memcpy(&stored, bytes + p.offset, sizeof stored);
            EXPECT_EQ(stored, p.value) << p.key;
            EXPECT_EQ(written.type, kTypeFloat) << p.key;
            EXPECT_EQ(written.real, p.value) << p.key;
        }
    }
}

// The working image the filter run makes of a float document: planes 0 to 2.
ZuImage ImageOf(const host::Document& document) {
    ZuImage image(document.width(), document.height(), 3);
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < document.height(); ++y)
            for (int x = 0; x < document.width(); ++x)
                image.planes[p][std::ptrdiff_t(y) * (image.steps[p] / 4) + x] =
                    float(Sample(document, x, y, p));
    return image;
}

// A whole run with every setting distinct, against the sharpening called directly with the
// same values by name: a setting read into the wrong field, or handed on in the wrong place,
// changes the pixels. Both paths: per plane (channel 2) and luminance (channel 1).
TEST(Settings, ARunWithElevenDistinctSettingsSharpensAsThePipelineDoes) {
    for (int32 channel : {2, 1}) {
        const host::Document original = plugin_test::RandomDocument(41, 33, 4, 32, 5);
        host::Document document = plugin_test::RandomDocument(41, 33, 4, 32, 5);
        host::FilterHost host(PluginMain);
        const host::Descriptor settings = DistinctSettings(channel);
        ASSERT_EQ(host.Run(document, &settings).result, 0) << channel;

        ZuImage expected = ImageOf(original);
        TalvikWrapperParams params{};
        params.image = &expected;
        params.channel = channel;
        params.darkAmount = 170;
        params.darkRadius = 1.5;
        params.darkThreshold = 3;
        params.lightAmount = 60;
        params.lightRadius = 3.25;
        params.lightThreshold = 9;
        params.shadows = 20;
        params.midtones = 45;
        params.highlights = 70;
        params.opacity = 85;
        TalvikWrapper(params);

        for (int y = 0; y < document.height(); ++y)
            for (int x = 0; x < document.width(); ++x) {
                for (int p = 0; p < 3; ++p)
                    ASSERT_EQ(Sample(document, x, y, p),
                              expected.planes[p][std::ptrdiff_t(y) * (expected.steps[p] / 4) + x])
                        << "channel " << channel << " plane " << p << " at " << x << "," << y;
                ASSERT_EQ(Sample(document, x, y, 3), Sample(original, x, y, 3));
            }
    }
}

// A host may hand back a parameters handle of any size. One too short to hold the block is
// replaced by a fresh one with the defaults (the descriptor's values on top); one that holds
// the block keeps its values. Under ASan a short block read or written shows at once.
TEST(Settings, AParameterHandleTooShortIsReplacedByTheDefaults) {
    struct Case {
        std::size_t size;
        bool kept;
    };
    for (const Case c :
         {Case{0, false}, Case{40, false}, Case{87, false}, Case{88, true}, Case{120, true}}) {
        host::Document document = plugin_test::RandomDocument(9, 7, 3, 8, 2);
        host::FilterHost host(PluginMain);
        ParameterBlock kept{};
        WriteParameterDefaults(&kept);
        kept.darkRadius = 2.5;
        Handle handed = host::NewHandle(c.size);
        std::memcpy(*handed, &kept, std::min(c.size, sizeof kept));
        host.record().parameters = handed;

        host::Descriptor settings;
        settings.PutFloat(kKeyOpacity, 50.0);
        const host::RunOutcome outcome = host.Run(document, &settings);
        ASSERT_EQ(outcome.result, 0) << c.size;
        const host::DescriptorEntry* radius = outcome.written.Find(kKeyDarkRadius);
        ASSERT_NE(radius, nullptr) << c.size;
        EXPECT_EQ(radius->real, c.kept ? 2.5 : 5.0) << c.size;
        EXPECT_EQ(outcome.written.Find(kKeyOpacity)->real, 50.0) << c.size;
        EXPECT_GE(host::HandleSize(host.parameters()), 88u) << c.size;
    }
}

// Finish alone with a short handle (the host swapped it after Start) writes no settings rather
// than reading past the block.
TEST(Settings, FinishWithAShortParameterHandleWritesNothing) {
    host::Document document = plugin_test::RandomDocument(4, 4, 3, 8, 3);
    host::FilterHost host(PluginMain);
    host.Attach(document);
    ASSERT_EQ(host.Call(filterSelectorPrepare), 0);
    host::DisposeHandle(host.record().parameters);
    host.record().parameters = host::NewHandle(16);
    EXPECT_EQ(host.Call(filterSelectorFinish), 0);
    EXPECT_EQ(host.descriptorParameters().descriptor, nullptr);
    host.Detach();
}

}  // namespace
