// The energy with which an ion reaches a block, and the tuning of the
// spectrometer to the setting fragment.
#include "core/nuclei/kinematics.h"
#include "optics/block_dipole.h"
#include "optics/block_gfs.h"
#include "optics/block_matter.h"
#include "transmission/tuning.h"

#include "tests/support/chain_fixture.h"
#include "tests/transmission/ame_masses.h"
#include "tests/transmission/matter_fixture.h"

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

class IonEnergyAtBlockTest : public FactoryChainTest
{
protected:
    static BLOCK_Compound *Layer(double mgPerCm2)
    {
        auto *m = static_cast<BLOCK_Compound *>(MakeBlock(BLOCK::Material, nullptr, nullptr));
        m->SetThickness(mgPerCm2, 3);
        return m;
    }
};

} // namespace

TEST_F(IonEnergyAtBlockTest, FromTheDipoleBeforeThroughTheMatterBetween)
{
    // With the stand-in loss of 0.01 MeV/u per mg/cm2:
    // Stripper | M(100) D(2 Tm) M(50) M(70, disabled) M(0) B | M(30)
    EnergyAfterService = LinearLoss;
    Projectile = new Cproj(18, 22, 18, 100, 1, 1);
    BLOCK *m1 = Layer(100);
    auto *d = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, nullptr, nullptr));
    d->SetBrho(2);
    Layer(50);
    Layer(70)->enabled = false;
    Layer(0);
    BLOCK *b = MakeBlock(BLOCK::Drift, nullptr, nullptr);
    Layer(30);
    const Creglage ion(16, 24, 16);

    // The dipole passes p = Brho q c for the fully stripped ion; the given
    // energy is not used.
    const double atDipole = ion.EnergyFromMomentum(MomentumFromBrho(2, 16), 0);
    for (double given : {-1.0, 0.0, 50.0}) EXPECT_NEAR(IonEnergyAtBlock(ion, b, given), atDipole - 0.5, 1e-9);
    // Right behind the dipole: nothing between.
    EXPECT_NEAR(IonEnergyAtBlock(ion, BLOCK::NextEnabled(d), 7), atDipole, 1e-9);

    // Without a selecting block before: a given energy >= 0 is returned
    // unchanged; -1 starts behind the stripper at the beam's energy per
    // nucleon (no production stage here) and slows in the first layer.
    EXPECT_EQ(IonEnergyAtBlock(ion, d, 50), 50);
    EXPECT_EQ(IonEnergyAtBlock(ion, d, 0), 0);
    EXPECT_NEAR(IonEnergyAtBlock(ion, d, -1), 100 - 1.0, 1e-9);
    EXPECT_NEAR(IonEnergyAtBlock(ion, m1, -1), 100, 1e-9);
    // A block before the stripper collects nothing.
    EXPECT_NEAR(IonEnergyAtBlock(ion, TargetBlock, -1), 100, 1e-9);
}

