#include "files/png_metadata_fields.h"

#include <cmath>
#include <cstring>
#include <string>

#include "files/io/zlib_data.h"
#include "files/tiff/exif_orientation.h"
#include "files/tiff/tiff_resolution.h"

namespace host {
namespace {

// An ICC profile or XMP packet beyond this is not carried: more than any real one, and a bound
// on what a small damaged chunk can make us allocate.
constexpr std::size_t kMaxInflated = std::size_t{64} << 20;
constexpr char kXmpKeyword[] = "XML:com.adobe.xmp";
constexpr double kMetresPerInch = 0.0254;
// The units of pHYs (libpng's PNG_RESOLUTION_UNKNOWN and PNG_RESOLUTION_METER).
constexpr std::uint8_t kPhysNoUnit = 0;
constexpr std::uint8_t kPhysMetre = 1;

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
           std::uint32_t(bytes[2]) << 8 | bytes[3];
}

void AppendBigEndian32(std::uint32_t value, std::vector<std::uint8_t>* bytes) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes->push_back(std::uint8_t(value >> shift));
    }
}

// Where the NUL that ends a keyword or text field starting at `from` stands; npos when none.
std::size_t EndOfField(const std::vector<std::uint8_t>& data, std::size_t from) {
    for (std::size_t i = from; i < data.size(); ++i) {
        if (data[i] == 0) {
            return i;
        }
    }
    return std::string::npos;
}

// iCCP: profile name, NUL, compression method 0, zlib stream.
std::optional<std::vector<std::uint8_t>> ProfileOf(const PngChunk& chunk) {
    const std::size_t end = EndOfField(chunk.data, 0);
    if (end == std::string::npos || end + 1 >= chunk.data.size() || chunk.data[end + 1] != 0) {
        return std::nullopt;
    }
    return Inflate(chunk.data.data() + end + 2, chunk.data.size() - end - 2, kMaxInflated);
}

bool IsXmp(const PngChunk& chunk) {
    return chunk.type == "iTXt" && chunk.data.size() >= sizeof kXmpKeyword &&
           std::memcmp(chunk.data.data(), kXmpKeyword, sizeof kXmpKeyword) == 0;
}

// iTXt: keyword, NUL, compression flag, method, language tag, NUL, translated keyword, NUL, text.
std::optional<std::vector<std::uint8_t>> XmpOf(const PngChunk& chunk) {
    const std::size_t keyword = sizeof kXmpKeyword - 1;
    if (!IsXmp(chunk) || keyword + 2 >= chunk.data.size()) {
        return std::nullopt;
    }
    const bool compressed = chunk.data[keyword + 1] != 0;
    const std::size_t language = EndOfField(chunk.data, keyword + 3);
    const std::size_t translated =
        language == std::string::npos ? language : EndOfField(chunk.data, language + 1);
    if (translated == std::string::npos) {
        return std::nullopt;
    }
    const std::uint8_t* text = chunk.data.data() + translated + 1;
    const std::size_t size = chunk.data.size() - translated - 1;
    if (compressed) {
        return Inflate(text, size, kMaxInflated);
    }
    return std::vector<std::uint8_t>(text, text + size);
}

// pHYs: pixels a unit across and down, and the unit: 1 the metre, 0 none (only the aspect).
void ResolutionOf(const PngChunk& chunk, Resolution* resolution) {
    if (chunk.data.size() != 9) {
        return;
    }
    const std::uint32_t x = BigEndian32(chunk.data.data());
    const std::uint32_t y = BigEndian32(chunk.data.data() + 4);
    if (x == 0 || y == 0 || chunk.data[8] > kPhysMetre) {
        return;
    }
    resolution->x = Rational{x, 1};
    resolution->y = Rational{y, 1};
    resolution->unit = chunk.data[8] == kPhysMetre ? ResolutionUnit::Metre : ResolutionUnit::None;
}

PngChunk ProfileChunk(const std::vector<std::uint8_t>& profile) {
    static const char kName[] = "ICC profile";
    PngChunk chunk{"iCCP", std::vector<std::uint8_t>(kName, kName + sizeof kName), {}};
    chunk.data.push_back(0);  // deflate
    const std::vector<std::uint8_t> stream = Deflate(profile);
    chunk.data.insert(chunk.data.end(), stream.begin(), stream.end());
    return chunk;
}

