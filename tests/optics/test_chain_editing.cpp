// Editing the block chain by rows and in ranges behind the stripper.
#include "optics/block.h"
#include "optics/block_factory.h"
#include "optics/chain_editing.h"

#include "tests/support/beam_line_fixture.h"
#include "tests/support/chain_invariants.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
class ChainEditTest : public BeamLineTest
{
protected:
    // The chain behind the stripper by name, "//" marking a disabled block.
    static std::string Names()
    {
        std::string s;
        for (BLOCK *b = StripperBlock->next; b; b = b->next)
            s += std::string(s.empty() ? "" : ",") + (b->enabled ? "" : "//") + b->name;
        return s;
    }
    // Dipole 1, Drift 1, Dipole 2, Drift 2, Wedge 1 behind the stripper.
    void FiveBlocks()
    {
        for (int kind : {BLOCK::Dipole, BLOCK::Drift, BLOCK::Dipole, BLOCK::Drift, BLOCK::Wedge})
            MakeBlock(kind, nullptr, nullptr);
        ASSERT_EQ(Names(), "Dipole 1,Drift 1,Dipole 2,Drift 2,Wedge 1");
    }
};
} // namespace

TEST_F(ChainEditTest, InsertDeleteAndMoveKeepTargetAndStripperInFront)
{
    BLOCK *made = nullptr;
    // Only the target and the stripper: nothing goes before either.
    EXPECT_EQ(InsertBlockAtRow(BLOCK::Dipole, 0, false, &made), ChainEdit::Refused);
    EXPECT_EQ(InsertBlockAtRow(BLOCK::Dipole, 1, true, &made), ChainEdit::Refused);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(InsertBlockAtRow(BLOCK::Dipole, 5, false, &made), ChainEdit::NoBlock);
    EXPECT_EQ(InsertBlockAtRow(BLOCK::Target, 1, false, &made), ChainEdit::NoBlock);
    // "after" the stripper puts the block in row 2 with its generated name.
    ASSERT_EQ(InsertBlockAtRow(BLOCK::Dipole, 1, false, &made), ChainEdit::Done);
    EXPECT_EQ(RowOfBlock(made), 2);
    EXPECT_STREQ(made->name, "Dipole 1");
    // "before" row 2 goes between the stripper and it; names follow the chain.
    ASSERT_EQ(InsertBlockAtRow(BLOCK::Dipole, 2, true, &made), ChainEdit::Done);
    EXPECT_EQ(Names(), "Dipole 1,Dipole 2");
    EXPECT_EQ(RowOfBlock(made), 2);

    EXPECT_EQ(DeleteBlockAtRow(0), ChainEdit::Refused);
    EXPECT_EQ(DeleteBlockAtRow(1), ChainEdit::Refused);
    EXPECT_EQ(MoveBlockAtRow(1, false), ChainEdit::Refused);
    EXPECT_EQ(MoveBlockAtRow(2, true), ChainEdit::Refused); // would pass the stripper
    EXPECT_EQ(MoveBlockAtRow(3, false), ChainEdit::NoBlock); // the last block has no next
    EXPECT_EQ(MoveBlockAtRow(3, true), ChainEdit::Done);
    EXPECT_EQ(RowOfBlock(made), 3);
    EXPECT_EQ(Names(), "Dipole 1,Dipole 2");
    EXPECT_EQ(DeleteBlockAtRow(2), ChainEdit::Done);
    EXPECT_EQ(Names(), "Dipole 1");
    EXPECT_EQ(DeleteBlockAtRow(7), ChainEdit::NoBlock);
    EXPECT_EQ(ChainFaults(), "");
}

