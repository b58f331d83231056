/*
 * These tests cover talvik's command line: parsing, the help text, clipping the area to the image
 * and printing the settings. ParseCommandLine turns an argument list into a CommandLine, or throws
 * UsageError. The CommandLine holds the files, the output format, the help, version and
 * print-settings flags, a descriptor of settings and an optional area. Accepted cases check every
 * descriptor entry in order by key, type and value. Refused cases only look for a phrase in the
 * message. The help tests walk kFilterSettings and kCommandOptions, so every entry of either table
 * must appear in the help with its head, meaning and default.
 */
#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

#include "platform/filter_api/filter_settings.h"
#include "platform/filter_api/script_keys.h"
#include "tools/command_options.h"

namespace {

using talvik::CommandLine;
using talvik::ParseCommandLine;
using talvik::UsageError;

// This is one expected descriptor entry. When integer is set, the entry must be kTypeInteger and
// value is compared after truncating to int32. Otherwise the entry must be kTypeFloat and its real
// field must equal value exactly.
struct Setting {
    DescriptorKeyID key;
    bool integer;
    double value;
};

// Every accepted case names in.tif as input and out.png as output, because the test checks those
// fixed names. When area is set, it is the VRect expected from --rect.
struct AcceptedCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<Setting> settings;  // in descriptor order
    std::optional<VRect> area;
    bool printSettings;
};

