// Detector observables of one fragment on a chain of target, stripper,
// drifts, a Wien filter, an RF kicker and silicon detectors: times of flight
// against L/(beta c), the RF fold, a stopping detector against the NIST PSTAR
// range, and the state the calculation must leave as it found it.
#include "core/nuclei/kinematics.h"
#include "matter/stopping/energy_loss.h"
#include "optics/block_drift.h"
#include "optics/block_kicker.h"
#include "optics/block_wien.h"
#include "optics/calculated_fragment.h"
#include "reactions/production_records.h"
#include "transmission/fragment_observables.h"
#include "transmission/sigma_point_tracker.h"

#include "tests/transmission/ame_masses.h"
#include "tests/transmission/transport_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
constexpr double C = 0.299792458; // m/ns

class ObservablesTest : public TransportTest
{
protected:
    std::unique_ptr<AmeMasses> masses;
    std::unique_ptr<BEAM> beam;
    BLOCK *d1 = nullptr, *d2 = nullptr, *d3 = nullptr;
    BLOCK_M *dE = nullptr, *dE2 = nullptr, *stop = nullptr;
    BLOCK_Wien *wien = nullptr;
    BLOCK_Kicker *kicker = nullptr;
    Creglage ion{16, 26, 16};

    void SetUp() override
    {
        TransportTest::SetUp();
        masses = std::make_unique<AmeMasses>();
        OptionsRecord->EnergyLoss = 4; // the ATIMA 1.4 stopping powers
        ReleaseRangeTableCache();
        CreateRangeTableCache();
        beam = std::make_unique<BEAM>(1, 1, 1, 1, 0, 0.1);
        BeamEmittance = beam.get();
        Projectile->rfFrequency = 20; // 50 ns period
        d1 = Drift("D1", 5);
        dE = Silicon("dE", 50);
        d2 = Drift("D2", 10);
        wien = static_cast<BLOCK_Wien *>(MakeBlock(BLOCK::Wien, "W", nullptr));
        kicker = static_cast<BLOCK_Kicker *>(MakeBlock(BLOCK::RfSeparator, "K", nullptr));
        d3 = Drift("D3", 3);
        dE2 = Silicon("dE2", 100);
        stop = Silicon("Stop", 20000);
        for (BLOCK *b = FirstBlock; b; b = b->next) b->ApertureX.Slits.Use = b->ApertureY.Slits.Use = 0;
        Layout();
    }
    void TearDown() override
    {
        AcquisitionStart = 0;
        TofRfShift = 0;
        ClearProductionLists();
        BeamEmittance = nullptr;
        ReleaseRangeTableCache();
        masses.reset();
        TransportTest::TearDown();
    }
    static BLOCK *Drift(const char *name, double length)
    {
        BLOCK *d = MakeBlock(BLOCK::Drift, name, nullptr);
        d->SetLength(length, false);
        return d;
    }
    // Silicon, thickness in mg/cm2 along the path.
    static BLOCK_M *Silicon(const char *name, double mgPerCm2)
    {
        auto *m = static_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, name, nullptr));
        m->SetIngredientZ(0, 14, true);
        m->ComputeDensity();
        m->SetThickness(mgPerCm2, 3);
        m->SetThicknessError(0, true);
        return m;
    }
    FragmentObservables Observe(double energy, double spread)
    {
        FragmentObservables o;
        o.setup.Clear();
        o.ion = &ion;
        o.energy = energy;
        o.energySpread = spread;
        o.rfPeriods = 1;
        o.finalBeta = 0;
        return o;
    }
};
} // namespace

TEST(DetectorSetup, ClearKeepsTheCodesCopyTakesAll)
{
    DetectorSetup a, b;
    BLOCK *some = reinterpret_cast<BLOCK *>(&a);
    a.dEBlock = a.yAxisBlock = a.finalBlock = some;
    a.xCode = 3;
    a.yCode = 8;
    b.CopyFrom(a);
    EXPECT_EQ(b.yAxisBlock, some);
    EXPECT_EQ(b.yCode, 8);
    a.Clear();
    EXPECT_EQ(a.dEBlock, nullptr);
    EXPECT_EQ(a.yAxisBlock, nullptr);
    EXPECT_EQ(a.finalBlock, nullptr);
    EXPECT_EQ(a.xCode, 3);
}

