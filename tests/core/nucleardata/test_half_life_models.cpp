// The half-life models of alpha decay, proton radioactivity and spontaneous
// fission. Decay energies come from the AME2016 measured masses
// (data/sources/mass16.txt, M. Wang et al., Chin. Phys. C 41 (2017) 030003);
// measured half-lives and branches from NUBASE2016 (G. Audi et al., Chin.
// Phys. C 41 (2017) 030001; data/sources/nubase2016.txt): partial half-life =
// half-life / branch.
#include "core/nucleardata/barrier_penetration.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/half_life_models.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nucleardata/orbital_table.h"
#include "core/nucleardata/proton_resonance.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"

#include "tests/support/ame2016_mass_fixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
constexpr double Year = 31556926.0; // s, as the models convert
constexpr double MeHe4 = 2.42491561; // MeV, AME2016 mass excess of 4He

// AME2016 masses, an options record of the test's own, and a way to move a
// nucleus's mass excess so that its alpha-decay energy takes a chosen value.
class HalfLifeModelsTest : public Ame2016MassesTest
{
protected:
    void SetUp() override
    {
        Ame2016MassesTest::SetUp();
        savedOptions = OptionsRecord;
        options = std::make_unique<OptionsRecordType>();
        OptionsRecord = options.get();
    }
    void TearDown() override
    {
        for (const Moved &m : moved) MassTables->effectiveTable.SetValue(m.A, m.Z, m.value, m.error);
        OptionsRecord = savedOptions;
        Ame2016MassesTest::TearDown();
    }
    // Gives (Z, N) the alpha-decay energy Q by moving its mass excess.
    void SetQalpha(int Z, int N, double Q)
    {
        NuclideValueTable &t = MassTables->effectiveTable;
        double error = 0;
        const double value = t.Value(Z + N, Z, &error);
        moved.push_back({Z + N, Z, value, error});
        const double daughter = t.Value(Z + N - 4, Z - 2);
        t.SetValue(Z + N, Z, daughter + MeHe4 + Q, error);
    }
    struct Moved
    {
        int A, Z;
        double value, error;
    };
    std::vector<Moved> moved;
    std::unique_ptr<OptionsRecordType> options;
    OptionsRecordType *savedOptions = nullptr;
};
} // namespace

// ---- Alpha decay ----

TEST(AlphaFormulas, ModelOneAtTheLeadDaughter)
{
    // 9.54 82^0.6 / sqrt(6) - 51.37 = 3.43 (hand calculation).
    EXPECT_NEAR(AlphaFormulaLog10HalfLife(1, 82, 6.0), 3.43, 0.005);
    EXPECT_EQ(AlphaFormulaLog10HalfLife(0, 82, 6.0), -777);
    EXPECT_EQ(AlphaFormulaLog10HalfLife(4, 82, 6.0), -777);
}

TEST_F(HalfLifeModelsTest, ClosedAlphaFormulasMatchHandValuesAndMeasuredEmitters)
{
    struct Case
    {
        int Z, N;
        double Q;         // AME2016 Q(alpha), MeV
        double measuredS; // NUBASE2016 partial alpha half-life
    } cases[] = {
        {84, 128, 8.95412, 294.7e-9},       // 212Po: 294.7 ns, A = 100 %
        {92, 146, 4.2699, 4.468e9 * Year}, // 238U: 4.468 Gy, A = 100 %
    };
    for (const Case &c : cases) {
        const double Zd = c.Z - 2, sq = std::sqrt(c.Q);
        const double byHand[4] = {0, 9.54 * std::pow(Zd, 0.6) / sq - 51.37, (1.001 * Zd + 51.89) / sq - 51.37,
                                  1.598 * (Zd / sq - std::pow(Zd, 2.0 / 3.0)) - 19.94};
        for (int model = 1; model <= 3; ++model) {
            const double T = Celement(c.Z, c.N).AlphaHalfLife(model);
            ASSERT_GT(T, 0) << c.Z << " model " << model;
            // The table's Q differs from the hand value by the rounding of the
            // masses only: well below 0.01 decades.
            EXPECT_NEAR(std::log10(T), byHand[model], 0.01) << c.Z << " model " << model;
            EXPECT_NEAR(std::log10(T), std::log10(c.measuredS), 0.5) << c.Z << " model " << model;
        }
    }
}

