// The isotope list file: single lines against the reading rules, a
// hand-made file with every kind of line and its statistics, the limit of
// the list, and lists written from the result table read back.
#include "transmission/mc_isotope_list.h"

#include "optics/calculated_fragment.h"
#include "transmission/result_table.h"

#include "tests/support/chain_fixture.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <iterator>

#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class IsotopeListTest : public FactoryChainTest
{
protected:
    QTemporaryDir dir;
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        ResultColumnsLayout = new ResultColumns();
    }
    void TearDown() override
    {
        ClearResultTable();
        ReleaseResultSnapshot();
        FactoryChainTest::TearDown();
    }
    // A configuration of n charge-state stages (0: none).
    static void Stages(int n)
    {
        if (n > 0)
            OptionsRecord->ResizeStageChargeChoices(n);
        else
            OptionsRecord->StageCount = -1;
    }
    QString Write(const std::string &text)
    {
        const QString path = dir.filePath("list.listiso");
        WriteText(path, text);
        return path;
    }
    static std::vector<int> Charges(const Ccalc &c)
    {
        return std::vector<int>(c.stageCharges, c.stageCharges + std::max(c.stageCount, 0));
    }
};

} // namespace

TEST_F(IsotopeListTest, LineRules)
{
    struct Case
    {
        int stages;
        const char *line;
        IsotopeLine kind;
        int Z, N, reaction;
        std::vector<int> charges;
        bool reactionAbsent;
    };
    const Case cases[] = {
        {1, "6\t6\tR0\t6+", IsotopeLine::Good, 6, 6, 0, {6}, false},
        {2, "26\t30\tR0\t20+", IsotopeLine::Trouble, 26, 30, 0, {26, 26}, false}, // ends the line early
        {2, "26\t30\tR0\t20+\t19+\n", IsotopeLine::Good, 26, 30, 0, {20, 19}, false},
        {2, "26 30 R0 0+ 20+", IsotopeLine::Trouble, 26, 30, 0, {26, 26}, false},  // charge 0
        {2, "26 30 R0 20+ 27+", IsotopeLine::Trouble, 26, 30, 0, {20, 26}, false}, // above Z
        {1, "6 6 4 6+", IsotopeLine::Good, 6, 6, 4, {6}, true},                    // no "R"
        {1, "6 6 r3 6+", IsotopeLine::Good, 6, 6, 3, {6}, false},
        {1, "6 6 R1 6+ Remark", IsotopeLine::Good, 6, 6, 1, {6}, false}, // its own R first
        {1, "6 6 6+ Remark", IsotopeLine::Bad, 0, 0, 0, {}, false},      // the remark's R: no number
        {1, "6 6 6+ R2", IsotopeLine::Trouble, 6, 6, 2, {6}, false},     // R2 decides, no charge after it
        {1, "6 201 R0 6+", IsotopeLine::Bad, 0, 0, 0, {}, false},
        {1, "0 6 R0 6+", IsotopeLine::Bad, 0, 0, 0, {}, false},
        {1, "6 6 R9 6+", IsotopeLine::Good, 6, 6, 9, {6}, false},   // a production block's reaction
        {1, "6 6 R11 6+", IsotopeLine::Good, 6, 6, 11, {6}, false}, // the last code the table carries
        {1, "6 6 R12 6+", IsotopeLine::Bad, 0, 0, 0, {}, false},
        {1, "6 6", IsotopeLine::Bad, 0, 0, 0, {}, false}, // N ends the line
        {1, "6 6 ", IsotopeLine::Bad, 0, 0, 0, {}, true},  // no reaction token
        {1, "6", IsotopeLine::Bad, 0, 0, 0, {}, false},
        {1, "", IsotopeLine::Bad, 0, 0, 0, {}, false},
        {1, "; Z N", IsotopeLine::Comment, 0, 0, 0, {}, false},
        {1, "! Z N", IsotopeLine::Comment, 0, 0, 0, {}, false},
        {0, "6\t6\tR0\n", IsotopeLine::Good, 6, 6, 0, {}, false}, // no stages: the writer's own line
        {1, "6\t6\tR0\n", IsotopeLine::Trouble, 6, 6, 0, {6}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        Stages(c.stages);
        Ccalc fragment(1, 0);
        int reaction = -1;
        bool absent = false;
        const IsotopeLine kind = ParseIsotopeLine(c.line, c.stages, fragment, reaction, absent);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(absent, c.reactionAbsent);
        if (kind != IsotopeLine::Good && kind != IsotopeLine::Trouble) continue;
        EXPECT_EQ(fragment.Z, c.Z);
        EXPECT_EQ(fragment.N, c.N);
        EXPECT_EQ(reaction, c.reaction);
        EXPECT_EQ(fragment.GetReaction(), c.reaction);
        EXPECT_EQ(fragment.values[0], 1);
        EXPECT_EQ(Charges(fragment), c.charges);
    }
}

// Counted by hand: 9 lines, 2 comments, 3 good, 2 bad, 2 trouble;
// reactions 0 (twice), 1, 2 and 8.
TEST_F(IsotopeListTest, HandMadeFileAndItsStatistics)
{
    Stages(2);
    const QString path = Write("; Z\tN\tReaction\tQ1\tQ2.. \n"
                               "! by hand\n"
                               "6\t6\tR0\t6+\t6+\n"
                               "26\t30\tR0\t20+\n"
                               "92 146 r1 90+ 88+\n"
                               "8 8 2 8+ 8+\n"
                               "6 201 R0 6+ 6+\n"
                               "\n"
                               "50 70 R8 40+ 0+\n");
    AddToResultSnapshot(Ccalc(1, 1)); // replaced by the reading
    const IsotopeListReading r = ReadIsotopeListFile(path);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.total, 9);
    EXPECT_EQ(r.good, 3);
    EXPECT_EQ(r.bad, 2);
    EXPECT_EQ(r.trouble, 2);
    const int perReaction[9] = {2, 1, 1, 0, 0, 0, 0, 0, 1};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(r.reactions[k], perReaction[k]) << k;
    // Both flags are set; the short charges are told.
    EXPECT_TRUE(r.chargesShort);
    EXPECT_TRUE(r.reactionAbsent);
    EXPECT_EQ(IsotopeListWarning(r),
              "Number of charge states in file\nless the number of dispersive blocks\nin the current configuration!");
    EXPECT_EQ(IsotopeListStatistics(path, r), path + "\n\n_______LINES_______\nTotal:\t9\nGood:\t3\nBad:\t2\n"
                                                     "Trouble:\t2\n\n______Reactions_____\n00__ProjFrag:\t2\n"
                                                     "01__FusRes:\t1\n02__FusFis:\t1\n08__ISOL:\t1\n");
    ASSERT_EQ(ResultSnapshotLast, 4);
    const int Z[] = {6, 26, 92, 8, 50};
    const std::vector<int> charges[] = {{6, 6}, {26, 26}, {90, 88}, {8, 8}, {40, 50}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ResultSnapshot[i]->Z, Z[i]);
        EXPECT_EQ(Charges(*ResultSnapshot[i]), charges[i]) << i;
    }

    // Only the absent reaction: its message; a clean file: none.
    EXPECT_EQ(IsotopeListWarning(ReadIsotopeListFile(Write("8 8 2 8+ 8+\n"))),
              "For one of isotopes\n the reaction parameter\nwas absent!");
    EXPECT_EQ(IsotopeListWarning(ReadIsotopeListFile(Write("8 8 R2 8+ 8+\n"))), "");

    // A file that cannot be opened: -1 and an empty list.
    const IsotopeListReading missing = ReadIsotopeListFile(dir.filePath("none.listiso"));
    EXPECT_EQ(missing.result, -1);
    EXPECT_EQ(ResultSnapshotLast, -1);
}

