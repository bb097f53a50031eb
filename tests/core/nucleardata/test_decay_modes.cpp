// Energetic decay modes and half-lives from the AME2016 measured masses. The
// expected codes follow from AME2016 decay energies (keV) quoted per case;
// half-life units from the unit factors of the nuclide data base.
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"

#include "tests/support/ame2016_mass_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {
class DecayModesTest : public Ame2016MassesTest
{
protected:
    void SetUp() override
    {
        Ame2016MassesTest::SetUp();
        savedDataBase = NuclideDataBase;
        NuclideDataBase = nullptr; // no data-base half-lives: the models answer
        savedBeta = BetaHalfLifeTable;
        BetaHalfLifeTable = new NuclideValueTable(nullptr, 0, false);
        BetaHalfLifeTable->extrapolate = false;
    }
    void TearDown() override
    {
        delete BetaHalfLifeTable;
        BetaHalfLifeTable = savedBeta;
        NuclideDataBase = savedDataBase;
        Ame2016MassesTest::TearDown();
    }
    DBaseFile *savedDataBase = nullptr;
    NuclideValueTable *savedBeta = nullptr;
};
} // namespace

TEST_F(DecayModesTest, EnergeticCodesAndTexts)
{
    struct Case
    {
        int Z, N, code;
        const char *text;
    } cases[] = {
        {26, 30, 0, "stable"},                           // 56Fe: Qa = -7.6 MeV, Qb- and QEC < 0
        {92, 146, 8, "Decays: Alpha"},                   // 238U: Qa 4270, Qb- -1144, QEC -2259
        {1, 2, 9, "Decays: Beta-"},                      // 3H: Qb- 18.59
        {6, 5, 10, "Decays: Beta+"},                     // 11C: QEC 1982
        {83, 129, 809, "Decays: Alpha, Beta-"},          // 212Bi: Qa 6207, Qb- 2252
        {85, 125, 810, "Decays: Alpha, Beta+"},          // 210At: Qa 5631, QEC 3981
        {19, 21, 910, "Decays: Beta-, Beta+"},           // 40K: Qb- 1311, QEC 1505
        {89, 137, 80910, "Decays: Alpha, Beta-, Beta+"}, // 226Ac: Qa 5536, Qb- 1113, QEC 641
        {3, 7, 1, "1n  unbound"},                        // 10Li: S1n = -26 keV
        {5, 4, 5, "1p  unbound"}, // 9B: S1p = 4941.67 + 7288.97 - 12416.49 = -185.8 keV, barrier 1.26 MeV
        // 109I: S1p < 0, but 107I is not measured: its missing S2n counts as negative.
        {53, 56, 2, "2n  unbound"},
    };
    for (const Case &c : cases) {
        char text[DecayModeTextSize];
        EXPECT_EQ(Celement(c.Z, c.N).EnergeticDecayModes(text, nullptr), c.code) << c.Z << " " << c.N;
        EXPECT_STREQ(text, c.text) << c.Z << " " << c.N;
    }
    int code = -1;
    EXPECT_TRUE(Celement(3, 7).IsParticleUnbound(&code));
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(Celement(5, 4).IsParticleUnbound(&code)); // code 5: below the barrier
    EXPECT_EQ(code, 5);
    EXPECT_FALSE(Celement(92, 146).IsParticleUnbound(nullptr));
}

TEST_F(DecayModesTest, QValueArrayOf40Ca)
{
    // AME2016 (keV): S1p 8328.165, S2p 14709.504, S1n 15634.999, S2n 28930.519,
    // Qa -7039.760, Qb- -14323.049 (see the nuclear-properties test).
    double q[10];
    EXPECT_EQ(Celement(20, 20).EnergeticDecayModes(nullptr, q), 0);
    EXPECT_NEAR(q[0], 8.328165, 1e-5);
    EXPECT_NEAR(q[1], 14.709504, 1e-5);
    EXPECT_NEAR(q[2] - q[0], Celement(20, 20).EmissionBarrier(1), 1e-9);
    EXPECT_NEAR(q[3] - q[1], Celement(20, 20).EmissionBarrier(2), 1e-9);
    EXPECT_NEAR(q[4], -7.039760, 1e-5);
    EXPECT_NEAR(q[5], q[4] - Celement(20, 20).EmissionBarrier(4), 1e-9); // S1n replaced by Qa - CBa
    EXPECT_NEAR(q[6], 28.930519, 1e-5);
    EXPECT_NEAR(q[7], -14.323049, 1e-5);
    EXPECT_LT(q[8], 0);
    EXPECT_EQ(q[9], -777);
}