double PerMetre(ResolutionUnit unit) {
    switch (unit) {
        case ResolutionUnit::Inch:
            return 1.0 / kMetresPerInch;
        case ResolutionUnit::Centimetre:
            return 100.0;
        default:
            return 1.0;
    }
}

// Pixels a metre (or, without a unit, the plain numbers); none when they do not fit pHYs. Each
// number is taken as the float libtiff reads a TIFF's as, so that a resolution comes to the
// pixels a metre it always did however exactly it is held.
std::optional<PngChunk> ResolutionChunk(const Resolution& resolution) {
    if (!resolution.x || !resolution.y) {
        return std::nullopt;
    }
    const ResolutionUnit unit = resolution.unit.value_or(ResolutionUnit::Inch);
    const double scale = PerMetre(unit);
    const double x = std::round(double(TiffResolutionValue(*resolution.x)) * scale);
    const double y = std::round(double(TiffResolutionValue(*resolution.y)) * scale);
    if (!(x >= 1.0 && y >= 1.0 && x <= 2147483647.0 && y <= 2147483647.0)) {
        return std::nullopt;
    }
    PngChunk chunk{"pHYs", {}, {}};
    AppendBigEndian32(std::uint32_t(x), &chunk.data);
    AppendBigEndian32(std::uint32_t(y), &chunk.data);
    chunk.data.push_back(unit == ResolutionUnit::None ? kPhysNoUnit : kPhysMetre);
    return chunk;
}

// Uncompressed, as the XMP packet's own conventions ask, with no language.
PngChunk XmpChunk(const std::vector<std::uint8_t>& xmp) {
    PngChunk chunk{
        "iTXt", std::vector<std::uint8_t>(kXmpKeyword, kXmpKeyword + sizeof kXmpKeyword), {}};
    // Not compressed, method 0, empty language tag and translated keyword.
    chunk.data.resize(chunk.data.size() + 4, 0);
    chunk.data.insert(chunk.data.end(), xmp.begin(), xmp.end());
    return chunk;
}

std::vector<PngChunk> ChunksOf(const FileMetadata& metadata) {
    std::vector<PngChunk> chunks;
    if (!metadata.iccProfile.empty()) {
        chunks.push_back(ProfileChunk(metadata.iccProfile));
    }
    if (std::optional<PngChunk> resolution = ResolutionChunk(metadata.resolution)) {
        chunks.push_back(std::move(*resolution));
    }
    if (metadata.orientation >= 2 && metadata.orientation <= 8) {
        chunks.push_back({"eXIf", ExifWithOrientation(metadata.orientation), {}});
    }
    if (!metadata.xmp.empty()) {
        chunks.push_back(XmpChunk(metadata.xmp));
    }
    return chunks;
}

}  // namespace

// One profile and one XMP packet are inflated, however many chunks claim to be one: a file may
// hold any number, each standing for tens of megabytes. A PNG holds one profile, and readers
// (libpng among them) take the first and ignore the rest; of several XMP packets the last is
// taken. A damaged one is not replaced by another.
void ReadPngMetadataFields(FileMetadata* metadata) {
    const PngChunk* profile = nullptr;
    const PngChunk* xmp = nullptr;
    for (const PngChunk& chunk : PngMetadataOf(*metadata)->chunks) {
        if (chunk.type == "iCCP" && profile == nullptr) {
            profile = &chunk;
        } else if (chunk.type == "pHYs") {
            ResolutionOf(chunk, &metadata->resolution);
        } else if (chunk.type == "eXIf") {
            metadata->orientation = ExifOrientation(chunk.data).value_or(metadata->orientation);
        } else if (IsXmp(chunk)) {
            xmp = &chunk;
        }
    }
    if (profile != nullptr) {
        metadata->iccProfile = ProfileOf(*profile).value_or(std::vector<std::uint8_t>{});
    }
    if (xmp != nullptr) {
        metadata->xmp = XmpOf(*xmp).value_or(std::vector<std::uint8_t>{});
    }
    Resolution& resolution = metadata->resolution;
    if (!resolution.x || !resolution.y) {
        resolution = Resolution{Rational{72, 1}, Rational{72, 1}, ResolutionUnit::Inch};
    }
}

const std::vector<PngChunk>& PngChunksToWrite(const FileMetadata& metadata,
                                              std::vector<PngChunk>* made) {
    if (const PngMetadata* record = PngMetadataOf(metadata)) {
        return record->chunks;
    }
    *made = ChunksOf(metadata);
    return *made;
}

}  // namespace host
