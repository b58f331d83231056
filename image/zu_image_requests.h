// Blend requests: made by ZuImage::Blend_R and ZuImage::OverlayBlend_R, computed when assigned to
// an image. They own nothing; both images must outlive the assignment.
#pragma once

class ZuImage;

struct ImageBlendParameters {
    const ZuImage* a;  // the image whose Blend_R made the request
    const ZuImage* b;
    float opacity;  // a fraction
};

struct ImageOverlayBlendParameters {
    const ZuImage* a;  // the image whose OverlayBlend_R made the request
    const ZuImage* b;
};
