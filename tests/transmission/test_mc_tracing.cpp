// Events traced through small block chains against numbers that do not come
// from the program: the share of a beam that a slit passes (the program's
// Gaussian is a sum of 12 uniform numbers, whose distribution is the
// Irwin-Hall one), the dispersion of a sector magnet, times of flight over a
// known distance, an ion stopping in a detector, and where each loss is
// counted.
#include "tests/transmission/tracing_fixture.h"
#include "tests/support/irwin_hall.h"

#include "core/nuclei/kinematics.h"
#include "optics/block_gfs.h"
#include "transmission/ray_file_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace {

double Share(const TracingTest::Tally &t, int code)
{
    const auto it = t.codes.find(code);
    return it == t.codes.end() ? 0 : double(it->second) / t.events;
}

double StatisticalSigma(double p, int n)
{
    return std::sqrt(p * (1 - p) / n);
}

// The speed of an ion of kinetic energy E per nucleon (MeV/u) in m/ns:
// gamma = 1 + E / (u c^2), u c^2 = 931.494061 MeV (the program's atomic mass unit).
double Speed(double E)
{
    const double gamma = 1 + E / 931.494061;
    return 0.299792458 * std::sqrt(1 - 1 / (gamma * gamma));
}

} // namespace

TEST_F(TracingTest, SlitPassesTheSumOfUniformsShareOfTheBeam)
{
    const int n = 100000;
    // x: half-width 5 mm, slit at +-10 mm = +-2 widths.
    {
        beam[0] = 5;
        BLOCK_Drift *slit = Drift(0);
        SetSlitsX(slit, -10, 10);
        auto run = BeamRun(MClocation(0, slit, slit, slit), MClocation(2, slit, slit, slit));
        ASSERT_EQ(run->Prepare(), 2); // the beam itself
        const Tally t = Run(*run, n);
        const double p = IrwinHallShare(2);
        EXPECT_NEAR(Share(t, 1), p, 3 * StatisticalSigma(p, n));
        EXPECT_NEAR(Share(t, 1) + Share(t, MCtransmission::OpticSlits), 1.0, 1e-12);
        EXPECT_EQ(slit->McCounters.Losses[4], t.codes.at(MCtransmission::OpticSlits));
        EXPECT_EQ(slit->McCounters.Losses[0], slit->McCounters.Losses[4]);
        ExpectBalancedCounters();
        for (double x : t.x) ASSERT_LE(std::fabs(x), 10);
        delete slit;
    }
    // x': half-width 2 mrad over a 5 m drift (10 mm), slit at +-10 mm = +-1 width.
    {
        beam[0] = 0;
        beam[1] = 2;
        BLOCK_Drift *drift = Drift(5);
        SetSlitsX(drift, -10, 10);
        auto run = BeamRun(MClocation(0, drift, drift, drift), MClocation(2, drift, drift, drift));
        ASSERT_EQ(run->Prepare(), 2);
        const Tally t = Run(*run, n);
        const double p = IrwinHallShare(1), gauss = std::erf(1 / std::sqrt(2.0));
        ASSERT_GT(std::fabs(p - gauss), 2 * StatisticalSigma(p, n)); // the two shapes are told apart
        EXPECT_NEAR(Share(t, 1), p, 3 * StatisticalSigma(p, n));
        EXPECT_EQ(drift->McCounters.Losses[4], t.codes.at(MCtransmission::OpticSlits));
        ExpectBalancedCounters();
    }
}

TEST_F(TracingTest, SectorDipoleDispersesTheMomentum)
{
    beam[5] = 1; // dp/p half-width 1 %
    const double alpha = 30 * M_PI / 180, rho = 1;
    BLOCK_D *dipole = Dipole(rho, 30, BeamBrho());
    auto run = BeamRun(MClocation(0, dipole, dipole, dipole), MClocation(4, dipole, dipole, dipole));
    ASSERT_EQ(run->Prepare(), 2);
    const Tally t = Run(*run, 100000);
    ASSERT_EQ(t.codes.at(1), 100000);
    const double n = double(t.x.size());
    const double mean = std::accumulate(t.x.begin(), t.x.end(), 0.0) / n;
    double var = 0;
    for (double x : t.x) var += (x - mean) * (x - mean);
    // x = rho (1 - cos alpha) delta for a sector magnet (K. L. Brown, SLAC-75), delta r.m.s. 0.01.
    const double expected = rho * (1 - std::cos(alpha)) * 0.01 * 1000; // mm
    EXPECT_NEAR(std::sqrt(var / n), expected, 0.01 * expected);
    EXPECT_NEAR(mean, 0, 0.02);
}

