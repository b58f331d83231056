// A camera's TIFF comes back with everything it carried besides the pixels: the descriptive tags
// of its first directory, XMP, IPTC, image resources, a private tag no library knows, and its
// Exif (with the interoperability directory inside it) and GPS directories. The input is made
// with libtiff directly; input and output are read back tag by tag with libtiff's own calls.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "files/image_file.h"
#include "tests/fixtures/raw_files.h"
#include "tests/fixtures/test_support.h"

namespace {

using host_test::ScratchFolder;

// Neither number has a definition that libtiff applies here by itself: Register gives each one its
// type just before it is set, and the reader reads it back by the same number.
constexpr std::uint32_t kPrivateTag = 65000;      // first directory, LONG
constexpr std::uint32_t kPrivateExifTag = 50001;  // Exif directory, UNDEFINED
// These two tags belong only to the interoperability directory. They are registered onto the Exif
// field set that TIFFCreateEXIFDirectory starts, and they are set only when that directory is
// written.
constexpr std::uint32_t kInteropIndex = 1;
constexpr std::uint32_t kInteropVersion = 2;

// One table of these drives both writing and reading, so a tag's text on the way in is the text
// expected back on the way out.
struct AsciiTag {
    std::uint32_t tag;
    const char* value;
};

// Ten entries. The expected size of 35 or 33 in the camera test counts these ten, so adding or
// removing one changes that number.
constexpr AsciiTag kDescriptive[] = {
    {TIFFTAG_MAKE, "Camera Maker"},
    {TIFFTAG_MODEL, "Model X"},
    {TIFFTAG_SOFTWARE, "firmware 1.2"},
    {TIFFTAG_DATETIME, "2024:05:06 07:08:09"},
    {TIFFTAG_ARTIST, "Ann Example"},
    {TIFFTAG_COPYRIGHT, "(c) Ann Example"},
    {TIFFTAG_IMAGEDESCRIPTION, "dunes at dusk"},
    {TIFFTAG_HOSTCOMPUTER, "studio"},
    {TIFFTAG_DOCUMENTNAME, "roll 12"},
    {TIFFTAG_PAGENAME, "frame 3"},
};

// Set with an explicit count of kXmp.size(), so no terminating NUL is written, and Counted reads
// back exactly those bytes.
const std::string kXmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF/></x:xmpmeta>";
// IPTC is kept in whole LONGs by some writers: a multiple of four bytes.
const std::vector<std::uint8_t> kIptc = {0x1C, 0x02, 0x00, 0x00, 0x02, 0x00, 0x04, 0x00};
// Twelve bytes, a multiple of both 1 and 4. SetBytes divides the length by libtiff's element size,
// and any remainder bytes would be dropped.
const std::vector<std::uint8_t> kImageResources = {'8', 'B', 'I', 'M', 0x04, 0x04,
                                                   0,   0,   0,   0,   0,    0};
// 70000 does not fit in a SHORT, so the value only survives if the tag keeps its LONG width
// through the round trip.
const std::vector<std::uint32_t> kPrivateValues = {1, 2, 70000};
// Holds embedded NULs, so it must travel as counted bytes; read as a C string, it would stop at
// the first zero.
const std::vector<std::uint8_t> kUserComment = {'A', 'S', 'C', 'I', 'I', 0, 0, 0, 'h', 'i'};
const std::vector<std::uint8_t> kPrivateExifValues = {9, 8, 7};

// libtiff keeps the name's pointer.
char kPrivateName[] = "PrivateLongs";
// These are non-const arrays because TIFFFieldInfo takes a char*. Their static storage keeps each
// pointer valid for the whole run.
char kPrivateExifName[] = "PrivateBytes";
char kInteropIndexName[] = "InteropIndex";
char kInteropVersionName[] = "InteropVersion";
char kInteropPointerName[] = "InteropPointer";
// This name is for tag 297 (PageNumber) when it is registered inside the Exif directory as
// UNDEFINED bytes.
char kPageNumberAsExifName[] = "ExifTag297";

// TIFF_VARIABLE2 for both counts, with the final 1 (passcount), means every TIFFSetField and
// TIFFGetField on the tag takes a 32-bit count before the pointer. A failing ASSERT returns only
// from Register, not from its caller.
void Register(TIFF* tiff, std::uint32_t tag, TIFFDataType type, char* name) {
    const TIFFFieldInfo info = {tag, TIFF_VARIABLE2, TIFF_VARIABLE2, type, FIELD_CUSTOM, 1, 1,
                                name};
    ASSERT_EQ(TIFFMergeFieldInfo(tiff, &info, 1), 0);
}

// Sets a list of bytes on a tag whatever element size libtiff keeps it in.
void SetBytes(TIFF* tiff, std::uint32_t tag, const std::vector<std::uint8_t>& bytes) {
    // TIFFFieldSetGetSize gives the element size libtiff stores for the tag. For example, the 8
    // IPTC bytes go in as count 2 if it keeps LONGs, or count 8 if it keeps bytes.
    const int size = TIFFFieldSetGetSize(TIFFFieldWithTag(tiff, tag));
    // Stops before dividing by a size that is not positive.
    ASSERT_GT(size, 0);
    EXPECT_TRUE(
        TIFFSetField(tiff, tag, std::uint32_t(bytes.size() / std::size_t(size)), bytes.data()));
}

// With an interoperability directory inside it, or (as exiftool writes) without one.
std::uint64_t WriteExif(TIFF* tiff, bool withInterop) {
    // Stays 0 without an interoperability directory, and is only used when withInterop is set.
    std::uint64_t interop = 0;
    if (withInterop) {
        // The interoperability directory reuses the Exif field set, with its two tags registered
        // on top. It must be written first so that the Exif directory can point at its offset.
        EXPECT_EQ(TIFFCreateEXIFDirectory(tiff), 0);
        Register(tiff, kInteropIndex, TIFF_ASCII, kInteropIndexName);
        Register(tiff, kInteropVersion, TIFF_UNDEFINED, kInteropVersionName);
        // A count of 4 covers "R98" plus its NUL, and the four characters of "0100" without one.
        EXPECT_TRUE(TIFFSetField(tiff, kInteropIndex, 4u, "R98"));
        EXPECT_TRUE(TIFFSetField(tiff, kInteropVersion, 4u, "0100"));
        // Writes the directory and stores its file offset in interop.
        EXPECT_TRUE(TIFFWriteCustomDirectory(tiff, &interop));
        TIFFFreeDirectory(tiff);  // libtiff does not when it starts the next side directory
    }
    // A second create starts the Exif directory proper on a fresh field set.
    EXPECT_EQ(TIFFCreateEXIFDirectory(tiff), 0);
    // libtiff turns these doubles into its own rational approximations. MakeRationalsExact later
    // hands kExact's pairs for them to RawTiffRationals.
    EXPECT_TRUE(TIFFSetField(tiff, EXIFTAG_EXPOSURETIME, 1.0 / 250.0));
    EXPECT_TRUE(TIFFSetField(tiff, EXIFTAG_FNUMBER, 2.8));
    EXPECT_TRUE(TIFFSetField(tiff, EXIFTAG_FOCALLENGTH, 50.0));
    EXPECT_TRUE(TIFFSetField(tiff, EXIFTAG_DATETIMEORIGINAL, "2024:05:06 07:08:09"));
    EXPECT_TRUE(TIFFSetField(tiff, EXIFTAG_USERCOMMENT, std::uint32_t(kUserComment.size()),
                             kUserComment.data()));
    // The number of PageNumber, which is another tag in the first directory.
    Register(tiff, TIFFTAG_PAGENUMBER, TIFF_UNDEFINED, kPageNumberAsExifName);
    // The same tag number carries three UNDEFINED bytes here and two SHORTs in the first
    // directory. The reader keys them apart as "exif.297" and "pagenumber".
    EXPECT_TRUE(TIFFSetField(tiff, TIFFTAG_PAGENUMBER, 3u, "abc"));
    Register(tiff, kPrivateExifTag, TIFF_UNDEFINED, kPrivateExifName);
    EXPECT_TRUE(TIFFSetField(tiff, kPrivateExifTag, std::uint32_t(kPrivateExifValues.size()),
                             kPrivateExifValues.data()));
    // libtiff does not know the pointer to the interoperability directory; cameras write a LONG.
    if (withInterop) {
        // The pointer is written as one 32-bit LONG, matching the count == 1 that ReadExif
        // requires before it follows it.
        Register(tiff, TIFFTAG_INTEROPERABILITYIFD, TIFF_LONG, kInteropPointerName);
        // Narrowed to 32 bits because the tag was registered as LONG.
        const auto interop32 = std::uint32_t(interop);
        EXPECT_TRUE(TIFFSetField(tiff, TIFFTAG_INTEROPERABILITYIFD, 1u, &interop32));
    }
    std::uint64_t exif = 0;
    // This offset becomes TIFFTAG_EXIFIFD in the first directory.
    EXPECT_TRUE(TIFFWriteCustomDirectory(tiff, &exif));
    return exif;
}

std::uint64_t WriteGps(TIFF* tiff) {
    // Drops the Exif directory's fields still held in memory before the GPS field set is created.
    TIFFFreeDirectory(tiff);
    EXPECT_EQ(TIFFCreateGPSDirectory(tiff), 0);
    // Four bytes passed by pointer; ReadGps reads back exactly four.
    const std::uint8_t version[4] = {2, 3, 0, 0};
    EXPECT_TRUE(TIFFSetField(tiff, GPSTAG_VERSIONID, version));
    EXPECT_TRUE(TIFFSetField(tiff, GPSTAG_LATITUDEREF, "N"));
    const double latitude[3] = {51.0, 30.0, 12.5};
    EXPECT_TRUE(TIFFSetField(tiff, GPSTAG_LATITUDE, latitude));
    std::uint64_t gps = 0;
    EXPECT_TRUE(TIFFWriteCustomDirectory(tiff, &gps));
    return gps;
}

// An 8 x 4 RGB camera file; `mode` is libtiff's ("w", "wb" big-endian, "w8" BigTIFF).
void WriteCameraTiff(const std::string& path, const char* mode, bool withInterop) {
    // Returns without writing when the file cannot be created.
    TIFF* tiff = TIFFOpen(path.c_str(), mode);
    ASSERT_NE(tiff, nullptr);
    // Both side directories go first, so their offsets are known by the time TIFFTAG_EXIFIFD and
    // TIFFTAG_GPSIFD are set below.
    const std::uint64_t exif = WriteExif(tiff, withInterop);
    const std::uint64_t gps = WriteGps(tiff);
    TIFFFreeDirectory(tiff);
    // Starts the main image directory with the standard field set, after the GPS directory's
    // fields are freed.
    ASSERT_EQ(TIFFCreateDirectory(tiff), 0);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 8u);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 4u);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // One strip of four rows covers the whole 8 x 4 image, so a single write of strip 0 fills it.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4u);
    for (const AsciiTag& ascii : kDescriptive) {
        EXPECT_TRUE(TIFFSetField(tiff, ascii.tag, ascii.value));
    }
    // PageNumber takes its two SHORTs as separate arguments: page 2 of 5.
    EXPECT_TRUE(TIFFSetField(tiff, TIFFTAG_PAGENUMBER, 2, 5));
    EXPECT_TRUE(TIFFSetField(tiff, TIFFTAG_XPOSITION, 1.5));
    // 118.11 per centimetre; kExact later turns it into 11811/100.
    EXPECT_TRUE(TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 118.11));
    EXPECT_TRUE(TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER));
    // libtiff's definition takes this tag as an array of floats.
    const float whitePoint[2] = {0.3127f, 0.329f};
    EXPECT_TRUE(TIFFSetField(tiff, TIFFTAG_WHITEPOINT, whitePoint));
    EXPECT_TRUE(TIFFSetField(tiff, TIFFTAG_XMLPACKET, std::uint32_t(kXmp.size()), kXmp.data()));
    SetBytes(tiff, TIFFTAG_RICHTIFFIPTC, kIptc);
    SetBytes(tiff, TIFFTAG_PHOTOSHOP, kImageResources);
    // Registered immediately before it is set, so the three LONGs go through the count-and-pointer
    // form.
    Register(tiff, kPrivateTag, TIFF_LONG, kPrivateName);
    EXPECT_TRUE(TIFFSetField(tiff, kPrivateTag, std::uint32_t(kPrivateValues.size()),
                             kPrivateValues.data()));
    // Offsets returned by WriteExif and WriteGps above.
    EXPECT_TRUE(TIFFSetField(tiff, TIFFTAG_EXIFIFD, exif));
    EXPECT_TRUE(TIFFSetField(tiff, TIFFTAG_GPSIFD, gps));
    // 96 bytes. The product wraps in uint8, for example i = 7 gives 259, which becomes 3, so the
    // pixels are not uniform.
    std::vector<std::uint8_t> pixels(8 * 4 * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = std::uint8_t(i * 37);
    }
    EXPECT_EQ(TIFFWriteEncodedStrip(tiff, 0, pixels.data(), tmsize_t(pixels.size())),
              tmsize_t(pixels.size()));
    // Closing writes the main directory and its strip.
    TIFFClose(tiff);
}

