// The grown block chain: naming and renumbering, editing, walks, distances,
// the momentum at a block, matter blocks, the optical base, rotation, shift
// and fit blocks, and the cumulative second-order maps.
#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/block_services.h"

#include "tests/support/beam_line_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// A selecting block tuned to a fixed momentum.
class TunedDipole : public BLOCK_Optic
{
public:
    double p;
    TunedDipole(double momentum, const char *name = nullptr, BLOCK *after = nullptr)
        : BLOCK_Optic(Dipole, name, after), p(momentum)
    {
    }
    double CalcMomentum(const Creglage &, double, bool) override { return p; }
};

// A stand-in energy loss for the walks: 0.01 MeV/u per mg/cm2 (a negative
// thickness gives the energy back).
double LinearLoss(const Celement &, double e, const Compound &, double thickness)
{
    return e - 0.01 * thickness;
}

class BlockTest : public BeamLineTest
{
    EnergyAfterFunction savedEnergyAfter = EnergyAfterService;

protected:
    void TearDown() override
    {
        BeamLineTest::TearDown();
        EnergyAfterService = savedEnergyAfter;
        delete BeamEmittance;
        BeamEmittance = nullptr;
    }
    static BLOCK_Optic *Optic(int kind, const char *name = nullptr, BLOCK *after = nullptr)
    {
        return new BLOCK_Optic(kind, name, after);
    }
    static BLOCK_M *Material(double mgPerCm2, BLOCK *after = nullptr)
    {
        auto *m = new BLOCK_M(BLOCK::Material, nullptr, 14, after);
        m->SetThickness(mgPerCm2, 3);
        return m;
    }
};

} // namespace

TEST_F(BlockTest, InsertionRenamesAndRenumbers)
{
    BLOCK *d1 = Optic(BLOCK::Dipole);
    BLOCK *d2 = Optic(BLOCK::Dipole);
    BLOCK *user = Optic(BLOCK::Dipole, "Last bend");
    EXPECT_STREQ(d1->name, "Dipole 1");
    EXPECT_STREQ(d2->name, "Dipole 2");
    EXPECT_EQ(user->ordinal, 3);
    EXPECT_STREQ(d1->longKindName, "Dispersive (M-dipole)");

    BLOCK *inserted = Optic(BLOCK::Dipole, nullptr, d1);
    EXPECT_EQ(inserted->ordinal, 2);
    EXPECT_STREQ(inserted->name, "Dipole 2");
    EXPECT_EQ(d2->ordinal, 3);
    EXPECT_STREQ(d2->name, "Dipole 3");
    EXPECT_EQ(user->ordinal, 4);
    EXPECT_STREQ(user->name, "Last bend");
    EXPECT_STREQ(d2->ShortLabel(), "D3");
    EXPECT_EQ(d2->OrdinalInKind(inserted), 2);
    EXPECT_EQ(BLOCK::FindOfKind(BLOCK::Dipole, 3), d2);
    EXPECT_EQ(BLOCK::RenumberKind(BLOCK::Dipole), 4);

    // Clearing the user name gives the generated one back.
    user->SetName(nullptr, false);
    EXPECT_STREQ(user->name, "Dipole 4");

    BLOCK *s1 = Optic(BLOCK::Drift);
    BLOCK *s2 = Optic(BLOCK::Drift);
    BLOCK *s3 = Optic(BLOCK::Drift);
    delete s2;
    EXPECT_EQ(s3->ordinal, 2);
    EXPECT_STREQ(s3->name, "Drift 2");
    EXPECT_EQ(s1->next, s3);
    // The fixed blocks keep their names.
    EXPECT_STREQ(TargetBlock->name, "Target");
    EXPECT_EQ(TargetBlock->ordinal, 1);
}

TEST_F(BlockTest, SwapAndMoveKeepTheChainConsistent)
{
    BLOCK *a = Optic(BLOCK::Drift);
    BLOCK *b = Optic(BLOCK::Dipole);
    BLOCK *c = Optic(BLOCK::Drift);
    BLOCK *d = Optic(BLOCK::Dipole);
    auto order = [] {
        std::string s;
        for (BLOCK *x = FirstBlock; x; x = x->next) {
            s += x->ShortLabel();
            s += x->next && x->next->prev != x ? "!" : " ";
        }
        return s;
    };
    BLOCK::SwapBlocks(a, c); // not adjacent
    EXPECT_EQ(order(), "T1 R1 S1 D1 S2 D2 ");
    EXPECT_EQ(c->ordinal, 1); // renumbered in the new order
    BLOCK::SwapBlocks(d, a);  // adjacent, given in reverse order
    EXPECT_EQ(order(), "T1 R1 S1 D1 D2 S2 ");
    EXPECT_EQ(LastBlock, a);
    BLOCK::SwapBlocks(b, b);
    EXPECT_EQ(order(), "T1 R1 S1 D1 D2 S2 ");

    BLOCK::MoveAfter(b, LastBlock);
    EXPECT_EQ(LastBlock, b);
    EXPECT_EQ(BLOCK::PrevEnabled(b), a);
    EXPECT_EQ(d->ordinal, 1);
    EXPECT_EQ(b->ordinal, 2);
    BLOCK::MoveAfter(TargetBlock, b); // the head never moves
    EXPECT_EQ(FirstBlock, TargetBlock);
    BLOCK::MoveAfter(b, nullptr);
    EXPECT_EQ(LastBlock, b);
}

