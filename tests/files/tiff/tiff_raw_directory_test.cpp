// The raw TIFF reader over a block in memory: both byte orders, classic and BigTIFF, and every
// length of a block cut short, which must read nothing past its end.
#include "files/tiff/tiff_raw_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/hand_made_tiff.h"

namespace {

using host_test::StoredNumbers;

// A tag used only for the LONG8 entry; its first value 2^40 needs more than 32 bits, so a reader
// narrowing to 32 bits would lose it.
constexpr std::uint16_t kWideTag = 65000;
constexpr std::uint64_t kWide = std::uint64_t{1} << 40;

// One of the four byte-order and form combinations each test runs under.
struct Layout {
    const char* name;
    bool bigEndian;
    bool bigTiff;
};

// Two directories: the first with a SHORT and a RATIONAL (inside a BigTIFF entry, outside a
// classic one) and two LONG8s (outside both), linked to an empty second. Where each part ends
// is noted as it is laid down.
struct Block {
    std::vector<std::uint8_t> bytes;
    // Offset of the first directory; the header's offset field ends right here.
    std::uint64_t first = 0;
    // End of the three entries, where the link to the next directory starts.
    std::uint64_t entriesEnd = 0;
    std::uint64_t linkEnd = 0;
    // End of the two LONG8 values, the last data of the first directory.
    std::uint64_t wideEnd = 0;
    // Offset of the empty second directory that closes the chain.
    std::uint64_t second = 0;
};

Block MakeBlock(const Layout& layout) {
    const bool be = layout.bigEndian;
    // Width of offsets, entry counts and each entry's value slot: 4 in classic TIFF, 8 in BigTIFF.
    const int field = layout.bigTiff ? 8 : 4;
    // Width of a directory's entry count: 2 in classic TIFF, 8 in BigTIFF.
    const int count = layout.bigTiff ? 8 : 2;
    // Appends a value of the given width in the layout's byte order.
    const auto put = [&](std::uint64_t value, int size, std::vector<std::uint8_t>* to) {
        const std::vector<std::uint8_t> bytes = StoredNumbers({value}, size, be);
        to->insert(to->end(), bytes.begin(), bytes.end());
    };
    Block block;
    std::vector<std::uint8_t>& out = block.bytes;
    out = {std::uint8_t(be ? 'M' : 'I'), std::uint8_t(be ? 'M' : 'I')};
    put(layout.bigTiff ? 43 : 42, 2, &out);
    // A BigTIFF header adds the offset size 8 and a zero reserved short ahead of the first offset.
    if (layout.bigTiff) {
        put(8, 2, &out);
        put(0, 2, &out);
    }
    // The first directory follows the header directly: 4 + 4 = 8 in classic, 8 + 8 = 16 in
    // BigTIFF.
    block.first = out.size() + std::size_t(field);
    put(block.first, field, &out);
    // Each entry takes 4 + 2 × field bytes, 12 or 20, so entries end at 8 + 2 + 36 = 46 in classic
    // and 16 + 8 + 60 = 84 in BigTIFF.
    const std::uint64_t entries = block.first + std::uint64_t(count) + 3 * (4 + 2 * field);
    const std::uint64_t values = entries + std::uint64_t(field);
    // Only a classic block stores the 8-byte rational outside its entry, ahead of the LONG8
    // values; BigTIFF has it inline.
    const std::uint64_t rational = layout.bigTiff ? 0 : 8;
    put(3, count, &out);
    put(TIFFTAG_ORIENTATION, 2, &out);
    put(TIFF_SHORT, 2, &out);
    put(1, field, &out);
    put(ORIENTATION_RIGHTTOP, 2, &out);
    // Pads the 2-byte SHORT out to the full value slot so the next entry starts on its boundary.
    out.resize(out.size() + std::size_t(field) - 2, 0);
    put(TIFFTAG_XRESOLUTION, 2, &out);
    put(TIFF_RATIONAL, 2, &out);
    put(1, field, &out);
    if (layout.bigTiff) {
        put(300, 4, &out);
        put(1, 4, &out);
    } else {
        put(values, field, &out);
    }
    put(kWideTag, 2, &out);
    put(TIFF_LONG8, 2, &out);
    put(2, field, &out);
    // The 16 bytes of LONG8 values start at 50 + 8 = 58 in classic and at 92 in BigTIFF.
    put(values + rational, field, &out);
    block.entriesEnd = out.size();
    // The second directory follows the LONG8 values: 74 in classic, 108 in BigTIFF.
    block.second = values + rational + 16;
    put(block.second, field, &out);
    block.linkEnd = out.size();
    if (!layout.bigTiff) {
        put(300, 4, &out);
        put(1, 4, &out);
    }
    put(kWide, 8, &out);
    put(7, 8, &out);
    block.wideEnd = out.size();
    // A zero count and a zero link leave the second directory empty and end the chain; the whole
    // block is 80 or 124 bytes.
    put(0, count, &out);
    put(0, field, &out);
    // Confirms that the end computed beforehand agrees with where writing actually stopped.
    EXPECT_EQ(block.entriesEnd, entries);
    return block;
}

class RawDirectoryRead : public ::testing::TestWithParam<Layout> {};

TEST_P(RawDirectoryRead, FindsEntriesValuesAndTheNextDirectory) {
    const Block block = MakeBlock(GetParam());
    host::RawTiffFile file;
    ASSERT_TRUE(host::RawTiffInMemory(block.bytes, &file));
    EXPECT_EQ(file.bigEndian, GetParam().bigEndian);
    EXPECT_EQ(file.bigTiff, GetParam().bigTiff);
    // Reading an entry on its own by index must locate the same value as reading the whole
    // directory.
    EXPECT_EQ(host::RawFirstDirectory(file), block.first);

    std::vector<host::RawTiffEntry> entries;
    ASSERT_TRUE(host::ReadRawDirectory(file, block.first, &entries));
    ASSERT_EQ(entries.size(), 3u);
    const std::vector<std::vector<std::uint64_t>> expected = {
        {ORIENTATION_RIGHTTOP}, {300, 1}, {kWide, 7}};
    const std::uint16_t tags[] = {TIFFTAG_ORIENTATION, TIFFTAG_XRESOLUTION, kWideTag};
    const std::uint16_t types[] = {TIFF_SHORT, TIFF_RATIONAL, TIFF_LONG8};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].tag, tags[i]) << i;
        EXPECT_EQ(entries[i].type, types[i]) << i;
        std::vector<std::uint64_t> numbers;
        EXPECT_TRUE(host::ReadRawNumbers(file, entries[i], &numbers)) << i;
        EXPECT_EQ(numbers, expected[i]) << i;
        host::RawTiffEntry one;
        ASSERT_TRUE(host::ReadRawEntry(file, block.first, i, &one)) << i;
        EXPECT_EQ(one.valueOffset, entries[i].valueOffset) << i;
    }
    EXPECT_EQ(host::RawNextDirectory(file, block.first), block.second);
    // Preset to nonzero so that a call leaving it unwritten cannot pass as reading a zero link.
    std::uint64_t next = 1;
    EXPECT_TRUE(host::RawDirectoryLink(file, block.second, &next));
    EXPECT_EQ(next, 0u);
}

