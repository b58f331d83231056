// TIFF files that carry reduced-resolution previews, as cameras, scanners and pyramid writers make
// them: later directories marked as reduced images, or SubIFDs of the first. talvik sharpens the
// image as if it were alone and writes every preview again, at its size and in its place, made
// from the sharpened pixels. A file with a further full image is still refused, and so is one
// that would have previews made without bound: a directory listed twice, more previews than any
// pyramid has, or previews that hold more pixels in all than the image.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fixtures/raw_files.h"
#include "tests/fixtures/run_tool.h"
#include "tests/fixtures/test_support.h"

namespace {

using host_test::RawImage;
using host_test::ScratchFolder;

struct DirectorySpec {
    int width;
    int height;
    bool subIfd;
    std::uint32_t subfileType;
};

// One directory of a file as read back: where it sits, its marks and its samples.
struct Directory : RawImage {
    bool subIfd = false;
    std::uint32_t subfileType = 0;
    std::uint64_t offset = 0;
    std::string description;  // ImageDescription; empty: none
    std::string xmp;
};

void SetLayout(TIFF* tiff, int width, int height, const RawImage& image, int alphaKind) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, std::uint16_t(image.bitsPerSample));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(image.samplesPerPixel));
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT,
                 image.isFloat ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 image.samplesPerPixel >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, std::uint32_t(8));
    if (image.samplesPerPixel == 2 || image.samplesPerPixel == 4) {
        const std::uint16_t extra[1] = {std::uint16_t(alphaKind)};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
}

// Rows of `image`'s layout filled with `byte`: the old pixels of a preview.
bool WriteRows(TIFF* tiff, int width, int height, const RawImage& image, const std::uint8_t* rows,
               std::uint8_t byte) {
    const std::size_t rowBytes =
        std::size_t(width) * image.samplesPerPixel * std::size_t(image.bitsPerSample / 8);
    std::vector<std::uint8_t> row(rowBytes, byte);
    for (int y = 0; y < height; ++y) {
        if (rows != nullptr) {
            std::memcpy(row.data(), rows + rowBytes * std::size_t(y), rowBytes);
        }
        if (TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0) != 1) {
            return false;
        }
    }
    return true;
}

// Sets tags of its own on a directory being written: 0 the image, then the previews in the
// order written.
using Describe = std::function<void(TIFF*, int)>;

// The image in the first directory, then the directories of `specs`: SubIFDs right after it (in
// the order given), the others in the main chain after those.
bool WriteWithPreviews(const std::string& path, const RawImage& image,
                       const std::vector<DirectorySpec>& specs,
                       int alphaKind = EXTRASAMPLE_UNASSALPHA, const Describe& describe = {}) {
    int written = 0;
    const auto describeNext = [&](TIFF* tiff) {
        if (describe) {
            describe(tiff, written);
        }
        ++written;
    };
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) {
        return false;
    }
    SetLayout(tiff, image.width, image.height, image, alphaKind);
    describeNext(tiff);
    std::vector<std::uint64_t> subIfds;
    for (const DirectorySpec& spec : specs) {
        if (spec.subIfd) {
            subIfds.push_back(0);
        }
    }
    if (!subIfds.empty()) {
        TIFFSetField(tiff, TIFFTAG_SUBIFD, std::uint16_t(subIfds.size()), subIfds.data());
    }
    bool ok = WriteRows(tiff, image.width, image.height, image, image.samples.data(), 0) &&
              TIFFWriteDirectory(tiff);
    for (bool subIfd : {true, false}) {
        for (const DirectorySpec& spec : specs) {
            if (spec.subIfd != subIfd || !ok) {
                continue;
            }
            SetLayout(tiff, spec.width, spec.height, image, alphaKind);
            TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, spec.subfileType);
            describeNext(tiff);
            ok = WriteRows(tiff, spec.width, spec.height, image, nullptr, 0x3C) &&
                 TIFFWriteDirectory(tiff);
        }
    }
    TIFFClose(tiff);
    return ok;
}

