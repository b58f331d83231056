// ZuImage::LocalAutoLevels: stretches each pixel against the smoothed maximum and minimum of its
// neighbourhood, optionally overlaying high-pass versions of both for local contrast.
//
// The result covers the inside of the source: r + 4 pixels are cut off every side (r for the
// window, which reads the source's own pixels around the inside, and 4 more of the smoothed
// extremes' edges).
#include <vector>

#include "filters/operand_checks.h"

using zu_filters::Require;
using zu_filters::SharePlanes;

namespace {

// Smoothing sigma of the extremes, relative to the window radius.
constexpr float kSmoothingPerRadius = 0.7f;
// Each of the two nested margins cut from the smoothed extremes.
constexpr int kInnerMargin = 2;

IppiSize ResultSize(IppiSize src, int r) {
    const int cut = 2 * r + 4 * kInnerMargin;
    return {src.width - cut, src.height - cut};
}

// The maximum and minimum of the window around every pixel of the margin view, plane by plane:
// the unbordered morphology reads the source's pixels around the view but handles one plane.
void LocalExtremes(ZuImage& hi, ZuImage& lo, ZuImage const& inside,
                   std::vector<unsigned char>& mask, int side) {
    hi.Init(inside);
    lo.Init(inside);
    for (int i = 0; i < inside.planeCount; ++i) {
        const ZuImage source = inside.Plane(i);
        ZuImage hiPlane = hi.Plane(i);
        ZuImage loPlane = lo.Plane(i);
        hiPlane.Dilate(source, mask.data(), side, false);
        loPlane.Erode(source, mask.data(), side, false);
    }
}

// A high pass of the view, in place, one plane at a time so that every plane is its own blur.
void HighPassInPlace(ZuImage& view, float sigma) {
    for (int i = 0; i < view.planeCount; ++i) {
        ZuImage plane = view.Plane(i);
        plane.HighPassFilter(plane, sigma, false);
    }
}

}  // namespace

void ZuImage::LocalAutoLevels(ZuImage const& src, int r, bool highPass) {
    Require(r >= 1, ippStsBadArgErr);
    Require(src.planeCount > 0, ippStsSizeErr);
    const IppiSize resultSize = ResultSize(src.size, r);
    Require(resultSize.width > 0 && resultSize.height > 0, ippStsSizeErr);
    if (planeCount != 0) {
        Require(planeCount == src.planeCount && size.width == resultSize.width &&
                    size.height == resultSize.height,
                ippStsSizeErr);
    }
    Require(!SharePlanes(*this, src), ippStsBadArgErr);

    const int side = 2 * r + 1;
    std::vector<unsigned char> mask(std::size_t(side) * side, 1);
    const ZuImage inside = src.Sub_Section(r);
    ZuImage hi;
    ZuImage lo;
    LocalExtremes(hi, lo, inside, mask, side);

    const double sigma = kSmoothingPerRadius * float(r);
    hi.Gaussian_IIR_Blur(hi, sigma);
    lo.Gaussian_IIR_Blur(lo, sigma);

    ZuImage hi2 = hi.Sub_Section(kInnerMargin);
    ZuImage lo2 = lo.Sub_Section(kInnerMargin);
    const ZuImage hi4 = hi2.Sub_Section(kInnerMargin);
    const ZuImage lo4 = lo2.Sub_Section(kInnerMargin);
    const ZuImage s4 = inside.Sub_Section(2 * kInnerMargin);

    ZuImage range;
    range = hi4 - lo4;
    range *= -1.0f;
    range += 1.0f;
    range *= s4;
    *this = s4 - lo4;
    *this += range;

    if (!highPass)
        return;
    HighPassInPlace(hi2, float(r));
    HighPassInPlace(lo2, float(r));
    const ZuImage hiDetail = hi2.Sub_Section(kInnerMargin);
    const ZuImage loDetail = lo2.Sub_Section(kInnerMargin);
    OverlayBlend(*this, hiDetail);
    OverlayBlend(*this, loDetail);
}
