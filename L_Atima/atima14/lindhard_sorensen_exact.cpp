// Exact Lindhard-Sorensen correction and straggling factor by partial-wave
// summation. These routines are slow (thousands of phase shifts per energy);
// the library never calls them while computing stopping powers, they produce
// the compiled tables.
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "L_Atima/atima14/lindhard_sorensen.h"

using cd = std::complex<double>;

cd AtimaComplexLogGamma(cd z)
{
    static const double c[6] = {76.18009172947146,  -86.50532032941678,   24.01409824083091,
                                -1.231739572450155, 0.001208650973866179, -5.395239384953e-06};
    double x, y;
    if (z.real() > 0) {
        x = z.real() - 1.0;
        y = z.imag();
    } else {
        x = -z.real();
        y = -z.imag();
    }
    const double t = x + 5.5;
    cd series = 1.000000000190015;
    for (int k = 1; k <= 6; ++k) series += c[k - 1] / cd(x + k, y);
    const cd w(x, y);  // argument of the Lanczos form (Gamma(w + 1))
    const cd tw(t, y); // w + 5.5
    const cd lg = (w + 0.5) * std::log(tw) - tw + 0.9189385332046727 + std::log(series);
    if (z.real() < 0) return 1.1447298858494002 - std::log(std::sin(AtimaPi * z)) - lg;
    return lg;
}

cd AtimaHypergeometric1F1(cd a, cd b, cd z)
{
    cd term = 1.0;
    cd sum = 1.0;
    for (int n = 1; n < 100000; ++n) {
        term *= (a + double(n - 1)) / (b + double(n - 1)) * z / double(n);
        sum += term;
        if (std::abs(term) <= 1e-6) break;
    }
    return sum;
}

namespace {

// Phase shifts of one projectile at one energy.
struct PhaseShiftContext
{
    double alphaZ, eta, gamma, R, xi;
};

// Phase shift of partial wave kappa for the Dirac equation of an electron in
// the field of a uniformly charged sphere of radius R (units hbar/(m_e c)),
// seen in the rest frame of the ion.
//
// Outside the sphere the solution is the regular Coulomb solution plus E
// times the irregular one; E follows from matching the ratio of the small to
// the large component at r = R to that of the interior solution (power
// series). The components at R come from the near-origin form of the Coulomb
// functions, P(s) = i sqrt(-(kappa - i eta/gamma)/(s + i eta)) (s + i eta)
// times exp(-i xi) 1F1(s + 1 + i eta; 2s + 1; 2 i xi), with s -> -s for the
// irregular solution: the imaginary part is the large component, the real
// part times sqrt((gamma-1)/(gamma+1)) the small one. The asymptotic phases
// of the two solutions are A_r and A_i.
double PhaseShift(const PhaseShiftContext &c, int kappa)
{
    const cd I(0.0, 1.0);
    const double k = kappa;
    const double l = kappa > 0 ? k : -k - 1.0;
    const double s = std::sqrt(k * k - c.alphaZ * c.alphaZ);
    const double eta = c.eta, gamma = c.gamma, xi = c.xi, R = c.R;

    const cd lgR = AtimaComplexLogGamma(cd(s + 1.0, eta));
    const cd lgI = AtimaComplexLogGamma(cd(1.0 - s, eta));
    const cd Ar = std::sqrt((k - I * eta / gamma) / (s - I * eta)) *
                  std::exp(I * ((l - s) * AtimaPi / 2.0 - lgR.imag()));
    const cd Ai = std::sqrt((k - I * eta / gamma) / (-s - I * eta)) *
                  std::exp(I * ((l + s) * AtimaPi / 2.0 - lgI.imag()));

    // The surface values take the near-origin normalisation P(+-s), not the
    // asymptotic factors A_r and A_i. With A_r and A_i in their place the
    // mixing E, and so every phase shift, comes out wrong: the sums then miss
    // the published ATIMA 1.4 table values from a few MeV/u up, e.g. dL_LS of
    // hydrogen at 10^(798/199) MeV/u is -0.117 instead of 0.0111844 and X_LS
    // of uranium there 3.85 instead of 1.58617, a wrong stopping and
    // straggling. The test ExactRoutineReproducesPublishedValues holds the
    // published values.
    auto nearOrigin = [&](double ss) {
        const cd w(ss, eta);
        return I * std::sqrt(-(k - I * eta / gamma) / w) * w;
    };
    const cd phase = std::exp(-I * xi);
    const cd Fr = phase * nearOrigin(s) *
                  AtimaHypergeometric1F1(cd(s + 1.0, eta), cd(2.0 * s + 1.0, 0.0), cd(0.0, 2.0 * xi));
    const cd Fi = phase * nearOrigin(-s) *
                  AtimaHypergeometric1F1(cd(1.0 - s, eta), cd(1.0 - 2.0 * s, 0.0), cd(0.0, 2.0 * xi));
    const double kin = std::sqrt((gamma - 1.0) / (gamma + 1.0));
    const double gr = Fr.real() * kin / Fr.imag();
    const double gi = Fi.real() * kin / Fi.imag();

    const cd lg2s1 = AtimaComplexLogGamma(cd(2.0 * s + 1.0, 0.0));
    const cd lg12s = AtimaComplexLogGamma(cd(1.0 - 2.0 * s, 0.0));
    double D = (Fr.imag() / Fi.imag()) *
               std::exp(2.0 * s * std::log(2.0 * xi) + lgR.real() - lgI.real() - lg2s1.real() + lg12s.real());
    if (std::cos(lg12s.imag()) < 1.0) D = -D; // Gamma(1 - 2s) < 0

    double E = 0.0;
    if (std::fabs(D) > 1e-9) {
        // Interior solution: ratio of the components at the surface.
        const double J = 2.0 * std::abs(kappa);
        const double K = kappa > 0 ? -1.0 : 1.0;
        const double S = K * c.alphaZ;
        const double L = K * (1.5 * c.alphaZ + gamma * R);
        double M = (J + 1.0) / (R - L);
        double N = 1.0, O = (L + R) / 2.0, P = M, q = 1.0, sum = 1.0;
        while (std::fabs(P / M) > 1e-6) {
            const double U = (P * S / 2.0 + (R - L) * O) / (J + 2.0 * q + 1.0);
            M = M + O;
            P = O;
            O = ((L + R) * U - N * S / 2.0) / (2.0 * q + 2.0);
            N = U;
            q = q + 1.0;
            sum = sum + U;
        }
        const double rho = kappa > 0 ? M / sum : sum / M;
        E = (gr - rho) / (rho - gi) * D;
    }
    return std::arg(Ar + E * Ai);
}

inline double Sin2(double x)
{
    const double s = std::sin(x);
    return s * s;
}

} // namespace

