// Chain queries: the result-column layout and its states, acceptances,
// distances and times of flight, selecting blocks, reaction materials and
// charge-state stages, over chains made by the block factory.
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block_dipole.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "optics/block_services.h"
#include "optics/chain_queries.h"
#include "optics/result_columns.h"

#include "tests/support/chain_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

class ChainQueryTest : public FactoryChainTest
{
protected:
    void TearDown() override
    {
        FactoryChainTest::TearDown();
        AcquisitionStart = 0;
        TofRfShift = 0;
        SecondaryReactions = 0;
    }
    static BLOCK *Make(int kind, double length = 0)
    {
        BLOCK *b = MakeBlock(kind, nullptr, nullptr);
        if (b && length > 0) b->length = length;
        return b;
    }
    static BLOCK_M *Material(double mgPerCm2)
    {
        auto *m = static_cast<BLOCK_M *>(Make(BLOCK::Material));
        m->SetThickness(mgPerCm2, 3);
        return m;
    }
};

} // namespace

TEST_F(ChainQueryTest, FactoryMakesEveryKind)
{
    for (int kind = 0; kind < BLOCK::KindCount; ++kind) {
        BLOCK *b = MakeBlock(kind, nullptr, nullptr);
        ASSERT_NE(b, nullptr) << kind;
        EXPECT_EQ(b->kind, kind);
        EXPECT_EQ(b->letter, BLOCK::KindLetters[kind]);
        EXPECT_EQ(b->category, BLOCK::CategoryOfKind(kind)) << kind;
        EXPECT_EQ(b->IsMatter(), b->material != nullptr) << kind;
    }
    EXPECT_EQ(MakeBlock(18, nullptr, nullptr), nullptr);
    EXPECT_EQ(MakeBlock(-1, nullptr, nullptr), nullptr);
    EXPECT_NE(dynamic_cast<BLOCK_D *>(BLOCK::FindOfKind(BLOCK::Dipole, 1)), nullptr);
    EXPECT_NE(dynamic_cast<BLOCK_D6 *>(BLOCK::FindOfKind(BLOCK::CompensatingDipole, 1)), nullptr);
    // Default materials: Be for target and stripper, Si for a material, W for the cup.
    EXPECT_EQ(BLOCK::FindOfKind(BLOCK::Material, 1)->material->ingredients[0].Z, 14);
    EXPECT_EQ(BLOCK::FindOfKind(BLOCK::FaradayCup, 1)->material->ingredients[0].Z, 74);
    // Insertion behind a given block, with a user name.
    BLOCK *x = MakeBlock(BLOCK::Drift, "Q1", StripperBlock);
    EXPECT_EQ(StripperBlock->next, x);
    EXPECT_STREQ(x->name, "Q1");
    EXPECT_EQ(CountBlocks(), 2 + BLOCK::KindCount + 1);
}

