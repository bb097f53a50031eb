// Calculated fragments: the result row follows the layout, the reaction code
// and the beam flag, stage matching and the total transmission over a chain.
#include "optics/calculated_fragment.h"

#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/result_columns.h"

#include "tests/support/beam_line_fixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace {
class FragmentTest : public BeamLineTest
{
protected:
    void SetUp() override
    {
        BeamLineTest::SetUp();
        OptionsRecord->Reaction = 1;
    }
    void TearDown() override
    {
        BeamLineTest::TearDown();
        delete ResultColumnsLayout;
        ResultColumnsLayout = nullptr;
        Projectile = nullptr;
    }
    void Layout()
    {
        AssignBlockChargeStates();
        delete ResultColumnsLayout;
        ResultColumnsLayout = new ResultColumns();
    }
};
} // namespace

TEST_F(FragmentTest, NoRowBeforeTheLayout)
{
    Ccalc early(50, 82);
    EXPECT_EQ(early.valueCount, -1);
    EXPECT_EQ(early.GetReaction(), -1);
    early.SetReaction(3); // nothing to write
    EXPECT_EQ(early.GetReaction(), -1);
    EXPECT_EQ(early.values, nullptr);

    Layout();
    Ccalc row(50, 82);
    ASSERT_EQ(row.valueCount, ResultColumnCount());
    EXPECT_EQ(row.GetReaction(), 1); // the current mechanism
    // Without an options record the row is made all the same, with mechanism 0.
    OptionsRecordType *options = std::exchange(OptionsRecord, nullptr);
    const Ccalc bare(50, 82);
    OptionsRecord = options;
    EXPECT_EQ(bare.GetReaction(), 0);
    EXPECT_EQ(row.values[0], 0.0);
    EXPECT_EQ(row.q, 50);
    EXPECT_FALSE(row.folded);

    // An older row is brought to a new layout on assignment, zeroed.
    early = row;
    EXPECT_EQ(early.valueCount, row.valueCount);
    EXPECT_EQ(early.GetReaction(), 1);
    new BLOCK_Optic(BLOCK::Dipole, nullptr, nullptr);
    Layout();
    const double *const held = row.values;
    Ccalc stale(row); // row still has the old count: the copy's row is zeroed
    EXPECT_EQ(row.values, held);
    EXPECT_EQ(stale.valueCount, ResultColumnCount());
    EXPECT_EQ(stale.GetReaction(), 0);
    // The source is only read: its row stays where a reader holds it (the
    // observables of a plot copy a fragment while they read its row).
    EXPECT_NE(row.valueCount, ResultColumnCount());
    EXPECT_EQ(row.GetReaction(), 1);
    row.Set(28, 30);
    EXPECT_EQ(row.valueCount, ResultColumnCount());
    EXPECT_EQ(row.Z, 28);
}

// The reaction code sits in column 2: a row needs three values to hold it.
// Shorter rows answer -1 and take no code (nothing is written past the row).
TEST_F(FragmentTest, ReactionCodeNeedsColumnTwo)
{
    Layout();
    Cproj beam(92, 146, 92, 1000.0, 1.0, 1);
    Projectile = &beam;
    const struct
    {
        int columns;
        int reaction; // after SetReaction(5)
    } cases[] = {{1, -1}, {2, -1}, {3, 5}};
    for (const auto &c : cases) {
        ResultColumnsLayout->columnCount = c.columns;
        Ccalc f(92, 146);
        ASSERT_EQ(f.valueCount, c.columns);
        f.SetReaction(5);
        EXPECT_EQ(f.GetReaction(), c.reaction) << c.columns;
        f.SetBeamFlag(true);
        // The beam flag stands only with a reaction code of 0 in column 2.
        EXPECT_EQ(f.GetBeamFlag(), c.columns > 2) << c.columns;
    }
    Projectile = nullptr;
}

// NewRowIsBeam answers for a nucleus what a new row of it says once flagged
// as the beam: without a layout, with rows too short for the reaction code
// and with full rows; for the beam, an isotope of it and the natural element.
TEST_F(FragmentTest, NewRowIsBeamAnswersAsANewFlaggedRow)
{
    Cproj beam(92, 146, 92, 1000.0, 1.0, 1);
    Projectile = &beam;
    for (int columns : {-1, 2, 3, 0}) {
        if (columns != -1) {
            Layout();
            if (columns > 0) ResultColumnsLayout->columnCount = columns;
        }
        for (auto [Z, N] : {std::pair{92, 146}, {92, 145}, {92, -1}, {0, 146}}) {
            Ccalc row(Z, N);
            row.SetBeamFlag(true);
            EXPECT_EQ(Ccalc::NewRowIsBeam(Z, N), row.GetBeamFlag()) << columns << " " << Z << " " << N;
        }
    }
    EXPECT_TRUE(Ccalc::NewRowIsBeam(92, 146));
    Projectile = nullptr;
}

