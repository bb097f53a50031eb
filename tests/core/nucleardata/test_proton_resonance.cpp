// Quasi-bound proton orbitals: their widths, the depth that holds them at the
// decay energy, and the vacancy of the orbital in the daughter, against
// measured proton emitters of NUBASE2016 (G. Audi et al., Chin. Phys. C 41
// (2017) 030001; data/sources/nubase2016.txt, line numbers given).
#include "core/nucleardata/proton_resonance.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
constexpr double HbarLn2 = 4.575e-22; // MeV s, as the half-life models convert
constexpr double MeH1 = 7288.971;     // keV, NUBASE2016 mass excess of 1H
} // namespace

TEST(ProtonResonance, BadInputFindsNothing)
{
    struct Case
    {
        const char *what;
        int Ad, Zd, n, l, twoJ;
        double Q, r0;
    } cases[] = {
        {"no radial number", 146, 68, 0, 5, 11, 1.06, 1.17},
        {"j not l +- 1/2", 146, 68, 1, 5, 7, 1.06, 1.17},
        {"s1/2 asked as j = -1/2", 146, 68, 3, 0, -1, 1.06, 1.17},
        {"no decay energy", 146, 68, 1, 5, 11, 0, 1.17},
        {"no radius", 146, 68, 1, 5, 11, 1.06, 0},
        {"no daughter", 0, 68, 1, 5, 11, 1.06, 1.17},
        {"no charge", 146, 0, 1, 5, 11, 1.06, 1.17},
        {"l beyond the Coulomb-function blocks", 146, 68, 1, 25, 51, 1.06, 1.17},
    };
    for (const Case &c : cases) {
        const ProtonResonance r = ProtonSingleParticleResonance(c.Ad, c.Zd, c.n, c.l, c.twoJ, c.Q, c.r0, 1);
        EXPECT_EQ(r.status, -1) << c.what;
        EXPECT_EQ(r.width, 0) << c.what;
    }
    // A radial number that no well near the optical potential's depth holds:
    // none found.
    EXPECT_EQ(ProtonSingleParticleResonance(146, 68, 9, 5, 11, 1.06, 1.17, 1).status, -2);
    // Like the penetration codes, 0.05 MeV is computed as 0.1 MeV.
    const ProtonResonance low = ProtonSingleParticleResonance(146, 68, 1, 5, 11, 0.05, 1.17, 1);
    const ProtonResonance floor = ProtonSingleParticleResonance(146, 68, 1, 5, 11, 0.1, 1.17, 1);
    ASSERT_EQ(low.status, 0);
    EXPECT_EQ(low.width, floor.width);
}

// The well that holds the orbital at the decay energy is the proton optical
// potential's: its depth lies within 4 MeV of the Becchetti-Greenlees fit
// (Phys. Rev. 182 (1969) 1190), V = 54.0 - 0.32 E + 0.4 Zd / Ad^1/3 + 24.0
// (Nd - Zd) / Ad MeV. An orbital with one node more or less would need a
// well some 20 MeV deeper or shallower. The two Coulomb-function codes give
// the same width, and a higher l at the same energy a smaller one.
TEST(ProtonResonance, DepthOfTheOpticalPotentialAndTheCodesAgree)
{
    struct Case
    {
        const char *orbital;
        int Ad, Zd, n, l, twoJ;
        double Q;
    } cases[] = {
        {"146Er + p 1h11/2", 146, 68, 1, 5, 11, 1.06},
        {"146Er + p 2d3/2", 146, 68, 2, 2, 3, 1.12},
        {"150Yb + p 1h11/2", 150, 70, 1, 5, 11, 1.24},
        {"156W + p 3s1/2", 156, 72, 3, 0, 1, 0.94},
        {"108Te + p 2d5/2", 108, 52, 2, 2, 5, 0.82},
        {"108Te + p 1g7/2", 108, 52, 1, 4, 7, 0.82},
    };
    for (const Case &c : cases) {
        const ProtonResonance tunnel = ProtonSingleParticleResonance(c.Ad, c.Zd, c.n, c.l, c.twoJ, c.Q, 1.17, 0);
        const ProtonResonance approx = ProtonSingleParticleResonance(c.Ad, c.Zd, c.n, c.l, c.twoJ, c.Q, 1.17, 1);
        ASSERT_EQ(tunnel.status, 0) << c.orbital;
        ASSERT_EQ(approx.status, 0) << c.orbital;
        const double cube = std::cbrt(double(c.Ad));
        const double bg = 54.0 - 0.32 * c.Q + 0.4 * c.Zd / cube + 24.0 * (c.Ad - 2 * c.Zd) / c.Ad;
        EXPECT_NEAR(tunnel.depth, bg, 4.0) << c.orbital;
        EXPECT_NEAR(approx.width / tunnel.width, 1, 0.02) << c.orbital;
        EXPECT_NEAR(approx.depth, tunnel.depth, 0.01) << c.orbital;
    }
    const ProtonResonance d = ProtonSingleParticleResonance(108, 52, 2, 2, 5, 0.82, 1.17, 0);
    const ProtonResonance g = ProtonSingleParticleResonance(108, 52, 1, 4, 7, 0.82, 1.17, 0);
    EXPECT_LT(g.width, d.width / 10);
}

