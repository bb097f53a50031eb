// The minimiser on published test problems. Minima from
//   MGH: J. J. Moré, B. S. Garbow, K. E. Hillstrom, ACM Trans. Math. Softw. 7
//        (1981) 17;
//   HS:  W. Hock, K. Schittkowski, Test Examples for Nonlinear Programming
//        Codes, Springer (1981);
// and, where the box decides the minimum, by hand (see each case).
#include "design/levmar/levmar.h"
#include "design/minimiser_examples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

const double Defaults[5] = {LM_INIT_MU, LM_STOP_THRESH, LM_STOP_THRESH, LM_STOP_THRESH3, LM_DIFF_DELTA};

struct Outcome
{
    std::vector<double> p;
    double info[LM_INFO_SZ];
    int result;
};

// Solves an example problem with the entry point the switches name.
Outcome Solve(int problem, bool analytic, bool box, int itmax = 1000, const double *opts = Defaults)
{
    const MinimiserExample pr = MinimiserExampleProblem(problem);
    Outcome o;
    o.p.assign(pr.start, pr.start + pr.m);
    std::vector<double> x(size_t(pr.n), 0.0), lb(pr.lb, pr.lb + pr.m), ub(pr.ub, pr.ub + pr.m);
    if (pr.data) x.assign(pr.data, pr.data + pr.n);
    double o5[5];
    for (int i = 0; i < 5; ++i) o5[i] = opts[i];
    if (box)
        o.result = analytic ? dlevmar_bc_der(pr.func, pr.jac, o.p.data(), x.data(), pr.m, pr.n, lb.data(),
                                             ub.data(), nullptr, itmax, o5, o.info, nullptr, nullptr, nullptr)
                            : dlevmar_bc_dif(pr.func, o.p.data(), x.data(), pr.m, pr.n, lb.data(), ub.data(),
                                             nullptr, itmax, o5, o.info, nullptr, nullptr, nullptr);
    else
        o.result = analytic ? dlevmar_der(pr.func, pr.jac, o.p.data(), x.data(), pr.m, pr.n, itmax, o5,
                                          o.info, nullptr, nullptr, nullptr)
                            : dlevmar_dif(pr.func, o.p.data(), x.data(), pr.m, pr.n, itmax, o5, o.info,
                                          nullptr, nullptr, nullptr);
    return o;
}

std::string Label(int problem, bool analytic, bool box)
{
    return std::string(MinimiserExampleName(problem)) + (analytic ? " der" : " dif") + (box ? " box" : "");
}

// The box optimality test: no small move of one parameter that stays in the
// box lowers e^T e, so the gradient is about zero for a free parameter and
// points out of the box at an active bound.
void ExpectBoxOptimal(int problem, const std::vector<double> &p, const std::string &label)
{
    const MinimiserExample pr = MinimiserExampleProblem(problem);
    std::vector<double> hx(size_t(pr.n)), q = p;
    std::vector<double> x(size_t(pr.n), 0.0);
    if (pr.data) x.assign(pr.data, pr.data + pr.n);
    auto ete = [&](std::vector<double> &at) {
        pr.func(at.data(), hx.data(), pr.m, pr.n, nullptr);
        double s = 0;
        for (int i = 0; i < pr.n; ++i) s += (x[size_t(i)] - hx[size_t(i)]) * (x[size_t(i)] - hx[size_t(i)]);
        return s;
    };
    const double f0 = ete(q);
    for (int j = 0; j < pr.m; ++j)
        for (double sign : {-1.0, 1.0}) {
            const double moved = p[size_t(j)] + sign * 1e-4 * std::max(1.0, std::fabs(p[size_t(j)]));
            if (moved < pr.lb[j] || moved > pr.ub[j]) continue; // out of the box
            q = p;
            q[size_t(j)] = moved;
            EXPECT_GE(ete(q), f0 * (1 - 1e-9) - 1e-25) << label << " p" << j << (sign > 0 ? " up" : " down");
        }
}

struct Minimum
{
    int problem;
    bool box;
    std::vector<double> p; // empty: only e^T e is checked
    double ete;            // < 0: e^T e below 1e-12
    double pTolerance;
    const char *source;
};

} // namespace