double AtimaLsExact(const AtimaProjectile &p, double *straggling)
{
    const double gamma = AtimaGamma(p.T);
    const double beta2 = AtimaBeta2(p.T);
    const double beta = std::sqrt(beta2);
    const double R = 0.00305573356675 * std::cbrt(p.A);
    PhaseShiftContext c;
    c.alphaZ = AtimaFineStructure * p.Z;
    c.eta = c.alphaZ / beta;
    c.gamma = gamma;
    c.R = R;
    c.xi = beta * gamma * R;
    if (gamma >= 10.0 / R) {
        // Ultra-relativistic limit: the nuclear size alone sets the correction.
        // No phase shifts are computed here; the straggling factor, which the
        // partial-wave sums bring below about 0.02 just under this energy, is 0.
        if (straggling) *straggling = 0.0;
        return -std::log(c.xi) - 0.2 + beta2 / 2.0;
    }
    const int nStop = 4999, nStrag = 999;
    const int nPlus = nStop, nMinus = nStop + 1;
    std::vector<double> dp(nPlus + 1), dm(nMinus + 1); // dp[k] = delta_k, dm[k] = delta_-k
    for (int k = 1; k <= nPlus; ++k) dp[k] = PhaseShift(c, k);
    for (int k = 1; k <= nMinus; ++k) dm[k] = PhaseShift(c, -k);

    const double eta2 = c.eta * c.eta;
    double sum = 0.0;
    for (int k = 1; k <= nStop; ++k) {
        const double kk = k;
        double term = kk / ((4 * kk * kk - 1) * eta2) * Sin2(dp[k] - dm[k]) +
                      kk * (kk + 1) / ((2 * kk + 1) * eta2) * Sin2(dm[k] - dm[k + 1]);
        if (k > 1) term += kk * (kk - 1) / ((2 * kk - 1) * eta2) * Sin2(dp[k] - dp[k - 1]);
        sum += term - 1.0 / kk;
    }
    const double dL = beta2 / 2.0 + sum;
    if (straggling) {
        double sx = 0.0;
        for (int k = 1; k <= nStrag; ++k) {
            const double kk = k;
            double br = (kk + 1) / (2 * kk + 1) *
                        (1.0 / (4 * (kk + 1) * (kk + 1) - 1) + 1.0 / (4 * kk * kk - 1)) *
                        Sin2(dp[k] - dm[k + 1]);
            if (k > 1) br += 2 * (kk - 1) / ((2 * kk - 3) * (4 * kk * kk - 1)) * Sin2(dp[k] - dm[k - 1]);
            br += (kk + 1) * (kk + 2) / ((2 * kk + 1) * (2 * kk + 3)) * Sin2(dm[k] - dm[k + 2]);
            if (k > 2) br += (kk - 1) * (kk - 2) / ((2 * kk - 1) * (2 * kk - 3)) * Sin2(dp[k] - dp[k - 2]);
            sx += kk / eta2 * br - 2.0 / kk;
        }
        *straggling = std::max(0.0, 2.0 * dL - sx - beta2);
    }
    return dL;
}

double AtimaLsCorrectionExact(const AtimaProjectile &p)
{
    return AtimaLsExact(p, nullptr);
}

double AtimaLsStragglingExact(const AtimaProjectile &p)
{
    double x = 0.0;
    AtimaLsExact(p, &x);
    return x;
}
