// End to end: the command-line host, run as a subprocess on small generated files, against the
// same run done in this process (the host library loading the plug-in module) on the same
// pixels. Both must give the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "files/image_file.h"
#include "host/filter_host.h"
#include "host/handles.h"
#include "host/plugin_module.h"
#include "platform/filter_api/script_keys.h"
#include "tests/fixtures/run_tool.h"
#include "tests/fixtures/test_support.h"
#include "tools/command_line.h"

namespace {

using host::Document;
using host::FileFormat;
using host_test::ScratchFolder;

// A picture with something to sharpen: a soft gradient, hard-edged blocks and fine noise, each
// plane a little different.
Document Picture(int width, int height, int planes, int depth) {
    // Builds a deterministic test picture: a fixed seed and a fixed formula mean that two calls
    // with the same sizes give identical pixels. Tests below rely on this when they filter two
    // separately built pictures and compare them.
    Document document(width, height, planes, depth);
    // Seed of a linear congruential generator that advances once per sample, so the noise pattern
    // depends on the sample's place in the x, y, plane loop order.
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int p = 0; p < planes; ++p) {
                noise = noise * 1664525u + 1013904223u;
                // Base tone is a horizontal gradient from 0.2 up to nearly 0.7, offset by 0.05 per
                // plane. For example, x = 30 of width 61 in plane 2 gives 0.2 + 0.246 + 0.1 =
                // 0.546.
                double value = 0.2 + 0.5 * x / width + 0.05 * p;
                // Splits the picture into blocks of 9 columns by 7 rows and darkens every third
                // diagonal of blocks by 0.15, which gives hard edges for the sharpening to act on.
                if (((x / 9) + (y / 7)) % 3 == 0) {
                    value -= 0.15;
                }
                // The top 8 bits of the generator state (0..255) become noise of 0 to 0.04, so the
                // fine detail differs from sample to sample.
                value += double(noise >> 24) / 255.0 * 0.04;
                // With up to four planes the value stays between about 0.05 and 0.89, so the clamp
                // only guards the 0..1 range that the scalings below assume.
                value = std::clamp(value, 0.0, 1.0);
                // Samples are interleaved: a pixel holds `planes` samples in a row, each
                // `bytesPerSample()` bytes wide.
                std::uint8_t* sample =
                    document.row(y) + (std::size_t(x) * planes + p) * document.bytesPerSample();
                if (depth == 8) {
                    *sample = std::uint8_t(std::lround(value * 255));
                } else if (depth == 16) {
                    // At 16 bits, 1.0 maps to 32768, so the samples use the range 0..32768.
                    const auto v = std::uint16_t(std::lround(value * 32768));
                    // Uses memcpy because the row is a byte buffer; this avoids unaligned or
                    // type-punned stores.
                    std::memcpy(sample, &v, 2);
                } else {
                    // Any depth other than 8 or 16 is written as 32-bit float samples in 0..1.
                    const auto v = float(value);
                    std::memcpy(sample, &v, 4);
                }
            }
        }
    }
    return document;
}

// Describes one end-to-end case. `options` are extra command-line arguments, and `changesPixels`
// says whether filtering should alter the picture at all.
struct EndToEndCase {
    const char* name;
    int depth;
    int planes;
    FileFormat format;
    std::vector<std::string> options;
    bool changesPixels;
};

class EndToEnd : public ::testing::TestWithParam<EndToEndCase> {};

