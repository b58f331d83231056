#include "document/associated_alpha.h"

#include <algorithm>

#include "document/sample_mapping.h"
#include "document/transparent_fill.h"
#include "platform/parallel.h"

namespace host {
namespace {

// Each depth's division (file sample to document value) and multiplication (document value to
// file sample). Both round to nearest, halves up, so that an 8-bit colour at or below its alpha
// comes back from a division and multiplication unchanged.
struct Samples8 {
    using Sample = std::uint8_t;
    static Sample Divide(Sample colour, Sample alpha) {
        if (alpha == 0) {
            return 0;
        }
        return Sample(std::min<unsigned>(255, (2u * colour * 255u + alpha) / (2u * alpha)));
    }
    static Sample AlphaToHost(Sample alpha) { return alpha; }
    static Sample ToFile(Sample value) { return value; }
    static Sample Multiply(Sample value, Sample alpha) {
        return Sample((2u * value * alpha + 255u) / 510u);
    }
    static bool Unchanged(Sample loaded, Sample now) { return loaded == now; }
    static bool Opaque(Sample alpha) { return alpha == 255; }
};

// Document values are in the host's range 0..32768, file samples in 0..65535: dividing a file
// colour by a file alpha and scaling to the host's range is one step, colour * 32768 / alpha.
struct Samples16 {
    using Sample = std::uint16_t;
    static Sample Divide(Sample colour, Sample alpha) {
        if (alpha == 0) {
            return 0;
        }
        const std::uint64_t value =
            (2u * std::uint64_t(colour) * kHost16Max + alpha) / (2u * alpha);
        return Sample(std::min<std::uint64_t>(kHost16Max, value));
    }
    static Sample AlphaToHost(Sample alpha) { return FileToHost16(alpha); }
    static Sample ToFile(Sample value) { return HostToFile16(value); }
    static Sample Multiply(Sample value, Sample alpha) {
        const std::uint64_t host = std::min<std::uint64_t>(value, kHost16Max);
        return Sample((2u * host * alpha + kHost16Max) / (2u * kHost16Max));
    }
    static bool Unchanged(Sample loaded, Sample now) { return loaded == now; }
    static bool Opaque(Sample alpha) { return alpha == 65535; }
};

// Float colour is left as the division gives it, also above 1: the filter takes such values as 1,
// and gives back 1 where it changes nothing.
struct SamplesFloat {
    using Sample = float;
    static Sample Divide(Sample colour, Sample alpha) {
        return alpha > 0.0f ? colour / alpha : 0.0f;
    }
    static Sample AlphaToHost(Sample alpha) { return alpha; }
    static Sample ToFile(Sample value) { return value; }
    static Sample Multiply(Sample value, Sample alpha) {
        return alpha > 0.0f ? value * alpha : 0.0f;
    }
    static bool Unchanged(Sample loaded, Sample now) { return UnchangedFloat(loaded, now); }
    static bool Opaque(Sample alpha) { return alpha == 1.0f; }
};

template <class Traits>
void DivideRow(typename Traits::Sample* pixels, int width, int planes) {
    const int alpha = planes - 1;
    for (int x = 0; x < width; ++x) {
        typename Traits::Sample* pixel = pixels + std::size_t(x) * std::size_t(planes);
        const typename Traits::Sample a = pixel[alpha];
        for (int s = 0; s < alpha; ++s) {
            pixel[s] = Traits::Divide(pixel[s], a);
        }
        pixel[alpha] = Traits::AlphaToHost(a);
    }
}

// `stored` (null: none kept) is the row as the file held it. A colour sample goes back as stored
// when its pixel's alpha is still what it was loaded as and the sample is too, or the pixel is
// transparent (its colour in the document was filled in, and shows nothing).
template <class Traits>
void MultiplyRow(const typename Traits::Sample* values, const typename Traits::Sample* stored,
                 int width, int planes, typename Traits::Sample* out) {
    using Sample = typename Traits::Sample;
    const int alpha = planes - 1;
    for (int x = 0; x < width; ++x) {
        const std::size_t at = std::size_t(x) * std::size_t(planes);
        const Sample* value = values + at;
        const Sample* kept = stored == nullptr ? nullptr : stored + at;
        const bool alphaAsLoaded =
            kept != nullptr && Traits::Unchanged(Traits::AlphaToHost(kept[alpha]), value[alpha]);
        const Sample fileAlpha = alphaAsLoaded ? kept[alpha] : Traits::ToFile(value[alpha]);
        const bool transparent = alphaAsLoaded && IsTransparent(kept[alpha]);
        for (int s = 0; s < alpha; ++s) {
            const bool asLoaded =
                alphaAsLoaded &&
                (transparent || Traits::Unchanged(Traits::Divide(kept[s], kept[alpha]), value[s]));
            out[at + s] = asLoaded ? kept[s] : Traits::Multiply(value[s], fileAlpha);
        }
        out[at + alpha] = fileAlpha;
    }
}

// The same for a file of unassociated colour (a PNG): alpha as stored while it is as loaded, the
// colour of a transparent pixel as stored, and of an opaque pixel as stored while it is as loaded
// (there, stored and unassociated colour are one); other colour is the document's.
template <class Traits>
void UnassociatedRow(const typename Traits::Sample* values, const typename Traits::Sample* stored,
                     int width, int planes, typename Traits::Sample* out) {
    using Sample = typename Traits::Sample;
    const int alpha = planes - 1;
    for (int x = 0; x < width; ++x) {
        const std::size_t at = std::size_t(x) * std::size_t(planes);
        const Sample* value = values + at;
        const Sample* kept = stored == nullptr ? nullptr : stored + at;
        const bool alphaAsLoaded =
            kept != nullptr && Traits::Unchanged(Traits::AlphaToHost(kept[alpha]), value[alpha]);
        const bool transparent = alphaAsLoaded && IsTransparent(kept[alpha]);
        const bool opaque = alphaAsLoaded && Traits::Opaque(kept[alpha]);
        for (int s = 0; s < alpha; ++s) {
            const bool asStored =
                transparent ||
                (opaque && Traits::Unchanged(Traits::Divide(kept[s], kept[alpha]), value[s]));
            out[at + s] = asStored ? kept[s] : Traits::ToFile(value[s]);
        }
        out[at + alpha] = alphaAsLoaded ? kept[alpha] : Traits::ToFile(value[alpha]);
    }
}

template <class Traits>
void DivideDocument(Document* document) {
    using Sample = typename Traits::Sample;
    const int height = document->height();
    const int width = document->width();
    const int planes = document->planes();
#pragma omp parallel for schedule( \
    dynamic, zu_parallel::kRowsPerChunk) if (zu_parallel::WorthATeam(long(width) * height))
    for (int y = 0; y < height; ++y) {
        DivideRow<Traits>(reinterpret_cast<Sample*>(document->row(y)), width, planes);
    }
}

template <class Traits>
void MultiplyRows(const Document& document, int y0, int rows, std::uint8_t* fileRows) {
    using Sample = typename Traits::Sample;
    const int width = document.width();
    const std::size_t rowBytes = document.packedRowBytes();
#pragma omp parallel for schedule( \
    dynamic, zu_parallel::kRowsPerChunk) if (zu_parallel::WorthATeam(long(width) * rows))
    for (int r = 0; r < rows; ++r) {
        MultiplyRow<Traits>(reinterpret_cast<const Sample*>(document.row(y0 + r)),
                            reinterpret_cast<const Sample*>(document.storedSamples(y0 + r)), width,
                            document.planes(),
                            reinterpret_cast<Sample*>(fileRows + std::size_t(r) * rowBytes));
    }
}

