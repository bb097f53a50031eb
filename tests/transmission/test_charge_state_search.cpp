// The charge-state combination search on a chain of target, stripper,
// dipole D1, wedge and dipole D2 with slits: compared with a plain loop over
// every combination, in the limit of open acceptances, and for what it
// restores.
#include "transmission/charge_state_search.h"

#include "core/distributions/run_control.h"
#include "core/state/options_record.h"
#include "matter/stopping/charge_states.h"
#include "optics/block_wedge.h"
#include "optics/result_columns.h"
#include "transmission/tuning.h"

#include "tests/transmission/matter_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A gauge whose Cancel is pressed after a given number of steps.
class ScriptedGauge : public ProgressGauge
{
public:
    explicit ScriptedGauge(int cancelAfter) : cancelAfter(cancelAfter) {}
    int steps = 0;
    int cancelAfter;
    void Start(const QString &, const QString &, int, int, int, int) override {}
    void SetValue(int) override { ++steps; }
    bool Cancelled() const override { return cancelAfter >= 0 && steps > cancelAfter; }
    void Stop() override {}
};

class GaugeGui : public CountingGui
{
public:
    int cancelAfter = -1;
    int made = 0;
    ProgressGauge *NewProgressGauge() override
    {
        ++made;
        return new ScriptedGauge(cancelAfter);
    }
};

struct Best
{
    double rate = 0;
    int q0 = 0, q1 = 0;
    int transports = 0;
};

class ChargeSearchTest : public MatterTransportTest
{
protected:
    ChargeSearchTest() : MatterTransportTest(0.1) {}
    GaugeGui gaugeGui;
    BLOCK_Wedge *wedge = nullptr;
    BLOCK_Optic *d2 = nullptr;
    double savedCuts[4] = {FragmentIndivid, FragmentTotal, BeamIndivid, BeamTotal};

    void SetUp() override
    {
        MatterTransportTest::SetUp();
        InstallGuiServices(&gaugeGui);
        // 48Ca 140 MeV/u on beryllium, a 100 mg/cm2 carbon stripper, then
        // D1, a 400 mg/cm2 aluminium wedge and D2.
        Projectile->Set(20, 28, 20);
        Stripper()->SetThickness(100, 1);
        wedge = static_cast<BLOCK_Wedge *>(MakeBlock(BLOCK::Wedge, "W", nullptr));
        wedge->SetThickness(400, 1);
        d2 = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D2", nullptr));
        d2->SetBrho(3);
        Layout();
        OptionsRecord->ChargeStateMode = 0;
        *SettingFragment = Creglage(20, 28, 20);
        SettingFragment->EnsureStages();
        ASSERT_EQ(TuneSpectrometer(), 1);
        ASSERT_EQ(OptionsRecord->StageCount, 2);
        // Slits of +-5 mm behind each dipole.
        for (BLOCK *b : {dipole, static_cast<BLOCK *>(d2)}) {
            b->ApertureX.Slits.SetEdges(-5, 5, 0, 0);
            b->ApertureX.Slits.Use = 1;
        }
    }
    void TearDown() override
    {
        FragmentIndivid = savedCuts[0];
        FragmentTotal = savedCuts[1];
        BeamIndivid = savedCuts[2];
        BeamTotal = savedCuts[3];
        InstallGuiServices(&gui);
        MatterTransportTest::TearDown();
    }
    void SetCuts(double individual, double total)
    {
        FragmentIndivid = BeamIndivid = individual;
        FragmentTotal = BeamTotal = total;
    }

    // Probability row behind a material, from the charge-state model.
    static std::vector<double> Row(const Creglage &ion, double E, const Compound &m)
    {
        ion.ChargeStateDistribution(E, m, true);
        return std::vector<double>(ChargeStateFractions, ChargeStateFractions + ion.Z);
    }

    // The charge fractions behind the stripper (stage 0) and behind the
    // wedge (stage 1) for the ion at the middle of its energy window.
    struct StageRows
    {
        std::vector<double> p0, p1;
    };
    StageRows RowsOf(const Creglage &ion) const
    {
        Ccalc work(ion);
        work.EnsureStages();
        double low, high, mean, mid;
        work.EnergyWindowAfterTarget(low, high, mean, mid, true);
        const double behindWedge = work.EnergyAfter(mean, *wedge->material, wedge->material->Thickness(3));
        return {Row(work, mean, *StripperBlock->material), Row(work, behindWedge, *wedge->material)};
    }

