/*
 * Reads the custom values of libtiff's current directory into TiffTagValue records (tag, type,
 * count and raw bytes) and sets them again on a directory being written. Reading goes through
 * GetValue, which picks the form TIFFGetField hands the field out in: two shorts for the pair
 * tags, a count and a pointer, a string, one value, or a pointer to a fixed number of values.
 * Writing goes through SetValue, which finds or defines the field (FieldOf), lays the bytes out at
 * the field's size (ValuesAs) and mirrors the same forms for TIFFSetField. A value either side
 * cannot handle returns false: on reading it is dropped, on writing it is reported as refused.
 */
#include "files/tiff/tiff_tag_values.h"

#include <cstring>
#include <limits>

namespace host {
namespace {

bool IsReal(TIFFDataType type) {
    return type == TIFF_RATIONAL || type == TIFF_SRATIONAL || type == TIFF_FLOAT ||
           type == TIFF_DOUBLE;
}

bool IsSigned(TIFFDataType type) {
    return type == TIFF_SBYTE || type == TIFF_SSHORT || type == TIFF_SLONG || type == TIFF_SLONG8;
}

// Standard tags libtiff hands out and takes as two numbers rather than a pointer to them. The
// same numbers in the Exif or GPS directory are other tags, which libtiff passes with a count.
bool IsPair(const TIFFField* field) {
    const std::uint32_t tag = TIFFFieldTag(field);
    return (tag == TIFFTAG_PAGENUMBER || tag == TIFFTAG_HALFTONEHINTS) &&
           !TIFFFieldPassCount(field) && TIFFFieldReadCount(field) == 2 &&
           TIFFFieldDataType(field) == TIFF_SHORT;
}

// Tag and type come from the field, not from the file, so the type recorded is the one libtiff's
// definition gives; `bytes` bytes are copied from `data`.
TiffTagValue MakeValue(const TIFFField* field, std::uint32_t count, const void* data,
                       std::size_t bytes) {
    TiffTagValue value;
    value.tag = std::uint16_t(TIFFFieldTag(field));
    value.type = std::uint16_t(TIFFFieldDataType(field));
    value.count = count;
    const auto* begin = static_cast<const std::uint8_t*>(data);
    value.bytes.assign(begin, begin + bytes);
    return value;
}

// A tag of one value comes back through a pointer of the type libtiff keeps it as.
template <typename T>
bool GetOne(TIFF* tiff, const TIFFField* field, TiffTagValue* value) {
    T one{};
    if (!TIFFGetField(tiff, TIFFFieldTag(field), &one)) {
        return false;
    }
    *value = MakeValue(field, 1, &one, sizeof one);
    return true;
}

bool GetSingle(TIFF* tiff, const TIFFField* field, TiffTagValue* value) {
    const bool real = IsReal(TIFFFieldDataType(field));
    // The size libtiff keeps one value at decides the type read into; at 4 and 8 bytes IsReal
    // splits float and double from integers, and any other size reads nothing.
    switch (TIFFFieldSetGetSize(field)) {
        case 1:
            return GetOne<std::uint8_t>(tiff, field, value);
        case 2:
            return GetOne<std::uint16_t>(tiff, field, value);
        case 4:
            return real ? GetOne<float>(tiff, field, value)
                        : GetOne<std::uint32_t>(tiff, field, value);
        case 8:
            return real ? GetOne<double>(tiff, field, value)
                        : GetOne<std::uint64_t>(tiff, field, value);
        default:
            return false;
    }
}

bool GetPair(TIFF* tiff, const TIFFField* field, TiffTagValue* value) {
    std::uint16_t pair[2] = {};
    if (!TIFFGetField(tiff, TIFFFieldTag(field), &pair[0], &pair[1])) {
        return false;
    }
    *value = MakeValue(field, 2, pair, sizeof pair);
    return true;
}

bool GetValue(TIFF* tiff, const TIFFField* field, TiffTagValue* value) {
    const std::uint32_t tag = TIFFFieldTag(field);
    if (IsPair(field)) {
        return GetPair(tiff, field, value);
    }
    const auto size = std::size_t(TIFFFieldSetGetSize(field));
    const int readCount = TIFFFieldReadCount(field);
    void* data = nullptr;
    if (TIFFFieldPassCount(field)) {
        std::uint32_t count = 0;
        std::uint16_t shortCount = 0;
        // Fields with a TIFF_VARIABLE2 count hand out a 32-bit count, the others a 16-bit one, so
        // the count argument must have the matching width.
        const bool got = readCount == TIFF_VARIABLE2 ? TIFFGetField(tiff, tag, &count, &data)
                                                     : TIFFGetField(tiff, tag, &shortCount, &data);
        count = readCount == TIFF_VARIABLE2 ? count : shortCount;
        // With no data or no known element size there is nothing to copy, and the tag is skipped.
        if (!got || data == nullptr || size == 0) {
            return false;
        }
        *value = MakeValue(field, count, data, count * size);
        return true;
    }
    if (TIFFFieldDataType(field) == TIFF_ASCII) {
        const char* text = nullptr;
        if (!TIFFGetField(tiff, tag, &text) || text == nullptr) {
            return false;
        }
        // The count includes the terminating NUL: "abc" becomes count 4 and 4 bytes.
        const std::size_t bytes = std::strlen(text) + 1;
        *value = MakeValue(field, std::uint32_t(bytes), text, bytes);
        return true;
    }
    if (readCount == 1) {
        return GetSingle(tiff, field, value);
    }
    // A fixed number of values, or (as libtiff keeps a variable count it is not told) one.
    const std::uint32_t count = readCount > 1 ? std::uint32_t(readCount) : 1;
    // A TIFF_SPP count depends on the samples per pixel, which this code does not track, so such a
    // field is not read.
    if (readCount == TIFF_SPP || size == 0 || !TIFFGetField(tiff, tag, &data) || data == nullptr) {
        return false;
    }
    *value = MakeValue(field, count, data, count * size);
    return true;
}

// The field libtiff defines for a tag it does not know, as it defines one while reading.
const TIFFField* FieldOf(TIFF* tiff, const TiffTagValue& value) {
    // A known field is returned as libtiff defines it; otherwise one is merged with variable
    // 32-bit counts, a count passed on set and get, and the value's own type, so an unknown tag is
    // later set with a count and a pointer. A failed merge gives nullptr, which SetValue takes as
    // a refusal.
    if (const TIFFField* known = TIFFFindField(tiff, value.tag, TIFF_ANY)) {
        return known;
    }
    // libtiff keeps the name's pointer, not a copy.
    static char name[] = "UnknownTag";
    const TIFFFieldInfo info = {
        value.tag, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFFDataType(value.type), FIELD_CUSTOM, 1, 1,
        name};
    if (TIFFMergeFieldInfo(tiff, &info, 1) != 0) {
        return nullptr;
    }
    return TIFFFindField(tiff, value.tag, TIFF_ANY);
}

// The values laid out as libtiff keeps this field: a rational read as a float may be kept as a
// double by the writer's definition, and the other way round.
bool ValuesAs(const TIFFField* field, const TiffTagValue& value, std::vector<std::uint8_t>* out) {
    const auto size = std::size_t(TIFFFieldSetGetSize(field));
    // When the bytes already match the field's size per value, they are used unchanged.
    if (value.bytes.size() == size * value.count) {
        *out = value.bytes;
        return true;
    }
    // The zero-count guard keeps the division from dividing by zero; conversion is only between 4-
    // and 8-byte reals whose byte count divides evenly.
    const std::size_t had = value.count == 0 ? 0 : value.bytes.size() / value.count;
    if (!IsReal(TIFFFieldDataType(field)) || (size != 4 && size != 8) || (had != 4 && had != 8) ||
        had * value.count != value.bytes.size()) {
        return false;
    }
    out->resize(size * value.count);
    // Two rationals read as doubles (16 bytes) for a field kept as floats come out as two narrowed
    // floats in 8 bytes; floats widen to doubles the other way.
    for (std::uint32_t i = 0; i < value.count; ++i) {
        float f = 0.0f;
        double d = 0.0;
        if (had == 4) {
            std::memcpy(&f, value.bytes.data() + 4 * i, 4);
            d = double(f);
        } else {
            std::memcpy(&d, value.bytes.data() + 8 * i, 8);
            f = float(d);
        }
        std::memcpy(out->data() + size * i, size == 4 ? static_cast<void*>(&f) : &d, size);
    }
    return true;
}

// Reads the leading sizeof(T) bytes; SetSingle only calls it with a vector whose size it has
// switched on.
template <typename T>
T Read(const std::vector<std::uint8_t>& bytes) {
    T one{};
    std::memcpy(&one, bytes.data(), sizeof one);
    return one;
}

// One value goes to TIFFSetField by value, as the default argument promotions pass it.
bool SetSingle(TIFF* tiff, const TIFFField* field, const std::vector<std::uint8_t>& bytes) {
    const std::uint32_t tag = TIFFFieldTag(field);
    const TIFFDataType type = TIFFFieldDataType(field);
    const bool real = IsReal(type);
    const bool sign = IsSigned(type);
    // ValuesAs has made the bytes one value of the field's size, so the byte count picks the type.
    // 1- and 2-byte integers go as int, sign-extended for signed types; 4-byte reals go as double,
    // integers as uint32 or uint64.
    switch (bytes.size()) {
        case 1:
            return TIFFSetField(
                tiff, tag, sign ? int(Read<std::int8_t>(bytes)) : int(Read<std::uint8_t>(bytes)));
        case 2:
            return TIFFSetField(
                tiff, tag, sign ? int(Read<std::int16_t>(bytes)) : int(Read<std::uint16_t>(bytes)));
        case 4:
            return real ? TIFFSetField(tiff, tag, double(Read<float>(bytes)))
                        : TIFFSetField(tiff, tag, Read<std::uint32_t>(bytes));
        case 8:
            return real ? TIFFSetField(tiff, tag, Read<double>(bytes))
                        : TIFFSetField(tiff, tag, Read<std::uint64_t>(bytes));
        default:
            return false;
    }
}

// The pair needs exactly two shorts in four bytes; each is passed promoted to int.
bool SetPair(TIFF* tiff, const TiffTagValue& value) {
    std::uint16_t pair[2] = {};
    if (value.count != 2 || value.bytes.size() != sizeof pair) {
        return false;
    }
    std::memcpy(pair, value.bytes.data(), sizeof pair);
    return TIFFSetField(tiff, value.tag, int(pair[0]), int(pair[1]));
}

bool SetValue(TIFF* tiff, const TiffTagValue& value) {
    const TIFFField* field = FieldOf(tiff, value);
    // Pair tags are checked before ValuesAs, since they do not take a pointer.
    if (field != nullptr && IsPair(field)) {
        return SetPair(tiff, value);
    }
    std::vector<std::uint8_t> bytes;
    if (field == nullptr || value.count == 0 || !ValuesAs(field, value, &bytes)) {
        return false;
    }
    const std::uint32_t tag = value.tag;
    const int writeCount = TIFFFieldWriteCount(field);
    // A TIFF_VARIABLE2 field takes a 32-bit count; the others take an int that must fit in 16
    // bits, so 70000 values are refused rather than cut short.
    if (TIFFFieldPassCount(field)) {
        if (writeCount == TIFF_VARIABLE2) {
            return TIFFSetField(tiff, tag, value.count, bytes.data());
        }
        return value.count <= std::numeric_limits<std::uint16_t>::max() &&
               TIFFSetField(tiff, tag, int(value.count), bytes.data());
    }
    if (TIFFFieldDataType(field) == TIFF_ASCII) {
        bytes.push_back(0);  // a string read from a file ends at its first NUL
        return TIFFSetField(tiff, tag, reinterpret_cast<const char*>(bytes.data()));
    }
    if (writeCount == 1) {
        // A field of one value accepts exactly one.
        return value.count == 1 && SetSingle(tiff, field, bytes);
    }
    // As in GetValue, a count other than a fixed positive one is taken as 1; the value's count
    // must equal it, and TIFF_SPP fields are refused.
    const std::uint32_t expected = writeCount > 1 ? std::uint32_t(writeCount) : 1;
    return writeCount != TIFF_SPP && value.count == expected &&
           TIFFSetField(tiff, tag, bytes.data());
}

}  // namespace

// Walks libtiff's list of tags set in the current directory; `leaveOut` sees each tag and its
// field type before anything is read, and values GetValue cannot read are skipped without notice.
std::vector<TiffTagValue> ReadTagValues(TIFF* tiff, TagFilter leaveOut) {
    std::vector<TiffTagValue> values;
    const int count = TIFFGetTagListCount(tiff);
    for (int i = 0; i < count; ++i) {
        const std::uint32_t tag = TIFFGetTagListEntry(tiff, i);
        const TIFFField* field = TIFFFieldWithTag(tiff, tag);
        TiffTagValue value;
        if (field != nullptr && !leaveOut(tag, TIFFFieldDataType(field)) &&
            GetValue(tiff, field, &value)) {
            values.push_back(std::move(value));
        }
    }
    return values;
}

// No filter applies here; a named tag the directory lacks fails GetValue and is skipped.
std::vector<TiffTagValue> ReadNamedTagValues(TIFF* tiff,
                                             std::initializer_list<std::uint32_t> tags) {
    std::vector<TiffTagValue> values;
    for (const std::uint32_t tag : tags) {
        const TIFFField* field = TIFFFieldWithTag(tiff, tag);
        TiffTagValue value;
        if (field != nullptr && GetValue(tiff, field, &value)) {
            values.push_back(std::move(value));
        }
    }
    return values;
}

std::vector<RefusedTag> WriteTagValues(TIFF* tiff, const std::vector<TiffTagValue>& values) {
    std::vector<RefusedTag> refused;
    for (const TiffTagValue& value : values) {
        // `known` is taken before SetValue because FieldOf defines a field for an unknown tag,
        // after which TIFFFindField would find it and every tag would look known.
        const bool known = TIFFFindField(tiff, value.tag, TIFF_ANY) != nullptr;
        if (!SetValue(tiff, value)) {
            refused.push_back({value.tag, known});
        }
    }
    return refused;
}

}  // namespace host