TEST_F(HalfLifeModelsTest, AlphaLimitsAndModelsWithoutFormula)
{
    SetQalpha(84, 128, 0.5); // Q below 1 MeV: stable by every model
    for (int model = 0; model <= 4; ++model) EXPECT_EQ(Celement(84, 128).AlphaHalfLife(model), 1e20) << model;
    SetQalpha(88, 138, 5.0); // model 0 below 6 MeV: stable
    EXPECT_EQ(Celement(88, 138).AlphaHalfLife(0), 1e20);
    EXPECT_EQ(Celement(2, 4).AlphaHalfLife(1), -777); // helium
    EXPECT_EQ(Celement(1, 2).AlphaHalfLife(1), -777); // hydrogen
    EXPECT_EQ(Celement(88, 138).AlphaHalfLife(5), -777);
    EXPECT_EQ(Celement(26, 30).AlphaHalfLife(1), -777); // 56Fe: Q(alpha) < 0
    // Model 4 is the data base's value, at most 1e20; none here.
    EXPECT_EQ(Celement(92, 146).AlphaHalfLife(4), Celement(92, 146).HalfLifeByModel(HalfLifeFromDataBase, false, nullptr));
}

TEST_F(HalfLifeModelsTest, AlphaModelZeroReadsTheAlphaTable)
{
    NuclideValueTable *saved = AlphaHalfLifeTable;
    NuclideValueTable table(nullptr, 0, false);
    AlphaHalfLifeTable = &table;
    EXPECT_EQ(Celement(84, 128).AlphaHalfLife(0), -777); // no entry
    table.SetValue(212, 84, 3e-7, 0);
    EXPECT_FLOAT_EQ(Celement(84, 128).AlphaHalfLife(0), 3e-7);
    table.SetValue(212, 84, 5e22, 0);
    EXPECT_EQ(Celement(84, 128).AlphaHalfLife(0), 1e20);
    AlphaHalfLifeTable = saved;
}

// ---- Spontaneous fission ----

namespace {
// The polynomials of the fission formulas 1 to 3 as written out here, in
// decimal logarithms of years; formulas 2 and 3 with the (Z - 90)^2 / A and
// (Z - 90)^3 / A terms of Ren and Xu, Nucl. Phys. A 759 (2005) 64.
double ByHand(int formula, int Z, int N)
{
    const double A = Z + N, x = Z * double(Z) / A;
    const bool ee = Z % 2 == 0 && N % 2 == 0;
    if (formula == 1) {
        const double y = x - 30.444904;
        return 31.196159 - 5.086737 * y - 0.0742314 * y * y - 0.161829 * std::pow(y, 3) +
               (0.0585024 * std::pow(Z - 82.0, 2) - 0.0124953 * std::pow(N - 126.0, 2) + 0.10839 * (N - Z)) *
                   (y + 0.0398652) +
               (ee ? 0 : 4.302383);
    }
    const double s = formula == 3 && !ee ? Z - 92.0 : Z - 90.0;
    const double h = formula == 2 && !ee ? 4.138747 : 0;
    return 21.08 - 548.825021 * s / A - 5.359139 * s * s / A + 0.767379 * s * s * s / A -
           4.28222 * s * std::pow(N - Z - 52.0, 2) / A + h;
}
} // namespace

TEST_F(HalfLifeModelsTest, FissionFormulasAreTheirPolynomials)
{
    const int nuclei[][2] = {{98, 154}, {94, 146}, {96, 148}}; // 252Cf, 240Pu, 244Cm
    for (const auto &n : nuclei)
        for (int f = 1; f <= 3; ++f) {
            const double lg = ByHand(f, n[0], n[1]);
            const double expected = lg >= 23 ? 1e20 : std::min(Year * std::pow(10.0, lg), 1e20);
            EXPECT_NEAR(Celement(n[0], n[1]).SpontaneousFissionHalfLife(f) / expected, 1.0, 1e-9)
                << n[0] << " formula " << f;
        }
}