TEST_F(FragmentTest, BeamFlagSetsReactionZero)
{
    Layout();
    Cproj beam(92, 146, 92, 1000.0, 1.0, 1);
    Projectile = &beam;
    Ccalc u(92, 146);
    u.SetBeamFlag(true);
    EXPECT_EQ(u.GetReaction(), 0);
    EXPECT_TRUE(u.GetBeamFlag());
    u.SetReaction(2); // no longer the beam's code: the flag is lost
    EXPECT_FALSE(u.GetBeamFlag());
    EXPECT_FALSE(u.beamFlag);

    Creglage beamFragment(92, 146, -1);
    beamFragment.SetBeamFlag(true);
    Ccalc fromBeam(beamFragment);
    EXPECT_EQ(fromBeam.GetReaction(), 0);
    EXPECT_TRUE(fromBeam.GetBeamFlag());
    Creglage other(92, 145, -1);
    Ccalc fromOther(other);
    EXPECT_EQ(fromOther.GetReaction(), 1);
    EXPECT_FALSE(fromOther.GetBeamFlag());

    // A calculated source that still carries the flag but whose reaction code
    // is no longer 0 answers no beam, and the copy keeps the current
    // mechanism's code, made as a fragment or assigned as one.
    Ccalc coded(92, 146);
    coded.SetBeamFlag(true);
    coded.values[Ccalc::ReactionColumn] = 2;
    ASSERT_TRUE(coded.beamFlag);
    const Creglage &asFragment = coded;
    Ccalc made(asFragment);
    EXPECT_EQ(made.GetReaction(), 1);
    EXPECT_FALSE(made.GetBeamFlag());
    Ccalc assigned(92, 146);
    assigned = asFragment;
    EXPECT_EQ(assigned.GetReaction(), 1);
    EXPECT_FALSE(assigned.GetBeamFlag());
    // Asking the source for its flag clears it where it no longer holds.
    EXPECT_FALSE(coded.beamFlag);
}

TEST_F(FragmentTest, MatchingStatesAndReactions)
{
    new BLOCK_Optic(BLOCK::Dipole, nullptr, nullptr);
    new BLOCK_Optic(BLOCK::Dipole, nullptr, nullptr);
    new BLOCK_Optic(BLOCK::Dipole, nullptr, nullptr);
    Layout();
    ASSERT_EQ(OptionsRecord->StageCount, 3);
    Ccalc a(92, 146);
    Creglage b(92, 146, -1);
    b.stageCharges[2] = 90;
    EXPECT_FALSE(a.MatchStates(b, 1, 0)); // n = 0 compares every stage
    EXPECT_TRUE(a.MatchStates(b, 1, 2));  // the first two agree
    EXPECT_FALSE(a.MatchStates(b, 0, 2)); // another reaction
    EXPECT_TRUE(a.MatchReaction(b, 1));
    // A nucleus made before the chain was counted has no stage array: it does
    // not match, and its missing charges are never read.
    OptionsRecord->StageCount = -1;
    const Creglage stale(92, 146, -1);
    OptionsRecord->StageCount = 3;
    ASSERT_EQ(stale.stageCharges, nullptr);
    EXPECT_FALSE(a.MatchStates(stale, 1, 0));
    EXPECT_FALSE(a.MatchStates(stale, 1, 1));
    Celement c(92, 145, 0, false);
    EXPECT_FALSE(a.MatchReaction(c, 1));

    // Copies keep values, stages and the fold flag.
    a.values[4] = 12.5;
    a.folded = true;
    a.stageCharges[1] = 91;
    Ccalc copy(a);
    EXPECT_EQ(copy.values[4], 12.5);
    EXPECT_TRUE(copy.folded);
    EXPECT_EQ(copy.stageCharges[1], 91);
    Ccalc assigned(1, 0);
    assigned = static_cast<const Creglage &>(a);
    EXPECT_FALSE(assigned.folded);
    EXPECT_EQ(assigned.stageCharges[1], 91);
    a.SetResultsToOne();
    EXPECT_EQ(a.values[a.valueCount - 1], 1.0);
    a.ZeroResults();
    EXPECT_EQ(a.values[0], 0.0);
}

TEST_F(FragmentTest, TotalTransmissionStopsBehindTheLastOpticalBlock)
{
    // Target, stripper, dipole, material, dipole, detector: the detector
    // behind the last dipole does not count.
    BLOCK *d1 = new BLOCK_Optic(BLOCK::Dipole, nullptr, nullptr);
    BLOCK *m = new BLOCK_M(BLOCK::Material, nullptr, 14, nullptr);
    BLOCK *d2 = new BLOCK_Optic(BLOCK::Dipole, nullptr, nullptr);
    BLOCK *det = new BLOCK_M(BLOCK::Material, nullptr, 14, nullptr);
    Layout();
    Ccalc f(50, 82);
    const struct
    {
        BLOCK *b;
        double t;
    } transmissions[] = {{TargetBlock, 0.9}, {StripperBlock, 0.8}, {d1, 0.5}, {m, 0.7},
                         {d2, 0.6},          {det, 0.01}};
    for (const auto &x : transmissions) f.values[x.b->firstColumn] = x.t;
    const double expected = 0.9 * 0.8 * 0.5 * 0.7 * 0.6;
    EXPECT_DOUBLE_EQ(f.TotalTransmission(), expected);
    EXPECT_DOUBLE_EQ(f.values[Ccalc::TotalTransmissionColumn], expected);

    // A disabled block is skipped (its column is gone after the rebuild).
    m->enabled = false;
    Layout();
    Ccalc g(50, 82);
    g.SetResultsToOne();
    g.values[d2->firstColumn] = 0.25;
    g.values[det->firstColumn] = 0.0;
    EXPECT_DOUBLE_EQ(g.TotalTransmission(), 0.25);

    // A Faraday cup ends the product: the dipole behind it does not count.
    m->enabled = true;
    delete det;
    new BLOCK_FC(nullptr, d1);
    Layout();
    Ccalc h(50, 82);
    h.SetResultsToOne();
    h.values[d1->firstColumn] = 0.5;
    h.values[d2->firstColumn] = 0.1;
    EXPECT_DOUBLE_EQ(h.TotalTransmission(), 0.5);
}
