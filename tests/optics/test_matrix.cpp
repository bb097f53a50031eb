#include "optics/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

MATRIX Make(std::initializer_list<std::initializer_list<double>> rows)
{
    const int n = static_cast<int>(rows.size());
    const int m = static_cast<int>(rows.begin()->size());
    MATRIX a(n, m);
    int i = 0;
    for (auto &r : rows) {
        int j = 0;
        for (double v : r) a(i, j++) = v;
        ++i;
    }
    return a;
}

void ExpectEqual(const MATRIX &a, const MATRIX &b, double tol)
{
    ASSERT_EQ(a.Rows(), b.Rows());
    ASSERT_EQ(a.Cols(), b.Cols());
    for (int i = 0; i < a.Rows(); ++i)
        for (int j = 0; j < a.Cols(); ++j) EXPECT_NEAR(a(i, j), b(i, j), tol) << "element " << i << "," << j;
}

} // namespace

TEST(Matrix, DeterminantAgainstHandValues)
{
    struct Case
    {
        MATRIX m;
        double det;
        const char *why;
    } cases[] = {
        {Make({{2, 1}, {1, 3}}), 5.0, "2*3 - 1*1"},
        {Make({{4, 3, 2}, {1, 3, 1}, {2, 1, 3}}), 19.0, "4(9-1) - 3(3-2) + 2(1-6) = 32 - 3 - 10"},
        // Needs a row exchange at the first pivot: the exchange flips the sign.
        {Make({{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}), -1.0, "odd permutation of the identity"},
        {Make({{1, 2}, {2, 4}}), 0.0, "second row twice the first"},
    };
    for (auto &c : cases) {
        MATRIX before(c.m);
        EXPECT_NEAR(c.m.Determinant(), c.det, 1e-12) << c.why;
        ExpectEqual(c.m, before, 0.0); // the matrix itself is restored
        ExpectEqual(ResultMatrix, before, 0.0);
    }
}

TEST(Matrix, PivotDownExchangesWithFirstNonZeroRow)
{
    MATRIX m = Make({{0, 5, 6}, {0, 1, 0}, {3, 4, 0}});
    EXPECT_EQ(m.PivotDown(0), -1);
    ExpectEqual(m, Make({{3, 4, 0}, {0, 1, 0}, {0, 5, 6}}), 0.0);
    EXPECT_EQ(m.PivotDown(0), 1); // non-zero pivot: nothing to do
}

TEST(Matrix, InverseAndProductsAgainstHandValues)
{
    MATRIX a = Make({{1, 2}, {3, 4}});
    MATRIX b = Make({{5, 6}, {7, 8}});
    // [[1*5+2*7, 1*6+2*8], [3*5+4*7, 3*6+4*8]]
    ExpectEqual(a.Multiply(b), Make({{19, 22}, {43, 50}}), 1e-12);

    MATRIX s = Make({{2, 1}, {1, 3}});
    bool ok = false;
    MATRIX inv(s.Inverse(&ok));
    EXPECT_TRUE(ok);
    // adj / det = [[3, -1], [-1, 2]] / 5
    ExpectEqual(inv, Make({{0.6, -0.2}, {-0.2, 0.4}}), 1e-14);

    MATRIX c = Make({{4, 3, 2}, {1, 3, 1}, {2, 1, 3}});
    MATRIX cinv(c.Inverse(&ok));
    EXPECT_TRUE(ok);
    EXPECT_NEAR(cinv(0, 0), 8.0 / 19.0, 1e-14);  // cofactor (3*3 - 1*1) / 19
    EXPECT_NEAR(cinv(0, 1), -7.0 / 19.0, 1e-14); // -(3*3 - 2*1) / 19
    MATRIX one(3, 3);
    one.SetIdentity();
    ExpectEqual(c.Multiply(cinv), one, 1e-14);
    ExpectEqual(cinv.Multiply(c), one, 1e-14);

    // 6 x 6 times 6 x 1 gives a 6 x 1 result with the left unit flag; the next
    // 6 x 6 product resizes it back.
    OPTICAL_MATRIX r;
    r.Unit = 1;
    VECTOR v(6);
    for (int i = 0; i < 6; ++i) v[i] = i + 1;
    MATRIX &rv = r.Multiply(v);
    EXPECT_EQ(rv.Rows(), 6);
    EXPECT_EQ(rv.Cols(), 1);
    EXPECT_EQ(rv.Unit, 1);
    EXPECT_EQ(r.Multiply(r).Cols(), 6);

    // Transpose.
    MATRIX t(Make({{1, 2, 3}, {4, 5, 6}}).Transposed());
    ExpectEqual(t, Make({{1, 4}, {2, 5}, {3, 6}}), 0.0);
}

TEST(Matrix, SingularMatrixIsReportedNotInverted)
{
    // Exactly singular and singular only up to rounding (the 1..9 matrix has
    // determinant 0; elimination leaves ~1e-15).
    for (MATRIX m :
         {Make({{1, 2}, {2, 4}}), Make({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}), Make({{1, 2, 3}, {4, 5, 6}})}) {
        bool ok = true;
        MATRIX &inv = m.Inverse(&ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(inv.Rows(), m.Rows());
        EXPECT_EQ(inv.Cols(), m.Cols());
        for (int i = 0; i < inv.Rows(); ++i)
            for (int j = 0; j < inv.Cols(); ++j) EXPECT_EQ(inv(i, j), 0.0);
    }
    // A well-conditioned matrix with a tiny scale is not singular.
    MATRIX small = Make({{1e-8, 0}, {0, 1e-8}});
    bool ok = false;
    MATRIX inv(small.Inverse(&ok));
    EXPECT_TRUE(ok);
    EXPECT_NEAR(inv(0, 0), 1e8, 1e-6);
}

TEST(Matrix, ElementWiseOperationsRefuseSmallerOperand)
{
    MATRIX big = Make({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    MATRIX small = Make({{1, 1}, {1, 1}});
    bool ok = true;
    ExpectEqual(big.Add(small, &ok), big, 0.0);
    EXPECT_FALSE(ok);
    ExpectEqual(big.Subtract(small, &ok), big, 0.0);
    EXPECT_FALSE(ok);
    MATRIX copy(big);
    EXPECT_FALSE(copy.AddInPlace(small));
    EXPECT_FALSE(copy.SubtractInPlace(small));
    ExpectEqual(copy, big, 0.0);
    VECTOR v3(3), v2(2);
    v2[0] = v2[1] = 1;
    v3.Add(v2, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(v3[0], 0.0);

    // A larger operand is read over this matrix's size.
    ExpectEqual(small.Add(big, &ok), Make({{2, 3}, {5, 6}}), 0.0);
    EXPECT_TRUE(ok);
    ExpectEqual(small.Subtract(big, &ok), Make({{0, -1}, {-3, -4}}), 0.0);
    EXPECT_TRUE(copy.AddInPlace(big));
    ExpectEqual(copy, big.Scaled(2), 0.0);

    // An operand with more rows than this matrix has columns is read over
    // those columns only: 2 x 2 ones times 1..9 sums the first two rows.
    ExpectEqual(small.Multiply(big, &ok), Make({{5, 7, 9}, {5, 7, 9}}), 0.0);
    EXPECT_TRUE(ok);

    // An operand with fewer rows than this matrix has columns is refused, not
    // read past its last row.
    MATRIX &p = big.Multiply(small, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(p.Rows(), 3);
    EXPECT_EQ(p.Cols(), 2);
    EXPECT_EQ(p.Sum(), 0.0);
    MATRIX q(2, 2);
    EXPECT_FALSE(q.SetQuadraticProduct(big, small));
}

TEST(Matrix, ScalingAndSmallOperations)
{
    MATRIX a = Make({{1, 2}, {3, 4}});
    ExpectEqual(a.Divided(0.0), Make({{10, 20}, {30, 40}}), 1e-12); // 0 taken as 0.1
    ExpectEqual(a.Divided(2.0), Make({{0.5, 1}, {1.5, 2}}), 0.0);
    ExpectEqual(a.Scaled(-1.0), Make({{-1, -2}, {-3, -4}}), 0.0);
    EXPECT_EQ(a.Sum(), 10.0);
    a.ScaleRow(5, 100.0); // outside: nothing
    a.ScaleColumn(-1, 100.0);
    a.ScaleRow(1, 2.0);
    a.ScaleColumn(0, 10.0);
    ExpectEqual(a, Make({{10, 2}, {60, 8}}), 0.0);

    MATRIX r = Make({{1, 2, 3}, {4, 5, 6}});
    r.SetIdentity(); // not square: unchanged
    ExpectEqual(r, Make({{1, 2, 3}, {4, 5, 6}}), 0.0);

    // Quadratic product with the identity gives the magnitudes of the half-widths.
    OPTICAL_MATRIX one;
    VECTOR b(6);
    const double w[6] = {-1, 2, -3, 4, -5, 6};
    for (int i = 0; i < 6; ++i) b[i] = w[i];
    VECTOR env(6);
    EXPECT_TRUE(env.SetQuadraticProduct(one, b));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(env[i], std::fabs(w[i]));
    // sqrt((1*3)^2 + (2*4)^2) = sqrt(73)
    MATRIX q(1, 1);
    EXPECT_TRUE(q.SetQuadraticProduct(Make({{1, 2}}), Make({{3}, {4}})));
    EXPECT_DOUBLE_EQ(q(0, 0), std::sqrt(73.0));
}

TEST(Matrix, AssignmentKeepsTheKindsShape)
{
    MATRIX src(6, 6);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) src(i, j) = 10 * i + j;
    src.Unit = 1;
    OPTICAL_MATRIX o;
    o.Assign(src);
    EXPECT_EQ(o.Rows(), 6);
    EXPECT_EQ(o.Unit, 1);
    EXPECT_EQ(o(5, 4), 54.0);

    VECTOR v(6), w(3);
    w[0] = 7;
    v.Assign(w);
    EXPECT_EQ(v.Rows(), 3);
    EXPECT_EQ(v[0], 7.0);

    // An optical matrix stays 6 x 6 when given a column; the overlap is copied.
    VECTOR col(6);
    col[5] = 3;
    o.Assign(col);
    EXPECT_EQ(o.Rows(), 6);
    EXPECT_EQ(o.Cols(), 6);
    EXPECT_EQ(o(5, 0), 3.0);

    MATRIX copy(o);
    copy(0, 0) = -1;
    EXPECT_NE(o(0, 0), -1.0); // deep copy
}

TEST(Matrix, TriangularFormsKeepDeterminant)
{
    MATRIX m = Make({{4, 3, 2}, {1, 3, 1}, {2, 1, 3}});
    MATRIX u(m);
    const int su = u.UpperTriangular();
    EXPECT_NEAR(su * u(0, 0) * u(1, 1) * u(2, 2), 19.0, 1e-12);
    EXPECT_NEAR(u(1, 0), 0.0, 1e-15);
    EXPECT_NEAR(u(2, 1), 0.0, 1e-15);
    MATRIX l(m);
    const int sl = l.LowerTriangular();
    EXPECT_NEAR(sl * l(0, 0) * l(1, 1) * l(2, 2), 19.0, 1e-12);
    EXPECT_NEAR(l(0, 2), 0.0, 1e-15);
    EXPECT_NEAR(l(1, 2), 0.0, 1e-15);
    // Non-square (augmented) matrices are reduced without reading past the last row.
    MATRIX aug = Make({{0, 1, 5}, {2, 0, 4}});
    EXPECT_EQ(aug.UpperTriangular(), -1);
    ExpectEqual(aug, Make({{2, 0, 4}, {0, 1, 5}}), 0.0);
}

TEST(Matrix, UnitChangesBetweenMillimetresAndCentimetres)
{
    // A 1 m drift: x = x0 + L theta; L = 1000 mm -> (x|theta) = 1 mm/mrad = 0.1 cm/mrad.
    OPTICAL_MATRIX r;
    r.Unit = 0;
    r(0, 1) = 1.0;  // mm / mrad
    r(1, 0) = -0.5; // mrad / mm
    r(0, 5) = 2.0;  // mm / %
    MATRIX original(r);
    r.ChangeUnits(1, 1, 0);
    EXPECT_EQ(r.Unit, 1);
    EXPECT_DOUBLE_EQ(r(0, 1), 0.1);  // mm -> cm in the output
    EXPECT_DOUBLE_EQ(r(1, 0), -5.0); // mrad per cm
    EXPECT_DOUBLE_EQ(r(0, 5), 0.2);  // cm / %
    EXPECT_DOUBLE_EQ(r(0, 0), 1.0);  // (x|x) is dimensionless
    r.ChangeUnits(1, 1, 0);          // same flag: nothing
    EXPECT_DOUBLE_EQ(r(0, 1), 0.1);
    r.ChangeUnits(0, 1, 0);
    ExpectEqual(r, original, 1e-15);

    // A column vector has its positions scaled.
    VECTOR v(6);
    for (int i = 0; i < 6; ++i) v[i] = 10.0;
    v.ChangeUnits(1, 1, 0);
    const double expected[6] = {1, 10, 1, 10, 1, 10};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(v[i], expected[i]);

    // Second order, theta output: theta[mrad] = T x[mm]^2 = T (10 x[cm])^2.
    OPTICAL_MATRIX t;
    t.SetZero();
    t.Unit = 0;
    t(0, 0) = 1; // (theta|xx)
    t(1, 0) = 1; // (theta|x theta)
    t(1, 1) = 1; // (theta|theta theta)
    t.ChangeUnits(1, 2, 1);
    EXPECT_DOUBLE_EQ(t(0, 0), 100.0);
    EXPECT_DOUBLE_EQ(t(1, 0), 10.0);
    EXPECT_DOUBLE_EQ(t(1, 1), 1.0);
    // x output: x[cm] = x[mm]/10 -> (x|xx) gains 0.1 * 100 = 10.
    t.SetZero();
    t.Unit = 0;
    t(0, 0) = 1;
    t(5, 5) = 1; // (x|delta delta): only the output factor 0.1
    t.ChangeUnits(1, 2, 0);
    EXPECT_DOUBLE_EQ(t(0, 0), 10.0);
    EXPECT_DOUBLE_EQ(t(5, 5), 0.1);
}
