// The minimiser of levmar.h. One routine serves the four entry points: the
// analytic or finite-difference Jacobian and the box are switches of it.
#include "design/levmar/levmar.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <vector>

namespace {

// A bound at or beyond this size is no bound.
constexpr double NoBound = 1e99;
// Armijo's constant of the line searches and their number of halvings.
constexpr double Armijo = 1e-4;
constexpr int Halvings = 30;

bool Finite(const double *v, int k)
{
    for (int i = 0; i < k; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

double Dot(const double *a, const double *b, int k)
{
    double s = 0;
    for (int i = 0; i < k; ++i) s += a[i] * b[i];
    return s;
}

struct Minimiser
{
    LevmarFunction func = nullptr;
    LevmarJacobian jacf = nullptr; // null: finite differences
    const double *x = nullptr;     // null: zeros
    int m = 0, n = 0;
    bool box = false;
    std::vector<double> low, high; // the box, +-infinity where unbounded
    double delta = LM_DIFF_DELTA;
    void *adata = nullptr;
    int evaluations = 0, jacobians = 0, systems = 0;

    // Model values at p into hx; false when one is not finite.
    bool Evaluate(double *p, double *hx)
    {
        func(p, hx, m, n, adata);
        ++evaluations;
        return Finite(hx, n);
    }

    // e = x - hx and its squared norm.
    double Residuals(const double *hx, double *e) const
    {
        double s = 0;
        for (int i = 0; i < n; ++i) {
            e[i] = (x ? x[i] : 0.0) - hx[i];
            s += e[i] * e[i];
        }
        return s;
    }

    // e^T e for the model values hx.
    double ErrorNorm(const double *hx) const
    {
        double s = 0;
        for (int i = 0; i < n; ++i) {
            const double r = (x ? x[i] : 0.0) - hx[i];
            s += r * r;
        }
        return s;
    }

    double Project(int j, double v) const { return box ? std::min(std::max(v, low[j]), high[j]) : v; }

    // The Jacobian at p (model values hx there) into jac; a and b are two
    // scratch vectors of n values. Difference points stay inside the box.
    bool Jacobian(double *p, const double *hx, double *jac, double *a, double *b)
    {
        ++jacobians;
        if (jacf) {
            jacf(p, jac, m, n, adata);
            return Finite(jac, n * m);
        }
        const bool central = delta < 0;
        const double d = std::fabs(delta);
        for (int j = 0; j < m; ++j) {
            const double pj = p[j];
            double h = d * std::max(std::fabs(pj), 1e-3);
            double up = pj + h, down = pj - h;
            const double top = box ? high[j] : INFINITY, bottom = box ? low[j] : -INFINITY;
            if (central) {
                up = std::min(up, top);
                down = std::max(down, bottom);
            } else if (up <= top) {
                down = pj; // forward
            } else if (down >= bottom) {
                up = pj;                          // backward at the upper bound
            } else if (top - pj >= pj - bottom) { // a box narrower than the step
                up = top;
                down = pj;
            } else {
                up = pj;
                down = bottom;
            }
            if (!(up > down)) { // the box leaves no room: the parameter is fixed
                for (int i = 0; i < n; ++i) jac[i * m + j] = 0;
                continue;
            }
            // Model values with p_j moved to v; p_j is put back.
            auto moved = [&](double v, double *into) {
                p[j] = v;
                const bool finite = Evaluate(p, into);
                p[j] = pj;
                return finite;
            };
            const double *fu = hx, *fd = hx;
            if (up != pj) {
                if (!moved(up, a)) return false;
                fu = a;
            }
            if (down != pj) {
                if (!moved(down, b)) return false;
                fd = b;
            }
            const double step = up - down;
            for (int i = 0; i < n; ++i) jac[i * m + j] = (fu[i] - fd[i]) / step;
        }
        return true;
    }
};

// Cholesky factor of A + mu I, with A held in the strict upper triangle of a
// (row-major m x m) and its diagonal in diag; the factor L goes into the lower
// triangle and the diagonal of a, so that A survives for the next try. A
// parameter marked in fixed (may be null) drops out: its row and column
// become those of the identity.
bool Factor(double *a, const double *diag, double mu, int m, const char *fixed)
{
    for (int j = 0; j < m; ++j) {
        if (fixed && fixed[j]) {
            a[j * m + j] = 1;
            for (int i = j + 1; i < m; ++i) a[i * m + j] = 0;
            continue;
        }
        double s = diag[j] + mu;
        for (int k = 0; k < j; ++k) s -= a[j * m + k] * a[j * m + k];
        if (!(s > 0) || !std::isfinite(s)) return false;
        const double l = std::sqrt(s);
        a[j * m + j] = l;
        for (int i = j + 1; i < m; ++i) {
            if (fixed && fixed[i]) {
                a[i * m + j] = 0;
                continue;
            }
            double t = a[j * m + i]; // A(i, j) = A(j, i), upper triangle
            for (int k = 0; k < j; ++k) t -= a[i * m + k] * a[j * m + k];
            a[i * m + j] = t / l;
        }
    }
    return true;
}

// Solves L L^T s = r with the factor of Factor; a fixed parameter gets 0.
void SolveFactored(const double *a, const double *r, double *s, int m, const char *fixed)
{
    for (int i = 0; i < m; ++i) {
        double t = fixed && fixed[i] ? 0 : r[i];
        for (int k = 0; k < i; ++k) t -= a[i * m + k] * s[k];
        s[i] = t / a[i * m + i];
    }
    for (int i = m - 1; i >= 0; --i) {
        double t = s[i];
        for (int k = i + 1; k < m; ++k) t -= a[k * m + i] * s[k];
        s[i] = t / a[i * m + i];
    }
}

// s^T A s with A as Factor holds it.
double QuadraticForm(const double *a, const double *diag, const double *s, int m)
{
    double q = 0;
    for (int i = 0; i < m; ++i) {
        q += diag[i] * s[i] * s[i];
        for (int j = i + 1; j < m; ++j) q += 2 * a[i * m + j] * s[i] * s[j];
    }
    return q;
}

// covar = pseudo-inverse of the symmetric A (upper triangle of a, diagonal
// diag) times scale, by Jacobi rotations; a is overwritten with the
// eigenvectors and lambda (m values) with the eigenvalues.
void PseudoInverse(double *a, const double *diag, double *lambda, double *covar, double scale, int m)
{
    double *s = covar; // the matrix being diagonalised
    for (int i = 0; i < m; ++i) {
        s[i * m + i] = diag[i];
        for (int j = i + 1; j < m; ++j) s[i * m + j] = s[j * m + i] = a[i * m + j];
    }
    double *v = a;
    for (int i = 0; i < m * m; ++i) v[i] = 0;
    for (int i = 0; i < m; ++i) v[i * m + i] = 1;
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0, all = 0;
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j) (i == j ? all : off) += s[i * m + j] * s[i * m + j];
        if (off <= 1e-30 * all || off == 0) break;
        for (int p = 0; p < m; ++p)
            for (int q = p + 1; q < m; ++q) {
                const double spq = s[p * m + q];
                if (spq == 0) continue;
                const double theta = (s[q * m + q] - s[p * m + p]) / (2 * spq);
                const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), sn = t * c;
                for (int k = 0; k < m; ++k) { // columns p and q
                    const double kp = s[k * m + p], kq = s[k * m + q];
                    s[k * m + p] = c * kp - sn * kq;
                    s[k * m + q] = sn * kp + c * kq;
                }
                for (int k = 0; k < m; ++k) { // rows p and q
                    const double pk = s[p * m + k], qk = s[q * m + k];
                    s[p * m + k] = c * pk - sn * qk;
                    s[q * m + k] = sn * pk + c * qk;
                }
                for (int k = 0; k < m; ++k) {
                    const double kp = v[k * m + p], kq = v[k * m + q];
                    v[k * m + p] = c * kp - sn * kq;
                    v[k * m + q] = sn * kp + c * kq;
                }
            }
    }
    double largest = 0;
    for (int k = 0; k < m; ++k) {
        lambda[k] = s[k * m + k];
        largest = std::max(largest, std::fabs(lambda[k]));
    }
    const double cut = largest * m * DBL_EPSILON;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            double t = 0;
            for (int k = 0; k < m; ++k)
                if (lambda[k] > cut) t += v[i * m + k] * v[j * m + k] / lambda[k];
            covar[i * m + j] = t * scale;
        }
}

