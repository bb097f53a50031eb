// The block chain's base walks, the result-column layout and the charge-state
// stages.
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/result_columns.h"

#include "tests/support/beam_line_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
class ChainTest : public BeamLineTest
{
protected:
    void TearDown() override
    {
        BeamLineTest::TearDown();
        delete ResultColumnsLayout;
        ResultColumnsLayout = nullptr;
    }
    BLOCK *Add(int kind)
    {
        if (kind == BLOCK::FaradayCup) return new BLOCK_FC(nullptr, nullptr);
        if (BLOCK::CategoryOfKind(kind) == 1) return new BLOCK_M(kind, nullptr, 14, nullptr);
        return new BLOCK_Optic(kind, nullptr, nullptr);
    }
};
} // namespace

TEST_F(ChainTest, LinksKindsAndCategories)
{
    BLOCK *d = Add(BLOCK::Dipole);
    BLOCK *s = Add(BLOCK::Drift);
    EXPECT_EQ(FirstBlock, TargetBlock);
    EXPECT_EQ(LastBlock, s);
    EXPECT_EQ(TargetBlock->letter, 'T');
    EXPECT_EQ(d->letter, 'D');
    EXPECT_EQ(s->letter, 'S');
    EXPECT_EQ(d->category, 3);
    EXPECT_EQ(s->category, 2);
    EXPECT_EQ(TargetBlock->category, 1);
    ASSERT_NE(TargetBlock->material, nullptr);
    EXPECT_EQ(TargetBlock->material->ingredients[0].Z, 4);
    EXPECT_EQ(d->material, nullptr);

    // Insertion behind a given block; removal unlinks.
    BLOCK *w = new BLOCK_Compound_CS(BLOCK::Wedge, nullptr, 13, StripperBlock);
    EXPECT_EQ(StripperBlock->next, w);
    EXPECT_EQ(w->next, d);
    EXPECT_EQ(d->prev, w);
    delete w;
    EXPECT_EQ(StripperBlock->next, d);
    EXPECT_EQ(d->prev, StripperBlock);

    const char letters[] = "TRWMADNSOHEGCKBLZF";
    for (int k = 0; k < BLOCK::KindCount; ++k) EXPECT_EQ(BLOCK::KindLetters[k], letters[k]);
    EXPECT_TRUE(BLOCK::IsEmptyDrift(s));
    s->length = 1.5;
    EXPECT_FALSE(BLOCK::IsEmptyDrift(s));
    EXPECT_FALSE(BLOCK::IsEmptyDrift(d));
}

TEST_F(ChainTest, WalksSkipDisabledBlocksAndStopAtCups)
{
    BLOCK *d1 = Add(BLOCK::Dipole);
    BLOCK *m = Add(BLOCK::Material);
    BLOCK *cup = Add(BLOCK::FaradayCup);
    BLOCK *d2 = Add(BLOCK::Dipole);
    BLOCK *det = Add(BLOCK::Material);
    EXPECT_EQ(BLOCK::NextEnabled(StripperBlock), d1);
    m->enabled = false;
    EXPECT_EQ(BLOCK::NextEnabled(d1), cup);
    EXPECT_EQ(BLOCK::NextEnabled(det), nullptr);

    EXPECT_TRUE(BLOCK::HasOpticalFrom(TargetBlock, true));
    EXPECT_FALSE(BLOCK::HasOpticalFrom(cup, true));  // the cup ends the search
    EXPECT_TRUE(BLOCK::HasOpticalFrom(cup, false));  // d2 follows
    EXPECT_FALSE(BLOCK::HasOpticalFrom(det, false)); // nothing optical behind
    EXPECT_FALSE(BLOCK::HasFaradayCupBefore(cup));
    EXPECT_TRUE(BLOCK::HasFaradayCupBefore(d2));
    cup->enabled = false;
    EXPECT_FALSE(BLOCK::HasFaradayCupBefore(d2));
}

TEST_F(ChainTest, ResultColumnLayout)
{
    EXPECT_EQ(ResultColumnCount(), -1); // not built yet
    // Target, stripper, dipole, drift, dipole, Faraday cup:
    // 9 + 9 + 8 + 5 + 5 + 5 + 2 = 43 columns; the cup starts at 41.
    Add(BLOCK::Dipole);
    BLOCK *drift = Add(BLOCK::Drift);
    Add(BLOCK::Dipole);
    BLOCK *cup = Add(BLOCK::FaradayCup);
    ResultColumnsLayout = new ResultColumns();
    EXPECT_EQ(ResultColumnCount(), 43);
    EXPECT_EQ(ResultColumnsLayout->firstFaradayCupColumn, 41);
    EXPECT_EQ(cup->firstColumn, 41);
    EXPECT_EQ(TargetBlock->firstColumn, 9);
    EXPECT_EQ(StripperBlock->firstColumn, 18);
    EXPECT_EQ(ResultColumnsLayout->blockCount, 6);
    const std::vector<uint8_t> counts = {9, 9, 8, 5, 5, 5, 2};
    EXPECT_EQ(ResultColumnsLayout->counts, counts);
    // A disabled block has no columns after a rebuild.
    drift->enabled = false;
    ResultColumnsLayout->Build();
    EXPECT_EQ(ResultColumnCount(), 38);
    EXPECT_EQ(cup->firstColumn, 36);
}