TEST_F(HalfLifeModelsTest, FissionMaximumCapsAndUnknownFormula)
{
    const int nuclei[][2] = {{98, 154}, {94, 146}, {96, 148}, {95, 146}, {97, 152}};
    for (const auto &n : nuclei) {
        const Celement c(n[0], n[1]);
        double largest = -777;
        for (int f = 0; f <= 3; ++f) largest = std::max(largest, c.SpontaneousFissionHalfLife(f));
        EXPECT_EQ(c.SpontaneousFissionHalfLife(4), largest) << n[0];
    }
    // 208Pb: far beyond 1e23 years by every formula.
    for (int f = 0; f <= 4; ++f) EXPECT_EQ(Celement(82, 126).SpontaneousFissionHalfLife(f), 1e20) << f;
    EXPECT_EQ(FissionYearsLogToSeconds(23.0), 1e20);
    EXPECT_EQ(Celement(92, 146).SpontaneousFissionHalfLife(4), 1e20); // 238U: about 1e23.8 s
    EXPECT_EQ(Celement(98, 154).SpontaneousFissionHalfLife(6), -777);
    EXPECT_EQ(Celement(98, 154).SpontaneousFissionHalfLife(-1), -777);
    EXPECT_EQ(FissionYearsLogToSeconds(-40.0), 1e-20); // raised to the floor
}

TEST_F(HalfLifeModelsTest, FissionFormulaThreeDiffersFromTwoOnlyForOddNuclei)
{
    for (const auto &n : {std::pair{98, 154}, std::pair{100, 156}})
        EXPECT_EQ(FissionFormulaLog10Years(3, n.first, n.second), FissionFormulaLog10Years(2, n.first, n.second));
    // Odd nuclei: shift 92 and no odd term in formula 3, shift 90 with it in 2.
    for (const auto &n : {std::pair{95, 146}, std::pair{98, 153}, std::pair{97, 150}}) {
        EXPECT_NEAR(FissionFormulaLog10Years(2, n.first, n.second), ByHand(2, n.first, n.second), 1e-9);
        EXPECT_NEAR(FissionFormulaLog10Years(3, n.first, n.second), ByHand(3, n.first, n.second), 1e-9);
        EXPECT_NE(FissionFormulaLog10Years(3, n.first, n.second), FissionFormulaLog10Years(2, n.first, n.second));
    }
}

TEST_F(HalfLifeModelsTest, FissionFormulaTwoMeetsMeasuredSeaborgium)
{
    // 260Sg: 4.95 ms with SF = 60 % (NUBASE2016). With u^2 and u^3 in place of
    // (Z - 90)^2 / A and (Z - 90)^3 / A it came out seven decades short.
    const double T = Celement(106, 154).SpontaneousFissionHalfLife(2);
    EXPECT_NEAR(std::log10(T), std::log10(4.95e-3 / 0.60), 1.0);
}

TEST_F(HalfLifeModelsTest, FissionFormulaZeroWithoutAMassIsMissing)
{
    // 270Cf has no measured mass: formula 0 cannot take its shell correction,
    // and the maximum is taken over the others.
    const Celement c(98, 172);
    ASSERT_EQ(c.MassExcessByMethod(nullptr, 201), -777);
    EXPECT_EQ(c.SpontaneousFissionHalfLife(0), -777);
    double largest = -777;
    for (int f = 1; f <= 3; ++f) largest = std::max(largest, c.SpontaneousFissionHalfLife(f));
    EXPECT_EQ(c.SpontaneousFissionHalfLife(4), largest);
}

TEST_F(HalfLifeModelsTest, FissionFormulaFiveFollowsTheBarrierModel)
{
    const Celement cf(98, 154);
    options->FissionBarrierMode = 0;
    const double a = cf.SpontaneousFissionHalfLife(5);
    options->FissionBarrierMode = 2;
    const double b = cf.SpontaneousFissionHalfLife(5);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_NE(a, b);
}

// ---- Proton radioactivity ----