TEST_F(BlockTest, WalksSkipDisabledBlocksButExamineTheStart)
{
    BLOCK *d1 = Optic(BLOCK::Dipole);
    BLOCK *fit = new BLOCK_Fit(nullptr, nullptr);
    BLOCK *drift = Optic(BLOCK::Drift);
    BLOCK *cup = new BLOCK_FC(nullptr, nullptr);
    BLOCK *d2 = Optic(BLOCK::Dipole);
    BLOCK *off = Optic(BLOCK::Drift);
    off->enabled = false;

    EXPECT_EQ(BLOCK::NextEnabled(d2), nullptr); // only a disabled block follows
    EXPECT_EQ(BLOCK::NextNonFit(d1), drift);
    EXPECT_EQ(BLOCK::PrevEnabledNonFit(drift), d1);
    EXPECT_EQ(BLOCK::NextNonFit(d2), off);
    // A disabled start block is examined.
    d2->enabled = false;
    EXPECT_EQ(BLOCK::FindSelectingBack(d2), d2);
    EXPECT_EQ(BLOCK::FindEnabledOfKind(BLOCK::Dipole, 2), nullptr);
    EXPECT_EQ(BLOCK::FindOfKind(BLOCK::Dipole, 2), d2);
    d2->enabled = true;
    EXPECT_EQ(BLOCK::FindEnabledOfKind(BLOCK::Dipole, 2), d2);
    EXPECT_EQ(BLOCK::FindEnabledOfKind(BLOCK::Target, 1), TargetBlock);

    EXPECT_FALSE(BLOCK::HasOpticalFrom(cup, true)); // the cup ends the walk
    EXPECT_TRUE(BLOCK::HasOpticalFrom(cup, false));
    EXPECT_EQ(BLOCK::FindSelectingForward(drift, true), nullptr);
    EXPECT_EQ(BLOCK::FindSelectingForward(drift, false), d2);
    EXPECT_EQ(BLOCK::FindKindForward(StripperBlock, BLOCK::Drift, true), drift);
    EXPECT_EQ(BLOCK::FindOpticalBack(StripperBlock), nullptr);
    EXPECT_TRUE(BLOCK::HasSelectingBefore(drift));
    EXPECT_FALSE(BLOCK::HasOpticalBefore(StripperBlock));
    EXPECT_EQ(FirstFaradayCup(), cup);
    EXPECT_TRUE(BLOCK::HasFaradayCupBefore(d2));
    EXPECT_FALSE(BLOCK::HasFaradayCupBefore(cup));
    EXPECT_TRUE(BLOCK::IsBefore(d1, d2));
    EXPECT_FALSE(BLOCK::IsBefore(d2, d1));
    EXPECT_TRUE(BLOCK::IsBefore(fit, fit));
}

TEST_F(BlockTest, DistancesCountEnabledOpticalLengths)
{
    BLOCK *d1 = Optic(BLOCK::Dipole);
    d1->length = 2.5;
    BLOCK *m = Material(10);
    m->length = 100; // matter has no length
    BLOCK *d2 = Optic(BLOCK::Dipole);
    d2->length = 4;
    BLOCK *s = Optic(BLOCK::Drift);
    EXPECT_EQ(TargetBlock->DistanceToEntrance(), 0);
    EXPECT_DOUBLE_EQ(s->DistanceToEntrance(), 6.5);
    EXPECT_DOUBLE_EQ(d2->DistanceToExit(), 6.5);
    d1->enabled = false;
    EXPECT_DOUBLE_EQ(s->DistanceToEntrance(), 4);
    EXPECT_EQ(d1->GetLength(false), 0);
    EXPECT_EQ(d1->GetLength(true), 2.5);
    m->SetLength(3, true);
    EXPECT_EQ(m->length, 100);
}

