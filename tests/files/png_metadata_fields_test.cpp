// The document's fields read from a PNG's chunks come from the file as they are: a damaged or
// oversized chunk is left behind whole, never read past its end or inflated without bound. A PNG
// output gets a PNG's chunks back as they were, and a document from elsewhere the chunks that
// say its fields.
#include <gtest/gtest.h>

#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "files/png_metadata_fields.h"

namespace {

using host::FileMetadata;
using host::PngChunk;
using host::Rational;
using host::Resolution;
using host::ResolutionUnit;

using Bytes = std::vector<std::uint8_t>;

Bytes Deflated(const Bytes& data) {
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    EXPECT_EQ(compress(out.data(), &size, data.data(), uLong(data.size())), Z_OK);
    out.resize(size);
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes CutShort(Bytes data, std::size_t by) {
    data.resize(data.size() - by);
    return data;
}

// The fields a PNG of these chunks gives.
FileMetadata FieldsOf(const std::vector<PngChunk>& chunks) {
    FileMetadata metadata;
    auto record = std::make_unique<host::PngMetadata>();
    record->chunks = chunks;
    metadata.format = std::move(record);
    host::ReadPngMetadataFields(&metadata);
    return metadata;
}

bool SameRational(const std::optional<Rational>& value, std::uint32_t numerator,
                  std::uint32_t denominator) {
    return value && value->numerator == numerator && value->denominator == denominator;
}

void ExpectNothingCarried(const std::vector<PngChunk>& chunks) {
    const FileMetadata metadata = FieldsOf(chunks);
    EXPECT_TRUE(metadata.iccProfile.empty());
    EXPECT_TRUE(metadata.xmp.empty());
    EXPECT_EQ(metadata.orientation, 1);
    // The neutral resolution of a PNG that says none.
    EXPECT_TRUE(SameRational(metadata.resolution.x, 72, 1));
    EXPECT_TRUE(SameRational(metadata.resolution.y, 72, 1));
    EXPECT_EQ(metadata.resolution.unit, ResolutionUnit::Inch);
}

struct DamagedCase {
    const char* name;
    PngChunk chunk;
    // Sound chunks of the same kind that do not stand in for a damaged one (the first profile is
    // the profile, the last XMP packet the packet); they go before `chunk`, or after it.
    std::vector<PngChunk> before = {};
    std::vector<PngChunk> after = {};
};

void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedChunk : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedChunk, IsLeftBehind) {
    const DamagedCase& c = GetParam();
    std::vector<PngChunk> chunks = c.before;
    chunks.push_back(c.chunk);
    chunks.insert(chunks.end(), c.after.begin(), c.after.end());
    ExpectNothingCarried(chunks);
}

const std::string kXmpKey = "XML:com.adobe.xmp";

PngChunk Profile(const Bytes& profile) {
    return {"iCCP", Concat({Text("p"), {0, 0}, Deflated(profile)}), {}};
}

PngChunk Xmp(const std::string& packet) {
    return {"iTXt", Concat({Text(kXmpKey), {0, 0, 0, 0, 0}, Text(packet)}), {}};
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedChunk,
    ::testing::Values(
        DamagedCase{"ProfileNameWithoutEnd", {"iCCP", Text("ICC profile"), {}}},
        DamagedCase{"ProfileUnknownMethod",
                    {"iCCP", Concat({Text("p"), {0, 1}, Deflated(Bytes(200, 7))}), {}}},
        DamagedCase{
            "ProfileStreamCutShort",
            {"iCCP", CutShort(Concat({Text("p"), {0, 0}, Deflated(Bytes(5000, 7))}), 6), {}}},
        DamagedCase{"XmpWithoutLanguageEnd", {"iTXt", Concat({Text(kXmpKey), {0, 0, 0}}), {}}},
        DamagedCase{"XmpCompressedGarbage",
                    {"iTXt", Concat({Text(kXmpKey), {0, 1, 0, 0, 0}, Text("not zlib")}), {}}},
        DamagedCase{"LastXmpCompressedGarbage",
                    {"iTXt", Concat({Text(kXmpKey), {0, 1, 0, 0, 0}, Text("not zlib")}), {}},
                    {Xmp("<x:xmpmeta/>")}},
        DamagedCase{
            "FirstProfileCutShort",
            {"iCCP", CutShort(Concat({Text("p"), {0, 0}, Deflated(Bytes(5000, 7))}), 6), {}},
            {},
            {Profile(Bytes(300, 5))}},
        DamagedCase{"OtherTextIsNotXmp",
                    {"iTXt", Concat({Text("XML:com.adobe.xmpx"), {0, 0, 0, 0, 0}, Text("x")}), {}}},
        DamagedCase{"ResolutionTooShort", {"pHYs", {0, 0, 0, 1, 0, 0, 0, 1}, {}}},
        DamagedCase{"ResolutionZero", {"pHYs", {0, 0, 0, 0, 0, 0, 0, 1, 1}, {}}},
        DamagedCase{"ResolutionUnknownUnit", {"pHYs", {0, 0, 0, 1, 0, 0, 0, 1, 2}, {}}},
        DamagedCase{"ExifDirectoryPastTheEnd", {"eXIf", {'M', 'M', 0, 42, 0, 0, 0, 200}, {}}},
        DamagedCase{"ExifDirectoryOffsetWraps",
                    {"eXIf", {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0}, {}}},
        DamagedCase{"ExifEntriesPastTheEnd",
                    {"eXIf", {'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF, 0x12, 0x01, 3, 0}, {}}},
        DamagedCase{
            "ExifOrientationOutOfRange",
            {"eXIf",
             {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0,
              3,   0,   0, 0,  1, 0, 9, 0, 0, 0, 0,    0,    0},
             {}}},
        DamagedCase{"ExifEntryOneByteShort",
                    {"eXIf",
                     {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0},
                     {}}},
        DamagedCase{"ExifNotTiff", {"eXIf", Text("Exif"), {}}}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

// A small chunk that inflates past any real profile is not inflated to the end.
TEST(PngMetadataFields, LeavesBehindAProfileOf65MiB) {
    ExpectNothingCarried({{"iCCP", Concat({Text("p"), {0, 0}, Deflated(Bytes(65 << 20, 0))}), {}}});
}

// A PNG holds one profile, and readers take the first; of several XMP packets the last is taken.
TEST(PngMetadataFields, TakesTheFirstProfileAndTheLastXmp) {
    const FileMetadata metadata =
        FieldsOf({Profile(Bytes(300, 1)), Xmp("<first/>"), Profile(Bytes(300, 2)), Xmp("<last/>")});
    EXPECT_EQ(metadata.iccProfile, Bytes(300, 1));
    EXPECT_EQ(metadata.xmp, Text("<last/>"));
}

// pHYs as the file holds it: pixels a metre, or the aspect alone.
TEST(PngMetadataFields, ResolutionIsKeptAsTheFileHoldsIt) {
    const FileMetadata perMetre = FieldsOf({{"pHYs", {0, 0, 0x0B, 0x13, 0, 0, 0x0E, 0xC4, 1}, {}}});
    EXPECT_TRUE(SameRational(perMetre.resolution.x, 2835, 1));
    EXPECT_TRUE(SameRational(perMetre.resolution.y, 3780, 1));
    EXPECT_EQ(perMetre.resolution.unit, ResolutionUnit::Metre);
    const FileMetadata aspect = FieldsOf({{"pHYs", {0, 0, 0, 2, 0, 0, 0, 3, 0}, {}}});
    EXPECT_TRUE(SameRational(aspect.resolution.x, 2, 1));
    EXPECT_TRUE(SameRational(aspect.resolution.y, 3, 1));
    EXPECT_EQ(aspect.resolution.unit, ResolutionUnit::None);
}

// The orientation of an Exif block goes across wherever its entry stands.
struct ExifCase {
    const char* name;
    Bytes exif;
    int orientation;
};

void PrintTo(const ExifCase& c, std::ostream* out) {
    *out << c.name;
}

class ExifOrientationFound : public ::testing::TestWithParam<ExifCase> {};

TEST_P(ExifOrientationFound, GoesAcross) {
    EXPECT_EQ(FieldsOf({{"eXIf", GetParam().exif, {}}}).orientation, GetParam().orientation);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExifOrientationFound,
    ::testing::Values(
        ExifCase{"LittleEndianAfterAnotherEntry",
                 {'I', 'I', 42, 0,    8,    0, 0, 0, 2, 0, 0x0F, 0x01, 2, 0, 1, 0, 0, 0, 'C',
                  0,   0,   0,  0x12, 0x01, 3, 0, 1, 0, 0, 0,    5,    0, 0, 0, 0, 0, 0, 0},
                 5},
        // No offset of a next directory after the one entry: the block ends with it.
        ExifCase{"BlockEndsRightAfterTheEntry",
                 {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0},
                 6}),
    [](const ::testing::TestParamInfo<ExifCase>& info) { return info.param.name; });

// A PNG's own chunks go to a PNG output as they were read, whatever its fields say.
TEST(PngChunksToWrite, APngsOwnChunksAsTheyWereRead) {
    const std::vector<PngChunk> read = {{"tEXt", Text("Title\0x"), {}}, Xmp("<x/>")};
    FileMetadata metadata = FieldsOf(read);
    metadata.orientation = 6;
    std::vector<PngChunk> made;
    const std::vector<PngChunk>& chunks = host::PngChunksToWrite(metadata, &made);
    ASSERT_EQ(chunks.size(), read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(chunks[i].type, read[i].type);
        EXPECT_EQ(chunks[i].data, read[i].data);
    }
}

std::vector<std::string> TypesOf(const std::vector<PngChunk>& chunks) {
    std::vector<std::string> types;
    for (const PngChunk& chunk : chunks) {
        types.push_back(chunk.type);
    }
    return types;
}

// A document read from another format gets the chunks that say its fields, and no more: an
// orientation of 1 needs no Exif block.
TEST(PngChunksToWrite, TheFieldsOfAnotherFormat) {
    FileMetadata metadata;
    std::vector<PngChunk> made;
    EXPECT_TRUE(host::PngChunksToWrite(metadata, &made).empty());
    metadata.orientation = 6;
    metadata.xmp = Text("<x/>");
    metadata.iccProfile = Bytes(300, 1);
    metadata.resolution = Resolution{Rational{300, 1}, Rational{300, 1}, ResolutionUnit::Inch};
    EXPECT_EQ(TypesOf(host::PngChunksToWrite(metadata, &made)),
              (std::vector<std::string>{"iCCP", "pHYs", "eXIf", "iTXt"}));
}

// pHYs holds whole pixels a metre, rounded from the number a TIFF's float says.
struct ResolutionCase {
    const char* name;
    Resolution resolution;
    Bytes phys;  // empty: no pHYs
};

void PrintTo(const ResolutionCase& c, std::ostream* out) {
    *out << c.name;
}

class ResolutionToPhys : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(ResolutionToPhys, RoundsToPixelsAMetre) {
    FileMetadata metadata;
    metadata.resolution = GetParam().resolution;
    std::vector<PngChunk> made;
    const std::vector<PngChunk>& chunks = host::PngChunksToWrite(metadata, &made);
    if (GetParam().phys.empty()) {
        EXPECT_TRUE(chunks.empty());
        return;
    }
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].type, "pHYs");
    EXPECT_EQ(chunks[0].data, GetParam().phys);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResolutionToPhys,
    ::testing::Values(
        ResolutionCase{"SeventyTwoPerInch",
                       {Rational{72, 1}, Rational{72, 1}, ResolutionUnit::Inch},
                       {0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x13, 1}},
        ResolutionCase{"NoUnitIsTheInch",
                       {Rational{72, 1}, Rational{144, 1}, std::nullopt},
                       {0, 0, 0x0B, 0x13, 0, 0, 0x16, 0x25, 1}},
        ResolutionCase{"ExactCentimetres",
                       {Rational{11811, 100}, Rational{11811, 100}, ResolutionUnit::Centimetre},
                       {0, 0, 0x2E, 0x23, 0, 0, 0x2E, 0x23, 1}},
        ResolutionCase{"AspectOnly",
                       {Rational{2, 1}, Rational{3, 1}, ResolutionUnit::None},
                       {0, 0, 0, 2, 0, 0, 0, 3, 0}},
        ResolutionCase{"OnlyAcross", {Rational{72, 1}, std::nullopt, ResolutionUnit::Inch}, {}},
        ResolutionCase{
            "ZeroDenominator", {Rational{72, 0}, Rational{72, 1}, ResolutionUnit::Inch}, {}}),
    [](const ::testing::TestParamInfo<ResolutionCase>& info) { return info.param.name; });

}  // namespace