// Rationals as a camera writes them; libtiff itself would write 1/250 as 8589935/2147483648.
struct ExactRational {
    // "" for the first directory, "exif." or "gps." otherwise. This matches the key prefixes used
    // by ReadCameraTags.
    const char* directory;
    std::uint32_t tag;
    // Numerator and denominator pairs, one pair per value of the tag.
    std::vector<std::uint32_t> pairs;
};

// Six entries. Each adds a "<directory><tag> exactly" key that is counted in the camera test's
// expected size.
const ExactRational kExact[] = {
    {"", TIFFTAG_XRESOLUTION, {11811, 100}},   {"", TIFFTAG_WHITEPOINT, {3127, 10000, 3290, 10000}},
    {"exif.", EXIFTAG_EXPOSURETIME, {1, 250}}, {"exif.", EXIFTAG_FNUMBER, {28, 10}},
    {"exif.", EXIFTAG_FOCALLENGTH, {50, 1}},   {"gps.", GPSTAG_LATITUDE, {51, 1, 30, 1, 1234, 100}},
};

// The offset of the directory `exact` lies in.
std::uint64_t DirectoryOf(const ExactRational& exact, const std::string& path) {
    std::uint64_t offset = 0;
    // If the file cannot be opened, offset stays 0.
    if (TIFF* tiff = TIFFOpen(path.c_str(), "r")) {
        const std::string directory = exact.directory;
        if (directory.empty()) {
            // Right after opening, the current directory is the first one.
            offset = TIFFCurrentDirOffset(tiff);
        } else {
            // Any prefix other than "exif." is taken as GPS.
            TIFFGetField(tiff, directory == "exif." ? TIFFTAG_EXIFIFD : TIFFTAG_GPSIFD, &offset);
        }
        TIFFClose(tiff);
    }
    return offset;
}

