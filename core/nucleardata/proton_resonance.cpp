// Quasi-bound proton orbitals of a spherical daughter and their widths.
#include "core/nucleardata/proton_resonance.h"

#include "core/nucleardata/barrier_penetration.h"
#include "core/nuclei/kinematics.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {
constexpr double HbarC = 197.3269804;     // MeV fm
constexpr double ESquared = 1.43996448;   // MeV fm
constexpr double ProtonMass = 938.272088; // MeV
// Becchetti-Greenlees geometry besides the radius of the well.
constexpr double Diffuseness = 0.75, SpinOrbitRadius = 1.01, SpinOrbitDiffuseness = 0.75;
constexpr double SpinOrbitDepth = 6.2, PionComptonSquared = 2.0, CoulombRadius = 1.3;
constexpr double Step = 0.04; // fm, Numerov step
// The matching radius lies this many diffusenesses beyond the well's radius,
// where the nuclear potential is below 5e-5 of its depth.
constexpr double MatchingDiffusenesses = 10;
// MeV: the shallowest well tried, the step of the search (far finer than the
// spacing of the orbitals of one l) and its reach from the optical potential's
// depth.
constexpr double LowestDepth = 5, DepthStep = 3, DepthReach = 30;

// F_l, G_l and dG_l / drho at rho by the chosen Coulomb-function code.
bool CoulombFunctions(int code, int l, double eta, double rho, double &F, double &G, double &Gp)
{
    if (l > MaxPartialWave) return false;
    if (code == 0) {
        double f[MaxPartialWave + 1], g[MaxPartialWave + 1], fp[MaxPartialWave + 1], gp[MaxPartialWave + 1];
        if (CoulombWaveFunctions(rho, eta, 0, l, f, g, fp, gp, 1, 0) != 0) return false;
        F = f[l], G = g[l], Gp = gp[l];
    } else {
        constexpr int B = MaxPartialWave + 1;
        double out[4 * B];
        ApproximateCoulombFunctions(eta, rho, l, out, 1);
        F = out[l], G = out[2 * B + l], Gp = out[3 * B + l];
    }
    return std::isfinite(F) && std::isfinite(G) && std::isfinite(Gp) && G != 0;
}

// The radial equation u'' = g(r) u on the grid r = i Step, i = 0..points,
// solved by Numerov's method outwards from the origin up to the matching
// point and inwards from the matching radius, where u continues as the
// irregular Coulomb function G (the regular one, F, is negligible under the
// barrier). Outwards under the barrier G falls while F grows, so each
// solution is carried in the direction in which it dominates.
struct Radial
{
    int points = 0, match = 0; // the last grid point; the matching point
    double l = 0, c = 0;       // orbital momentum, 2 mu / hbar^2
    std::vector<double> well, rest; // -f(r) and the depth-free rest of g: l(l+1)/r^2 + c (V - Q)
    std::vector<double> u;          // outer part u[0..match + 1], inner part v[match..points] after Shoot
    std::vector<double> v;
    std::vector<double> a, b, ia; // 1 - Step^2 g / 12, 2 (1 + 5 Step^2 g / 12) and 1 / a of the last Shoot

    // Both parts for the central depth V0, the inner one starting from 1 at
    // the last point with the logarithmic slope (1/fm) of G there; the
    // normalised Wronskian of the two at the matching point, zero when they
    // join smoothly. (The second inner value, from the Taylor series to second
    // order, admits a little of F, which the inward pass damps.)
    double Shoot(double V0, double slope)
    {
        const double w = Step * Step / 12;
        a.resize(points + 1), b.resize(points + 1), ia.resize(points + 1);
        for (int i = 0; i <= points; ++i) {
            const double g = i == 0 ? 0.0 : rest[i] + c * V0 * well[i];
            a[i] = 1 - w * g, b[i] = 2 * (1 + 5 * w * g), ia[i] = 1 / a[i];
        }
        // Near the origin u = r^(l+1) (1 + g0 r^2 / (2 (2l + 3))), g0 the
        // finite part of g there: the first two points, from which the
        // recursion needs no g at the origin.
        const double g0 = c * V0 * well[1] + rest[1] - l * (l + 1) / (Step * Step);
        auto start = [&](double r) { return std::pow(r, l + 1) * (1 + g0 * r * r / (2 * (2 * l + 3))); };
        u.assign(points + 1, 0.0);
        u[1] = start(Step), u[2] = start(2 * Step);
        for (int i = 2; i <= match; ++i) u[i + 1] = (b[i] * u[i] - a[i - 1] * u[i - 1]) * ia[i + 1];
        v.assign(points + 1, 0.0);
        const double gLast = rest[points] + c * V0 * well[points];
        v[points] = 1, v[points - 1] = 1 - Step * slope + 0.5 * Step * Step * gLast;
        for (int i = points - 1; i > match; --i) v[i - 1] = (b[i] * v[i] - a[i + 1] * v[i + 1]) * ia[i - 1];
        const int m = match;
        return (u[m + 1] * v[m] - u[m] * v[m + 1]) / (std::hypot(u[m], u[m + 1]) * std::hypot(v[m], v[m + 1]));
    }

