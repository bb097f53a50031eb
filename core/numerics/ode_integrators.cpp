/*
 * Integrates systems of ordinary differential equations by three independent routes. odeint drives
 * rkqs, which repeats CashKarpStep until the error fits and proposes the next step. AdamsODE maps
 * the caller's work arrays onto an AdamsState, and DE then calls AdamsStep until the target is
 * passed and interpolates back to it. R8_RKF45 repeats FehlbergStep and keeps its progress in
 * static variables, so it can follow only one integration at a time. The last two report through
 * flags and support continuation calls, while odeint only writes messages.
 */
#include "core/numerics/ode_integrators.h"

#include "core/numerics/linear_algebra.h"

#include <QDateTime>
#include <QDebug>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

// DE compares this with its steps in one call, R8_RKF45 with its derivative evaluations, about six
// per accepted step; odeint has a fixed limit of its own.
int IntegratorStepLimit = 50000;
int IntegratorStepCount = 0;

// Optional recording by odeint into arrays the caller provides. Points are numbered from 1 up to
// at most OdeintStoreMax, so each array needs OdeintStoreMax + 1 elements; OdeintStoreY has one
// row per variable.
int OdeintStoreMax = 0;
int OdeintStoreCount = 0;
double *OdeintStoreX = nullptr;
double **OdeintStoreY = nullptr;
double OdeintStoreSpacing = 0;

double MachineEpsilon()
{
    // 2 to the power -52, the distance from 1.0 to the next larger double.
    return 2.220446049250313e-16;
}

QString TimeStampText(const QDateTime &when)
{
    // Day and 12-hour clock with leading zeros, as "%d %B %Y %I:%M:%S %p".
    return QLocale::c().toString(when, QStringLiteral("dd MMMM yyyy hh:mm:ss AP")).left(40);
}

void TimeStampToDebug()
{
    qDebug().noquote() << TimeStampText(QDateTime::currentDateTime());
}

namespace {
void DebugText(const char *text)
{
    qDebug().noquote().nospace() << text;
}
} // namespace

// ---------------------------------------------------------------------------
// Cash-Karp driver
// ---------------------------------------------------------------------------

void CashKarpStep(const double *y, const double *dydx, int n, double x, double h, double *yout, double *yerr,
                  OdeDerivatives derivs)
{
    static const double a2 = 0.2, a3 = 0.3, a4 = 0.6, a5 = 1.0, a6 = 0.875;
    static const double b21 = 0.2, b31 = 3.0 / 40.0, b32 = 9.0 / 40.0, b41 = 0.3, b42 = -0.9, b43 = 1.2,
                        b51 = -11.0 / 54.0, b52 = 2.5, b53 = -70.0 / 27.0, b54 = 35.0 / 27.0,
                        b61 = 1631.0 / 55296.0, b62 = 175.0 / 512.0, b63 = 575.0 / 13824.0,
                        b64 = 44275.0 / 110592.0, b65 = 253.0 / 4096.0;
    static const double c1 = 37.0 / 378.0, c3 = 250.0 / 621.0, c4 = 125.0 / 594.0, c6 = 512.0 / 1771.0;
    // Differences between the fifth-order weights and those of the embedded fourth-order formula,
    // so the error estimate needs no further evaluations. The fifth stage has weight zero in the
    // solution and appears only here.
    static const double dc1 = c1 - 2825.0 / 27648.0, dc3 = c3 - 18575.0 / 48384.0,
                        dc4 = c4 - 13525.0 / 55296.0, dc5 = -277.0 / 14336.0, dc6 = c6 - 0.25;
    std::vector<double> ak2(n), ak3(n), ak4(n), ak5(n), ak6(n), yt(n);
    // dydx serves as the first stage, leaving five calls of derivs. y itself is not written, so
    // rkqs can retry from the same point with a smaller h.
    for (int i = 0; i < n; ++i) yt[i] = y[i] + b21 * h * dydx[i];
    derivs(x + a2 * h, yt.data(), ak2.data());
    for (int i = 0; i < n; ++i) yt[i] = y[i] + h * (b31 * dydx[i] + b32 * ak2[i]);
    derivs(x + a3 * h, yt.data(), ak3.data());
    for (int i = 0; i < n; ++i) yt[i] = y[i] + h * (b41 * dydx[i] + b42 * ak2[i] + b43 * ak3[i]);
    derivs(x + a4 * h, yt.data(), ak4.data());
    for (int i = 0; i < n; ++i)
        yt[i] = y[i] + h * (b51 * dydx[i] + b52 * ak2[i] + b53 * ak3[i] + b54 * ak4[i]);
    derivs(x + a5 * h, yt.data(), ak5.data());
    for (int i = 0; i < n; ++i)
        yt[i] = y[i] + h * (b61 * dydx[i] + b62 * ak2[i] + b63 * ak3[i] + b64 * ak4[i] + b65 * ak5[i]);
    derivs(x + a6 * h, yt.data(), ak6.data());
    for (int i = 0; i < n; ++i) {
        yout[i] = y[i] + h * (c1 * dydx[i] + c3 * ak3[i] + c4 * ak4[i] + c6 * ak6[i]);
        yerr[i] = h * (dc1 * dydx[i] + dc3 * ak3[i] + dc4 * ak4[i] + dc5 * ak5[i] + dc6 * ak6[i]);
    }
}