TEST_F(ChainQueryTest, ResultColumnLayoutAndStates)
{
    // Target, stripper, dipole, drift, dipole, Faraday cup:
    // 9 + 9 + 8 + 5 + 5 + 5 + 2 = 43 columns; the cup's first column is 41.
    Make(BLOCK::Dipole, 8);
    BLOCK *drift = Make(BLOCK::Drift, 1);
    BLOCK *d2 = Make(BLOCK::Dipole, 8);
    BLOCK *cup = Make(BLOCK::FaradayCup);
    ResultColumnsLayout = new ResultColumns();
    ResultColumns &L = *ResultColumnsLayout;
    EXPECT_EQ(L.columnCount, 43);
    EXPECT_EQ(L.firstFaradayCupColumn, 41);
    EXPECT_EQ(cup->firstColumn, 41);
    ASSERT_EQ(L.descriptors.size(), 43u);
    EXPECT_STREQ(L.descriptors[0].Title, "Ion Production Rate    (pps)");
    EXPECT_STREQ(L.descriptors[2].Format, "%s");
    EXPECT_EQ(L.descriptors[2].State, ColumnDescriptor::Text);
    EXPECT_EQ(L.descriptors[7].Visible, 0);
    EXPECT_EQ(L.descriptors[0].BlockName, nullptr);
    EXPECT_STREQ(L.descriptors[9].BlockName, "Target");
    EXPECT_STREQ(L.descriptors[9 + 8].Title, "Secondary Reactions    (coef)");
    EXPECT_STREQ(L.descriptors[d2->firstColumn + 1].Title, "X space transmission   (%)");
    EXPECT_EQ(L.descriptors[d2->firstColumn + 1].Percent, 1);

    // States: a dipole's slits are in use, its acceptances not; the drift
    // has neither; the empty stripper (no thickness, no slits) is all off.
    EXPECT_EQ(L.descriptors[d2->firstColumn].State, ColumnDescriptor::BlockTransmission);
    EXPECT_EQ(L.descriptors[d2->firstColumn + 1].State, ColumnDescriptor::Active);
    EXPECT_EQ(L.descriptors[d2->firstColumn + 3].State, ColumnDescriptor::Inactive);
    EXPECT_EQ(L.descriptors[drift->firstColumn + 1].State, ColumnDescriptor::Inactive);
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(L.descriptors[StripperBlock->firstColumn + j].State, ColumnDescriptor::Inactive);
    EXPECT_EQ(L.descriptors[1].State, ColumnDescriptor::Inactive); // charge states off
    EXPECT_EQ(L.descriptors[5].State, ColumnDescriptor::Inactive); // no stripper

    // Charge states on with a thick target: the target's charge ratio is
    // measured by the dipole behind it; secondary reactions switch column 8.
    static_cast<BLOCK_Compound *>(TargetBlock)->SetThickness(100, 3);
    OptionsRecord->ChargeStateMode = 1;
    SecondaryReactions = 1;
    EXPECT_EQ(L.Refresh(), 0); // same chain: only the states
    EXPECT_EQ(L.descriptors[1].State, ColumnDescriptor::Active);
    EXPECT_EQ(L.descriptors[TargetBlock->firstColumn + 5].State, ColumnDescriptor::Active);
    EXPECT_EQ(L.descriptors[TargetBlock->firstColumn + 6].State, ColumnDescriptor::Active);
    EXPECT_EQ(L.descriptors[TargetBlock->firstColumn + 8].State, ColumnDescriptor::Active);

    // Disabling the last block rebuilds with one block fewer.
    cup->enabled = false;
    EXPECT_EQ(L.Refresh(), 1);
    EXPECT_EQ(L.blockCount, 5);
    EXPECT_EQ(L.columnCount, 41);
    EXPECT_EQ(L.firstFaradayCupColumn, -1);
    L.Free();
    EXPECT_EQ(L.columnCount, 0);
    EXPECT_TRUE(L.descriptors.empty());
}

// The layout is kept only while every covered block still sits where it
// lays out its columns. Enabling a block that an earlier layout covered
// further down the line, while another block of the same column count is
// disabled, leaves the counts unchanged; the layout must still be rebuilt.
TEST_F(ChainQueryTest, RefreshRebuildsWhenABlockMovedToOtherColumns)
{
    // Target 9..17, stripper 18..25, d1 26..30, d2 31..35: 36 columns.
    BLOCK *d1 = Make(BLOCK::Dipole, 8);
    BLOCK *d2 = Make(BLOCK::Dipole, 8);
    ResultColumnsLayout = new ResultColumns();
    ResultColumns &L = *ResultColumnsLayout;
    ASSERT_EQ(L.columnCount, 36);
    ASSERT_EQ(d2->firstColumn, 31);
    d2->enabled = false;
    EXPECT_EQ(L.Refresh(), 1);
    EXPECT_EQ(L.columnCount, 31);

    // d1 out, d2 back in: the counts 9, 8, 5 still match, but d2's columns
    // lie now at 26..30 of a 31-column row.
    d1->enabled = false;
    d2->enabled = true;
    EXPECT_EQ(L.Refresh(), 1);
    EXPECT_EQ(d2->firstColumn, 26);
    EXPECT_LE(d2->firstColumn + d2->columnCount, L.columnCount);
    EXPECT_EQ(L.descriptors[26].BlockName, d2->name);
    EXPECT_EQ(L.descriptors[26].State, ColumnDescriptor::BlockTransmission);
    // Unchanged now: only the states.
    EXPECT_EQ(L.Refresh(), 0);
}