TEST_F(BlockTest, MomentumAtABlock)
{
    EnergyAfterService = LinearLoss;
    Creglage ion(6, 6, 6);
    const auto momentum = [&](double e) { return ion.MomentumFromEnergy(e, 0); };
    const auto energy = [&](double p) { return ion.EnergyFromMomentum(p, 0); };

    // Without a selecting block: the momentum of the energy behind the stripper.
    EXPECT_DOUBLE_EQ(StripperBlock->CalcMomentum(ion, 100, false), momentum(100));

    // dipole 1 (tuned to p0), 50 mg/cm2 absorber, wedge (80 mg/cm2), dipole 2.
    const double p0 = momentum(200);
    TunedDipole *d1 = new TunedDipole(p0);
    BLOCK_M *absorber = Material(50);
    BLOCK_M *wedge = Material(80); // a layer in the place of the wedge
    new TunedDipole(momentum(150));
    // At the wedge: reduced by the absorber (200 - 0.5 MeV/u), not by the wedge.
    EXPECT_NEAR(wedge->CalcMomentum(ion, -1, false), momentum(199.5), 1e-9 * p0);
    EXPECT_NEAR(wedge->GetEnergyAfter(ion, -1, false), 199.5 - 0.8, 1e-9);
    // A disabled absorber does not count.
    absorber->enabled = false;
    EXPECT_NEAR(wedge->CalcMomentum(ion, -1, false), p0, 1e-9 * p0);
    absorber->enabled = true;
    EXPECT_NEAR(energy(absorber->CalcMomentum(ion, -1, false)), 200, 1e-9);

    // Ahead search: a layer before the first dipole gets the dipole's momentum
    // carried back through itself (energy raised by 0.2 MeV/u).
    BLOCK_M *early = Material(20, StripperBlock);
    EXPECT_NEAR(energy(early->CalcMomentum(ion, 100, true)), 200.2, 1e-9);
    // Without the search it starts behind the stripper.
    EXPECT_NEAR(energy(early->CalcMomentum(ion, 100, false)), 100, 1e-9);
    // The target lies before the stripper: nothing between is applied.
    EXPECT_NEAR(energy(TargetBlock->CalcMomentum(ion, 100, false)), 100, 1e-9);
    (void)d1;
}

// A selecting block with no momentum operation of its own reaches the base
// operation for itself; asked again there, it would recurse without end.
TEST_F(BlockTest, ASelectingBlockWithoutItsOwnMomentumIsNotAskedAgainForIt)
{
    Creglage ion(6, 6, 6);
    BLOCK_Optic *plain = new BLOCK_Optic(BLOCK::Dipole, nullptr, nullptr);
    ASSERT_TRUE(plain->IsSelecting());
    EXPECT_DOUBLE_EQ(plain->CalcMomentum(ion, 100, false), ion.MomentumFromEnergy(100, 0));
}

TEST_F(BlockTest, ASelectingBlockFoundAheadThatIsTheBlockItselfAnswersAlone)
{
    // A solenoid has no momentum operation of its own: searching ahead from
    // it finds itself first, and its answer is the base one without a search
    // ahead (the energy behind the stripper), not the dipole's after it.
    Creglage ion(6, 6, 6);
    BLOCK_Optic *solenoid = new BLOCK_Optic(BLOCK::Solenoid, nullptr, nullptr);
    ASSERT_TRUE(solenoid->IsSelecting());
    new TunedDipole(ion.MomentumFromEnergy(300, 0));
    EXPECT_DOUBLE_EQ(solenoid->CalcMomentum(ion, 100, true), ion.MomentumFromEnergy(100, 0));
    // A tuned block before it is not searched for a solenoid's own answer
    // either way: step 1 passes solenoids by, the dipole before answers.
    TunedDipole *before = new TunedDipole(ion.MomentumFromEnergy(250, 0), nullptr, StripperBlock);
    EXPECT_DOUBLE_EQ(solenoid->CalcMomentum(ion, 100, true), before->p);
}