// J^T J (strict upper triangle of a, diagonal in diag) and J^T e.
void NormalEquations(const double *jac, const double *e, double *a, double *diag, double *jte, int m, int n)
{
    for (int j = 0; j < m; ++j) {
        double g = 0;
        for (int i = 0; i < n; ++i) g += jac[i * m + j] * e[i];
        jte[j] = g;
        for (int l = j; l < m; ++l) {
            double s = 0;
            for (int i = 0; i < n; ++i) s += jac[i * m + j] * jac[i * m + l];
            if (l == j)
                diag[j] = s;
            else
                a[j * m + l] = s;
        }
    }
}

// b (full m x m) = the symmetric matrix held as Factor holds it.
void SymmetricFrom(const double *a, const double *diag, double *b, int m)
{
    for (int i = 0; i < m; ++i) {
        b[i * m + i] = diag[i];
        for (int j = i + 1; j < m; ++j) b[i * m + j] = b[j * m + i] = a[i * m + j];
    }
}

// BFGS update of b, the secant approximation of half the Hessian of e^T e,
// after the step s, the gradient J^T e going from g0 to g1 (y = g0 - g1 is
// the change of the Hessian's gradient). Skipped unless s^T y > 0, which
// keeps b positive definite.
void BfgsUpdate(double *b, const double *s, const double *g0, const double *g1, int m)
{
    double sy = 0, ss = 0, yy = 0, sbs = 0;
    for (int i = 0; i < m; ++i) {
        const double y = g0[i] - g1[i];
        sy += s[i] * y;
        ss += s[i] * s[i];
        yy += y * y;
    }
    if (!(sy > std::sqrt(DBL_EPSILON * ss * yy))) return;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) sbs += s[i] * b[i * m + j] * s[j];
    if (!(sbs > 0)) return;
    std::vector<double> bs(size_t(m), 0.0);
    for (int i = 0; i < m; ++i)
        for (int k = 0; k < m; ++k) bs[size_t(i)] += b[i * m + k] * s[k];
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            b[i * m + j] += -bs[size_t(i)] * bs[size_t(j)] / sbs + (g0[i] - g1[i]) * (g0[j] - g1[j]) / sy;
}