namespace {

// Rigidity (T m) of momentum p (MeV/c) at charge q. The program's constants
// (3.107129578 T m per u and 931.494061 MeV per u) agree with
// c = 299.792458 MeV/(T m) to 5e-8, hence the tolerance of Near.
double Brho(double p, double q)
{
    return p / (299.792458 * q);
}
void Near(double value, double expected)
{
    EXPECT_NEAR(value, expected, 1e-7 * std::fabs(expected));
}

// The chain tuned to the setting fragment 42S (fully stripped) made by the
// 48Ca beam; the stripper's exit momenta are set by the test through the
// step observer (a Gaussian of mean p0), and the matter in the chain loses
// 0.01 MeV/u per mg/cm2.
class TuningTest : public TransportTest
{
protected:
    double p0 = 0;
    std::vector<TransportStep> steps;
    std::unique_ptr<AmeMasses> masses;
    void SetUp() override
    {
        TransportTest::SetUp();
        masses = std::make_unique<AmeMasses>();
        EnergyAfterService = LinearLoss;
        p0 = SettingFragment->MomentumFromEnergy(120, 0);
        TransportStepObserver = [this](TransportStep s, BLOCK *b, Ccalc &, double r) {
            steps.push_back(s);
            if (s == TransportStep::StripperMatter)
                b->ExitMomentum->SetGaussian(-0.03 * p0, 0.03 * p0, p0, p0 * 0.005);
            return r;
        };
    }
    void TearDown() override
    {
        masses.reset();
        TransportTest::TearDown();
    }
    // The stripper's mean exit momentum, as the tuning takes it.
    static double Exit() { return StripperBlock->ExitMomentum->Mean(); }
    static BLOCK_D *Dipole(const char *name)
    {
        return static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, name, nullptr));
    }
    static BLOCK *Layer(double mgPerCm2)
    {
        auto *m = static_cast<BLOCK_Compound *>(MakeBlock(BLOCK::Material, nullptr, nullptr));
        m->SetThickness(mgPerCm2, 3);
        return m;
    }
    // p carried through t mg/cm2 with the stand-in loss.
    static double Through(double p, double t)
    {
        const Creglage &ion = *SettingFragment;
        return ion.MomentumFromEnergy(ion.EnergyFromMomentum(p, 0) - 0.01 * t, 0);
    }
};

} // namespace

TEST_F(TuningTest, TheUnreactedBeamAlwaysTakesTheNarrowPath)
{
    BLOCK_D *d1 = Dipole("D1");
    Layout();
    delete SettingFragment;
    SettingFragment = new Creglage(20, 28, 20);
    p0 = SettingFragment->MomentumFromEnergy(130, 0);
    OptionsRecord->Reaction = 3; // a fission-type mechanism
    OptionsRecord->BrhoMaxMean = 1;
    OptionsRecord->BrhoMaxMeanLeftRight = 3; // the wide path would take the upper half
    EXPECT_EQ(TuneSpectrometer(), 1);
    Near(d1->GetBrho(), Brho(Exit(), 20));
    for (TransportStep s : steps) EXPECT_NE(s, TransportStep::ReactionInTarget);
}

TEST_F(TuningTest, NoBeamOrNoFragmentOutOfTheStripper)
{
    BLOCK_D *d1 = Dipole("D1");
    d1->SetBrho(3);
    Layout();
    p0 = 0;
    TransportStepObserver = [](TransportStep s, BLOCK *b, Ccalc &, double r) {
        if (s == TransportStep::StripperMatter) b->ExitMomentum->Clear();
        return r;
    };
    EXPECT_EQ(TuneSpectrometer(), -2);
    EXPECT_EQ(d1->GetBrho(), 0);
    Projectile->energy = 0;
    EXPECT_EQ(TuneSpectrometer(), -1);
}

TEST_F(TuningTest, FromTheNeighbours)
{
    // D1 | M(100) | G(gas filled) | D2 | RF
    BLOCK_D *d1 = Dipole("D1");
    d1->SetBrho(2);
    Layer(100);
    auto *gfs = static_cast<BLOCK_GFS *>(MakeBlock(BLOCK::GasFilledSeparator, "G", nullptr));
    gfs->Gas().SetThickness(50, 3);
    BLOCK_D *d2 = Dipole("D2");
    d2->SetBrho(1.5);
    auto *rf = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::RfSeparator, "RF", nullptr));
    Layout();
    const double pD1 = d1->SettingMomentum();

    // Upstream into the gas-filled separator: its own gas counts.
    const double expected = Through(Through(pD1, 100), 50);
    gfs->TuneToMomentum(expected);
    const double reference = gfs->GetBrho();
    gfs->SetBrho(0.5);
    EXPECT_NEAR(SetBrhoFromUpstream(gfs), reference, 1e-9);

    // Downstream from it: its gas and the layer are added back.
    d1->SetBrho(1.9);
    const double pG = gfs->SettingMomentum();
    Near(SetBrhoFromDownstream(d1), Brho(Through(Through(pG, -50), -100), 16));

    // No selecting block behind: 0, nothing changed.
    rf->enabled = false;
    EXPECT_EQ(SetBrhoFromDownstream(d2), 0);
    EXPECT_EQ(d2->GetBrho(), 1.5);
    rf->enabled = true;
    // An RF separator selects no momentum of its own: it is tuned by its
    // phase and answers the rigidity of the block before it.
    EXPECT_NEAR(SetBrhoFromUpstream(rf), d2->GetBrho(), 1e-9);
}