Directory ReadHere(TIFF* tiff, bool subIfd) {
    Directory directory;
    directory.subIfd = subIfd;
    std::uint32_t width = 0, height = 0;
    std::uint16_t spp = 0, bits = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tiff, TIFFTAG_SUBFILETYPE, &directory.subfileType);
    directory.offset = TIFFCurrentDirOffset(tiff);
    const char* description = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEDESCRIPTION, &description) && description != nullptr) {
        directory.description = description;
    }
    std::uint32_t xmpBytes = 0;
    const char* xmp = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_XMLPACKET, &xmpBytes, &xmp) && xmp != nullptr) {
        directory.xmp.assign(xmp, xmpBytes);
    }
    directory.width = int(width);
    directory.height = int(height);
    directory.samplesPerPixel = spp;
    directory.bitsPerSample = bits;
    directory.isFloat = bits == 32;
    const auto rowBytes = std::size_t(TIFFScanlineSize64(tiff));
    directory.samples.resize(rowBytes * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(tiff, directory.samples.data() + rowBytes * y, y, 0) != 1) {
            ADD_FAILURE() << "cannot read row " << y;
        }
    }
    return directory;
}

// The main chain in order, then the first directory's SubIFDs in order.
std::vector<Directory> ReadDirectories(const std::string& path) {
    std::vector<Directory> directories;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return directories;
    }
    std::uint16_t count = 0;
    std::uint64_t* offsets = nullptr;
    std::vector<std::uint64_t> subIfds;
    if (TIFFGetField(tiff, TIFFTAG_SUBIFD, &count, &offsets)) {
        subIfds.assign(offsets, offsets + count);
    }
    do {
        directories.push_back(ReadHere(tiff, false));
    } while (TIFFReadDirectory(tiff));
    for (std::uint64_t offset : subIfds) {
        if (!TIFFSetSubDirectory(tiff, offset)) {
            ADD_FAILURE() << "cannot read a SubIFD";
            break;
        }
        directories.push_back(ReadHere(tiff, true));
    }
    TIFFClose(tiff);
    return directories;
}

// A plain box average of `image` at the preview's size, in file samples. Colour is weighted by
// alpha unless the file holds it multiplied by alpha already.
double Averaged(const Directory& image, const Directory& preview, int x, int y, int s,
                bool associated) {
    const int planes = image.samplesPerPixel;
    const bool hasAlpha = (planes == 2 || planes == 4) && !associated;
    const bool isAlpha = hasAlpha && s == planes - 1;
    const int x0 = x * image.width / preview.width;
    const int x1 = std::max(x0 + 1, (x + 1) * image.width / preview.width);
    const int y0 = y * image.height / preview.height;
    const int y1 = std::max(y0 + 1, (y + 1) * image.height / preview.height);
    double sum = 0.0;
    double weights = 0.0;
    for (int v = y0; v < y1; ++v) {
        for (int u = x0; u < x1; ++u) {
            const std::size_t at = (std::size_t(v) * image.width + u) * planes;
            const double weight =
                hasAlpha && !isAlpha ? host_test::StoredSample(image, at + planes - 1) : 1.0;
            sum += host_test::StoredSample(image, at + s) * weight;
            weights += weight;
        }
    }
    return sum / weights;
}

// Samples that vary in every direction and plane, with a sharp edge the filter must change;
// `premultiplied` stores colour multiplied by alpha.
RawImage Picture(int planes, int bits, bool premultiplied = false) {
    RawImage image = host_test::BlankImage(61, 45, planes, bits);
    const bool hasAlpha = planes == 2 || planes == 4;
    host_test::FillUnit(&image, [&](const host_test::SamplePlace& at) {
        const bool isAlpha = hasAlpha && at.plane == planes - 1;
        const double alpha = hasAlpha ? 0.3 + 0.7 * ((at.x / 7 + at.y / 5) % 2) : 1.0;
        const double colour = ((at.x / 9 + at.y / 6) % 2 ? 0.8 : 0.15) + 0.002 * int(at.index % 7);
        return isAlpha ? alpha : premultiplied ? colour * alpha : colour;
    });
    return image;
}

struct PreviewCase {
    const char* name;
    int planes;
    int bits;
    std::vector<DirectorySpec> previews;
    double tolerance;  // of a preview sample from the plain average, in file levels
    int alphaKind = EXTRASAMPLE_UNASSALPHA;
};

void PrintTo(const PreviewCase& c, std::ostream* out) {
    *out << c.name;
}

