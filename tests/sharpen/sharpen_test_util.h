// Helpers of the sharpening tests: an owned test plane and a plane comparison that reports the
// largest difference and where it is.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>

#include "platform/ipp/ipp_memory.h"

namespace sharpen_test {

// A float plane from the plane allocator (64-byte aligned rows, pitch a multiple of 64 bytes).
class TestPlane {
  public:
    TestPlane(int width, int height) : width_(width), height_(height) {
        data_ = ippiMalloc_32f_C1(width, height, &step_);
        EXPECT_NE(data_, nullptr);
    }
    TestPlane(const TestPlane&) = delete;
    TestPlane& operator=(const TestPlane&) = delete;
    ~TestPlane() { ippiFree(data_); }

    float* data() { return data_; }
    const float* data() const { return data_; }
    int step() const { return step_; }
    int stride() const { return step_ / 4; }
    int width() const { return width_; }
    int height() const { return height_; }
    float* row(int y) { return data_ + static_cast<std::ptrdiff_t>(y) * stride(); }
    const float* row(int y) const { return data_ + static_cast<std::ptrdiff_t>(y) * stride(); }
    float& at(int x, int y) { return row(y)[x]; }
    float at(int x, int y) const { return row(y)[x]; }

    // Every float of every row, the padding past the width included.
    void FillAll(float v) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < stride(); ++x)
                row(y)[x] = v;
    }
    void FillRandom(std::uint32_t seed, float lo, float hi) {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<float> dist(lo, hi);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < stride(); ++x)
                row(y)[x] = dist(gen);
    }

  private:
    int width_, height_, step_ = 0;
    float* data_ = nullptr;
};

// |a - b| <= tolerance over a width x height region; on failure names the worst pixel.
template <typename A, typename B>
::testing::AssertionResult RegionsNear(const A& a, const B& b, int width, int height,
                                       double tolerance) {
    double worst = -1.0;
    int wx = 0, wy = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double d = std::fabs(static_cast<double>(a(x, y)) - static_cast<double>(b(x, y)));
            if (!(d <= worst) || std::isnan(d)) {
                worst = std::isnan(d) ? INFINITY : d;
                wx = x;
                wy = y;
            }
        }
    if (worst <= tolerance)
        return ::testing::AssertionSuccess();
    std::ostringstream msg;
    msg.precision(9);
    msg << "largest difference " << worst << " at (" << wx << ", " << wy << "): " << a(wx, wy)
        << " vs " << b(wx, wy) << ", tolerance " << tolerance;
    return ::testing::AssertionFailure() << msg.str();
}

// Bit-for-bit equality over a region.
template <typename A, typename B>
::testing::AssertionResult RegionsIdentical(const A& a, const B& b, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float va = a(x, y), vb = b(x, y);
            if (std::memcmp(&va, &vb, sizeof va) != 0) {
                std::ostringstream msg;
                msg.precision(9);
                msg << "first difference at (" << x << ", " << y << "): " << va << " vs " << vb;
                return ::testing::AssertionFailure() << msg.str();
            }
        }
    return ::testing::AssertionSuccess();
}

inline auto View(const TestPlane& p) {
    return [&p](int x, int y) { return p.at(x, y); };
}

}  // namespace sharpen_test
