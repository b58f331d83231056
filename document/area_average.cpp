/*
 * Shrinks a document so that each pixel of the copy is the average of the source area it covers.
 * AreaAverage checks the size, allocates the copy and picks the sample type from the depth for
 * AverageInto. AverageInto works out each copy column's source span once, then for each copy row
 * finds its source rows and calls AveragePixel on every pixel. Rows run in parallel when the
 * source is large enough.
 */
#include "document/area_average.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "platform/parallel.h"

namespace host {
namespace {

template <class Sample>
Sample Rounded(double value) {
    if constexpr (std::is_floating_point_v<Sample>) {
        return Sample(value);
    } else {
        const double top = double(std::numeric_limits<Sample>::max());
        // Clamping and then adding 0.5 before truncation rounds to nearest: 127.6 becomes 128, and
        // a negative average becomes 0.
        return Sample(std::clamp(value, 0.0, top) + 0.5);
    }
}

// The source columns or rows [first, last) that copy pixel `i` of `count` covers.
struct Span {
    int first;
    int last;
};

// The spans tile the source with no gap or overlap. With sourceCount 10 and count 4 they are
// [0,2), [2,5), [5,7) and [7,10). The max gives at least one pixel, and the 64-bit product keeps i
// * sourceCount from overflowing.
Span SpanOf(int i, int count, int sourceCount) {
    const auto first = int(std::int64_t(i) * sourceCount / count);
    const auto last = int(std::int64_t(i + 1) * sourceCount / count);
    return {first, std::max(last, first + 1)};
}

// One pixel of the copy, from the source pixels in `columns` x `rows`.
template <class Sample>
void AveragePixel(const Document& source, Span columns, Span rows, Sample* out) {
    const int planes = source.planes();
    // With 2 or 4 planes the last plane is alpha. With 1 or 3 there is none, and every pixel
    // weighs 1.
    const int colours = planes == 2 || planes == 4 ? planes - 1 : planes;
    double weighted[4] = {};
    double plain[4] = {};
    double alphaSum = 0.0;
    for (int y = rows.first; y < rows.last; ++y) {
        const auto* row = reinterpret_cast<const Sample*>(source.row(y));
        for (int x = columns.first; x < columns.last; ++x) {
            const Sample* pixel = row + std::size_t(x) * std::size_t(planes);
            // A NaN or negative alpha weighs nothing.
            const double alpha =
                colours < planes ? (pixel[colours] > 0 ? double(pixel[colours]) : 0.0) : 1.0;
            alphaSum += alpha;
            for (int s = 0; s < colours; ++s) {
                weighted[s] += double(pixel[s]) * alpha;
                plain[s] += double(pixel[s]);
            }
        }
    }
    // The pixel count of the area divides both the plain colour sum and the alpha sum.
    const double area = double(columns.last - columns.first) * (rows.last - rows.first);
    for (int s = 0; s < colours; ++s) {
        out[s] = Rounded<Sample>(alphaSum > 0.0 ? weighted[s] / alphaSum : plain[s] / area);
    }
    if (colours < planes) {
        out[colours] = Rounded<Sample>(alphaSum / area);
    }
}

template <class Sample>
void AverageInto(const Document& document, Document* copy) {
    const int width = copy->width();
    const int height = copy->height();
    const int planes = document.planes();
    // The column spans are shared read-only by every row of the parallel loop.
    std::vector<Span> columns(std::size_t(width), Span{0, 0});
    for (int x = 0; x < width; ++x) {
        columns[std::size_t(x)] = SpanOf(x, width, document.width());
    }
#pragma omp parallel for schedule( \
    dynamic, 1) if (zu_parallel::WorthATeam(long(document.width()) * document.height()))
    // Each iteration writes only its own row of the copy.
    for (int y = 0; y < height; ++y) {
        const Span rows = SpanOf(y, height, document.height());
        auto* out = reinterpret_cast<Sample*>(copy->row(y));
        for (int x = 0; x < width; ++x) {
            AveragePixel<Sample>(document, columns[std::size_t(x)], rows,
                                 out + std::size_t(x) * std::size_t(planes));
        }
    }
}

}  // namespace

Document AreaAverage(const Document& document, int width, int height) {
    if (width < 1 || height < 1 || width > document.width() || height > document.height()) {
        throw std::invalid_argument("an area average is smaller than its source");
    }
    Document copy(width, height, document.planes(), document.depth());
    switch (document.depth()) {
        case 8:
            AverageInto<std::uint8_t>(document, &copy);
            break;
        case 16:
            AverageInto<std::uint16_t>(document, &copy);
            break;
        // Any depth other than 8 or 16 is read as float samples.
        default:
            AverageInto<float>(document, &copy);
            break;
    }
    return copy;
}

}  // namespace host