void rkqs(double *y, const double *dydx, int n, double &x, double htry, double eps, const double *yscal,
          double &hdid, double &hnext, OdeDerivatives derivs)
{
    // errcon is (5 / safety)^(1 / pgrow): at that error the growth formula gives exactly the
    // factor 5 used as the cap, so the step proposal has no jump.
    const double safety = 0.9, pgrow = -0.2, pshrnk = -0.25, errcon = 1.89e-4;
    std::vector<double> yerr(n), ytemp(n);
    double h = htry;
    double errmax = 0;
    for (;;) {
        CashKarpStep(y, dydx, n, x, h, ytemp.data(), yerr.data(), derivs);
        errmax = 0.0;
        for (int i = 0; i < n; ++i) errmax = std::max(errmax, std::fabs(yerr[i] / yscal[i]));
        errmax /= eps;
        if (errmax <= 1.0) break;
        // A failed step shrinks with the fourth root of the error: errmax = 16 gives 0.9 / 2 =
        // 0.45 of h. The next line limits the cut to a tenth, with min instead of max when h is
        // negative.
        const double htemp = safety * h * std::pow(errmax, pshrnk);
        h = h >= 0.0 ? std::max(htemp, 0.1 * h) : std::min(htemp, 0.1 * h);
        if (x + h == x) NRMathError("stepsize underflow in rkqs");
    }
    hnext = errmax > errcon ? safety * h * std::pow(errmax, pgrow) : 5.0 * h;
    // Only an accepted step moves x and y; hdid tells odeint whether the step it asked for was
    // taken or shortened.
    x += (hdid = h);
    for (int i = 0; i < n; ++i) y[i] = ytemp[i];
}

void odeint(double *ystart, int nvar, double x1, double x2, double eps, double h1, double hmin, int &nok,
            int &nbad, OdeDerivatives derivs)
{
    const int maxSteps = 50010;
    const double tiny = 1.0e-30;
    std::vector<double> y(ystart, ystart + nvar), dydx(nvar), yscal(nvar);
    double x = x1;
    // The sign of h1 is ignored; the direction comes from x1 and x2.
    double h = x2 - x1 < 0 ? -std::fabs(h1) : std::fabs(h1);
    nok = nbad = 0;
    OdeintStoreCount = 0;
    const bool store = OdeintStoreMax > 0 && OdeintStoreX && OdeintStoreY;
    // Lies two spacings back so that, with a non-zero spacing, the starting point itself is
    // stored.
    double xsav = x - OdeintStoreSpacing * 2.0;
    auto storePoint = [&] {
        ++OdeintStoreCount;
        OdeintStoreX[OdeintStoreCount] = x;
        for (int i = 0; i < nvar; ++i) OdeintStoreY[i][OdeintStoreCount] = y[i];
    };
    for (int step = 1; step <= maxSteps; ++step) {
        derivs(x, y.data(), dydx.data());
        // Errors are judged relative to the size of y plus its change over the step; tiny keeps
        // the divisor above zero when both vanish.
        for (int i = 0; i < nvar; ++i) yscal[i] = std::fabs(y[i]) + std::fabs(dydx[i] * h) + tiny;
        // Stops one short of the maximum, which keeps a place for the end point stored on success.
        if (store && OdeintStoreCount < OdeintStoreMax - 1 &&
            std::fabs(x - xsav) > std::fabs(OdeintStoreSpacing)) {
            storePoint();
            xsav = x;
        }
        // Cuts a step that would pass x2. With x1 = 0, x2 = 10, x = 9 and h = 2 the product is 1 *
        // 11 > 0, so h becomes 1. The product form works in both directions.
        if ((x + h - x2) * (x + h - x1) > 0.0) h = x2 - x;
        double hdid = 0, hnext = 0;
        rkqs(y.data(), dydx.data(), nvar, x, h, eps, yscal.data(), hdid, hnext, derivs);
        if (hdid == h)
            ++nok;
        else
            ++nbad;
        if ((x - x2) * (x2 - x1) >= 0.0) {
            // ystart is overwritten only here; if the steps run out, it still holds the starting
            // values.
            for (int i = 0; i < nvar; ++i) ystart[i] = y[i];
            if (store) storePoint();
            return;
        }
        if (std::fabs(hnext) <= hmin) NRMathError("Step size too small in odeint");
        h = hnext;
    }
    NRMathError("Too many steps in routine odeint");
}

// ---------------------------------------------------------------------------
// Shampine-Gordon Adams code
// ---------------------------------------------------------------------------