TEST_F(ObservablesTest, TimeOfFlightOverDriftsWithTheDetectorStart)
{
    dE->timeResolution = 0;
    FragmentObservables o = Observe(100, 0);
    o.setup.startBlock = d1;
    o.setup.stopBlock = dE; // walks D1: 5 m at the starting energy
    o.Calculate();
    const double beta = BetaFromEnergy(100);
    EXPECT_NEAR(o.tof, 5 / (beta * C), 1e-6);
    EXPECT_NEAR(o.flightTime, o.tof, 1e-9);
    // The start is a drift, the stop a detector without time resolution:
    // the floor of 1 ps.
    EXPECT_DOUBLE_EQ(o.timeResolution, 0.001);
    EXPECT_NEAR(o.betaAtStop, beta, 1e-9);
    EXPECT_NEAR(o.massToCharge, ion.IonMass(16) / 16, 1e-9);
    EXPECT_NEAR(o.massMinus2q, ion.IonMass(16) - 32, 1e-9);

    // With resolutions: the start's and the stop's in quadrature.
    dE->timeResolution = 0.3;
    FragmentObservables r = Observe(100, 0);
    r.setup.startBlock = dE;
    r.setup.stopBlock = dE2;
    dE2->timeResolution = 0.4;
    r.Calculate();
    EXPECT_NEAR(r.timeResolution, 0.5, 1e-12);
    EXPECT_NEAR(r.betaResolution, 0.5 * r.betaAtStop / r.flightTime, 1e-12);

    // A stop without a start: no time of flight, A/q not written.
    FragmentObservables n = Observe(100, 0);
    n.setup.stopBlock = dE;
    n.massToCharge = 12345;
    n.Calculate();
    EXPECT_EQ(n.tof, -777);
    EXPECT_EQ(n.massToCharge, 12345);

    // No ion: nothing is read through the null pointer, nothing written.
    FragmentObservables none = Observe(100, 0);
    none.ion = nullptr;
    none.setup.startBlock = d1;
    none.setup.stopBlock = dE;
    none.tof = 5;
    none.Calculate();
    EXPECT_EQ(none.tof, 5);
}

TEST_F(ObservablesTest, RfStartFoldsTheTimeAndHandlesThePeriodBoundary)
{
    AcquisitionStart = 1;
    dE->timeResolution = 0.2;
    FragmentObservables o = Observe(100, 0);
    o.setup.startBlock = d1;
    o.setup.stopBlock = dE;
    o.Calculate();
    const double time = 5 / (BetaFromEnergy(100) * C); // about 38.4 ns
    EXPECT_NEAR(o.tof, 50 + std::fmod(time, 50), 1e-6);
    EXPECT_NEAR(o.flightTime, time, 1e-6);
    // The start is the RF: the bunch length over 2.36, with the stop's resolution.
    EXPECT_NEAR(o.timeResolution, std::hypot(Projectile->bunchLength / 2.36, 0.2), 1e-12);

    // An RF offset moving the mean time onto the period boundary: the lower
    // and upper times fold on both sides of it.
    TofRfShift = 50 - time;
    FragmentObservables b = Observe(100, 3);
    b.setup.startBlock = d1;
    b.setup.stopBlock = dE;
    b.Calculate();
    ASSERT_GT(b.flightTimeSpread, 0.1);
    double u[2], t[2];
    SigmaPointTracker tracker(ion, 1, 1, 100, 3);
    const double energies[2] = {tracker.LowerEnergy(), tracker.UpperEnergy()};
    for (int i = 0; i < 2; ++i) t[i] = TimeOfFlightFromEnergy(ion, 1, u[i], energies[i], d1, dE, false);
    ASSERT_LT((u[0] - u[1]) * (t[0] - t[1]), 0);
    EXPECT_NEAR(b.tof, std::max(b.flightTimeSpread, std::min(t[0], t[1])), 1e-9);
}

TEST_F(ObservablesTest, StoppingSiliconDetectorAgainstPstar)
{
    Creglage proton(1, 0, 1);
    FragmentObservables o = Observe(100, 0);
    o.ion = &proton;
    o.setup.tkeBlock = stop;
    o.Calculate();
    // The energy entering the stopping detector, times the proton's mass.
    FragmentObservables f = Observe(100, 0);
    f.ion = &proton;
    f.setup.finalBlock = dE2;
    f.Calculate();
    EXPECT_NEAR(o.tke, f.finalEnergy * proton.IonMass(1), 1e-9 * o.tke);
    // NIST PSTAR, silicon (../shared/data/stopping/nist_pstar/Silicon.txt):
    // CSDA range 9.737 g/cm2 at 100 MeV; the energy at the stopping detector
    // is a little lower, its range read at that energy (log-log between 90
    // and 100 MeV: 8.088 and 9.737 g/cm2).
    const double T = o.tke;
    const double R = 8088 * std::exp(std::log(9737.0 / 8088) * std::log(T / 90) / std::log(100 / 90.0));
    EXPECT_NEAR(o.range, R, 0.015 * R);

    // A detector of zero thickness in micrometres: the range factor comes
    // from a temporary thickness of 1 and the thickness is put back.
    stop->SetThickness(0, 2);
    FragmentObservables z = Observe(100, 0);
    z.ion = &proton;
    z.setup.tkeBlock = stop;
    z.Calculate();
    EXPECT_EQ(stop->Thickness(2), 0);
    EXPECT_NEAR(z.range, o.range * 10 / stop->density, 1e-6 * z.range);
}

