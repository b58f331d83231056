// Requests made by ZuImage's _R methods (Blend_R, OverlayBlend_R, Dilate_R, Erode_R), computed when
// assigned to an image. They own nothing; the images and masks they name must outlive the
// assignment.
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

struct ImageDilateParameters {
    const ZuImage* src;   // the image whose Dilate_R made the request
    unsigned char* mask;  // maskSize x maskSize bytes, row after row; non-zero cells count
    int maskSize;
};

struct ImageErodeParameters {
    const ZuImage* src;  // the image whose Erode_R made the request
    unsigned char* mask;
    int maskSize;
};