TEST(Levmar, PublishedMinimaWithAndWithoutJacobian)
{
    const std::vector<Minimum> cases = {
        // MGH 1 (constant 105 instead of 100 changes nothing at the minimum).
        // Every residual is f = (1 - p0)^2 + 105 (p1 - p0^2)^2, so e^T e ~ f^2
        // is flat to fourth order: e^T e = 1e-14 leaves p ~ 1e-3 off (1, 1).
        {0, false, {1, 1}, -1, 1e-3, "MGH 1: (1, 1), 0"},
        {0, true, {1, 1}, -1, 1e-3, "MGH 1 in a box holding the minimum"},
        // MGH 3 as the example's two residuals: p0 = 0 gives 0.
        // p1 enters as 2 p1^2 alone: flat to fourth order as above.
        {2, false, {0, 0}, -1, 1e-3, "Powell: (0, 0), 0"},
        {2, true, {0, 0}, -1, 1e-3, "Powell in a box holding the minimum"},
        {3, false, {1, 1, 1, 1}, -1, 1e-6, "MGH 14: (1, 1, 1, 1), 0"},
        // MGH 10 reformulated: 87.9458e-6 of MGH's y/1000; t_i = 0.45 + 0.05 i
        // from i = 0 puts p2 at 3.5022 (3.4522 counted from i = 1).
        {4, false, {2.4818, 6.1813, 3.5022}, 8.79458e-5, 1e-4, "MGH 10, reformulated"},
        {4, true, {2.4818, 6.1813, 3.5022}, 8.79458e-5, 1e-4, "MGH 10 inside the box"},
        {5, false, {0.3754, 1.9358, -1.4647, 0.01287, 0.02212}, 5.46489e-5, 1e-3, "MGH 17"},
        {5, true, {0.3754, 1.9358, -1.4647, 0.01287, 0.02212}, 5.46489e-5, 1e-3, "MGH 17 inside the box"},
        {6, false, {1, 0, 0}, -1, 1e-6, "MGH 7: (1, 0, 0), 0"},
        {6, true, {1, 0, 0}, -1, 1e-6, "MGH 7 inside the box"},
        {7, false, {}, -1, 0, "Boggs-Tolle 3 without its constraints: a line of zeros"},
        {7, true, {}, -1, 0, "the same in the box"},
        {8, false, {}, -1, 0, "HS 28 without its constraint"},
        {8, true, {}, -1, 0, "HS 28 in the box"},
        {9, false, {}, -1, 0, "HS 48 without its constraints"},
        {9, true, {}, -1, 0, "HS 48 in the box"},
        {10, false, {}, -1, 0, "HS 51 without its constraints"},
        {10, true, {}, -1, 0, "HS 51 in the box"},
        {11, false, {1, 1}, -1, 1e-6, "HS 1: (1, 1), 0"},
        {11, true, {1, 1}, -1, 1e-6, "HS 1 with p1 >= -1.5"},
        {14, false, {1, 1, 1, 1}, -1, 1e-6, "hatfldc: (1, 1, 1, 1), 0"},
        {14, true, {1, 1, 1, 1}, -1, 1e-6, "hatfldc in its box"},
        // Box minima by hand. HS 21 modified: p0 >= 2 active, p1 = 0:
        // e^T e = (2/10)^2.
        {12, true, {2, 0}, 0.04, 1e-6, "by hand: p0 at its bound 2"},
        // hatfldb: p1 = 0.8 at its bound, p2 = p1^2, p3 = p2^2 zero the last
        // two residuals; p0 minimises (p0 - 1)^2 + (p0 - sqrt 0.8)^2:
        // p0 = (1 + sqrt 0.8) / 2, e^T e = (1 - sqrt 0.8)^2 / 2.
        {13, true, {(1 + std::sqrt(0.8)) / 2, 0.8, 0.64, 0.4096}, 5.57281e-3, 1e-5, "by hand"},
        // MGH-style modified Rosenbrock: the constant residual 100 stays.
        {1, false, {1, 1}, 1e4, 1e-5, "(1, 1) and the constant residual"},
        {1, true, {1, 1}, 1e4, 1e-5, "the same in the box"},
    };
    for (const Minimum &c : cases)
        for (bool analytic : {false, true}) {
            if (analytic && !MinimiserExampleProblem(c.problem).jac) continue;
            const std::string label = Label(c.problem, analytic, c.box) + " (" + c.source + ")";
            const Outcome o = Solve(c.problem, analytic, c.box);
            ASSERT_GE(o.result, 0) << label;
            // Stopped by a small gradient, a small step or a small e^T e.
            EXPECT_TRUE(o.info[6] == 1 || o.info[6] == 2 || o.info[6] == 6)
                << label << " stopped by reason " << o.info[6];
            if (c.ete < 0) {
                EXPECT_LT(o.info[1], 1e-12) << label;
            } else {
                EXPECT_NEAR(o.info[1], c.ete, 1e-5 * c.ete) << label;
            }
            for (size_t j = 0; j < c.p.size(); ++j)
                EXPECT_NEAR(o.p[j], c.p[j], c.pTolerance * std::max(1.0, std::fabs(c.p[j])))
                    << label << " p" << j;
            if (c.box) ExpectBoxOptimal(c.problem, o.p, label);
        }
}