TEST_F(ChainQueryTest, MomentumAndAngularAcceptance)
{
    auto *d = static_cast<BLOCK_D *>(Make(BLOCK::Dipole, 5));
    d->ApertureY.Slits.Use = 0;
    // Slits of 40 mm at a cumulative dispersion of 20 mm/%: 40 / 20 = 2 %.
    d->Maps.Cumulative(0, 5) = 20;
    EXPECT_NEAR(d->ApertureX.Slits.Width(), 40, 1e-12);
    EXPECT_NEAR(CalcMomentumAcceptance(), 2, 1e-12);
    // An angular acceptance of 10 mrad at (theta|delta) = 4 mrad/%: 2 * 10 / 4 = 5 %.
    d->ApertureX.Slits.Use = 0;
    d->ApertureX.AcceptanceOn = 1;
    d->ApertureX.Acceptance = 10;
    d->Maps.Cumulative(1, 5) = 4;
    EXPECT_NEAR(CalcMomentumAcceptance(), 5, 1e-12);
    d->ApertureX.AcceptanceOn = 0;
    EXPECT_EQ(CalcMomentumAcceptance(), 100);

    // Angular acceptance at the target: 10 mrad at the first dipole; a
    // second dipole with 6 mrad behind an angular gain (theta|theta) = 0.5
    // limits X to 12 mrad, which is above 10.
    d->ApertureX.AcceptanceOn = 1;
    d->Maps.Cumulative(1, 1) = 0.5;
    auto *d2 = static_cast<BLOCK_D *>(Make(BLOCK::Dipole, 5));
    d2->ApertureX.AcceptanceOn = 1;
    d2->ApertureX.Acceptance = 4; // 4 / 0.5 = 8 mrad < 10
    double limits[2], gains[2] = {0, 0};
    EXPECT_TRUE(CalcAngularAcceptance(limits, gains));
    EXPECT_NEAR(limits[0], 8, 1e-12);
    EXPECT_NEAR(gains[0], 0.5, 1e-12);
    EXPECT_EQ(limits[1], 1e50);
    d->ApertureX.AcceptanceOn = d2->ApertureX.AcceptanceOn = 0;
    EXPECT_FALSE(CalcAngularAcceptance(limits, gains));

    // Dispersion before a block: the nearest optical block before it.
    BLOCK *m = Make(BLOCK::Material);
    d2->Maps.Cumulative(0, 5) = -7;
    EXPECT_EQ(m->DispersionBefore(0), -7);
    EXPECT_EQ(d->DispersionBefore(0), 0);
}

TEST_F(ChainQueryTest, DistancesAndTimesOfFlight)
{
    BLOCK *a = Make(BLOCK::Drift, 1);
    BLOCK *b = Make(BLOCK::Drift, 2);
    EXPECT_EQ(DistanceBetweenBlocks(a, a), 0);
    EXPECT_EQ(DistanceBetweenBlocks(a, b), 3);
    EXPECT_EQ(DistanceBetweenBlocks(b, a), -3);
    BLOCK *off = Make(BLOCK::Drift, 5);
    off->enabled = false;
    EXPECT_EQ(DistanceBetweenBlocks(a, off), -1);
    double offset = -1;
    EXPECT_EQ(BlockAtPosition(2.5, offset), b);
    EXPECT_NEAR(offset, 1.5, 1e-12);
    EXPECT_EQ(BlockAtPosition(0.2, offset), a);
    EXPECT_EQ(BlockAtPosition(3.5, offset), nullptr);

    // 10 m at beta = 0.5: 10 / (0.5 * 0.299792458) = 66.71 ns. A dipole of
    // no length sets the velocity for the drift behind it.
    delete off;
    delete b;
    delete a;
    auto *d = static_cast<BLOCK_D *>(Make(BLOCK::Dipole));
    d->length = 0;
    const Creglage &ion = *SettingFragment;
    d->SetBrho(BrhoFromBeta(0.5, ion.IonMass(ion.q), ion.q));
    BLOCK *drift = Make(BLOCK::Drift, 10);
    double length = 0;
    EXPECT_NEAR(TimeOfFlightBetween(ion, d, drift, length), 66.7128190, 1e-6);
    EXPECT_EQ(length, 10);
    EXPECT_NEAR(TimeOfFlightBetween(ion, drift, d, length), -66.7128190, 1e-6);
    EXPECT_EQ(length, -10);
    EXPECT_EQ(TimeOfFlightBetween(ion, d, d, length), 0);
}

