// Sources of the problems (minima quoted in tests/design/test_levmar.cpp):
//   J. J. Moré, B. S. Garbow, K. E. Hillstrom, ACM Trans. Math. Softw. 7
//     (1981) 17 (MGH): Rosenbrock (1), Powell badly scaled (3), helical
//     valley (7), Meyer (10), Wood (14), Osborne 1 (17);
//   W. Hock, K. Schittkowski, Test Examples for Nonlinear Programming Codes,
//     Lecture Notes in Econ. and Math. Systems 187, Springer (1981): #1, #21,
//     #28, #48, #51;
//   P. T. Boggs, J. W. Tolle, SIAM J. Numer. Anal. 21 (1984) 1146: problem 3;
//   the hatfldb, hatfldc and equilibrium-combustion problems of the
//     box-constrained test sets (the last after K. L. Hiebert, ACM Trans.
//     Math. Softw. 8 (1982) 5).
// Problems 7 to 10 are linearly constrained problems whose constraints are
// left out: their minima are lines and planes with e^T e = 0.
#include "design/minimiser_examples.h"

#include "design/levmar/levmar.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

// Every example run takes its work area through this pointer and hands it back with std::free, so
// a replacement must return memory that std::free accepts, or null to take the failing path of
// RunMinimizerExample.
void *(*MinimiserExampleAllocate)(std::size_t bytes) = std::malloc;