TEST_F(BlockTest, MatterBlocksHoldMaterialAndCombineFactors)
{
    BLOCK_M *m = Material(30);
    EXPECT_EQ(m->category, 1);
    EXPECT_EQ(m->material, static_cast<Compound *>(m));
    EXPECT_EQ(m->ingredients[0].Z, 14);
    EXPECT_EQ(m->ApertureX.Slits.Use, 0);
    EXPECT_EQ(m->ApertureY.Slits.Show, 0);
    EXPECT_EQ(m->ApertureX.AcceptanceOn, 0);
    EXPECT_EQ(m->ApertureShape.SlitsShape, 1);
    EXPECT_EQ(m->Transmission(nullptr), 1);
    EXPECT_DOUBLE_EQ(m->GetThickness(5, -3), 30);
    EXPECT_EQ(m->Calibrations[1].name, QString("MeV"));

    // Aperture and matter factors multiply: 0.5 * 0.8 * 0.9 * 1 * 0.25 * 0.5 * 0.4.
    m->ApertureX.SlitFactor = 0.5;
    m->ApertureY.SlitFactor = 0.8;
    m->ApertureX.AngleFactor = 0.9;
    m->UnreactedFactor = 0.25;
    m->ChargeStateFactor = 0.5;
    m->UnstoppedFactor = 0.4;
    m->firstColumn = 2;
    m->columnCount = 8;
    double row[12];
    std::fill(row, row + 12, -1.0);
    const double expected = 0.5 * 0.8 * 0.9 * 0.25 * 0.5 * 0.4;
    EXPECT_DOUBLE_EQ(m->Transmission(row), expected);
    const double columns[] = {expected, 0.5, 0.8, 0.9, 1, 0.25, 0.5, 0.4};
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(row[2 + i], columns[i]) << i;
    EXPECT_EQ(row[10], -1.0); // column +8 is the target's
    EXPECT_EQ(m->ResetTransmission(), 1);
    EXPECT_EQ(m->Transmission(nullptr), 1);

    auto *target = static_cast<BLOCK_Cible *>(TargetBlock);
    target->SecondaryCoefficient = 0.5;
    target->UnreactedFactor = 0.8;
    target->firstColumn = 0;
    target->columnCount = 9;
    double trow[9] = {0};
    EXPECT_DOUBLE_EQ(target->Transmission(trow), 0.4);
    EXPECT_DOUBLE_EQ(trow[0], 0.4);
    EXPECT_DOUBLE_EQ(trow[8], 0.5);
    const int32_t saved = DistributionPointCount;
    DistributionPointCount = 16;
    target->ResetTransmission();
    DistributionPointCount = saved;
    EXPECT_EQ(target->SecondaryCoefficient, 1);
    EXPECT_EQ(target->GroupX.Members[0]->n, 16);
    EXPECT_EQ(target->ApertureX.Angle->n, 16);
    EXPECT_EQ(target->ReactionMaterial, 1);
    EXPECT_EQ(static_cast<BLOCK_Stripper *>(StripperBlock)->ReactionMaterial, 1);
    EXPECT_EQ(m->ReactionMaterial, 0);
}

TEST_F(BlockTest, FaradayCupChargeStagesAndReactionMaterials)
{
    BLOCK_M *thin = Material(0);
    EXPECT_FALSE(thin->IsChargeStage()); // flag set, but no thickness
    BLOCK_M *foil = Material(5);
    EXPECT_TRUE(foil->IsChargeStage());
    foil->ReactionMaterial = 1;
    EXPECT_TRUE(BLOCK::IsReactionMaterial(foil));
    thin->ReactionMaterial = 1;
    EXPECT_FALSE(BLOCK::IsReactionMaterial(thin));

    auto *cup = new BLOCK_FC(nullptr, StripperBlock);
    EXPECT_EQ(cup->kind, BLOCK::FaradayCup);
    EXPECT_EQ(cup->ingredients[0].Z, 74);
    EXPECT_EQ(cup->Thickness(0), 1e10);
    // Tungsten is 19.3 g/cm3 (CRC handbook): 1e10 um = 1e6 cm, 1.93e7 g/cm2 = 1.93e10 mg/cm2.
    EXPECT_NEAR(cup->density, 19.3, 0.1);
    EXPECT_NEAR(BlockThickness(cup), 1e10 * cup->density / 10, 1e-6 * BlockThickness(cup));
    EXPECT_FALSE(BLOCK::IsReactionMaterial(foil)); // behind an enabled cup
    cup->enabled = false;
    EXPECT_TRUE(BLOCK::IsReactionMaterial(foil));
}

TEST_F(BlockTest, NewOpticalBlockDefaults)
{
    auto *d = Optic(BLOCK::Dipole);
    OPTICAL_MATRIX identity;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            EXPECT_EQ(d->Maps.Own(i, j), identity(i, j));
            EXPECT_EQ(d->Maps.Cumulative(i, j), identity(i, j));
            EXPECT_EQ(d->Maps.OwnSecond[i](i, j), 0);
        }
    EXPECT_EQ(d->GetBrho(), 0);
    EXPECT_EQ(d->UpdateMode, 1);
    EXPECT_EQ(d->RemotePermission, 0);
    EXPECT_EQ(d->ConstructionMode, 0);
    EXPECT_EQ(d->AcceptanceShape, 1);
    EXPECT_EQ(d->category, 3);
    EXPECT_EQ(d->ApertureX.Slits.Symmetric, 1);
    EXPECT_EQ(Optic(BLOCK::Drift)->category, 2);
    EXPECT_EQ(d->Maps.MaxOrder(), 1);
    d->Maps.SetSecondOrder(true);
    EXPECT_EQ(d->Maps.MaxOrder(), 2);
    d->Maps.SetHighOrder(true);
    MapCoefficient t2, t5;
    const int f[6] = {0, 0, 0, 0, 0, 0};
    t2.Set(2, 0, 0, f, 1);
    d->Maps.Terms.push_back(t2);
    EXPECT_EQ(d->Maps.MaxOrder(), 3);
    t5.Set(5, 0, 0, f, 1);
    d->Maps.Terms.push_back(t5);
    EXPECT_EQ(d->Maps.MaxOrder(), 5);

    char text[] = "calib.cal\nsecond line";
    d->SetCalibrationFile(text);
    EXPECT_STREQ(d->CalibrationFile, "calib.cal");
    EXPECT_STREQ(text, "calib.cal"); // the given text is cut too
    d->SetConstructionMode(1);
    EXPECT_EQ(d->SchemeLetter(), 'E');
    EXPECT_FALSE(d->CanHaveQuadrupoles());
    d->RemotePermission = 1;
    EXPECT_TRUE(d->AllowsRemoteCalc());
    d->FieldFit.Use = 1;
    EXPECT_EQ(d->VaryFlags(2), 1);
}

