// Kernel construction: the two shapes, caller taps, and the refused arguments.
#include "filters/kernel.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "platform/ipp/ipp_types.h"

namespace {

struct ShapeCase {
    const char* name;
    Kernel::KERNEL_TYPE type;
    int radius;
    int sigma;
    std::vector<float> taps;
    float tolerance;
};

class KernelShape : public ::testing::TestWithParam<ShapeCase> {};

// Checks the radius, the size of 2r + 1, the sigma and ownership first, and asserts the tap count
// so the loop never indexes past the expected vector.
TEST_P(KernelShape, BuildsTheTaps) {
    const ShapeCase& c = GetParam();
    Kernel k(c.type, c.radius, c.sigma);
    EXPECT_EQ(k.radius, c.radius);
    EXPECT_EQ(k.size, 2 * c.radius + 1);
    EXPECT_EQ(k.sigma, c.sigma);
    EXPECT_TRUE(k.ownsTaps);
    ASSERT_EQ(static_cast<size_t>(k.size), c.taps.size());
    for (int i = 0; i < k.size; ++i)
        EXPECT_NEAR(k.taps[i], c.taps[i], c.tolerance) << "tap " << i;
}

// For Sparse3 the 0.25, 0.5, 0.25 land on taps 0, r and 2r (0, 3 and 6), and every other tap is
// zero, so these cases compare with a tolerance of 0.
INSTANTIATE_TEST_SUITE_P(
    Shapes, KernelShape,
    ::testing::Values(
        ShapeCase{"Sparse1", Kernel::KERNEL_SPARSE_121, 1, 0, {0.25f, 0.5f, 0.25f}, 0.0f},
        ShapeCase{
            "Sparse3", Kernel::KERNEL_SPARSE_121, 3, 0, {0.25f, 0, 0, 0.5f, 0, 0, 0.25f}, 0.0f},
        // The last of the three writes lands on the only tap.
        ShapeCase{"Sparse0", Kernel::KERNEL_SPARSE_121, 0, 0, {0.25f}, 0.0f},
        ShapeCase{"Gauss0", Kernel::KERNEL_GAUSSIAN, 0, 3, {1.0f}, 0.0f},
        ShapeCase{"Gauss2Sigma1",
                  Kernel::KERNEL_GAUSSIAN,
                  2,
                  1,
                  {0.0545f, 0.2442f, 0.4026f, 0.2442f, 0.0545f},
                  1e-4f},
        // Any value other than 0 selects the Gaussian.
        ShapeCase{"OtherValueIsGaussian",
                  static_cast<Kernel::KERNEL_TYPE>(7),
                  1,
                  1,
                  {0.274069f, 0.451863f, 0.274069f},
                  1e-6f}),
    [](const auto& info) { return std::string(info.param.name); });

// With radius 12 and sigma 4, each tap must equal its mirror exactly, and the 25 taps, summed in
// float, must come within 1e-6 of 1.
TEST(Kernel, GaussianTapsAreSymmetricAndSumToOne) {
    Kernel k(Kernel::KERNEL_GAUSSIAN, 12, 4);
    float sum = 0.0f;
    for (int i = 0; i < k.size; ++i) {
        EXPECT_EQ(k.taps[i], k.taps[k.size - 1 - i]);
        sum += k.taps[i];
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
}

// A kernel built from caller taps keeps the caller's pointer itself, reports a sigma of 0 and does
// not own the array, so the array still reads 1.0 once the kernel has gone.
TEST(Kernel, WrapsCallerTapsWithoutOwningThem) {
    float taps[] = {1.0f, 0.0f, 0.0f};
    {
        Kernel k(taps, 1);
        EXPECT_EQ(k.taps, taps);
        EXPECT_EQ(k.size, 3);
        EXPECT_EQ(k.sigma, 0);
        EXPECT_FALSE(k.ownsTaps);
    }  // releasing a stack array here would be caught by ASan
    EXPECT_EQ(taps[0], 1.0f);
}

// A negative radius is refused by all three constructors, as is a Gaussian of radius 1 << 30,
// whose size of 2r + 1 would pass the int range, and a Gaussian with sigma 0. The sparse shape
// with sigma 0 is accepted.
TEST(Kernel, RefusesRadiiAndSigmaItCannotBuild) {
    float taps[3] = {};
    EXPECT_THROW(Kernel(Kernel::KERNEL_SPARSE_121, -1, 0), IppStatus);
    EXPECT_THROW(Kernel(Kernel::KERNEL_GAUSSIAN, -2, 1), IppStatus);
    EXPECT_THROW(Kernel(taps, -1), IppStatus);
    EXPECT_THROW(Kernel(Kernel::KERNEL_GAUSSIAN, 1 << 30, 1), IppStatus);
    EXPECT_THROW(Kernel(Kernel::KERNEL_GAUSSIAN, 2, 0), IppStatus);
    EXPECT_NO_THROW(Kernel(Kernel::KERNEL_SPARSE_121, 2, 0));  // sigma is not read there
}

// Copies would release owned taps twice.
static_assert(!std::is_copy_constructible_v<Kernel> && !std::is_copy_assignable_v<Kernel>);

}  // namespace
