#include "plugin/depth_table.h"
#include "plugin/ipp_overloads.h"
#include "plugin/whole_image_conversion.h"

namespace {

// Integer samples: one plane converts straight into the host's buffer; two or three are
// converted into scratch planes of the whole image, then interleaved. Always toward zero: these
// conversions carry values across unchanged, they do not bring them back from [0, 1].
template <typename T>
void ToHostTruncated(const ZuImage& image, const DepthKindRow& depth, T* host, int hostRowBytes) {
    if (image.planeCount == 1) {
        IppiConvert(image.planes[0], image.steps[0], host, hostRowBytes, image.size, ippRndZero);
        return;
    }
    ScratchSet scratch(depth.allocate, image.size.width, image.size.height, image.planeCount);
    scratch.RequireComplete();
    T* planes[3] = {static_cast<T*>(scratch.planes[0]), static_cast<T*>(scratch.planes[1]),
                    static_cast<T*>(scratch.planes[2])};
    for (int i = 0; i < image.planeCount; ++i) {
        IppiConvert(image.planes[i], image.steps[i], planes[i], scratch.steps[i], image.size,
                    ippRndZero);
    }
    if (image.planeCount == 2) {
        IppiCopyP2C2(planes, scratch.steps[0], host, hostRowBytes, image.size);
    } else {
        IppiCopyP3C3(planes, scratch.steps[0], host, hostRowBytes, image.size);
    }
}

// Float samples are only interleaved, every plane addressed with plane 0's pitch.
void ToHostFloats(const ZuImage& image, Ipp32f* host, int hostRowBytes) {
    switch (image.planeCount) {
        case 1:
            IppiConvert(image.planes[0], image.steps[0], host, hostRowBytes, image.size,
                        ippRndZero);
            break;
        case 2:
            IppiCopyP2C2(image.planes, image.steps[0], host, hostRowBytes, image.size);
            break;
        default:
            IppiCopyP3C3(image.planes, image.steps[0], host, hostRowBytes, image.size);
            break;
    }
}

}  // namespace

void ConvertToPS(const ZuImage& image, PS_Database& database) {
    const DepthKindRow* depth = DepthKindRowOf(database.depthKind);
    if (depth == nullptr || image.planeCount < 1 || image.planeCount > 3) {
        throw ippStsNotSupportedModeErr;
    }
    if (image.size.width <= 0 || image.size.height <= 0) {
        return;
    }
    switch (database.depthKind) {
        case kDepth8:
            ToHostTruncated(image, *depth, static_cast<Ipp8u*>(database.outData),
                            database.outRowBytes);
            break;
        case kDepth16:
            ToHostTruncated(image, *depth, static_cast<Ipp16u*>(database.outData),
                            database.outRowBytes);
            break;
        default:
            ToHostFloats(image, static_cast<Ipp32f*>(database.outData), database.outRowBytes);
            break;
    }
}