TEST_F(TracingTest, TimeOfFlightBetweenTwoLayers)
{
    BLOCK_Compound *first = Matter(0);
    Drift(10);
    Drift(20);
    BLOCK_Compound *second = Matter(0);
    MClocation tof(16, second, first, second);
    auto run = BeamRun(tof, MClocation(7, second, second, second));
    ASSERT_EQ(run->Prepare(), 2);
    const double expected = 30 / Speed(100);
    double x, y;
    ASSERT_EQ(run->TraceEvent(x, y), 1);
    EXPECT_NEAR(x, expected, 1e-6);
    EXPECT_NEAR(y, 100, 1e-9);

    // From the RF: 10 MHz, t0 = 0, three periods: the time folded into 100 ns
    // plus 0, 100 or 200 ns, each about a third of the time.
    tof.RF_TOF = true;
    run = BeamRun(tof, MClocation(7, second, second, second));
    run->rfPeriods = 3;
    ASSERT_EQ(run->Prepare(), 2);
    const Tally t = Run(*run, 30000);
    int periods[3] = {0, 0, 0};
    const double folded = std::fmod(expected, 100);
    for (double v : t.x) {
        const double k = (v - folded) / 100;
        ASSERT_NEAR(k, std::round(k), 1e-6) << v;
        ASSERT_GE(k, -0.5);
        ASSERT_LT(k, 2.5);
        ++periods[int(std::lround(k))];
    }
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(periods[k] / 30000.0, 1.0 / 3, 3 * StatisticalSigma(1.0 / 3, 30000));
}

TEST_F(TracingTest, IonStoppingInTheObservedDetectorIsNotLost)
{
    OptionsRecord->strag_ene = OptionsRecord->strag_ang = 1;
    BLOCK_Compound *detector = Matter(10000); // 10 g/cm2 of silicon: 12C at 100 MeV/u stops in about 2.2
    auto run = BeamRun(MClocation(13, detector, detector, detector), MClocation(7, detector, detector, detector));
    ASSERT_EQ(run->Prepare(), 2);
    EXPECT_EQ(run->intoBlock, detector);
    const Tally t = Run(*run, 2000);
    ASSERT_EQ(t.codes.at(1), 2000);
    const double EM = 100 * Creglage(6, 6, 6).IonMass(6); // the whole kinetic energy, MeV
    for (double x : t.x) ASSERT_NEAR(x, EM, 1e-9 * EM);
    EXPECT_EQ(detector->McCounters.Losses[0], 0);

    // Observed behind it, the same ion is lost in the detector.
    BLOCK_Drift *after = Drift(1);
    run = BeamRun(MClocation(0, after, after, after), MClocation(2, after, after, after));
    ASSERT_EQ(run->Prepare(), 2);
    const Tally lost = Run(*run, 100);
    EXPECT_EQ(lost.codes.at(MCtransmission::MatterBlockPassage), 100);
    EXPECT_EQ(detector->McCounters.Losses[6], 100);
    EXPECT_EQ(after->McCounters.Stages[0], 0);
    ExpectBalancedCounters();
}