TEST(HalfLifeUnitForTest, UnitsAndLimits)
{
    struct Case
    {
        double seconds;
        const char *unit;
        double value;
    } cases[] = {
        {90, "m", 1.5}, {5e-22, "ys", -776}, {1e20, "stable", -777}, {3e22, "stable", -777}, {1, "sec", 1},
        {7200, "h", 2}, {6.308e7, "y", 2},   {2.5e-6, "us", 2.5},    {1e-21, "zs", 1},
    };
    for (const Case &c : cases) {
        double value = 0;
        EXPECT_STREQ(HalfLifeUnitFor(c.seconds, value), c.unit) << c.seconds;
        EXPECT_NEAR(value, c.value, 1e-9 * std::fabs(c.value)) << c.seconds;
    }
}

TEST_F(DecayModesTest, HalfLifeByModelWithEnergeticsCheck)
{
    // Empty beta table: a beta-open nucleus gets 1e-4 s, a nucleus with no
    // decay 1e20, a neutron-unbound one -777; without the check -777.
    EXPECT_EQ(Celement(19, 21).HalfLifeByModel(HalfLifeFromBetaTable, true, nullptr), 1e-4); // 40K
    EXPECT_EQ(Celement(1, 2).HalfLifeByModel(HalfLifeFromBetaTable, true, nullptr), 1e-4);   // 3H
    EXPECT_EQ(Celement(26, 30).HalfLifeByModel(HalfLifeFromBetaTable, true, nullptr), 1e20); // 56Fe
    EXPECT_EQ(Celement(3, 7).HalfLifeByModel(HalfLifeFromBetaTable, true, nullptr), -777);   // 10Li
    EXPECT_EQ(Celement(19, 21).HalfLifeByModel(HalfLifeFromBetaTable, false, nullptr), -777);
    // A table value and its error come back as stored.
    BetaHalfLifeTable->SetValue(40, 19, 3.9e16, 1e14);
    double error = 0;
    EXPECT_FLOAT_EQ(Celement(19, 21).HalfLifeByModel(HalfLifeFromBetaTable, true, &error), 3.9e16);
    EXPECT_FLOAT_EQ(error, 1e14); // the table holds floats
    // Alpha model: closed alpha with Qa < 6 MeV -> 1e20; the model's value otherwise.
    EXPECT_EQ(Celement(26, 30).HalfLifeByModel(HalfLifeFromAlphaModel, true, nullptr), 1e20);
    EXPECT_EQ(Celement(26, 30).HalfLifeByModel(HalfLifeFromAlphaModel, false, nullptr), -777);
    EXPECT_DOUBLE_EQ(Celement(92, 146).HalfLifeByModel(HalfLifeFromAlphaModel, true, nullptr),
                     Celement(92, 146).AlphaHalfLife(0));
    // Sources without a value: data base closed, unknown source.
    EXPECT_EQ(Celement(92, 146).HalfLifeByModel(HalfLifeFromDataBase, false, nullptr), -777);
    EXPECT_EQ(Celement(92, 146).HalfLifeByModel(7, true, nullptr), -777);
    // Fission model above 1e20 s is capped: 238U (about 1e23.8 s).
    EXPECT_EQ(Celement(92, 146).HalfLifeByModel(HalfLifeFromFissionModel, false, nullptr), 1e20);
}