void MakeRationalsExact(const std::string& path) {
    for (const ExactRational& exact : kExact) {
        std::vector<std::uint32_t> written;
        // DirectoryOf reopens the file for each entry. A false return fails the test and names the
        // tag number.
        EXPECT_TRUE(host_test::RawTiffRationals(path, DirectoryOf(exact, path), int(exact.tag),
                                                &written, &exact.pairs))
            << exact.tag;
    }
}

// The tags of a file, each as text, named by directory and tag number.
using TagTexts = std::map<std::string, std::string>;

// Copies exactly `bytes` bytes, embedded NULs included.
std::string Text(const void* data, std::size_t bytes) {
    const auto* begin = static_cast<const char*>(data);
    return std::string(begin, begin + bytes);
}

// Nine significant digits tell any two floats apart. Doubles that differ only beyond that print
// the same.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// A tag kept as a count and a pointer, its bytes as text.
void Counted(TIFF* tiff, const std::string& directory, std::uint32_t tag, TagTexts* texts) {
    // Without the tag, count and data stay empty and no key is added, so the comparison reports
    // the tag as lost.
    std::uint32_t count = 0;
    void* data = nullptr;
    if (TIFFGetField(tiff, tag, &count, &data) && data != nullptr) {
        // The element size times the count gives the byte length, for example three LONGs give 12
        // bytes.
        const int size = TIFFFieldSetGetSize(TIFFFieldWithTag(tiff, tag));
        (*texts)[directory + std::to_string(tag)] = Text(data, count * std::size_t(size));
    }
}

