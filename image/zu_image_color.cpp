// Colour twist and RGB to Lab conversion over planes 0, 1 and 2 of an image. Every plane of an
// operand is addressed with its plane-0 step.
#include <memory>

#include "image/zu_image.h"
#include "platform/ipp/ipp.h"

namespace {

bool HasThreePlanes(ZuImage const& image) {
    return image.planeCount >= 3;
}

// Both operations read the source over this image's size; a smaller source is refused before
// anything is allocated or written, rather than read out of bounds.
void RequireSourceCovers(ZuImage const& src, ZuImage const& dst) {
    if (dst.planeCount != 0 &&
        (src.size.width < dst.size.width || src.size.height < dst.size.height))
        throw ippStsSizeErr;
}

}  // namespace

// A destination with fewer planes than src grows to src's count; a view or external destination
// cannot grow, so Expend refuses it before anything is written.
void ZuImage::Color_Twist(ZuImage const& src, float const (&m)[3][4]) {
    RequireSourceCovers(src, *this);
    if (planeCount == 0) {
        Init(src);
    } else if (planeCount < src.planeCount) {
        Expend(src);
    }
    // The twist reads and writes three planes of each image; fewer would be read out of bounds.
    if (!HasThreePlanes(src) || !HasThreePlanes(*this)) {
        return;
    }
    ippiColorTwist_32f_P3R(src.planes, src.steps[0], planes, steps[0], size, m);
}

void ZuImage::Color_Twist(float const (&m)[3][4]) {
    if (!HasThreePlanes(*this)) {
        return;
    }
    ippiColorTwist_32f_P3R(planes, steps[0], planes, steps[0], size, m);
}

void ZuImage::Convert_RGB_to_LAB(ZuImage const& src) {
    RequireSourceCovers(src, *this);
    EnsureShapedLike(src);
    if (!HasThreePlanes(src) || !HasThreePlanes(*this)) {
        return;
    }
    int bufferStep = 0;
    ipp_memory::Plane<Ipp32f> buffer(ippiMalloc_32f_C3(size.width, size.height, &bufferStep));
    if (buffer == nullptr) {
        throw NO_MEMORY_ERROR();
    }
    // The buffer has this image's size, so the source is interleaved over that size too; a
    // larger source would otherwise overrun it.
    ippiCopy_32f_P3C3R(src.planes, src.steps[0], buffer.get(), bufferStep, size);
    ippiRGBToLab_32f_C3R(buffer.get(), bufferStep, buffer.get(), bufferStep, size);
    ippiCopy_32f_C3P3R(buffer.get(), bufferStep, planes, steps[0], size);
}

void ZuImage::Convert_RGB_to_LAB() {
    if (!HasThreePlanes(*this)) {
        return;
    }
    Convert_RGB_to_LAB(*this);
}