namespace {

// Interpolates the solution and its derivative at xout from the divided
// differences phi (neqn x 16, column-major) kept by AdamsStep.
void AdamsInterpolate(double x, const double *y, double xout, double *yout, double *ypout, int neqn, int kold,
                      const double *phi, const double *psi)
{
// One-based access to columns of neqn values, matching the layout AdamsStep writes.
#define PHI(l, i) phi[((i)-1) * neqn + (l)-1]
    // kold is at most 12, so the highest index used is 13; element 0 stays unused.
    double g[14], w[14], rho[14];
    g[1] = 1.0;
    rho[1] = 1.0;
    // Negative when the integration has already gone past xout, the usual case in DE.
    const double hi = xout - x;
    const int ki = kold + 1;
    const int kip1 = ki + 1;
    for (int i = 1; i <= ki; ++i) w[i] = 1.0 / i;
    double term = 0.0;
    // Builds the integration weights g and derivative weights rho for a step of length hi instead
    // of the last step taken; psi holds the accumulated past step lengths that the ratios need.
    for (int j = 2; j <= ki; ++j) {
        const double psijm1 = psi[j - 2];
        const double gamma = (hi + term) / psijm1;
        const double eta = hi / psijm1;
        const int limit1 = kip1 - j;
        for (int i = 1; i <= limit1; ++i) w[i] = gamma * w[i] - eta * w[i + 1];
        g[j] = w[1];
        rho[j] = gamma * rho[j - 1];
        term = psijm1;
    }
    for (int l = 1; l <= neqn; ++l) ypout[l - 1] = yout[l - 1] = 0.0;
    // Runs from the highest difference to the lowest, so the usually small terms are summed before
    // the large ones. yout is used as the accumulator and must not be the same array as y.
    for (int j = 1; j <= ki; ++j) {
        const int i = kip1 - j;
        for (int l = 1; l <= neqn; ++l) {
            yout[l - 1] += g[i] * PHI(l, i);
            ypout[l - 1] += rho[i] * PHI(l, i);
        }
    }
    for (int l = 0; l < neqn; ++l) yout[l] = y[l] + hi * yout[l];
#undef PHI
}

// State of one Adams integration; arrays point into the caller's work area.
struct AdamsState
{
    // phi has 16 columns of NEQN values: the differences, and in columns 15 and 16 the rounding
    // corrections. yy is the integrator's own solution, which may lie beyond the caller's t.
    double *yy, *wt, *p, *yp, *ypout, *phi;
    double *alpha, *beta, *sig, *v, *w, *g, *psi; // 0-based views of 1-based arrays
    double *x, *h, *hold, *told, *delsgn;
    // phase1 marks the starting phase, in which order and step size rise after every success;
    // nornd is true while rounding errors are not being compensated.
    bool start, phase1, nornd;
    int *ns, *k, *kold, *isnold;
};

// One step of the variable-order Adams method (orders 1 to 12). crash is set
// when the step size or the tolerance is too small for the machine precision;
// eps is then raised to an acceptable value.
void AdamsStep(AdamsState &s, OdeDerivatives f, int neqn, double &eps, bool &crash)
{
    static const double two[14] = {0,     2.0,   4.0,   8.0,    16.0,   32.0,   64.0,
                                   128.0, 256.0, 512.0, 1024.0, 2048.0, 4096.0, 8192.0};
    // Error coefficients of the constant-step formulas, indexed by order; element 0 is unused.
    static const double gstr[14] = {0,      0.500,   0.0833,  0.0417,  0.0264,  0.0188,  0.0143,
                                    0.0114, 0.00936, 0.00789, 0.00679, 0.00592, 0.00524, 0.00468};
#define PHI(l, i) s.phi[((i)-1) * neqn + (l)-1]
#define ALPHA(i) s.alpha[(i)-1]
#define BETA(i) s.beta[(i)-1]
#define SIG(i) s.sig[(i)-1]
#define V(i) s.v[(i)-1]
#define W(i) s.w[(i)-1]
#define G(i) s.g[(i)-1]
#define PSI(i) s.psi[(i)-1]
    double *y = s.yy, *wt = s.wt, *p = s.p, *yp = s.yp;
    double &x = *s.x, &h = *s.h, &hold = *s.hold;
    int &k = *s.k, &kold = *s.kold, &ns = *s.ns;
    const double twou = 2.0 * MachineEpsilon();
    const double fouru = 2.0 * twou;

    // Block 0: step size and tolerance against the machine precision; on the
    // first step initialise phi and estimate a starting step.
    crash = true;
    // A step this small would hardly change x. h is raised to the smallest usable size and the
    // step is not tried.
    if (std::fabs(h) < fouru * std::fabs(x)) {
        h = std::copysign(fouru * std::fabs(x), h);
        return;
    }
    // Order and step size are chosen against half the tolerance, while a step is accepted against
    // the whole, which leaves some margin.
    const double p5eps = 0.5 * eps;
    double round = 0.0;
    for (int l = 0; l < neqn; ++l) round += (y[l] / wt[l]) * (y[l] / wt[l]);
    round = twou * std::sqrt(round);
    // The tolerance cannot be below the rounding error of y itself in the weighted norm; eps is
    // raised just above that level for a retry.
    if (p5eps < round) {
        eps = 2.0 * round * (1.0 + fouru);
        return;
    }
    crash = false;
    G(1) = 1.0;
    G(2) = 0.5;
    SIG(1) = 1.0;
    if (s.start) {
        f(x, y, yp);
        double sum = 0.0;
        for (int l = 1; l <= neqn; ++l) {
            PHI(l, 1) = yp[l - 1];
            PHI(l, 2) = 0.0;
            sum += (yp[l - 1] / wt[l - 1]) * (yp[l - 1] / wt[l - 1]);
        }
        sum = std::sqrt(sum);
        double absh = std::fabs(h);
        // The starting step is reduced when the first derivative is large. With eps = 1e-6, sum =
        // 1 and h = 1 the test holds and absh becomes 0.25 * 1e-3 = 2.5e-4. When sum is zero the
        // test fails, so nothing is divided by it.
        if (eps < 16.0 * sum * h * h) absh = 0.25 * std::sqrt(eps / sum);
        h = std::copysign(std::max(absh, fouru * std::fabs(x)), h);
        hold = 0.0;
        k = 1;
        kold = 0;
        s.start = false;
        s.phase1 = true;
        s.nornd = true;
        // When the tolerance is within a factor 100 of the rounding level, the additions to y are
        // compensated; column 15 carries the error from step to step and starts at zero.
        if (p5eps <= 100.0 * round) {
            s.nornd = false;
            for (int l = 1; l <= neqn; ++l) PHI(l, 15) = 0.0;
        }
    }
    int ifail = 0;
    double erk = 0, erkm1 = 0, erkm2 = 0, absh = 0, xold = 0;
    int knew = 0;

    for (;;) {
        // Block 1: coefficients of the formulas for this step.
        const int kp1 = k + 1, kp2 = k + 2, km1 = k - 1, km2 = k - 2;
        // ns counts the steps taken with the present size, the current one included. Coefficients
        // below ns keep their values from the previous step, so only those from ns upwards are
        // recomputed.
        if (h != hold) ns = 0;
        if (ns <= kold) ns = ns + 1;
        const int nsp1 = ns + 1;
        if (k >= ns) {
            BETA(ns) = 1.0;
            ALPHA(ns) = 1.0 / ns;
            double temp1 = h * ns;
            SIG(nsp1) = 1.0;
            for (int i = nsp1; i <= k; ++i) {
                // The old PSI value has to be read before it is overwritten, because both BETA and
                // the next sum of step lengths depend on it.
                const double temp2 = PSI(i - 1);
                PSI(i - 1) = temp1;
                BETA(i) = BETA(i - 1) * PSI(i - 1) / temp2;
                temp1 = temp2 + h;
                ALPHA(i) = h / temp1;
                SIG(i + 1) = i * ALPHA(i) * SIG(i);
            }
            PSI(k) = temp1;
            if (ns <= 1) {
                for (int iq = 1; iq <= k; ++iq) {
                    V(iq) = 1.0 / (iq * (iq + 1.0));
                    W(iq) = V(iq);
                }
            } else {
                // After an increase of the order V has no entry for the new k yet; it is created
                // here and taken through the updates of the earlier equal steps.
                if (k > kold) {
                    V(k) = 1.0 / (k * (kp1 + 0.0));
                    const int nsm2 = ns - 2;
                    for (int j = 1; j <= nsm2; ++j) {
                        const int i = k - j;
                        V(i) = V(i) - ALPHA(j + 1) * V(i + 1);
                    }
                }
                const int limit1 = kp1 - ns;
                const double temp5 = ALPHA(ns);
                for (int iq = 1; iq <= limit1; ++iq) {
                    V(iq) = V(iq) - temp5 * V(iq + 1);
                    W(iq) = V(iq);
                }
                G(nsp1) = W(1);
            }
            for (int i = ns + 2; i <= kp1; ++i) {
                const int limit2 = kp2 - i;
                const double temp6 = ALPHA(i - 1);
                for (int iq = 1; iq <= limit2; ++iq) W(iq) = W(iq) - temp6 * W(iq + 1);
                G(i) = W(1);
            }
        }

        // Block 2: predict, evaluate, estimate the local errors at orders
        // k, k-1, k-2 as if the step size had been constant.
        for (int i = nsp1; i <= k; ++i)
            for (int l = 1; l <= neqn; ++l) PHI(l, i) = BETA(i) * PHI(l, i);
        // Moves the top difference one column up for the error estimate of order k + 1, and clears
        // its old place so that the sums below start from zero.
        for (int l = 1; l <= neqn; ++l) {
            PHI(l, kp2) = PHI(l, kp1);
            PHI(l, kp1) = 0.0;
            p[l - 1] = 0.0;
        }
        // Going down from k, each column adds the already predicted one above it, which turns the
        // differences into their predicted values at the new x. The failure branch reverses this
        // from column 1 upwards.
        for (int j = 1; j <= k; ++j) {
            const int i = kp1 - j;
            for (int l = 1; l <= neqn; ++l) {
                p[l - 1] += G(i) * PHI(l, i);
                PHI(l, i) = PHI(l, i) + PHI(l, i + 1);
            }
        }
        if (!s.nornd) {
            for (int l = 1; l <= neqn; ++l) {
                const double tau = h * p[l - 1] - PHI(l, 15);
                p[l - 1] = y[l - 1] + tau;
                // The part of tau lost when it was added to y, kept for the corrector.
                PHI(l, 16) = (p[l - 1] - y[l - 1]) - tau;
            }
        } else {
            for (int l = 0; l < neqn; ++l) p[l] = y[l] + h * p[l];
        }
        xold = x;
        x = x + h;
        absh = std::fabs(h);
        f(x, p, yp);

        erkm2 = erkm1 = erk = 0.0;
        for (int l = 1; l <= neqn; ++l) {
            const double temp3 = 1.0 / wt[l - 1];
            // The evaluated derivative minus the predicted one; all error estimates below are
            // built from this mismatch.
            const double temp4 = yp[l - 1] - PHI(l, 1);
            if (km2 > 0) erkm2 += ((PHI(l, km1) + temp4) * temp3) * ((PHI(l, km1) + temp4) * temp3);
            if (km2 >= 0) erkm1 += ((PHI(l, k) + temp4) * temp3) * ((PHI(l, k) + temp4) * temp3);
            erk += (temp4 * temp3) * (temp4 * temp3);
        }
        if (km2 > 0) erkm2 = absh * SIG(km1) * gstr[km2] * std::sqrt(erkm2);
        if (km2 >= 0) erkm1 = absh * SIG(k) * gstr[km1] * std::sqrt(erkm1);
        const double temp5 = absh * std::sqrt(erk);
        // err is for the step actually taken and decides acceptance; erk assumes equal steps and
        // serves the choice of order and step size.
        const double err = temp5 * (G(k) - G(kp1));
        erk = temp5 * SIG(kp1) * gstr[k];
        knew = k;
        // Above order 2 the order drops if neither lower estimate exceeds erk; at order 2 the
        // lower one must be at most half of erk; order 1 cannot drop.
        if (km2 > 0) {
            if (std::max(erkm1, erkm2) <= erk) knew = km1;
        } else if (km2 == 0) {
            if (erkm1 <= 0.5 * erk) knew = km1;
        }
        if (err <= eps) break;

        // Block 3: the step failed. Restore x, phi and psi; on the third
        // failure use order one, then an optimal step size; give up when the
        // step becomes too small for the machine precision.
        s.phase1 = false;
        x = xold;
        // Exact reverse of the prediction: column i + 1 must still hold its predicted value when
        // it is subtracted from column i, hence the ascending order.
        for (int i = 1; i <= k; ++i) {
            const double temp1 = 1.0 / BETA(i);
            for (int l = 1; l <= neqn; ++l) PHI(l, i) = temp1 * (PHI(l, i) - PHI(l, i + 1));
        }
        for (int i = 2; i <= k; ++i) PSI(i - 1) = PSI(i) - h;
        ++ifail;
        // The first failures halve the step, and from the third on the order is 1. From the fourth
        // on, the square root may cut further: p5eps / erk = 0.01 gives 0.1.
        double temp2 = 0.5;
        if (ifail > 3 && p5eps < 0.25 * erk) temp2 = std::sqrt(p5eps / erk);
        if (ifail >= 3) knew = 1;
        h = temp2 * h;
        k = knew;
        ns = 0;
        if (std::fabs(h) < fouru * std::fabs(x)) {
            crash = true;
            h = std::copysign(fouru * std::fabs(x), h);
            eps = eps + eps;
            return;
        }
    }

    // Block 4: the step succeeded. Correct, evaluate, update the differences
    // and choose the order and step size of the next step.
    const int kp1 = k + 1, kp2 = k + 2, km1 = k - 1;
    kold = k;
    hold = h;
    // The corrector adds the mismatch times h * G(k + 1) to the prediction. p then takes the
    // previous y.
    const double temp1 = h * G(kp1);
    if (!s.nornd) {
        for (int l = 1; l <= neqn; ++l) {
            const double temp3 = y[l - 1];
            const double rho = temp1 * (yp[l - 1] - PHI(l, 1)) - PHI(l, 16);
            y[l - 1] = p[l - 1] + rho;
            PHI(l, 15) = (y[l - 1] - p[l - 1]) - rho;
            p[l - 1] = temp3;
        }
    } else {
        for (int l = 1; l <= neqn; ++l) {
            const double temp3 = y[l - 1];
            y[l - 1] = p[l - 1] + temp1 * (yp[l - 1] - PHI(l, 1));
            p[l - 1] = temp3;
        }
    }
    // Second evaluation of the step, at the corrected solution; the stored differences are updated
    // from this value, not from the predicted one.
    f(x, y, yp);
    for (int l = 1; l <= neqn; ++l) {
        PHI(l, kp1) = yp[l - 1] - PHI(l, 1);
        PHI(l, kp2) = PHI(l, kp1) - PHI(l, kp2);
    }
    for (int i = 1; i <= k; ++i)
        for (int l = 1; l <= neqn; ++l) PHI(l, i) = PHI(l, i) + PHI(l, kp1);

    double erkp1 = 0.0;
    // The starting phase ends for good once a lower order looks better, order 12 is reached or a
    // step has failed.
    if (knew == km1 || k == 12) s.phase1 = false;
    enum { Raise, Lower, Keep } change = Keep;
    if (s.phase1)
        change = Raise;
    else if (knew == km1)
        change = Lower;
    else if (kp1 <= ns) {
        // The estimate for order k + 1 is formed only after enough equal steps, because it relies
        // on constant-step formulas.
        for (int l = 1; l <= neqn; ++l) erkp1 += (PHI(l, kp2) / wt[l - 1]) * (PHI(l, kp2) / wt[l - 1]);
        erkp1 = absh * gstr[kp1] * std::sqrt(erkp1);
        if (k <= 1) {
            change = erkp1 >= 0.5 * erk ? Keep : Raise;
        } else if (erkm1 <= std::min(erk, erkp1)) {
            change = Lower;
        } else {
            change = (erkp1 >= erk || k == 12) ? Keep : Raise;
        }
    }
    if (change == Raise) {
        k = kp1;
        erk = erkp1;
    } else if (change == Lower) {
        k = km1;
        erk = erkm1;
    }
    double hnew = h + h;
    // Doubling the step multiplies the error by about 2^(k + 1). At order 3 the step is therefore
    // doubled only if p5eps is at least 16 times erk, kept if it is at least erk, and otherwise
    // reduced.
    if (!s.phase1 && p5eps < erk * two[k + 1]) {
        hnew = h;
        if (p5eps < erk) {
            const double r = std::pow(p5eps / erk, 1.0 / (k + 1.0));
            // The reduction stays between 0.5 and 0.9: at order 1 with p5eps / erk = 0.5 the
            // factor is the square root, about 0.71.
            hnew = absh * std::max(0.5, std::min(0.9, r));
            hnew = std::copysign(std::max(hnew, fouru * std::fabs(x)), h);
        }
    }
    h = hnew;
#undef PHI
#undef ALPHA
#undef BETA
#undef SIG
#undef V
#undef W
#undef G
#undef PSI
}

// Only writes the text; each caller sets the flag 6 itself.
bool AdamsFatal(const char *reason)
{
    DebugText("");
    DebugText("DE - Fatal error!");
    DebugText(reason);
    return false;
}

// The core of the Adams code: integrates from t towards TOUT, at most
// IntegratorStepLimit steps per call, interpolating to TOUT.
void DE(OdeDerivatives f, int neqn, double *y, double &t, double tout, double relerr, double abserr,
        int &iflag, AdamsState &s)
{
    const double fouru = 4.0 * MachineEpsilon();
    IntegratorStepCount = 0;
    // Invalid input is reported and returned as 6 with nothing changed, not
    // ended with exit(1) as the classic code does: the integrator runs inside
    // the program, and ending the process would close it with the user's
    // unsaved project and results (the caller shows the flag). Test
    // AdamsInvalidInputIsReportedNotFatal.
    if (neqn < 1) {
        AdamsFatal("  NEQN < 1.");
        iflag = 6;
        return;
    }
    if (t == tout) {
        AdamsFatal("  T = TOUT.");
        iflag = 6;
        return;
    }
    if (relerr < 0.0 || abserr < 0.0) {
        AdamsFatal("  RELERR < 0 or ABSERR < 0.");
        iflag = 6;
        return;
    }
    double eps = std::max(relerr, abserr);
    if (eps <= 0.0) {
        AdamsFatal("  max ( RELERR, ABSERR ) <= 0.");
        iflag = 6;
        return;
    }
    if (iflag == 0) {
        AdamsFatal("  IFLAG = 0 on input.");
        iflag = 6;
        return;
    }
    // A negative flag forbids evaluating beyond TOUT, for instance where the equations change
    // there; the sign is carried into the flags returned after integration.
    const int isn = IntSignOf(iflag);
    const int mflag = std::abs(iflag);
    if (mflag != 1) {
        // A continuation has to start exactly where the last call stopped, because the stored
        // differences belong to that point.
        if (t != *s.told) {
            AdamsFatal("  IFLAG is not 1, and T is not equal to TOLD.");
            iflag = 6;
            return;
        }
        if (mflag < 2 || 5 < mflag) {
            iflag = 6;
            return;
        }
    }
    const double del = tout - t;
    const double absdel = std::fabs(del);
    // Otherwise the integrator may run up to ten output intervals ahead, so several close outputs
    // can be interpolated from one long step.
    const double tend = isn < 0 ? tout : t + 10.0 * del;
    int nostep = 0;
    int kle4 = 0;
    bool stiff = false;
    // With relerr = 1e-6 and abserr = 1e-9, eps is 1e-6, releps 1 and abseps 1e-3. eps times the
    // weight then gives the wanted 1e-6 * |y| + 1e-9, and raising eps loosens both parts together.
    const double releps = relerr / eps;
    const double abseps = abserr / eps;
    double &x = *s.x, &h = *s.h;

    // Starts afresh on a first call, after a call that was not allowed past its TOUT, and when the
    // direction turns or was not set; the history would not fit in these cases.
    if (mflag == 1 || *s.isnold < 0 || *s.delsgn * del <= 0.0) {
        s.start = true;
        x = t;
        for (int l = 0; l < neqn; ++l) s.yy[l] = y[l];
        *s.delsgn = SignOf(del);
        h = std::copysign(std::max(std::fabs(tout - x), fouru * std::fabs(x)), tout - x);
    }
    for (;;) {
        // Once the internal x has reached or passed TOUT, the result is interpolated and the
        // internal solution stays ahead. A later call may return here without a single new step.
        if (std::fabs(x - t) >= absdel) {
            AdamsInterpolate(x, s.yy, tout, y, s.ypout, neqn, *s.kold, s.phi, s.psi);
            iflag = 2 * isn;
            t = tout;
            *s.told = t;
            *s.isnold = isn;
            return;
        }
        // Not allowed past TOUT and very close to it: extrapolate.
        if (isn <= 0 && std::fabs(tout - x) < fouru * std::fabs(x)) {
            h = tout - x;
            // The remaining distance is too short for a normal step, so one first-order step along
            // the derivative covers it.
            f(x, s.yy, s.yp);
            for (int l = 0; l < neqn; ++l) y[l] = s.yy[l] + h * s.yp[l];
            iflag = 2 * isn;
            t = tout;
            *s.told = t;
            *s.isnold = isn;
            return;
        }
        if (nostep >= IntegratorStepLimit) {
            iflag = isn * (stiff ? 5 : 4);
            // Hands over the internal solution at the point reached, so the caller can continue
            // from there with the returned flag and a new step allowance.
            for (int l = 0; l < neqn; ++l) y[l] = s.yy[l];
            t = x;
            *s.told = t;
            *s.isnold = 1;
            return;
        }
        h = std::copysign(std::min(std::fabs(h), std::fabs(tend - x)), h);
        // Weights follow the current solution and are renewed before each step. A component at
        // zero with abserr = 0 would give a zero weight, by which AdamsStep divides.
        for (int l = 0; l < neqn; ++l) s.wt[l] = releps * std::fabs(s.yy[l]) + abseps;
        bool crash = false;
        AdamsStep(s, f, neqn, eps, crash);
        // The tolerance was too strict for the precision; t and y return the last point reached.
        if (crash) {
            iflag = isn * 3;
            for (int l = 0; l < neqn; ++l) y[l] = s.yy[l];
            t = x;
            *s.told = t;
            *s.isnold = 1;
            return;
        }
        ++nostep;
        IntegratorStepCount = nostep;
        ++kle4;
        // Fifty steps in a row at order 4 or below count as a sign of stiffness. It does not stop
        // the integration; it only turns the flag 4 into 5 if the step limit is met.
        if (*s.kold > 4) kle4 = 0;
        if (kle4 >= 50) stiff = true;
    }
}

} // namespace