void Ascii(TIFF* tiff, const std::string& directory, std::uint32_t tag, TagTexts* texts) {
    // A tag that is missing or null adds no key.
    const char* text = nullptr;
    if (TIFFGetField(tiff, tag, &text) && text != nullptr) {
        (*texts)[directory + std::to_string(tag)] = text;
    }
}

// A rational libtiff hands out as a float or a double, by its definition of the tag.
void Rationals(TIFF* tiff, const std::string& directory, std::uint32_t tag, int count,
               TagTexts* texts) {
    // An element size of 8 means libtiff hands out doubles. Reading those into a float would be
    // wrong, so the branch picks the matching variable.
    const bool wide = TIFFFieldSetGetSize(TIFFFieldWithTag(tiff, tag)) == 8;
    std::string text;
    // A single value comes back through a pointer to a scalar, and several values through a
    // pointer to libtiff's own array.
    if (count == 1) {
        float f = 0.0f;
        double d = 0.0;
        if (wide ? TIFFGetField(tiff, tag, &d) : TIFFGetField(tiff, tag, &f)) {
            text = Number(wide ? d : f);
        }
    } else {
        void* values = nullptr;
        if (TIFFGetField(tiff, tag, &values) && values != nullptr) {
            for (int i = 0; i < count; ++i) {
                // Each value is followed by a space, in the order libtiff returns them.
                text += Number(wide ? static_cast<double*>(values)[i]
                                    : static_cast<float*>(values)[i]) +
                        " ";
            }
        }
    }
    // Empty text means the tag could not be read, so no key is made.
    if (!text.empty()) {
        (*texts)[directory + std::to_string(tag)] = text;
    }
}