TEST_F(TracingTest, GatesRejectWhereTheyLookAndCountOnTheirOwn)
{
    const int n = 200;
    BeamAxisOffset[0] = 150; // every ion at x = 150 mm
    BLOCK_Drift *B = Drift(0);
    BLOCK_Drift *C = Drift(1);
    auto *target = static_cast<BLOCK_Cible *>(TargetBlock);
    struct Case
    {
        int condition;
        double v1, v2;
        int code;
    } cases[] = {{1, -100, 100, MCtransmission::AndGate - 1}, {2, 100, 200, MCtransmission::NotGate - 1},
                 {1, 100, 200, 1},                              {2, -100, 100, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.condition);
        MCgates[1].enabled = true;
        MCgates[1].condition = c.condition;
        MCgates[1].v1 = c.v1;
        MCgates[1].v2 = c.v2;
        MCgates[1].location = MClocation(0, B, B, B);
        auto run = BeamRun(MClocation(0, C, C, C), MClocation(2, C, C, C));
        ASSERT_EQ(run->Prepare(), 2);
        const Tally t = Run(*run, n);
        EXPECT_EQ(t.codes.at(c.code), n);
        // Tested when B is left: B passed every ion, C saw none of the rejected.
        EXPECT_EQ(B->McCounters.Stages[0], n);
        EXPECT_EQ(B->McCounters.Losses[0], 0);
        EXPECT_EQ(C->McCounters.Stages[0], c.code == 1 ? n : 0);
        EXPECT_EQ(target->GateCounters[1].Stages[0], n);
        EXPECT_EQ(target->GateCounters[1].Losses[2], c.code == 1 ? 0 : n);
        EXPECT_EQ(target->GateCounters[0].Stages[0], 0); // gate 0 does not act
        if (c.code != 1) {
            EXPECT_EQ(run->lastBlockReached, nullptr);
        }
        ExpectBalancedCounters();
    }

    // Condition 0 never acts: no rejection, no count, and its block is not traced to.
    BLOCK_Drift *far = Drift(3);
    MCgates[1].condition = 0;
    MCgates[1].location = MClocation(0, far, far, far);
    auto run = BeamRun(MClocation(0, C, C, C), MClocation(2, C, C, C));
    EXPECT_EQ(run->lastBlock, C);
    ASSERT_EQ(run->Prepare(), 2);
    const Tally t = Run(*run, n);
    EXPECT_EQ(t.codes.at(1), n);
    EXPECT_EQ(far->McCounters.Stages[0], 0);
    EXPECT_EQ(target->GateCounters[1].Stages[0], 0);
    EXPECT_EQ(run->GateValue(1), -787); // the value of a gate that does not act
}

TEST_F(TracingTest, GateAtThePlaceOfXSeesTheReturnedValue)
{
    OptionsRecord->XYresolution = 1;
    BLOCK_Compound *detector = Matter(0);
    detector->xResolution = 2; // mm
    BLOCK_Drift *after = Drift(1);
    MCgates[0].enabled = true;
    MCgates[0].condition = 1;
    MCgates[0].v1 = -1;
    MCgates[0].v2 = 1;
    MCgates[0].location = MClocation(0, detector, detector, detector);
    const int n = 20000;
    // The gate's block is passed before the end (x taken there) and is the last block.
    for (BLOCK *stopAt : {static_cast<BLOCK *>(after), static_cast<BLOCK *>(detector)}) {
        auto run = BeamRun(MClocation(0, detector, detector, detector), MClocation(0, stopAt, stopAt, stopAt));
        ASSERT_EQ(run->Prepare(), 2);
        const Tally t = Run(*run, n);
        for (double x : t.x) ASSERT_LE(std::fabs(x), 1);
        // Inside +-1 mm of a width of 2 mm: the sum-of-uniforms share at half a width.
        const double p = IrwinHallShare(0.5);
        EXPECT_NEAR(t.x.size() / double(n), p, 4 * StatisticalSigma(p, n));
        if (stopAt == detector) {
            for (size_t i = 0; i < t.x.size(); ++i) ASSERT_EQ(t.y[i], t.x[i]); // start = stop: y = x
        }
        ExpectBalancedCounters();
    }
}

namespace {
// A gas-filled separator tuned to the beam, its slits off; with gas, a cell
// of helium at 1e6 Torr over its arc, which stops 12C at 100 MeV/u.
BLOCK_GFS *GasFilled(bool gas)
{
    auto *g = static_cast<BLOCK_GFS *>(MakeBlock(BLOCK::GasFilledSeparator, nullptr, nullptr));
    g->Radius = 2;
    g->Angle = 30;
    g->SetConstructionMode(1);
    g->SetBrho(BrhoFromEnergy(100, Creglage(6, 6, 6).IonMass(6), 6));
    g->CalcMatrix(false);
    g->ApertureX.Slits.Use = g->ApertureY.Slits.Use = 0;
    g->SetGasMode(gas ? 1 : 0);
    if (gas) {
        g->SetPressure(1e6);
        g->UpdateGas();
    }
    return g;
}
} // namespace