// Every block writes its transmission and factors only into its own columns
// of the result row. The chain holds one block of every kind behind the fixed
// target and stripper, and ends with a Faraday cup, whose two columns follow
// a dipole's five: before, a cup wrote its matter factors into the six cells
// behind its own. Each block gets a row that ends in guard cells right after
// its columns; every factor is set away from 1 so that each store shows.
TEST_F(ChainTest, EveryBlockWritesOnlyItsOwnResultColumns)
{
    for (int kind = 0; kind < BLOCK::KindCount; ++kind) {
        if (kind != BLOCK::Target && kind != BLOCK::Stripper && kind != BLOCK::FaradayCup) {
            ASSERT_NE(MakeBlock(kind, nullptr, nullptr), nullptr) << kind;
        }
    }
    MakeBlock(BLOCK::Dipole, nullptr, nullptr);
    MakeBlock(BLOCK::FaradayCup, nullptr, nullptr);
    ResultColumnsLayout = new ResultColumns();

    constexpr double Guard = -12345.0;
    constexpr int GuardCells = 10;
    int seen = 0;
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b), ++seen) {
        SCOPED_TRACE(std::string("kind ") + std::to_string(b->kind));
        ASSERT_EQ(b->columnCount, ResultColumns::ColumnCountOfKind(b->kind));
        b->ApertureX.SlitFactor = b->ApertureY.SlitFactor = 0.9;
        b->ApertureX.AngleFactor = b->ApertureY.AngleFactor = 0.8;
        if (auto *m = dynamic_cast<BLOCK_Compound *>(b)) m->UnreactedFactor = m->ChargeStateFactor = 0.7;
        if (auto *t = dynamic_cast<BLOCK_Cible *>(b)) t->SecondaryCoefficient = 0.6;

        std::vector<double> row(b->firstColumn + b->columnCount + GuardCells, Guard);
        const double t = b->Transmission(row.data());
        EXPECT_EQ(row[b->firstColumn], t);
        for (int i = 0; i < b->firstColumn; ++i) EXPECT_EQ(row[i], Guard) << "cell " << i << " before";
        for (int j = 1; j < std::min(b->columnCount, 5); ++j) // the aperture factors
            EXPECT_EQ(row[b->firstColumn + j], j < 3 ? 0.9 : 0.8) << "own column " << j;
        for (size_t i = b->firstColumn + b->columnCount; i < row.size(); ++i)
            EXPECT_EQ(row[i], Guard) << "guard cell " << i - b->firstColumn - b->columnCount;
    }
    EXPECT_EQ(seen, BLOCK::KindCount + 1);
    EXPECT_EQ(LastBlock->kind, BLOCK::FaradayCup);
    EXPECT_EQ(LastBlock->columnCount, 2);
}

TEST_F(ChainTest, ChargeStateStages)
{
    // Without selecting blocks there is one stage.
    AssignBlockChargeStates();
    EXPECT_EQ(OptionsRecord->StageCount, 1);
    ASSERT_NE(OptionsRecord->StageChargeChoices, nullptr);

    BLOCK *d1 = Add(BLOCK::Dipole);
    BLOCK *q = Add(BLOCK::Drift);
    BLOCK *off = Add(BLOCK::Dipole);
    BLOCK *d2 = Add(BLOCK::Wien);
    off->enabled = false;
    d1->electrons = 1; // kept in the charge-state mode
    d2->electrons = 2;
    OptionsRecord->ChargeStateMode = 1;
    AssignBlockChargeStates();
    EXPECT_EQ(OptionsRecord->StageCount, 2);
    EXPECT_EQ(d1->chargeStateIndex, 0);
    EXPECT_EQ(q->chargeStateIndex, 0);
    EXPECT_EQ(d2->chargeStateIndex, 1);
    EXPECT_EQ(OptionsRecord->StageChargeChoices[0], 1);
    EXPECT_EQ(OptionsRecord->StageChargeChoices[1], 2);
    // Without the charge-state mode every stage is fully stripped.
    OptionsRecord->ChargeStateMode = 0;
    AssignBlockChargeStates();
    EXPECT_EQ(OptionsRecord->StageChargeChoices[0], 0);
    EXPECT_EQ(OptionsRecord->StageChargeChoices[1], 0);
}