void AdamsODE(OdeDerivatives f, int NEQN, double *y, double &t, double TOUT, double RELERR, double ABSERR,
              int &IFLAG, double *work, int *iwork)
{
    // Layout of the work area (1-based positions): alpha 1, beta 13, sig 25,
    // v 38, w 50, g 62, phase-one switch 75, psi 76, x 88, h 89, hold 90,
    // start switch 91, told 92, delsgn 93; then from 100 the current
    // solution, weights, predictor, derivative, interpolated derivative and
    // 16 difference columns of NEQN each. iwork: ns, rounding switch, k,
    // kold, isnold.
    const int ialpha = 1, ibeta = 13, isig = 25, iv = 38, iw = 50, ig = 62, iphase = 75, ipsi = 76, ix = 88,
              ih = 89, ihold = 90, istart = 91, itold = 92, idelsn = 93;
    // The area ends at position 99 + 21 * NEQN, so ten equations need 309 doubles; iwork needs
    // five integers. Both must stay unchanged between continuation calls.
    const int iyy = 100, iwt = iyy + NEQN, ip = iwt + NEQN, iyp = ip + NEQN, iypout = iyp + NEQN,
              iphi = iypout + NEQN;
    AdamsState s;
    s.yy = work + iyy - 1;
    s.wt = work + iwt - 1;
    s.p = work + ip - 1;
    s.yp = work + iyp - 1;
    s.ypout = work + iypout - 1;
    s.phi = work + iphi - 1;
    s.alpha = work + ialpha - 1;
    s.beta = work + ibeta - 1;
    s.sig = work + isig - 1;
    s.v = work + iv - 1;
    s.w = work + iw - 1;
    s.g = work + ig - 1;
    s.psi = work + ipsi - 1;
    s.x = work + ix - 1;
    s.h = work + ih - 1;
    s.hold = work + ihold - 1;
    s.told = work + itold - 1;
    s.delsgn = work + idelsn - 1;
    s.ns = iwork;
    s.k = iwork + 2;
    s.kold = iwork + 3;
    s.isnold = iwork + 4;
    // Values for a first call, when the work area may still be uninitialised; a continuation reads
    // the switches back from it instead.
    s.start = true;
    s.phase1 = true;
    s.nornd = true;
    if (std::abs(IFLAG) != 1) {
        s.start = work[istart - 1] > 0.0;
        s.phase1 = work[iphase - 1] > 0.0;
        s.nornd = iwork[1] != -1;
    }
    DE(f, NEQN, y, t, TOUT, RELERR, ABSERR, IFLAG, s);
    // The switches are saved as signs because the work area holds doubles; the other state is
    // written in place through the pointers.
    work[istart - 1] = s.start ? 1.0 : -1.0;
    work[iphase - 1] = s.phase1 ? 1.0 : -1.0;
    iwork[1] = s.nornd ? 1 : -1;
}

