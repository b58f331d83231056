// The local-levels kernel: its examples, bit-for-bit agreement with a plain scalar loop over
// contiguous arrays of exactly rows * cols floats, the refused shapes, empty and in-place calls.
#include "sharpen/local_levels_kernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "platform/ipp/ipp_memory.h"
#include "platform/ipp/ipp_types.h"

namespace {

float RefLevels(float src, float low, float high) {
    const float scaled = (1.0f - (high - low)) * src;
    return scaled + (src - low);
}

// Exactly n floats, 64-byte aligned, so a read or write past the last row shows under ASan.
class Floats {
  public:
    explicit Floats(int n) : n_(n), data_(static_cast<float*>(ippMalloc(4 * (n > 0 ? n : 1)))) {}
    float* data() { return data_.get(); }
    const float* data() const { return data_.get(); }
    float& operator[](int i) { return data_.get()[i]; }
    float operator[](int i) const { return data_.get()[i]; }
    void Fill(float v) {
        for (int i = 0; i < n_; ++i)
            data_.get()[i] = v;
    }
    void FillRandom(std::uint32_t seed) {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<float> dist(-0.5f, 1.5f);
        for (int i = 0; i < n_; ++i)
            data_.get()[i] = dist(gen);
    }

  private:
    int n_;
    ipp_memory::Buffer<float> data_;
};

struct Arrays {
    Floats src, low, high, dst;
    explicit Arrays(int n) : src(n), low(n), high(n), dst(n) {
        src.FillRandom(n * 3 + 1);
        low.FillRandom(n * 5 + 2);
        high.FillRandom(n * 7 + 3);
        dst.Fill(-9.0f);
    }
};

// Index of the first element of dst that differs bit for bit from the scalar loop, or -1.
int FirstMismatch(const Arrays& a, int n) {
    for (int i = 0; i < n; ++i) {
        const float expected = RefLevels(a.src[i], a.low[i], a.high[i]);
        const float got = a.dst[i];
        if (std::memcmp(&expected, &got, sizeof got) != 0)
            return i;
    }
    return -1;
}

float Levels(float src, float low, float high) {
    Arrays a(4);
    a.src.Fill(src);
    a.low.Fill(low);
    a.high.Fill(high);
    LocalAutoLevelsZu(a.src.data(), a.low.data(), a.high.data(), a.dst.data(), 1, 4);
    return a.dst[0];
}

TEST(LocalAutoLevels, Examples) {
    const float cases[][4] = {
        {0.5f, 0.25f, 0.75f, 0.5f},
        {0.3f, 0.0f, 1.0f, 0.3f},    // full range returns src
        {0.2f, 0.4f, 0.6f, -0.04f},  // not clamped
        {0.9f, 0.1f, 0.3f, 1.52f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Levels(c[0], c[1], c[2]), c[3]) << c[0] << " " << c[1] << " " << c[2];
}

// Rows are cols floats apart with no padding; an odd row count leaves the threads unequal runs.
TEST(LocalAutoLevels, MatchesScalarLoopOverContiguousRows) {
    const int shapes[][2] = {{3, 4}, {3, 8}, {1, 4}, {317, 1004}, {5, 12}};
    for (const auto& [rows, cols] : shapes) {
        const int n = rows * cols;
        Arrays a(n);
        LocalAutoLevelsZu(a.src.data(), a.low.data(), a.high.data(), a.dst.data(), rows, cols);
        EXPECT_EQ(FirstMismatch(a, n), -1) << rows << " x " << cols;
    }
}

// A width that is not a multiple of 4 would make groups cross rows and the last one run past the
// arrays; a misaligned dst would fault on the aligned stores. Both are refused with nothing
// written.
TEST(LocalAutoLevels, RefusesWidthsAndAlignmentItCannotHandle) {
    for (int cols : {1, 2, 3, 5, 6, 7, 9, 1001}) {
        const int rows = 3, n = rows * cols;
        Arrays a(n);
        try {
            LocalAutoLevelsZu(a.src.data(), a.low.data(), a.high.data(), a.dst.data(), rows, cols);
            ADD_FAILURE() << "cols " << cols << " accepted";
        } catch (IppStatus status) {
            EXPECT_EQ(status, ippStsSizeErr) << cols;
        }
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(a.dst[i], -9.0f) << "cols " << cols << " element " << i;
    }
    Arrays a(2 * 8 + 1);
    try {
        LocalAutoLevelsZu(a.src.data(), a.low.data(), a.high.data(), a.dst.data() + 1, 2, 8);
        ADD_FAILURE() << "misaligned dst accepted";
    } catch (IppStatus status) {
        EXPECT_EQ(status, ippStsStepErr);
    }
    for (int i = 0; i < 2 * 8 + 1; ++i)
        ASSERT_EQ(a.dst[i], -9.0f) << i;
}

TEST(LocalAutoLevels, NoRowsOrNoColumnsWriteNothing) {
    Arrays a(16);
    for (const auto& [rows, cols] :
         {std::pair{0, 4}, std::pair{-2, 4}, std::pair{4, 0}, std::pair{4, -4}, std::pair{4, -3}}) {
        EXPECT_NO_THROW(
            LocalAutoLevelsZu(a.src.data(), a.low.data(), a.high.data(), a.dst.data(), rows, cols))
            << rows << " x " << cols;
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(a.dst[i], -9.0f) << rows << " x " << cols;
    }
}

TEST(LocalAutoLevels, InPlaceEqualsSeparateOutput) {
    const int rows = 7, cols = 12, n = rows * cols;
    for (int which = 0; which < 3; ++which) {
        Arrays a(n);
        LocalAutoLevelsZu(a.src.data(), a.low.data(), a.high.data(), a.dst.data(), rows, cols);
        Floats* input[] = {&a.src, &a.low, &a.high};
        float* inPlace = input[which]->data();
        LocalAutoLevelsZu(a.src.data(), a.low.data(), a.high.data(), inPlace, rows, cols);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(inPlace[i], a.dst[i]) << "dst = input " << which << ", element " << i;
    }
}

}  // namespace