void ReadExif(TIFF* tiff, TagTexts* texts) {
    std::uint64_t offset = 0;
    // Reading the Exif directory moves libtiff's current directory, so the caller must return to
    // the first one afterwards.
    if (!TIFFGetField(tiff, TIFFTAG_EXIFIFD, &offset) || !TIFFReadEXIFDirectory(tiff, offset)) {
        return;
    }
    Rationals(tiff, "exif.", EXIFTAG_EXPOSURETIME, 1, texts);
    Rationals(tiff, "exif.", EXIFTAG_FNUMBER, 1, texts);
    Rationals(tiff, "exif.", EXIFTAG_FOCALLENGTH, 1, texts);
    Ascii(tiff, "exif.", EXIFTAG_DATETIMEORIGINAL, texts);
    Counted(tiff, "exif.", EXIFTAG_USERCOMMENT, texts);
    Counted(tiff, "exif.", kPrivateExifTag, texts);
    Counted(tiff, "exif.", TIFFTAG_PAGENUMBER, texts);
    std::uint32_t count = 0;
    std::uint32_t* interop = nullptr;
    // Only a single pointer value is followed. The interoperability directory is opened with the
    // same call as the Exif directory, at that offset.
    if (TIFFGetField(tiff, TIFFTAG_INTEROPERABILITYIFD, &count, &interop) && count == 1 &&
        TIFFReadEXIFDirectory(tiff, *interop)) {
        Counted(tiff, "interop.", kInteropIndex, texts);
        Counted(tiff, "interop.", kInteropVersion, texts);
    }
}

