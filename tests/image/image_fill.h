// Small helpers for image tests: fill planes from a function and read them back.
#pragma once

#include <functional>

#include "image/zu_image.h"

inline float& PixelRef(ZuImage& image, int plane, int x, int y) {
    return image.planes[plane][std::ptrdiff_t(y) * (image.steps[plane] / 4) + x];
}

inline float Pixel(const ZuImage& image, int plane, int x, int y) {
    return image.planes[plane][std::ptrdiff_t(y) * (image.steps[plane] / 4) + x];
}

inline void Fill(ZuImage& image, const std::function<float(int, int, int)>& value) {
    for (int p = 0; p < image.planeCount; ++p)
        for (int y = 0; y < image.size.height; ++y)
            for (int x = 0; x < image.size.width; ++x)
                PixelRef(image, p, x, y) = value(p, x, y);
}

// A value that differs for every plane, column and row.
inline float Marker(int p, int x, int y) {
    return float(p * 10000 + y * 100 + x);
}