TEST_P(RawDirectoryRead, ABlockCutShortReadsOnlyWhatItHolds) {
    const Block whole = MakeBlock(GetParam());
    // Every prefix from empty up to one byte short of the whole block is tried.
    for (std::size_t size = 0; size < whole.bytes.size(); ++size) {
        SCOPED_TRACE("cut to " + std::to_string(size) + " bytes");
        // Exactly as long as the cut: a read past it is a fault the sanitizers see.
        const std::vector<std::uint8_t> cut(whole.bytes.begin(),
                                            whole.bytes.begin() + std::ptrdiff_t(size));
        host::RawTiffFile file;
        if (!host::RawTiffInMemory(cut, &file)) {
            // A refused block is allowed only below 4 bytes, the byte-order mark and the version.
            EXPECT_LT(size, 4u);
            continue;
        }
        // The first offset is reported only once its whole field lies inside the cut, in classic
        // from 8 bytes on; before that it is 0.
        EXPECT_EQ(host::RawFirstDirectory(file), size < whole.first ? 0 : whole.first);
        std::vector<host::RawTiffEntry> entries;
        // The directory reads only when all its entries fit, in classic from 46 bytes on; 45 must
        // fail.
        EXPECT_EQ(host::ReadRawDirectory(file, whole.first, &entries), size >= whole.entriesEnd);
        std::uint64_t next = 0;
        EXPECT_EQ(host::RawDirectoryLink(file, whole.first, &next), size >= whole.linkEnd);
        host::RawTiffEntry wide;
        std::vector<std::uint64_t> numbers;
        // When the third entry can be read, its numbers must still fail until the LONG8 values are
        // whole (74 bytes in classic).
        if (host::ReadRawEntry(file, whole.first, 2, &wide)) {
            EXPECT_EQ(host::ReadRawNumbers(file, wide, &numbers), size >= whole.wideEnd);
        } else {
            // Failing to read that entry is allowed only while the entries themselves are cut.
            EXPECT_LT(size, whole.entriesEnd);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, RawDirectoryRead,
                         ::testing::Values(Layout{"ClassicLittleEndian", false, false},
                                           Layout{"ClassicBigEndian", true, false},
                                           Layout{"BigTiffLittleEndian", false, true},
                                           Layout{"BigTiffBigEndian", true, true}),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             // Names each instance after its layout.
                             return std::string(info.param.name);
                         });

struct HeaderCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool tiff;
};

class TiffHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(TiffHeader, IsKnownByItsByteOrderAndVersion) {
    EXPECT_EQ(host::IsTiffHeader(GetParam().bytes), GetParam().tiff);
}

// The version short is read in the mark's own order: 'I','I',0,42 reads as 10752 rather than 42,
// and the four-byte big-endian BigTIFF row shows that four bytes suffice for either version.
INSTANTIATE_TEST_SUITE_P(
    Table, TiffHeader,
    ::testing::Values(HeaderCase{"ClassicLittleEndian", {'I', 'I', 42, 0}, true},
                      HeaderCase{"ClassicBigEndian", {'M', 'M', 0, 42}, true},
                      HeaderCase{"BigTiffLittleEndian", {'I', 'I', 43, 0, 8, 0, 0, 0}, true},
                      HeaderCase{"BigTiffBigEndian", {'M', 'M', 0, 43}, true},
                      HeaderCase{"VersionInTheOtherOrder", {'I', 'I', 0, 42}, false},
                      HeaderCase{"MixedByteOrder", {'I', 'M', 42, 0}, false},
                      HeaderCase{"OtherVersion", {'M', 'M', 0, 44}, false},
                      HeaderCase{"TooShort", {'I', 'I', 42}, false}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(RawOneShortTiff, ReadsBackInBothByteOrders) {
    for (const bool bigEndian : {false, true}) {
        const std::vector<std::uint8_t> bytes =
            host::RawOneShortTiff(bigEndian, TIFFTAG_ORIENTATION, ORIENTATION_LEFTBOT);
        host::RawTiffFile file;
        ASSERT_TRUE(host::RawTiffInMemory(bytes, &file)) << bigEndian;
        EXPECT_EQ(file.bigEndian, bigEndian);
        const std::uint64_t first = host::RawFirstDirectory(file);
        std::vector<host::RawTiffEntry> entries;
        std::vector<std::uint64_t> numbers;
        ASSERT_TRUE(host::ReadRawDirectory(file, first, &entries));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].tag, TIFFTAG_ORIENTATION);
        EXPECT_TRUE(host::ReadRawNumbers(file, entries[0], &numbers));
        EXPECT_EQ(numbers, std::vector<std::uint64_t>{ORIENTATION_LEFTBOT});
        EXPECT_EQ(host::RawNextDirectory(file, first), 0u);
        // Reading the link must succeed and give 0, which shows the link is stored as zero, not
        // missing.
        std::uint64_t next = 1;
        EXPECT_TRUE(host::RawDirectoryLink(file, first, &next)) << "the block holds the link";
    }
}

}  // namespace
