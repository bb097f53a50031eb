#include "reactions/fission_event_sampler.h"

#include "core/distributions/random.h"
#include "reactions/fission_cs.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int MaxRedraws = 1000;

// A Gaussian draw repeated until it lies in [low, high]; after MaxRedraws
// draws the last one is moved into the interval.
double GaussWithin(double mean, double sigma, double low, double high)
{
    double v = mean;
    for (int i = 0; i < MaxRedraws; ++i) {
        v = RandomGauss(mean, sigma);
        if (v >= low && v <= high) return v;
    }
    return std::clamp(v, low, high);
}

} // namespace

int OddEvenRounding(double x, double delta, int *result)
{
    const double xp = x + 0.5;
    const int n = int(xp);
    int r = n;
    if (delta >= 0.001) {
        const double f = xp - n - 0.5;
        r = n % 2 != 0 ? int(f * (1 + delta) + n + 0.5) : int(f * (1 - delta) + n + 0.5);
    }
    if (result) *result = r;
    return r;
}

int FissionEventSampler(double A, double Z, double E, double *A1, double *Z1, double *E1, double *A2,
                        double *Z2, double *E2)
{
    if (!(Z >= 10) || !(A > Z)) return FissionRefused;
    const double N = A - Z;
    const double x = Z * Z / A;
    const double a = A / 12;
    const double S = MassStiffness(x);
    const double CZ = 8 * S / (Z * Z);
    const double Zs = Z / 2, Ns = N / 2;
    auto g = [](double M) { return (M / 12) / (0.4 * std::pow(M, 1.3333)); };
    // Pair energy of the fragment (z, n) and its partner, 2 fm apart.
    auto P = [&](double z, double n, double b1, double b2) {
        return DeformedLdmEnergy(z, n, b1) + DeformedLdmEnergy(Z - z, N - n, b2) +
               FragmentCoulombEnergy(z, n, b1, Z - z, N - n, b2, 2);
    };
    // Neutron number of the smallest pair energy at charge z, both at beta 0.6.
    auto minimumN = [&](double z) {
        const double nu0 = z * N / Z;
        const double p0 = P(z, nu0, 0.6, 0.6), p1 = P(z, nu0 + 1, 0.6, 0.6), p2 = P(z, nu0 + 2, 0.6, 0.6);
        const double q = (p0 - 2 * p1 + p2) / 2;
        return nu0 - (p1 - p0 - q) / (2 * q);
    };

    if (!(x >= 25 && N >= 90 && E <= 500)) {
        // Simple path. A negative E would make the widths below square roots of negative numbers, NaN
        // charges and masses: it counts as 0 in them (the energies shared at the end are E's own).
        const double e = std::max(E, 0.0);
        const double z = GaussWithin(Zs, std::sqrt(0.5 * std::sqrt(e / a) * Z * Z / 16), 5, Z - 5);
        const double nStar = minimumN(z);
        auto E0 = [&](double n) { return DeformedLdmEnergy(z, n, 0) + DeformedLdmEnergy(Z - z, N - n, 0); };
        const double c = (E0(nStar + 1) + E0(nStar - 1) - 2 * E0(nStar)) / 2;
        // Far on the proton-rich side (such as 11Ne) the curvature c' is not positive: its width would
        // be NaN (or infinite at 0) and so would the masses. The neutron number is drawn at n* alone.
        const double width = c > 0 ? std::sqrt(0.5 * std::sqrt(e / a) / c) : 0;
        // The width has no bound in E, so a hot nucleus draws neutron numbers below 0 or above N: a
        // fragment or partner with fewer than no neutrons. The draw is kept to 0..N.
        const double n = std::clamp(std::trunc(RandomGauss(nStar, width)), 0.0, N);
        *Z1 = z;
        *Z2 = Z - z;
        *A1 = z + n;
        *A2 = Z - z + N - n;
        *E1 = E * *A1 / (*A1 + *A2);
        *E2 = E - *E1;
        return FissionSimplePath;
    }

    // Three-mode path: the two shell modes.
    const double z1 = 83 * Z / N - 0.65 * A / N;
    const double p1 = (0.7 * z1 + Zs * CZ) / (0.7 + CZ);
    const double U1 = 0.7 * (z1 - p1) * (z1 - p1) - 2.65;
    const double B1 = U1 + CZ * (p1 - Zs) * (p1 - Zs);
    const double nu1 = (0.65 * A / N + p1) * N / Z;
    const double M1 = nu1 + p1;
    const double z2 = 90 * Z / N - 0.55 * A / N;
    const double p2 = (0.15 * z2 + Zs * CZ) / (0.15 + CZ);
    const double U2 = 0.15 * (z2 - p2) * (z2 - p2) - 3.8;
    const double B2 = U2 + CZ * (p2 - Zs) * (p2 - Zs);
    const double M2 = (0.55 * A / N + p2) * N / Z + p2;

    const double X = E + std::min({0.0, B1, B2});
    const double coulomb = 0.02227 * Z * Z / std::cbrt(A);
    const double Y = std::max(0.0, coulomb - 24) + X + 0.5;

    const double D1 = std::exp(g(A) * (B1 - X)), D2 = std::exp(g(A) * (B2 - X));
    const double V1 = X - CZ * (p1 - Zs) * (p1 - Zs), V2 = X - CZ * (p2 - Zs) * (p2 - Zs);
    const double Ex1 = V1 - U1 * D1, Ex2 = V2 - U2 * D2;
    const double s1 = Ex1 > 0 ? std::sqrt(std::sqrt(Ex1 / a) / (2 * (0.7 * D1 + CZ))) : 1;
    const double s2 = Ex2 > 0 ? std::sqrt(std::sqrt(Ex2 / a) / (2 * (0.15 * D2 + CZ))) : 1;
    const double ss = X > 0 ? std::sqrt(std::sqrt((2 * X + 0.5) / a) / (2 * CZ)) : 1;
    double w1 = s1, w2 = s2;
    if (coulomb > 24 && nu1 > 75) {
        w1 = std::max(s1, 4.5825756 * Z / A);
        w2 = std::max(s2, std::sqrt(std::max(0.0, 14 * (x - 35) + 28)) * Z / A);
    }
    const double Ep1 = V1 - U1 * std::exp(2 * g(M1) * (B1 - X));
    const double Ep2 = V2 - U2 * std::exp(g(M2) * (B2 - X));
    const double G1 = Ep1 < 0 ? -10 : 2 * std::sqrt(a * Ep1);
    const double G2 = Ep2 < 0 ? -10 : 2 * std::sqrt(a * Ep2);

    // Mode weights.
    double P1 = 0, P2 = 0;
    bool weighted = false;
    double wt1 = 0, wt2 = 0, wts = 0;
    if (X >= 0) {
        const double s = 2 * std::sqrt(a * X);
        wt1 = 2 * (s1 / ss) * (std::exp(G1 - s) - (V1 >= 0 ? std::exp(2 * std::sqrt(a * V1) - s) : 0));
        wt2 = 2 * (s2 / ss) * (std::exp(G2 - s) - (V2 >= 0 ? std::exp(2 * std::sqrt(a * V2) - s) : 0));
        wts = 1;
        weighted = true;
    } else if (G1 > -10 && G2 > -10) {
        wt1 = 2 * s1 * std::exp(G1);
        wt2 = 2 * s2 * std::exp(G2);
        weighted = true;
    }
    const double sum = wt1 + wt2 + wts;
    if (weighted && sum > 0 && std::isfinite(sum)) {
        P1 = wt1 / sum;
        P2 = wt2 / sum;
    } else if (B1 <= B2) {
        P1 = 1; // below every saddle: the mode of the lowest barrier alone
    } else {
        P2 = 1;
    }

    const double delta = int(Z) % 2 != 0 ? 0 : std::pow(10.0, -0.017 * Y * Y);
    const double u = RandomUniform();
    const int mode = u < P1 ? FissionShellMode1 : (u < P1 + P2 ? FissionShellMode2 : FissionSymmetricMode);
    const double centre = mode == FissionShellMode1 ? p1 : (mode == FissionShellMode2 ? p2 : Zs);
    const double width = mode == FissionShellMode1 ? 0.63 * w1 : (mode == FissionShellMode2 ? 0.97 * w2 : ss);
    const double z = GaussWithin(centre, width, 5, Z - 5);

    double Ef, Ep, z1i, n1i;
    if (mode != FissionSymmetricMode) {
        const double c = mode == FissionShellMode1 ? 0.65 : 0.55;
        const double B = mode == FissionShellMode1 ? B1 : B2;
        const double n = (c * A / N + z) * N / Z;
        const double Yp = Y - B;
        Ef = Yp * (z + n) / A;
        Ep = Yp * (Z - z + N - n) / A;
        const bool fragmentHeavy = n > N / 2;
        double bf, bp;
        if (mode == FissionShellMode1) {
            bf = fragmentHeavy ? 0 : 0.6;
            bp = fragmentHeavy ? 0.6 : 0;
            if (fragmentHeavy)
                Ep += DeformationEnergy(Z - z, N - n, bp);
            else
                Ef += DeformationEnergy(z, n, bf);
        } else {
            const double nHeavy = fragmentHeavy ? n : N - n;
            const double bHeavy = 0.3 + 0.034 * (nHeavy - 90);
            bf = fragmentHeavy ? bHeavy : 0.6 - bHeavy;
            bp = fragmentHeavy ? 0.6 - bHeavy : bHeavy;
            Ef += DeformationEnergy(z, n, bf);
            Ep += DeformationEnergy(Z - z, N - n, bp);
        }
        const double cN = (P(z, n + 1, bf, bp) + P(z, n - 1, bf, bp) - 2 * P(z, n, bf, bp)) / 2;
        const double sigmaN = std::max(1.16, std::sqrt(0.5 * std::sqrt(std::max(1.0, Yp) / a) / cN));
        const double np = GaussWithin(n, sigmaN, 5, N - 5);
        z1i = OddEvenRounding(z, delta, nullptr);
        n1i = int(np + 0.5);
    } else {
        const double nStar = minimumN(z);
        const double b1 = BetaFit(z), b2 = BetaFit(Z - z), bs = BetaFit(Zs);
        const double Dz1 = DeformationEnergy(z, nStar, b1), Dz2 = DeformationEnergy(Z - z, N - nStar, b2);
        const double Ys = std::max(1.0, Y - (P(z, nStar, b1, b2) - P(Zs, Ns, bs, bs)));
        Ef = Ys * (z + nStar) / A + Dz1;
        Ep = Ys * (Z - z + N - nStar) / A + Dz2;
        const double cZ =
            (P(z - 1, nStar + 1, b1, b2) + P(z + 1, nStar - 1, b1, b2) - 2 * P(z, nStar, b1, b2)) / 2;
        const double v = 0.5 * std::sqrt(Ys / a) / cZ - 1.0 / 12;
        const double sigmaZ = v >= 0.1 ? std::sqrt(v) : 0.31622776601683794;
        const int Af = int(nStar + z + 0.5);
        const double zu = Z * Af / A, nu = N * Af / A;
        auto Q = [&](double k) { return P(zu + k, nu - k, b1, b2); };
        const double zc = zu - ((Q(1) - Q(-1)) / 2) / (Q(-1) - 2 * Q(0) + Q(1));
        // Beyond Z 120 (such as Z 180, A 336) the liquid-drop curvatures put the charge draw now and then
        // at no protons for the fragment or at all of them, or above its mass Af (fewer than no neutrons,
        // Af - Z1): the charge is kept to 1..min(Af, Z) - 1.
        z1i = std::clamp(OddEvenRounding(RandomGauss(zc, sigmaZ), delta, nullptr), 1,
                         std::max(1, std::min(Af - 1, int(Z) - 1)));
        n1i = Af - z1i;
    }
    const double z2i = mode != FissionSymmetricMode ? Z - z1i : int(Z - z1i + 0.5);
    const double n2i = N - n1i;

    double e1 = Ef, e2 = Ep;
    int tries = 0;
    do {
        e1 = RandomGauss(Ef, 5.5);
        e2 = RandomGauss(Ep, 5.5);
    } while ((e1 < 0 || e2 < 0) && ++tries < MaxRedraws);
    *E1 = std::max(0.0, e1);
    *E2 = std::max(0.0, e2);
    *Z1 = z1i;
    *Z2 = z2i;
    *A1 = z1i + n1i;
    *A2 = z2i + n2i;
    return mode;
}
