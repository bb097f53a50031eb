// Quasi-bound proton orbitals of a spherical daughter and their widths.
#include "core/nucleardata/proton_resonance.h"

#include "core/nucleardata/barrier_penetration.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {
constexpr double HbarC = 197.3269804;     // MeV fm
constexpr double ESquared = 1.43996448;   // MeV fm
constexpr double ProtonMass = 938.272088; // MeV
constexpr double AtomicMassUnit = 931.494102;
// Becchetti-Greenlees geometry besides the radius of the well.
constexpr double Diffuseness = 0.75, SpinOrbitRadius = 1.01, SpinOrbitDiffuseness = 0.75;
constexpr double SpinOrbitDepth = 6.2, PionComptonSquared = 2.0, CoulombRadius = 1.3;
constexpr double Step = 0.02; // fm, Numerov step
// The matching radius lies this many diffusenesses beyond the well's radius,
// where the nuclear potential is below 5e-5 of its depth.
constexpr double MatchingDiffusenesses = 10;
constexpr double LowestDepth = 5, HighestDepth = 200, DepthStep = 1.5; // MeV

// G_l (and F_l) at rho by the chosen Coulomb-function code.
bool CoulombFG(int code, int l, double eta, double rho, double &F, double &G)
{
    if (l > MaxPartialWave) return false;
    if (code == 0) {
        double f[MaxPartialWave + 1], g[MaxPartialWave + 1], fp[MaxPartialWave + 1], gp[MaxPartialWave + 1];
        if (CoulombWaveFunctions(rho, eta, 0, l, f, g, fp, gp, 2, 0) != 0) return false;
        F = f[l], G = g[l];
    } else {
        double out[4 * (MaxPartialWave + 1)];
        ApproximateCoulombFunctions(eta, rho, l, out, 1);
        F = out[l], G = out[2 * (MaxPartialWave + 1) + l];
    }
    return std::isfinite(F) && std::isfinite(G) && G != 0;
}

struct Radial
{
    int points = 0; // u[0..points], r = i Step
    double l = 0, c = 0, Q = 0;
    std::vector<double> well, rest; // -f(r) and the depth-free rest of 2 mu / hbar^2 (V - Q) + l(l+1)/r^2
    std::vector<double> u;

    // Numerov from the origin for the central depth V0; the number of sign
    // changes of u.
    int Shoot(double V0)
    {
        const double w = Step * Step / 12;
        auto g = [&](int i) { return i == 0 ? 0.0 : rest[i] + c * V0 * well[i]; };
        u.assign(points + 1, 0.0);
        u[1] = std::pow(Step, l + 1);
        int nodes = 0;
        for (int i = 1; i < points; ++i) {
            u[i + 1] = (2 * u[i] * (1 + 5 * w * g(i)) - u[i - 1] * (1 - w * g(i - 1))) / (1 - w * g(i + 1));
            if ((u[i + 1] < 0) != (u[i] < 0)) ++nodes;
        }
        return nodes;
    }
};
} // namespace

