// GLOBAL charge-state code: rate matrix, range fit, integration through a
// layer, equilibrium fractions and mean charge.
#include "L_Atima/global/global_evolution.h"

#include "L_Atima/global/global_cross_sections.h"
#include "core/distributions/math_helpers.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace {

const RangeFitCoefficients kRangeFit[6] = {
    {{0, -0.000128482, -1.73612e-06, 8.89892e-08, -7.05115e-10, -0.553492, 0.00912049, 2.68184, -0.00529303,
      -0.210108, 0.00077436},
     0.43171546711597225,
     0.98},
    {{0, 0.000667801, -3.92137e-06, 1.36917e-07, -9.72996e-10, -0.490202, 0.00751599, 2.6139, -0.00600822,
      -0.199549, 0.00073188},
     0.4819578500767607,
     0.98},
    {{0, -6.68659e-05, -1.85311e-06, 8.73192e-08, -6.90141e-10, -0.530758, 0.00898953, 2.68916, -0.00533772,
      -0.214131, 0.000773008},
     0.3727991205171716,
     0.9},
    {{0, 0.00123639, -6.13893e-06, 1.84116e-07, -1.20551e-09, -0.263421, 0.00634349, 2.61081, -0.00638315,
      -0.204813, 0.000663267},
     0.26343863897299635,
     0.88},
    {{0, 1.99249e-05, -2.27944e-06, 1.05063e-07, -8.29122e-10, -0.325062, 0.00975017, 2.68814, -0.00607419,
      -0.218986, 0.000869283},
     0.24108241287767868,
     0.88},
    {{0, -0.000375861, -3.73902e-06, 1.48861e-07, -1.12159e-09, -0.16622, 0.012692, 2.59061, -0.00725322,
      -0.202004, 0.00117942},
     0.16393109160856148,
     0.8}};

// Target factor of the range fit: At k1 / Zt^k2.
double TargetFactor(const RangeFitCoefficients &c, double At, double Zt)
{
    return At * c.k1 / std::pow(Zt, c.k2);
}

double PolyQ(const RangeFitCoefficients &c, double Zp)
{
    return 1 + c.a[1] * Zp + c.a[2] * Zp * Zp + c.a[3] * Zp * Zp * Zp + c.a[4] * Zp * Zp * Zp * Zp;
}

std::atomic<bool> ZeroRowsSkipped{true};

} // namespace

void SetGlobalZeroRowsSkipped(bool on)
{
    ZeroRowsSkipped.store(on);
}

const RangeFitCoefficients &RangeFitFor(double Zt)
{
    if (Zt <= 5) return kRangeFit[0];
    if (Zt <= 9) return kRangeFit[1];
    if (Zt <= 32) return kRangeFit[2];
    if (Zt <= 64) return kRangeFit[3];
    if (Zt <= 76) return kRangeFit[4];
    return kRangeFit[5];
}

double RangeFitProjectileFactor(double Zp)
{
    const double y = Zp * Zp / 1000;
    return 1 / (0.965735686 + 0.00979114 * y + 0.00317099 * y * y - 6.71227e-4 * y * y * y +
                2.28409e-5 * y * y * y * y);
}

double GlobalRange(double Ap, double Zp, double At, double Zt, double E)
{
    if (E <= 1e-6) return 0;
    const RangeFitCoefficients &c = RangeFitFor(Zt);
    const double L = std::log10(E);
    const double P = (c.a[10] * Zp + c.a[9]) * L * L + (c.a[8] * Zp + c.a[7]) * L + (c.a[6] * Zp + c.a[5]);
    const double R = std::pow(10.0, P * PolyQ(c, Zp)) * (Ap / (Zp * Zp)) * TargetFactor(c, At, Zt) *
                     RangeFitProjectileFactor(Zp);
    return R > 0 ? R : 0;
}

double GlobalEnergyFromRange(double Ap, double Zp, double At, double Zt, double R)
{
    return GlobalRangeFit(Ap, Zp, At, Zt).Energy(R);
}

GlobalRangeFit::GlobalRangeFit(double Ap, double Zp, double At, double Zt) : Ap(Ap), Zp(Zp)
{
    const RangeFitCoefficients &c = RangeFitFor(Zt);
    scale = RangeFitProjectileFactor(Zp) * TargetFactor(c, At, Zt);
    const double u = c.a[10] * Zp + c.a[9];
    v = (c.a[8] * Zp + c.a[7]) / (2 * u);
    root = v * v - (c.a[6] * Zp + c.a[5]) / u;
    slope = PolyQ(c, Zp) * u;
}