// Which blocks the set-up scheme may draw with quadrupoles at their ends:
// beam-line sections and standard drifts always, the fixed-matrix kinds
// never, every other block (multipole and finger drifts included) only as a
// Section block.
TEST_F(BlockTest, QuadrupolesAtTheEndsOnlyForSectionsAndPlainDrifts)
{
    struct Case
    {
        int kind, driftType, mode;
        bool expected;
    };
    const Case cases[] = {
        {BLOCK::Drift, 0, 1, true},        {BLOCK::Drift, 1, 1, true},
        {BLOCK::Drift, 2, 0, true},        {BLOCK::Drift, 2, 1, false},
        {BLOCK::Drift, 3, 0, true},        {BLOCK::Drift, 3, 1, false},
        {BLOCK::Drift, 4, 0, true},        {BLOCK::Dipole, 1, 0, true},
        {BLOCK::Dipole, 1, 1, false},      {BLOCK::Rotate, 1, 0, false},
        {BLOCK::Solenoid, 1, 0, false},    {BLOCK::Fit, 1, 0, false},
    };
    for (const Case &c : cases) {
        auto *b = Optic(c.kind);
        b->driftType = c.driftType;
        b->ConstructionMode = c.mode;
        EXPECT_EQ(b->CanHaveQuadrupoles(), c.expected)
            << "kind " << c.kind << " sub-type " << c.driftType << " mode " << c.mode;
    }
}

TEST_F(BlockTest, RotationIsExactAndFocusIsGuarded)
{
    auto *r = new BLOCK_Rotate(nullptr, nullptr);
    EXPECT_EQ(r->ConstructionMode, 1);
    EXPECT_EQ(r->category, 2);
    EXPECT_EQ(r->ApertureX.Slits.Use, 0);
    r->Angle = 90;
    EXPECT_EQ(r->CalcMatrix(true), 0); // a remote request changes nothing
    EXPECT_EQ(r->Maps.Own(0, 0), 1);
    EXPECT_EQ(r->CalcMatrix(false), 1);
    // New x = old y, new y = -old x, exact zeros elsewhere.
    const BEAM in(1, 2, 3, 4, 5, 6);
    BEAM out;
    out.Assign(r->Maps.Own.Multiply(in));
    const double expected[6] = {3, 4, -1, -2, 5, 6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], expected[i]) << i;
    r->Angle = 180;
    r->CalcMatrix(false);
    out.Assign(r->Maps.Own.Multiply(in));
    const double inverted[6] = {-1, -2, -3, -4, 5, 6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], inverted[i]) << i;

    // The update keeps the rotation's zero diagonal, a focus gets 1e-10.
    r->Angle = 90;
    r->CalcMatrix(false);
    auto *drift = Optic(BLOCK::Drift);
    drift->Maps.Own(0, 0) = 0;
    RecalcBlockOptics();
    EXPECT_EQ(r->Maps.Own(0, 0), 0);
    EXPECT_EQ(drift->Maps.Own(0, 0), 1e-10);
}