ProtonResonance ProtonSingleParticleResonance(int Ad, int Zd, int n, int l, int twoJ, double Q, double r0, int code)
{
    ProtonResonance result;
    if (Ad <= 0 || Zd <= 0 || n < 1 || l < 0 || l > MaxPartialWave || r0 <= 0 || !(Q > 0)) return result;
    if (twoJ < 1 || (twoJ != 2 * l + 1 && twoJ != 2 * l - 1)) return result;
    Q = std::max(Q, 0.1);
    const double cube = std::cbrt(double(Ad));
    const double mu = ProtonMass * Ad * AtomicMassUnit / (ProtonMass + Ad * AtomicMassUnit);
    const double c = 2 * mu / (HbarC * HbarC);
    const double k = std::sqrt(c * Q);
    const double eta = Zd * ESquared * c / (2 * k);
    const double R = r0 * cube, Rso = SpinOrbitRadius * cube, Rc = CoulombRadius * cube;
    const double j = twoJ / 2.0;
    const double sigmaL = j * (j + 1) - l * (l + 1) - 0.75; // <sigma . l>

    Radial radial;
    radial.points = int(std::ceil((R + MatchingDiffusenesses * Diffuseness) / Step));
    radial.l = l, radial.c = c, radial.Q = Q;
    radial.well.assign(radial.points + 1, 0.0);
    radial.rest.assign(radial.points + 1, 0.0);
    for (int i = 1; i <= radial.points; ++i) {
        const double r = i * Step;
        radial.well[i] = -1 / (1 + std::exp((r - R) / Diffuseness));
        const double e = std::exp((r - Rso) / SpinOrbitDiffuseness);
        const double spinOrbit =
            SpinOrbitDepth * PionComptonSquared * sigmaL * (-e / (SpinOrbitDiffuseness * (1 + e) * (1 + e))) / r;
        const double coulomb = r > Rc ? Zd * ESquared / r : Zd * ESquared / (2 * Rc) * (3 - r * r / (Rc * Rc));
        radial.rest[i] = l * (l + 1) / (r * r) + c * (spinOrbit + coulomb - Q);
    }

    // The state is quasi-bound when u continues as the irregular Coulomb
    // function G outside the well (the regular one, F, is negligible under
    // the barrier): the Wronskian of u and G over the last two points
    // vanishes.
    const int N = radial.points;
    double F1, G1, F2, G2;
    if (!CoulombFG(code, l, eta, k * (N - 1) * Step, F1, G1) || !CoulombFG(code, l, eta, k * N * Step, F2, G2))
        return result;
    auto mismatch = [&](double V0, int &nodes) {
        nodes = radial.Shoot(V0);
        const double a = radial.u[N], b = radial.u[N - 1];
        return (a * G1 - b * G2) / ((std::fabs(a) + std::fabs(b)) * (std::fabs(G1) + std::fabs(G2)));
    };

    int nodes = 0;
    double previous = mismatch(LowestDepth, nodes);
    for (double V = LowestDepth + DepthStep; V <= HighestDepth; V += DepthStep) {
        const double now = mismatch(V, nodes);
        if ((now < 0) != (previous < 0)) {
            double lo = V - DepthStep, hi = V, flo = previous;
            for (int it = 0; it < 60 && hi - lo > 1e-10; ++it) {
                const double mid = 0.5 * (lo + hi);
                const double fm = mismatch(mid, nodes);
                if ((fm < 0) == (flo < 0))
                    lo = mid, flo = fm;
                else
                    hi = mid;
            }
            const double V0 = 0.5 * (lo + hi);
            mismatch(V0, nodes);
            if (nodes == n - 1) {
                double norm = 0;
                for (int i = 1; i <= N; ++i) norm += radial.u[i] * radial.u[i];
                norm = (norm - 0.5 * radial.u[N] * radial.u[N]) * Step;
                const double u2 = radial.u[N] * radial.u[N] / norm;
                result.width = HbarC * HbarC / mu * k * u2 / (F2 * F2 + G2 * G2);
                result.depth = V0;
                result.status = std::isfinite(result.width) && result.width > 0 ? 0 : -2;
                return result;
            }
            if (nodes > n - 1) break; // deeper wells hold only more nodes
        }
        previous = now;
    }
    result.status = -2;
    return result;
}

double ProtonOrbitalVacancy(int Zd, int cumulativeOccupation)
{
    static const int closures[] = {0, 2, 8, 20, 28, 40, 50, 64, 82, 126, 184};
    int lo = closures[std::size(closures) - 1], hi = 0;
    for (size_t i = 1; i < std::size(closures); ++i)
        if (cumulativeOccupation <= closures[i]) {
            lo = closures[i - 1], hi = closures[i];
            break;
        }
    if (hi == 0) return 1; // beyond the last closure: no shell to fill
    if (Zd <= lo) return 1;
    if (Zd >= hi) return 0;
    return 1 - double(Zd - lo) / (hi - lo);
}
