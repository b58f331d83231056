// Per-pixel functions, plane extrema and thresholds of ZuImage.
#include "image/zu_image.h"
#include "platform/ipp/ipp.h"

void ZuImage::Sqrt() {
    for (int i = 0; i < planeCount; ++i) {
        ippiSqrt_32f_C1R(planes[i], steps[i], planes[i], steps[i], size);
    }
}

void ZuImage::Sqrt(ZuImage const& src) {
    EnsureShapedLike(src);
    for (int i = 0; i < planeCount; ++i) {
        ippiSqrt_32f_C1R(src.planes[i], src.steps[i], planes[i], steps[i], size);
    }
}

void ZuImage::Exp() {
    for (int i = 0; i < planeCount; ++i)
        ippiExp_32f_C1IR(planes[i], steps[i], size);
}

void ZuImage::Log() {
    for (int i = 0; i < planeCount; ++i)
        ippiLn_32f_C1IR(planes[i], steps[i], size);
}

void ZuImage::Log(ZuImage const& src) {
    EnsureShapedLike(src);
    for (int i = 0; i < planeCount; ++i) {
        ippiLn_32f_C1R(src.planes[i], src.steps[i], planes[i], steps[i], size);
    }
}

void ZuImage::Abs() {
    for (int i = 0; i < planeCount; ++i)
        ippiAbs_32f_C1IR(planes[i], steps[i], size);
}

void ZuImage::Abs(ZuImage const& src) {
    EnsureShapedLike(src);
    for (int i = 0; i < planeCount; ++i) {
        ippiAbs_32f_C1R(src.planes[i], src.steps[i], planes[i], steps[i], size);
    }
}

float ZuImage::Min() const {
    float value = 0.0f;
    ippiMin_32f_C1R(planes[0], steps[0], size, &value);
    return value;
}

float ZuImage::Max() const {
    float value = 0.0f;
    ippiMax_32f_C1R(planes[0], steps[0], size, &value);
    return value;
}

void ZuImage::Threshold(ZuImage const& src, float ltThr, float ltVal, float gtThr, float gtVal) {
    EnsureShapedLike(src);
    for (int i = 0; i < planeCount; ++i) {
        ippiThreshold_LTValGTVal_32f_C1R(src.planes[i], src.steps[i], planes[i], steps[i], size,
                                         ltThr, ltVal, gtThr, gtVal);
    }
}

void ZuImage::Threshold(float ltThr, float ltVal, float gtThr, float gtVal) {
    for (int i = 0; i < planeCount; ++i) {
        ippiThreshold_LTValGTVal_32f_C1IR(planes[i], steps[i], size, ltThr, ltVal, gtThr, gtVal);
    }
}

void ZuImage::Threshold_I(float x) {
    Threshold(0.0f, 0.0f, x, x);
}

void ZuImage::Threshold_GT(ZuImage const& src, float x) {
    EnsureShapedLike(src);
    for (int i = 0; i < planeCount; ++i) {
        ippiThreshold_GT_32f_C1R(src.planes[i], src.steps[i], planes[i], steps[i], size, x);
    }
}

void ZuImage::Threshold_LT(ZuImage const& src, float x) {
    EnsureShapedLike(src);
    for (int i = 0; i < planeCount; ++i) {
        ippiThreshold_LT_32f_C1R(src.planes[i], src.steps[i], planes[i], steps[i], size, x);
    }
}