double GlobalRangeFit::Energy(double R) const
{
    if (R <= 1e-9) return 0;
    const double lg = std::log10(R / scale * Zp * Zp / Ap);
    const double L = -v - std::sqrt(root + lg / slope);
    return std::pow(10.0, L);
}

void GlobalRateMatrix(double Zp, double Zt, const ShellBindingRecord &b, double E, int nmax, bool gas,
                      int &status)
{
    GlobalStateBlock &g = GlobalState;
    if (E <= 30) {
        status = -1;
        return;
    }
    status = SetGlobalVelocityBlock(E, 931.5, b, Zp);
    const GlobalShellPieces p = ComputeGlobalShellPieces(Zp, Zt, b);
    g.iK1 = p.iK1, g.iK2 = p.iK2, g.iLa = p.iLa, g.iLb = p.iLb, g.iMa = p.iMa, g.iMb = p.iMb;
    g.captureK = p.cK;

    // factors (all 1 in a gas)
    const double fK = gas ? 1 : p.fK, fLa = gas ? 1 : p.fLa, fLb = gas ? 1 : p.fLb;
    const double capK = gas ? 1 : p.capK, oneMinusDL = gas ? 1 : 1 - p.dL, oneMinusDM = gas ? 1 : 1 - p.dM;
    const double dl06 = gas ? 1 : 0.6, dl03 = gas ? 1 : 0.3;
    double mA = p.iMa, mB = p.iMb;
    if (!gas) {
        mA = nmax == 28 ? fLa * p.iMa : 0.0;
        mB = nmax == 28 ? 0.8 * fLb * p.iMb : 0.0;
    }

    const double c827 = 8.0 / 27.0;
    // The non-radiative capture at Zp, and into the L and M shells at
    // Zp - 1.7 and the L shell at Zp - 3, come with the shell pieces.
    const double(&nrc0)[3] = p.nrcZp;
    double nrc03[3];
    NonRadiativeCaptureShells(Zp - 0.3, Zt, nrc03);
    const double TOT =
        capK * (p.rk1 * Zt + nrc0[0]) + oneMinusDL * (p.rl3 * (1 + c827) * Zt + nrc0[1] + nrc0[2]);
    const double DC = nrc0[0] / 900000, TC = 1.3 * DC * DC;
    const double d = 0.00231 * Zt * Zt / (Zp * g.beta);

    double(&A)[29][6] = g.rates;
    for (auto &row : A)
        for (double &v : row) v = 0;

    // column 4: single loss from r + 1 into r
    double col4[29] = {};
    col4[0] = fK * p.iK1;
    col4[1] = 2 * fK * p.iK2;
    for (int r = 2; r <= 9; ++r) {
        const int j = r - 2;
        col4[r] = col4[r - 1] + fLa * p.iLa + 2.0 * j * (fLb * p.iLb - fLa * p.iLa) / 7;
    }
    for (int r = 10; r <= 27; ++r) {
        const int j = r - 10;
        col4[r] = col4[r - 1] + mA + 2.0 * j * (mB - mA) / 17;
    }
    for (int r = 0; r <= nmax - 1; ++r) A[r][4] = col4[r];

    // column 2: single capture from r - 1 into r
    double col2[29] = {};
    col2[1] = TOT;
    col2[2] = oneMinusDL * (p.rl4 * (1 + c827) * Zt + nrc03[1] + nrc03[2]) +
              0.5 * capK * (RadiativeCaptureK(Zp - 0.3, b.B2) * Zt + nrc03[0]);
    const double CLa = oneMinusDL * p.cLa;
    const double CLb = oneMinusDL * p.cLb;
    const double CMa = (p.rl3m * Zt + p.nrc3At17) * oneMinusDM;
    const double CMa1 = p.cMa * oneMinusDM, CMb1 = p.cMb * oneMinusDM;
    for (int r = 3; r <= 10; ++r) {
        const double k = 11 - r;
        col2[r] = (k / 8) * (CLa - (8 - k) * (CLa - CLb) / 7) + CMa;
    }
    for (int r = 11; r <= 28; ++r) {
        const double k = r - 11;
        col2[r] = (CMa1 - k * (CMa1 - CMb1) / 17) * (18 - k) / 18;
    }
    for (int r = 1; r <= nmax; ++r) A[r][2] = col2[r];

    // columns 1 and 0: double and triple capture
    for (int r = 1; r + 1 <= nmax; ++r) A[r + 1][1] = A[r][2] * DC / 2;
    for (int r = 1; r + 2 <= nmax; ++r) A[r + 2][0] = A[r][2] * TC / 2;

    // column 5: double loss from r + 2 into r
    if (nmax >= 2) A[0][5] = 0.5 * dl06 * d * A[1][4];
    if (nmax >= 3) A[1][5] = dl06 * d * A[2][4];
    for (int r = 2; r <= nmax - 2; ++r) A[r][5] = A[r + 1][4] * dl03 * d * (r + 1) / 2;

    // column 3: minus everything that leaves row r
    auto outOf = [&](int r, double captureFactor, bool capture) {
        double v = 0;
        if (r - 1 >= 0) v -= A[r - 1][4];
        if (r - 2 >= 0) v -= A[r - 2][5];
        if (capture && r + 1 <= nmax) v -= captureFactor * A[r + 1][2];
        return v;
    };
    A[0][3] = -(1 + DC + TC) * A[1][2];
    if (nmax >= 1) A[1][3] = -A[0][4] - (1 + DC + TC) * (nmax >= 2 ? A[2][2] : 0.0);
    for (int r = 2; r <= nmax - 3; ++r) A[r][3] = outOf(r, 1 + DC / 2 + TC / 2, true);
    if (nmax - 2 >= 0) A[nmax - 2][3] = outOf(nmax - 2, 1 + DC / 2, true);
    if (nmax - 1 >= 0) A[nmax - 1][3] = outOf(nmax - 1, 1, true);
    A[nmax][3] = outOf(nmax, 0, false);

    // nothing after row nmax, column 3
    A[nmax][4] = A[nmax][5] = 0;
    for (int r = nmax + 1; r < 29; ++r)
        for (double &v : A[r]) v = 0;
}