namespace {

// The position in the list is the problem number, so the order has to follow the cases of Table;
// the report prints Names[problem] beside the results of that case.
const char *const Names[21] = {"Rosenbrock function",
                               "modified Rosenbrock problem",
                               "Powell's function",
                               "Wood's function",
                               "Meyer's (reformulated) problem",
                               "Osborne's problem",
                               "helical valley function",
                               "Boggs & Tolle's problem #3",
                               "Hock - Schittkowski problem #28",
                               "Hock - Schittkowski problem #48",
                               "Hock - Schittkowski problem #51",
                               "Hock - Schittkowski problem #01",
                               "Hock - Schittkowski modified problem #21",
                               "hatfldb problem",
                               "hatfldc problem",
                               "equilibrium combustion problem",
                               "Hock - Schittkowski modified #1 problem #52",
                               "Schittkowski modified problem #235",
                               "Boggs & Tolle modified problem #7",
                               "Hock - Schittkowski modified #2 problem #52",
                               "Hock - Schittkowski modified problem #76"};

constexpr double Pi = 3.14159265358979323846;

// Meyer's data in the reformulated problem (MGH problem 10 divided by 1000).
const double MeyerData[16] = {34.78, 28.61, 23.65, 19.63, 16.37, 13.72, 11.54, 9.744,
                              8.261, 7.03,  6.005, 5.147, 4.427, 3.82,  3.307, 2.872};
// Osborne's 33 values, MGH problem 17.
const double OsborneData[33] = {0.844, 0.908, 0.932, 0.936, 0.925, 0.908, 0.881, 0.850, 0.818, 0.784, 0.751,
                                0.718, 0.685, 0.658, 0.628, 0.603, 0.580, 0.558, 0.538, 0.522, 0.506, 0.490,
                                0.478, 0.467, 0.457, 0.448, 0.438, 0.431, 0.424, 0.420, 0.414, 0.411, 0.406};

// Meyer's abscissae count from i = 0: t_i = 0.45 + 0.05 i. (Counted from
// i = 1 as in MGH the minimum moves p2 by -0.05 and leaves e^T e.)
double MeyerT(int i)
{
    // The 16 data points run from t = 0.45 at i = 0 to t = 1.2 at i = 15. Model and Jacobian both
    // take t from here, so they cannot drift apart.
    return 0.45 + 0.05 * i;
}

void Fill(double *hx, int n, double v)
{
    // Problems with a single scalar objective repeat it n times, because the minimiser refuses n <
    // m. The copies scale e^T e by n but leave the place of the minimum alone.
    for (int i = 0; i < n; ++i) hx[i] = v;
}
void FillRows(double *jac, int m, int n, const double *row)
{
    // Companion of Fill: equal residuals have equal gradients, so one row of m derivatives is
    // copied n times. J^T J then has rank 1 at most, and it is the damping that makes the step
    // solvable for m > 1.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) jac[i * m + j] = row[j];
}

// 0: Rosenbrock's function with the constant 105, every residual the same.
void Rosenbrock(double *p, double *hx, int m, int n, void *)
{
    // At the start (-1.2, 1): a = 2.2 and b = -0.44, so each residual is 4.84 + 20.328 = 25.168
    // and e^T e is 2 * 25.168^2, about 1266.9.
    const double a = 1 - p[0], b = p[1] - p[0] * p[0];
    Fill(hx, n, a * a + 105 * b * b);
}
void RosenbrockJac(double *p, double *jac, int m, int n, void *)
{
    const double b = p[1] - p[0] * p[0];
    // By the chain rule, with db/dp0 = -2 p0: 105 * 2b * (-2 p0) gives the -420 p0 b term. At the
    // start the row is (-226.16, -92.4). The factors 420 and 210 must change together with the 105
    // of the residual.
    const double row[2] = {-2 * (1 - p[0]) - 420 * p[0] * b, 210 * b};
    FillRows(jac, m, n, row);
}

// 1: the modified Rosenbrock problem, with a constant residual 100.
void ModRosenbrock(double *p, double *hx, int, int, void *)
{
    hx[0] = 10 * (p[1] - p[0] * p[0]);
    hx[1] = 1 - p[0];
    // This adds 10000 to e^T e at every p, so the small-error test on e^T e cannot end the run at
    // the default threshold; another stopping test has to do it. Its Jacobian row is zero.
    hx[2] = 100;
}
void ModRosenbrockJac(double *p, double *j, int, int, void *)
{
    j[0] = -20 * p[0], j[1] = 10;
    j[2] = -1, j[3] = 0;
    j[4] = 0, j[5] = 0;
}

// 2: Powell's function.
void Powell(double *p, double *hx, int, int, void *)
{
    hx[0] = p[0];
    // The quotient has a pole at p0 = -0.1. Both residuals vanish at (0, 0).
    hx[1] = 10 * p[0] / (p[0] + 0.1) + 2 * p[1] * p[1];
}
void PowellJac(double *p, double *j, int, int, void *)
{
    j[0] = 1, j[1] = 0;
    // The quotient rule leaves 10 * 0.1 = 1 in the numerator. The second column is (0, 4 p1), so
    // the Jacobian becomes singular as p1 goes to its solution value 0, which is what makes this
    // small problem hard.
    j[2] = 1 / ((p[0] + 0.1) * (p[0] + 0.1)), j[3] = 4 * p[1];
}

// 3: Wood's function (finite differences only).
void Wood(double *p, double *hx, int, int, void *)
{
    // The factors are square roots of the weights in the sum of squares: 100, 1, 90, 1, 10 and
    // 0.1. All six residuals vanish at (1, 1, 1, 1).
    hx[0] = 10 * (p[1] - p[0] * p[0]);
    hx[1] = 1 - p[0];
    hx[2] = std::sqrt(90.0) * (p[3] - p[2] * p[2]);
    hx[3] = 1 - p[2];
    hx[4] = std::sqrt(10.0) * (p[1] + p[3] - 2);
    hx[5] = (p[1] - p[3]) / std::sqrt(10.0);
}

// 4: Meyer's problem, reformulated.
void Meyer(double *p, double *hx, int, int n, void *)
{
    // The exponent's -13 takes a factor e^-13 out of p0 and the 10 scales p1, which keeps the
    // three parameters of similar size. At the start (8.85, 4, 2.5), i = 0 gives 40 / 2.95 - 13 =
    // 0.559 and a model value of about 15.48, against the measured 34.78. The sum t + p2 must not
    // be zero.
    for (int i = 0; i < n; ++i) hx[i] = p[0] * std::exp(10 * p[1] / (MeyerT(i) + p[2]) - 13);
}
void MeyerJac(double *p, double *j, int, int n, void *)
{
    for (int i = 0; i < n; ++i) {
        const double t = MeyerT(i) + p[2];
        // The exponential is a factor of all three derivatives, so it is computed once per row.
        // The stride 3 * i fixes the layout to m = 3.
        const double e = std::exp(10 * p[1] / t - 13);
        j[3 * i] = e;
        j[3 * i + 1] = p[0] * e * 10 / t;
        j[3 * i + 2] = -p[0] * e * 10 * p[1] / (t * t);
    }
}

// 5: Osborne 1.
void Osborne(double *p, double *hx, int, int n, void *)
{
    for (int i = 0; i < n; ++i) {
        // The times run from 0 to 320. At i = 0 both exponentials are 1, so the start gives 0.5 +
        // 1.5 - 1 = 1 against the measured 0.844.
        const double t = 10.0 * i;
        hx[i] = p[0] + p[1] * std::exp(-p[3] * t) + p[2] * std::exp(-p[4] * t);
    }
}
void OsborneJac(double *p, double *j, int, int n, void *)
{
    for (int i = 0; i < n; ++i) {
        const double t = 10.0 * i, a = std::exp(-p[3] * t), b = std::exp(-p[4] * t);
        double *r = j + 5 * i;
        // The derivatives by the two decay rates carry the factor t, so they are zero in row 0 and
        // that row says nothing about p3 and p4.
        r[0] = 1, r[1] = a, r[2] = b, r[3] = -p[1] * t * a, r[4] = -p[2] * t * b;
    }
}

// 6: the helical valley.
void Helical(double *p, double *hx, int, int, void *)
{
    double tenTheta;
    // The case p0 = 0 would divide by zero; 2.5 is ten times the quarter turn that the angle
    // reaches there.
    if (p[0] == 0)
        tenTheta = p[1] >= 0 ? 2.5 : -2.5;
    else
        tenTheta = 10 * (std::atan(p[1] / p[0]) / (2 * Pi) + (p[0] < 0 ? 0.5 : 0));
    hx[0] = 10 * (p[2] - tenTheta);
    hx[1] = 10 * (std::sqrt(p[0] * p[0] + p[1] * p[1]) - 1);
    hx[2] = p[2];
}
void HelicalJac(double *p, double *j, int, int, void *)
{
    const double r2 = p[0] * p[0] + p[1] * p[1], r = std::sqrt(r2);
    // The added half turn is a constant, so one formula serves both half planes. It divides by r2
    // and r and therefore needs p0 and p1 not both zero.
    j[0] = 100 * p[1] / (2 * Pi * r2), j[1] = -100 * p[0] / (2 * Pi * r2), j[2] = 10;
    j[3] = 10 * p[0] / r, j[4] = 10 * p[1] / r, j[5] = 0;
    j[6] = 0, j[7] = 0, j[8] = 1;
}

// 7 and 10: Boggs and Tolle's problem 3 (HS #51 has the same objective).
void BoggsTolle(double *p, double *hx, int, int n, void *)
{
    // At the start of problem 7, all twos, a = 0, b = 2 and c = d = 1, so each residual is 6; at
    // that of problem 10 each is 8.5.
    const double a = p[0] - p[1], b = p[1] + p[2] - 2, c = p[3] - 1, d = p[4] - 1;
    Fill(hx, n, a * a + b * b + c * c + d * d);
}
void BoggsTolleJac(double *p, double *jac, int m, int n, void *)
{
    const double a = p[0] - p[1], b = p[1] + p[2] - 2;
    // p1 occurs in a with a minus sign and in b with a plus sign, hence the two terms in its
    // column. For all twos the row is (0, 4, 4, 2, 2).
    const double row[5] = {2 * a, -2 * a + 2 * b, 2 * b, 2 * (p[3] - 1), 2 * (p[4] - 1)};
    FillRows(jac, m, n, row);
}

// 8: HS #28.
void Hs28(double *p, double *hx, int, int n, void *)
{
    const double a = p[0] + p[1], b = p[1] + p[2];
    Fill(hx, n, a * a + b * b);
}
void Hs28Jac(double *p, double *jac, int m, int n, void *)
{
    const double a = p[0] + p[1], b = p[1] + p[2];
    // At the start (-4, 1, 1) a = -3 and b = 2, so the residual is 13 and the row (-6, -2, 4). As
    // the residual is itself a sum of squares, the row shrinks to zero together with it near the
    // minimum.
    const double row[3] = {2 * a, 2 * a + 2 * b, 2 * b};
    FillRows(jac, m, n, row);
}

// 9: HS #48.
void Hs48(double *p, double *hx, int, int n, void *)
{
    const double a = p[0] - 1, b = p[1] - p[2], c = p[3] - p[4];
    Fill(hx, n, a * a + b * b + c * c);
}
void Hs48Jac(double *p, double *jac, int m, int n, void *)
{
    const double a = p[0] - 1, b = p[1] - p[2], c = p[3] - p[4];
    // Only differences of p1, p2 and of p3, p4 enter the objective, so their columns come in pairs
    // of opposite sign. The start (3, 5, -3, 2, -2) gives the row (4, 16, -16, 8, -8) and the
    // residual 84.
    const double row[5] = {2 * a, 2 * b, -2 * b, 2 * c, -2 * c};
    FillRows(jac, m, n, row);
}

// 11: HS #01 (Rosenbrock's residuals).
void Hs01(double *p, double *hx, int, int, void *)
{
    // Here the terms stay separate residuals, unlike problem 0, so J keeps full rank. At the start
    // (-2, 1) they are -30 and 3, which makes e^T e = 909.
    hx[0] = 10 * (p[1] - p[0] * p[0]);
    hx[1] = 1 - p[0];
}
void Hs01Jac(double *p, double *j, int, int, void *)
{
    j[0] = -20 * p[0], j[1] = 10;
    j[2] = -1, j[3] = 0;
}

// 12: HS #21, modified.
void Hs21(double *p, double *hx, int, int, void *)
{
    hx[0] = p[0] / 10;
    hx[1] = p[1];
}
void Hs21Jac(double *, double *j, int, int, void *)
{
    // The residuals are linear, so the Jacobian is constant and p is not read.
    j[0] = 0.1, j[1] = 0;
    j[2] = 0, j[3] = 1;
}

// 13: hatfldb.
void Hatfldb(double *p, double *hx, int, int, void *)
{
    hx[0] = p[0] - 1;
    // Each residual ties a parameter to the root of the next, so none of p1 to p3 may be negative.
    // All four vanish when every parameter is 1.
    for (int i = 1; i < 4; ++i) hx[i] = p[i - 1] - std::sqrt(p[i]);
}
void HatfldbJac(double *p, double *j, int, int, void *)
{
    // Only two entries per later row are set below, so the rest of the caller's array has to be
    // cleared first.
    for (int i = 0; i < 16; ++i) j[i] = 0;
    j[0] = 1;
    for (int i = 1; i < 4; ++i) {
        j[4 * i + i - 1] = 1;
        // Row i holds 1 in column i - 1 and this value in column i. It is finite only for p[i] >
        // 0.
        j[4 * i + i] = -0.5 / std::sqrt(p[i]);
    }
}

// 14: hatfldc.
void Hatfldc(double *p, double *hx, int, int, void *)
{
    hx[0] = p[0] - 1;
    hx[1] = p[0] - std::sqrt(p[1]);
    hx[2] = p[1] - std::sqrt(p[2]);
    // The last residual stands alone: p3 is not linked to the chain p0, p1, p2, and its only
    // nonzero derivative is j[15].
    hx[3] = p[3] - 1;
}
void HatfldcJac(double *p, double *j, int, int, void *)
{
    for (int i = 0; i < 16; ++i) j[i] = 0;
    j[0] = 1;
    // With m = 4, index 4 * i + j puts these in row 1, columns 0 and 1; indices 9 and 10 below are
    // row 2, columns 1 and 2.
    j[4] = 1, j[5] = -0.5 / std::sqrt(p[1]);
    j[9] = 1, j[10] = -0.5 / std::sqrt(p[2]);
    j[15] = 1;
}

// 15: equilibrium combustion.
constexpr double R = 10, R5 = 0.193, R6 = 4.10622e-4, R7 = 5.45177e-4, R8 = 4.4975e-7, R9 = 3.40735e-5,
                 R10 = 9.615e-7;
void Combustion(double *p, double *hx, int, int, void *)
{
    hx[0] = p[0] * p[1] + p[0] - 3 * p[4];
    hx[1] = 2 * p[0] * p[1] + p[0] + 3 * R10 * p[1] * p[1] + p[1] * p[2] * p[2] + R7 * p[1] * p[2] +
            R9 * p[1] * p[3] + R8 * p[1] - R * p[4];
    hx[2] = 2 * p[1] * p[2] * p[2] + R7 * p[1] * p[2] + 2 * R5 * p[2] * p[2] + R6 * p[2] - 8 * p[4];
    hx[3] = R9 * p[1] * p[3] + 2 * p[3] * p[3] - 4 * R * p[4];
    // The first four residuals all vanish at p = 0; the constant -1 here is what rules that
    // trivial solution out.
    hx[4] = p[0] * p[1] + p[0] + R10 * p[1] * p[1] + p[1] * p[2] * p[2] + R7 * p[1] * p[2] +
            R9 * p[1] * p[3] + R8 * p[1] + R5 * p[2] * p[2] + R6 * p[2] + p[3] * p[3] - 1;
}
void CombustionJac(double *p, double *j, int, int, void *)
{
    // Five entries per residual, in the order of hx: rows[5 * i + j] is the derivative of hx[i] by
    // p[j]. For example, rows[6] has 6 * R10 * p1 from the 3 * R10 * p1^2 of hx[1]. A term changed
    // in Combustion must be changed here too.
    const double rows[25] = {p[1] + 1,
                             p[0],
                             0,
                             0,
                             -3,
                             2 * p[1] + 1,
                             2 * p[0] + 6 * R10 * p[1] + p[2] * p[2] + R7 * p[2] + R9 * p[3] + R8,
                             2 * p[1] * p[2] + R7 * p[1],
                             R9 * p[1],
                             -R,
                             0,
                             2 * p[2] * p[2] + R7 * p[2],
                             4 * p[1] * p[2] + R7 * p[1] + 4 * R5 * p[2] + R6,
                             0,
                             -8,
                             0,
                             R9 * p[3],
                             0,
                             R9 * p[1] + 4 * p[3],
                             -4 * R,
                             p[1] + 1,
                             p[0] + 2 * R10 * p[1] + p[2] * p[2] + R7 * p[2] + R9 * p[3] + R8,
                             2 * p[1] * p[2] + R7 * p[1] + 2 * R5 * p[2] + R6,
                             R9 * p[1] + 2 * p[3],
                             0};
    for (int i = 0; i < 25; ++i) j[i] = rows[i];
}

using Problem = MinimiserExample;

// The initialisers are positional: function, Jacobian, m, n, start, lower bounds, upper bounds,
// data. RunMinimizerExample copies them into fixed arrays, so m may not exceed 5 nor n exceed 33.
Problem Table(int k)
{
    const double big = DBL_MAX;
    switch (k) {
    // A number without a case of its own gets problem 0, since default shares its entry.
    default:
    case 0:
        return {Rosenbrock, RosenbrockJac, 2, 2, {-1.2, 1}, {-100, -100}, {100, 100}, nullptr};
    case 1:
        return {ModRosenbrock, ModRosenbrockJac, 2, 3, {-1.2, 1}, {-2, -2}, {2, 2}, nullptr};
    case 2:
        // The start p0 = 3 lies above the upper bound 2, so a box run begins from the projected
        // point (2, 1).
        return {Powell, PowellJac, 2, 2, {3, 1}, {-10, -10}, {2, 2}, nullptr};
    case 3:
        // A null Jacobian makes every run use finite differences, whatever the caller's switch
        // says. The upper bounds 0.9 shut out the free solution at all ones, so a box run ends at
        // a different minimum.
        return {Wood, nullptr, 4, 6, {-3, -1, -3, -1}, {-2, -2, -2, -2}, {0.9, 0.9, 0.9, 0.9}, nullptr};
    case 4:
        return {Meyer, MeyerJac, 3, 16, {8.85, 4, 2.5}, {1, 1, 1}, {9, 9, 9}, MeyerData};
    case 5:
        return {Osborne,
                OsborneJac,
                5,
                33,
                {0.5, 1.5, -1, 0.01, 0.02},
                {-20, -20, -20, -20, -20},
                {20, 20, 20, 20, 20},
                OsborneData};
    case 6:
        return {Helical, HelicalJac, 3, 3, {-1, 0, 0}, {-1, -1, -1}, {2, 2, 2}, nullptr};
    case 7:
        return {BoggsTolle,           BoggsTolleJac,   5,      5, {2, 2, 2, 2, 2},
                {-1, -1, -1, -1, -1}, {3, 3, 3, 3, 3}, nullptr};
    case 8:
        return {Hs28, Hs28Jac, 3, 3, {-4, 1, 1}, {-10, -10, -10}, {30, 30, 30}, nullptr};
    case 9:
        return {Hs48, Hs48Jac, 5, 5, {3, 5, -3, 2, -2}, {-1, -1, -1, -1, -1}, {3, 3, 3, 3, 3}, nullptr};
    case 10:
        return {BoggsTolle,           BoggsTolleJac,   5,      5, {2.5, 0.5, 2, -1, 0.5},
                {-1, -1, -1, -1, -1}, {3, 3, 3, 3, 3}, nullptr};
    case 11:
        // DBL_MAX counts as no bound, so only p1 >= -1.5 restricts the box form. The free minimum
        // (1, 1) satisfies it.
        return {Hs01, Hs01Jac, 2, 2, {-2, 1}, {-big, -1.5}, {big, big}, nullptr};
    case 12:
        // The bound p0 >= 2 excludes the free minimum (0, 0); the best point in the box is (2, 0),
        // with e^T e = 0.2^2 = 0.04.
        return {Hs21, Hs21Jac, 2, 2, {-1, -1}, {2, -50}, {50, 50}, nullptr};
    case 13:
        // The bound p1 <= 0.8 excludes the zero-residual point at all ones.
        return {Hatfldb, HatfldbJac, 4, 4, {0.1, 0.1, 0.1, 0.1}, {0, 0, 0, 0}, {big, 0.8, big, big}, nullptr};
    case 14:
        return {Hatfldc, HatfldcJac, 4, 4, {0.9, 0.9, 0.9, 0.9}, {0, 0, 0, 0}, {10, 10, 10, 10}, nullptr};
    case 15:
        return {Combustion,
                CombustionJac,
                5,
                5,
                {1e-4, 1e-4, 1e-4, 1e-4, 1e-4},
                {1e-4, 1e-4, 1e-4, 1e-4, 1e-4},
                {100, 100, 100, 100, 100},
                nullptr};
    }
}

} // namespace