template <class Traits>
void UnassociatedRows(const Document& document, int y0, int rows, std::uint8_t* fileRows) {
    using Sample = typename Traits::Sample;
    const int width = document.width();
    const std::size_t rowBytes = document.packedRowBytes();
#pragma omp parallel for schedule( \
    dynamic, zu_parallel::kRowsPerChunk) if (zu_parallel::WorthATeam(long(width) * rows))
    for (int r = 0; r < rows; ++r) {
        UnassociatedRow<Traits>(reinterpret_cast<const Sample*>(document.row(y0 + r)),
                                reinterpret_cast<const Sample*>(document.storedSamples(y0 + r)),
                                width, document.planes(),
                                reinterpret_cast<Sample*>(fileRows + std::size_t(r) * rowBytes));
    }
}

}  // namespace

bool HasAssociatedAlpha(const Document& document) {
    return (document.planes() == 2 || document.planes() == 4) &&
           document.metadata().alphaKind == AlphaKind::Associated;
}

void DivideOutAlpha(Document* document) {
    document->KeepStoredSamples();
    switch (document->depth()) {
        case 8:
            DivideDocument<Samples8>(document);
            break;
        case 16:
            DivideDocument<Samples16>(document);
            break;
        default:
            DivideDocument<SamplesFloat>(document);
            break;
    }
    FillTransparentColour(document);
}

void MultiplyInAlpha(const Document& document, int y0, int rows, std::uint8_t* fileRows) {
    switch (document.depth()) {
        case 8:
            MultiplyRows<Samples8>(document, y0, rows, fileRows);
            break;
        case 16:
            MultiplyRows<Samples16>(document, y0, rows, fileRows);
            break;
        default:
            MultiplyRows<SamplesFloat>(document, y0, rows, fileRows);
            break;
    }
}

void UnassociatedAlphaRows(const Document& document, int y0, int rows, std::uint8_t* fileRows) {
    switch (document.depth()) {
        case 8:
            UnassociatedRows<Samples8>(document, y0, rows, fileRows);
            break;
        case 16:
            UnassociatedRows<Samples16>(document, y0, rows, fileRows);
            break;
        default:
            UnassociatedRows<SamplesFloat>(document, y0, rows, fileRows);
            break;
    }
}

}  // namespace host