TEST_F(BlockTest, ShiftAndFitBlocks)
{
    auto *shift = new BLOCK_Shift(nullptr, nullptr);
    EXPECT_EQ(shift->Offsets[0], 0);
    EXPECT_EQ(shift->ConstructionMode, 0);
    EXPECT_EQ(shift->ApertureY.Slits.Show, 0);
    shift->SetConstructionMode(1); // ignored
    EXPECT_EQ(shift->ConstructionMode, 0);

    auto *fit = new BLOCK_Fit(nullptr, nullptr);
    char text[64];
    EXPECT_STREQ(fit->ConstraintText(text), "R12 = 0");
    fit->Active = 0;
    EXPECT_STREQ(fit->ConstraintText(text), "//  R12 = 0");
    fit->Active = 1;
    struct Case
    {
        int constraint, op;
        double value;
        const char *text;
    } cases[] = {
        {40, 1, 2, "s L > 2"}, {42, 2, 0.5, "s R < 0.5"}, {35, 0, -1, "R66 = -1"}, {43, 0, 3, "T111 = 3"}};
    for (const Case &c : cases) {
        fit->Constraint = c.constraint;
        fit->Operator = c.op;
        fit->Value = c.value;
        EXPECT_STREQ(fit->ConstraintText(text), c.text);
    }
    fit->SetSecondOrderElement(0, 3, 1);
    EXPECT_EQ(fit->SecondOrderCode, 124);
    EXPECT_EQ(fit->DecodeElement(1, 0), 0);
    EXPECT_EQ(fit->DecodeElement(2, 0), 1);
    EXPECT_EQ(fit->DecodeElement(3, 0), 3);
    EXPECT_EQ(fit->DecodeElement(4, 0), 0);

    // The element read back from the cumulative map, in mm and in cm:
    // T(x; theta, phi) has one position factor (the output): 10 times smaller in cm.
    fit->Maps.CumulativeSecond[0](3, 1) = 2.0;
    EXPECT_DOUBLE_EQ(fit->SecondOrderValue(0, 0), 2.0);
    EXPECT_DOUBLE_EQ(fit->SecondOrderValue(1, 0), 0.2);
    *fit->SecondOrderElementAddress(0) = 7;
    EXPECT_EQ(fit->Maps.CumulativeSecond[0](3, 1), 7);
    // Codes whose digits name no element (matrix 7, a row 0, a column 8) and an
    // operator outside 0..2 would index past the matrices and the operator
    // letters: no value, no address, and '?' for the operator.
    for (int code : {711, 101, 118}) {
        EXPECT_EQ(fit->SecondOrderValue(0, code), 0) << code;
        EXPECT_EQ(fit->SecondOrderElementAddress(code), nullptr) << code;
    }
    fit->Constraint = 0;
    fit->Operator = 3;
    fit->Value = 1;
    EXPECT_STREQ(fit->ConstraintText(text), "R11 ? 1");
}

TEST_F(BlockTest, ChainOpticsStopAtTheCupAndEnvelope)
{
    BeamEmittance = new BEAM(1, 2, 3, 4, 0, 0.5);
    auto *d1 = Optic(BLOCK::Dipole);
    EXPECT_EQ(d1->EnvelopeAt(1), 2); // no optical block before: the emittance itself
    d1->Maps.Own(0, 1) = 2;          // x += 2 theta
    d1->Maps.Own(0, 5) = 3;
    auto *d2 = Optic(BLOCK::Dipole);
    d2->Maps.Own(0, 0) = -1;
    new BLOCK_FC(nullptr, nullptr);
    auto *after = Optic(BLOCK::Drift);
    after->Maps.Own(0, 1) = 5;
    OpticsRecalcPending = true;
    RecalcBlockOptics();
    EXPECT_FALSE(OpticsRecalcPending);
    // d2 cumulative = d2 own x d1 own: (x|theta) = -2, (x|delta) = -3.
    EXPECT_EQ(TotalMatrix(0, 1), -2);
    EXPECT_EQ(TotalMatrix(0, 5), -3);
    EXPECT_EQ(d2->Maps.LabXD, -3);
    EXPECT_EQ(after->Maps.Cumulative(0, 1), 0); // behind the cup: untouched
    // Envelope at d2's entrance: sqrt((1*1)^2 + (2*2)^2 + (3*0.5)^2) = sqrt(19.25).
    EXPECT_DOUBLE_EQ(d2->EnvelopeAt(0), std::sqrt(19.25));
    OPTICAL_MATRIX out;
    d2->CumulativeMatrix(&out);
    EXPECT_EQ(out(0, 5), -3);
    EXPECT_EQ(StripperBlock->CumulativeMatrix(nullptr), nullptr);
    StripperBlock->CumulativeMatrix(&out);
    EXPECT_EQ(out(0, 5), 0);
}

// A fit block's map is the identity, but the blocks behind it take their
// cumulative map from it: the chain optics update it like any optical block,
// or the blocks after a fit block would start again from the identity.
TEST_F(BlockTest, ChainOpticsCarryTheMapThroughAFitBlock)
{
    auto *d1 = Optic(BLOCK::Dipole);
    d1->Maps.Own(0, 1) = 2;
    d1->Maps.Own(0, 5) = 3;
    auto *fit = new BLOCK_Fit(nullptr, nullptr);
    auto *d2 = Optic(BLOCK::Dipole);
    d2->Maps.Own(0, 0) = -1;
    RecalcBlockOptics();
    EXPECT_EQ(fit->Maps.Cumulative(0, 1), 2);
    EXPECT_EQ(d2->Maps.Cumulative(0, 1), -2);
    EXPECT_EQ(d2->Maps.Cumulative(0, 5), -3);
    EXPECT_EQ(TotalMatrix(0, 5), -3);
}