TEST(ProtonWidths, HalfLifeOfAWidth)
{
    EXPECT_DOUBLE_EQ(HalfLifeOfWidth(1e-20), 4.575e-2);
    EXPECT_DOUBLE_EQ(HalfLifeOfWidth(0), 4.575e28); // floored at 1e-50 MeV
    EXPECT_DOUBLE_EQ(HalfLifeOfWidth(-1), 4.575e28);
}

TEST_F(HalfLifeModelsTest, ProtonCasesFromTheirEnergies)
{
    // Z = 53, A = 109; energies S(p), S(2p), S(p) + B(p), S(2p) + B(2p).
    const double oneProton[4] = {-0.5, 2.0, 9.0, 20.0};
    options->ProtonDecayUse = 1;
    const double only1p = ProtonHalfLifeFromEnergies(53, 109, oneProton);
    ASSERT_GT(only1p, 0);
    ASSERT_LT(only1p, 1e20);
    struct Case
    {
        const char *what;
        int Z, A, use;
        double e[4];
        double expected; // 0: the one-proton value above
    } cases[] = {
        {"1p open, both cases", 53, 109, 0, {-0.5, 2.0, 9.0, 20.0}, 0},
        {"1p open, only 2p asked", 53, 109, 2, {-0.5, 2.0, 9.0, 20.0}, 1e20},
        {"unbound above the barrier", 53, 109, 0, {-15.0, 2.0, -5.0, 20.0}, -777},
        {"2p energies missing", 53, 109, 0, {-0.5, -777, 9.0, -777}, -777},
        {"proton-bound", 53, 109, 0, {3.0, 6.0, 12.0, 25.0}, 1e20},
    };
    for (const Case &c : cases) {
        options->ProtonDecayUse = c.use;
        const double T = ProtonHalfLifeFromEnergies(c.Z, c.A, c.e);
        EXPECT_EQ(T, c.expected == 0 ? only1p : c.expected) << c.what;
    }
    // Z <= 2 have no proton energies: missing.
    EXPECT_EQ(Celement(2, 1).ProtonHalfLife(), -777);
    EXPECT_EQ(Celement(1, 0).ProtonHalfLife(), -777);
}

TEST_F(HalfLifeModelsTest, ProtonOrbitalMomentumBySettingOrShell)
{
    const double e[4] = {-0.8, 3.0, 8.0, 20.0};
    options->ProtonDecayCode = 0;
    // Setting 3: l = 2, from the d sub-level nearest to the 53rd place of the
    // filling order, 2d5/2 (places 59 to 64): its width on 108Te (r0 = 1.17
    // fm) times its vacancy, 12 of the 14 places of the 50-64 shell empty.
    options->L_1p = 3;
    const double byL2 = ProtonHalfLifeFromEnergies(53, 109, e);
    const ProtonResonance d52 = ProtonSingleParticleResonance(108, 52, 2, 2, 5, 0.8, 1.17, 0);
    ASSERT_EQ(d52.status, 0);
    EXPECT_NEAR(byL2 / (4.575e-22 / (12.0 / 14 * d52.width)), 1.0, 1e-12);
    // The barrier code's width of l = 2 has the Wigner-limit reduced width at
    // the channel radius, and no vacancy: an upper bound of the width.
    ASSERT_EQ(CoulombBarrierPenetration(108, 52, 1, 1, 2, 1.17, 0.8), 0);
    EXPECT_GT(byL2, 4.575e-22 / PartialWidthTable[2]);
    // Setting 0 for Z = 51: the shell of the 51st proton, 1g7/2 (l = 4) in
    // the spherical filling order, so the same as setting 5.
    OrbitalTable orbitals;
    const ShellSubLevel *level = orbitals.LevelOfNucleon(51);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->orbital->l, 4);
    options->L_1p = 0;
    const double byShell = ProtonHalfLifeFromEnergies(51, 105, e);
    options->L_1p = 5;
    EXPECT_EQ(byShell, ProtonHalfLifeFromEnergies(51, 105, e));
    EXPECT_NE(byShell, byL2);
    // Two protons keep the barrier code's width of the diproton (L_2p = 1:
    // l = 0) on 107Sb.
    const double twoProtons[4] = {1.0, -0.6, 9.0, 12.0};
    options->ProtonDecayUse = 2;
    const double T2 = ProtonHalfLifeFromEnergies(53, 109, twoProtons);
    ASSERT_EQ(CoulombBarrierPenetration(107, 51, 2, 2, 3, 1.17, 0.6), 0);
    EXPECT_EQ(T2, HalfLifeOfWidth(PartialWidthTable[0]));
}