double GlobalBaseStep(double r, bool gas, int refinement)
{
    double base;
    if (r < 0.0003)
        base = 1e-6;
    else if (r < 0.003)
        base = 1e-5;
    else if (r < 0.03)
        base = 1e-4;
    else if (r < 0.3)
        base = 0.001;
    else
        base = 0.01;
    if (gas) base *= 0.002 * 100; // 0.002 x (1e-4 .. 1)
    refinement = std::clamp(refinement, 0, 2);
    return refinement == 0 ? base / 10 : (refinement == 1 ? base : base * 10);
}

int64_t GlobalLastStepNumber(double D, double h0)
{
    const double s = std::floor(2.1 * D / h0);
    if (!(s >= 0)) return 0;
    return s > 9e18 ? INT64_MAX : static_cast<int64_t>(s);
}

int GlobalRun(double work[32], bool reload, const char *tableFolder, int refinement, double Ap, double Zp,
              double At, double Zt, double D, double E, int incoming, int mode)
{
    if (reload) {
        static const char *keys[6] = {"fk0", "fl1", "fl2", "fm1", "fm2", "fm3"};
        for (int k = 0; k < 6; ++k)
            if (ReadIonisationTable(keys[k], tableFolder) != 1) return -2 - k;
    }
    // target and projectile records
    int ti = Zt == 6.6 ? 97 : static_cast<int>(Zt);
    const int zi = static_cast<int>(Zp);
    if (!(Zt == 6.6 || (ti >= 1 && ti <= 96)) || zi < 1 || zi > 120) return GlobalRunOutsideTables;
    if (!std::isfinite(E) || !std::isfinite(D) || !(Ap > 0) || !(At > 0)) return GlobalRunBadInput;
    const TargetAtomRecord &target = TargetAtomTable[ti];
    const ShellBindingRecord &binding = ShellBindingTable[zi];
    Zp = binding.Z;
    Zt = target.Z;
    const double rho = target.density, atoms = target.atomDensity;
    const bool gas = atoms < 0.01;
    const int nmax = std::min(std::max(zi - 1, 1), 28);
    refinement = std::clamp(refinement, 0, 2);
    if (D < 0) D = 0;
    const bool equilibrium = mode == 2 || mode == 3;
    if (equilibrium) D = 100000;

    auto range = [&](double e) { return GlobalRange(Ap, Zp, At, Zt, e); };
    const GlobalRangeFit fit(Ap, Zp, At, Zt);
    auto energy = [&](double r) { return fit.Energy(r); };
    double Deq = 0;
    auto build = [&](double e) {
        int st;
        GlobalRateMatrix(Zp, Zt, binding, e, nmax, gas, st);
        if (st == -1) {
            // below the model's range: no rates, no equilibrium thickness (and
            // nothing left over from an earlier call)
            GlobalState = GlobalStateBlock();
            Deq = 0;
            return;
        }
        Deq = 4.6 * 100 * rho / atoms / (0.5 * GlobalState.captureK + GlobalState.iK1);
    };

    double Ein = E, Elast = E;
    if (mode == 1) {
        Ein = energy(range(E) + D);
        build(Ein);
        Elast = Ein;
    } else if (mode == 3) {
        build(E);
        const double E1 = energy(range(E) + Deq);
        build(E1);
        Ein = energy(range(E) + Deq);
        Elast = E1;
    } else {
        Ein = E;
        build(Ein);
        Elast = Ein;
        if (mode == 0 && energy(range(E) - D) <= 30) return GlobalRunOk; // nothing to integrate
    }
    if (!std::isfinite(Ein)) return GlobalRunBadInput;

    // base step from the slowest relevant ionisation
    const double sigmaRef = nmax < 10 ? GlobalState.iK2 : (nmax == 28 ? GlobalState.iMb : GlobalState.iLb);
    double h0 = GlobalBaseStep((rho / atoms) / sigmaRef, gas, refinement);
    const double rangeIn = range(Ein);
    const double(&rates)[29][6] = GlobalState.rates;
    // The rates by column, zero where a row's neighbour lies outside
    // 0..nmax, and the fractions with three zeros on either side: every row
    // takes its six neighbours alike, and the rows go together.
    double band[6][29], Fpadded[29 + 6], dF[29], hw[29]; // hw: the step times the row's weight
    double *const F = Fpadded + 3;
    // A row takes from the three rows below it and the two above it, so
    // above the highest non-zero fraction plus three every row is zero and
    // stays zero through the step (its sum adds only zeros to the total and
    // the normalisation leaves it zero): a step works on the rows up to
    // there only. That holds while the band and the weights are finite (a
    // zero times an infinity is not zero); otherwise every row is stepped.
    const bool skipZeroRows = ZeroRowsSkipped.load(std::memory_order_relaxed);
    bool finiteRates = true, finiteWeights = true;
    auto takeBand = [&]() {
        bool finite = true;
        for (int c = 0; c < 6; ++c)
            for (int row = 0; row <= nmax; ++row) {
                const int k = row + c - 3;
                band[c][row] = k >= 0 && k <= nmax ? rates[row][c] : 0.0;
                finite &= std::isfinite(band[c][row]);
            }
        finiteRates = finite;
    };
    // Depths whose range lies in quietLow..quietHigh have an energy that
    // certainly neither passes that of the rates nor falls to where they are
    // rebuilt or to 30 MeV/u: their step needs no energy. The energy E* where
    // the rates are rebuilt solves E = (1 - (lg E)^2 / 200) Elast; the bounds
    // keep a margin of 1e-9, far above the rounding of the range fit, and
    // are checked against the fit itself.
    double quietLow = HUGE_VAL, quietHigh = -HUGE_VAL;
    auto findQuietRanges = [&]() {
        quietLow = HUGE_VAL;
        quietHigh = -HUGE_VAL;
        if (!(Elast > 30 && Elast < 1e30)) return;
        double rebuilt = Elast;
        for (int i = 0; i < 8; ++i) rebuilt = (1 - Square(std::log10(rebuilt)) / 200) * Elast;
        const double eLow = std::max(rebuilt, 30.0) * (1 + 1e-9), eHigh = Elast * (1 - 1e-9);
        if (!(eLow < eHigh)) return;
        const double rLow = range(eLow) * (1 + 1e-9), rHigh = range(eHigh) * (1 - 1e-9);
        if (!(rLow < rHigh)) return;
        const double a = energy(rLow), b = energy(rHigh);
        if (a >= eLow && b <= eHigh && a <= b) {
            quietLow = rLow;
            quietHigh = rHigh;
        }
    };
    double Qm = 0, width = 0, lastEnergy = Ein;
    int64_t totalSteps = 0;
    for (int restarts = 0;; ++restarts) {
        if (restarts > GlobalMaxStepRestarts) return GlobalRunNotConverged;
        std::fill(Fpadded, Fpadded + 29 + 6, 0.0);
        if (incoming == 777) {
            for (int i = 0; i <= std::min(nmax, 27); ++i) F[i] = work[i];
        } else {
            F[std::clamp(incoming, 0, nmax)] = 1;
        }
        takeBand();
        findQuietRanges();
        // the range at the last depth reached, NaN for none
        double lastRange = std::nan("");
        bool restart = false, finished = false, stepped = false;
        // The first step of a pass takes every row (the fractions given may
        // hold negative zeros, which a step turns into zeros).
        int top = nmax;
        // The step counter is kept in 64 bits: 2.1 D / h0 exceeds 32 bits for
        // thick layers and small steps.
        const int64_t smax = GlobalLastStepNumber(D, h0);
        int64_t stride = 1;
        for (int rangeIndex = 0; rangeIndex < 6 && !restart && !finished; ++rangeIndex, stride *= 10) {
            const int64_t first = rangeIndex == 0 ? 1 : 11 * stride;
            const int64_t last = rangeIndex < 5 ? 100 * stride : smax;
            const double h = stride * h0 * atoms / (100 * rho);
            auto weights = [&]() {
                bool finite = true;
                for (int row = 0; row <= nmax; ++row) {
                    double sum = 0;
                    for (double c : rates[row]) sum += c;
                    const double y = h * sum;
                    hw[row] = h * (1 + y / 2 + y * y / 6 + y * y * y / 24);
                    finite &= std::isfinite(hw[row]);
                }
                finiteWeights = finite;
            };
            weights();
            for (int64_t s = first; s <= last; s += stride) {
                if (++totalSteps > static_cast<int64_t>(GlobalMaxStepCount)) return GlobalRunNotConverged;
                const double x = s * h0;
                const double R = rangeIn - x;
                if (!(R >= quietLow && R <= quietHigh)) {
                    const double Ex = energy(R);
                    if (!(Ex > 30)) {
                        finished = true; // the ion has slowed below the model's range
                        break;
                    }
                    // The rates follow the energy once it has fallen by (lg E)^2 / 2 %,
                    // which is more than 1 % above 30 MeV/u: the logarithm is taken
                    // only below 99 % of the energy of the rates.
                    if (Ex > Elast || (Ex < 0.99 * Elast && Ex < (1 - Square(std::log10(Ex)) / 200) * Elast)) {
                        build(Ex);
                        weights();
                        Elast = Ex;
                        takeBand();
                        findQuietRanges();
                    }
                }
                lastRange = R;
                const int rows = skipZeroRows && finiteRates && finiteWeights ? top : nmax;
                for (int row = 0; row <= rows; ++row) {
                    const double *f = F + row - 3;
                    double sum = 0;
                    sum += band[0][row] * f[0];
                    sum += band[1][row] * f[1];
                    sum += band[2][row] * f[2];
                    sum += band[3][row] * f[3];
                    sum += band[4][row] * f[4];
                    sum += band[5][row] * f[5];
                    const double v = hw[row] * sum;
                    dF[row] = std::fabs(v) < 9.999999e-21 ? 0.0 : v;
                }
                // The sum runs over the new fractions in order as they are
                // made; it is set to zero wherever it falls below 1e-20, which
                // with no negative fraction (each one 0 or at least 1e-20) it
                // never does, so only then is it taken again that way.
                int someNegative = 0;
                double S = 0;
                for (int row = 0; row <= rows; ++row) {
                    const double v = F[row] + dF[row];
                    const double kept = std::fabs(v) < 1e-20 ? 0.0 : v;
                    F[row] = kept;
                    S += kept;
                    someNegative |= int(kept < 0);
                }
                if (someNegative) {
                    S = 0;
                    for (int row = 0; row <= rows; ++row) {
                        S += F[row];
                        if (std::fabs(S) < 1e-20) S = 0;
                    }
                }
                int negative = 0;
                if (S != 0 && S != 1) // dividing by 1 leaves every value as it is
                    for (int row = 0; row <= rows; ++row) F[row] /= S;
                for (int row = 0; row <= rows; ++row) {
                    const double v = std::fabs(F[row]) < 1e-20 ? 0.0 : F[row];
                    F[row] = v;
                    negative |= int(v < -1e-5) | int(!(std::fabs(v) <= DBL_MAX));
                }
                int highest = rows;
                while (highest >= 0 && F[highest] == 0) --highest;
                top = std::min(nmax, highest + 3);
                if (negative) {
                    h0 /= 10;
                    Elast = 0;
                    restart = true;
                    break;
                }
                stepped = true;
                if ((!equilibrium && x >= D) || (equilibrium && x >= Deq)) {
                    finished = true;
                    break;
                }
            }
        }
        if (restart) continue;
        lastEnergy = std::isnan(lastRange) ? Ein : energy(lastRange);
        // mean charge and width of the last step's fractions
        Qm = width = 0;
        if (stepped) {
            for (int row = 0; row <= nmax; ++row) Qm += (Zp - row) * F[row];
            double var = 0;
            for (int row = 0; row <= nmax; ++row) var += F[row] * Square(Zp - row - Qm);
            width = var > 0 ? std::sqrt(var) : 0;
        }
        break;
    }

    for (int i = 0; i < 28; ++i) work[i] = i <= nmax ? F[i] : 0;
    work[28] = Qm;
    work[29] = width;
    work[30] = Deq;
    work[31] = (mode == 1 || mode == 3) ? Ein : lastEnergy;
    return GlobalRunOk;
}