// A ray carried block by block to second order agrees with the cumulative
// second-order map of the chain up to terms of third order.
TEST_F(BlockTest, SecondOrderChainMatchesBlockByBlockTransport)
{
    auto *a = Optic(BLOCK::Dipole);
    auto *b = Optic(BLOCK::Drift);
    auto *c = Optic(BLOCK::Dipole);
    const double R[3][4] = {{0.5, 1.2, 0.3, 0.8}, {1.1, 0.4, -0.6, 1.3}, {-0.7, 0.9, 0.2, -1.0}};
    BLOCK_Optic *blocks[3] = {a, b, c};
    for (int n = 0; n < 3; ++n) {
        OPTICAL_MATRIX &own = blocks[n]->Maps.Own;
        own(0, 0) = R[n][0];
        own(0, 1) = R[n][1];
        own(1, 0) = R[n][2];
        own(1, 1) = (1 + own(0, 1) * own(1, 0)) / own(0, 0); // unit determinant
        own(2, 3) = R[n][3];
        own(0, 5) = 0.1 * (n + 1);
        OPTICAL_MATRIX *T = blocks[n]->Maps.OwnSecond;
        T[0](0, 0) = 0.05 * (n + 1); // x x
        T[0](5, 1) = -0.02;          // theta delta
        T[1](2, 2) = 0.03;           // y y
        T[2](2, 0) = 0.04 * (2 - n); // x y
        T[3](5, 3) = 0.01;           // phi delta
        blocks[n]->Maps.SetSecondOrder(true);
    }
    RecalcBlockOptics();

    for (const double eps : {1e-2, 1e-3}) {
        BEAM ray(1 * eps, -2 * eps, 1.5 * eps, 0.5 * eps, 0, 3 * eps);
        BEAM step = ray, next;
        for (BLOCK_Optic *blk : blocks) {
            next.TransportSecondOrder(step, blk->Maps.OwnSecond, &blk->Maps.Own);
            step = next;
        }
        BEAM whole;
        whole.TransportSecondOrder(ray, c->Maps.CumulativeSecond, &c->Maps.Cumulative);
        BEAM firstOnly;
        firstOnly.TransportSecondOrder(ray, nullptr, &c->Maps.Cumulative);
        for (int i = 0; i < 4; ++i) {
            // Second-order part is of size eps^2; what is left over is of order eps^3.
            const double second = std::fabs(whole[i] - firstOnly[i]);
            EXPECT_LT(std::fabs(whole[i] - step[i]), 50 * eps * eps * eps)
                << "coordinate " << i << " eps " << eps;
            if (i == 0) {
                EXPECT_GT(second, eps * eps * 1e-2);
            }
        }
    }
}

TEST_F(BlockTest, CalculateForBlockReference)
{
    auto *owner = Optic(BLOCK::Dipole);
    auto *later = Optic(BLOCK::Drift, "Image");
    ClassCalculateForBlock ref(owner);
    char name[] = "Image\r\nrest";
    EXPECT_STREQ(ref.SetBlockName(name), "Image");
    EXPECT_EQ(ref.FindBlock(), later);
    EXPECT_TRUE(ref.IsBlock(later));
    char empty[] = "";
    EXPECT_EQ(ref.SetBlockName(empty), nullptr);
    EXPECT_EQ(ref.FindBlock(), nullptr);

    EXPECT_TRUE(ref.SetBlock(later));
    EXPECT_STREQ(ref.BlockName, "Image");
    EXPECT_FALSE(ref.SetBlock(StripperBlock)); // before the owner
    EXPECT_EQ(ref.BlockName, nullptr);
    later->enabled = false;
    EXPECT_FALSE(ref.SetBlock(later)); // disabled
    EXPECT_TRUE(ref.SetBlock(owner));
}