TEST_F(ObservablesTest, DetectorsFinalBlockAndRestoredState)
{
    // The Wien filter tuned to the fragment's velocity, with a stored dispersion.
    wien->ElectricField = 1000;
    wien->SetFieldsForBeta(BetaFromEnergy(100));
    wien->CalcMatrix(true);
    wien->ApplyDispersion();
    const double stored = wien->StoredDispersion;
    const Creglage setting(*SettingFragment);

    FragmentObservables o = Observe(100, 0.5);
    o.setup.dEBlock = o.setup.dE2Block = dE;
    o.setup.xBlock = o.setup.x2Block = o.setup.yBlock = d3;
    o.setup.finalBlock = stop;
    o.Calculate();
    EXPECT_EQ(wien->StoredDispersion, stored);
    EXPECT_EQ(SettingFragment->Z, setting.Z);
    EXPECT_EQ(SettingFragment->N, setting.N);
    EXPECT_EQ(SettingFragment->q, setting.q);

    // One block as dE and dE2; one as X, X2 and Y.
    EXPECT_GT(o.dE, 0);
    EXPECT_EQ(o.dE2, o.dE);
    EXPECT_EQ(o.dE2Sigma, o.dESigma);
    EXPECT_EQ(o.x2, o.x);
    EXPECT_EQ(o.x2Sigma, o.xSigma);
    EXPECT_GT(o.ySigma, 0);
    // The energy loss in 50 mg/cm2 against the fragment's own range table.
    EXPECT_NEAR(o.dE, (100 - ion.EnergyAfter(100, *dE, 50)) * ion.IonMass(16), 0.02 * o.dE);
    // The fragment stops in the thick detector: no energy left, no survival from there on.
    EXPECT_EQ(o.finalEnergy, 0);
    EXPECT_EQ(o.survival, 0);

    // The final block at the stripper: the starting values.
    FragmentObservables s = Observe(100, 0.5);
    s.setup.finalBlock = StripperBlock;
    s.Calculate();
    EXPECT_EQ(s.finalEnergy, 100);
    EXPECT_EQ(s.finalEnergySigma, 0.5);
    EXPECT_EQ(s.survival, 1);
    EXPECT_EQ(s.lastSurvival, 0);
    EXPECT_EQ(s.energyStraggling, 0);
    EXPECT_NEAR(s.finalBrho, BrhoFromEnergy(100, ion.IonMass(16), 16), 1e-12);

    // A final block behind the thin detectors: survival below 1, straggling summed.
    FragmentObservables g = Observe(100, 0.5);
    g.setup.finalBlock = dE2;
    g.Calculate();
    EXPECT_GT(g.survival, 0.9);
    EXPECT_LT(g.survival, 1);
    EXPECT_LT(g.lastSurvival, 1);
    EXPECT_GT(g.energyStraggling, g.lastEnergyStraggling);
    EXPECT_GT(g.finalEnergy, 0);
}

TEST_F(ObservablesTest, ComputedStartEnergyRestoresTheSettingFragment)
{
    *WorkingRow = Ccalc(16, 26); // the row the layout made, with stale energies
    WorkingRow->EnsureResults();
    WorkingRow->values[Ccalc::EnergyAfterTargetColumn] = 120;
    WorkingRow->values[Ccalc::EnergyDeviationColumn] = 1.5;
    SettingFragment->Set(20, 28, 20);
    FragmentObservables o = Observe(-1, -1);
    o.setup.finalBlock = StripperBlock;
    o.Calculate();
    // The pass of 42S through target and stripper leaves its energies in the
    // working row: below the beam's 140 MeV/u and above 120 MeV/u (48Ca
    // itself loses about 7 MeV/u in the whole 180 mg/cm2 of beryllium:
    // Z^2/A = 8.3 times the 4.6 MeV cm2/g of a 140 MeV proton).
    EXPECT_EQ(o.finalEnergy, WorkingRow->values[Ccalc::EnergyAfterTargetColumn]);
    EXPECT_EQ(o.finalEnergySigma, WorkingRow->values[Ccalc::EnergyDeviationColumn]);
    EXPECT_GT(o.finalEnergy, 120);
    EXPECT_LT(o.finalEnergy, 140);
    EXPECT_EQ(SettingFragment->Z, 20);
    EXPECT_EQ(SettingFragment->N, 28);
}