class CommandLineAccepted : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(CommandLineAccepted, ParsesFilesSettingsAndArea) {
    const AcceptedCase& c = GetParam();
    // Parsing must not throw here; a thrown UsageError escapes the test and fails it.
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_FALSE(line.help);
    EXPECT_EQ(line.input, "in.tif");
    EXPECT_EQ(line.output, "out.png");
    EXPECT_EQ(line.printSettings, c.printSettings);
    // The sizes are asserted before the loop, so the loop never indexes past either list.
    ASSERT_EQ(line.settings.entries().size(), c.settings.size());
    for (std::size_t i = 0; i < c.settings.size(); ++i) {
        const host::DescriptorEntry& entry = line.settings.entries()[i];
        EXPECT_EQ(entry.key, c.settings[i].key) << i;
        if (c.settings[i].integer) {
            EXPECT_EQ(entry.type, kTypeInteger) << i;
            EXPECT_EQ(entry.integer, int32(c.settings[i].value)) << i;
        } else {
            EXPECT_EQ(entry.type, kTypeFloat) << i;
            // Exact equality holds because every expected float in the table (0.5, 2.5, 268435440
            // and so on) is exactly representable. The parser must give the same double as the
            // literal.
            EXPECT_EQ(entry.real, c.settings[i].value) << i;
        }
    }
    ASSERT_EQ(line.area.has_value(), c.area.has_value());
    if (c.area) {
        EXPECT_EQ(line.area->left, c.area->left);
        EXPECT_EQ(line.area->top, c.area->top);
        EXPECT_EQ(line.area->right, c.area->right);
        EXPECT_EQ(line.area->bottom, c.area->bottom);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineAccepted,
    ::testing::Values(
        AcceptedCase{"FilesOnly", {"in.tif", "out.png"}, {}, std::nullopt, false},
        AcceptedCase{"OneSetting",
                     {"in.tif", "out.png", "--opacity", "50"},
                     {{kKeyOpacity, false, 50.0}},
                     std::nullopt,
                     false},
        // Options anywhere, both spellings, in the filter's key order whatever the given order.
        AcceptedCase{"KeyOrder",
                     {"--light-threshold=3", "in.tif", "--channel", "0", "out.png", "--dark-radius",
                      "2.5", "--midtones", "10"},
                     {{kKeyChannel, true, 0},
                      {kKeyDarkRadius, false, 2.5},
                      {kKeyLightThreshold, false, 3},
                      {kKeyMidtones, false, 10}},
                     std::nullopt,
                     false},
        AcceptedCase{
            "EverySetting",
            {"in.tif",         "out.png", "--channel",         "2",   "--dark-amount",  "150",
             "--dark-radius",  "1",       "--dark-threshold",  "4",   "--light-amount", "60",
             "--light-radius", "0.5",     "--light-threshold", "255", "--shadows",      "10",
             "--midtones",     "20",      "--highlights",      "30",  "--opacity",      "0"},
            {{kKeyChannel, true, 2},
             {kKeyDarkAmount, false, 150},
             {kKeyDarkRadius, false, 1},
             {kKeyDarkThreshold, false, 4},
             {kKeyLightAmount, false, 60},
             {kKeyLightRadius, false, 0.5},
             {kKeyLightThreshold, false, 255},
             {kKeyShadows, false, 10},
             {kKeyMidtones, false, 20},
             {kKeyHighlights, false, 30},
             {kKeyOpacity, false, 0}},
            std::nullopt,
            false},
        // Each end of each range is taken.
        AcceptedCase{"LowestValues",
                     {"in.tif", "out.png", "--channel=0", "--dark-amount=0", "--dark-threshold=0",
                      "--light-amount=0", "--light-threshold=0", "--shadows=0", "--midtones=0",
                      "--highlights=0", "--opacity=0"},
                     {{kKeyChannel, true, 0},
                      {kKeyDarkAmount, false, 0},
                      {kKeyDarkThreshold, false, 0},
                      {kKeyLightAmount, false, 0},
                      {kKeyLightThreshold, false, 0},
                      {kKeyShadows, false, 0},
                      {kKeyMidtones, false, 0},
                      {kKeyHighlights, false, 0},
                      {kKeyOpacity, false, 0}},
                     std::nullopt,
                     false},
        AcceptedCase{"HighestValues",
                     {"in.tif", "out.png", "--channel=2", "--dark-amount=1000",
                      "--dark-threshold=255", "--light-amount=1e3", "--light-threshold=255",
                      "--shadows=100", "--midtones=100", "--highlights=100", "--opacity=100"},
                     {{kKeyChannel, true, 2},
                      {kKeyDarkAmount, false, 1000},
                      {kKeyDarkThreshold, false, 255},
                      {kKeyLightAmount, false, 1000},
                      {kKeyLightThreshold, false, 255},
                      {kKeyShadows, false, 100},
                      {kKeyMidtones, false, 100},
                      {kKeyHighlights, false, 100},
                      {kKeyOpacity, false, 100}},
                     std::nullopt,
                     false},
        AcceptedCase{"LastOneWins",
                     {"in.tif", "out.png", "--opacity", "10", "--opacity=90"},
                     {{kKeyOpacity, false, 90}},
                     std::nullopt,
                     false},
        // Plain decimal numbers in each of their forms.
        AcceptedCase{"DecimalForms",
                     {"in.tif", "out.png", "--channel=+0", "--dark-amount", "+5", "--dark-radius",
                      "2.", "--light-radius", ".5", "--shadows", "1E1", "--midtones", "25e-1",
                      "--opacity", "0.5e+2"},
                     {{kKeyChannel, true, 0},
                      {kKeyDarkAmount, false, 5},
                      {kKeyDarkRadius, false, 2},
                      {kKeyLightRadius, false, 0.5},
                      {kKeyShadows, false, 10},
                      {kKeyMidtones, false, 2.5},
                      {kKeyOpacity, false, 50}},
                     std::nullopt,
                     false},
        // The largest radius whose blur kernel fits, as the help states it.
        AcceptedCase{
            "LargestRadius",
            {"in.tif", "out.png", "--dark-radius", "268435440", "--light-radius=2.6843544e8"},
            {{kKeyDarkRadius, false, 268435440}, {kKeyLightRadius, false, 268435440}},
            std::nullopt,
            false},
        AcceptedCase{
            "Area", {"in.tif", "out.png", "--rect", "1,2,30,40"}, {}, VRect{2, 1, 40, 30}, false},
        AcceptedCase{"AreaAtTheLargestEdges",
                     {"in.tif", "out.png", "--rect", "2147483646,0,2147483647,2147483647"},
                     {},
                     VRect{0, INT32_MAX - 1, INT32_MAX, INT32_MAX},
                     false},
        AcceptedCase{
            "PrintSettings", {"--print-settings", "in.tif", "out.png"}, {}, std::nullopt, true}),
    [](const ::testing::TestParamInfo<AcceptedCase>& info) { return info.param.name; });

// The phrase only has to appear somewhere in the UsageError message. Any other exception type is
// not caught and fails the test as an uncaught exception.
struct RefusedCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* phrase;
};

class CommandLineRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(CommandLineRefused, SaysWhatIsWrong) {
    try {
        ParseCommandLine(GetParam().arguments);
        // FAIL() returns from the test body, so reaching this line means the arguments were
        // wrongly accepted.
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().phrase), std::string::npos)
            << error.what();
    }
}

// Bad values are quoted in single quotes in the message. The radius cases tell a value that single
// precision turns into 0 ("sees 1e-60 as 0") from one above the largest radius. Values too large
// for float (1e39) or even for double (1e400) all get the range message. Option names take two
// dashes; a single dash is only for one-letter options.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineRefused,
    ::testing::Values(
        RefusedCase{"NoFiles", {}, "got 0"}, RefusedCase{"OneFile", {"in.tif"}, "got 1"},
        RefusedCase{"ThreeFiles", {"a.tif", "b.tif", "c.tif"}, "got 3"},
        RefusedCase{"UnknownOption", {"a.tif", "b.tif", "--sharpness", "3"}, "--sharpness"},
        RefusedCase{"MissingValue", {"a.tif", "b.tif", "--opacity"}, "needs a value"},
        RefusedCase{"NotANumber", {"a.tif", "b.tif", "--opacity", "half"}, "'half'"},
        RefusedCase{"TrailingText", {"a.tif", "b.tif", "--dark-amount", "50%"}, "'50%'"},
        RefusedCase{"EmptyValue", {"a.tif", "b.tif", "--shadows="}, "--shadows"},
        RefusedCase{"Infinite", {"a.tif", "b.tif", "--light-amount", "inf"}, "'inf'"},
        RefusedCase{"NaN", {"a.tif", "b.tif", "--midtones", "nan"}, "'nan'"},
        RefusedCase{"ZeroRadius", {"a.tif", "b.tif", "--dark-radius", "0"}, "above 0"},
        RefusedCase{"NegativeRadius", {"a.tif", "b.tif", "--light-radius", "-2"}, "above 0"},
        RefusedCase{"RadiusZeroInSinglePrecision",
                    {"a.tif", "b.tif", "--dark-radius", "1e-60"},
                    "sees 1e-60 as 0"},
        // Above the largest radius, however the filter would see it, the range is stated.
        RefusedCase{"RadiusInfiniteInSinglePrecision",
                    {"a.tif", "b.tif", "--light-radius=1e39"},
                    "'1e39' for --light-radius: expected a number of pixels above 0 and at most "
                    "268435440"},
        RefusedCase{"RadiusWhoseKernelDoesNotFit",
                    {"a.tif", "b.tif", "--light-radius", "3e8"},
                    "expected a number of pixels above 0 and at most 268435440"},
        RefusedCase{"RadiusJustAboveTheLargest",
                    {"a.tif", "b.tif", "--dark-radius", "268435440.5"},
                    "expected a number of pixels above 0 and at most 268435440"},
        RefusedCase{"RadiusHuge",
                    {"a.tif", "b.tif", "--dark-radius", "1e300"},
                    "expected a number of pixels above 0 and at most 268435440"},
        RefusedCase{"RadiusBeyondDoublePrecision",
                    {"a.tif", "b.tif", "--dark-radius", "1e400"},
                    "expected a number of pixels above 0 and at most 268435440"},
        // Plain decimal numbers only: what the C library's readers also take is refused.
        RefusedCase{"Hexadecimal", {"a.tif", "b.tif", "--dark-amount", "0x10"}, "'0x10'"},
        RefusedCase{"HexadecimalFloat", {"a.tif", "b.tif", "--opacity", "0x1p3"}, "'0x1p3'"},
        RefusedCase{"LeadingSpace", {"a.tif", "b.tif", "--channel", " +1"}, "' +1'"},
        RefusedCase{"LeadingSpaceInANumber", {"a.tif", "b.tif", "--shadows", " 5"}, "' 5'"},
        RefusedCase{"LeadingSpaceInTheArea", {"a.tif", "b.tif", "--rect", "1, 2,3,4"}, "--rect"},
        RefusedCase{
            "InfinityWritten", {"a.tif", "b.tif", "--dark-radius", "infinity"}, "'infinity'"},
        RefusedCase{"SignAlone", {"a.tif", "b.tif", "--opacity", "+"}, "'+'"},
        RefusedCase{"PointAlone", {"a.tif", "b.tif", "--opacity", "."}, "'.'"},
        RefusedCase{"ExponentWithoutDigits", {"a.tif", "b.tif", "--opacity", "5e+"}, "'5e+'"},
        RefusedCase{"TwoSigns", {"a.tif", "b.tif", "--opacity", "+-5"}, "'+-5'"},
        RefusedCase{"ChannelOutOfRange", {"a.tif", "b.tif", "--channel", "3"}, "0, 1 or 2"},
        RefusedCase{"ChannelNotWhole", {"a.tif", "b.tif", "--channel", "1.5"}, "0, 1 or 2"},
        RefusedCase{"AreaThreeNumbers", {"a.tif", "b.tif", "--rect", "1,2,3"}, "--rect"},
        RefusedCase{"AreaFiveNumbers", {"a.tif", "b.tif", "--rect", "1,2,3,4,5"}, "--rect"},
        RefusedCase{"AreaNegative", {"a.tif", "b.tif", "--rect", "-1,0,3,4"}, "--rect"},
        RefusedCase{"AreaPastTheLargestEdge",
                    {"a.tif", "b.tif", "--rect", "0,0,2147483648,4"},
                    "four whole numbers from 0 to 2147483647"},
        RefusedCase{"AreaEmpty", {"a.tif", "b.tif", "--rect", "5,0,5,4"}, "LEFT below RIGHT"},
        RefusedCase{"AreaUpsideDown", {"a.tif", "b.tif", "--rect", "0,9,5,4"}, "TOP below"},
        RefusedCase{"PrintSettingsWithValue",
                    {"a.tif", "b.tif", "--print-settings=yes"},
                    "--print-settings"},
        // Values that would wreck the image, each refused naming the setting and its range.
        RefusedCase{"ThresholdAboveRange",
                    {"a.tif", "b.tif", "--dark-threshold", "300"},
                    "--dark-threshold: expected 0 to 255 levels"},
        RefusedCase{"ThresholdBelowRange",
                    {"a.tif", "b.tif", "--light-threshold", "-5"},
                    "--light-threshold: expected 0 to 255 levels"},
        RefusedCase{"OpacityAboveRange",
                    {"a.tif", "b.tif", "--opacity", "150"},
                    "--opacity: expected 0 to 100 percent"},
        RefusedCase{"OpacityBelowRange",
                    {"a.tif", "b.tif", "--opacity=-20"},
                    "--opacity: expected 0 to 100 percent"},
        RefusedCase{"OpacityJustAboveRange",
                    {"a.tif", "b.tif", "--opacity", "100.000001"},
                    "--opacity: expected 0 to 100 percent"},
        RefusedCase{"OpacityInfiniteAsFloat",
                    {"a.tif", "b.tif", "--opacity", "1e39"},
                    "--opacity: expected 0 to 100 percent"},
        RefusedCase{"ShadowsAboveRange",
                    {"a.tif", "b.tif", "--shadows", "150"},
                    "--shadows: expected 0 to 100 percent"},
        RefusedCase{"MidtonesBelowRange",
                    {"a.tif", "b.tif", "--midtones", "-10"},
                    "--midtones: expected 0 to 100 percent"},
        RefusedCase{"HighlightsAboveRange",
                    {"a.tif", "b.tif", "--highlights", "101"},
                    "--highlights: expected 0 to 100 percent"},
        RefusedCase{"AmountBelowRange",
                    {"a.tif", "b.tif", "--dark-amount", "-50"},
                    "--dark-amount: expected 0 to 1000 percent"},
        RefusedCase{"AmountHuge",
                    {"a.tif", "b.tif", "--light-amount", "1e308"},
                    "--light-amount: expected 0 to 1000 percent"},
        RefusedCase{"AmountJustAboveRange",
                    {"a.tif", "b.tif", "--dark-amount", "1000.5"},
                    "--dark-amount: expected 0 to 1000 percent"},
        RefusedCase{"VersionWithValue", {"--version=2"}, "takes no value"},
        RefusedCase{"UnknownShortOption", {"a.tif", "-a", "b.tif"}, "unknown option '-a'"},
        RefusedCase{"ShortFormOfALongOption", {"a.tif", "b.tif", "-opacity", "5"}, "'-opacity'"},
        RefusedCase{"UnsupportedOutputExtension", {"a.tif", "b.jpg"}, "unsupported output format"},
        RefusedCase{"OutputWithoutExtension", {"a.tif", "b"}, "unsupported output format"},
        // "-" is not taken for standard input or output, after "--" either.
        RefusedCase{"StandardInput", {"-", "b.tif"}, "INPUT '-': standard input is not read"},
        RefusedCase{"StandardInputAfterTheOptions",
                    {"--", "-", "b.tif"},
                    "INPUT '-': standard input is not read"},
        RefusedCase{
            "StandardOutput", {"a.tif", "-"}, "OUTPUT '-': standard output is not written"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// With -h anywhere, neither the missing second file nor the unknown --bogus is reported. So help
// must be found before any other error is raised.
TEST(CommandLine, HelpWinsOverEverythingElse) {
    EXPECT_TRUE(ParseCommandLine({"--help"}).help);
    EXPECT_TRUE(ParseCommandLine({"in.tif", "-h", "--bogus"}).help);
}

TEST(CommandLine, VersionWinsOverEverythingElse) {
    EXPECT_TRUE(ParseCommandLine({"--version"}).version);
    // As with help, --version is reported even beside a single file and an unknown option.
    EXPECT_TRUE(ParseCommandLine({"in.tif", "--version", "--bogus"}).version);
    // rfind with position 0 only matches at the start, so this checks that the version text begins
    // with "talvik ".
    EXPECT_EQ(talvik::VersionText().rfind("talvik ", 0), 0u);
}

// After "--" everything is a file name, also what looks like an option.
TEST(CommandLine, DoubleDashEndsTheOptions) {
    // The first "--" ends the options, so "--in.tif" and "-h.png" become the two files and -h is
    // not taken as help. Options given before it still count.
    const CommandLine line = ParseCommandLine({"--opacity", "5", "--", "--in.tif", "-h.png"});
    EXPECT_EQ(line.input, "--in.tif");
    EXPECT_EQ(line.output, "-h.png");
    EXPECT_FALSE(line.help);
    ASSERT_EQ(line.settings.entries().size(), 1u);
    EXPECT_EQ(line.settings.entries()[0].real, 5.0);
    // A second "--" after the first is a plain file name, which makes "--" the input and "--.tif"
    // the output.
    EXPECT_EQ(ParseCommandLine({"--", "--", "--.tif"}).input, "--");
}

TEST(CommandLine, OutputFormatComesFromItsExtension) {
    // The extension is matched whatever its case: ".TIFF" selects TIFF just as ".tif" would.
    EXPECT_EQ(ParseCommandLine({"in.png", "out.TIFF"}).outputFormat, host::FileFormat::Tiff);
    EXPECT_EQ(ParseCommandLine({"in.tif", "out.png"}).outputFormat, host::FileFormat::Png);
}

// Each option's help is wrapped beside it within the help's width, and so is every other line.
TEST(CommandLine, NoHelpLineIsWiderThan92Columns) {
    const std::string help = talvik::HelpText();
    std::size_t start = 0;
    // Every line, the last included, must end in a newline, or the assertion stops the loop. The
    // width counts the characters before the newline.
    while (start < help.size()) {
        const std::size_t end = help.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the help ends with a newline";
        EXPECT_LE(end - start, 92u) << help.substr(start, end - start);
        start = end + 1;
    }
}

// The entry of the option the help spells `head` ("--dark-radius PX", "-h, --help"), from its
// head to the next entry or the end of its list, as one line however it is wrapped; empty when
// the help has none.
std::string HelpEntry(const std::string& help, const std::string& head) {
    // An entry starts on a new line indented by two spaces. Searching for the newline as well
    // keeps a head from matching in the middle of a line.
    const std::string start = "\n  " + head;
    std::size_t at = help.find(start);
    // "--" is also the start of every long option: the head ends where its column does.
    while (at != std::string::npos && at + start.size() < help.size() &&
           help[at + start.size()] != ' ' && help[at + start.size()] != '\n') {
        at = help.find(start, at + 1);
    }
    if (at == std::string::npos) {
        return "";
    }
    // The entry ends at the next line starting with "  -" (the next option) or at a blank line
    // (the end of its list). When neither follows, end is npos and substr takes the rest of the
    // help.
    const std::size_t end = std::min(help.find("\n  -", at + 1), help.find("\n\n", at + 1));
    std::string entry;
    // Spaces are dropped while the entry is still empty. Each newline becomes a space, and runs of
    // spaces collapse to one. For example, "  --x N\n      text" becomes "--x N text".
    for (char c : help.substr(at + 1, end - at - 1)) {
        if (!(c == ' ' || c == '\n') || (!entry.empty() && entry.back() != ' ')) {
            entry += c == '\n' ? ' ' : c;
        }
    }
    return entry;
}

std::string SettingHead(const FilterSetting& setting) {
    // This builds the head the help prints for a filter setting, such as "--dark-radius PX": the
    // option name and its argument name, separated by one space.
    return std::string("--") + setting.option + " " + setting.argument;
}

std::string OptionHead(const CommandOption& option) {
    // The result must match the help exactly: "-h, --help" when the option has a short name, and "
    // ARG" appended when it takes an argument.
    std::string head;
    if (option.shortName != 0) {
        head += std::string("-") + option.shortName + ", ";
    }
    head += std::string("--") + option.name;
    if (option.argument != nullptr) {
        head += std::string(" ") + option.argument;
    }
    return head;
}

TEST(CommandLine, HelpStatesTheRadiusRange) {
    const std::string help = talvik::HelpText();
    int radii = 0;
    for (const FilterSetting& setting : kFilterSettings) {
        // Only settings of kind Radius are checked. The count below fails if a radius setting is
        // added to the table or removed from it.
        if (setting.kind != SettingKind::Radius) {
            continue;
        }
        ++radii;
        const std::string entry = HelpEntry(help, SettingHead(setting));
        // The help must state the same upper bound that the parser enforces in the refused radius
        // cases above.
        EXPECT_NE(entry.find("above 0 and at most 268435440"), std::string::npos) << entry;
    }
    EXPECT_EQ(radii, 2) << "the dark and the light radius";
}

// Every option of the settings table and of the command line's own table has its entry, with
// its meaning, unit and default; a new option the help leaves out fails here.
TEST(CommandLine, HelpNamesEveryOptionWithItsDefault) {
    const std::string help = talvik::HelpText();
    for (const FilterSetting& setting : kFilterSettings) {
        const std::string entry = HelpEntry(help, SettingHead(setting));
        ASSERT_FALSE(entry.empty()) << SettingHead(setting);
        std::ostringstream defaultText;
        // The default is written by the stream as the type of setting.defaultValue prints it, so
        // the help must print each default in that same form.
        defaultText << "(default " << setting.defaultValue << ")";
        EXPECT_NE(entry.find(setting.meaning), std::string::npos) << entry;
        EXPECT_NE(entry.find(defaultText.str()), std::string::npos) << entry;
        if (setting.unit != nullptr) {
            EXPECT_NE(entry.find(setting.unit), std::string::npos) << entry;
        }
    }
    for (const CommandOption& option : kCommandOptions) {
        const std::string entry = HelpEntry(help, OptionHead(option));
        ASSERT_FALSE(entry.empty()) << OptionHead(option);
        EXPECT_NE(entry.find(option.help), std::string::npos) << entry;
    }
    // These exit-code texts are searched for in the whole help, not in any one entry.
    for (const char* text : {"0 done, 1 failed, 2 usage error", "128+N stopped by signal N"}) {
        EXPECT_NE(help.find(text), std::string::npos) << text;
    }
}

// LEFT,TOP,RIGHT,BOTTOM in, LEFT,TOP,RIGHT,BOTTOM out, on a 451 x 300 image.
TEST(CommandLine, AreasAreClippedToTheImage) {
    // Both in and out are given as LEFT,TOP,RIGHT,BOTTOM and are reordered into VRect's top, left,
    // bottom, right when the VRect is built.
    struct ClipCase {
        int in[4];
        int out[4];
    };
    // Only the right and bottom edges are cut to the 451 x 300 image. For example, {440, 5, 9000,
    // 301} becomes {440, 5, 451, 300}, and an area already inside is returned unchanged.
    const ClipCase cases[] = {
        {{0, 0, 451, 300}, {0, 0, 451, 300}},
        {{10, 20, 30, 40}, {10, 20, 30, 40}},
        {{0, 0, 452, 300}, {0, 0, 451, 300}},
        {{440, 5, 9000, 301}, {440, 5, 451, 300}},
        {{450, 299, INT32_MAX, INT32_MAX}, {450, 299, 451, 300}},
    };
    for (const ClipCase& c : cases) {
        const VRect clipped = talvik::ClipArea(VRect{c.in[1], c.in[0], c.in[3], c.in[2]}, 451, 300);
        EXPECT_EQ((std::vector<int>{clipped.left, clipped.top, clipped.right, clipped.bottom}),
                  (std::vector<int>(c.out, c.out + 4)))
            << c.in[0] << "," << c.in[1] << "," << c.in[2] << "," << c.in[3];
    }
}

TEST(CommandLine, AnAreaWhollyOutsideTheImageIsAUsageError) {
    // The first area starts at left 451, equal to the width, and the second at top 300, equal to
    // the height. Neither keeps a single pixel of the image, and the message states the image
    // size.
    for (const VRect& area : {VRect{0, 451, 10, 460}, VRect{300, 0, 301, 10}}) {
        try {
            talvik::ClipArea(area, 451, 300);
            FAIL() << "accepted " << area.left << "," << area.top;
        } catch (const UsageError& error) {
            EXPECT_NE(std::string(error.what()).find("outside the 451 x 300 image"),
                      std::string::npos)
                << error.what();
        }
    }
}

TEST(CommandLine, SettingsPrintUnderTheirOptionNames) {
    // Entries print one "name value" line each, in the order they were written. Known keys use
    // their option names, and the unknown key prints as its four characters, ABCD. Values are
    // printed without trailing zeros, so 100.0 prints as 100 and 2.0 as 2.
    host::Descriptor written;
    written.PutInteger(kKeyChannel, 1);
    written.PutFloat(kKeyDarkAmount, 100.0);
    written.PutFloat(kKeyOpacity, 0.1);
    written.PutFloat(MakeKey("ABCD"), 2.0);
    EXPECT_EQ(talvik::FormatSettings(written), "channel 1\ndark-amount 100\nopacity 0.1\nABCD 2\n");
}

}  // namespace