class TiffPreviews : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(TiffPreviews, AreMadeAgainFromTheSharpenedImage) {
    const PreviewCase& c = GetParam();
    ScratchFolder folder;
    const RawImage image = Picture(c.planes, c.bits, c.alphaKind == EXTRASAMPLE_ASSOCALPHA);
    const std::string withPreviews = folder.File("previews.tif");
    const std::string alone = folder.File("alone.tif");
    ASSERT_TRUE(WriteWithPreviews(withPreviews, image, c.previews, c.alphaKind));
    ASSERT_TRUE(WriteWithPreviews(alone, image, {}, c.alphaKind));
    for (const std::string& input : {withPreviews, alone}) {
        const host_test::ToolRun run = host_test::RunTool({input, input + ".out.tif"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    const std::vector<Directory> in = ReadDirectories(withPreviews);
    const std::vector<Directory> out = ReadDirectories(withPreviews + ".out.tif");
    const std::vector<Directory> single = ReadDirectories(alone + ".out.tif");
    ASSERT_EQ(single.size(), 1u);
    ASSERT_EQ(out.size(), in.size());
    EXPECT_EQ(out[0].samples, single[0].samples) << "the image is sharpened as if alone";
    EXPECT_NE(out[0].samples, in[0].samples);

    for (std::size_t d = 1; d < out.size(); ++d) {
        const Directory& preview = out[d];
        EXPECT_EQ(preview.width, in[d].width) << "directory " << d;
        EXPECT_EQ(preview.height, in[d].height) << "directory " << d;
        EXPECT_EQ(preview.subIfd, in[d].subIfd) << "directory " << d;
        EXPECT_EQ(preview.subfileType, in[d].subfileType) << "directory " << d;
        ASSERT_EQ(preview.samples.size(), in[d].samples.size()) << "directory " << d;
        double largest = 0.0;
        for (int y = 0; y < preview.height; ++y) {
            for (int x = 0; x < preview.width; ++x) {
                for (int s = 0; s < c.planes; ++s) {
                    const std::size_t at = (std::size_t(y) * preview.width + x) * c.planes + s;
                    const double expected =
                        Averaged(out[0], preview, x, y, s, c.alphaKind == EXTRASAMPLE_ASSOCALPHA);
                    largest = std::max(largest,
                                       std::abs(host_test::StoredSample(preview, at) - expected));
                }
            }
        }
        EXPECT_LE(largest, c.tolerance) << "directory " << d << " is not the sharpened image";
    }
}

const DirectorySpec kHalf{30, 22, false, FILETYPE_REDUCEDIMAGE};
const DirectorySpec kQuarter{15, 11, false, FILETYPE_REDUCEDIMAGE};
const DirectorySpec kThumbnail{8, 6, false, FILETYPE_REDUCEDIMAGE};
const DirectorySpec kSubIfdHalf{30, 22, true, FILETYPE_REDUCEDIMAGE};
const DirectorySpec kSubIfdOdd{7, 45, true, FILETYPE_REDUCEDIMAGE};
const DirectorySpec kPixel{1, 1, false, FILETYPE_REDUCEDIMAGE};
// As wide as the image, and together as large: the most previews may hold.
const DirectorySpec kFullWidth{61, 22, false, FILETYPE_REDUCEDIMAGE};
const DirectorySpec kSubIfdFullWidth{61, 23, true, FILETYPE_REDUCEDIMAGE};
// `count` small previews, every other one a SubIFD.
std::vector<DirectorySpec> Many(int count) {
    std::vector<DirectorySpec> previews;
    for (int i = 0; i < count; ++i) {
        previews.push_back({1 + i % 5, 1 + i % 3, i % 2 == 1, FILETYPE_REDUCEDIMAGE});
    }
    return previews;
}
// A reduced image of the page (both bits set), as multi-page writers mark them.
const DirectorySpec kPageThumbnail{12, 9, false, FILETYPE_REDUCEDIMAGE | FILETYPE_PAGE};

INSTANTIATE_TEST_SUITE_P(
    Table, TiffPreviews,
    ::testing::Values(
        PreviewCase{"PyramidRgb", 3, 8, {kHalf, kQuarter, kPixel}, 1.0},
        PreviewCase{"ThumbnailRgbaBits16", 4, 16, {kThumbnail}, 3.0},
        PreviewCase{"SubIfdsGreyFloat", 1, 32, {kSubIfdHalf, kSubIfdOdd}, 1e-5},
        PreviewCase{
            "SubIfdsAndChainGreyAlpha", 2, 8, {kThumbnail, kSubIfdHalf, kPageThumbnail}, 1.0},
        PreviewCase{"PyramidAssociatedRgba", 4, 8, {kHalf, kQuarter}, 1.0, EXTRASAMPLE_ASSOCALPHA},
        PreviewCase{
            "AsWideAndTogetherAsLargeAsTheImage", 3, 8, {kFullWidth, kSubIfdFullWidth}, 1.0},
        PreviewCase{"AsManyAsAllowed", 1, 8, Many(64), 1.0}),
    [](const ::testing::TestParamInfo<PreviewCase>& info) { return info.param.name; });

// A little-endian classic TIFF file's bytes, to make faults libtiff would not write.
class LittleTiff {
  public:
    explicit LittleTiff(const std::string& path) : path_(path) {
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Save() const {
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes_.data()), std::streamsize(bytes_.size()));
        return bool(out);
    }

    std::uint32_t Get(std::size_t at, int size) const {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i) {
            value = value << 8 | bytes_.at(at + std::size_t(i));
        }
        return value;
    }
    void Put(std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i) {
            bytes_.at(at + i) = std::uint8_t(value >> (8 * i));
        }
    }
    std::uint32_t FirstDirectory() const { return Get(4, 4); }
    // Where the directory at `directory` holds the link to the next one.
    std::size_t LinkOf(std::uint32_t directory) const {
        return directory + 2 + 12 * std::size_t(Get(directory, 2));
    }
    // Where the first directory's SubIFD offsets lie, one LONG each.
    std::vector<std::size_t> SubIfdSlots() const {
        const std::uint32_t directory = FirstDirectory();
        for (std::size_t i = 0; i < Get(directory, 2); ++i) {
            const std::size_t entry = directory + 2 + 12 * i;
            if (Get(entry, 2) == TIFFTAG_SUBIFD) {
                const std::uint32_t count = Get(entry + 4, 4);
                const std::size_t values = count == 1 ? entry + 8 : Get(entry + 8, 4);
                std::vector<std::size_t> slots;
                for (std::size_t k = 0; k < count; ++k) {
                    slots.push_back(values + 4 * k);
                }
                return slots;
            }
        }
        return {};
    }