void ReadGps(TIFF* tiff, TagTexts* texts) {
    std::uint64_t offset = 0;
    // TIFFTAG_GPSIFD belongs to the first directory, so this only works after ReadCameraTags has
    // set it back.
    if (!TIFFGetField(tiff, TIFFTAG_GPSIFD, &offset) || !TIFFReadGPSDirectory(tiff, offset)) {
        return;
    }
    std::uint8_t* version = nullptr;
    if (TIFFGetField(tiff, GPSTAG_VERSIONID, &version) && version != nullptr) {
        // Always four bytes, under its own key rather than a tag number.
        texts->emplace("gps.versionid", Text(version, 4));
    }
    Ascii(tiff, "gps.", GPSTAG_LATITUDEREF, texts);
    Rationals(tiff, "gps.", GPSTAG_LATITUDE, 3, texts);
}

// Reads the first directory, then the Exif and interoperability directories, then GPS, and finally
// the raw rational pairs. Each key carries its directory prefix.
TagTexts ReadCameraTags(const std::string& path) {
    TagTexts texts;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return texts;
    }
    for (const AsciiTag& ascii : kDescriptive) {
        Ascii(tiff, "", ascii.tag, &texts);
    }
    for (const std::uint32_t tag :
         {std::uint32_t(TIFFTAG_XMLPACKET), std::uint32_t(TIFFTAG_RICHTIFFIPTC),
          std::uint32_t(TIFFTAG_PHOTOSHOP), kPrivateTag}) {
        Counted(tiff, "", tag, &texts);
    }
    // PageNumber comes back as two SHORT out-parameters.
    std::uint16_t page[2] = {};
    if (TIFFGetField(tiff, TIFFTAG_PAGENUMBER, &page[0], &page[1])) {
        texts["pagenumber"] = std::to_string(page[0]) + " of " + std::to_string(page[1]);
    }
    Rationals(tiff, "", TIFFTAG_XPOSITION, 1, &texts);
    Rationals(tiff, "", TIFFTAG_WHITEPOINT, 2, &texts);
    // ReadExif leaves libtiff inside the Exif or interoperability directory. Without returning to
    // this index, ReadGps would look for the GPS pointer in the wrong place.
    const tdir_t first = TIFFCurrentDirectory(tiff);
    ReadExif(tiff, &texts);
    TIFFSetDirectory(tiff, first);
    ReadGps(tiff, &texts);
    // Closed before the loop below, where DirectoryOf and RawTiffRationals open the file by path
    // themselves.
    TIFFClose(tiff);
    for (const ExactRational& exact : kExact) {
        std::vector<std::uint32_t> pairs;
        if (host_test::RawTiffRationals(path, DirectoryOf(exact, path), int(exact.tag), &pairs)) {
            std::string text;
            for (std::size_t i = 0; i < pairs.size(); i += 2) {
                // For example, the pair {1, 250} becomes "1/250 ", the text checked after the
                // input is read.
                text += std::to_string(pairs[i]) + "/" + std::to_string(pairs[i + 1]) + " ";
            }
            texts[exact.directory + std::to_string(exact.tag) + " exactly"] = text;
        }
    }
    return texts;
}

// libtiff warns of each tag it does not know; the test makes such tags on purpose.
class QuietLibtiff {
  public:
    // Passing nullptr removes the warning handler. The previous one is restored on destruction,
    // and copying is forbidden so it is restored only once.
    QuietLibtiff() : previous_(TIFFSetWarningHandler(nullptr)) {}
    ~QuietLibtiff() { TIFFSetWarningHandler(previous_); }
    QuietLibtiff(const QuietLibtiff&) = delete;
    QuietLibtiff& operator=(const QuietLibtiff&) = delete;