int RunGlobal(double *fractions, GlobalResult &result, int refinement, double Ap, double Zp, double At,
              double Zt, double D, double E, int incoming, int mode)
{
    result = GlobalResult();
    double work[32] = {};
    const int count = std::clamp(static_cast<int>(Zp), 0, 28);
    if (incoming == 777)
        for (int i = 0; i < count; ++i) work[i] = fractions[i];
    const int rc = GlobalRun(work, false, nullptr, refinement, Ap, Zp, At, Zt, D, E, incoming, mode);
    if (rc != GlobalRunOk) return rc;
    for (int i = 0; i < count; ++i) fractions[i] = work[i];
    result.meanCharge = work[28];
    result.width = work[29];
    result.equilibriumThickness = work[30];
    result.energy = work[31];
    return rc;
}

double GlobalEquilibriumFractions(double Zp, double E, double Zt, double fractions[30])
{
    const int zi = static_cast<int>(Zp);
    if (zi < 1 || zi > 120 || E < 30) return -1;
    // The cross sections of a state are worked out when the chain reaches it.
    ShellCrossSections records(zi, static_cast<int>(Zt), E);
    // ratio(i) = F(i) / F(i + 1) at equilibrium; the chain ends where the next
    // state is 200 times rarer
    double ratio[28];
    int end = 28;
    for (int i = 0; i < 28; ++i) {
        const double capture = records.Capture(i);
        ratio[i] = capture > 0 ? records.Loss(i + 1) / capture : HUGE_VAL;
        if (ratio[i] > 200) {
            end = i + 1;
            break;
        }
    }
    // F(k) = ratio(k) F(k + 1) from F(end) = 1, rescaled against overflow,
    // then normalised: the same as F(end) = 1 / (1 + sum of the products)
    double G[29] = {};
    G[end] = 1;
    for (int k = end - 1; k >= 0; --k) {
        const double rk = std::isfinite(ratio[k]) ? ratio[k] : 1e300;
        G[k] = rk * G[k + 1];
        if (G[k] > 1e200)
            for (int j = k; j <= end; ++j) G[j] *= 1e-200;
    }
    double sum = 0;
    for (int k = 0; k <= end; ++k) sum += G[k];
    double mean = 0;
    for (int k = 0; k <= end; ++k) {
        fractions[k] = G[k] / sum;
        mean += (zi - k) * fractions[k];
    }
    return mean;
}

double GlobalMeanCharge(double Zp, double Zt, double E)
{
    if (!(E >= 30 && E <= 2000) || !(Zp > 28) || Zp > 120 || !(Zt >= 1)) return -1;
    double F[30] = {};
    GlobalEquilibriumFractions(Zp, E, Zt, F);
    double num = 0, den = 0;
    for (int n = 0; n <= 28; ++n) {
        num += (Zp - n) * F[n];
        den += F[n];
    }
    return den > 0 ? num / den : -1;
}