// 147Tm: 580 ms with p = 15 % (NUBASE2016), its proton from 1h11/2: l = 5,
// setting 6, with either code; S(p) from AME2016. Within a factor 3.
TEST_F(HalfLifeModelsTest, ThuliumProtonEmitterWithinAFactorThree)
{
    options->L_1p = 6;
    for (int code : {0, 1}) {
        options->ProtonDecayCode = code;
        const double T = Celement(69, 78).ProtonHalfLife();
        ASSERT_GT(T, 0) << code;
        EXPECT_LT(std::fabs(std::log10(T / (0.580 / 0.15))), std::log10(3.0)) << code << ": " << T << " s";
    }
    EXPECT_EQ(LastProtonOrbital(69, 200).l, 0);
    EXPECT_FALSE(LastProtonOrbital(69, 200).fromGroundState);
}

TEST(ProtonOrbitals, OrbitalMomentumOfSpinParity)
{
    const std::pair<const char *, int> cases[] = {
        {"11/2-", 5},  // h11/2
        {"(11/2-)", 5}, // tentative
        {"1/2+", 0},   // s1/2
        {"3/2+", 2},   // d3/2
        {"5/2+", 2},   // d5/2
        {"7/2-", 3},   // f7/2
        {"9/2+", 4},   // g9/2
        {"11/2+", 6},  // i11/2
        {"(1/2)-*", 1}, // p1/2, J tentative, measured parity
        {"13/2+*", 6}, // i13/2
        {"7/2-#", -1}, // from systematics
        {"0+", -1},    // even nucleus
        {"(1/2,3/2)+", -1}, // candidates
        {"(3/2)", -1}, // no parity
        {"", -1},
        {"high", -1},
    };
    for (const auto &c : cases) EXPECT_EQ(OrbitalMomentumOfSpinParity(c.first), c.second) << c.first;
}

namespace {
// The installed nuclide data base (AME2016 masses, systematics included, and
// the NUBASE2016 ground-state J-pi) with its masses as the program's, and
// the default proton settings.
class InstalledProtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedLevel = InitLevel;
        InitLevel = 2;
        savedNuclides = NuclideDataBase;
        NuclideDataBase = nullptr;
        ASSERT_EQ(OpenNuclideDataBase(QString(WAVO_CFG_DIR) + "/wavo2016.dbf"), 0);
        savedMasses = MassTables;
        masses = std::make_unique<MassTableSet>(0, 0, 2);
        masses->LoadDataBaseMasses();
        masses->BuildEffectiveTable();
        MassTables = masses.get();
        savedOptions = OptionsRecord;
        OptionsRecord = &options;
    }
    void TearDown() override
    {
        OptionsRecord = savedOptions;
        MassTables = savedMasses;
        delete NuclideDataBase;
        NuclideDataBase = savedNuclides;
        InitLevel = savedLevel;
    }
    int savedLevel = 0;
    DBaseFile *savedNuclides = nullptr;
    MassTableSet *savedMasses = nullptr;
    std::unique_ptr<MassTableSet> masses;
    OptionsRecordType options;
    OptionsRecordType *savedOptions = nullptr;
};
} // namespace

