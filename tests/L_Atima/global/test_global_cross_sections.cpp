// Ionisation and capture cross sections of the GLOBAL charge-state code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "L_Atima/global/global_cross_sections.h"

namespace {

const IonisationTable &Table(const char *key)
{
    for (const auto &t : ActiveIonisationTables)
        if (std::strcmp(t.key, key) == 0) return t;
    return ActiveIonisationTables[0];
}

// A velocity block without relativistic correction (beta^2 = 0 keeps
// beta^2 * 1.022e6 / B below 1.15), so sigma = 7.038e8 F/theta / Zeff^4.
void NonRelativisticBlock()
{
    GlobalState.gamma = 1;
    GlobalState.beta2 = 0;
}

double Sigma(double eta, double theta, const char *key, int *status = nullptr)
{
    double s, rel, ex;
    int st;
    UniversalIonisationFunction(eta, theta, 1.0, 1000.0, key, s, rel, ex, st);
    if (status) *status = st;
    return s;
}

} // namespace

TEST(GlobalInterpolation, PowerLawLinearAndLogLog)
{
    // y = 3 x^2 through (1, 3) and (2, 12): exact at x = 1.5 (6.75)
    EXPECT_NEAR(PowerLawInterpolate(1.5, 1, 2, 3, 12), 6.75, 1e-12);

    // descending abscissae (the K asymptote table) and outside points
    const double X[4] = {0, 1.0, 0.9, 0.8}, Y[4] = {0, 10, 20, 40};
    EXPECT_DOUBLE_EQ(LinearTableInterpolate(0.9, X, Y, 3), 20);
    EXPECT_NEAR(LinearTableInterpolate(0.95, X, Y, 3), 15, 1e-12);
    EXPECT_NEAR(LinearTableInterpolate(0.85, X, Y, 3), 30, 1e-12);
    EXPECT_NEAR(LinearTableInterpolate(1.1, X, Y, 3), 0, 1e-12);  // first interval extended
    EXPECT_NEAR(LinearTableInterpolate(0.7, X, Y, 3), 60, 1e-12); // last interval extended

    // log-log: a power law y = x^-3 is reproduced inside and outside
    const double LX[4] = {0, 1, 2, 4}, LY[4] = {0, 1, 0.125, 0.015625};
    EXPECT_NEAR(LogLogTableInterpolate(3, LX, LY, 3), 1.0 / 27, 1e-12);
    EXPECT_NEAR(LogLogTableInterpolate(8, LX, LY, 3), 1.0 / 512, 1e-12);
    EXPECT_NEAR(LogLogTableInterpolate(0.5, LX, LY, 3), 8, 1e-12);
    const double NY[4] = {0, 1, -1, 2};
    EXPECT_EQ(LogLogTableInterpolate(3, LX, NY, 3), 0); // a negative entry gives 0
}

TEST(GlobalUniversalFunction, MTableGridPointsAndOrder)
{
    NonRelativisticBlock();
    int st = 0;
    IONICRO(92, 1, 1, 1, 1, 1, 1, st); // the M lookups come last: the M grids stay set
    // fm1 row 1 (eta 0.04): stored value 1 belongs to theta = 0.6, value 4 to 0.3
    EXPECT_NEAR(Sigma(0.04, 0.6, "fm1"), 7.038e8 * Table("fm1").rows[0][0] / 0.6, 1e-6 * 7.038e8);
    EXPECT_NEAR(Sigma(0.04, 0.3, "fm1"), 7.038e8 * Table("fm1").rows[0][3] / 0.3, 1e-6 * 7.038e8);
    // a row between grid points interpolates linearly in eta (rows 7, 8: eta 0.1, 0.15)
    const double mid = 0.5 * (Table("fm3").rows[6][1] + Table("fm3").rows[7][1]);
    EXPECT_NEAR(Sigma(0.125, 0.5, "fm3"), 7.038e8 * mid / 0.5, 1e-6 * 7.038e8 * mid);
}