TEST_F(DecayModesTest, EstimateTakesTheShortestModel)
{
    // 238U with no data base: beta table (no beta open) 1e20, alpha model 1
    // about 2e17 s, proton model 1e20 (proton-bound): the shortest.
    OptionsRecordType options;
    OptionsRecordType *savedOptions = OptionsRecord;
    OptionsRecord = &options;
    options.AlphaDecayModel = 1;
    const double alpha = Celement(92, 146).AlphaHalfLife(1);
    EXPECT_EQ(Celement(92, 146).HalfLifeEstimate(1, nullptr, nullptr), alpha);
    // 10Li is neutron-unbound: the alpha model has no value, which ends the
    // search and is the result.
    EXPECT_EQ(Celement(3, 7).HalfLifeEstimate(1, nullptr, nullptr), -777);
    OptionsRecord = savedOptions;
    // 9B: beta table 1e-4 (proton emission open), alpha closed with
    // Qa < 6 MeV (1e20), proton model.
    const double proton = Celement(5, 4).ProtonHalfLife();
    ASSERT_GT(proton, 0);
    EXPECT_DOUBLE_EQ(Celement(5, 4).HalfLifeEstimate(2, nullptr, nullptr), std::min(1e-4, proton));
    EXPECT_EQ(Celement(92, 146).HalfLifeEstimate(0, nullptr, nullptr), -777);
    EXPECT_EQ(Celement(92, 146).HalfLifeEstimate(3, nullptr, nullptr), -777); // no private entry
    EXPECT_EQ(Celement(92, 146).HalfLifeEstimate(9, nullptr, nullptr), -777);
    EXPECT_GT(alpha, 0);
}

TEST_F(DecayModesTest, DecayNetworkHalfLifeChoosesModes)
{
    int mode = DecayUnknown;
    EXPECT_EQ(Celement::DecayNetworkHalfLife(26, 30, mode), 1e20); // 56Fe: nothing open
    EXPECT_EQ(mode, DecayStable);
    mode = DecayUnknown;
    EXPECT_EQ(Celement::DecayNetworkHalfLife(3, 7, mode), 0); // 10Li: neutron-unbound
    EXPECT_EQ(mode, DecayNone);
    mode = DecayUnknown; // 238U: alpha alone; the alpha model's half-life
    EXPECT_DOUBLE_EQ(Celement::DecayNetworkHalfLife(92, 146, mode), Celement(92, 146).AlphaHalfLife(0));
    EXPECT_EQ(mode, DecayAlpha);
    mode = DecayUnknown; // 40K: beta+ with secondary beta-; empty beta table -> 1e-4 s
    EXPECT_EQ(Celement::DecayNetworkHalfLife(19, 21, mode), 1e-4);
    EXPECT_EQ(mode, DecayBetaPlusMinus);
    mode = DecayUnknown; // 11C: beta+ only, table value
    BetaHalfLifeTable->SetValue(11, 6, 1221.8, 1.2);
    EXPECT_FLOAT_EQ(Celement::DecayNetworkHalfLife(6, 5, mode), 1221.8);
    EXPECT_EQ(mode, DecayBetaPlus);
    // 226Ac (80910) splits into 809 and 10: 809 names no kind, so the mode is
    // beta+ alone, while the half-life still takes the alpha model (Qa > 0).
    mode = DecayUnknown;
    EXPECT_EQ(Celement::DecayNetworkHalfLife(89, 137, mode), 1e-4);
    EXPECT_EQ(mode, DecayBetaPlus);
    mode = DecayUnknown; // 212Bi: 809 -> alpha (8) and beta- (9)
    Celement::DecayNetworkHalfLife(83, 129, mode);
    EXPECT_EQ(mode, DecayAlphaBetaMinus);
    // A given mode keeps its kinds; 252Cf as fission and alpha: the shorter model.
    mode = DecayFissionAlpha;
    const Celement cf(98, 154);
    EXPECT_DOUBLE_EQ(Celement::DecayNetworkHalfLife(98, 154, mode),
                     std::min(cf.AlphaHalfLife(0), cf.SpontaneousFissionHalfLife(4)));
    EXPECT_EQ(mode, DecayFissionAlpha);
    // The Q values are those of the nucleus asked for, not of the last one
    // evaluated: 56Fe given as beta- right after 238U uses no alpha model
    // (an alpha model without Q(alpha) > 0 would make it -777).
    mode = DecayUnknown;
    Celement::DecayNetworkHalfLife(92, 146, mode);
    mode = DecayBetaMinus;
    EXPECT_EQ(Celement::DecayNetworkHalfLife(26, 30, mode), 1e-4);
}
