// Chunks carried from a PNG to TIFF tags come from the file as they are: a damaged or oversized
// one is left behind whole, never read past its end or inflated without bound.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "files/metadata_across.h"

namespace {

using host::FileFormat;
using host::FileMetadata;
using host::PngChunk;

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

void ExpectNothingCarried(const std::vector<PngChunk>& chunks) {
    FileMetadata metadata;
    metadata.source = FileFormat::Png;
    metadata.pngChunks = chunks;
    host::CarryAcross(FileFormat::Tiff, &metadata);
    const host::TiffTags plain;
    EXPECT_TRUE(metadata.tiff.iccProfile.empty());
    EXPECT_TRUE(metadata.tiff.xmp.empty());
    EXPECT_EQ(metadata.tiff.orientation, plain.orientation);
    // The neutral resolution of a PNG that says none.
    EXPECT_EQ(metadata.tiff.xResolution, 72.0f);
    EXPECT_EQ(metadata.tiff.yResolution, 72.0f);
    EXPECT_EQ(metadata.tiff.resolutionUnit, 2);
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
TEST(CarryAcross, LeavesBehindAProfileOf65MiB) {
    ExpectNothingCarried({{"iCCP", Concat({Text("p"), {0, 0}, Deflated(Bytes(65 << 20, 0))}), {}}});
}

// A PNG holds one profile, and readers take the first; of several XMP packets the last is taken.
TEST(CarryAcross, TakesTheFirstProfileAndTheLastXmp) {
    FileMetadata metadata;
    metadata.source = FileFormat::Png;
    metadata.pngChunks = {Profile(Bytes(300, 1)), Xmp("<first/>"), Profile(Bytes(300, 2)),
                          Xmp("<last/>")};
    host::CarryAcross(FileFormat::Tiff, &metadata);
    EXPECT_EQ(metadata.tiff.iccProfile, Bytes(300, 1));
    EXPECT_EQ(metadata.tiff.xmp, Text("<last/>"));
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
    FileMetadata metadata;
    metadata.source = FileFormat::Png;
    metadata.pngChunks = {{"eXIf", GetParam().exif, {}}};
    host::CarryAcross(FileFormat::Tiff, &metadata);
    EXPECT_EQ(metadata.tiff.orientation, GetParam().orientation);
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

// Nothing goes across when the output is in the input's own format.
TEST(CarryAcross, LeavesTheSameFormatAlone) {
    FileMetadata metadata;
    metadata.source = FileFormat::Tiff;
    metadata.tiff.orientation = 6;
    metadata.tiff.xmp = Text("<x/>");
    host::CarryAcross(FileFormat::Tiff, &metadata);
    EXPECT_TRUE(metadata.pngChunks.empty());
    host::CarryAcross(FileFormat::Png, &metadata);
    EXPECT_EQ(metadata.pngChunks.size(), 2u);
}

}  // namespace