TEST_F(IsotopeListTest, ListKeepsAtMostItsCapacity)
{
    Stages(1);
    std::string text;
    for (int i = 0; i < 40000; ++i) text += std::to_string(1 + i % 100) + "\t" + std::to_string(i % 150) + "\tR0\t1+\n";
    const IsotopeListReading r = ReadIsotopeListFile(Write(text));
    EXPECT_EQ(r.total, 40000);
    EXPECT_EQ(r.good, 40000);
    EXPECT_EQ(r.reactions[0], 40000);
    EXPECT_EQ(ResultSnapshotLast, ResultSnapshotCapacity - 1);
    EXPECT_EQ(ResultSnapshot[29999]->Z, 1 + 29999 % 100);
    EXPECT_TRUE(IsotopeListStatistics("f", r).endsWith("\nNot kept (the list holds 30000 isotopes):\t10000\n"));
}

// Lists written from result tables with two stages and without stages give
// back the same nuclei, reaction codes and charges.
TEST_F(IsotopeListTest, WrittenListsReadBack)
{
    for (int stages : {2, 0}) {
        SCOPED_TRACE(stages);
        ClearResultTable();
        Stages(stages);
        struct Row
        {
            int Z, N, reaction, q1, q2;
        };
        // Reactions of the mechanisms and of the three production blocks
        // (9 to 11), every code a result row carries.
        const Row rows[] = {{6, 6, 0, 6, 5},     {26, 30, 1, 26, 24}, {92, 146, 8, 92, 90}, {50, 82, 3, 48, 50},
                            {16, 26, 9, 16, 15}, {16, 27, 10, 16, 16}, {16, 28, 11, 15, 16}};
        constexpr int count = int(std::size(rows));
        for (const Row &row : rows) {
            auto *c = new Ccalc(row.Z, row.N);
            c->SetReaction(row.reaction);
            if (stages > 0) {
                c->stageCharges[0] = row.q1;
                c->stageCharges[1] = row.q2;
            }
            AppendToResultTable(c);
        }
        const QByteArray text = IsotopeListText();
        EXPECT_TRUE(text.startsWith("; Z\tN\tReaction\tQ1\tQ2.. \n"));
        if (stages > 0) EXPECT_TRUE(text.contains("\n26\t30\tR1\t26+\t24+\n"));
        else EXPECT_TRUE(text.contains("\n26\t30\tR1\n"));
        const IsotopeListReading r = ReadIsotopeListFile(Write(text.toStdString()));
        EXPECT_EQ(r.good, count);
        EXPECT_EQ(r.bad + r.trouble, 0);
        ASSERT_EQ(ResultSnapshotLast, count - 1);
        for (int i = 0; i < count; ++i) {
            const Ccalc &back = *ResultSnapshot[i];
            EXPECT_EQ(back.Z, rows[i].Z);
            EXPECT_EQ(back.N, rows[i].N);
            EXPECT_EQ(back.GetReaction(), rows[i].reaction);
            EXPECT_EQ(Charges(back), Charges(*ResultTable[i]));
        }
    }
}