TEST(Levmar, EveryBoxRunEndsAtABoxOptimum)
{
    for (int problem = 0; problem < MinimiserExampleCount; ++problem)
        for (bool analytic : {false, true}) {
            if (analytic && !MinimiserExampleProblem(problem).jac) continue;
            const Outcome o = Solve(problem, analytic, true);
            const MinimiserExample pr = MinimiserExampleProblem(problem);
            const std::string label = Label(problem, analytic, true);
            ASSERT_GE(o.result, 0) << label;
            for (int j = 0; j < pr.m; ++j) {
                EXPECT_GE(o.p[size_t(j)], pr.lb[j]) << label;
                EXPECT_LE(o.p[size_t(j)], pr.ub[j]) << label;
            }
            ExpectBoxOptimal(problem, o.p, label);
        }
}

namespace {

// A straight line a + b t through ten points with scatter.
const double LineT[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
const double LineY[10] = {1.1, 2.9, 5.2, 6.8, 9.1, 11.0, 12.8, 15.3, 16.9, 19.2};
void Line(double *p, double *hx, int, int n, void *)
{
    for (int i = 0; i < n; ++i) hx[i] = p[0] + p[1] * LineT[i];
}
void LineJac(double *, double *j, int, int n, void *)
{
    for (int i = 0; i < n; ++i) j[2 * i] = 1, j[2 * i + 1] = LineT[i];
}

// Rosenbrock's two residuals, with a NaN once p0 passes 0.
void NanBeyondZero(double *p, double *hx, int, int, void *)
{
    hx[0] = p[0] > 0 ? std::numeric_limits<double>::quiet_NaN() : 10 * (p[1] - p[0] * p[0]);
    hx[1] = 1 - p[0];
}

// Records the iteration figure the minimiser shows while it runs.
double *LiveInfo = nullptr;
std::vector<double> SeenIterations;
void Watched(double *p, double *hx, int m, int n, void *adata)
{
    SeenIterations.push_back(LiveInfo[5]);
    MinimiserExampleProblem(5).func(p, hx, m, n, adata);
}

} // namespace

TEST(Levmar, CovarianceOfAStraightLineIsTheLinearRegressionOne)
{
    // Linear least squares: cov = s^2 (X^T X)^-1, s^2 = e^T e / (n - 2),
    // with (X^T X)^-1 = [sum t^2, -sum t; -sum t, n] / (n sum t^2 - (sum t)^2).
    double st = 0, stt = 0;
    for (double t : LineT) st += t, stt += t * t;
    const double det = 10 * stt - st * st;
    for (bool analytic : {false, true}) {
        double p[2] = {0, 0}, y[10], info[LM_INFO_SZ], covar[4];
        for (int i = 0; i < 10; ++i) y[i] = LineY[i];
        const int r =
            analytic ? dlevmar_der(Line, LineJac, p, y, 2, 10, 100, nullptr, info, nullptr, covar, nullptr)
                     : dlevmar_dif(Line, p, y, 2, 10, 100, nullptr, info, nullptr, covar, nullptr);
        ASSERT_GE(r, 0);
        const double s2 = info[1] / 8;
        const double expected[4] = {s2 * stt / det, -s2 * st / det, -s2 * st / det, s2 * 10 / det};
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(covar[i], expected[i], 1e-8 * std::fabs(expected[i])) << i;
        // The slope of the closed-form fit.
        double sy = 0, sty = 0;
        for (int i = 0; i < 10; ++i) sy += LineY[i], sty += LineT[i] * LineY[i];
        EXPECT_NEAR(p[1], (10 * sty - st * sy) / det, 1e-9);
    }
}

TEST(Levmar, JacobianCheckTellsRightFromWrongRows)
{
    const MinimiserExample meyer = MinimiserExampleProblem(4);
    double p[3] = {2.48177, 6.18135, 3.50224}, err[16];
    dlevmar_chkjac(meyer.func, meyer.jac, p, 3, 16, nullptr, err);
    for (int i = 0; i < 16; ++i) EXPECT_GT(err[i], 0.99) << "row " << i;

    // Column 1 with the wrong sign: a row is found wrong where the column's
    // share of the predicted change is not negligible.
    static LevmarJacobian exact;
    exact = meyer.jac;
    auto flipped = [](double *q, double *j, int m, int n, void *adata) {
        exact(q, j, m, n, adata);
        for (int i = 0; i < n; ++i) j[i * m + 1] = -j[i * m + 1];
    };
    dlevmar_chkjac(meyer.func, flipped, p, 3, 16, nullptr, err);
    double j[48];
    meyer.jac(p, j, 3, 16, nullptr);
    int checked = 0;
    for (int i = 0; i < 16; ++i) {
        double total = 0;
        for (int c = 0; c < 3; ++c) total += std::fabs(p[c] * j[i * 3 + c]);
        if (std::fabs(p[1] * j[i * 3 + 1]) > 0.01 * total) {
            EXPECT_LT(err[i], 0.01) << "row " << i;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 16);
}

TEST(Levmar, RefusalsLimitsAndInvalidValues)
{
    const MinimiserExample ros = MinimiserExampleProblem(11);
    double info[LM_INFO_SZ];
    {
        // Fewer measurements than parameters: refused, p untouched.
        double p[2] = {-2, 1};
        EXPECT_EQ(dlevmar_dif(ros.func, p, nullptr, 2, 1, 100, nullptr, info, nullptr, nullptr, nullptr), -1);
        EXPECT_EQ(p[0], -2);
        double lb[2] = {1, 0}, ub[2] = {0, 1}; // lb > ub
        EXPECT_EQ(dlevmar_bc_dif(ros.func, p, nullptr, 2, 2, lb, ub, nullptr, 100, nullptr, info, nullptr,
                                 nullptr, nullptr),
                  -1);
    }
    {
        double p[2] = {-2, 1};
        EXPECT_EQ(
            dlevmar_der(ros.func, ros.jac, p, nullptr, 2, 2, 1, nullptr, info, nullptr, nullptr, nullptr), 1);
        EXPECT_EQ(info[6], 3);
        EXPECT_EQ(info[5], 1);
    }
    {
        double p[2] = {-2, 1};
        dlevmar_dif(NanBeyondZero, p, nullptr, 2, 2, 1000, nullptr, info, nullptr, nullptr, nullptr);
        EXPECT_EQ(info[6], 7);
        EXPECT_LE(p[0], 0); // the last point with finite values
        double q[2] = {1, 1};
        EXPECT_EQ(
            dlevmar_dif(NanBeyondZero, q, nullptr, 2, 2, 1000, nullptr, info, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(info[6], 7);
    }
    {
        // A start outside the box is projected in; Powell's p0 = 3 > 2.
        const MinimiserExample powell = MinimiserExampleProblem(2);
        double p[2] = {3, 1}, lb[2] = {-10, -10}, ub[2] = {2, 2};
        double o[5] = {1e-3, 1e-15, 1e-15, 1e-20, 1e-6};
        EXPECT_EQ(dlevmar_bc_der(powell.func, powell.jac, p, nullptr, 2, 2, lb, ub, nullptr, 0, o, info,
                                 nullptr, nullptr, nullptr),
                  0);
        EXPECT_EQ(p[0], 2);
    }
}

TEST(Levmar, StaysInsideTheCallersWorkAreaAndShowsItsIterations)
{
    // Osborne 1 (m = 5, n = 33) in a work area of W + m^2 doubles followed by
    // guard values.
    const MinimiserExample osb = MinimiserExampleProblem(5);
    const int m = osb.m, n = osb.n, W = LM_DIF_WORKSZ(m, n);
    for (int variant = 0; variant < 4; ++variant) {
        std::vector<double> area(size_t(W + m * m + 16), 0.0);
        for (size_t i = size_t(W + m * m); i < area.size(); ++i) area[i] = 12345.678;
        double p[5], x[33], lb[5], ub[5], info[LM_INFO_SZ];
        for (int j = 0; j < m; ++j) p[j] = osb.start[j], lb[j] = osb.lb[j], ub[j] = osb.ub[j];
        for (int i = 0; i < n; ++i) x[i] = osb.data[i];
        LiveInfo = info;
        SeenIterations.clear();
        double *covar = area.data() + W;
        int r;
        switch (variant) {
        case 0:
            r = dlevmar_dif(Watched, p, x, m, n, 1000, nullptr, info, area.data(), covar, nullptr);
            break;
        case 1:
            r = dlevmar_der(Watched, osb.jac, p, x, m, n, 1000, nullptr, info, area.data(), covar, nullptr);
            break;
        case 2:
            r = dlevmar_bc_dif(Watched, p, x, m, n, lb, ub, nullptr, 1000, nullptr, info, area.data(), covar,
                               nullptr);
            break;
        default:
            r = dlevmar_bc_der(Watched, osb.jac, p, x, m, n, lb, ub, nullptr, 1000, nullptr, info,
                               area.data(), covar, nullptr);
        }
        EXPECT_GT(r, 5) << variant;
        EXPECT_NEAR(info[1], 5.46489e-5, 1e-5 * 5.46489e-5) << variant;
        for (size_t i = size_t(W + m * m); i < area.size(); ++i)
            EXPECT_EQ(area[i], 12345.678) << variant << " " << i;
        // The iteration figure grows during the run, up to the result.
        ASSERT_FALSE(SeenIterations.empty());
        EXPECT_EQ(SeenIterations.front(), 0);
        EXPECT_EQ(SeenIterations.back(), r) << variant;
        EXPECT_TRUE(std::is_sorted(SeenIterations.begin(), SeenIterations.end())) << variant;
        // The covariance is symmetric with positive variances.
        for (int i = 0; i < m; ++i) {
            EXPECT_GT(covar[i * m + i], 0) << variant;
            for (int j = 0; j < i; ++j) EXPECT_DOUBLE_EQ(covar[i * m + j], covar[j * m + i]);
        }
    }
}

TEST(Levmar, ScaledVariablesReachTheSameBoxMinimum)
{
    const MinimiserExample hb = MinimiserExampleProblem(13);
    double p[4], lb[4], ub[4], scale[4] = {2, 0.5, 10, 0.1}, info[LM_INFO_SZ];
    for (int j = 0; j < 4; ++j) p[j] = hb.start[j], lb[j] = hb.lb[j], ub[j] = hb.ub[j];
    ASSERT_GE(dlevmar_bc_der(hb.func, hb.jac, p, nullptr, 4, 4, lb, ub, scale, 1000, nullptr, info, nullptr,
                             nullptr, nullptr),
              0);
    EXPECT_NEAR(info[1], 5.57281e-3, 1e-5 * 5.57281e-3);
    EXPECT_NEAR(p[1], 0.8, 1e-12);
}