int Run(Minimiser &c, double *p, int itmax, const double *opts, double *info, double *work, double *covar)
{
    const int m = c.m, n = c.n;
    double figures[LM_INFO_SZ] = {0};
    double *out = info ? info : figures;
    for (int i = 0; i < LM_INFO_SZ; ++i) out[i] = 0;

    std::vector<double> own;
    if (!work) {
        try {
            own.resize(size_t(LM_DIF_WORKSZ(m, n)));
        } catch (const std::bad_alloc &) {
            return -1;
        }
        work = own.data();
    }
    double *hx = work, *e = hx + n, *trial = e + n, *scratch = trial + n;
    double *jte = scratch + n, *step = jte + m, *pt = step + m, *diag = pt + m;
    double *jac = diag + m, *a = jac + n * m;

    const double tau = opts ? opts[0] : LM_INIT_MU;
    const double eps1 = opts ? opts[1] : LM_STOP_THRESH;
    const double eps2 = opts ? opts[2] : LM_STOP_THRESH;
    const double eps3 = opts ? opts[3] : LM_STOP_THRESH3;

    for (int j = 0; j < m; ++j) p[j] = c.Project(j, p[j]);
    if (covar)
        for (int i = 0; i < m * m; ++i) covar[i] = 0;

    // The secant matrix of the hybrid (below), the step and the gradient of
    // the last accepted step, and the parameters held at their bounds.
    std::vector<double> secant, lastStep, lastGradient;
    std::vector<char> fixed;
    try {
        secant.resize(size_t(m) * size_t(m));
        lastStep.resize(size_t(m));
        lastGradient.resize(size_t(m));
        fixed.resize(size_t(m));
    } catch (const std::bad_alloc &) {
        return -1;
    }

    int reason = 0, k = 0;
    double mu = 0, nu = 2, ete = 0, gmax = 0, stepNorm = 0, maxDiag = 0, lastReduction = 1;
    if (!c.Evaluate(p, hx)) {
        reason = 7;
    } else {
        ete = c.Residuals(hx, e);
        out[0] = ete;
    }
    while (reason == 0) {
        // The Jacobian, J^T J and J^T e at p.
        if (!c.Jacobian(p, hx, jac, trial, scratch)) {
            reason = 7;
            break;
        }
        NormalEquations(jac, e, a, diag, jte, m, n);
        // The largest component of the gradient that may move p: at an
        // active bound only one pointing into the box counts, and such a
        // parameter stays where it is in the next step.
        gmax = 0;
        maxDiag = 0;
        for (int j = 0; j < m; ++j) {
            maxDiag = std::max(maxDiag, diag[j]);
            fixed[size_t(j)] =
                c.box && ((p[j] <= c.low[j] && jte[j] < 0) || (p[j] >= c.high[j] && jte[j] > 0));
            if (!fixed[size_t(j)]) gmax = std::max(gmax, std::fabs(jte[j]));
        }
        if (k == 0) mu = tau * maxDiag;
        if (gmax <= eps1) {
            reason = 1;
            break;
        }
        if (ete <= eps3) {
            reason = 6;
            break;
        }
        if (k >= itmax) {
            reason = 3;
            break;
        }

        // Hybrid of Fletcher and Xu (IMA J. Numer. Anal. 7 (1987) 371):
        // while the last step lowered e^T e by less than a fifth, the step is
        // taken with a BFGS secant matrix in place of J^T J, which gathers
        // the curvature that J^T J lacks (rank-deficient or large-residual
        // problems); the matrix starts as J^T J and is updated after every
        // step, as in the hybrid of Madsen, Nielsen and Tingleff, section 3.5.
        double *b = secant.data();
        if (k == 0) {
            SymmetricFrom(a, diag, b, m);
        } else {
            BfgsUpdate(b, lastStep.data(), lastGradient.data(), jte, m);
            if (lastReduction < 0.2)
                for (int i = 0; i < m; ++i) {
                    diag[i] = b[i * m + i];
                    for (int j = i + 1; j < m; ++j) a[i * m + j] = b[i * m + j];
                }
        }

        // Damped steps until one lowers e^T e.
        const double pNorm = std::sqrt(Dot(p, p, m));
        bool accepted = false;
        while (!accepted && reason == 0) {
            ++c.systems;
            if (!(mu > 0)) mu = std::max(DBL_MIN, tau * maxDiag);
            if (!Factor(a, diag, mu, m, fixed.data())) {
                if (!(mu < 1e300)) {
                    reason = 4;
                    break;
                }
                mu *= nu;
                nu *= 2;
                continue;
            }
            SolveFactored(a, jte, step, m, fixed.data());
            bool projected = false;
            for (int j = 0; j < m; ++j) {
                pt[j] = c.Project(j, p[j] + step[j]);
                if (pt[j] != p[j] + step[j]) projected = true;
                step[j] = pt[j] - p[j];
            }
            stepNorm = std::sqrt(Dot(step, step, m));
            if (stepNorm <= eps2 * pNorm) {
                reason = 2;
                break;
            }
            if (!Finite(step, m) || stepNorm >= (pNorm + eps2) / (DBL_EPSILON * DBL_EPSILON)) {
                reason = 4;
                break;
            }
            if (!c.Evaluate(pt, trial)) {
                reason = 7;
                break;
            }
            double eteTrial = c.ErrorNorm(trial);
            // Gain ratio: actual over predicted reduction of e^T e, the
            // prediction from the linear model e - J step.
            const double predicted = 2 * Dot(step, jte, m) - QuadraticForm(a, diag, step, m);
            const double actual = ete - eteTrial;
            if (predicted > 0 && actual > 0) {
                const double rho = actual / predicted;
                const double t = 2 * rho - 1;
                mu *= std::max(1.0 / 3.0, 1 - t * t * t);
                nu = 2;
                accepted = true;
            } else if (c.box && projected) {
                // The box spoilt the damped step: a line search along the
                // projected step when it leads downhill, else along the
                // projected gradient path P(p + t J^T e).
                const bool downhill = Dot(step, jte, m) > 0;
                double t = 1;
                for (int h = 0; h < Halvings && !accepted; ++h) {
                    t *= 0.5;
                    for (int j = 0; j < m; ++j)
                        pt[j] = downhill ? p[j] + t * step[j] : c.Project(j, p[j] + t * jte[j] / mu);
                    double descent = 0;
                    for (int j = 0; j < m; ++j) descent += jte[j] * (pt[j] - p[j]);
                    if (!(descent > 0)) continue;
                    if (!c.Evaluate(pt, trial)) {
                        reason = 7;
                        break;
                    }
                    eteTrial = c.ErrorNorm(trial);
                    if (eteTrial <= ete - 2 * Armijo * descent) accepted = true;
                }
                mu *= nu;
                nu *= 2;
                if (accepted)
                    for (int j = 0; j < m; ++j) step[j] = pt[j] - p[j];
            } else {
                mu *= nu;
                nu *= 2;
            }
            if (accepted) {
                const double before = ete;
                for (int j = 0; j < m; ++j) {
                    lastStep[size_t(j)] = pt[j] - p[j];
                    lastGradient[size_t(j)] = jte[j];
                    p[j] = pt[j];
                }
                for (int i = 0; i < n; ++i) hx[i] = trial[i];
                ete = c.Residuals(hx, e);
                lastReduction = before > 0 ? (before - ete) / before : 1;
                ++k;
                out[5] = k;
            } else if (reason == 0 && !(nu < 1e300 && mu < 1e300)) {
                reason = 5;
            }
        }
    }

    out[1] = ete;
    out[2] = gmax;
    out[3] = stepNorm;
    out[4] = maxDiag > 0 ? mu / maxDiag : 0;
    out[5] = k;
    out[6] = reason;
    out[7] = c.evaluations;
    out[8] = c.jacobians;
    out[9] = c.systems;
    // J^T J is current at p whenever the loop ends after the first
    // Jacobian; the covariance needs it and degrees of freedom.
    if (covar && n > m && c.jacobians > 0 && reason != 7) {
        NormalEquations(jac, e, a, diag, jte, m, n); // J^T J at p, not the secant
        PseudoInverse(a, diag, pt, covar, ete / (n - m), m);
    }
    return k;
}

