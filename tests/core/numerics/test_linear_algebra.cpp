#include "core/numerics/linear_algebra.h"

#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
std::string CapturedDebug;
void CaptureHandler(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    CapturedDebug += msg.toStdString() + "\n";
}

struct Matrix0
{
    std::vector<std::vector<double>> rows;
    std::vector<double *> ptr;
    explicit Matrix0(std::vector<std::vector<double>> r) : rows(std::move(r))
    {
        for (auto &row : rows) ptr.push_back(row.data());
    }
};
} // namespace

TEST(LinearAlgebra, LuSolvesHandComputedSystem)
{
    // 2x + y + z = 5, 4x - 6y = -2, -2x + 7y + 2z = 9 has the solution (1, 1, 2)
    // (Gaussian elimination by hand: y = 1 from rows 2-3, then x = 1, z = 2).
    Matrix0 a({{2, 1, 1}, {4, -6, 0}, {-2, 7, 2}});
    int32_t indx[3];
    double d;
    ludcmp(a.ptr.data(), 3, indx, d);
    double b[3] = {5, -2, 9};
    LuSolve(a.ptr.data(), 3, indx, b);
    EXPECT_NEAR(b[0], 1, 1e-14);
    EXPECT_NEAR(b[1], 1, 1e-14);
    EXPECT_NEAR(b[2], 2, 1e-14);
    // det = 2(-12) - 1(8) + 1(28 - 12) = -16: product of the pivots times d.
    EXPECT_NEAR(d * a.rows[0][0] * a.rows[1][1] * a.rows[2][2], -16, 1e-12);

    // 1-based form on the same system.
    double **m = AllocMatrix(1, 3, 1, 3);
    const double src[3][3] = {{2, 1, 1}, {4, -6, 0}, {-2, 7, 2}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) m[i][j] = src[i - 1][j - 1];
    int32_t *idx = AllocIntVector(1, 3);
    double *rhs = AllocVector(1, 3);
    rhs[1] = 5, rhs[2] = -2, rhs[3] = 9;
    LuDecomposeOneBased(m, 3, idx, d);
    LuSolveOneBased(m, 3, idx, rhs);
    EXPECT_NEAR(rhs[1], 1, 1e-14);
    EXPECT_NEAR(rhs[2], 1, 1e-14);
    EXPECT_NEAR(rhs[3], 2, 1e-14);
    FreeVector(rhs, 1, 3);
    FreeIntVector(idx, 1, 3);
    FreeMatrix(m, 1, 3);
}

TEST(LinearAlgebra, SingularMatrixStillDecomposes)
{
    CapturedDebug.clear();
    QtMessageHandler old = qInstallMessageHandler(CaptureHandler);
    Matrix0 a({{1, 2}, {0, 0}});
    int32_t indx[2];
    double d;
    ludcmp(a.ptr.data(), 2, indx, d);
    EXPECT_NE(CapturedDebug.find("NR_Math: Singular matrix in routine ludcmp"), std::string::npos);
    EXPECT_EQ(a.rows[1][1], 1e-20); // zero pivot replaced

    CapturedDebug.clear();
    double **m = AllocMatrix(1, 2, 1, 2);
    m[1][1] = 1, m[1][2] = 2, m[2][1] = 0, m[2][2] = 0;
    int32_t idx[3];
    LuDecomposeOneBased(m, 2, idx, d);
    EXPECT_TRUE(CapturedDebug.empty());
    FreeMatrix(m, 1, 2);
    qInstallMessageHandler(old);
}

TEST(SavitzkyGolay, PublishedCoefficients)
{
    // Savitzky & Golay, Anal. Chem. 36 (1964) 1627, Table I (smoothing,
    // quadratic/cubic) and Table III (first derivative, quadratic), and
    // Press et al., Numerical Recipes 2nd ed. sect. 14.8 (asymmetric windows).
    struct Case
    {
        int nl, nr, ld, m;
        std::vector<double> expected;
        double tol;
    };
    const std::vector<Case> cases = {
        {2, 2, 0, 2, {-3 / 35., 12 / 35., 17 / 35., 12 / 35., -3 / 35.}, 1e-14},
        {3, 3, 0, 2, {-2 / 21., 3 / 21., 6 / 21., 7 / 21., 6 / 21., 3 / 21., -2 / 21.}, 1e-14},
        {4,
         4,
         0,
         3,
         {-21 / 231., 14 / 231., 39 / 231., 54 / 231., 59 / 231., 54 / 231., 39 / 231., 14 / 231.,
          -21 / 231.},
         1e-14},
        {4,
         4,
         0,
         4,
         {15 / 429., -55 / 429., 30 / 429., 135 / 429., 179 / 429., 135 / 429., 30 / 429., -55 / 429.,
          15 / 429.},
         1e-13},
        {2, 2, 1, 2, {-2 / 10., -1 / 10., 0, 1 / 10., 2 / 10.}, 1e-14},
        {3, 1, 0, 2, {-0.143, 0.171, 0.343, 0.371, 0.257}, 6e-4}, // printed to 3 decimals
        {4, 0, 0, 2, {0.086, -0.143, -0.086, 0.257, 0.886}, 6e-4},
    };
    for (const Case &c : cases) {
        const int np = c.nl + c.nr + 1;
        std::vector<double> coef(np + 1, 99.0);
        SavitzkyGolayCoefficients(coef.data(), np, c.nl, c.nr, c.ld, c.m);
        for (int k = 0; k < np; ++k)
            EXPECT_NEAR(coef[k], c.expected[k], c.tol) << c.nl << "," << c.nr << " k=" << k;
    }
    std::vector<double> untouched(6, 99.0);
    SavitzkyGolayCoefficients(untouched.data(), 5, 1, 0, 0, 2); // nl + nr < m
    SavitzkyGolayCoefficients(untouched.data(), 4, 2, 2, 0, 2); // window longer than np
    SavitzkyGolayCoefficients(untouched.data(), 5, 2, 2, 3, 2); // derivative above the order
    for (double v : untouched) EXPECT_EQ(v, 99.0);
}

