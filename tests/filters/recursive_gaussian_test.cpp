// The recursive Gaussian against a plain double-precision run of the two recursions with the same
// start values, and the properties a Gaussian blur must have.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/filters/filter_test_support.h"

namespace {

using filter_test::FillRandom;
using filter_test::Identical;
using filter_test::MatchesReference;
using filter_test::Snapshot;

// Float samples between the passes and directions against all-double: a few float roundings of
// values in [0, 1].
constexpr double kIirTolerance = 2e-5;

// Young - van Vliet coefficients and the Triggs - Sdika boundary, written out plainly.
struct Reference {
    double a1, a2, a3, B, M[3][3];

    explicit Reference(double sigma) {
        const double q = sigma <= 2.5 ? 3.97156 - 4.14554 * std::sqrt(1 - 0.26891 * sigma)
                                      : 0.98711 * sigma - 0.9633;
        const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q * q + 0.422205 * q * q * q;
        const double b1 = 2.44413 * q + 2.85619 * q * q + 1.26661 * q * q * q;
        const double b2 = -(1.4281 * q * q + 1.26661 * q * q * q);
        const double b3 = 0.422205 * q * q * q;
        a1 = b1 / b0, a2 = b2 / b0, a3 = b3 / b0;
        B = 1 - (b1 + b2 + b3) / b0;
        const double D = (1 + a1 - a2 + a3) * (1 - a1 - a2 - a3) * (1 + a2 + (a1 - a3) * a3);
        const double m[3][3] = {
            {-a3 * a1 + 1 - a3 * a3 - a2, (a3 + a1) * (a2 + a3 * a1), a3 * (a1 + a3 * a2)},
            {a1 + a3 * a2, -(a2 - 1) * (a2 + a3 * a1), -(a3 * a1 + a3 * a3 + a2 - 1) * a3},
            {a3 * a1 + a2 + a1 * a1 - a2 * a2,
             a1 * a2 + a3 * a2 * a2 - a1 * a3 * a3 - a3 * a3 * a3 - a3 * a2 + a3,
             a3 * (a1 + a3 * a2)}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                M[i][j] = m[i][j] / D;
    }

    // Forward from three earlier outputs equal to x[0]'s steady response, backward from the
    // boundary values; all in double.
    std::vector<double> Line(const std::vector<double>& x) const {
        const int n = int(x.size());
        const double S = a1 + a2 + a3;
        std::vector<double> u(n + 3), w(n + 3);
        const double P = x[0] / (1 - S);
        u[0] = u[1] = u[2] = P;
        for (int i = 0; i < n; ++i)
            u[i + 3] = x[i] + a1 * u[i + 2] + a2 * u[i + 1] + a3 * u[i];
        const double uPlus = x[n - 1] / (1 - S), vPlus = uPlus / (1 - S);
        const double d[3] = {u[n + 2] - uPlus, u[n + 1] - uPlus, u[n] - uPlus};
        double v[3];
        for (int i = 0; i < 3; ++i)
            v[i] = M[i][0] * d[0] + M[i][1] * d[1] + M[i][2] * d[2] + vPlus;
        // w runs backwards: w[n + 2] is the last sample, w[n + 3..] would be beyond it.
        std::vector<double> out(n);
        double w1 = B * B * v[0], w2 = B * B * v[1], w3 = B * B * v[2];
        out[n - 1] = w1;
        for (int i = n - 2; i >= 0; --i) {
            const double wi = B * B * u[i + 3] + a1 * w1 + a2 * w2 + a3 * w3;
            w3 = w2, w2 = w1, w1 = wi;
            out[i] = wi;
        }
        return out;
    }
};

// Rows, then columns, of one plane, in double.
std::vector<double> ReferenceBlur(const ZuImage& src, int p, double sigma) {
    const Reference ref(sigma);
    const int w = src.size.width, h = src.size.height;
    std::vector<double> plane(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        std::vector<double> line(w);
        for (int x = 0; x < w; ++x)
            line[x] = Pixel(src, p, x, y);
        line = ref.Line(line);
        for (int x = 0; x < w; ++x)
            plane[size_t(y) * w + x] = line[x];
    }
    for (int x = 0; x < w; ++x) {
        std::vector<double> line(h);
        for (int y = 0; y < h; ++y)
            line[y] = plane[size_t(y) * w + x];
        line = ref.Line(line);
        for (int y = 0; y < h; ++y)
            plane[size_t(y) * w + x] = line[y];
    }
    return plane;
}

struct IirCase {
    const char* name;
    int w, h, planes;
    double sigma;
};

class IirAgainstDoubleRecursion : public ::testing::TestWithParam<IirCase> {};

TEST_P(IirAgainstDoubleRecursion, Matches) {
    const IirCase& c = GetParam();
    ZuImage src(c.w, c.h, c.planes), out;
    FillRandom(src, 41, 0.0f, 1.0f);
    out.Gaussian_IIR_Blur(src, c.sigma);
    std::vector<std::vector<double>> expected;
    for (int p = 0; p < c.planes; ++p)
        expected.push_back(ReferenceBlur(src, p, c.sigma));
    EXPECT_TRUE(MatchesReference(
        out, [&](int p, int x, int y) { return expected[p][size_t(y) * c.w + x]; }, kIirTolerance));
}

INSTANTIATE_TEST_SUITE_P(
    Table, IirAgainstDoubleRecursion,
    ::testing::Values(IirCase{"Smallest", 3, 3, 1, 1.0}, IirCase{"ThreeRows", 23, 3, 1, 1.5},
                      IirCase{"ThreeColumns", 3, 23, 1, 1.5},
                      IirCase{"HalfPixelSigma", 17, 13, 1, 0.5},
                      // The last sigma of the square-root formula, and one just past it.
                      IirCase{"Sigma2p5", 19, 21, 1, 2.5}, IirCase{"Sigma2p51", 19, 21, 1, 2.51},
                      IirCase{"WideSigma", 45, 38, 1, 30.0},
                      // More columns than one gathered block, in several threads.
                      IirCase{"ThreePlanes", 53, 71, 3, 3.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GaussianIirBlur, ConstantImageStaysConstantToTheEdges) {
    for (double sigma : {0.5, 1.0, 2.5, 7.0, 40.0}) {
        ZuImage src(29, 17, 1), out;
        Fill(src, [](int, int, int) { return 0.8125f; });
        out.Gaussian_IIR_Blur(src, sigma);
        EXPECT_TRUE(MatchesReference(
            out, [](int, int, int) { return 0.8125; }, 1e-5))
            << "sigma " << sigma;
    }
}

// The impulse response along a row keeps the mass, is symmetric, and spreads about as far as
// sigma says: these coefficients give a standard deviation 10 to 24 % above sigma (1.24 at sigma
// 1, 3.30 at 3, 10.99 at 10), the known width of this recursive approximation.
TEST(GaussianIirBlur, ImpulseResponseIsGaussianLike) {
    for (double sigma : {1.0, 3.0, 10.0}) {
        const int w = 401, centre = 200;
        ZuImage src(w, 3, 1), out;
        Fill(src, [&](int, int x, int) { return x == centre ? 1.0f : 0.0f; });
        out.Gaussian_IIR_Blur(src, sigma);
        double mass = 0, variance = 0;
        for (int x = 0; x < w; ++x) {
            mass += Pixel(out, 0, x, 1);
            variance += Pixel(out, 0, x, 1) * double(x - centre) * (x - centre);
            EXPECT_NEAR(Pixel(out, 0, x, 1), Pixel(out, 0, w - 1 - x, 1), 1e-6) << x;
        }
        EXPECT_NEAR(mass, 1.0, 1e-4) << "sigma " << sigma;
        const double spread = std::sqrt(variance / mass) / sigma;
        EXPECT_GT(spread, 1.05) << "sigma " << sigma;
        EXPECT_LT(spread, 1.3) << "sigma " << sigma;
    }
}

TEST(GaussianIirBlur, TransposingTheSourceTransposesTheResult) {
    ZuImage src(37, 26, 1), transposed(26, 37, 1), out, outT;
    FillRandom(src, 7, 0.0f, 1.0f);
    Fill(transposed, [&](int, int x, int y) { return Pixel(src, 0, y, x); });
    out.Gaussian_IIR_Blur(src, 2.0);
    outT.Gaussian_IIR_Blur(transposed, 2.0);
    EXPECT_TRUE(MatchesReference(
        outT, [&](int, int x, int y) { return Pixel(out, 0, y, x); }, 1e-5));
}

TEST(GaussianIirBlur, InPlaceGivesTheBitsOfOutOfPlace) {
    ZuImage image(45, 33, 2), out;
    FillRandom(image, 3, 0.0f, 1.0f);
    out.Gaussian_IIR_Blur(image, 4.0);
    image.Gaussian_IIR_Blur(image, 4.0);
    EXPECT_TRUE(Identical(image, out));
}

TEST(GaussianIirBlur, RefusesBeforeWriting) {
    struct Refusal {
        const char* name;
        IppiSize size;
        double sigma;
        ZuImage dst;
    };
    Refusal cases[] = {{"sigmaBelowHalf", {9, 9}, 0.49, ZuImage(9, 9, 1)},
                       {"sigmaNan", {9, 9}, NAN, ZuImage(9, 9, 1)},
                       {"sigmaInfinite", {9, 9}, INFINITY, ZuImage(9, 9, 1)},
                       {"twoColumns", {2, 9}, 1.0, ZuImage(2, 9, 1)},
                       {"twoRows", {9, 2}, 1.0, ZuImage(9, 2, 1)},
                       {"otherSize", {9, 9}, 1.0, ZuImage(9, 8, 1)},
                       {"morePlanes", {9, 9}, 1.0, ZuImage(9, 9, 2)}};
    for (Refusal& c : cases) {
        ZuImage src(c.size, 1);
        FillRandom(src, 1, 0.0f, 1.0f);
        FillRandom(c.dst, 2, 3.0f, 4.0f);
        const ZuImage before = Snapshot(c.dst);
        EXPECT_THROW(c.dst.Gaussian_IIR_Blur(src, c.sigma), IppStatus) << c.name;
        EXPECT_TRUE(Identical(c.dst, before)) << c.name;
    }
}

}  // namespace