bool Bounds(Minimiser &c, const double *lb, const double *ub)
{
    c.box = true;
    c.low.assign(size_t(c.m), -INFINITY);
    c.high.assign(size_t(c.m), INFINITY);
    for (int j = 0; j < c.m; ++j) {
        if (lb) {
            if (std::isnan(lb[j])) return false;
            if (lb[j] > -NoBound) c.low[size_t(j)] = lb[j];
        }
        if (ub) {
            if (std::isnan(ub[j])) return false;
            if (ub[j] < NoBound) c.high[size_t(j)] = ub[j];
        }
        if (c.low[size_t(j)] > c.high[size_t(j)]) return false;
    }
    return true;
}

// Scaled variables q_j = p_j / dscl_j: the caller's functions see p.
struct Scaled
{
    LevmarFunction func;
    LevmarJacobian jacf;
    const double *scale;
    void *adata;
    std::vector<double> p;
};

void ScaledFunction(double *q, double *hx, int m, int n, void *data)
{
    auto &s = *static_cast<Scaled *>(data);
    for (int j = 0; j < m; ++j) s.p[size_t(j)] = q[j] * s.scale[j];
    s.func(s.p.data(), hx, m, n, s.adata);
}

void ScaledJacobian(double *q, double *jac, int m, int n, void *data)
{
    auto &s = *static_cast<Scaled *>(data);
    for (int j = 0; j < m; ++j) s.p[size_t(j)] = q[j] * s.scale[j];
    s.jacf(s.p.data(), jac, m, n, s.adata);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) jac[i * m + j] *= s.scale[j];
}