// A list written, read, and written again from what was read gives the same
// text: every reaction code a row carries, the ends of Z (1 and 120, the
// chart's last element), of N (0 and 200) and of the charges (1 and Z), with
// no stage, one, two and twelve (a charge per stage, as many as a
// configuration may hold).
TEST_F(IsotopeListTest, WrittenReadAndWrittenAgainGivesTheSameText)
{
    for (int stages : {0, 1, 2, 12}) {
        SCOPED_TRACE(stages);
        ClearResultTable();
        Stages(stages);
        struct Row
        {
            int Z, N, charge;
        };
        const Row rows[] = {{1, 0, 1}, {1, 2, 1}, {120, 200, 120}, {120, 180, 1}, {6, 6, 6}, {92, 146, 90}};
        int count = 0;
        for (int reaction = 0; reaction < IsotopeListReactions; ++reaction)
            for (const Row &row : rows) {
                auto *c = new Ccalc(row.Z, row.N);
                c->SetReaction(reaction);
                for (int s = 0; s < stages; ++s) c->stageCharges[s] = std::max(1, row.charge - s % 2);
                AppendToResultTable(c);
                ++count;
            }
        const QByteArray first = IsotopeListText();
        const IsotopeListReading r = ReadIsotopeListFile(Write(first.toStdString()));
        EXPECT_EQ(r.good, count);
        EXPECT_EQ(r.bad + r.trouble, 0);
        EXPECT_EQ(IsotopeListWarning(r), "");
        // What was read becomes the table the list is saved from.
        ClearResultTable();
        ASSERT_EQ(ResultSnapshotLast, count - 1);
        for (int i = 0; i <= ResultSnapshotLast; ++i) AppendToResultTable(new Ccalc(*ResultSnapshot[i]));
        EXPECT_EQ(FirstLineDifference(first.toStdString(), IsotopeListText().toStdString()), "");
    }
}
