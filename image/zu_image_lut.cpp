// Look-up tables on plane 0 of ZuImage: a cubic-interpolated table from a source image, and a
// direct table indexed by values in [0, 1].
#include "image/zu_image.h"
#include "image/zu_status.h"
#include "platform/ipp/ipp.h"

// Writes this image's size, so the source must be at least as large; refused arguments are thrown
// before anything is written.
void ZuImage::ApplyLut(ZuImage const& src, const float* levels, const float* values, int n) {
    if (planeCount == 0 || src.planeCount == 0)
        throw ippStsNullPtrErr;
    if (size.width > src.size.width || size.height > src.size.height)
        throw ippStsSizeErr;
    ThrowOnError(ippiLUT_Cubic_32f_C1R(src.planes[0], src.steps[0], planes[0], steps[0], size,
                                       values, levels, n));
}

namespace {

// trunc(scaled) held to 0..n-1: NaN and values below 1 give 0, and the comparison comes before the
// conversion, so no value out of int's range is converted.
int TableIndex(float scaled, int n) {
    if (!(scaled >= 1.0f))
        return 0;
    if (scaled >= float(n - 1))
        return n - 1;
    return int(scaled);
}

}  // namespace

// The index is clamped since values above 1 (or n above 32768, where the scale rounds to n) would
// otherwise read past the table. Planes other than 0 are left as they were.
void ZuImage::Apply_Lut(const float* table, int n) {
    if (table == nullptr)
        throw ippStsNullPtrErr;
    if (n < 1)
        throw ippStsLUTNofLevelsErr;
    if (planeCount == 0)
        return;
    const float f = float(double(n) - 0.001);
    ThrowOnError(ippiMulC_32f_C1IR(f, planes[0], steps[0], size));
    for (int y = 0; y < size.height; ++y) {
        float* row = planes[0] + std::ptrdiff_t(y) * (steps[0] / 4);
        for (int x = 0; x < size.width; ++x)
            row[x] = table[TableIndex(row[x], n)];
    }
}