TEST_F(ChainEditTest, ArrayEndsInEitherOrderGiveTheSameRange)
{
    FiveBlocks();
    ApplyBlockArrayOperation(ArrayDisable, 3, 1, -1);
    EXPECT_EQ(Names(), "Dipole 1,//Drift 1,//Dipole 2,//Drift 2,Wedge 1");
    ApplyBlockArrayOperation(ArrayEnable, 1, 3, -1);
    EXPECT_EQ(Names(), "Dipole 1,Drift 1,Dipole 2,Drift 2,Wedge 1");
    // Copy is never carried out.
    EXPECT_EQ(ApplyBlockArrayOperation(ArrayCopy, 0, 4, -1), ArrayEdit::Done);
    EXPECT_EQ(Names(), "Dipole 1,Drift 1,Dipole 2,Drift 2,Wedge 1");
    // Deleting removes the whole range, in either order, and renumbers.
    ApplyBlockArrayOperation(ArrayDelete, 2, 0, -1);
    EXPECT_EQ(Names(), "Drift 1,Wedge 1");
    EXPECT_EQ(ChainFaults(), "");
}

TEST_F(ChainEditTest, ArrayMovesKeepTheRangeOrder)
{
    FiveBlocks();
    BLOCK *a = BlockBehindStripper(0), *b = BlockBehindStripper(1), *c = BlockBehindStripper(2),
          *d = BlockBehindStripper(3), *e = BlockBehindStripper(4);
    auto order = [] {
        std::vector<BLOCK *> v;
        for (BLOCK *x = StripperBlock->next; x; x = x->next) v.push_back(x);
        return v;
    };
    // Behind a block that follows the range: the range keeps its order, and
    // the generated names follow the new chain order.
    EXPECT_EQ(ApplyBlockArrayOperation(ArrayMove, 0, 1, 3), ArrayEdit::Done);
    EXPECT_EQ(order(), (std::vector<BLOCK *>{c, d, a, b, e}));
    EXPECT_STREQ(a->name, "Dipole 2");
    EXPECT_STREQ(c->name, "Dipole 1");
    // Behind the stripper (-1), ends given backwards.
    ApplyBlockArrayOperation(ArrayMove, 3, 2, -1);
    EXPECT_EQ(order(), (std::vector<BLOCK *>{a, b, c, d, e}));
    EXPECT_EQ(ChainFaults(), "");
}

TEST_F(ChainEditTest, ArrayMoveIntoItselfChangesNothing)
{
    FiveBlocks();
    std::vector<BLOCK *> before;
    for (BLOCK *b = FirstBlock; b; b = b->next) before.push_back(b);
    for (int after : {1, 2, 3})
        EXPECT_EQ(ApplyBlockArrayOperation(ArrayMove, 3, 1, after), ArrayEdit::MoveIntoItself) << after;
    // The block just before the range: a move that leaves everything in place.
    EXPECT_EQ(ApplyBlockArrayOperation(ArrayMove, 1, 3, 0), ArrayEdit::Done);
    std::vector<BLOCK *> now;
    for (BLOCK *b = FirstBlock; b; b = b->next) now.push_back(b);
    EXPECT_EQ(now, before);
}

TEST_F(ChainEditTest, RandomEditsKeepTheChainSound)
{
    std::mt19937 random(88);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (int step = 0; step < 200; ++step) {
        int rows = 0;
        for (BLOCK *b = FirstBlock; b; b = b->next) ++rows;
        const int behind = rows - 2;
        std::string what;
        switch (pick(rows < 6 ? 1 : 5)) {
        case 0: {
            const int kind = 2 + pick(16), row = pick(rows);
            what = "insert " + std::to_string(kind) + " at " + std::to_string(row);
            BLOCK *made = nullptr;
            if (InsertBlockAtRow(kind, row, pick(2) == 0, &made) == ChainEdit::Done) {
                ASSERT_NE(made, nullptr);
                ASSERT_EQ(made->kind, kind);
            }
            break;
        }
        case 1:
            what = "delete";
            DeleteBlockAtRow(pick(rows));
            break;
        case 2:
            what = "move";
            MoveBlockAtRow(pick(rows), pick(2) == 0);
            break;
        case 3:
            what = "range move";
            ApplyBlockArrayOperation(ArrayMove, pick(behind), pick(behind), pick(behind + 1) - 1);
            break;
        default:
            what = "range operation";
            ApplyBlockArrayOperation(pick(3), pick(behind), pick(behind), -1);
            break;
        }
        ASSERT_EQ(ChainFaults(), "") << "step " << step << ": " << what;
    }
}
