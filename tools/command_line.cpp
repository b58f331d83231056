/*
 * Turns the tool's argument list into a CommandLine and writes its help, version and settings
 * text. ParseCommandLine walks the arguments, and each option passes through SplitOption, a lookup
 * in the option tables, TakeValue, and then AddSetting or ApplyCommandOption. Everything found so
 * far is gathered in one ParseState. Filter settings are checked against their table entry's kind
 * and range before any file is read, kept in a map by descriptor key, and copied into the line
 * only once the two file names have passed. Every refusal is thrown as a UsageError, and the help
 * is built from the same tables the parser reads, so a new table entry shows up in both.
 */
#include "tools/command_line.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string_view>

#include "files/format_facts.h"
#include "files/io/file_error.h"
#include "platform/filter_api/filter_settings.h"
#include "tools/command_options.h"

namespace talvik {
namespace {

// Linear search of kFilterSettings by long option name; the first entry whose option matches wins,
// and nullptr means no setting has that name.
const FilterSetting* FindOption(const std::string& name) {
    for (const FilterSetting& setting : kFilterSettings) {
        if (name == setting.option) {
            return &setting;
        }
    }
    return nullptr;
}

// The shortest text that reads back as `value`.
template <typename Number>
std::string Shortest(Number value) {
    // std::to_chars with no format or precision writes the shortest form that reads back exactly,
    // and 64 characters hold that form for any long or double.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// What the command line accepts of `setting`: "0 to 255", "above 0 and at most 268435440",
// "0, 1 or 2".
std::string RangeText(const FilterSetting& setting) {
    // Channel lists every whole value from low to high: low 0 and high 2 give "0, 1 or 2", and low
    // equal to high gives the single value. Radius states its low bound as excluded, and Number
    // falls through to an inclusive "low to high".
    switch (setting.kind) {
        case SettingKind::Channel: {
            std::string text = Shortest(long(setting.low));
            for (long v = long(setting.low) + 1; v <= long(setting.high); ++v) {
                text += (v == long(setting.high) ? " or " : ", ") + Shortest(v);
            }
            return text;
        }
        case SettingKind::Radius:
            return "above " + Shortest(setting.low) + " and at most " + Shortest(setting.high);
        case SettingKind::Number:
            break;
    }
    return Shortest(setting.low) + " to " + Shortest(setting.high);
}

[[noreturn]] void Bad(const std::string& option, const std::string& value,
                      const std::string& expected) {
    // Never returns: every caller relies on this to skip the rest of its checks once a value is
    // refused.
    throw UsageError("bad value '" + value + "' for --" + option + ": expected " + expected);
}

// The C library's readers also take leading spaces, hexadecimal ("0x10") and, for reals, "inf"
// and "nan": a value is first checked to be a plain decimal number, sign and digits, and for a
// real an optional fraction and exponent.
bool IsPlainDecimal(const std::string& text, bool real) {
    // Precondition: text is not empty, which both callers check first. A lone sign leaves the
    // mantissa empty and is refused; "0x10" stops after the "0" and fails the final length check;
    // "inf" has no digits at all.
    std::size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
        return i - start;
    };
    // For a real, digits on either side of the point both count, so ".5" and "5." pass while "."
    // alone does not.
    std::size_t mantissa = digits();
    if (real && i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) {
        return false;
    }
    if (real && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // Steps past the 'e' and any sign after it; "1e" and "1e+" then find no exponent digits
        // and are refused, while "1.5E-3" passes.
        i += i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-') ? 2 : 1;
        if (digits() == 0) {
            return false;
        }
    }
    return i == text.size();
}

// The plain-decimal check comes first, so strtod never gets a form it would read beyond decimal.
// isfinite then refuses an overflow such as "1e999", which strtod returns as infinity.
bool ParseDouble(const std::string& text, double* value) {
    if (text.empty() || !IsPlainDecimal(text, true)) {
        return false;
    }
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(*value);
}

// errno is cleared because strtol sets it only on a range error: "99999999999999999999" comes back
// clamped with ERANGE and is refused here.
bool ParseInt(const std::string& text, long* value) {
    if (text.empty() || !IsPlainDecimal(text, false)) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    *value = std::strtol(text.c_str(), &end, 10);
    return *end == '\0' && errno == 0;
}

void AddSetting(const FilterSetting& setting, const std::string& value,
                std::map<DescriptorKeyID, host::DescriptorEntry>* given) {
    // Every entry starts as a float with a zero value; only the Channel case turns it into an
    // integer.
    host::DescriptorEntry entry{setting.key, kTypeFloat, 0, 0.0};
    switch (setting.kind) {
        case SettingKind::Channel: {
            long channel = 0;
            // A channel must be a whole number inside low..high with both ends included; "1.0" is
            // not plain integer text and is refused.
            if (!ParseInt(value, &channel) || channel < setting.low || channel > setting.high) {
                Bad(setting.option, value, RangeText(setting));
            }
            entry.type = kTypeInteger;
            entry.integer = int32(channel);
            break;
        }
        case SettingKind::Radius: {
            const std::string expected = "a number of pixels " + RangeText(setting);
            // The radius must be strictly above low and at most high. Overflow and infinity cannot
            // reach this check, since ParseDouble has already refused them.
            if (!ParseDouble(value, &entry.real) || !(entry.real > setting.low) ||
                entry.real > setting.high) {
                Bad(setting.option, value, expected);
            }
            // Refused here, before any file is read, exactly as the filter would refuse it: within
            // the range, only a radius too small for single precision is left.
            if (!(static_cast<float>(entry.real) > 0.0f)) {
                // For example "1e-50" is above 0 as a double but becomes 0.0f, so the message ends
                // "the filter sees 1e-50 as 0".
                Bad(setting.option, value, expected + "; the filter sees " + value + " as 0");
            }
            break;
        }
        case SettingKind::Number:
            // Outside its range a setting can turn the whole image black or into infinities.
            if (!ParseDouble(value, &entry.real) || entry.real < setting.low ||
                entry.real > setting.high) {
                Bad(setting.option, value, RangeText(setting) + " " + setting.unit);
            }
            break;
    }
    (*given)[setting.key] = entry;
}

// Reads four comma-separated whole numbers in the order left, top, right, bottom; "10,20,110,220"
// becomes VRect{20, 10, 220, 110}, because VRect takes top, left, bottom, right.
VRect ParseArea(const CommandOption& option, const std::string& value) {
    long v[4] = {};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = value.find(',', start);
        const bool last = i == 3;
        // The first three pieces must each end at a comma and the fourth must reach the end of the
        // text, so "1,2,3" and "1,2,3,4,5" are both refused. An empty piece fails ParseInt, and
        // the upper bound keeps each value inside int32.
        if (last != (comma == std::string::npos) ||
            !ParseInt(value.substr(start, last ? std::string::npos : comma - start), &v[i]) ||
            v[i] < 0 || v[i] > INT32_MAX) {
            Bad(option.name, value,
                std::string(option.argument) + " as four whole numbers from 0 to " +
                    std::to_string(INT32_MAX));
        }
        start = comma + 1;
    }
    // Both comparisons are strict, so an area with no width or no height, such as "5,0,5,10", is
    // refused.
    if (v[0] >= v[2] || v[1] >= v[3]) {
        Bad(option.name, value, "LEFT below RIGHT and TOP below BOTTOM");
    }
    return VRect{int32(v[1]), int32(v[0]), int32(v[3]), int32(v[2])};
}

// A shortName of 0 means the option has no short form; otherwise the short form matches that
// single character only, so "-hv" matches nothing.
const CommandOption* FindCommandOption(const std::string& name, bool shortForm) {
    for (const CommandOption& option : kCommandOptions) {
        if (shortForm ? option.shortName != 0 && name == std::string(1, option.shortName)
                      : name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

// One argument that names an option, split into its name and, for --name=value, its value.
struct OptionArgument {
    std::string name;
    std::optional<std::string> value;
    bool shortForm = false;
};

// An argument with a single dash keeps everything after the dash as its name and never splits off
// a value. "--rect=1,2,3,4" gives the name "rect" and the value "1,2,3,4", and "--name=" gives a
// value that is present but empty.
OptionArgument SplitOption(const std::string& argument) {
    OptionArgument split;
    if (argument.compare(0, 2, "--") != 0) {
        split.name = argument.substr(1);
        split.shortForm = true;
        return split;
    }
    const std::size_t equals = argument.find('=');
    split.name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    if (equals != std::string::npos) {
        split.value = argument.substr(equals + 1);
    }
    return split;
}

// What the parser has gathered so far.
struct ParseState {
    CommandLine line;
    std::vector<std::string> files;
    std::map<DescriptorKeyID, host::DescriptorEntry> given;
    bool optionsEnded = false;  // after "--": every argument is a file name
    bool done = false;          // help or version asked for: the rest is not looked at
};

// Takes the value of the option in arguments[*i]: after its "=", else the next argument.
std::string TakeValue(const std::vector<std::string>& arguments, std::size_t* i,
                      const OptionArgument& split) {
    // A value after '=' is used even when it is empty. Otherwise the next argument is taken
    // whatever it looks like, so "--radius -1" reads "-1", and *i is advanced so the caller's loop
    // does not see that argument again.
    if (split.value) {
        return *split.value;
    }
    if (*i + 1 < arguments.size()) {
        return arguments[++*i];
    }
    throw UsageError("option --" + split.name + " needs a value");
}

// Options without an argument are called with an empty value that is not looked at. Help and
// Version set done, which stops the argument loop and skips the file-name checks.
void ApplyCommandOption(const CommandOption& option, const std::string& value, ParseState* state) {
    switch (option.id) {
        case CommandOptionId::Rect:
            state->line.area = ParseArea(option, value);
            break;
        case CommandOptionId::PrintSettings:
            state->line.printSettings = true;
            break;
        case CommandOptionId::Help:
            state->line.help = true;
            state->done = true;
            break;
        case CommandOptionId::Version:
            state->line.version = true;
            state->done = true;
            break;
        case CommandOptionId::EndOfOptions:
            state->optionsEnded = true;
            break;
    }
}

void ParseOption(const std::vector<std::string>& arguments, std::size_t* i, ParseState* state) {
    const std::string& argument = arguments[*i];
    const OptionArgument split = SplitOption(argument);
    const CommandOption* option = FindCommandOption(split.name, split.shortForm);
    // Settings have long names only, so a short form looks only among the command options; when a
    // long name is in both tables, the setting is the one applied.
    const FilterSetting* setting = split.shortForm ? nullptr : FindOption(split.name);
    if (option == nullptr && setting == nullptr) {
        throw UsageError("unknown option '" + argument + "'");
    }
    if (setting != nullptr) {
        AddSetting(*setting, TakeValue(arguments, i, split), &state->given);
        return;
    }
    // An option that takes no argument refuses an attached value, so "--help=yes" is a usage
    // error; a short form can never carry one.
    if (option->argument == nullptr) {
        if (split.value) {
            throw UsageError("option --" + split.name + " takes no value");
        }
        ApplyCommandOption(*option, "", state);
        return;
    }
    ApplyCommandOption(*option, TakeValue(arguments, i, split), state);
}

// How a default is told in the help: "(default D)".
constexpr std::string_view kDefaultMark = "(default";

// "meaning, 0 to 100 percent (default D)"; "meaning, pixels, above 0 (default D)"
std::string SettingHelp(const FilterSetting& setting) {
    std::string help = setting.meaning;
    switch (setting.kind) {
        case SettingKind::Channel:
            break;  // the meaning lists the values
        case SettingKind::Radius:
            help += std::string(", ") + setting.unit + ", " + RangeText(setting);
            break;
        case SettingKind::Number:
            help += ", " + RangeText(setting) + " " + setting.unit;
            break;
    }
    return help + " " + std::string(kDefaultMark) + " " + Shortest(setting.defaultValue) + ")";
}

// The option in a column of its own, its help wrapped beside it.
std::string WrapHelp(const std::string& head, const std::string& help) {
    // The head is padded to column 24, and the help words are packed after it up to 92 characters
    // a line, with each further line indented to the same column.
    constexpr std::size_t kColumn = 24;
    constexpr std::size_t kWidth = 92;
    // An option too long for its column stands on a line of its own.
    std::string text = head.size() < kColumn ? head + std::string(kColumn - head.size(), ' ')
                                             : head + "\n" + std::string(kColumn, ' ');
    std::size_t lineLength = kColumn;
    std::size_t start = 0;
    while (start < help.size()) {
        std::size_t end = help.find(' ', start);
        // "(default N)" stays on one line.
        if (end != std::string::npos &&
            help.compare(start, kDefaultMark.size(), kDefaultMark) == 0) {
            end = help.find(' ', end + 1);
        }
        if (end == std::string::npos) {
            end = help.size();
        }
        const std::string word = help.substr(start, end - start);
        // A word after the first on a line comes with the space before it.
        if (lineLength > kColumn && lineLength + 1 + word.size() > kWidth) {
            // A word that does not fit starts a new line; a word wider than the space left on an
            // empty line is still placed whole, so a line can run past kWidth.
            text += "\n" + std::string(kColumn, ' ');
            lineLength = kColumn;
        } else if (lineLength > kColumn) {
            text += ' ';
            ++lineLength;
        }
        text += word;
        lineLength += word.size();
        // When end is the last character's index plus one, start passes help.size() and the loop
        // ends after the last word.
        start = end + 1;
    }
    return text + "\n";
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    ParseState state;
    for (std::size_t i = 0; i < arguments.size() && !state.done; ++i) {
        const std::string& argument = arguments[i];
        // "-" alone is a file name, as it is for most tools.
        if (state.optionsEnded || argument.size() < 2 || argument[0] != '-') {
            state.files.push_back(argument);
        } else {
            // ParseOption may move i forward past a value it takes from the next argument.
            ParseOption(arguments, &i, &state);
        }
    }
    CommandLine& line = state.line;
    // Help or version returns at once, but the arguments before it have already been parsed, so a
    // bad value given earlier is still refused.
    if (state.done) {
        return line;
    }
    if (state.files.size() != 2) {
        throw UsageError("expected INPUT and OUTPUT file names, got " +
                         std::to_string(state.files.size()));
    }
    line.input = state.files[0];
    line.output = state.files[1];
    // To users of most tools "-" means standard input or output: say what talvik does instead
    // rather than look for a file of that name.
    if (line.input == "-") {
        throw UsageError(
            "INPUT '-': standard input is not read as '-'; name a file (/dev/stdin reads a pipe, "
            "./- is a file called -)");
    }
    if (line.output == "-") {
        throw UsageError(
            "OUTPUT '-': standard output is not written; name a .tif, .tiff or .png file");
    }
    try {
        // The output format is chosen by the file name's extension, and a name the formats do not
        // know is reported as a usage error rather than a file error.
        line.outputFormat = host::FormatFromFileName(line.output);
    } catch (const host::FileError& error) {
        throw UsageError(error.what());
    }
    // Settings are copied in table order, whatever order they were given in, and settings not
    // given are skipped so they keep the filter's defaults.
    for (const FilterSetting& setting : kFilterSettings) {
        const auto it = state.given.find(setting.key);
        if (it == state.given.end()) {
            continue;
        }
        if (it->second.type == kTypeInteger) {
            line.settings.PutInteger(setting.key, it->second.integer);
        } else {
            line.settings.PutFloat(setting.key, it->second.real);
        }
    }
    return line;
}

// ParseArea has already ensured left < right and top < bottom, so once left and top are inside the
// image the clipped area is never empty. On a 300 x 200 image, left 10, top 20, right 500, bottom
// 400 becomes top 20, left 10, bottom 200, right 300.
VRect ClipArea(const VRect& area, int width, int height) {
    if (area.left >= width || area.top >= height) {
        throw UsageError("the area " + std::to_string(area.left) + "," + std::to_string(area.top) +
                         "," + std::to_string(area.right) + "," + std::to_string(area.bottom) +
                         " of --rect is wholly outside the " + std::to_string(width) + " x " +
                         std::to_string(height) + " image");
    }
    return VRect{area.top, area.left, std::min(area.bottom, int32(height)),
                 std::min(area.right, int32(width))};
}

namespace {

// "a", "a and b", "a, b and c"
std::string JoinedList(const std::vector<std::string>& items) {
    // An empty list gives "", and the word "and" comes only before the last item.
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    }
    return text;
}

// `line` in lines of at most `width` where it fits: greedily, the words of each line as many as
// fit.
std::vector<std::string> FillLines(const std::string& line, std::size_t width) {
    // The result always has at least one line; an empty input gives one empty line. A word longer
    // than width stays whole on a line of its own.
    std::vector<std::string> lines(1);
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find(' ', start);
        end = end == std::string::npos ? line.size() : end;
        const std::string word = line.substr(start, end - start);
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) {
            lines.emplace_back();
        }
        lines.back() += (lines.back().empty() ? "" : " ") + word;
        start = end + 1;
    }
    return lines;
}

// The prose of the help keeps its own line breaks; a line longer than `width`, as a list from a
// table may make one, is broken into as few lines as it needs, as even as they can be.
std::string KeepWithin(const std::string& prose, std::size_t width) {
    std::string text;
    std::size_t start = 0;
    while (start < prose.size()) {
        std::size_t end = prose.find('\n', start);
        end = end == std::string::npos ? prose.size() : end;
        const std::string line = prose.substr(start, end - start);
        std::vector<std::string> lines{line};
        if (line.size() > width) {
            const std::size_t count = FillLines(line, width).size();
            std::size_t narrowest = width;
            // Narrows the width for as long as the line count does not grow, which gives the
            // narrowest width that needs the same count. A 100-character line that takes two lines
            // at 88 comes out as two lines of about 50 characters each.
            while (narrowest > 1 && FillLines(line, narrowest - 1).size() <= count) {
                --narrowest;
            }
            lines = FillLines(line, narrowest);
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // A newline ends every piece except the very last, and the last one gets it too when
            // the prose itself ends in a newline.
            text += lines[i] + (i + 1 < lines.size() || end < prose.size() ? "\n" : "");
        }
        start = end + 1;
    }
    return text;
}

// What the formats keep and how they are written, told from the tables that decide it.
std::string AboutFiles() {
    // The interpolated lists can make a line longer than kProseWidth, and KeepWithin breaks such a
    // line again before the help is shown.
    constexpr std::size_t kProseWidth = 88;
    const host::FormatFacts facts = host::DescribeFormats();
    // The resolution is named with the colour profile and orientation, which both formats keep.
    std::vector<std::string> chunkKinds = facts.pngChunkKinds;
    chunkKinds.erase(std::remove(chunkKinds.begin(), chunkKinds.end(), "resolution"),
                     chunkKinds.end());
    std::string prose =
        "Sharpens INPUT with the two-sided unsharp mask and writes OUTPUT. Dark and light halos\n"
        "each have their own amount, radius and threshold. INPUT is a TIFF (8, 16-bit or 32-bit\n"
        "float) or PNG (8 or 16-bit) file: grey, grey+alpha, RGB or RGBA. OUTPUT is written at\n"
        "the same depth, as TIFF or PNG by its extension (.tif, .tiff, .png); an existing OUTPUT\n"
        "is replaced only when the whole run succeeds. Alpha is never changed.\n"
        "A replaced OUTPUT keeps its permissions and, where allowed, its owner; when OUTPUT is a\n"
        "symbolic link, the file it points at is replaced. OUTPUT is written as a new file, so a\n"
        "hard link to the old OUTPUT keeps the old contents.\n"
        "An OUTPUT of the INPUT's format keeps its colour profile, resolution, orientation, alpha\n"
        "kind, compression, descriptive tags, XMP, IPTC, image resources and Exif and GPS\n";
    // The chunk list goes in the middle of a sentence; the fixed text around it keeps its own line
    // breaks, so only this line's length changes with the table.
    prose += "directories (TIFF) or its " + JoinedList(chunkKinds) + " chunks\n";
    prose +=
        "(PNG). Across formats only the colour profile, resolution, orientation and XMP\n"
        "go over; the rest stays behind. Multi-page TIFF and animated PNG files are refused.\n"
        "TIFF: strips or tiles, samples interleaved or in separate planes. A TIFF OUTPUT keeps\n";
    prose += "the INPUT's tiles and separate planes (tiles whose sides are not multiples of " +
             std::to_string(facts.tiffTileMultiple) + " are\n";
    prose += "written as strips). Lossy compression is not redone: " +
             JoinedList(facts.lossyTiffCodecs) +
             " files are written with lossless deflate and a predictor.\n";
    prose +=
        "CMYK, Lab and other colour spaces are refused.\n"
        "A TIFF's reduced-resolution previews (thumbnails, pyramid levels) are made again from\n"
        "the sharpened image, each at its size and with its own tags. Associated\n"
        "(premultiplied) alpha: the colour divided by alpha is sharpened and multiplied back.\n"
        "PNG: a palette file is read as RGB (RGBA when its palette has transparency) and 1, 2\n"
        "or 4-bit grey as 8-bit grey; OUTPUT holds that expanded form at 8 bits, since a\n"
        "sharpened image no longer fits the palette or the low bit depth. A grey or RGB file\n"
        "with a transparent colour (tRNS) is read and written with an alpha channel instead.\n";
    return KeepWithin(prose, kProseWidth);
}

}  // namespace

// Every setting and every option in the tables gets its own wrapped entry, so the help follows the
// tables without being edited.
std::string HelpText() {
    std::string text = "usage: talvik INPUT OUTPUT [options]\n\n" + AboutFiles() +
                       "\nSettings (those not given keep the filter's defaults):\n";
    for (const FilterSetting& setting : kFilterSettings) {
        text += WrapHelp(std::string("  --") + setting.option + " " + setting.argument,
                         SettingHelp(setting));
    }
    text += "\nOther options:\n";
    for (const CommandOption& option : kCommandOptions) {
        std::string head = "  ";
        // An option with a short name is shown as "-x, --name"; one without is shown by its long
        // name only.
        if (option.shortName != 0) {
            head += std::string("-") + option.shortName + ", ";
        }
        head += std::string("--") + option.name;
        if (option.argument != nullptr) {
            head += std::string(" ") + option.argument;
        }
        text += WrapHelp(head, option.help);
    }
    text +=
        "\n"
        "Options also take the form --name=value.\n"
        "\n"
        "32-bit float samples are sharpened as values of 0 to 1 (those outside, and NaN, are "
        "taken\n"
        "as the nearest value inside), and the results are not clipped: sharpening the luminance\n"
        "(--channel 1), a halo moves the three channels of a pixel alike, so a channel near black\n"
        "or white may go below 0 or above 1. Each channel sharpened on its own stays within 0..1.\n"
        "\n"
        "Exit status: 0 done, 1 failed, 2 usage error, 128+N stopped by signal N.\n";
    return text;
}

std::string VersionText() {
    // TALVIK_VERSION is joined in as text, and the result is one line ending in a newline.
    return std::string("talvik ") + TALVIK_VERSION + "\n";
}

std::string FormatSettings(const host::Descriptor& settings) {
    std::string text;
    // Writes one "name value" line for each entry, in the descriptor's own order.
    for (const host::DescriptorEntry& entry : settings.entries()) {
        const FilterSetting* setting = FindSetting(entry.key);
        std::string name = setting != nullptr ? setting->option : "";
        if (name.empty()) {
            // A key with no named setting is spelled as its four bytes, most significant first,
            // each taken as a character.
            for (int shift = 24; shift >= 0; shift -= 8) {
                name += char((entry.key >> shift) & 0xFF);
            }
        }
        text += name + " " +
                (entry.type == kTypeInteger ? Shortest(entry.integer) : Shortest(entry.real)) +
                "\n";
    }
    return text;
}

}  // namespace talvik
