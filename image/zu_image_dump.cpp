// Text dump of plane 0 of ZuImage, and the constructor that reads one back.
//
// Layout, every line ended by a single line feed:
//     height
//     width
//     1
//     height x width values of plane 0, row 0 first, one a line
// Values are written in fixed notation with 30 digits after the decimal point (0.5 is
// "0.500000000000000000000000000000"). That keeps about nine significant digits only down to
// magnitudes near 1e-21; a value whose fixed text would not read back as the same float is written
// in the shortest form that does ("1.5e-30"), so every dump reads back bit for bit (NaN
// payloads aside). Text is written and read without the locale, so a dump is the same everywhere.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "image/zu_image.h"

namespace {

// "-" + 39 integer digits of the largest float + "." + 30 decimals, with room to spare.
constexpr int kMaxValueChars = 80;
constexpr int kFixedDecimals = 30;

// The reader refuses sizes whose pixel count does not fit an int32: the value-line count and every
// pixel offset in the plane stay within int32 arithmetic.
constexpr std::int64_t kMaxPixels = INT32_MAX;

bool ReadsBackAs(std::string_view text, float v) {
    float back = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    if (std::isnan(v))
        return std::isnan(back);
    return std::memcmp(&back, &v, sizeof v) == 0;
}

// Appends one value line to out.
void AppendValue(std::string& out, float v) {
    char text[kMaxValueChars];
    auto r = std::to_chars(text, text + sizeof text, double(v), std::chars_format::fixed,
                           kFixedDecimals);
    if (!ReadsBackAs(std::string_view(text, std::size_t(r.ptr - text)), v))
        r = std::to_chars(text, text + sizeof text, v);
    out.append(text, r.ptr);
    out.push_back('\n');
}

[[noreturn]] void ThrowWriteError(const char* name, int error) {
    throw std::runtime_error(std::string("cannot write image dump '") + name +
                             "': " + std::strerror(error));
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void ZuImage::Write(const char* name) const {
    if (name == nullptr)
        throw std::runtime_error("cannot write image dump: no file name");
    if (planeCount == 0)
        throw ippStsNullPtrErr;  // no plane 0 to dump
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name, "wb"));
    if (!file)
        ThrowWriteError(name, errno);
    std::string text = std::to_string(unsigned(size.height)) + "\n" +
                       std::to_string(unsigned(size.width)) + "\n1\n";
    for (int y = 0; y < size.height; ++y) {
        const float* row = planes[0] + std::ptrdiff_t(y) * (steps[0] / 4);
        for (int x = 0; x < size.width; ++x)
            AppendValue(text, row[x]);
        if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size())
            ThrowWriteError(name, errno);
        text.clear();
    }
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size())
        ThrowWriteError(name, errno);
    // The last buffered bytes reach the file only here; a full disk shows up at this point.
    if (std::fclose(file.release()) != 0)
        ThrowWriteError(name, errno);
}

namespace {

// Reads a dump line by line, with the line number for messages. Lines are bounded, so a file that
// is not a dump cannot make the reader hold a huge line.
class DumpReader {
  public:
    explicit DumpReader(const char* name) : name_(name == nullptr ? "" : name) {
        if (name == nullptr)
            throw std::runtime_error("cannot read image dump: no file name");
        in_.open(name_, std::ios::binary);
        if (!in_)
            Fail(std::strerror(errno));
    }

    // The next line without its line feed; false at the end of the file. A last line without a
    // line feed is refused: it is what a dump cut short in the middle of a value looks like.
    bool NextLine(std::string_view& line) {
        in_.getline(buffer_, sizeof buffer_);
        const std::streamsize got = in_.gcount();
        if (in_.eof()) {
            if (got == 0)
                return false;
            ++lineNumber_;
            Fail("the last line is not ended by a line feed");
        }
        ++lineNumber_;
        if (in_.bad())
            Fail(std::strerror(errno));
        if (in_.fail())
            Fail("the line is too long");
        line = std::string_view(buffer_, std::size_t(got - 1));
        return true;
    }

    std::string_view Expect(const char* what) {
        std::string_view line;
        if (!NextLine(line))
            Fail(std::string("the file ends before ") + what);
        return line;
    }

    [[noreturn]] void Fail(const std::string& reason) const {
        std::string where = "image dump '" + name_ + "'";
        if (lineNumber_ > 0)
            where += " line " + std::to_string(lineNumber_);
        throw std::runtime_error(where + ": " + reason);
    }

  private:
    std::string name_;
    std::ifstream in_;
    char buffer_[kMaxValueChars + 2];
    long long lineNumber_ = 0;
};

// A whole line of decimal digits, at least 1 and at most INT32_MAX.
int ParseSide(DumpReader& reader, std::string_view line, const char* what) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (line.empty() || ec == std::errc::invalid_argument || end != line.data() + line.size())
        reader.Fail(std::string("the ") + what + " is not a whole number: '" + std::string(line) +
                    "'");
    if (ec == std::errc::result_out_of_range || value > std::uint64_t(INT32_MAX))
        reader.Fail(std::string("the ") + what + " is too large: " + std::string(line));
    if (value == 0)
        reader.Fail(std::string("the ") + what + " is 0");
    return int(value);
}

// A whole line that is one number (fixed or exponent notation, inf or nan).
float ParseValue(DumpReader& reader, std::string_view line) {
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (line.empty() || ec == std::errc::invalid_argument || end != line.data() + line.size())
        reader.Fail("not a number: '" + std::string(line) + "'");
    if (ec == std::errc::result_out_of_range)
        reader.Fail("the value is outside the range of a float: " + std::string(line));
    return value;
}

// Everything is checked before it is used: the header and its size before the plane is
// allocated, then exactly height x width values and nothing after them. On any failure the plane
// is released as the exception leaves.
ZuImage ReadDump(const char* name) {
    DumpReader reader(name);
    const int height = ParseSide(reader, reader.Expect("the height"), "height");
    const int width = ParseSide(reader, reader.Expect("the width"), "width");
    if (std::int64_t(width) * height > kMaxPixels)
        reader.Fail("the size " + std::to_string(width) + " x " + std::to_string(height) +
                    " is too large");
    if (reader.Expect("the plane line") != "1")
        reader.Fail("the third line is not '1'");
    ZuImage image(width, height, 1);
    std::string_view line;
    for (int y = 0; y < height; ++y) {
        float* row = image.planes[0] + std::ptrdiff_t(y) * (image.steps[0] / 4);
        for (int x = 0; x < width; ++x) {
            if (!reader.NextLine(line))
                reader.Fail("the file ends after " + std::to_string(std::int64_t(y) * width + x) +
                            " of " + std::to_string(std::int64_t(height) * width) + " values");
            row[x] = ParseValue(reader, line);
        }
    }
    if (reader.NextLine(line))
        reader.Fail("more than " + std::to_string(std::int64_t(height) * width) + " values");
    return image;
}

}  // namespace

ZuImage::ZuImage(const char* name) : ZuImage(ReadDump(name)) {}
