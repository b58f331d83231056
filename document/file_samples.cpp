#include "document/file_samples.h"

#include <algorithm>
#include <cstring>

#include "document/associated_alpha.h"
#include "document/sample_mapping.h"
#include "document/transparent_fill.h"
#include "platform/parallel.h"

namespace host {
namespace {

// Each depth's file samples from document values: `kept` (null: none kept) holds the samples as
// read, laid out as `values`.
struct Samples8 {
    using Sample = std::uint8_t;
    static void ToFile(const Sample* values, const Sample*, Sample* out, std::size_t count) {
        std::memcpy(out, values, count);
    }
    static bool Unchanged(Sample loaded, Sample now) { return loaded == now; }
};

struct Samples16 {
    using Sample = std::uint16_t;
    static void ToFile(const Sample* values, const Sample* kept, Sample* out, std::size_t count) {
        HostToFile16(values, kept, out, count);
    }
    static bool Unchanged(Sample loaded, Sample now) { return FileToHost16(loaded) == now; }
};

struct SamplesFloat {
    using Sample = float;
    static void ToFile(const Sample* values, const Sample* kept, Sample* out, std::size_t count) {
        if (kept == nullptr) {
            std::memcpy(out, values, count * sizeof(Sample));
            return;
        }
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = UnchangedFloat(kept[i], values[i]) ? kept[i] : values[i];
        }
    }
    static bool Unchanged(Sample loaded, Sample now) { return UnchangedFloat(loaded, now); }
};

// The last of two or four planes is alpha (as the host takes it everywhere, an unspecified extra
// sample too), and unassociated unless the file says otherwise.
bool HasStraightAlpha(const Document& document) {
    return (document.planes() == 2 || document.planes() == 4) && !HasAssociatedAlpha(document);
}

struct Survey {
    bool transparent = false;
    bool visible = false;
    bool outsideUnit = false;  // a float sample the filter takes as another value
};

template <class Traits>
Survey SurveyOf(const Document& document, bool alpha, bool floats) {
    using Sample = typename Traits::Sample;
    const int width = document.width();
    const int height = document.height();
    const int planes = document.planes();
    int transparent = 0;
    int visible = 0;
    int outside = 0;
#pragma omp parallel for schedule(dynamic, zu_parallel::kRowsPerChunk) \
    reduction(|                                                        \
              : transparent, visible, outside) if (zu_parallel::WorthATeam(long(width) * height))
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const Sample*>(document.row(y));
        for (int x = 0; alpha && x < width; ++x) {
            const bool clear = IsTransparent(row[std::size_t(x) * planes + planes - 1]);
            transparent |= clear ? 1 : 0;
            visible |= clear ? 0 : 1;
        }
        for (std::size_t i = 0; floats && i < std::size_t(width) * planes; ++i) {
            const float value = float(row[i]);
            outside |= value >= 0.0f && value <= 1.0f ? 0 : 1;
        }
    }
    return Survey{transparent != 0, visible != 0, outside != 0};
}

Survey SurveyOf(const Document& document, bool alpha) {
    switch (document.depth()) {
        case 8:
            return SurveyOf<Samples8>(document, alpha, false);
        case 16:
            return SurveyOf<Samples16>(document, alpha, false);
        default:
            return SurveyOf<SamplesFloat>(document, alpha, true);
    }
}

// The colour of a pixel loaded fully transparent that still is goes back as stored.
template <class Traits>
void StraightRow(const typename Traits::Sample* values, const typename Traits::Sample* kept,
                 int width, int planes, bool alpha, typename Traits::Sample* out) {
    Traits::ToFile(values, kept, out, std::size_t(width) * std::size_t(planes));
    if (kept == nullptr || !alpha) {
        return;
    }
    const int a = planes - 1;
    for (int x = 0; x < width; ++x) {
        const std::size_t at = std::size_t(x) * std::size_t(planes);
        if (IsTransparent(kept[at + a]) && Traits::Unchanged(kept[at + a], values[at + a])) {
            std::copy(kept + at, kept + at + a, out + at);
        }
    }
}

// One thread: writers ask for a strip's few rows at a time, each little more than a copy, which a
// team per strip would slow down on a busy machine.
template <class Traits>
void StraightRows(const Document& document, int y0, int rows, std::uint8_t* fileRows) {
    using Sample = typename Traits::Sample;
    const int width = document.width();
    const bool alpha = HasStraightAlpha(document);
    const std::size_t rowBytes = document.packedRowBytes();
    for (int r = 0; r < rows; ++r) {
        const int y = y0 + r;
        const void* kept = document.depth() == 16
                               ? static_cast<const void*>(document.fileSamples(y))
                               : static_cast<const void*>(document.storedSamples(y));
        StraightRow<Traits>(reinterpret_cast<const Sample*>(document.row(y)),
                            static_cast<const Sample*>(kept), width, document.planes(), alpha,
                            reinterpret_cast<Sample*>(fileRows + std::size_t(r) * rowBytes));
    }
}

}  // namespace

void FromFileSamples(Document* document) {
    if (HasAssociatedAlpha(*document)) {
        DivideOutAlpha(document);
        return;
    }
    const bool alpha = HasStraightAlpha(*document);
    const Survey survey = SurveyOf(*document, alpha);
    // Without a visible pixel there is no colour to fill in, and nothing to keep for it.
    const bool fill = survey.transparent && survey.visible;
    if (document->depth() == 16) {
        document->MapFileSamplesToHost();
    } else if (fill || survey.outsideUnit) {
        document->KeepStoredSamples();
    }
    if (fill) {
        FillTransparentColour(document);
    }
}

bool PixelsAreFileSamples(const Document& document) {
    return document.depth() != 16 && !HasAssociatedAlpha(document) &&
           document.storedSamples(0) == nullptr;
}

void ToFileSamples(const Document& document, int y0, int rows, std::uint8_t* fileRows) {
    if (HasAssociatedAlpha(document)) {
        UnassociatedAlphaRows(document, y0, rows, fileRows);
        return;
    }
    switch (document.depth()) {
        case 8:
            StraightRows<Samples8>(document, y0, rows, fileRows);
            break;
        case 16:
            StraightRows<Samples16>(document, y0, rows, fileRows);
            break;
        default:
            StraightRows<SamplesFloat>(document, y0, rows, fileRows);
            break;
    }
}

}  // namespace host