const char *const LevmarOptionNames[5] = {" mu", " epsilon1  ||J^T e||_inf", " epsilon2  ||Dp||_2",
                                          " epsilon3  ||e||_2", "delta      aprrox.step"};
const char *const LevmarInfoNames[10] = {
    "||e||_2 at initial p",   "||e||_2",
    "||J^T e||_inf",          "||Dp||_2",
    "mu/max[J^T J]_ii",       "# iterations",
    "reason for terminating", "# function evaluations",
    "# Jacobian evaluations", "# linear systems solved, i.e. # attempts for reducing error"};
// Indexed directly by info[6], so the order is that of the reason codes; RunMinimizerExample does
// not print entry 0.
const char *const LevmarReasonTexts[8] = {
    "",
    "1 - stopped by small gradient J^T e",
    "2 - stopped by small Dp",
    "3 - stopped by itmax",
    "4 - singular matrix. Restart from current p with increased mu",
    "5 - no further error reduction is possible. Restart with increased mu",
    "6 - stopped by small ||e||_2",
    "7 - stopped by invalid (i.e. NaN or Inf) \"func\" values. This is a user error"};

void WriteLevmarOptions(std::FILE *log, const double options[5])
{
    for (int i = 0; i < 5; ++i) std::fprintf(log, "%d: %.3e\t%s\n", i, options[i], LevmarOptionNames[i]);
}