TEST_F(TuningTest, CentringTheFragmentBetweenTheSlits)
{
    BLOCK_D *d1 = Dipole("D1");
    BLOCK *drift = MakeBlock(BLOCK::Drift, "Q", nullptr);
    Layout();
    const double D = 2.5; // (x|delta), mm per per cent
    d1->SetBrho(2);
    d1->Maps.Own(0, 5) = D;
    *WorkingRow = Ccalc(16, 26);
    WorkingRow->EnsureResults();
    WorkingRow->values[Ccalc::EnergyAfterTargetColumn] = 120;
    d1->ApertureX.PositionUncut->SetGaussian(-10, 10, 1, 1); // centred on +1 mm
    for (BLOCK *b : {static_cast<BLOCK *>(d1), drift}) b->ApertureX.Slits.Use = b->ApertureY.Slits.Use = 0;

    // No slit on behind: centred on 0 mm.
    double delta = (0 - 1) / D;
    EXPECT_EQ(CentreFragmentInSlits(d1), 1);
    EXPECT_NEAR(d1->GetBrho(), 2 * (1 - delta / 100), 1e-9);

    // A slit pair centred at +3 mm on the drift behind.
    drift->ApertureX.Slits.SetEdges(-2, 8, 0, 0);
    drift->ApertureX.Slits.Use = 1;
    d1->SetBrho(2);
    d1->Maps.Own(0, 5) = D;
    delta = (3 - 1) / D;
    CentreFragmentInSlits(d1);
    EXPECT_NEAR(d1->GetBrho(), 2 * (1 - delta / 100), 1e-9);

    // Without dispersion (both below 1e-4) nothing changes.
    d1->SetBrho(2);
    d1->Maps.Own(0, 5) = 9e-5;
    d1->Maps.Own(2, 5) = -9e-5;
    EXPECT_EQ(CentreFragmentInSlits(d1), 1);
    EXPECT_EQ(d1->GetBrho(), 2);
}

namespace {

// The tuning with the matter steps of the target and the stripper and the
// energy loss from the range tables: a 48Ca beam of 0.01 % momentum spread
// at 140 MeV/u on 180 mg/cm2 of beryllium, a stripper of no thickness and
// the dipole D1 behind it.
class TunedChainTest : public MatterTransportTest
{
protected:
    TunedChainTest() : MatterTransportTest(0.01) {}
    BLOCK_D *D1() const { return static_cast<BLOCK_D *>(dipole); }
    static BLOCK *Layer(double mgPerCm2)
    {
        auto *m = static_cast<BLOCK_Compound *>(MakeBlock(BLOCK::Material, nullptr, nullptr));
        m->SetThickness(mgPerCm2, 1);
        return m;
    }
    // p (MeV/c) of the setting fragment carried through the layer of block b.
    static double Through(double p, const BLOCK *b)
    {
        const Creglage &ion = *SettingFragment;
        const Compound &m = *b->material;
        return ion.MomentumFromEnergy(ion.EnergyAfter(ion.EnergyFromMomentum(p, 0), m, m.Thickness(3)), 0);
    }
};

} // namespace