  private:
    std::string path_;
    std::vector<std::uint8_t> bytes_;
};

// Every SubIFD slot lists the first SubIFD, as a file that repeats one preview many times.
bool RepeatTheFirstSubIfd(const std::string& path) {
    LittleTiff file(path);
    const std::vector<std::size_t> slots = file.SubIfdSlots();
    for (const std::size_t slot : slots) {
        file.Put(slot, file.Get(slots.front(), 4));
    }
    return slots.size() > 1 && file.Save();
}

// The SubIFDs list the directory that follows the image in the chain.
bool ListTheChainAsSubIfds(const std::string& path) {
    LittleTiff file(path);
    const std::uint32_t chained = file.Get(file.LinkOf(file.FirstDirectory()), 4);
    const std::vector<std::size_t> slots = file.SubIfdSlots();
    for (const std::size_t slot : slots) {
        file.Put(slot, chained);
    }
    return chained != 0 && !slots.empty() && file.Save();
}

// The directory after the image links back to the image.
bool LinkBackToTheImage(const std::string& path) {
    LittleTiff file(path);
    const std::uint32_t chained = file.Get(file.LinkOf(file.FirstDirectory()), 4);
    file.Put(file.LinkOf(chained), file.FirstDirectory());
    return chained != 0 && file.Save();
}

// Each directory's own description, XMP and resolution, the resolution stored as a fraction
// libtiff would not write itself (7200/100 for 72), as pyramid writers give each level.
void DescribeLevel(TIFF* tiff, int level) {
    const std::string text = "level " + std::to_string(level);
    const std::string xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'>" + text + "</x:xmpmeta>";
    TIFFSetField(tiff, TIFFTAG_IMAGEDESCRIPTION, text.c_str());
    TIFFSetField(tiff, TIFFTAG_XMLPACKET, std::uint32_t(xmp.size()), xmp.data());
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 72.0 / (1 << level));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 144.0 / (1 << level));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
}

std::vector<std::uint32_t> Rationals(const std::string& path, const Directory& directory, int tag,
                                     const std::vector<std::uint32_t>* replacement = {}) {
    std::vector<std::uint32_t> values;
    EXPECT_TRUE(host_test::RawTiffRationals(path, directory.offset, tag, &values, replacement))
        << "directory at " << directory.offset;
    return values;
}

struct LevelTagsCase {
    const char* name;
    std::vector<DirectorySpec> previews;
};

void PrintTo(const LevelTagsCase& c, std::ostream* out) {
    *out << c.name;
}