TEST_F(ChainQueryTest, TimeOfFlightFromEnergyThroughMatter)
{
    // 10 m at 100 MeV/u (beta = 0.4295286): 77.658177 ns; a layer takes
    // 50 MeV/u off (5000 mg/cm2 at 0.01 MeV/u per mg/cm2); 4 m at 50 MeV/u
    // (beta = 0.3151037): 42.343410 ns. Total 120.001587 ns.
    EnergyAfterService = LinearLoss;
    BLOCK *d1 = Make(BLOCK::Drift, 10);
    BLOCK *m = Material(5000);
    Make(BLOCK::Drift, 4);
    BLOCK *cup = Make(BLOCK::FaradayCup);
    const Creglage &ion = *SettingFragment;
    double time = 0;
    EXPECT_NEAR(TimeOfFlightFromEnergy(ion, 0, time, 100, d1, cup, true), 120.001587, 1e-5);
    EXPECT_NEAR(time, 120.001587, 1e-5);
    // Backward from 50 MeV/u at the cup: the layer gives the energy back.
    EXPECT_NEAR(TimeOfFlightFromEnergy(ion, 0, time, 50, d1, cup, false), 120.001587, 1e-5);
    // With a stop at the layer.
    double parts[3];
    EXPECT_NEAR(TimeOfFlightWithStop(ion, ion, 0, parts, 100, 50, d1, m, cup, true), 120.001587, 1e-5);
    EXPECT_NEAR(parts[0], 77.658177, 1e-5);
    EXPECT_NEAR(parts[1], 42.343410, 1e-5);
    EXPECT_NEAR(TimeOfFlightWithStop(ion, ion, 0, parts, 100, 50, d1, m, cup, false), 120.001587, 1e-5);
    EXPECT_NEAR(parts[1], 42.343410, 1e-5);
    EXPECT_NEAR(parts[2], 120.001587, 1e-5);

    // RF acquisition at 20 MHz (T = 50 ns), no offset, one period:
    // 50 + fmod(120.0016, 50) = 70.0016 ns.
    Projectile = new Cproj(20, 28, 20, 140.0, 1.0, 1);
    Projectile->rfFrequency = 20;
    AcquisitionStart = 1;
    EXPECT_NEAR(FoldIntoRfPeriod(120, 1), 70, 1e-12);
    EXPECT_NEAR(TimeOfFlightFromEnergy(ion, 1, time, 100, d1, cup, true), 70.001587, 1e-5);
    TofRfShift = 35;
    EXPECT_NEAR(FoldIntoRfPeriod(120, 0), 5, 1e-12);
    // An ion that stops: -777.
    EXPECT_EQ(TimeOfFlightFromEnergy(ion, 0, time, 40, d1, cup, true), -777);
}

TEST_F(ChainQueryTest, SelectingBlocksAndMembership)
{
    EXPECT_EQ(FinalBlock(), StripperBlock);
    EXPECT_EQ(FirstSelectingBlock(false), nullptr);
    EXPECT_EQ(FirstSelectingBrho(), 0);
    auto *d1 = static_cast<BLOCK_D *>(Make(BLOCK::Dipole));
    BLOCK *q = Make(BLOCK::Drift, 1);
    BLOCK *cup = Make(BLOCK::FaradayCup);
    auto *d2 = static_cast<BLOCK_D *>(Make(BLOCK::Dipole));
    Make(BLOCK::Solenoid);
    d1->SetBrho(3.5);
    d2->SetBrho(2.5);
    EXPECT_EQ(FirstSelectingBlock(true), d1);
    EXPECT_EQ(SecondSelectingBlock(true), nullptr);
    EXPECT_EQ(SecondSelectingBlock(false), d2);
    EXPECT_EQ(FirstSelectingBrho(), 3.5);
    EXPECT_EQ(SecondSelectingBrho(), 0); // behind the cup
    EXPECT_EQ(CountSelectingBlocks(true), 1);
    EXPECT_EQ(CountSelectingBlocks(false), 3);
    EXPECT_TRUE(HasSolenoid(false));
    EXPECT_FALSE(HasSolenoid(true));
    EXPECT_FALSE(HasGasFilledSeparator(false));
    EXPECT_EQ(FinalBlock(), cup);
    EXPECT_TRUE(IsInChain(q, true));
    EXPECT_FALSE(IsInChain(d2, true));
    EXPECT_EQ(LastSelectingBlock(), LastBlock);
    LastBlock->enabled = false;
    EXPECT_EQ(LastSelectingBlock(), d2);
    EXPECT_EQ(LastOpticalBlock(), d2);
    EXPECT_EQ(CountEnabledBlocks(), 6);
    EXPECT_EQ(CountBlocks(), 7);
    EXPECT_EQ(EarlierBlock(d2, q), q);
    EXPECT_EQ(LaterBlock(d2, q), d2);
    EXPECT_EQ(LaterBlock(nullptr, q), q);
    cup->enabled = false;
    EXPECT_EQ(FinalBlock(), d2);
    EXPECT_EQ(CountSelectingBlocksBefore(d2), 1);
    EXPECT_EQ(CountSelectingBlocksBefore(d1), 0);
    EXPECT_EQ(MaxMatrixOrder(), 1);
    d1->CalcMatrix(false); // second order on by default
    EXPECT_EQ(MaxMatrixOrder(), 2);
    SetMatrixUnitsAll(1);
    EXPECT_EQ(d2->Maps.Own.Unit, 1);
}