// ---------------------------------------------------------------------------
// Runge-Kutta-Fehlberg 4(5)
// ---------------------------------------------------------------------------

void FehlbergStep(OdeDerivatives f, int NEQN, const double *y, double t, double h, const double *yp,
                  double *f1, double *f2, double *f3, double *f4, double *f5, double *s)
{
    const int n = NEQN;
    double ch = h / 4.0;
    // yp is the first stage, and f5 serves as scratch space for the arguments of the next four
    // evaluations.
    for (int i = 0; i < n; ++i) f5[i] = y[i] + ch * yp[i];
    f(t + ch, f5, f1);
    ch = 3.0 * h / 32.0;
    for (int i = 0; i < n; ++i) f5[i] = y[i] + ch * (yp[i] + 3.0 * f1[i]);
    f(t + 3.0 * h / 8.0, f5, f2);
    ch = h / 2197.0;
    for (int i = 0; i < n; ++i) f5[i] = y[i] + ch * (1932.0 * yp[i] + (7296.0 * f2[i] - 7200.0 * f1[i]));
    f(t + 12.0 * h / 13.0, f5, f3);
    ch = h / 4104.0;
    for (int i = 0; i < n; ++i)
        f5[i] = y[i] + ch * ((8341.0 * yp[i] - 845.0 * f3[i]) + (29440.0 * f2[i] - 32832.0 * f1[i]));
    f(t + h, f5, f4);
    ch = h / 20520.0;
    // f1 is read for the last time here and becomes the argument of the sixth stage, which then
    // goes into f5.
    for (int i = 0; i < n; ++i)
        f1[i] = y[i] + ch * ((-6080.0 * yp[i] + (9295.0 * f3[i] - 5643.0 * f4[i])) +
                             (41040.0 * f1[i] - 28352.0 * f2[i]));
    f(t + h / 2.0, f1, f5);
    ch = h / 7618050.0;
    // The second stage has no weight in the fifth-order result, so s may be the same array as f1,
    // as R8_RKF45 passes it. y stays unchanged for a retry.
    for (int i = 0; i < n; ++i)
        s[i] = y[i] + ch * ((902880.0 * yp[i] + (3855735.0 * f3[i] - 1371249.0 * f4[i])) +
                            (3953664.0 * f2[i] + 277020.0 * f5[i]));
}