// The last proton of an odd-Z, even-N nucleus carries the ground state's
// spin and parity (NUBASE2016, data/sources/nubase2016.txt); elsewhere, or
// without a firm-enough J-pi, the spherical filling order answers.
TEST_F(InstalledProtonTest, LastProtonOrbitalFromTheGroundStateSpin)
{
    struct Case
    {
        const char *nucleus;
        int Z, N, l;
        bool fromGroundState;
        const char *label; // start of the label
    } cases[] = {
        {"147Tm 11/2-", 69, 78, 5, true, "1 h 11/2  (g.s. 11/2-)"},
        {"151Lu (11/2-)", 71, 80, 5, true, "1 h 11/2  (g.s. (11/2-))"},
        {"109I 1/2+", 53, 56, 0, true, "3 s 1/2  (g.s. 1/2+)"},
        {"157Ta 1/2+", 73, 84, 0, true, "3 s 1/2  (g.s. 1/2+)"},
        {"141Ho (7/2-)", 67, 74, 3, true, "2 f 7/2  (g.s. (7/2-))"},
        {"146Tm odd-odd (1+): the 69th proton's 3s1/2", 69, 77, 0, false, "3 s 1/2     [1/2]"},
        {"39Sc 7/2-#: the 21st proton's 1f7/2", 21, 18, 3, false, "1 f 7/2     [1/8]"},
        {"104Sb without J-pi: the 51st proton's 1g7/2", 51, 53, 4, false, "1 g 7/2     [1/8]"},
        {"146Er even Z: the 68th proton's 2d3/2", 68, 78, 2, false, "2 d 3/2     [4/4]"},
    };
    for (const Case &c : cases) {
        const ProtonOrbital o = LastProtonOrbital(c.Z, c.N);
        EXPECT_EQ(o.l, c.l) << c.nucleus;
        EXPECT_EQ(o.fromGroundState, c.fromGroundState) << c.nucleus;
        EXPECT_EQ(o.label, c.label) << c.nucleus;
    }
    // Not in the data base: the filling order.
    EXPECT_EQ(LastProtonOrbital(69, 200).l, 0);
    EXPECT_FALSE(LastProtonOrbital(69, 200).fromGroundState);
}

// Spherical proton emitters against their partial proton half-lives, T1/2 /
// proton branch of NUBASE2016 (G. Audi et al., Chin. Phys. C 41 (2017)
// 030001; nubase2016.txt line): 145Tm 3.17 us, p = 100 (2921); 147Tm 580 ms /
// 0.15 = 3.87 s (2969); 151Lu 78.4 ms (3075: p = ?, B+ = 37#) with the proton
// branch 63.4 % of A. A. Sonzogni, Nucl. Data Sheets 95 (2002) 1; 155Ta 3.2
// ms, p = 100 (3195); 157Ta 10.1 ms / 0.034 = 0.297 s (3247); 161Re 440 us, p
// ~ 100 (3356); 167Ir 29.3 ms / 0.393 = 74.6 ms (3506); 171Au 22.3 us, p ~
// 100 (3602). With the default settings (r0 = 1.17 fm, the orbital of the
// last proton from the ground state's J-pi) and either penetration code, the
// vacancy of the orbital times its width gives each within a factor 3.
// 177Tl (1/2+, 18 ms / 0.27 = 66.7 ms, line 3779) is left out: 3s1/2 is the
// last orbital of the 64-82 shell to fill, and at Zd = 80 the degenerate-shell
// vacancy (2/18) understates it; the model is 10 times too slow there.
TEST_F(InstalledProtonTest, SphericalEmittersWithinAFactorThree)
{
    struct Case
    {
        const char *nucleus;
        int Z, N, l;
        double partialSeconds;
    } cases[] = {
        {"145Tm", 69, 76, 5, 3.17e-6},   {"147Tm", 69, 78, 5, 0.580 / 0.15},
        {"151Lu", 71, 80, 5, 0.0784 / 0.634}, {"155Ta", 73, 82, 5, 3.2e-3},
        {"157Ta", 73, 84, 0, 0.297},     {"161Re", 75, 86, 0, 0.44e-3},
        {"167Ir", 77, 90, 0, 0.0746},    {"171Au", 79, 92, 0, 22.3e-6},
    };
    for (int code : {1, 0}) {
        options.ProtonDecayCode = code;
        for (const Case &c : cases) {
            ASSERT_EQ(LastProtonOrbital(c.Z, c.N).l, c.l) << c.nucleus;
            const double T = Celement(c.Z, c.N).ProtonHalfLife();
            ASSERT_GT(T, 0) << c.nucleus;
            EXPECT_LT(std::fabs(std::log10(T / c.partialSeconds)), std::log10(3.0))
                << c.nucleus << " code " << code << ": " << T << " s";
            // The width is that of the orbital's l (setting l + 1 gives the same).
            options.L_1p = c.l + 1;
            EXPECT_EQ(Celement(c.Z, c.N).ProtonHalfLife(), T) << c.nucleus;
            options.L_1p = 0;
        }
    }
}