  private:
    TIFFErrorHandler previous_;
};

struct CameraCase {
    // The test case name, which also names the generated test.
    const char* name;
    // Passed to TIFFOpen; "w8" is also checked against the output's BigTIFF flag.
    const char* mode;
    bool withInterop;
};

void PrintTo(const CameraCase& c, std::ostream* out) {
    *out << c.name;
}

class CameraTiff : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CameraTiff, KeepsEveryTagThroughTheHostsReadAndWrite) {
    // Lives for the whole test, covering the input's writing and the host's read and write.
    const QuietLibtiff quiet;
    ScratchFolder folder;
    const std::string input = folder.File("camera.tif");
    const std::string output = folder.File("out.tif");
    WriteCameraTiff(input, GetParam().mode, GetParam().withInterop);
    // Rewritten before the input is read, so input and output are compared on the same exact
    // pairs.
    MakeRationalsExact(input);
    const TagTexts in = ReadCameraTags(input);
    // Ten descriptive text tags, page number, position, white point, XMP, IPTC, image
    // resources, the private tag; seven Exif, two interoperability and three GPS tags; six
    // rationals, the resolution among them, as their numbers.
    ASSERT_EQ(in.size(), GetParam().withInterop ? 35u : 33u)
        << "the input lacks what the test asks for";
    // Shows the rewrite took effect, so a later match is not just libtiff's approximation on both
    // sides.
    EXPECT_EQ(in.at("exif.33434 exactly"), "1/250 ");

    // The round trip under test: the host reads the whole file and writes it back as TIFF.
    host::WriteImageFile(output, host::FileFormat::Tiff, host::ReadImageFile(input));