TEST_F(TunedChainTest, RoundTripOfTheBeamThroughTheFirstRigidity)
{
    const Creglage beam(20, 28, 20);
    *SettingFragment = beam;
    Layout();
    ASSERT_EQ(TuneSpectrometer(), 1);
    // The stripper's mean exit momentum is the beam's momentum after the
    // target: the energy after 180 mg/cm2 from the range table of the beam.
    const double t = Target()->Thickness(3);
    const double p = StripperBlock->ExitMomentum->Mean();
    EXPECT_NEAR(p, beam.MomentumFromEnergy(beam.EnergyAfter(140, *Target()->material, t), 0), 1e-4 * p);
    Near(D1()->GetBrho(), Brho(p, 20));

    EXPECT_NEAR(BeamEnergyFromFirstBrho(20), 140, 0.14);
    EXPECT_NEAR(TargetThicknessFromFirstBrho(20), t, 0.01 * t);

    // Tuned for charge 19: charge 20 would need more than the beam energy.
    SettingFragment->SetAllCharges(19);
    ASSERT_EQ(TuneSpectrometer(), 1);
    Near(D1()->GetBrho(), Brho(StripperBlock->ExitMomentum->Mean(), 19));
    EXPECT_EQ(TargetThicknessFromFirstBrho(20), -1);
}

TEST_F(TunedChainTest, EveryOpticalBlockGetsTheMomentumCarriedThroughTheMatterBeforeIt)
{
    // Stripper | D1 | M(300) | Q | M(200) | D2 | FC | D3, 42S fully stripped.
    BLOCK *m1 = Layer(300);
    auto *q = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Drift, "Q", nullptr));
    BLOCK *m2 = Layer(200);
    auto *d2 = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D2", nullptr));
    MakeBlock(BLOCK::FaradayCup, "FC", nullptr);
    auto *d3 = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D3", nullptr));
    d3->SetBrho(7);
    *SettingFragment = Creglage(16, 26, 16);
    Layout();
    ASSERT_EQ(TuneSpectrometer(), 1);
    const double p = StripperBlock->ExitMomentum->Mean();
    ASSERT_GT(p, 0);
    Near(D1()->GetBrho(), Brho(p, 16));
    const double p1 = Through(p, m1);
    ASSERT_LT(p1, p);
    Near(q->SettingMomentum(), p1);
    Near(d2->GetBrho(), Brho(Through(p1, m2), 16));
    EXPECT_EQ(d3->GetBrho(), 7); // behind the Faraday cup
}

TEST_F(TunedChainTest, TransportingAgainPutsTheFragmentBetweenTheSlits)
{
    // D1 with 2.5 mm per per cent in X and a slit pair at -2 and +8 mm on
    // the drift F1 behind it; the mean position there is the one that counts.
    BlockMatrixFeature &m = *dipole->MatrixFeature();
    const double D = 2.5;
    auto *drift = MakeBlock(BLOCK::Drift, "F1", nullptr);
    *SettingFragment = Creglage(16, 26, 16);
    Layout();
    ASSERT_EQ(TuneSpectrometer(), 1);
    m.Own.SetIdentity();
    m.Own(0, 5) = D;
    m.Laboratory = m.Cumulative = m.Own;
    m.OwnXD = D;
    drift->ApertureX.Slits.SetEdges(-2, 8, 0, 0);
    drift->ApertureX.Slits.Use = 1;
    // D1 1 % above its tuning, so that the setting fragment starts away from
    // the slits' centre (at about -2.5 mm).
    D1()->SetBrho(D1()->GetBrho() * 1.01);
    auto run = [&] {
        *WorkingRow = Fragment(16, 26, 10);
        EXPECT_GT(WorkingRow->Transport(nullptr, nullptr, 0, true, false), 0);
        return drift->ApertureX.PositionUncut->Mean();
    };
    const double before = run();
    ASSERT_GT(std::fabs(before - 3), 1);
    EXPECT_EQ(CentreFragmentInSlits(dipole), 1);
    EXPECT_NEAR(run(), 3, 0.1);
}