// Runs the tool as a subprocess and runs the plug-in in process with the same parsed arguments.
// The two must agree on both the pixels and the printed settings.
TEST_P(EndToEnd, CommandLineAndInProcessRunsGiveTheSameBytes) {
    const EndToEndCase& c = GetParam();
    ScratchFolder folder;
    const char* extension = c.format == FileFormat::Tiff ? ".tif" : ".png";
    const std::string input = folder.File(std::string("in") + extension);
    const std::string output = folder.File(std::string("out") + extension);
    // Odd sizes of 61 by 211 keep rows and columns from lining up with any power-of-two tiling.
    const Document original = Picture(61, 211, c.planes, c.depth);
    host::WriteImageFile(input, c.format, original);

    std::vector<std::string> arguments = {input, output, "--print-settings"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const host_test::ToolRun run = host_test::RunTool(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A successful run must also leave stderr empty, so warnings count as failures.
    EXPECT_TRUE(run.err.empty()) << run.err;
    const Document fromTool = host::ReadImageFile(output);

    // Parses the same argument vector, so the in-process run gets exactly the settings and filter
    // area that the tool derived.
    const talvik::CommandLine line = talvik::ParseCommandLine(arguments);
    Document inProcess = host::ReadImageFile(input);
    host::PluginModule module(TALVIK_PLUGIN_PATH);
    host::FilterHost filterHost(module.entry());
    // `Run` filters `inProcess` in place, which is why that result is compared directly with the
    // tool's output file.
    const host::RunOutcome outcome = filterHost.Run(inProcess, &line.settings, line.area);
    ASSERT_EQ(outcome.result, 0);

    EXPECT_TRUE(host_test::SamePixels(fromTool, inProcess));
    EXPECT_EQ(run.out, talvik::FormatSettings(outcome.written));
    // Checks that the document was actually filtered, or, for the zero-opacity case, that the
    // picture is left unchanged.
    EXPECT_EQ(!host_test::SamePixels(original, inProcess), c.changesPixels);
}

// Test names come from each case's `name`, so every name must be unique and a valid test
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Table, EndToEnd,
    ::testing::Values(
        EndToEndCase{"Grey8", 8, 1, FileFormat::Tiff, {}, true},
        EndToEndCase{"Rgb8", 8, 3, FileFormat::Tiff, {}, true},
        EndToEndCase{"Rgba8", 8, 4, FileFormat::Tiff, {}, true},
        EndToEndCase{"Grey16", 16, 1, FileFormat::Tiff, {}, true},
        EndToEndCase{"Rgb16", 16, 3, FileFormat::Tiff, {}, true},
        EndToEndCase{"Rgba16", 16, 4, FileFormat::Tiff, {}, true},
        EndToEndCase{"Grey32", 32, 1, FileFormat::Tiff, {}, true},
        EndToEndCase{"Rgb32", 32, 3, FileFormat::Tiff, {}, true},
        EndToEndCase{"Rgba32", 32, 4, FileFormat::Tiff, {}, true},
        EndToEndCase{"GreyAlpha8Png", 8, 2, FileFormat::Png, {}, true},
        EndToEndCase{"Rgb16Png", 16, 3, FileFormat::Png, {}, true},
        EndToEndCase{"Rgb8PerPlaneArea",
                     8,
                     3,
                     FileFormat::Tiff,
                     {"--channel", "0", "--opacity", "60", "--rect", "5,7,50,190"},
                     true},
        EndToEndCase{"Rgb16Thresholds",
                     16,
                     3,
                     FileFormat::Tiff,
                     {"--dark-amount", "250", "--light-radius", "1.5", "--dark-threshold", "3",
                      "--shadows", "30", "--highlights", "10"},
                     true},
        EndToEndCase{"Rgb8NoOpacity", 8, 3, FileFormat::Tiff, {"--opacity", "0"}, false}),
    [](const ::testing::TestParamInfo<EndToEndCase>& info) { return info.param.name; });

// Gives only two options, one of them in `--name=value` form, and expects the other nine of the
// eleven printed settings to keep their defaults, in this fixed order.
TEST(EndToEndSettings, OptionsNotGivenKeepTheDefaults) {
    ScratchFolder folder;
    const std::string input = folder.File("in.tif");
    host::WriteImageFile(input, FileFormat::Tiff, Picture(20, 20, 3, 8));
    const host_test::ToolRun run = host_test::RunTool(
        {input, folder.File("out.tif"), "--opacity", "50", "--dark-radius=2", "--print-settings"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "channel 1\n"
              "dark-amount 100\n"
              "dark-radius 2\n"
              "dark-threshold 0\n"
              "light-amount 100\n"
              "light-radius 5\n"
              "light-threshold 0\n"
              "shadows 0\n"
              "midtones 0\n"
              "highlights 0\n"
              "opacity 50\n");
}

// The defaults the help promises are the ones the plug-in runs with when no option is given.
TEST(EndToEndSettings, TheHelpStatesThePluginsDefaults) {
    ScratchFolder folder;
    const std::string input = folder.File("in.tif");
    host::WriteImageFile(input, FileFormat::Tiff, Picture(12, 10, 3, 8));
    const host_test::ToolRun run =
        host_test::RunTool({input, folder.File("out.tif"), "--print-settings"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // For each printed setting, finds `--name ` in the help, then the first `(default ` after it,
    // and compares everything up to the closing parenthesis with the value actually used.
    const std::string help = talvik::HelpText();
    std::istringstream used(run.out);
    std::string name;
    std::string value;
    int settings = 0;
    while (used >> name >> value) {
        ++settings;
        const std::size_t option = help.find("--" + name + " ");
        ASSERT_NE(option, std::string::npos) << name;
        const std::size_t stated = help.find("(default ", option);
        ASSERT_NE(stated, std::string::npos) << name;
        EXPECT_EQ(help.substr(stated, help.find(')', stated) + 1 - stated),
                  "(default " + value + ")")
            << name;
    }
    // Eleven settings, the same count as the full list checked by the previous test, so none were
    // skipped.
    EXPECT_EQ(settings, 11);
}

// Pixels outside the filter area and planes the plug-in never asks for (alpha) stay as they
// were, in the file the tool writes.
TEST(EndToEndSettings, AlphaAndPixelsOutsideTheAreaAreKept) {
    ScratchFolder folder;
    const std::string input = folder.File("in.tif");
    // Uses four planes at 16 bits, so plane 3 is alpha and each sample is 2 bytes wide.
    const Document original = Picture(40, 30, 4, 16);
    host::WriteImageFile(input, FileFormat::Tiff, original);
    const host_test::ToolRun run =
        host_test::RunTool({input, folder.File("out.tif"), "--rect", "10,5,30,25"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Document result = host::ReadImageFile(folder.File("out.tif"));
    bool changedInside = false;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The rectangle 10,5,30,25 is treated as left, top, right, bottom, with the right and
            // bottom edges excluded.
            const bool inside = x >= 10 && x < 30 && y >= 5 && y < 25;
            for (int p = 0; p < 4; ++p) {
                const std::size_t offset = (std::size_t(x) * 4 + p) * 2;
                const bool same =
                    std::memcmp(result.row(y) + offset, original.row(y) + offset, 2) == 0;
                if (!inside || p == 3) {
                    ASSERT_TRUE(same) << x << "," << y << " plane " << p;
                } else if (!same) {
                    changedInside = true;
                }
            }
        }
    }
    EXPECT_TRUE(changedInside);
}

// The real plug-in under hosts that fail it in the ways an editor can: each run ends with the
// plug-in's result at the expected selector and leaves the document as it was.
struct HostFaultCase {
    const char* name;
    // Host capabilities for the case, with suites removed or a descriptor reader close made to
    // fail.
    host::HostOptions options;
    // The Nth new handle of the run cannot be had (0: none); the first is the host's own
    // descriptor, the second the plug-in's globals.
    int failNewHandle;
    OSErr result;
    int16 selector;
};

class RealPluginUnderFaultyHost : public ::testing::TestWithParam<HostFaultCase> {};

TEST_P(RealPluginUnderFaultyHost, EndsTheRunAndKeepsTheDocument) {
    const HostFaultCase& c = GetParam();
    Document document = Picture(30, 20, 3, 8);
    // The copy is taken before the run because `Run` writes into `document` in place.
    const Document original = host_test::CopyOf(document);
    host::Descriptor settings;
    settings.PutFloat(kKeyOpacity, 50.0);
    host::PluginModule module(TALVIK_PLUGIN_PATH);
    host::FilterHost filterHost(module.entry(), c.options);
    // Handle failure is a global switch. It is reset straight after the run so that later tests
    // can allocate normally.
    host::testing::FailNewHandle(c.failNewHandle);
    const host::RunOutcome outcome = filterHost.Run(document, &settings);
    host::testing::FailNewHandle(0);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.lastSelector, c.selector);
    EXPECT_TRUE(host_test::SamePixels(document, original));
}

// Host options with one of the two suites the plug-in needs left out.
host::HostOptions WithoutSuites(bool channelPorts, bool buffer) {
    host::HostOptions options;
    options.suites.channelPorts = channelPorts;
    options.suites.buffer = buffer;
    return options;
}

// Host options whose descriptor reader reports `error` when it is closed.
host::HostOptions WithCloseError(OSErr error) {
    host::HostOptions options;
    options.descriptor.closeReaderError = error;
    return options;
}

// Missing suites, and a failed second handle (the globals) or third handle (the parameter block),
// end the run at the parameters selector. A close error from the reader ends it at start.
INSTANTIATE_TEST_SUITE_P(
    Table, RealPluginUnderFaultyHost,
    ::testing::Values(HostFaultCase{"NoChannelPortsSuite", WithoutSuites(false, true), 0,
                                    kSuiteMissingErr, filterSelectorParameters},
                      HostFaultCase{"NoBufferSuite", WithoutSuites(true, false), 0,
                                    kSuiteMissingErr, filterSelectorParameters},
                      HostFaultCase{"NoGlobalsHandle", host::HostOptions{}, 2, kOutOfMemoryErr,
                                    filterSelectorParameters},
                      HostFaultCase{"NoParameterBlock", host::HostOptions{}, 3, kOutOfMemoryErr,
                                    filterSelectorParameters},
                      HostFaultCase{"DescriptorCloseError", WithCloseError(-1701), 0, -1701,
                                    filterSelectorStart}),
    [](const ::testing::TestParamInfo<HostFaultCase>& info) { return info.param.name; });

// Like an editor, the host keeps the parameter block between runs: a second run without a
// descriptor works with the settings the first one stored.
TEST(RealPlugin, SecondRunKeepsTheFirstRunsSettings) {
    // One host serves both runs, so the parameter block stored by the first run is still there for
    // the second.
    host::PluginModule module(TALVIK_PLUGIN_PATH);
    host::FilterHost filterHost(module.entry());
    host::Descriptor settings;
    settings.PutFloat(kKeyOpacity, 40.0);
    settings.PutInteger(kKeyChannel, 0);
    Document first = Picture(30, 20, 3, 16);
    ASSERT_EQ(filterHost.Run(first, &settings).result, 0);
    Document second = Picture(30, 20, 3, 16);
    // A null descriptor means the second run gets no settings, so it must fall back on the stored
    // ones.
    const host::RunOutcome outcome = filterHost.Run(second, nullptr);
    ASSERT_EQ(outcome.result, 0);
    // Both pictures are built identically, so equal pixels show that the second run used opacity
    // 40 and per-plane mode.
    EXPECT_TRUE(host_test::SamePixels(first, second));
    // `written` holds the settings the plug-in reports back, and it still carries the first run's
    // values.
    const host::DescriptorEntry* opacity = outcome.written.Find(kKeyOpacity);
    const host::DescriptorEntry* channel = outcome.written.Find(kKeyChannel);
    ASSERT_NE(opacity, nullptr);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(opacity->real, 40.0);
    EXPECT_EQ(channel->integer, 0);
}

}  // namespace