TEST_F(ChainQueryTest, ReactionMaterialsAndChargeStages)
{
    BLOCK_M *m[5];
    for (BLOCK_M *&x : m) {
        x = Material(10);
        x->ReactionMaterial = 1;
    }
    m[2]->ReactionMaterial = 0;
    // Reaction materials m0, m1, m3, m4.
    EXPECT_EQ(ReactionMaterialIndex(m[0]), 1);
    EXPECT_EQ(ReactionMaterialIndex(m[2]), 2);
    EXPECT_EQ(ReactionMaterialIndex(m[3]), 3);
    EXPECT_EQ(ReactionMaterialIndex(nullptr), 5);
    EXPECT_EQ(NthReactionMaterial(3), m[4]);
    EXPECT_EQ(NthReactionMaterial(4), nullptr);
    // An enabled Faraday cup ends the walk (the materials behind it are no
    // reaction materials); a disabled one ends nothing.
    BLOCK *cup = MakeBlock(BLOCK::FaradayCup, "cup", m[1]);
    EXPECT_EQ(ReactionMaterialIndex(nullptr), 3);
    EXPECT_EQ(ReactionMaterialIndex(m[3]), 3);
    EXPECT_EQ(NthReactionMaterial(1), m[1]);
    EXPECT_EQ(NthReactionMaterial(2), nullptr);
    cup->enabled = false;
    EXPECT_EQ(ReactionMaterialIndex(nullptr), 5);
    EXPECT_EQ(NthReactionMaterial(3), m[4]);
    delete cup;
    EXPECT_EQ(LimitReactionMaterials(), 4);
    EXPECT_EQ(m[4]->ReactionMaterial, 0);
    EXPECT_EQ(m[3]->ReactionMaterial, 1);
    EXPECT_EQ(NthReactionMaterial(3), nullptr);

    // Stage charges from the setting fragment: 16+ and 14+ at the two dipoles.
    BLOCK *d1 = Make(BLOCK::Dipole);
    Make(BLOCK::Drift, 1);
    BLOCK *d2 = Make(BLOCK::Wien);
    OptionsRecord->ChargeStateMode = 1;
    AssignBlockChargeStates();
    ASSERT_EQ(OptionsRecord->StageCount, 2);
    SettingFragment->ResizeStages();
    SettingFragment->stageCharges[0] = 16;
    SettingFragment->stageCharges[1] = 14;
    SetBlockChargesFromFragment();
    EXPECT_EQ(d1->electrons, 0);
    EXPECT_EQ(d2->electrons, 2);
    EXPECT_EQ(OptionsRecord->StageChargeChoices[1], 2);

    // A third selecting block added after the fragment was made: the
    // fragment holds two stage charges, the third stage takes its own
    // charge instead of a value read past its array.
    BLOCK *d3 = Make(BLOCK::Dipole);
    AssignBlockChargeStates();
    ASSERT_EQ(OptionsRecord->StageCount, 3);
    ASSERT_EQ(SettingFragment->stageCount, 2);
    SettingFragment->q = 15;
    SetBlockChargesFromFragment();
    EXPECT_EQ(d2->electrons, 2);
    EXPECT_EQ(d3->electrons, SettingFragment->Z - 15);
    EXPECT_EQ(OptionsRecord->StageChargeChoices[2], SettingFragment->Z - 15);
}