void WriteLevmarInfo(std::FILE *log, const double info[10])
{
    for (int i = 0; i < 5; ++i) std::fprintf(log, "%d: %.3e \t%s\n", i, info[i], LevmarInfoNames[i]);
    // The last five are counts and a reason code stored as doubles, so %g prints them as plain
    // whole numbers instead of in exponent form.
    for (int i = 5; i < 10; ++i) std::fprintf(log, "%d: %g \t\t%s\n", i, info[i], LevmarInfoNames[i]);
}

MinimiserExample MinimiserExampleProblem(int problem)
{
    // The caller gets its own copy of the record, but its data pointer refers to the constant
    // tables above, which last as long as the program.
    return Table(problem);
}

const char *MinimiserExampleName(int problem)
{
    return problem >= 0 && problem < MinimiserExampleCount ? Names[problem] : Names[0];
}

// Solves one problem, writes the report to log and returns the minimiser's result: the iteration
// count, or -1 on refusal or failed allocation. jacobian and box are switches, true when nonzero.
int RunMinimizerExample(std::FILE *log, int problem, int jacobian, int box, int itmax, const double opts[5])
{
    // Replaced before use because problem also indexes Names in the report.
    if (problem < 0 || problem >= MinimiserExampleCount) problem = 0;
    Problem pr = Table(problem);
    const int m = pr.m, n = pr.n;
    // The arrays fit the largest problem, Osborne's with 5 parameters and 33 values. The zeros in
    // x serve as the measurements of problems without data, and those in info give the report
    // defined values to print.
    double p[5], x[33] = {0}, lb[5], ub[5], info[LM_INFO_SZ] = {0}, options[5];
    for (int j = 0; j < m; ++j) p[j] = pr.start[j], lb[j] = pr.lb[j], ub[j] = pr.ub[j];
    // The minimiser takes a non-const pointer, so it gets a copy and the caller's options stay
    // untouched.
    for (int i = 0; i < 5; ++i) options[i] = opts[i];
    if (pr.data)
        for (int i = 0; i < n; ++i) x[i] = pr.data[i];

    // One block holds the work area and, behind it, the m * m covariance. For Osborne's problem
    // that is 132 + 20 + 165 + 25 = 342 doubles plus 25, so 367.
    const std::size_t count = std::size_t(LM_DIF_WORKSZ(m, n) + m * m);
    auto *work = static_cast<double *>(MinimiserExampleAllocate(count * sizeof(double)));
    if (!work) {
        // An example run that cannot have its work area says so in its report
        // and fails as a minimiser call does (-1): ending the whole program
        // here would take the user's unsaved project with it.
        std::fprintf(log, "memory allocation request failed: the minimiser's work area of %zu doubles\n",
                     count);
        return -1;
    }
    // Points into the same block, so it must not be freed separately and is valid only until work
    // is freed.
    double *covar = work + LM_DIF_WORKSZ(m, n);

    int result;
    // Wood's problem has no Jacobian, so this is false there even with the switch on.
    const bool analytic = jacobian != 0 && pr.jac;
    if (problem == 11) {
        // The Jacobian switch chooses the form: unconstrained with it, the
        // box without it; both with the analytic Jacobian.
        if (jacobian)
            result = dlevmar_der(pr.func, pr.jac, p, x, m, n, itmax, options, info, work, covar, nullptr);
        else
            result = dlevmar_bc_der(pr.func, pr.jac, p, x, m, n, lb, ub, nullptr, itmax, options, info, work,
                                    covar, nullptr);
    } else if (box) {
        result = analytic ? dlevmar_bc_der(pr.func, pr.jac, p, x, m, n, lb, ub, nullptr, itmax, options, info,
                                           work, covar, nullptr)
                          : dlevmar_bc_dif(pr.func, p, x, m, n, lb, ub, nullptr, itmax, options, info, work,
                                           covar, nullptr);
    } else {
        result = analytic
                     ? dlevmar_der(pr.func, pr.jac, p, x, m, n, itmax, options, info, work, covar, nullptr)
                     : dlevmar_dif(pr.func, p, x, m, n, itmax, options, info, work, covar, nullptr);
    }

    // The fit has overwritten p with its result, so the derivatives are checked at the final point
    // and not at the start. err has room for exactly Meyer's 16 values.
    if (problem == 4 && jacobian) {
        double err[16];
        std::fprintf(log, "---- gradient start \n");
        dlevmar_chkjac(pr.func, pr.jac, p, m, n, nullptr, err);
        for (int i = 0; i < n; ++i) std::fprintf(log, "gradient %d, err %g\n", i, err[i]);
        std::fprintf(log, "---- gradient stop \n\n");
    }
    std::fprintf(log, "Jacob: %s,  Box: %s\n", analytic ? "Yes" : "No", box ? "Yes" : "No");
    if (box) {
        // Problem 11 with both switches solves without bounds; its lines
        // show the bounds of the problem's box form.
        std::fprintf(log, "Low Bounds:");
        for (int j = 0; j < m; ++j) std::fprintf(log, "%+g  ", lb[j]);
        std::fprintf(log, "\nUpp Bounds:");
        for (int j = 0; j < m; ++j) std::fprintf(log, "%+g  ", ub[j]);
        std::fprintf(log, "\n");
    }
    std::fprintf(log, "\n-----------------------------------\n");
    std::fprintf(log, "==>  Results for %s(%d):\n", Names[problem], problem);
    std::fprintf(log, "Levenberg-Marquardt returned %d in %g iter, reason %g\nSolution: ", result, info[5],
                 info[6]);
    for (int j = 0; j < m; ++j) std::fprintf(log, "%.7g  ", p[j]);
    std::fprintf(log, "\n\nOptions info:\n");
    WriteLevmarOptions(log, options);
    std::fprintf(log, "\nMinimization info:\n");
    WriteLevmarInfo(log, info);
    // The range test guards the array index: reason 0, a refused problem, prints no line, and 7 is
    // the last text.
    if (info[6] > 0 && info[6] <= 7) std::fprintf(log, "\nTermination reason: %s\n", LevmarReasonTexts[int(info[6])]);
    std::fprintf(log, "\nCovariance of the fit :\n");
    // Only problems 1, 3, 4 and 5 have n > m; for the others the matrix printed here is all zeros,
    // because there are no spare measurements to estimate an error from.
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j) std::fprintf(log, "%+e ", covar[i * m + j]);
        std::fprintf(log, "\n");
    }
    std::fprintf(log, "\n");
    // The covariance lies in this block, so the release has to follow its printing.
    std::free(work);
    return result;
}
