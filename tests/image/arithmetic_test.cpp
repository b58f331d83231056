/*
 * Checks ZuImage's arithmetic operators, both the forms that build a result into an assigned
 * destination and the in-place forms, against per-pixel formulas compared exactly. The fixture
 * fills two 5x3 three-plane images from X and Y, whose values change with plane, column and row,
 * so a swapped operand or a misplaced pixel changes the result. Destinations that are empty,
 * smaller or the operand itself show which geometry the result takes. The in-place tests show that
 * a one-plane multiplier scales every plane, while a one-plane addend changes only plane 0.
 */
#include <gtest/gtest.h>

#include "image/zu_image.h"
#include "tests/image/image_fill.h"

namespace {

// Each of plane, column and row adds a different weight, e.g. X(1, 2, 1) = 1 + 1 + 1 + 2 = 5.
float X(int p, int x, int y) {
    return 1.0f + p + 0.5f * x + 2.0f * y;
}
// The 0.25 can never be cancelled by the whole and half steps of the other terms, so Y is never 0
// and x / y divides safely; Y(0, 0, 2) = -0.75 is negative but not zero.
float Y(int p, int x, int y) {
    return 0.25f + 2.0f * p + x - 0.5f * y;
}

class DeferredArithmetic : public testing::Test {
  protected:
    DeferredArithmetic() : x(5, 3, 3), y(5, 3, 3) {
        Fill(x, X);
        Fill(y, Y);
    }

    // Recomputes every pixel from X and Y with the same float operation and compares exactly, so
    // the operator must apply that operation once per pixel with no other rounding.
    template <typename Expected>
    void ExpectEverywhere(const ZuImage& d, Expected expected) {
        ASSERT_EQ(d.planeCount, 3);
        for (int p = 0; p < 3; ++p)
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 5; ++i)
                    ASSERT_EQ(Pixel(d, p, i, j), expected(X(p, i, j), Y(p, i, j)))
                        << "plane " << p << " at " << i << "," << j;
    }

    ZuImage x;
    ZuImage y;
};

TEST_F(DeferredArithmetic, KeepsTheOperandOrderOfTheFormula) {
    ZuImage d;
    // Subtraction and division are not symmetric, so these two cases fail if the operands are
    // taken in the wrong order.
    d = x - y;
    ExpectEverywhere(d, [](float a, float b) { return a - b; });
    d = x / y;
    ExpectEverywhere(d, [](float a, float b) { return a / b; });
    d = x + y;
    ExpectEverywhere(d, [](float a, float b) { return a + b; });
    d = x * y;
    ExpectEverywhere(d, [](float a, float b) { return a * b; });
}

TEST_F(DeferredArithmetic, ScalarFormsAndNegation) {
    // A scalar expression yields an image that owns its planes, not one that refers to x.
    ZuImage d = x - 0.75f;
    EXPECT_EQ(d.storage, Owned);
    ExpectEverywhere(d, [](float a, float) { return a - 0.75f; });
    d = x / 4.0f;
    ExpectEverywhere(d, [](float a, float) { return a / 4.0f; });
    d = -x;
    ExpectEverywhere(d, [](float a, float) { return -a; });
}

TEST_F(DeferredArithmetic, CanWriteIntoItsOwnOperand) {
    // x is both the operand and the destination, so reading and writing the same pixels must still
    // give each pixel times 2.
    x = x * 2.0f;
    ExpectEverywhere(x, [](float a, float) { return a * 2.0f; });
}

TEST_F(DeferredArithmetic, EmptyDestinationTakesTheLeftOperandsGeometry) {
    ZuImage small(2, 2, 1);
    ZuImage d;
    d = small + x;  // left operand shapes the destination
    EXPECT_EQ(d.planeCount, 1);
    EXPECT_EQ(d.size.width, 2);
    // The destination takes small's 2x2 one-plane geometry, so only the overlapping part of x is
    // added.
    EXPECT_EQ(Pixel(d, 0, 1, 1), Pixel(small, 0, 1, 1) + X(0, 1, 1));
}

TEST_F(DeferredArithmetic, ASmallerDestinationGetsOnlyItsOwnPlanes) {
    // A destination that already has one plane keeps it, and the three-plane operands contribute
    // only their plane 0.
    ZuImage d(5, 3, 1);
    d = x + y;
    EXPECT_EQ(d.planeCount, 1);
    EXPECT_EQ(Pixel(d, 0, 4, 2), X(0, 4, 2) + Y(0, 4, 2));
}

TEST(InPlaceArithmetic, OnePlaneMultiplierMasksEveryPlane) {
    ZuImage image(4, 2, 3);
    Fill(image, X);
    ZuImage mask(4, 2, 1);
    // The mask value equals the column, so at column 3 every plane must be multiplied by 3.
    Fill(mask, [](int, int x, int) { return float(x); });
    image *= mask;
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(Pixel(image, p, 3, 1), X(p, 3, 1) * 3.0f);

    ZuImage perPlane(4, 2, 3);
    // A multiplier with as many planes as the image scales plane p by p + 2.
    Fill(perPlane, [](int p, int, int) { return float(p + 2); });
    image *= perPlane;
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(Pixel(image, p, 3, 1), X(p, 3, 1) * 3.0f * (p + 2));
}

TEST(InPlaceArithmetic, OnePlaneAddendChangesOnlyPlaneZero) {
    ZuImage image(4, 2, 3);
    Fill(image, X);
    ZuImage one(4, 2, 1);
    Fill(one, [](int, int, int) { return 10.0f; });
    // Plane 0 at (1, 1) goes from 3.5 to 13.5, both exact, so the following -= restores 3.5
    // exactly.
    image += one;
    EXPECT_EQ(Pixel(image, 0, 1, 1), X(0, 1, 1) + 10.0f);
    EXPECT_EQ(Pixel(image, 1, 1, 1), X(1, 1, 1));
    image -= one;
    EXPECT_EQ(Pixel(image, 0, 1, 1), X(0, 1, 1));
}

TEST(InPlaceArithmetic, DivisionDividesThisImageByTheOperand) {
    ZuImage image(3, 1, 1);
    // Values 12, 24 and 36 divided by 4 give 9 at column 2.
    Fill(image, [](int, int x, int) { return float(12 * (x + 1)); });
    ZuImage divisor(3, 1, 1);
    Fill(divisor, [](int, int, int) { return 4.0f; });
    image /= divisor;
    EXPECT_EQ(Pixel(image, 0, 2, 0), 9.0f);
}

TEST(InPlaceArithmetic, ScalarOperatorsAndDivisionByZero) {
    ZuImage image(3, 2, 2);
    Fill(image, X);
    image /= 0.0f;  // refused: nothing changes
    EXPECT_EQ(Pixel(image, 1, 2, 1), X(1, 2, 1));
    image += 1.0f;
    image *= 2.0f;
    image -= 3.0f;
    image /= 2.0f;
    // X(1, 2, 1) = 5, so ((5 + 1) * 2 - 3) / 2 = 4.5; the earlier refused division must not have
    // changed the 5.
    EXPECT_EQ(Pixel(image, 1, 2, 1), ((X(1, 2, 1) + 1.0f) * 2.0f - 3.0f) / 2.0f);
}

}  // namespace
