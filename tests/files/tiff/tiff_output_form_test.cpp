// Whether a TIFF output is BigTIFF: decided before writing, from the size of what goes in, so
// the boundary is tested on figures rather than on a 4 GiB file; and a BigTIFF input comes back
// as one.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <memory>

#include "document/document.h"
#include "files/image_file.h"
#include "files/tiff/tiff_metadata.h"
#include "files/tiff/tiff_output_form.h"
#include "tests/fixtures/raw_files.h"
#include "tests/fixtures/test_support.h"

namespace {

struct FitCase {
    std::uint64_t bytes;
    std::uint16_t compression;
    bool bigTiff;
};

// Each boundary is tried at its limit and one byte past it: 3.75 GiB is 3.75 × 1073741824 =
// 4026531840 bytes, and the LZW limit 2.5 × 1073741824 = 2684354560. PackBits past 3.75 GiB
// already needs BigTIFF, and 4294967296 is 2^32, the first size a classic 32-bit offset cannot
// reach.
TEST(TiffOutputForm, ClassicUpTo375GiBOr25GiBWithLzw) {
    const FitCase table[] = {
        {1, COMPRESSION_NONE, false},
        {4026531840u, COMPRESSION_NONE, false},  // 3.75 GiB
        {4026531841u, COMPRESSION_NONE, true},
        {4026531840u, COMPRESSION_ADOBE_DEFLATE, false},
        {4026531841u, COMPRESSION_ADOBE_DEFLATE, true},
        {4026531841u, COMPRESSION_PACKBITS, true},
        {2684354560u, COMPRESSION_LZW, false},  // 2.5 GiB
        {2684354561u, COMPRESSION_LZW, true},
        {4294967296u, COMPRESSION_NONE, true},
    };
    for (const FitCase& c : table) {
        // The streamed sizes and compression name the row that failed, since one test covers the
        // whole table.
        EXPECT_EQ(host::MayNotFitClassicTiff(c.bytes, c.compression), c.bigTiff)
            << c.bytes << " bytes, compression " << c.compression;
    }
}

// Image, previews and every tag's values count: 10 x 4 16-bit RGB is 240 bytes, its 5 x 2 and
// 3 x 1 previews 60 and 18, and the values 7 + 5 + 3 + 4 + 2 + 1.
TEST(TiffOutputForm, CountsTheImageItsPreviewsAndItsTags) {
    // 10 × 4 pixels × 3 planes × 2 bytes gives the 240 image bytes; each preview is counted the
    // same way.
    host::Document document(10, 4, 3, 16);
    host::FileMetadata& metadata = document.metadata();
    auto record = std::make_unique<host::TiffMetadata>();
    // Moving the unique_ptr into the metadata below keeps this object where it is, so edits
    // through this reference still reach the document's record.
    host::TiffMetadata& tiff = *record;
    tiff.previews.push_back({5, 2, false, 1, 0, 0});
    tiff.previews.push_back({3, 1, true, 1, 0, 0});
    metadata.xmp.assign(7, 'x');
    metadata.iccProfile.assign(5, 1);
    // Each tag holds only zero bytes of the given length, so nothing but its size can count
    // towards the total.
    const auto value = [](std::size_t bytes) {
        host::TiffTagValue tag;
        tag.bytes.assign(bytes, 0);
        return tag;
    };
    tiff.tags.descriptiveTags = {value(3)};
    tiff.tags.exifTags = {value(4)};
    tiff.tags.interopTags = {value(2)};
    tiff.tags.gpsTags = {value(1)};
    metadata.format = std::move(record);

    EXPECT_EQ(host::TiffOutputBytes(document), 240u + 60u + 18u + 22u);
    // The 340 bytes sit far below any limit, so only the stored flag set next can turn the output
    // into BigTIFF.
    EXPECT_FALSE(host::WritesBigTiff(document));
    tiff.tags.bigTiff = true;
    EXPECT_TRUE(host::WritesBigTiff(document));
}

struct RoundTripCase {
    const char* name;
    bool bigTiffInput;
};

// Lets gtest print a failing parameter by its name instead of as raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

class TiffForm : public ::testing::TestWithParam<RoundTripCase> {};

// The form must survive a read and a second, untouched write, so the read has to carry the input's
// form in what it stores.
TEST_P(TiffForm, TheOutputTakesTheInputsForm) {
    host_test::ScratchFolder folder;
    host::Document document(6, 5, 3, 8);
    host_test::FillPattern(document);
    auto record = std::make_unique<host::TiffMetadata>();
    record->tags.bigTiff = GetParam().bigTiffInput;
    document.metadata().format = std::move(record);
    host::WriteImageFile(folder.File("in.tif"), host::FileFormat::Tiff, document);
    const host::Document read = host::ReadImageFile(folder.File("in.tif"));

    host::WriteImageFile(folder.File("out.tif"), host::FileFormat::Tiff, read);

    for (const char* name : {"in.tif", "out.tif"}) {
        // libtiff opens each file on its own, so the form is checked as written, not as the host
        // reports it.
        TIFF* tiff = TIFFOpen(folder.File(name).c_str(), "r");
        ASSERT_NE(tiff, nullptr);
        EXPECT_EQ(TIFFIsBigTIFF(tiff) != 0, GetParam().bigTiffInput) << name;
        TIFFClose(tiff);
    }
    host_test::RawImage in;
    host_test::RawImage out;
    // Raw samples are compared so that a change of form cannot alter pixels unnoticed.
    ASSERT_TRUE(host_test::ReadRawTiff(folder.File("in.tif"), &in));
    ASSERT_TRUE(host_test::ReadRawTiff(folder.File("out.tif"), &out));
    EXPECT_EQ(out.samples, in.samples);
}

INSTANTIATE_TEST_SUITE_P(Forms, TiffForm,
                         ::testing::Values(RoundTripCase{"Classic", false},
                                           RoundTripCase{"BigTiff", true}),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) {
                             // Names each instance after its case, such as Classic or BigTiff.
                             return info.param.name;
                         });

}  // namespace