// Conversions between positions, angles and momenta through the dispersions,
// and the position at a block's entrance from the one at its exit; the
// values are hand calculations from the maps set below (unit flag 0: mm,
// mrad, per cent).
TEST_F(BlockTest, DispersionConversionsAndEntrancePosition)
{
    struct Tuned : TunedDipole
    {
        using TunedDipole::TunedDipole;
        double GetBrho() override { return 3; }
    };
    auto *a = new Tuned(1000);
    OPTICAL_MATRIX &A = a->Maps.Own;
    A(0, 0) = 2;  // (x|x)
    A(0, 5) = 10; // (x|delta) mm/%
    A(1, 5) = 4;  // (theta|delta) mrad/%
    A(2, 2) = 0.5;
    a->Maps.Update();
    const Creglage ion(16, 26, 16);

    struct Case
    {
        const char *what;
        double value, expected;
    };
    const Case cases[] = {
        // 100 d / p: 1 % of 500 MeV/c is 5 MeV/c over 10 mm.
        {"x per momentum at 500 MeV/c", a->PositionPerMomentum(0, ion, 500, -1), 2},
        {"x per momentum, p from the block", a->PositionPerMomentum(0, ion, 0, -1), 1},
        {"x per momentum, negative p from the block", a->PositionPerMomentum(0, ion, -5, -1), 1},
        {"x per momentum at a vanishing momentum", a->PositionPerMomentum(0, ion, 0.05, -1), 0},
        {"y per momentum without dispersion", a->PositionPerMomentum(1, ion, 1000, -1), 1e-10 * 100 / 1000},
        {"theta per momentum", a->AnglePerMomentum(0, ion, 1000, -1), 0.4},
        {"mm per momentum", a->MillimetrePerMomentum(0, false, ion, 0, -1), 1},
        {"mm per momentum without dispersion", a->MillimetrePerMomentum(1, false, ion, 1000, -1), 0},
        {"momentum per mm", a->MomentumPerMillimetre(0, false, ion, 0, -1), 1},
        {"momentum per mm without dispersion", a->MomentumPerMillimetre(1, true, ion, 1000, -1),
         1000 / 1e-10 / 100},
        {"mm per momentum, guarded dispersion", a->MillimetrePerMomentum(1, true, ion, 1000, -1), 0},
        {"rigidity per mm", a->BrhoPerMillimetre(0, true), 3.0 / 10 / 100},
        // (exit - (x|delta) delta) / (x|x) = (30 - 10) / 2.
        {"entrance x", a->EntrancePosition(30, 1, 0, ion, -1), 10},
        {"entrance y", a->EntrancePosition(4, 1, 1, ion, -1), 8},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(c.value, c.expected, 1e-12 * std::fabs(c.expected) + 1e-15) << c.what;

    // A block at a horizontal focus goes through the block before it:
    // C = a's cumulative map, C' = b's: (x|x)' = 1e-10 * 2 = 2e-10,
    // (x|delta)' = 1e-10 * 10 + 1 * 4 + 3 = 7 + 1e-9;
    // (30 - 10 * 1) / 2 * 2e-10 + 1 * (7 + 1e-9).
    auto *b = new Tuned(2000);
    OPTICAL_MATRIX &B = b->Maps.Own;
    B(0, 0) = 0;
    B(0, 1) = 1;
    B(1, 0) = -1;
    B(1, 1) = 0.5;
    B(0, 5) = 3;
    b->Maps.Update();
    EXPECT_EQ(b->Maps.Own(0, 0), 1e-10);
    EXPECT_NEAR(b->EntrancePosition(30, 1, 0, ion, -1), 10 * 2e-10 + 7 + 1e-9, 1e-12);
    // With the block before at a vertical focus there is no answer in either plane.
    A(2, 2) = 0;
    a->Maps.Update();
    b->Maps.Update();
    EXPECT_EQ(b->EntrancePosition(30, 1, 0, ion, -1), 0);
    // Nor for a first optical block at a focus.
    A(0, 0) = 0;
    a->Maps.Update();
    EXPECT_EQ(a->EntrancePosition(30, 1, 0, ion, -1), 0);
}

// The laboratory-frame map is the cumulative map seen in the frame before
// all beam rotations: cumulative x R(-alpha). For alpha = 90 degrees R(-90)
// has (x|y) = -1 and (y|x) = 1, so a horizontal dispersion stays where it is
// while the laboratory (x|x) picks up the block's (x|y) and (y|y) its (y|x).
TEST_F(BlockTest, LaboratoryFrameUndoesTheBeamRotation)
{
    struct Case
    {
        double alpha;
        double xx, yy, xd;
    } cases[] = {
        {0, 2, 0.5, 3},
        // Lab(0,0) = C(0,2) R(2,0) = 0; Lab(2,2) = C(2,0) R(0,2) = 0.
        {90, 0, 0, 3},
        // R(-180): c = -1: (x|x) and (y|y) change sign.
        {180, -2, -0.5, 3},
    };
    auto *d = Optic(BLOCK::Dipole);
    d->Maps.Own(0, 0) = 2;
    d->Maps.Own(2, 2) = 0.5;
    d->Maps.Own(0, 5) = 3;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alpha);
        d->frameRotation = c.alpha;
        d->Maps.Update();
        EXPECT_NEAR(d->Maps.LabXX, c.xx, 1e-12);
        EXPECT_NEAR(d->Maps.LabYY, c.yy, 1e-12);
        EXPECT_NEAR(d->Maps.LabXD, c.xd, 1e-12);
    }
    // At 90 degrees the laboratory x comes from the block's y: (x|y)_lab = -(x|x).
    d->frameRotation = 90;
    d->Maps.Update();
    EXPECT_NEAR(d->Maps.Laboratory(0, 2), -2, 1e-12);
    EXPECT_NEAR(d->Maps.Laboratory(2, 0), 0.5, 1e-12);
}