TEST_F(TracingTest, EveryLossOnItsBlockWithItsReason)
{
    struct Row
    {
        const char *what;
        int code, reason;
        std::function<BLOCK *()> build; // builds the chain, returns the block of the loss
        double beamX = 5, beamXp = 5;
    };
    const Row rows[] = {
        {"optical block: angular acceptance", MCtransmission::OpticAcceptance, 2,
         [] {
             BLOCK_Drift *d = Drift(1);
             d->ApertureX.AcceptanceOn = 1;
             d->ApertureX.Acceptance = 2;
             return d;
         }},
        {"optical block: slits", MCtransmission::OpticSlits, 4,
         [] {
             BLOCK_Drift *d = Drift(1);
             SetSlitsX(d, -3, 3);
             return d;
         }},
        {"finger drift: a finger", MCtransmission::Finger, 4,
         [] {
             BLOCK_Drift *d = Drift(0);
             d->driftType = BLOCK_Drift::Fingers;
             d->FingerSlits[2].Use = 1;
             d->FingerSlits[2].Centre = 1;
             d->FingerSlits[2].Width = 4;
             return d;
         }},
        {"matter block: slits", MCtransmission::MatterSlits, 4,
         [] {
             BLOCK_Compound *m = Matter(0);
             SetSlitsX(m, -3, 3);
             return m;
         }},
        {"matter block: stopped", MCtransmission::MatterBlockPassage, 6, [] { return Matter(10000); }},
        {"matter block: nuclear reaction", MCtransmission::MatterBlockPassage, 5,
         [] {
             OptionsRecord->loss_reaction = 1;
             return Matter(1000);
         }},
        {"optical block: bore", MCtransmission::Bore, 8,
         [] {
             OptionsRecord->Use_bore = 1;
             BLOCK_Drift *d = Drift(2);
             // The aperture limits of X (in use from the start), a
             // rectangle: the ion at x = 5 mm is outside.
             d->ApertureShape.ApertureShape = 0;
             d->ApertureX.Slits.SetLowerLimit(-4, 0);
             d->ApertureX.Slits.SetUpperLimit(4, 0);
             return d;
         }},
        {"gas-filled separator: angular acceptance", MCtransmission::GasAcceptance, 2,
         [] {
             BLOCK_GFS *g = GasFilled(false);
             g->ApertureX.AcceptanceOn = 1;
             g->ApertureX.Acceptance = 2;
             return g;
         }},
        {"gas-filled separator: slits", MCtransmission::GasSlits, 4,
         [] {
             BLOCK_GFS *g = GasFilled(false);
             SetSlitsX(g, -3, 3);
             return g;
         }},
        {"gas-filled separator: stopped in the gas", MCtransmission::GasPassage, 6, [] { return GasFilled(true); }},
        {"unreacted beam stopped in the Target", MCtransmission::UnreactedInTarget, 6,
         [] {
             Layer(TargetBlock)->SetThickness(10000, 3);
             return TargetBlock;
         }},
        {"unreacted beam stopped in the Stripper", MCtransmission::UnreactedInStripper, 6,
         [] {
             Layer(StripperBlock)->SetThickness(10000, 3);
             return StripperBlock;
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        beam[0] = row.beamX;
        beam[1] = row.beamXp;
        BLOCK *where = row.build();
        BLOCK_Drift *end = Drift(1);
        auto run = BeamRun(MClocation(0, end, end, end), MClocation(2, end, end, end));
        ASSERT_EQ(run->Prepare(), 2);
        const Tally t = Run(*run, 400);
        const auto it = t.codes.find(row.code);
        ASSERT_NE(it, t.codes.end());
        EXPECT_EQ(where->McCounters.Losses[row.reason], it->second);
        EXPECT_EQ(where->McCounters.Losses[0], it->second);
        EXPECT_EQ(t.codes.size(), it->second == 400 ? 1u : 2u); // lost there, or passed
        // Only the ions that leave the Target enter the Stripper.
        EXPECT_EQ(StripperBlock->McCounters.Stages[0], TargetBlock->McCounters.Stages[1]);
        ExpectBalancedCounters();
        // The next row starts from the bare chain.
        while (LastBlock != StripperBlock) delete LastBlock;
        Layer(TargetBlock)->SetThickness(0, 3);
        Layer(StripperBlock)->SetThickness(0, 3);
        OptionsRecord->loss_reaction = 0;
        OptionsRecord->Use_bore = 0;
    }
}

TEST_F(TracingTest, ChargeFlagsOfABlock)
{
    OptionsRecord->ChargeStateMode = 1;
    OptionsRecord->charge = 1;
    // Target, Stripper, A (changes), N (does not), D (selecting, stage 1), B (changes), FC.
    BLOCK_Compound *A = Matter(10);
    BLOCK_Compound *N = Matter(10);
    N->ChargeStage = 0;
    BLOCK_D *D = Dipole(1, 30, BeamBrho());
    D->chargeStateIndex = 1;
    BLOCK_Compound *B = Matter(10);
    BLOCK *cup = MakeBlock(BLOCK::FaradayCup, "FC", nullptr);
    Layer(StripperBlock)->SetThickness(10, 3);
    struct Case
    {
        BLOCK *K;
        bool equilibrium;
        int flags, stage;
    } cases[] = {
        // A changes and the next is not a changer: its search meets N, D: own -> 3, stage of D.
        {A, false, 3, 1},
        // N does not change: D met first -> base | 2 = 2.
        {N, false, 2, 1},
        // The Stripper changes; A (a changer) met first -> base.
        {StripperBlock, false, 0, 0},
        {StripperBlock, true, 1, 0},
        // B: the Faraday cup met first -> base when it changes.
        {B, true, 1, 0},
        {B, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.K->name);
        SCOPED_TRACE(c.equilibrium);
        OptionsRecord->ChargeState = c.equilibrium ? 3 : 0;
        OptionsRecord->EquilibriumMode = 1;
        auto run = BeamRun(MClocation(0, D, D, D), MClocation(2, D, D, D));
        run->Prepare();
        EXPECT_EQ(run->equilibriumDraw, c.equilibrium);
        run->stage = 0;
        EXPECT_EQ(run->ChargeChangeFlags(c.K), c.flags);
        EXPECT_EQ(run->stage, c.stage);
    }
    // Behind the selecting block: a non-changer before the cup gives 0; the
    // Stripper before a cup gives 3, and so does the Target when the Stripper
    // does not change charges.
    B->ChargeStage = 0;
    auto run = BeamRun(MClocation(0, D, D, D), MClocation(2, D, D, D));
    run->Prepare();
    EXPECT_EQ(run->ChargeChangeFlags(B), 0);
    cup->enabled = true;
    for (BLOCK *b : {static_cast<BLOCK *>(A), static_cast<BLOCK *>(N), static_cast<BLOCK *>(D),
                     static_cast<BLOCK *>(B)})
        b->enabled = false;
    EXPECT_EQ(run->ChargeChangeFlags(StripperBlock), 3);
    Layer(StripperBlock)->SetThickness(0, 3);
    EXPECT_EQ(run->ChargeChangeFlags(TargetBlock), 3);
    // Without charge draws: -1.
    OptionsRecord->charge = 0;
    run->Prepare();
    EXPECT_EQ(run->ChargeChangeFlags(StripperBlock), -1);
}

TEST_F(TracingTest, StageChargeThatDiffersWithoutAChangerIsLost)
{
    OptionsRecord->ChargeStateMode = 1;
    OptionsRecord->charge = 0; // the ion takes the stage's charge behind a changer
    OptionsRecord->StageCount = 2;
    OptionsRecord->AZQ_Xsigma = 0; // q observed without its identification width
    Ccalc carbon(6, 6);
    ASSERT_EQ(carbon.stageCount, 2);
    carbon.stageCharges[1] = 5;
    const double brho6 = BeamBrho(), brho5 = brho6 * 6 / 5;
    BLOCK_D *first = Dipole(2, 10, brho6);
    BLOCK_Compound *changer = Matter(1);
    changer->ChargeStage = 0; // not a changer until switched on below
    BLOCK_D *second = Dipole(2, 10, brho5);
    second->chargeStateIndex = 1;
    for (bool changes : {false, true}) {
        SCOPED_TRACE(changes);
        changer->ChargeStage = changes;
        EXPECT_EQ(second->HasChargeChangerBefore(), changes);
        MCtransmission run(carbon, 0, MClocation(29, second, second, second), MClocation(0, second, second, second),
                           nullptr, false, false);
        ASSERT_EQ(run.Prepare(), 2);
        EXPECT_TRUE(run.takeStageCharge);
        const Tally t = Run(run, 50);
        if (changes) {
            EXPECT_EQ(t.codes.at(1), 50);
            EXPECT_EQ(t.x.front(), 5); // q at the second stage
        } else {
            EXPECT_EQ(t.codes.at(MCtransmission::WrongCharge), 50);
            EXPECT_EQ(second->McCounters.Losses[7], 50);
            EXPECT_EQ(first->McCounters.Losses[0], 0);
        }
        ExpectBalancedCounters();
    }
}

TEST_F(TracingTest, EnergyDepositionProfileAddsUpToTheWholeEnergy)
{
    BLOCK_Compound *detector = Matter(10000); // stops 12C at 100 MeV/u in about a fifth of it
    // x: the energy lost so far (13) against the deposition per mm (15) in the detector.
    auto run = BeamRun(MClocation(13, detector, detector, detector), MClocation(15, detector, detector, detector));
    ASSERT_TRUE(run->depositionMode);
    EXPECT_EQ(run->depositionBlock, detector);
    ASSERT_EQ(run->Prepare(), 2);
    double x, y;
    ASSERT_EQ(run->TraceEvent(x, y), 1);
    const distribution &lost = *run->depositionX, &perMm = *run->depositionY;
    ASSERT_EQ(lost.n, run->depositionPoints);
    // Over the detector's thickness in mm: 10 g/cm2 of silicon at 2.33 g/cm3.
    EXPECT_NEAR(lost.last, 10 / 2.33 * 10, 0.1);
    EXPECT_NEAR(perMm.last, lost.last, 1e-12);
    const double EM = 100 * Creglage(6, 6, 6).IonMass(6);
    EXPECT_EQ(lost.values[0], 0);
    EXPECT_NEAR(lost.values[lost.n], EM, 1e-6 * EM); // every MeV is deposited, none beyond the stop
    double sum = 0;
    for (int i = 1; i <= lost.n; ++i) {
        ASSERT_GE(lost.values[i], lost.values[i - 1]);
        ASSERT_GE(perMm.values[i], 0);
        sum += perMm.values[i] * lost.step;
    }
    EXPECT_NEAR(sum, EM, 1e-6 * EM);
    // The Bragg peak: the largest deposition lies in the last slices before the stop.
    const int peak = int(std::max_element(perMm.values + 1, perMm.values + perMm.n + 1) - perMm.values);
    EXPECT_GT(perMm.values[peak], 3 * perMm.values[1]);
    EXPECT_EQ(perMm.values[perMm.n], 0);
}

TEST_F(TracingTest, RayFileLocationsRecordTheirValuesAndExtendTheTracing)
{
    BLOCK_Drift *first = Drift(1);
    BLOCK_Compound *detector = Matter(10000); // stops the ion
    RayFileSettings rays;
    rays.Nlocations = 1;
    rays.blocks[0] = detector;
    rays.Nfields = 2;
    rays.order[0] = 0;  // X
    rays.order[1] = 15; // Range (mm): read inside the block
    beam[0] = 3;
    MCtransmission run(Ccalc(6, 6), 0, MClocation(0, first, first, first), MClocation(7, first, first, first),
                       &rays, true, false);
    // Nothing plotted needs the detector, the ray file does: traced into it.
    EXPECT_EQ(run.lastBlock, detector);
    EXPECT_EQ(run.intoBlock, detector);
    ASSERT_EQ(run.Prepare(), 2);
    double x, y;
    ASSERT_EQ(run.TraceEvent(x, y), 1); // stopping in the block read inside is no loss
    EXPECT_EQ(detector->McCounters.Stages[0], 1);
    EXPECT_EQ(first->rayValues[0], first->McSnapshot[0]);
    EXPECT_EQ(first->rayValues[7], 100);
    // The range in the detector at its entrance: that of 12C at 100 MeV/u in
    // silicon (no straggling), in mm along the path.
    const double range = Creglage(6, 6, 6).Range(100, *detector->material);
    const double mm = range / detector->material->Thickness(3) * detector->material->Thickness(6); // unit 6: mm
    EXPECT_NEAR(detector->rayValues[15], mm, 1e-6 * mm);
    EXPECT_EQ(detector->rayValues[14], 100 * Creglage(6, 6, 6).IonMass(6)); // its whole energy
}