    // Every combination through CalculateAndStore, the charge fractions put
    // into the stripper's and the wedge's charge-ratio columns; the best
    // (first of equal rates) and how many combinations pass both cut-offs.
    Best BruteForce(const Creglage &ion, double individual, double total)
    {
        const int saved = OptionsRecord->ChargeStateMode;
        OptionsRecord->ChargeStateMode = 1;
        Ccalc work(ion);
        work.EnsureStages();
        const StageRows rows = RowsOf(ion);
        const std::vector<double> &p0 = rows.p0, &p1 = rows.p1;
        const Creglage keep(*SettingFragment);
        Best best;
        for (int i0 = 0; i0 < ion.Z; ++i0)
            for (int i1 = 0; i1 < ion.Z; ++i1) {
                if (!(p0[i0] > 0 && p1[i1] > 0) || p0[i0] < individual || p1[i1] < individual ||
                    p0[i0] * p1[i1] < total)
                    continue;
                ++best.transports;
                work.stageCharges[0] = ion.Z - i0;
                work.stageCharges[1] = ion.Z - i1;
                *SettingFragment = work;
                TuneSpectrometer();
                work.SetResultsToOne();
                work.values[0] = work.values[6] = 0;
                if (p0[i0] != 1) work.values[StripperBlock->firstColumn + 6] = p0[i0];
                if (p1[i1] != 1) work.values[wedge->firstColumn + 6] = p1[i1];
                if (work.CalculateAndStore(false) && work.values[0] > best.rate) {
                    best.rate = work.values[0];
                    best.q0 = work.stageCharges[0];
                    best.q1 = work.stageCharges[1];
                }
                ClearResultTable();
            }
        *SettingFragment = keep;
        OptionsRecord->ChargeStateMode = saved;
        return best;
    }
};

} // namespace

TEST_F(ChargeSearchTest, AgreesWithEveryCombinationTransported)
{
    // 48Ca itself (the beam cut-offs) and the fragment 44Ar.
    for (const Creglage &ion : {Creglage(20, 28, 20), Creglage(18, 26, 18)}) {
        SCOPED_TRACE(ion.Z);
        const Best all = BruteForce(ion, 0, 0);
        ASSERT_GT(all.rate, 0);
        // All cut-offs 0 (charge states of no probability at all are never
        // transported), then the default fragment cut-offs: the same best,
        // with as many transports as paths that pass both cut-offs.
        int transports[2] = {0, 0};
        const double cuts[2][2] = {{0, 0}, {1e-3, 1e-5}};
        for (int c = 0; c < 2; ++c) {
            SetCuts(cuts[c][0], cuts[c][1]);
            Creglage f(ion);
            f.EnsureStages();
            EXPECT_NEAR(OptimizeChargeStateCombination(&f, false), all.rate, 1e-9 * all.rate);
            EXPECT_EQ(f.stageCharges[0], all.q0);
            EXPECT_EQ(f.stageCharges[1], all.q1);
            transports[c] = LastChargeSearchTransports();
            EXPECT_EQ(transports[c], BruteForce(ion, cuts[c][0], cuts[c][1]).transports);
        }
        EXPECT_LT(transports[1], transports[0]);
    }
}

TEST_F(ChargeSearchTest, RestoresEverythingButTheFragment)
{
    OptionsRecord->StageChargeChoices[0] = 1;
    OptionsRecord->StageChargeChoices[1] = 2;
    dipole->electrons = 1;
    d2->electrons = 2;
    const double brho1 = static_cast<BLOCK_Optic *>(dipole)->GetBrho(), brho2 = d2->GetBrho();
    const Creglage setting(*SettingFragment);
    Creglage f(18, 26, 18);
    f.EnsureStages();
    ASSERT_GT(OptimizeChargeStateCombination(&f, true), 0);
    EXPECT_EQ(gaugeGui.made, 1);
    EXPECT_TRUE(SettingFragment->IsSame(const_cast<Creglage &>(setting)));
    EXPECT_EQ(OptionsRecord->ChargeStateMode, 0);
    EXPECT_EQ(OptionsRecord->StageChargeChoices[0], 1);
    EXPECT_EQ(OptionsRecord->StageChargeChoices[1], 2);
    EXPECT_EQ(dipole->electrons, 1);
    EXPECT_EQ(d2->electrons, 2);
    EXPECT_EQ(static_cast<BLOCK_Optic *>(dipole)->GetBrho(), brho1);
    EXPECT_EQ(d2->GetBrho(), brho2);
    EXPECT_EQ(ResultTableLast, -1);
    EXPECT_EQ(ChargeStateSearchActive, 0);
    EXPECT_EQ(StopFlag, 0);
    // Behind 400 mg/cm2 of aluminium the fragment is mostly fully stripped.
    EXPECT_EQ(f.stageCharges[1], 18);

    // A batch run shows no gauge unless forced.
    BatchModeFlag = 1;
    Creglage g(18, 26, 18);
    g.EnsureStages();
    OptimizeChargeStateCombination(&g, false);
    BatchModeFlag = 0;
    EXPECT_EQ(gaugeGui.made, 1);
}