TEST(GlobalUniversalFunction, KShellThroughIonicro)
{
    // A one-electron ion with a K stage exactly on a grid point: theta =
    // B / (13.6 Z^2) = 0.7113 and eta = vv0sq / (theta Z)^2 = 0.866 for Z = 10
    // (B = 0.7113 * 13.6 * 100 = 967.368 eV).
    const double vv0sq = 0.866 * std::pow(0.7113 * 10, 2);
    GlobalState.vv0sq = vv0sq;
    GlobalState.beta2 = vv0sq / 18780;
    GlobalState.beta = std::sqrt(GlobalState.beta2);
    GlobalState.gamma = 1 / std::sqrt(1 - GlobalState.beta2);
    int st = 0;
    IONICRO(10, 967.368, 1, 1, 1, 1, 1, st);
    // sigma(K1) = sigma("fk0") / 2 = 7.038e8 * T(0.866, 0.7113) / 0.7113 / 10^4 / 2 * (1 + rel),
    // rel = (2 ln gamma - beta^2) / ln(beta^2 * 1.022e6 / B) (the argument is 2.44 > 1.15)
    const double b2 = GlobalState.beta2;
    const double rel = (2 * std::log(GlobalState.gamma) - b2) / std::log(b2 * 1.022e6 / 967.368);
    const double expect = 7.038e8 * Table("fk0").rows[19][1] / 0.7113 / 1e4 / 2 * (1 + rel);
    EXPECT_NEAR(GlobalState.sigK1 / expect, 1.0, 1e-6);
    EXPECT_EQ(GlobalState.xK1, -1); // successful lookup
    // binding factor 2 g(2 sqrt(eta)) / (Z theta)
    const double xi = 2 * std::sqrt(0.866);
    const double gK = (1 + 9 * xi + 31 * xi * xi + 98 * std::pow(xi, 3) + 12 * std::pow(xi, 4) +
                       25 * std::pow(xi, 5) + 4.2 * std::pow(xi, 6) + 0.515 * std::pow(xi, 7)) /
                      std::pow(1 + xi, 9);
    EXPECT_NEAR(GlobalState.GK1 / (2 * gK / (10 * 0.7113)), 1.0, 1e-6);
    // absent shells fail: L, M values and the exponent stay 0, status -8
    EXPECT_EQ(GlobalState.sigK2, 0);
    EXPECT_EQ(GlobalState.xK2, 0);
    EXPECT_EQ(GlobalState.sigL1a, 0);
    EXPECT_EQ(GlobalState.sigMb, 0);
    EXPECT_EQ(st, -8);
}