// Vacancy of the orbital in the daughter, by hand: 1 - (Zd - closure below) /
// (room of the shell).
TEST(ProtonResonance, VacancyOfTheOrbitalInItsShell)
{
    struct Case
    {
        const char *what;
        int Zd, cumulative;
        double vacancy;
    } cases[] = {
        {"146Er: 1h11/2 of the 64-82 shell, 4 of 18 filled", 68, 82, 14.0 / 18},
        {"146Er: 2d3/2 of the same shell", 68, 68, 14.0 / 18},
        {"176Hg: 3s1/2, 16 of 18", 80, 70, 2.0 / 18},
        {"108Te: 2d5/2 of the 50-64 shell, 2 of 14", 52, 64, 12.0 / 14},
        {"108Te: 3s1/2 of the empty 64-82 shell", 52, 70, 1},
        {"184Pb: 3s1/2 of the full 64-82 shell", 82, 70, 0},
        {"184Pb: 1h9/2 of the empty 82-126 shell", 82, 92, 1},
        {"56Ni: 2p3/2 of the 28-40 shell", 28, 32, 1},
        {"1s1/2, hydrogen daughter", 1, 2, 0.5},
        {"beyond 184", 120, 210, 1},
    };
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(ProtonOrbitalVacancy(c.Zd, c.cumulative), c.vacancy) << c.what;
}

// Proton emitters whose orbital is fixed by their measured spin and parity,
// isomers and odd-odd nuclei among them, at the decay energies of their
// NUBASE2016 mass excesses (parent state minus daughter ground state minus
// 1H): the vacancy times the width of the orbital gives the partial proton
// half-life (T1/2 / p of NUBASE2016) within a factor 3 for every one. The
// odd neutron of the odd-odd emitters is a spectator. Orbitals: 1/2+ s1/2,
// 3/2+ and the (2-), (4-) odd-odd ground states d3/2, 11/2- and the (9+)
// odd-odd isomers h11/2, the orbital momenta of the proton-emitter
// evaluation of A. A. Sonzogni, Nucl. Data Sheets 95 (2002) 1.
TEST(ProtonResonance, MeasuredEmittersWithinAFactorThree)
{
    struct Case
    {
        const char *state;
        int A, Z, n, l, twoJ;
        double meParent, meDaughter; // keV, NUBASE2016
        double partial;              // s
    } cases[] = {
        // nucleus, lines of parent and daughter: T1/2, p
        {"147Tm m 3/2+ (2970, 2942): 360 us, 100 %", 147, 69, 2, 2, 3, -35913, -44322, 360e-6},
        {"150Lu m (1+,2+) (3046, 3021): 40 us, 100 %", 150, 71, 2, 2, 3, -24620, -33200, 40e-6},
        {"151Lu m (3/2+) (3076, 3044): 16.5 us, 100 %", 151, 71, 2, 2, 3, -30060, -38640, 16.5e-6},
        {"156Ta (2-) (3224, 3194): 106 ms, 71 %", 156, 73, 2, 2, 3, -25860, -34170, 0.106 / 0.71},
        {"156Ta m (9+) (3225, 3194): 360 ms, 4.2 %", 156, 73, 1, 5, 11, -25770, -34170, 0.360 / 0.042},
        {"160Re (4-) (3330, 3302): 611 us, 89 %", 160, 75, 2, 2, 3, -16740, -25300, 611e-6 / 0.89},
        {"161Re m 11/2- (3357, 3329): 14.7 ms, 7.0 %", 161, 75, 1, 5, 11, -20720, -29330, 14.7e-3 / 0.070},
        {"165Ir m (11/2-) (3457, 3428): 325 us, 87 %", 165, 77, 1, 5, 11, -11410, -20420, 325e-6 / 0.87},
        {"166Ir (2-) (3481, 3455): 10.5 ms, 7 %", 166, 77, 2, 2, 3, -13350, -21800, 10.5e-3 / 0.07},
        {"166Ir m (9+) (3482, 3455): 15.1 ms, 1.8 %", 166, 77, 1, 5, 11, -13180, -21800, 15.1e-3 / 0.018},
        {"167Ir m 11/2- (3507, 3480): 25.7 ms, 0.42 %", 167, 77, 1, 5, 11, -16897, -25432, 25.7e-3 / 0.0042},
        {"170Au (2-) (3577, 3554): 290 us, 89 %", 170, 79, 2, 2, 3, -3750, -12510, 290e-6 / 0.89},
        {"170Au m (9+) (3578, 3554): 620 us, 58 %", 170, 79, 1, 5, 11, -3470, -12510, 620e-6 / 0.58},
        {"171Au m 11/2- (3603, 3576): 1.036 ms, 40.0 %", 171, 79, 1, 5, 11, -7308, -16299, 1.036e-3 / 0.400},
        {"177Tl m (11/2-) (3780, 3747): 180 us, 51 %", 177, 81, 1, 5, 11, -2534, -11785, 180e-6 / 0.51},
    };
    // The cumulative occupation of each orbital in the spherical filling
    // order: 2d3/2 68, 1h11/2 82.
    for (const Case &c : cases) {
        const double Q = (c.meParent - c.meDaughter - MeH1) / 1000;
        const ProtonResonance r = ProtonSingleParticleResonance(c.A - 1, c.Z - 1, c.n, c.l, c.twoJ, Q, 1.17, 1);
        ASSERT_EQ(r.status, 0) << c.state;
        const double vacancy = ProtonOrbitalVacancy(c.Z - 1, c.l == 2 ? 68 : 82);
        const double T = HbarLn2 / (vacancy * r.width);
        EXPECT_LT(std::fabs(std::log10(T / c.partial)), std::log10(3.0)) << c.state << ": " << T << " s";
    }
}