TEST_F(ChargeSearchTest, WithTheWedgesSwitchOffTheSecondStageKeepsTheFirstCharge)
{
    wedge->ChargeStage = 0;
    SetCuts(0, 0);
    Creglage f(20, 28, 20);
    f.EnsureStages();
    ASSERT_GT(OptimizeChargeStateCombination(&f, false), 0);
    // One path per charge state of some probability behind the stripper:
    // the second stage has only the first stage's charge.
    const std::vector<double> p0 = RowsOf(f).p0;
    EXPECT_EQ(LastChargeSearchTransports(), std::count_if(p0.begin(), p0.end(), [](double p) { return p > 0; }));
    EXPECT_EQ(f.stageCharges[0], f.stageCharges[1]);
}

TEST_F(ChargeSearchTest, AFragmentStoppedInTheWedgeGivesNothing)
{
    wedge->SetThickness(20000, 1);
    Creglage f(18, 26, 17);
    f.EnsureStages();
    f.stageCharges[0] = f.stageCharges[1] = 17;
    EXPECT_EQ(OptimizeChargeStateCombination(&f, false), 0);
    EXPECT_EQ(LastChargeSearchTransports(), 0);
    EXPECT_EQ(f.stageCharges[0], 17);
    EXPECT_EQ(f.stageCharges[1], 17);
}

TEST_F(ChargeSearchTest, CancelKeepsTheBestFoundSoFar)
{
    // Cancel before the second charge state of stage 0: only the fully
    // stripped branch was searched.
    SetCuts(0, 0);
    Creglage whole(20, 28, 20);
    whole.EnsureStages();
    OptimizeChargeStateCombination(&whole, true);
    const int all = LastChargeSearchTransports();
    gaugeGui.cancelAfter = 1;
    Creglage f(20, 28, 20);
    f.EnsureStages();
    EXPECT_GT(OptimizeChargeStateCombination(&f, true), 0);
    EXPECT_GT(LastChargeSearchTransports(), 0);
    EXPECT_LT(LastChargeSearchTransports(), all);
    EXPECT_EQ(f.stageCharges[0], 20);
    EXPECT_EQ(StopFlag, 0);

    gaugeGui.cancelAfter = 0; // before anything
    Creglage g(20, 28, 19);
    g.EnsureStages();
    g.SetAllCharges(19);
    EXPECT_EQ(OptimizeChargeStateCombination(&g, true), 0);
    EXPECT_EQ(g.stageCharges[0], 19);
}

TEST_F(ChargeSearchTest, NoSelectingBlockBehindTheStripper)
{
    dipole->enabled = false;
    d2->enabled = false;
    Creglage f(18, 26, 17);
    f.EnsureStages();
    f.SetAllCharges(17);
    EXPECT_EQ(OptimizeChargeStateCombination(&f, true), 0);
    EXPECT_EQ(gaugeGui.made, 0);
    EXPECT_EQ(f.stageCharges[0], 17);
}

TEST_F(ChargeSearchTest, TheProjectilesOwnNucleusUsesTheBeamCutOffs)
{
    FragmentIndivid = FragmentTotal = 0.5;
    BeamIndivid = 1e-12;
    BeamTotal = 1e-15;
    Creglage beam(20, 28, 20), fragment(18, 26, 18);
    beam.EnsureStages();
    fragment.EnsureStages();
    OptimizeChargeStateCombination(&beam, false);
    EXPECT_EQ(LastChargeSearchTransports(), BruteForce(beam, 1e-12, 1e-15).transports);
    EXPECT_GT(LastChargeSearchTransports(), 1);
    OptimizeChargeStateCombination(&fragment, false);
    EXPECT_EQ(LastChargeSearchTransports(), BruteForce(fragment, 0.5, 0.5).transports);
    EXPECT_EQ(LastChargeSearchTransports(), 1);
}

TEST_F(ChargeSearchTest, WithOpenAcceptancesTheBestChargesAreTheMostProbableOnes)
{
    // No slits: the transmission does not depend on the charge, so the rate
    // follows the product of the charge fractions behind the stripper and
    // behind the wedge. A 132Sn beam at 50 MeV/u is no longer mostly bare.
    for (BLOCK *b : {dipole, static_cast<BLOCK *>(d2)}) b->ApertureX.Slits.Use = 0;
    *Projectile = Cproj(50, 82, 50, 50, 1, 1);
    Target()->SetThickness(20, 1);
    Stripper()->SetThickness(10, 1);
    wedge->SetThickness(20, 1);
    SetCuts(0, 0);
    Creglage f(50, 82, 50);
    f.EnsureStages();
    ASSERT_GT(OptimizeChargeStateCombination(&f, false), 0);

    const StageRows rows = RowsOf(f);
    const std::vector<double> &p0 = rows.p0, &p1 = rows.p1;
    const int i0 = int(std::max_element(p0.begin(), p0.end()) - p0.begin());
    const int i1 = int(std::max_element(p1.begin(), p1.end()) - p1.begin());
    ASSERT_GT(i0 + i1, 0); // not both bare: the limit tells something
    EXPECT_EQ(f.stageCharges[0], 50 - i0);
    EXPECT_EQ(f.stageCharges[1], 50 - i1);
}