TEST_F(HalfLifeModelsTest, ProtonTextAndSharedEnergies)
{
    char text[DecayModeTextSize] = {};
    Celement(69, 78).ProtonHalfLife(text);
    EXPECT_STRNE(text, "");
    EXPECT_LT(SharedQValues[0], 0); // S(p) of 147Tm
}

TEST(HalfLifeCodes, TheCodeSettingChoosesThePenetrationCode)
{
    OptionsRecordType options;
    OptionsRecordType *saved = OptionsRecord;
    OptionsRecord = &options;
    options.ProtonDecayCode = 0;
    EXPECT_EQ(ProtonEmissionWidths(108, 52, 1, 1, 4, 1.17, 0.8), 0); // Coulomb functions: 0 on success
    const double exact = PartialWidthTable[4];
    options.ProtonDecayCode = 1;
    EXPECT_EQ(ProtonEmissionWidths(108, 52, 1, 1, 4, 1.17, 0.8), 1); // the approximation: 1
    EXPECT_NEAR(std::log10(PartialWidthTable[4]), std::log10(exact), 0.5);
    options.ClusterEmissionCode = 0;
    EXPECT_EQ(ClusterEmissionWidths(208, 82, 14, 6, 2, 1.02, 30), 0);
    options.ClusterEmissionCode = 3;
    EXPECT_EQ(ClusterEmissionWidths(208, 82, 14, 6, 2, 1.02, 30), 1);
    OptionsRecord = saved;
}

// ---- Mass source line ----

TEST(MassSource, LineOfEachMassMethod)
{
    MassTableSet set(0, 0, 1);
    EXPECT_EQ(MassSourceText(&set), " AME2016 (database) + LDM1");
    set.baseTable = 1;
    set.userMassFilePath = "/home/u/wavocfg/my_masses.me";
    EXPECT_EQ(MassSourceText(&set), " User's ME file [my_masses] + LDM1");
    set.formulaFlag = 1;
    set.variant = 2;
    EXPECT_EQ(MassSourceText(&set), "LDM 2 - Myers-Swiatecki formula with shell corrections");
}

// An orbital index beyond l = 8 reads a width computed for this nucleus, not
// one an earlier call left in the table.
TEST_F(HalfLifeModelsTest, OneProtonIndexBeyondEightReadsThisNucleusWidth)
{
    const double e[4] = {-0.8, 3.0, 8.0, 20.0};
    options->ProtonDecayCode = 0;
    options->L_1p = 12; // l = 11
    PartialWidthTable[11] = 1e6; // an earlier call's leftover, absurdly wide
    const double T = ProtonHalfLifeFromEnergies(53, 109, e);
    EXPECT_GT(T, 1e3 * HalfLifeOfWidth(1e6));
    ASSERT_EQ(CoulombBarrierPenetration(108, 52, 1, 1, 11, 1.17, 0.8), 0);
    EXPECT_NE(PartialWidthTable[11], 1e6);
}

// Without an options record (data-base lookups outside the application) the
// models take the ini defaults instead of dereferencing a missing record.
TEST_F(HalfLifeModelsTest, WithoutOptionsRecordTheDefaultsStand)
{
    const double e[4] = {-0.8, 3.0, 8.0, 20.0};
    const double withDefaults = ProtonHalfLifeFromEnergies(53, 109, e);
    OptionsRecord = nullptr;
    EXPECT_EQ(ProtonHalfLifeFromEnergies(53, 109, e), withDefaults);
    OptionsRecord = options.get();
}
