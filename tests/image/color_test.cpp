// Colour twist and RGB to Lab conversion of ZuImage.
#include <gtest/gtest.h>

#include <cmath>

#include "image/zu_image.h"
#include "platform/ipp/ipp.h"
#include "tests/image/image_fill.h"
#include "tests/platform/scoped_seams.h"

namespace {

// y * y % 11 makes rows vary non-linearly, e.g. Pattern(1, 3, 2) = 0.2 + 0.039 - 0.028 = 0.211.
float Pattern(int plane, int x, int y) {
    return 0.1f * float(plane + 1) + 0.013f * float(x) - 0.007f * float(y * y % 11);
}

// This overload fills every plane of the image; the division by 4 turns each plane's step into a
// float index, as with four-byte floats.
void Fill(ZuImage& image) {
    for (int p = 0; p < image.planeCount; ++p)
        for (int y = 0; y < image.size.height; ++y)
            for (int x = 0; x < image.size.width; ++x)
                image.planes[p][y * (image.steps[p] / 4) + x] = Pattern(p, x, y);
}

// Each row holds three plane coefficients and then an offset in column 3, as the expected sum in
// the test below shows.
constexpr float kYuvToRgb[3][4] = {
    {1.0f, -0.0009f, 1.4017f, 0.0f},
    {1.0f, -0.3437f, -0.7142f, 0.0f},
    {1.0f, 1.7722f, 0.001f, 0.0f},
};

// Three destinations (empty, the source passed as itself, and the one-argument form) must all
// match the direct sum exactly, so the twist must round like c0, c1, c2 and then the offset, in
// that order.
TEST(ColorTwist, AgreesWithADirectSumAndInPlaceEqualsSeparate) {
    ZuImage src(9, 6, 3);
    Fill(src);
    ZuImage separate;
    separate.Color_Twist(src, kYuvToRgb);
    ZuImage inPlace(9, 6, 3);
    Fill(inPlace);
    inPlace.Color_Twist(inPlace, kYuvToRgb);
    ZuImage inPlaceOneArg(9, 6, 3);
    Fill(inPlaceOneArg);
    inPlaceOneArg.Color_Twist(kYuvToRgb);
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 9; ++x) {
                const float c0 = Pattern(0, x, y), c1 = Pattern(1, x, y), c2 = Pattern(2, x, y);
                const float expected = kYuvToRgb[k][0] * c0 + kYuvToRgb[k][1] * c1 +
                                       kYuvToRgb[k][2] * c2 + kYuvToRgb[k][3];
                ASSERT_EQ(Pixel(separate, k, x, y), expected);
                ASSERT_EQ(Pixel(inPlace, k, x, y), expected);
                ASSERT_EQ(Pixel(inPlaceOneArg, k, x, y), expected);
            }
}

// Multiplying by 1 and adding 0 is exact, so the identity must copy each pixel unchanged and the
// shifted matrix must add exactly its column-3 offset.
TEST(ColorTwist, IdentityWithOffsetsAddsTheOffsets) {
    const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const float shifted[3][4] = {{1, 0, 0, 0.5f}, {0, 1, 0, -2}, {0, 0, 1, 8}};
    ZuImage src(5, 4, 3);
    Fill(src);
    ZuImage same;
    same.Color_Twist(src, identity);
    ZuImage moved;
    moved.Color_Twist(src, shifted);
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(Pixel(same, k, x, y), Pattern(k, x, y));
                EXPECT_EQ(Pixel(moved, k, x, y), Pattern(k, x, y) + shifted[k][3]);
            }
}