class TiffPreviewTags : public ::testing::TestWithParam<LevelTagsCase> {};

TEST_P(TiffPreviewTags, EachLevelKeepsItsOwn) {
    ScratchFolder folder;
    const std::string input = folder.File("levels.tif");
    const std::string output = folder.File("out.tif");
    ASSERT_TRUE(WriteWithPreviews(input, Picture(3, 8), GetParam().previews, EXTRASAMPLE_UNASSALPHA,
                                  DescribeLevel));
    const std::vector<Directory> in = ReadDirectories(input);
    ASSERT_EQ(in.size(), GetParam().previews.size() + 1);
    for (const Directory& directory : in) {
        const std::uint32_t scale = 1u << (directory.description.back() - '0');
        const std::vector<std::uint32_t> x = {7200, 100 * scale};
        const std::vector<std::uint32_t> y = {7200, 50 * scale};
        Rationals(input, directory, TIFFTAG_XRESOLUTION, &x);
        Rationals(input, directory, TIFFTAG_YRESOLUTION, &y);
    }

    const host_test::ToolRun run = host_test::RunTool({input, output});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Directory> out = ReadDirectories(output);
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t d = 0; d < out.size(); ++d) {
        EXPECT_EQ(out[d].description, in[d].description) << "directory " << d;
        EXPECT_EQ(out[d].xmp, in[d].xmp) << "directory " << d;
        for (const int tag : {TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION}) {
            EXPECT_EQ(Rationals(output, out[d], tag), Rationals(input, in[d], tag))
                << "directory " << d << ", tag " << tag;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TiffPreviewTags,
    ::testing::Values(LevelTagsCase{"Pyramid", {kHalf, kQuarter, kPixel}},
                      LevelTagsCase{"SubIfds", {kSubIfdHalf, kSubIfdOdd}},
                      LevelTagsCase{"SubIfdsAndChain", {kThumbnail, kSubIfdHalf, kPageThumbnail}}),
    [](const ::testing::TestParamInfo<LevelTagsCase>& info) { return info.param.name; });

struct RefusedCase {
    const char* name;
    std::vector<DirectorySpec> directories;
    const char* message;
    bool (*damage)(const std::string& path) = nullptr;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class TiffWithFurtherImages : public ::testing::TestWithParam<RefusedCase> {};

// The output would hold one image of several, or a preview made from the wrong one: refused
// before anything is written.
TEST_P(TiffWithFurtherImages, AreRefused) {
    const RefusedCase& c = GetParam();
    ScratchFolder folder;
    const std::string input = folder.File("in.tif");
    const std::string output = folder.File("out.tif");
    ASSERT_TRUE(WriteWithPreviews(input, Picture(3, 8), c.directories));
    if (c.damage != nullptr) {
        ASSERT_TRUE(c.damage(input));
    }
    const host_test::ToolRun run = host_test::RunTool({input, output});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(output));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TiffWithFurtherImages,
    ::testing::Values(
        RefusedCase{"APageAfterAPreview", {kHalf, {61, 45, false, 0}}, "multi-page TIFF file"},
        RefusedCase{"APageMarkedAsOne", {{61, 45, false, FILETYPE_PAGE}}, "multi-page TIFF file"},
        RefusedCase{"AFullImageInASubIfd", {kSubIfdHalf, {61, 45, true, 0}}, "further full image"},
        RefusedCase{"APreviewLargerThanTheImage",
                    {{62, 45, false, FILETYPE_REDUCEDIMAGE}},
                    "reduced-resolution image of 62 x 45"},
        RefusedCase{"PreviewsLargerInAllThanTheImage",
                    {kFullWidth, kSubIfdFullWidth, kPixel},
                    "reduced-resolution images hold more pixels in all (2746) than its image "
                    "(2745)"},
        RefusedCase{"OneTooMany", Many(65), "more than 64 reduced-resolution images"},
        RefusedCase{"ASubIfdListedAgain",
                    {kSubIfdHalf, kSubIfdOdd, kSubIfdHalf},
                    "is listed twice",
                    RepeatTheFirstSubIfd},
        RefusedCase{"AChainedPreviewListedAsASubIfd",
                    {kHalf, kSubIfdOdd},
                    "is listed twice",
                    ListTheChainAsSubIfds},
        RefusedCase{"AChainLinkedBackToTheImage", {kHalf}, "is listed twice", LinkBackToTheImage}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

}  // namespace