    // After a Shoot at the orbital's depth: the factor that joins the inner
    // part to the outer one, the number of nodes and the norm of the whole.
    void Join(double &scale, int &nodes, double &norm) const
    {
        const int m = match;
        scale = std::fabs(v[m]) > std::fabs(v[m + 1]) ? u[m] / v[m] : u[m + 1] / v[m + 1];
        nodes = 0, norm = 0;
        double previous = 0;
        for (int i = 1; i <= points; ++i) {
            const double x = i <= m ? u[i] : scale * v[i];
            if (i > 1 && (x < 0) != (previous < 0) && previous != 0) ++nodes;
            norm += (i == points ? 0.5 : 1.0) * x * x;
            previous = x;
        }
        norm *= Step;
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
    const double mu = ProtonMass * Ad * AtomicMassUnitMeV / (ProtonMass + Ad * AtomicMassUnitMeV);
    const double c = 2 * mu / (HbarC * HbarC);
    const double k = std::sqrt(c * Q);
    const double eta = Zd * ESquared * c / (2 * k);
    const double R = r0 * cube, Rso = SpinOrbitRadius * cube, Rc = CoulombRadius * cube;
    const double j = twoJ / 2.0;
    const double sigmaL = j * (j + 1) - l * (l + 1) - 0.75; // <sigma . l>

    Radial radial;
    radial.points = int(std::ceil((R + MatchingDiffusenesses * Diffuseness) / Step));
    radial.l = l, radial.c = c;
    radial.well.assign(radial.points + 1, 0.0);
    radial.rest.assign(radial.points + 1, 0.0);
    // exp((r - R) / a) and exp((r - Rso) / aso) step by step.
    const double q = std::exp(Step / Diffuseness), qso = std::exp(Step / SpinOrbitDiffuseness);
    double eWell = std::exp(-R / Diffuseness), eSpinOrbit = std::exp(-Rso / SpinOrbitDiffuseness);
    for (int i = 1; i <= radial.points; ++i) {
        const double r = i * Step;
        eWell *= q, eSpinOrbit *= qso;
        radial.well[i] = -1 / (1 + eWell);
        const double e = eSpinOrbit;
        const double spinOrbit =
            SpinOrbitDepth * PionComptonSquared * sigmaL * (-e / (SpinOrbitDiffuseness * (1 + e) * (1 + e))) / r;
        const double coulomb = r > Rc ? Zd * ESquared / r : Zd * ESquared / (2 * Rc) * (3 - r * r / (Rc * Rc));
        radial.rest[i] = l * (l + 1) / (r * r) + c * (spinOrbit + coulomb - Q);
    }

    const int N = radial.points;
    radial.match = std::clamp(int(std::lround(R / Step)), 2, N - 3);
    double F2, G2, Gp2;
    if (!CoulombFunctions(code, l, eta, k * N * Step, F2, G2, Gp2)) return result;
    const double slope = k * Gp2 / G2;
    auto mismatch = [&](double V0) { return radial.Shoot(V0, slope); };
    // A root of the mismatch between the depths a and b (values fa and fb of
    // opposite signs) by the Illinois variant of false position; the last
    // shot is at the root.
    auto root = [&](double a, double fa, double b, double fb) {
        double x = b;
        for (int it = 0; it < 100; ++it) {
            x = (a * fb - b * fa) / (fb - fa);
            const double fx = mismatch(x);
            if (fx == 0) break;
            if ((fx < 0) != (fb < 0))
                a = b, fa = fb;
            else
                fa /= 2;
            b = x, fb = fx;
            if (std::fabs(b - a) < 1e-7) break;
        }
        return x;
    };

    // Depths on a grid of DepthStep outwards from the Becchetti-Greenlees
    // depth, near which the orbital lies; a sign change between neighbours
    // brackets an orbital, taken when it has the nodes asked. Deeper wells
    // hold orbitals of more nodes: the search stops on each side when it
    // passes the nodes asked, and in any case DepthReach from the guess (a
    // well so far from the optical potential's describes no real orbital).
    const double guess = 54.0 - 0.32 * Q + 0.4 * Zd / cube + 24.0 * (Ad - 2.0 * Zd) / Ad;
    const int steps = int(DepthReach / DepthStep);
    auto depth = [&](int i) { return guess + i * DepthStep; };
    double last[2] = {mismatch(guess), 0}; // the outermost value on the deeper (0) and shallower (1) side
    last[1] = last[0];
    bool open[2] = {true, true};
    for (int m = 1; m <= steps && (open[0] || open[1]); ++m) {
        for (int s = 0; s < 2; ++s) {
            const int i = s == 0 ? m : -m;
            if (!open[s] || depth(i) < LowestDepth) {
                open[s] = false;
                continue;
            }
            const double now = mismatch(depth(i));
            const double before = last[s];
            last[s] = now;
            if ((now < 0) == (before < 0)) continue;
            const double V0 = root(depth(i), now, depth(s == 0 ? i - 1 : i + 1), before);
            double scale = 0, norm = 0;
            int nodes = 0;
            radial.Join(scale, nodes, norm);
            if (nodes == n - 1 && norm > 0) {
                // u(Rm) = scale (the inner part is 1 there), over F^2 + G^2
                // = G^2 (1 + (F / G)^2).
                const double f = F2 / G2, x = scale / G2;
                result.width = HbarC * HbarC / mu * k * x * x / norm / (1 + f * f);
                result.depth = V0;
                result.status = std::isfinite(result.width) && result.width > 0 ? 0 : -2;
                return result;
            }
            if ((s == 0) == (nodes > n - 1)) open[s] = false; // past the nodes asked on this side
        }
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