// A product of the first additional production material (the dE detector):
// 42S made by a 44Ar parent that reaches the detector at 100 MeV/u with a
// spread of 2 MeV/u and leaves behind it as 42S at 90 MeV/u. No matter lies
// between the stripper and the detector, nor behind it up to the Wien filter,
// so every time below is a sum of drift lengths over beta c.
TEST_F(ObservablesTest, ProductWalksFromItsParentAndTakesOverWithTheChargeOfItsStageNotTheCallers)
{
    dE->ReactionMaterial = 1;
    ASSERT_EQ(NthReactionMaterial(0), dE);
    Creglage argon(18, 26, 18);
    P2calc parent(argon, 0, 1);
    parent.energy = 100;
    parent.energySpread = 2;
    parent.targetExitEnergy = 100;
    parent.targetExitDeviation = 0;
    P2calc *stored = ParentLists[0].AppendCopy(parent);
    stored->ResizeStages();
    stored->SetAllCharges(17);
    D2calc made(Celement(16, 26));
    made.energy = 90;
    made.energySigma = 0;
    made.entries.push_back(P2D(stored, 1, 90, 0, 10));
    ProductLists[0].AppendCopy(made);
    ion.ResizeStages();
    ion.SetAllCharges(15);
    auto product = [&](BLOCK *start, BLOCK *stopBlock) {
        FragmentObservables o = Observe(-1, -1);
        o.reaction = 9;
        o.setup.startBlock = start;
        o.setup.stopBlock = stopBlock;
        ion.q = 5; // whatever the caller left
        o.Calculate();
        return o;
    };
    auto drift = [](double length, double energy) { return length / (BetaFromEnergy(energy) * C); };

    // Over the production block: the parent's 5 m at 100 -+ 2 MeV/u (its
    // energy on reaching the block), the product's 10 m at 90 MeV/u.
    FragmentObservables over = product(d1, wien);
    EXPECT_NEAR(over.flightTime, (drift(5, 98) + drift(5, 102)) / 2 + drift(10, 90), 1e-6);
    EXPECT_NEAR(over.flightTimeSpread, (drift(5, 98) - drift(5, 102)) / 2, 1e-6);
    EXPECT_NEAR(over.tof, over.flightTime, 1e-9);
    // The product's A/q with the charge of its stage, not the caller's.
    EXPECT_NEAR(over.massToCharge, ion.IonMass(15) / 15, 1e-9);
    EXPECT_NEAR(over.betaAtStop, BetaFromEnergy(90), 1e-9);

    // Started behind the production block: the product alone.
    EXPECT_NEAR(product(d2, wien).tof, drift(10, 90), 1e-6);
    // Stopped at the production block: the parent alone, at its energy behind the target.
    EXPECT_NEAR(product(d1, dE).tof, drift(5, 100), 1e-6);

    // The energy loss in the production block is the parent's; after it the
    // product carries its own energy and charge.
    FragmentObservables o = Observe(-1, -1);
    o.reaction = 9;
    o.setup.dEBlock = dE;
    o.setup.finalBlock = wien;
    o.Calculate();
    EXPECT_NEAR(o.dE, (100 - argon.EnergyAfter(100, *dE, 50)) * argon.IonMass(18), 1e-9 * o.dE);
    EXPECT_EQ(o.finalEnergy, 90);
    EXPECT_NEAR(o.finalBrho, BrhoFromEnergy(90, ion.IonMass(15), 15), 1e-12);
    EXPECT_EQ(ion.q, 15);
    EXPECT_EQ(stored->q, 18); // the walk's parent took its stage charge 17 on a copy

    // No product entry in the second material: nothing is written.
    FragmentObservables none = Observe(100, 0);
    none.reaction = 10;
    none.setup.startBlock = d1;
    none.setup.stopBlock = none.setup.finalBlock = wien;
    none.tof = 123;
    none.finalEnergy = 456;
    none.Calculate();
    EXPECT_EQ(none.tof, 123);
    EXPECT_EQ(none.finalEnergy, 456);
}