    const TagTexts out = ReadCameraTags(output);
    // Every input key must exist in the output with the same text.
    for (const auto& [name, value] : in) {
        const auto kept = out.find(name);
        if (kept == out.end()) {
            ADD_FAILURE() << "tag " << name << " is lost";
        } else {
            EXPECT_EQ(kept->second, value) << "tag " << name;
        }
    }
    // Together with the loop above, equal sizes also rule out tags that appear only in the output.
    EXPECT_EQ(out.size(), in.size());
    TIFF* tiff = TIFFOpen(output.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    // The output is BigTIFF exactly when the input was.
    EXPECT_EQ(TIFFIsBigTIFF(tiff) != 0, std::string(GetParam().mode) == "w8");
    TIFFClose(tiff);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, CameraTiff,
                         ::testing::Values(CameraCase{"LittleEndian", "w", true},
                                           CameraCase{"BigEndian", "wb", true},
                                           CameraCase{"BigTiff", "w8", true},
                                           CameraCase{"NoInteroperabilityDirectory", "w", false}),
                         [](const ::testing::TestParamInfo<CameraCase>& info) {
                             return info.param.name;
                         });

// A private tag of each TIFF type, in the first directory: libtiff knows none of them, so each
// goes through its registration of unknown tags on the way out.
struct PrivateValues {
    TIFFDataType type;
    // One element size per value, so the byte length divided by that size gives the count.
    std::vector<std::uint8_t> bytes;  // as libtiff keeps them: rationals as floats
};

template <typename T>
std::vector<std::uint8_t> BytesOf(std::initializer_list<T> values) {
    // Copies the values in host byte order, the form libtiff keeps them in memory once read.
    std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// Built on first use. Entry i becomes tag 65100 + i, so reordering the entries changes which tag
// carries which type.
const std::vector<PrivateValues>& PrivateTable() {
    static const std::vector<PrivateValues> table = {
        {TIFF_BYTE, {1, 2, 255}},
        {TIFF_SBYTE, BytesOf<std::int8_t>({-1, 5})},
        {TIFF_ASCII, {'o', 'n', 'e', 0, 't', 'w', 'o', 0}},
        {TIFF_SHORT, BytesOf<std::uint16_t>({7, 65535})},
        {TIFF_SSHORT, BytesOf<std::int16_t>({-300})},
        {TIFF_LONG, BytesOf<std::uint32_t>({4000000000u})},
        {TIFF_SLONG, BytesOf<std::int32_t>({-70000, 3})},
        {TIFF_RATIONAL, BytesOf<float>({0.5f, 3.0f})},
        {TIFF_SRATIONAL, BytesOf<float>({-0.25f})},
        {TIFF_FLOAT, BytesOf<float>({1.5f, -2.0f})},
        {TIFF_DOUBLE, BytesOf<double>({3.25})},
        {TIFF_UNDEFINED, {0, 9, 0}},
    };
    return table;
}

// One name is shared by all twelve registrations.
char kPrivateTypeName[] = "PrivateOfAType";

std::map<std::uint32_t, std::vector<std::uint8_t>> ReadPrivateTags(const std::string& path) {
    std::map<std::uint32_t, std::vector<std::uint8_t>> found;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return found;
    }
    for (std::size_t i = 0; i < PrivateTable().size(); ++i) {
        const auto tag = std::uint32_t(65100 + i);
        std::uint32_t count = 0;
        const std::uint8_t* data = nullptr;
        // A null field means the output has no definition for the tag. The tag then has no entry
        // and is compared as empty.
        const TIFFField* field = TIFFFieldWithTag(tiff, tag);
        if (field != nullptr && TIFFGetField(tiff, tag, &count, &data) && data != nullptr) {
            // The element count times libtiff's element size gives the bytes to copy.
            found[tag].assign(data, data + count * std::size_t(TIFFFieldSetGetSize(field)));
        }
    }
    TIFFClose(tiff);
    return found;
}

TEST(CameraTiff, KeepsPrivateTagsOfEveryType) {
    const QuietLibtiff quiet;
    ScratchFolder folder;
    const std::string input = folder.File("private.tif");
    TIFF* tiff = TIFFOpen(input.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 2u);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 2u);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2u);
    for (std::size_t i = 0; i < PrivateTable().size(); ++i) {
        const PrivateValues& values = PrivateTable()[i];
        const auto tag = std::uint32_t(65100 + i);
        Register(tiff, tag, values.type, kPrivateTypeName);
        const int size = TIFFFieldSetGetSize(TIFFFieldWithTag(tiff, tag));
        ASSERT_GT(size, 0) << values.type;
        // For example, the 8 ASCII bytes are 8 elements with both NULs kept, and the one double is
        // a single element.
        EXPECT_TRUE(TIFFSetField(tiff, tag, std::uint32_t(values.bytes.size() / std::size_t(size)),
                                 values.bytes.data()))
            << values.type;
    }
    const std::uint8_t pixels[4] = {1, 2, 3, 4};
    // TIFFWriteEncodedStrip takes a non-const pointer.
    EXPECT_EQ(TIFFWriteEncodedStrip(tiff, 0, const_cast<std::uint8_t*>(pixels), 4), 4);
    TIFFClose(tiff);
    const auto in = ReadPrivateTags(input);
    // Confirms that all twelve types reached the input before the round trip.
    ASSERT_EQ(in.size(), PrivateTable().size()) << "the input lacks what the test asks for";

    const std::string output = folder.File("out.tif");
    host::WriteImageFile(output, host::FileFormat::Tiff, host::ReadImageFile(input));

    const auto out = ReadPrivateTags(output);
    for (std::size_t i = 0; i < PrivateTable().size(); ++i) {
        const auto tag = std::uint32_t(65100 + i);
        // A missing tag compares as empty, so the failure names its type instead of throwing from
        // at().
        EXPECT_EQ(out.count(tag) ? out.at(tag) : std::vector<std::uint8_t>{}, in.at(tag))
            << "type " << PrivateTable()[i].type;
    }
}

}  // namespace