int Refuse(double *info)
{
    if (info)
        for (int i = 0; i < LM_INFO_SZ; ++i) info[i] = 0;
    return -1;
}

int Start(LevmarFunction func, LevmarJacobian jacf, bool analytic, double *p, double *x, int m, int n,
          bool box, double *lb, double *ub, double *dscl, int itmax, double *opts, double *info, double *work,
          double *covar, void *adata)
{
    if (!func || (analytic && !jacf) || !p || m < 1 || n < m) return Refuse(info);
    Minimiser c;
    c.func = func;
    c.jacf = analytic ? jacf : nullptr;
    c.x = x;
    c.m = m;
    c.n = n;
    c.adata = adata;
    if (opts && !analytic) c.delta = opts[4];
    if (c.delta == 0 || !std::isfinite(c.delta)) c.delta = LM_DIFF_DELTA;
    if (box && !Bounds(c, lb, ub)) return Refuse(info);
    if (!box || !dscl) return Run(c, p, itmax, opts, info, work, covar);

    for (int j = 0; j < m; ++j)
        if (!(dscl[j] > 0) || !std::isfinite(dscl[j])) return Refuse(info);
    Scaled s{func, jacf, dscl, adata, std::vector<double>(size_t(m))};
    c.func = ScaledFunction;
    c.jacf = analytic ? ScaledJacobian : nullptr;
    c.adata = &s;
    for (int j = 0; j < m; ++j) {
        c.low[size_t(j)] /= dscl[j];
        c.high[size_t(j)] /= dscl[j];
        p[j] /= dscl[j];
    }
    const int result = Run(c, p, itmax, opts, info, work, covar);
    for (int j = 0; j < m; ++j) p[j] *= dscl[j];
    if (covar && result >= 0)
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j) covar[i * m + j] *= dscl[i] * dscl[j];
    return result;
}

} // namespace