TEST(SpecialFunctions, IntPower)
{
    EXPECT_EQ(IntPower(2.5, 0), 1);
    EXPECT_EQ(IntPower(2, -1), 0);
    EXPECT_EQ(IntPower(-2, 3), -8);
    EXPECT_EQ(IntPowerInt(3, 4), 81);
    EXPECT_EQ(IntPowerInt(3, -2), 0);
}

TEST(SpecialFunctions, BesselAgainstAbramowitzStegunTable98)
{
    // Abramowitz & Stegun, Table 9.8: e^-x I0(x), e^-x I1(x), e^x K0(x), e^x K1(x).
    struct Row
    {
        double x, i0, i1, k0, k1;
    };
    const Row rows[] = {
        {0.5, 0.6450352706, 0.1564208032, 1.524109386, 2.731009708},
        {1.0, 0.4657596077, 0.2079104154, 1.144463080, 1.636153486},
        {2.0, 0.3085083225, 0.2152692892, 0.8415682151, 1.033476847},
        {5.0, 0.1835408126, 0.1639722669, 0.5478075643, 0.6002738588},
        {10.0, 0.1278333372, 0.1212626814, 0.3916319344, 0.4107665704},
    };
    // The polynomial approximations (A&S 9.8.1-9.8.8) hold to a few 1e-7 relative.
    for (const Row &r : rows) {
        const double ex = std::exp(r.x);
        EXPECT_NEAR(BesselI0(r.x) / ex / r.i0, 1, 5e-7) << r.x;
        EXPECT_NEAR(BesselI1(r.x) / ex / r.i1, 1, 5e-7) << r.x;
        EXPECT_NEAR(BesselK0(r.x) * ex / r.k0, 1, 5e-7) << r.x;
        EXPECT_NEAR(BesselK1(r.x) * ex / r.k1, 1, 5e-7) << r.x;
        EXPECT_EQ(BesselI1(-r.x), -BesselI1(r.x));
        EXPECT_EQ(BesselI0(-r.x), BesselI0(r.x));
    }
    EXPECT_EQ(BesselI0(0), 1);
    EXPECT_EQ(BesselI1(0), 0);
    // Continuity across the switch of approximation at x = 2.
    EXPECT_NEAR(BesselK0(2.0), BesselK0(std::nextafter(2.0, 3.0)), 1e-7);
    EXPECT_NEAR(BesselK1(2.0), BesselK1(std::nextafter(2.0, 3.0)), 1e-7);
}

TEST(PolynomialThroughPoints, Interpolates)
{
    const double x[] = {0, 1, 2}, y[] = {1, 3, 7};
    double cof[3];
    PolynomialThroughPoints(x, y, 3, cof); // 1 + x + x^2
    EXPECT_NEAR(cof[0], 1, 1e-14);
    EXPECT_NEAR(cof[1], 1, 1e-14);
    EXPECT_NEAR(cof[2], 1, 1e-14);
    // Cubic 2 - x + 0.5 x^3 through four unequal points.
    const double xs[] = {-1, 0.5, 2, 3};
    double ys[4];
    for (int i = 0; i < 4; ++i) ys[i] = 2 - xs[i] + 0.5 * xs[i] * xs[i] * xs[i];
    double c4[4];
    PolynomialThroughPoints(xs, ys, 4, c4);
    EXPECT_NEAR(c4[0], 2, 1e-13);
    EXPECT_NEAR(c4[1], -1, 1e-13);
    EXPECT_NEAR(c4[2], 0, 1e-13);
    EXPECT_NEAR(c4[3], 0.5, 1e-13);
    const double one = 4;
    PolynomialThroughPoints(&one, &one, 1, cof);
    EXPECT_EQ(cof[0], 4);
}

// No points: nothing is written (the master polynomial of no points has no
// coefficient array to start in; writing it corrupted the heap).
TEST(PolynomialThroughPoints, NoPointsWriteNothing)
{
    const double x[] = {1}, y[] = {2};
    double cof[2] = {-5, -6};
    for (int n : {0, -1}) {
        PolynomialThroughPoints(x, y, n, cof);
        EXPECT_EQ(cof[0], -5) << n;
        EXPECT_EQ(cof[1], -6) << n;
    }
}
