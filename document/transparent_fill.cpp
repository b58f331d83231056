#include "document/transparent_fill.h"

#include <cstring>
#include <vector>

#include "platform/parallel.h"

namespace host {
namespace {

// The alpha sample at `alpha`, of `depth` bits, is transparent.
bool TransparentAt(const std::uint8_t* alpha, int depth) {
    if (depth == 8) {
        return IsTransparent(alpha[0]);
    }
    if (depth == 16) {
        std::uint16_t value = 0;
        std::memcpy(&value, alpha, sizeof value);
        return IsTransparent(value);
    }
    float value = 0.0f;
    std::memcpy(&value, alpha, sizeof value);
    return IsTransparent(value);
}

struct PixelLayout {
    std::size_t pixelBytes;
    std::size_t colourBytes;  // the samples before alpha
    int depth;

    bool Transparent(const std::uint8_t* row, int x) const {
        return TransparentAt(row + std::size_t(x) * pixelBytes + colourBytes, depth);
    }
    void CopyColour(const std::uint8_t* from, int fromX, std::uint8_t* to, int toX) const {
        std::memcpy(to + std::size_t(toX) * pixelBytes, from + std::size_t(fromX) * pixelBytes,
                    colourBytes);
    }
};

// Fills the row's transparent pixels from the nearest visible one (the left one on a tie);
// false when the row has none. Allocates nothing: it runs inside a parallel region, which an
// exception must not leave.
bool FillRow(const PixelLayout& layout, int width, std::uint8_t* row) {
    int x = 0;
    bool anyVisible = false;
    while (x < width) {
        if (!layout.Transparent(row, x)) {
            anyVisible = true;
            ++x;
            continue;
        }
        // A run of transparent pixels [first, end) between visible `first - 1` and `end`.
        const int first = x;
        while (x < width && layout.Transparent(row, x)) {
            ++x;
        }
        const int end = x;
        const int left = first - 1;
        const int right = end < width ? end : -1;
        if (left < 0 && right < 0) {
            return false;
        }
        for (int t = first; t < end; ++t) {
            const bool takeRight = right >= 0 && (left < 0 || right - t < t - left);
            layout.CopyColour(row, takeRight ? right : left, row, t);
        }
    }
    return anyVisible;
}

// Row y's source: the nearest row with a visible pixel, the upper one on a tie; -1 when none.
std::vector<int> NearestFilledRows(const std::vector<char>& filled) {
    const int height = int(filled.size());
    std::vector<int> above(filled.size(), -1);
    for (int y = 0, last = -1; y < height; ++y) {
        last = filled[std::size_t(y)] ? y : last;
        above[std::size_t(y)] = last;
    }
    std::vector<int> source(filled.size(), -1);
    for (int y = height - 1, next = -1; y >= 0; --y) {
        next = filled[std::size_t(y)] ? y : next;
        const int up = above[std::size_t(y)];
        source[std::size_t(y)] = next >= 0 && (up < 0 || next - y < y - up) ? next : up;
    }
    return source;
}

}  // namespace

void FillTransparentColour(Document* document) {
    const int planes = document->planes();
    const PixelLayout layout{document->pixelBytes(),
                             std::size_t(planes - 1) * std::size_t(document->bytesPerSample()),
                             document->depth()};
    const int width = document->width();
    const int height = document->height();
    std::vector<char> filled(std::size_t(height), 0);
#pragma omp parallel for schedule( \
    dynamic, zu_parallel::kRowsPerChunk) if (zu_parallel::WorthATeam(long(width) * height))
    for (int y = 0; y < height; ++y) {
        filled[std::size_t(y)] = FillRow(layout, width, document->row(y)) ? 1 : 0;
    }
    const std::vector<int> source = NearestFilledRows(filled);
#pragma omp parallel for schedule( \
    dynamic, zu_parallel::kRowsPerChunk) if (zu_parallel::WorthATeam(long(width) * height))
    for (int y = 0; y < height; ++y) {
        const int from = source[std::size_t(y)];
        if (filled[std::size_t(y)] || from < 0) {
            continue;
        }
        for (int x = 0; x < width; ++x) {
            layout.CopyColour(document->row(from), x, document->row(y), x);
        }
    }
}

}  // namespace host
