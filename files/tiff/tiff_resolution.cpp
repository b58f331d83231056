/*
 * Carries a directory's X and Y resolution and its unit between libtiff, which keeps them as
 * floats, and the document's Rational values. Reading keeps the file's own two numbers when their
 * quotient equals the float libtiff read, and otherwise rebuilds an exact fraction from the float.
 * Writing sets floats, then ExactTiffResolution supplies the rationals to write over libtiff's
 * fractions afterwards. A per-metre resolution is divided by 100 and written in centimetres, and
 * gets no exact rationals because its numbers no longer match.
 */
#include "files/tiff/tiff_resolution.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "files/tiff/tiff_exact_rationals.h"
#include "files/tiff/tiff_tag_values.h"
#include "files/tiff/tiff_write_faults.h"

namespace host {
namespace {

constexpr double kCentimetresPerMetre = 100.0;

// A float read from a file that does not hold it as a rational, as the fraction libtiff writes
// for it: exact, in lowest terms, whenever both terms fit in 32 bits (every resolution from
// 1/256 to 4294967295 pixels a unit); the nearest such fraction otherwise.
Rational FractionOf(float value) {
    // The negated comparison also catches NaN; zero, negative and infinite values all become 0/1.
    if (!(value > 0.0f) || !std::isfinite(value)) {
        return {0, 1};
    }
    constexpr double kMost = std::numeric_limits<std::uint32_t>::max();
    if (value >= kMost) {
        return {std::numeric_limits<std::uint32_t>::max(), 1};
    }
    int exponent = 0;
    // frexp gives a mantissa in [0.5, 1), so scaling it by 2^24 yields the float's whole 24-bit
    // significand as an integer.
    const float mantissa = std::frexp(value, &exponent);  // value = mantissa * 2^exponent
    auto numerator = std::uint64_t(std::ldexp(mantissa, std::numeric_limits<float>::digits));
    exponent -= std::numeric_limits<float>::digits;
    // Stripping factors of two reaches lowest terms: for 300.0f the mantissa is 0.5859375 and the
    // exponent 9, giving 9830400 over 2^15, which halves down to 300 with exponent 0.
    while (exponent < 0 && numerator % 2 == 0) {
        numerator /= 2;
        ++exponent;
    }
    if (exponent >= 0) {
        return {std::uint32_t(numerator << exponent), 1};
    }
    // A power of two up to 2^31 fits in the denominator; 0.5f ends with numerator 1 and exponent
    // -1, giving 1/2.
    if (exponent >= -31) {
        return {std::uint32_t(numerator), std::uint32_t(1) << -exponent};
    }
    // Values too small for an exact fraction are rounded to the nearest multiple of 1/2^31.
    return {std::uint32_t(std::lround(std::ldexp(double(value), 31))), std::uint32_t(1) << 31};
}

// The file's own numbers for `tag` when they are what libtiff read, else the fraction of what it
// read.
Rational ExactValue(std::uint32_t tag, float read, const std::vector<TiffTagValue>& kept) {
    for (const TiffTagValue& value : kept) {
        // Only a single rational qualifies, and only when its float matches what libtiff read, so
        // file numbers that disagree with libtiff's value are ignored.
        if (value.tag == tag && value.rationals.size() == 2) {
            const Rational exact{value.rationals[0], value.rationals[1]};
            if (TiffResolutionValue(exact) == read) {
                return exact;
            }
        }
    }
    return FractionOf(read);
}

ResolutionUnit UnitOf(std::uint16_t unit) {
    switch (unit) {
        case RESUNIT_NONE:
            return ResolutionUnit::None;
        case RESUNIT_CENTIMETER:
            return ResolutionUnit::Centimetre;
        default:
            return ResolutionUnit::Inch;  // libtiff holds no other
    }
}

// A PNG's unit: a TIFF holds no metre, so such a resolution goes in centimetres.
bool HeldPerMetre(const Resolution& resolution) {
    return resolution.unit == ResolutionUnit::Metre;
}

double WrittenValue(const Rational& value, bool perMetre) {
    if (!perMetre || value.numerator == 0 || value.denominator == 0) {
        return TiffResolutionValue(value);
    }
    // For example, 11811 per metre becomes 118.11 per centimetre; the result is rounded to float,
    // as libtiff stores it.
    return float(double(value.numerator) / double(value.denominator) / kCentimetresPerMetre);
}

TiffTagValue ExactEntry(std::uint16_t tag, const Rational& value) {
    TiffTagValue entry;
    entry.tag = tag;
    entry.type = TIFF_RATIONAL;
    entry.count = 1;
    entry.rationals = {value.numerator, value.denominator};
    return entry;
}

}  // namespace

// The quotient is taken in double and only then rounded to float.
float TiffResolutionValue(const Rational& value) {
    if (value.numerator == 0 || value.denominator == 0) {
        return 0.0f;
    }
    return float(double(value.numerator) / double(value.denominator));
}

Resolution ReadTiffResolution(TIFF* tiff, const RawTiffFile& file, std::uint64_t directory) {
    std::vector<TiffTagValue> kept =
        ReadNamedTagValues(tiff, {TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION});
    KeepExactRationals(file, directory, &kept);
    Resolution resolution;
    float x = 0.0f;
    float y = 0.0f;
    std::uint16_t unit = 0;
    if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x)) {
        resolution.x = ExactValue(TIFFTAG_XRESOLUTION, x, kept);
    }
    if (TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y)) {
        resolution.y = ExactValue(TIFFTAG_YRESOLUTION, y, kept);
    }
    if (TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit)) {
        resolution.unit = UnitOf(unit);
    }
    return resolution;
}

void WriteTiffResolution(TIFF* tiff, const Resolution& resolution) {
    const bool perMetre = HeldPerMetre(resolution);
    if (resolution.x) {
        SetTiffField(tiff, TIFFTAG_XRESOLUTION, WrittenValue(*resolution.x, perMetre));
    }
    if (resolution.y) {
        SetTiffField(tiff, TIFFTAG_YRESOLUTION, WrittenValue(*resolution.y, perMetre));
    }
    if (resolution.unit) {
        const ResolutionUnit unit = *resolution.unit;
        // Metre falls to the last branch, matching the per-centimetre values WrittenValue
        // produced.
        SetTiffField(tiff, TIFFTAG_RESOLUTIONUNIT,
                     unit == ResolutionUnit::None   ? RESUNIT_NONE
                     : unit == ResolutionUnit::Inch ? RESUNIT_INCH
                                                    : RESUNIT_CENTIMETER);
    }
}

std::vector<TiffTagValue> ExactTiffResolution(const Resolution& resolution) {
    std::vector<TiffTagValue> exact;
    // Exact rationals here would be per-metre numbers and would contradict the converted values
    // already written.
    if (HeldPerMetre(resolution)) {
        return exact;
    }
    if (resolution.x) {
        exact.push_back(ExactEntry(TIFFTAG_XRESOLUTION, *resolution.x));
    }
    if (resolution.y) {
        exact.push_back(ExactEntry(TIFFTAG_YRESOLUTION, *resolution.y));
    }
    return exact;
}

}  // namespace host