TEST(GlobalUniversalFunction, FailuresAndBindingPolynomials)
{
    NonRelativisticBlock();
    int st = 0;
    double s = 1, rel = 1, ex = 1;
    UniversalIonisationFunction(0, 1, 1, 1000, "fk0", s, rel, ex, st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(s, 0);
    UniversalIonisationFunction(1, 1, 1, 1, "fk0", s, rel, ex, st); // absent shell
    EXPECT_EQ(st, -1);
    UniversalIonisationFunction(1, 1, 1, 1000, "fx9", s, rel, ex, st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(s, 0);
    // g(0) = 1: all three factors are 2 / (Z theta) at xi = 0
    EXPECT_DOUBLE_EQ(BindingFactorK(0, 0.5, 4), 1.0);
    EXPECT_DOUBLE_EQ(BindingFactorL1(0, 0.5, 4), 1.0);
    EXPECT_DOUBLE_EQ(BindingFactorL23(0, 0.5, 4), 1.0);
    // large xi: leading terms 0.515 / xi^2, 1.97 / xi^2, 0.888 / xi
    EXPECT_NEAR(BindingFactorK(1e4, 1, 2) * 1e8 / 0.515, 1.0, 2e-3);
    EXPECT_NEAR(BindingFactorL1(1e4, 1, 2) * 1e8 / 1.97, 1.0, 2e-3);
    EXPECT_NEAR(BindingFactorL23(1e4, 1, 2) * 1e4 / 0.888, 1.0, 2e-3);
}

// The Bethe-type K asymptote starts from the table value at eta = 86.6 (the
// high-velocity row interpolated at theta with each value at its own theta):
// no jump across 86.6 for any theta, and at theta = 1 the slope of eta F is
// the dipole constant A = 0.2834.
TEST(GlobalUniversalFunction, KAsymptoteJoinsTheTable)
{
    GlobalState.gamma = 1 + 1e-9;
    GlobalState.beta2 = 1e-9;
    GlobalState.vv0sq = 1e-9 * 18780;
    GlobalState.beta = std::sqrt(GlobalState.beta2);
    int st;
    for (double theta : {0.6, 0.8, 1.0, 1.2}) {
        // a one-electron ion Z = 10 whose K stage has this theta; eta set by vv0sq
        const double Z = 10, B = theta * 13.6 * Z * Z;
        auto sigmaAt = [&](double eta) {
            GlobalState.vv0sq = eta * theta * theta * Z * Z;
            IONICRO(Z, B, 1, 1, 1, 1, 1, st);
            return GlobalState.sigK1;
        };
        const double below = sigmaAt(86.6 * (1 - 1e-7)), above = sigmaAt(86.6 * (1 + 1e-7));
        EXPECT_NEAR(above / below, 1.0, 1e-4) << "theta " << theta;
        if (theta == 1.0) {
            // eta F(eta) = A ln(eta) + K0 - B/(4 eta) - C/(32 eta^2) at theta = 1
            const double e1 = 400, e2 = 1600;
            const double f1 = sigmaAt(e1) * 2 * 1e4 / 7.038e8, f2 = sigmaAt(e2) * 2 * 1e4 / 7.038e8;
            const double slope = ((e2 * f2 + 1.6476 / (4 * e2) + 8.0519 / (32 * e2 * e2)) -
                                  (e1 * f1 + 1.6476 / (4 * e1) + 8.0519 / (32 * e1 * e1))) /
                                 std::log(e2 / e1);
            EXPECT_NEAR(slope, 0.2834, 1e-6);
        }
    }
}

// Beyond the L tables (eta below 0.01 and above 86.6) the end rows, each value
// at its own theta, are extrapolated in eta: the L cross sections go on
// without a jump at either end for every theta. With the row values paired
// with the theta grid in reverse order the fl1 value at eta 86.6 would change
// by a factor up to 8 (0.6675 against 0.0804 across the row).
TEST(GlobalUniversalFunction, LExtrapolationsJoinTheTable)
{
    GlobalState.gamma = 1 + 1e-9;
    GlobalState.beta2 = 1e-9;
    GlobalState.beta = std::sqrt(GlobalState.beta2);
    int st;
    for (double theta : {0.45, 0.6, 0.8, 1.0, 1.2}) {
        // a three-electron ion Z = 10 whose first L stage (charge Z - 1.7) has this theta
        const double Z = 10, Zs = Z - 1.7, B3 = theta * 13.6 * Zs * Zs / 4;
        auto stageAt = [&](double eta) {
            GlobalState.vv0sq = eta * theta * theta * Zs * Zs;
            IONICRO(Z, 1, 1, B3, 1, 1, 1, st);
            return std::make_pair(GlobalState.sigL1a, GlobalState.sigL2a);
        };
        for (double edge : {0.01, 86.6}) {
            const auto below = stageAt(edge * (1 - 1e-7)), above = stageAt(edge * (1 + 1e-7));
            ASSERT_GT(below.first, 0) << "theta " << theta;
            EXPECT_NEAR(above.first / below.first, 1.0, 1e-4) << "fl1 theta " << theta << " eta " << edge;
            EXPECT_NEAR(above.second / below.second, 1.0, 1e-4) << "fl2 theta " << theta << " eta " << edge;
        }
    }
}

// Radiative capture of 238U at 500 MeV/u (gamma = 1.536772075, beta =
// 0.759322416), worked by hand from the Stobbe-type and relativistic formulas:
// K (B = 131821 eV): nu = 0.25796370, xi = 0.69324117, a = 0.32459052,
//   sigma1 = 9614 a^2 nu/(gamma-1) exp(-4 xi atan(1/xi)) / (1 - exp(-2 pi xi)) = 33.984187 b,
//   sigma2 = 26.174204 b < sigma1, so the K value is their mean 30.079196 b;
// L (B = 32836.5 eV): 6.0088635 b, and 8/27 of it for the M estimate.
TEST(GlobalCapture, RadiativeCaptureOfUraniumAt500MeVu)
{
    SetGlobalVelocityBlock(500, 931.494061, ShellBindingTable[92], 92);
    EXPECT_NEAR(GlobalState.gamma, 1.5367720750, 1e-9);
    EXPECT_NEAR(GlobalState.beta, 0.7593224160, 1e-9);
    EXPECT_NEAR(RadiativeCaptureK(92, 131821), 30.079195527, 1e-6);
    double first, second;
    RadiativeCaptureL(32836.5, first, second);
    EXPECT_NEAR(first, 6.008863487, 1e-7);
    EXPECT_NEAR(second, first * 8 / 27, 1e-12);
}

// Eikonal non-radiative capture of 238U at 500 MeV/u, worked by hand: into
// the K shell from the carbon K shell, big = 92, small = 5.7, q = -16.386252,
// nu = 0.88438796, P = 7.8094085e-7, eikonal factor 0.04429997 b, bracket
// 0.85834616, so sigma(1, K) = 0.03802381 b. Shell totals for C (2 K and 4 L
// electrons, n^2 weights) 0.07618583, 0.08499964, 0.04997060 b; for Au
// (2 K, 8 L, 18 M electrons) 13944.397, 7305.4364, 3274.6739 b; for a
// hydrogen target only the two K-shell terms count (the L and M effective
// charges are negative): 2.1270072e-6, 2.3875519e-6, 1.4050833e-6 b.
TEST(GlobalCapture, NonRadiativeCaptureOfUraniumAt500MeVu)
{
    SetGlobalVelocityBlock(500, 931.494061, ShellBindingTable[92], 92);
    struct Case
    {
        double Zt;
        double expect[3];
    };
    const Case cases[] = {{6, {0.07618583049, 0.08499963912, 0.04997060136}},
                          {79, {13944.39727, 7305.436376, 3274.673866}},
                          {1, {2.127007184e-06, 2.387551905e-06, 1.405083327e-06}}};
    for (const auto &c : cases) {
        double out[3];
        NonRadiativeCaptureShells(92, c.Zt, out);
        for (int n = 0; n < 3; ++n)
            EXPECT_NEAR(out[n] / c.expect[n], 1.0, 1e-8) << "Zt " << c.Zt << " n " << n + 1;
    }
}

// Loss and capture of 238U in carbon at 500 MeV/u, per number of bound
// electrons, against their make-up from the pieces checked above.
TEST(GlobalStateTable, UraniumInCarbonAt500MeVu)
{
    StateCrossSections rec[29];
    ShellCrossSectionTable(92, 6, 500, rec);
    const GlobalShellPieces p = ComputeGlobalShellPieces(92, 6, ShellBindingTable[92]);
    // the K capture of the bare ion: radiative per target electron (checked by
    // hand above) times 6, plus non-radiative 0.076186 b
    EXPECT_NEAR(p.cK, 6 * RadiativeCaptureK(92, ShellBindingTable[92].B1) + 0.07618583049, 1e-5);
    // capture of the bare ion: K (enhanced by capK), L and M; the H-like ion
    // has half the K vacancies
    EXPECT_NEAR(rec[0].capture, p.capK * p.cK + (1 - p.dL) * p.cLa + (1 - p.dM) * p.cMa, 1e-9);
    EXPECT_NEAR(rec[0].capture - rec[1].capture, 0.5 * p.capK * p.cK, 1e-9);
    // capK = (2 e^(x/beta) + 1) / (2 e^x + 1), x = 0.0072993 * 92 = 0.67153560
    EXPECT_NEAR(p.capK, (2 * std::exp(0.6715356 / 0.7593224160) + 1) / (2 * std::exp(0.6715356) + 1), 1e-6);
    EXPECT_EQ(rec[0].loss, 0);
    EXPECT_EQ(rec[28].capture, 0);
    EXPECT_NEAR(rec[1].loss, p.fK * p.iK1, 1e-9);
    EXPECT_NEAR(rec[2].loss, 2 * p.fK * p.iK2, 1e-9);
    // loss grows and capture falls with the number of electrons
    for (int n = 2; n < 28; ++n) {
        EXPECT_GT(rec[n + 1].loss, rec[n].loss) << n;
        EXPECT_LT(rec[n + 1].capture, rec[n].capture) << n;
    }
    // magnitudes (with the GLOBAL code's own binding energies of U, B1 = 126 keV):
    // K loss of U91+ about 108 b, bare-ion capture about 251 b
    EXPECT_NEAR(rec[1].loss, 108.1, 1.0);
    EXPECT_NEAR(rec[0].capture, 250.9, 1.0);
}

TEST(GlobalStateTable, LightIonsAndLowEnergy)
{
    // hydrogen and helium projectiles: the L and M stages fail and add nothing
    for (int Zp : {1, 2}) {
        StateCrossSections rec[29];
        ShellCrossSectionTable(Zp, 6, 100, rec);
        const GlobalShellPieces p = ComputeGlobalShellPieces(Zp, 6, ShellBindingTable[Zp]);
        EXPECT_EQ(p.iLa, 0);
        EXPECT_EQ(p.iMa, 0);
        EXPECT_GT(rec[1].loss, 0);
        EXPECT_NEAR(rec[1].loss, p.fK * p.iK1, 1e-12);
        if (Zp == 1) {
            EXPECT_EQ(rec[2].loss, 0); // no second K electron
        }
    }
    // below 30 MeV/u: a warning and the records stay untouched
    StateCrossSections rec[29];
    rec[5].loss = 42;
    testing::internal::CaptureStdout();
    ShellCrossSectionTable(92, 6, 29.9, rec);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "*** WARNING: E<30 MeV/u no x-sections, no charge exchange in matter\n");
    EXPECT_EQ(rec[5].loss, 42);
    // A projectile without a row of the binding table (past Z = 120) or
    // without charge (Zp = 0, whose density factors divide by 0) leaves the
    // records as they are: nothing read past the table, no NaN.
    for (const int Zp : {0, 121}) {
        ShellCrossSectionTable(Zp, 6, 100, rec);
        EXPECT_EQ(rec[5].loss, 42) << Zp;
        EXPECT_EQ(rec[1].capture, 0) << Zp;
    }
}

// The cross sections asked for state by state, in any order and only some of them (as the equilibrium
// chain asks until it ends), are those of the whole table, and the captures that are worked out only
// when asked for (into L at Zp - 3 for 3 to 10 electrons, into M at Zp - 19 from 11 on) use the same
// shell captures as the rate matrix's terms: projectiles from Cu to Z = 110, targets from H to U, 30 to
// 2000 MeV/u.
TEST(GlobalStateTable, StatesAskedOneByOneAreThoseOfTheWholeTable)
{
    for (int Zp : {29, 50, 82, 92, 110})
        for (int Zt : {1, 6, 13, 29, 79, 92})
            for (double E : {30.0, 47.5, 100.0, 345.0, 1000.0, 2000.0}) {
                StateCrossSections whole[29];
                ShellCrossSectionTable(Zp, Zt, E, whole);
                const GlobalShellPieces p = ComputeGlobalShellPieces(Zp, Zt, ShellBindingTable[Zp]);
                const double CL = (1 - p.dL) * p.cLa, CM = (1 - p.dM) * p.cMa;
                EXPECT_EQ(whole[3].capture, (7.0 / 8) * ((1.0 / 8) * (1 - p.dL) * p.cLb + 7.0 / 8 * CL) + CM);
                EXPECT_EQ(whole[11].capture,
                          (17.0 / 18) * ((1.0 / 18) * (1 - p.dM) * p.cMb + 17.0 / 18 * CM));
                const std::vector<std::vector<int>> orders = {
                    {0, 1, 2}, {2, 12, 4}, {28, 27, 10, 3, 0}, {5, 11, 11, 5, 1}};
                for (const auto &order : orders) {
                    ShellCrossSections states(Zp, Zt, E);
                    for (int n : order) {
                        EXPECT_EQ(states.Capture(n), whole[n].capture)
                            << Zp << " " << Zt << " " << E << " " << n;
                        EXPECT_EQ(states.Loss(n), whole[n].loss) << Zp << " " << Zt << " " << E << " " << n;
                    }
                }
            }
}

// The loss and capture cross sections with a store of the target-independent blocks lent to the thread
// are those without one, to the last bit: four threads share one store for 238U and ask for the same
// energies in different orders and for different targets (H, Be, Al, Au), so that entries are written
// by one thread and read by others, and an energy is asked again after it was kept.
TEST(GlobalShellBlockStore, CrossSectionsAreTheSameWithTheBlocksKept)
{
    constexpr int Zp = 92;
    const int targets[] = {1, 4, 13, 79};
    std::vector<double> energies;
    for (double E = 30; E <= 2000; E *= 1.013) energies.push_back(E);
    const auto tables = [&](int Zt, const std::vector<int> &order) {
        std::vector<StateCrossSections> all(29 * energies.size());
        for (int i : order) ShellCrossSectionTable(Zp, Zt, energies[i], &all[29 * i]);
        return all;
    };
    std::vector<int> forward(energies.size()), backward(energies.size());
    for (std::size_t i = 0; i < energies.size(); ++i) {
        forward[i] = int(i);
        backward[i] = int(energies.size() - 1 - i);
    }
    std::vector<std::vector<StateCrossSections>> alone;
    for (int Zt : targets) alone.push_back(tables(Zt, forward));

    GlobalShellBlockStore *store = GlobalShellBlockStore::Acquire(Zp);
    ASSERT_NE(store, nullptr);
    std::vector<std::vector<StateCrossSections>> kept(2 * 4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const GlobalShellBlockStore::LendStore lend(store);
            for (int pass = 0; pass < 2; ++pass) // the second pass finds every energy kept
                kept[2 * t + pass] = tables(targets[t], t % 2 ? backward : forward);
        });
    for (std::thread &t : threads) t.join();
    GlobalShellBlockStore::Release(store);
    for (int t = 0; t < 4; ++t)
        for (int pass = 0; pass < 2; ++pass)
            EXPECT_EQ(std::memcmp(kept[2 * t + pass].data(), alone[t].data(),
                                  alone[t].size() * sizeof(StateCrossSections)),
                      0)
                << "target " << targets[t] << ", pass " << pass;
}