int dlevmar_der(LevmarFunction func, LevmarJacobian jacf, double *p, double *x, int m, int n, int itmax,
                double *opts, double *info, double *work, double *covar, void *adata)
{
    return Start(func, jacf, true, p, x, m, n, false, nullptr, nullptr, nullptr, itmax, opts, info, work,
                 covar, adata);
}

int dlevmar_dif(LevmarFunction func, double *p, double *x, int m, int n, int itmax, double *opts,
                double *info, double *work, double *covar, void *adata)
{
    return Start(func, nullptr, false, p, x, m, n, false, nullptr, nullptr, nullptr, itmax, opts, info, work,
                 covar, adata);
}

int dlevmar_bc_der(LevmarFunction func, LevmarJacobian jacf, double *p, double *x, int m, int n, double *lb,
                   double *ub, double *dscl, int itmax, double *opts, double *info, double *work,
                   double *covar, void *adata)
{
    return Start(func, jacf, true, p, x, m, n, true, lb, ub, dscl, itmax, opts, info, work, covar, adata);
}

int dlevmar_bc_dif(LevmarFunction func, double *p, double *x, int m, int n, double *lb, double *ub,
                   double *dscl, int itmax, double *opts, double *info, double *work, double *covar,
                   void *adata)
{
    return Start(func, nullptr, false, p, x, m, n, true, lb, ub, dscl, itmax, opts, info, work, covar, adata);
}

void dlevmar_chkjac(LevmarFunction func, LevmarJacobian jacf, double *p, int m, int n, void *adata,
                    double *err)
{
    if (!func || !jacf || !p || !err || m < 1 || n < 1) return;
    const double epsmch = DBL_EPSILON;
    const double eps = std::sqrt(epsmch);
    const double epslog = std::log10(eps);
    const double step = std::cbrt(epsmch); // central differences: rounding and truncation balance
    const size_t rows = size_t(n), columns = size_t(m);
    std::vector<double> up(rows), down(rows), jac(rows * columns), h(columns), q(columns);
    jacf(p, jac.data(), m, n, adata);
    // One step of all parameters together, relative to each (absolute where
    // p is 0), taken both ways.
    for (size_t j = 0; j < columns; ++j) {
        h[j] = step * std::fabs(p[j]);
        if (h[j] == 0) h[j] = step;
        q[j] = p[j] + h[j];
    }
    func(q.data(), up.data(), m, n, adata);
    for (size_t j = 0; j < columns; ++j) q[j] = p[j] - h[j];
    func(q.data(), down.data(), m, n, adata);
    for (size_t i = 0; i < rows; ++i) {
        double predicted = 0; // the change the Jacobian predicts over the step
        for (size_t j = 0; j < columns; ++j) predicted += h[j] * jac[i * columns + j];
        const double measured = (up[i] - down[i]) / 2;
        // The disagreement relative to the change (not below the rounding
        // of the values), scaled by eps as in MINPACK: below the machine
        // precision all digits agree (1), from eps on none do (0).
        const double size = std::max(
            {std::fabs(measured), std::fabs(predicted), eps * (std::fabs(up[i]) + std::fabs(down[i]))});
        double t = size > 0 ? eps * std::fabs(measured - predicted) / size : 0;
        if (!std::isfinite(t)) t = 1;
        err[i] = 1;
        if (t > epsmch && t < eps) err[i] = (std::log10(t) - epslog) / epslog;
        if (t >= eps) err[i] = 0;
    }
}