namespace {
int RkfFatal(std::initializer_list<const char *> lines, bool leadingBlank)
{
    if (leadingBlank) DebugText("");
    DebugText("R8_RKF45 - Fatal error!");
    for (const char *l : lines) DebugText(l);
    return 8;
}
} // namespace

int R8_RKF45(OdeDerivatives f, int NEQN, double *y, double *yp, double &t, double TOUT, double &RELERR,
             double ABSERR, int FLAG)
{
    // State carried from call to call: a first call with FLAG 1 or -1 sets it up, and a second
    // integration started in between would replace it.
    static double abserrSave = -1.0;
    static int flagSave = -1000;
    static double h = -1.0;
    static int init = -1000;
    static int kflag = -1000;
    static int kop = -1;
    static int nfe = -1;
    static double relerrSave = -1.0;
    const double remin = 1.0e-12;
    const double eps = MachineEpsilon();
    int flag = FLAG;
    IntegratorStepCount = 0;
    // Invalid input and a continuation that cannot proceed are reported and
    // returned as 8, not ended with exit(1) as the classic code does: ending
    // the process would close the program with the user's unsaved project
    // and results (the caller shows the flag). Test Rkf45FlagProtocol.

    if (NEQN < 1) return RkfFatal({"  Invalid input value of NEQN."}, true);
    if (RELERR < 0.0) return RkfFatal({"  Invalid input value of RELERR."}, true);
    if (ABSERR < 0.0) return RkfFatal({"  Invalid input value of ABSERR."}, true);
    if (flag == 0 || 8 < flag || flag < -2) return RkfFatal({"  Invalid input."}, true);

    int mflag = std::abs(flag);
    if (mflag != 1) {
        // Without a distance to cover there is nothing to continue, unless the last call stopped
        // merely to raise RELERR.
        if (t == TOUT && kflag != 3) return 8;
        if (mflag == 2) {
            // That call ended before any integration, so its own flag is resumed; if it was a
            // first call, the initialisation below still runs.
            if (kflag == 3) {
                flag = flagSave;
                mflag = std::abs(flag);
            } else if (init == 0) {
                // The derivative was evaluated but no starting step chosen, as happens when the
                // first call had t equal to TOUT.
                flag = flagSave;
            } else if (kflag == 4) {
                // The evaluation limit was reached; continuing grants a fresh allowance.
                nfe = 0;
            } else if (kflag == 5 && ABSERR == 0.0) {
                return RkfFatal({"  KFLAG = 5 and ABSERR = 0.0"}, false);
            } else if (kflag == 6 && RELERR <= relerrSave && ABSERR <= abserrSave) {
                return RkfFatal({"  KFLAG = 6 and", "  RELERR <= RELERR_SAVE and", "  ABSERR <= ABSERR_SAVE"},
                                false);
            }
        } else {
            if (flag == 3) {
                flag = flagSave;
                if (kflag == 3) mflag = std::abs(flag);
            } else if (flag == 4) {
                nfe = 0;
                flag = flagSave;
                if (kflag == 3) mflag = std::abs(flag);
            } else if (flag == 5 && 0.0 < ABSERR) {
                flag = flagSave;
                if (kflag == 3) mflag = std::abs(flag);
            } else {
                return RkfFatal({"  Integration cannot be continued.",
                                 "  The user did not respond to the output", "  value FLAG = 5, 6, 7, or 8."},
                                false);
            }
        }
    }
    flagSave = flag;
    kflag = 0;
    relerrSave = RELERR;
    abserrSave = ABSERR;

    const double relerrMin = 2.0 * eps + remin;
    if (RELERR < relerrMin) {
        // RELERR is a reference, so the caller sees the raised value, about 1e-12, and can call
        // again with the returned flag 3.
        RELERR = relerrMin;
        kflag = 3;
        return 3;
    }
    double dt = TOUT - t;
    std::vector<double> f1(NEQN), f2(NEQN), f3(NEQN), f4(NEQN), f5(NEQN);

    if (mflag == 1) {
        init = 0;
        kop = 0;
        f(t, y, yp);
        nfe = 1;
        IntegratorStepCount = nfe;
        if (t == TOUT) return 2;
    }
    if (init == 0) {
        init = 1;
        h = std::fabs(dt);
        double toln = 0.0;
        for (int k = 0; k < NEQN; ++k) {
            const double tol = RELERR * std::fabs(y[k]) + ABSERR;
            if (0.0 < tol) {
                toln = tol;
                const double ypk = std::fabs(yp[k]);
                // Limits the first step so that |yp| * h^5 stays within the tolerance: with tol =
                // 1e-5, yp = 1 and a distance of 1, h becomes 0.1.
                if (tol < ypk * std::pow(h, 5)) h = std::pow(tol / ypk, 0.2);
            }
        }
        if (toln <= 0.0) h = 0.0;
        // Keeps the step large enough to change t, also when all tolerances were zero and h was
        // set to 0.
        h = std::max(h, 26.0 * eps * std::max(std::fabs(t), std::fabs(dt)));
        // From now on a resumed call continues instead of starting again; the sign keeps the
        // one-step mode.
        flagSave = flag < 0 ? -2 : 2;
    }
    h = SignOf(dt) * std::fabs(h);
    // Counts calls whose output distance is at most half the natural step. After 100 of them the
    // flag 7 says that the frequent output is what holds the method back.
    if (2.0 * std::fabs(dt) <= std::fabs(h)) ++kop;
    if (kop == 100) {
        kop = 0;
        kflag = 7;
        return 7;
    }
    // Too close to TOUT for a regular step at this precision; a first-order step finishes the
    // call.
    if (std::fabs(dt) <= 26.0 * eps * std::fabs(t)) {
        t = TOUT;
        for (int i = 0; i < NEQN; ++i) y[i] += dt * yp[i];
        f(t, y, yp);
        ++nfe;
        IntegratorStepCount = nfe;
        return 2;
    }
    bool output = false;
    // Multiplying et by RELERR / 2 gives RELERR times the mean of the old and new |y| plus ABSERR;
    // ae is ABSERR expressed in that scale.
    const double scale = 2.0 / RELERR;
    const double ae = scale * ABSERR;
    for (;;) {
        bool hfaild = false;
        const double hmin = 26.0 * eps * std::fabs(t);
        dt = TOUT - t;
        // Looks two steps ahead to avoid a tiny last one. With h = 1 and 1.2 left, two steps of
        // 0.6 are planned; with 0.8 left, the step is set to reach TOUT exactly.
        if (2.0 * std::fabs(h) > std::fabs(dt)) {
            if (std::fabs(dt) <= std::fabs(h)) {
                output = true;
                h = dt;
            } else {
                h = 0.5 * dt;
            }
        }
        double esttol = 0;
        for (;;) {
            // Tested before the five evaluations of a step, so the count can end slightly above
            // the limit.
            if (IntegratorStepLimit < nfe) {
                kflag = 4;
                return 4;
            }
            FehlbergStep(f, NEQN, y, t, h, yp, f1.data(), f2.data(), f3.data(), f4.data(), f5.data(),
                         f1.data());
            nfe += 5;
            IntegratorStepCount = nfe;
            double eeoet = 0.0;
            for (int k = 0; k < NEQN; ++k) {
                const double et = std::fabs(y[k]) + std::fabs(f1[k]) + ae;
                // Old and new value are zero and there is no absolute tolerance, so a relative
                // error has no meaning.
                if (et <= 0.0) {
                    kflag = 5;
                    return 5;
                }
                // Difference between the fourth- and fifth-order results per unit step; its common
                // denominator 752400 is divided out in esttol.
                const double ee = std::fabs((-2090.0 * yp[k] + (21970.0 * f3[k] - 15048.0 * f4[k])) +
                                            (22528.0 * f2[k] - 27360.0 * f5[k]));
                eeoet = std::max(eeoet, ee / et);
            }
            esttol = std::fabs(h) * eeoet * scale / 752400.0;
            if (esttol <= 1.0) break;
            hfaild = true;
            // The shortened step no longer reaches TOUT, so the planned end is withdrawn.
            output = false;
            // The fifth root fits the order of the error: esttol = 32 gives 0.45. 59049 is 9^5,
            // where the formula reaches the lower limit 0.1.
            const double s = esttol < 59049.0 ? 0.9 / std::pow(esttol, 0.2) : 0.1;
            h = s * h;
            if (std::fabs(h) < hmin) {
                kflag = 6;
                return 6;
            }
        }
        t = t + h;
        for (int i = 0; i < NEQN; ++i) y[i] = f1[i];
        // The derivative at the new point becomes the first stage of the next step, and it is also
        // what the caller finds in yp.
        f(t, y, yp);
        ++nfe;
        IntegratorStepCount = nfe;
        // 0.0001889568 is 0.18^5, where 0.9 / 0.18 gives the largest growth factor, 5. Right after
        // a failure the step may not grow at all.
        double s = 0.0001889568 < esttol ? 0.9 / std::pow(esttol, 0.2) : 5.0;
        if (hfaild) s = std::min(s, 1.0);
        h = SignOf(h) * std::max(s * std::fabs(h), hmin);
        if (output) {
            // Sets t exactly, since adding h may miss TOUT by a rounding error and a continuation
            // compares the two for equality.
            t = TOUT;
            return 2;
        }
        // One-step mode: negative flags return after each accepted step, with -2 until TOUT is
        // reached and 2 then.
        if (flag <= 0) return -2;
    }
}