TEST(ColorTwist, DestinationGeometry) {
    const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    ZuImage four(4, 3, 4);
    Fill(four);

    // An empty destination takes every plane of the source; the fourth is not written.
    ZuImage empty;
    empty.Color_Twist(four, identity);
    // The destination takes all four planes of the source even though only the first three are
    // written.
    EXPECT_EQ(empty.planeCount, 4);
    EXPECT_EQ(empty.size.width, 4);
    EXPECT_EQ(empty.size.height, 3);

    // A two-plane destination grows to three and keeps its first two buffers.
    ZuImage three(4, 3, 3);
    Fill(three);
    ZuImage two(4, 3, 2);
    // These pointers are kept to show that the plane is added without reallocating the two
    // existing buffers.
    float* plane0 = two.planes[0];
    float* plane1 = two.planes[1];
    two.Color_Twist(three, identity);
    ASSERT_EQ(two.planeCount, 3);
    EXPECT_EQ(two.planes[0], plane0);
    EXPECT_EQ(two.planes[1], plane1);
    EXPECT_EQ(Pixel(two, 2, 3, 2), Pattern(2, 3, 2));

    // Planes from the fourth on are left alone.
    ZuImage dst(4, 3, 4);
    // Plane 3 is preset to -9 so that any write to it shows up.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            dst.planes[3][y * (dst.steps[3] / 4) + x] = -9.0f;
    dst.Color_Twist(four, identity);
    EXPECT_EQ(Pixel(dst, 0, 1, 1), Pattern(0, 1, 1));
    EXPECT_EQ(Pixel(dst, 3, 1, 1), -9.0f);
}

// The offsets of 5 would show in the pixels if the twist ran, so equality with Pattern proves that
// a one-plane image is not changed by either form.
TEST(ColorTwist, FewerThanThreePlanesIsLeftUntouched) {
    const float identity[3][4] = {{1, 0, 0, 5}, {0, 1, 0, 5}, {0, 0, 1, 5}};
    ZuImage one(3, 2, 1);
    Fill(one);
    one.Color_Twist(identity);
    ZuImage src(3, 2, 1);
    Fill(src);
    ZuImage dst(3, 2, 1);
    Fill(dst);
    dst.Color_Twist(src, identity);
    EXPECT_EQ(Pixel(one, 0, 2, 1), Pattern(0, 2, 1));
    EXPECT_EQ(Pixel(dst, 0, 2, 1), Pattern(0, 2, 1));
}

// bb holds the expected b* value, since b already holds the blue input.
struct LabCase {
    float r, g, b;
    float l, a, bb;
};

// Linear sRGB primaries, D65 white.
const LabCase kLabCases[] = {
    {1, 1, 1, 100, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {1, 0, 0, 53.24f, 80.09f, 67.20f},
    {0, 1, 0, 87.73f, -86.18f, 83.18f},
    {0, 0, 1, 32.30f, 79.19f, -107.86f},
    // Y below the cube-root limit takes the linear segment: L* = 903.3 Y.
    {0.004f, 0.004f, 0.004f, 3.6132f, 0, 0},
};

// Each colour takes one column of a single row. L* must be within 0.02, a* and b* within 0.05, and
// the in-place result must equal the separate one exactly.
TEST(ConvertRgbToLab, KnownColours) {
    const int n = int(std::size(kLabCases));
    ZuImage rgb(n, 1, 3);
    for (int i = 0; i < n; ++i) {
        rgb.planes[0][i] = kLabCases[i].r;
        rgb.planes[1][i] = kLabCases[i].g;
        rgb.planes[2][i] = kLabCases[i].b;
    }
    ZuImage lab;
    lab.Convert_RGB_to_LAB(rgb);
    ZuImage inPlace(n, 1, 3);
    inPlace.Copy(rgb);
    inPlace.Convert_RGB_to_LAB();
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(lab.planes[0][i], kLabCases[i].l, 0.02f) << i;
        EXPECT_NEAR(lab.planes[1][i], kLabCases[i].a, 0.05f) << i;
        EXPECT_NEAR(lab.planes[2][i], kLabCases[i].bb, 0.05f) << i;
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(inPlace.planes[p][i], lab.planes[p][i]);
    }
}

TEST(ConvertRgbToLab, WorkBufferShortageIsReported) {
    ZuImage rgb(4, 4, 3);
    Fill(rgb);
    ZuImage lab(4, 4, 3);
    Fill(lab);
    {
        // While the seam object lives, the conversion's allocation fails and the call throws
        // NO_MEMORY_ERROR; the check after the block shows that lab was not written before the
        // failure.
        const test_seams::FailPlaneAllocation failing(1);
        EXPECT_THROW(lab.Convert_RGB_to_LAB(rgb), NO_MEMORY_ERROR);
    }
    EXPECT_EQ(Pixel(lab, 1, 2, 3), Pattern(1, 2, 3));
}

}  // namespace
