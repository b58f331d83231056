// Comparisons for image tests: a plane against rows of expected values, and two images pixel for
// pixel (bit for bit), each naming the first pixel that differs.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/zu_image.h"
#include "tests/image/image_fill.h"

using Rows = std::vector<std::vector<float>>;

inline void SetRows(ZuImage& image, int plane, const Rows& rows) {
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[y].size()); ++x)
            PixelRef(image, plane, x, y) = rows[y][x];
}

inline ::testing::AssertionResult PlaneIs(const ZuImage& image, int plane, const Rows& rows) {
    if (image.size.height != int(rows.size()) || image.size.width != int(rows[0].size()))
        return ::testing::AssertionFailure()
               << "size " << image.size.width << "x" << image.size.height << ", expected "
               << rows[0].size() << "x" << rows.size();
    for (int y = 0; y < image.size.height; ++y)
        for (int x = 0; x < image.size.width; ++x)
            if (Pixel(image, plane, x, y) != rows[y][x])
                return ::testing::AssertionFailure()
                       << "plane " << plane << " (" << x << ", " << y
                       << "): " << Pixel(image, plane, x, y) << ", expected " << rows[y][x];
    return ::testing::AssertionSuccess();
}

// Same plane count, size and bits of every pixel (NaN payloads included).
inline ::testing::AssertionResult SamePixels(const ZuImage& a, const ZuImage& b) {
    if (a.planeCount != b.planeCount || a.size.width != b.size.width ||
        a.size.height != b.size.height)
        return ::testing::AssertionFailure() << "planes or size differ";
    for (int p = 0; p < a.planeCount; ++p)
        for (int y = 0; y < a.size.height; ++y)
            for (int x = 0; x < a.size.width; ++x) {
                const float u = Pixel(a, p, x, y), v = Pixel(b, p, x, y);
                if (std::memcmp(&u, &v, sizeof u) != 0)
                    return ::testing::AssertionFailure()
                           << "plane " << p << " (" << x << ", " << y << "): " << u << " vs " << v;
            }
    return ::testing::AssertionSuccess();
}

// An owned deep copy, to compare an image with itself before an operation.
inline ZuImage Snapshot(const ZuImage& image) {
    ZuImage copy;
    copy = image;
    return copy;
}
