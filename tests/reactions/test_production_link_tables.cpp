// The link tables of fragment production in material, written without
// widgets: the links of a parent, of a daughter and of a whole block against
// texts written out by hand from the fixture's lists, their file names, and
// the cells of a product's energy-position matrix.
#include "reactions/production_link_tables.h"

#include "optics/calculated_fragment.h"
#include "tests/support/production_links_fixture.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTextStream>

#include <functional>
#include <vector>

namespace {

class LinkTablesTest : public ProductionLinksTest
{
protected:
    void SetUp() override
    {
        ProductionLinksTest::SetUp();
        FillLists(0);
    }
};

// Fixture: 34S has links from 36Ar 18+ 17+ (100 pps, 2 mb, link energy 92 +- 3)
// and 40Ar 18+ (50 pps, 4 mb, 86 +- 3). Hand sums: total 150 pps; mean cross
// section (100*2 + 50*4)/150 = 2.67 mb; energy (100*92 + 50*86)/150 = 90 with
// sigma sqrt(spread (100*4 + 50*16)/150 = 8 + mean square 9) = 4.12; X
// (100*1.5 - 50*3)/150 = 0 with sqrt((100*2.25 + 50*9)/150 + 0.25) = 2.18;
// Y 0.2 +- 0.4 and the X angle 2 +- 0 on both; the Y angle keeps 0 +- 1.
const char *const DaughterText = "Fragment: 34S    (daughter)\n"
                                 "\n"
                                 "Total Intensity\t= 1.50e+02 pps\n"
                                 "Average CS\t= 2.67e+00 mb\n"
                                 "Average Energy\t= 90.00+/-4.12 MeV/u\n"
                                 "X-position\t= 0.00+/-2.18 mm\n"
                                 "Y-position\t= 0.20+/-0.40 mm\n"
                                 "AX-angle\t\t= 2.00+/-0.00 mrad\n"
                                 "AY-angle\t\t= 0.00+/-1.00 mrad\n"
                                 "Number of parent links\t= 2\n"
                                 "\n";

QString Written(const std::function<void(QTextStream &)> &write)
{
    QString text;
    QTextStream out(&text);
    write(out);
    out.flush();
    return text;
}

} // namespace

TEST_F(LinkTablesTest, DaughterLinksWithAndWithoutChargeColumns)
{
    struct Case
    {
        int mode, n;
        const char *table;
    } cases[] = {
        {1, 2,
         "N`\tParent\tQ0\tQ1\tReaction\tEnergy\tdEnergy\tP_Intens\tCS(mb)\tLinkInten\n"
         "1\t36Ar\t18+\t17+\t0\t92.00\t3.00\t1.00e+06\t2.00e+00\t1.00e+02\n"
         "2\t40Ar\t18+\t**\t0\t86.00\t3.00\t5.00e+05\t4.00e+00\t5.00e+01\n"},
        {0, 2,
         "N`\tParent\tReaction\tEnergy\tdEnergy\tP_Intens\tCS(mb)\tLinkInten\n"
         "1\t36Ar\t0\t92.00\t3.00\t1.00e+06\t2.00e+00\t1.00e+02\n"
         "2\t40Ar\t0\t86.00\t3.00\t5.00e+05\t4.00e+00\t5.00e+01\n"},
        {1, 0,
         "N`\tParent\tReaction\tEnergy\tdEnergy\tP_Intens\tCS(mb)\tLinkInten\n"
         "1\t36Ar\t0\t92.00\t3.00\t1.00e+06\t2.00e+00\t1.00e+02\n"
         "2\t40Ar\t0\t86.00\t3.00\t5.00e+05\t4.00e+00\t5.00e+01\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.n);
        const D2calc *found = nullptr;
        const QString text = Written([&](QTextStream &out) {
            found = WriteDaughterLinks(out, ProductLists[0], Celement(16, 18), LinkChargeColumns(c.mode, c.n));
        });
        EXPECT_EQ(found, &ProductLists[0][0]);
        EXPECT_EQ(text, QString(DaughterText) + c.table);
    }
    EXPECT_DOUBLE_EQ(ProductLists[0][0].yield, 150);
    const QString none = Written([&](QTextStream &out) {
        EXPECT_EQ(WriteDaughterLinks(out, ProductLists[0], Celement(16, 20), 2), nullptr);
    });
    EXPECT_TRUE(none.isEmpty());
}

// 36Ar 18+ 17+ of mechanism 0 links to 34S, 36Ar 18+ 16+ of mechanism 3 to
// 9Be: the loose count is 2 for either, the strict count 1, and the rows are
// those of the entry found first for the mechanism in force.
TEST_F(LinkTablesTest, ParentLinksTakeTheEntryOfTheMechanismFirst)
{
    struct Case
    {
        int mechanism;
        const char *text;
        int q1, reaction;
    } cases[] = {
        {0,
         "Fragment: 36Ar    (parent)18+ 17+ \n\n"
         "Number of daughter links for all 36Ar charge states and reactions = 2\n"
         "Number of daughter links for concrete 36Ar ion+reaction = 1\n"
         "Reaction = Projectile Fragmentation\n"
         "Charge state order\t= 2\n\n"
         "Intensity\t= 1.00e+06 pps\n"
         "Before target: Energy = 100.00(+/-2.00) MeV/u\n"
         "After target : Energy = 90.00(+/-3.00) MeV/u\n"
         "\nN`\tDaughter\tCS\n"
         "1\t34S\t2.00e+00\n",
         17, 0},
        {3,
         "Fragment: 36Ar    (parent)18+ 16+ \n\n"
         "Number of daughter links for all 36Ar charge states and reactions = 2\n"
         "Number of daughter links for concrete 36Ar ion+reaction = 1\n"
         "Reaction = Coulomb fission\n"
         "Charge state order\t= 2\n\n"
         "Intensity\t= 2.00e+05 pps\n"
         "Before target: Energy = 0.00(+/-0.00) MeV/u\n"
         "After target : Energy = 0.00(+/-0.00) MeV/u\n"
         "\nN`\tDaughter\tCS\n"
         "1\t 9Be\t5.00e-01\n",
         16, 3},
        // No entry of mechanism 7: the first entry of any mechanism.
        {7, nullptr, 17, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mechanism);
        Creglage setting(18, 18, 18);
        setting.ResizeStages();
        Ccalc nucleus(setting);
        const QString text = Written([&](QTextStream &out) {
            EXPECT_NE(WriteParentLinks(out, ProductLists[0], nucleus, c.mechanism), nullptr);
        });
        if (c.text) {
            EXPECT_EQ(text, QString(c.text));
        }
        EXPECT_EQ(nucleus.stageCharges[1], c.q1);
        EXPECT_EQ(nucleus.GetReaction(), c.reaction);
    }
    Ccalc absent(Creglage(18, 20, 18));
    const QString none =
        Written([&](QTextStream &out) { EXPECT_EQ(WriteParentLinks(out, ProductLists[0], absent, 0), nullptr); });
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(LinkTablesTest, AllLinksNumberedOverTheWholeTable)
{
    std::vector<int> progress;
    const QString text = Written([&](QTextStream &out) {
        EXPECT_EQ(WriteAllLinks(out, ProductLists[0], 2, [&](int rows) { progress.push_back(rows); }), 3);
    });
    EXPECT_EQ(text, QString("N`\tDaughter\tParent\tQ0\tQ1\tRea-n\tEnergy\tdEnergy\tP_Intens\tCS\tLinkInten\n"
                            "1\t34S\t36Ar\t18+\t17+\t0\t92.00\t3.00\t1.00e+06\t2.00e+00\t1.00e+02\n"
                            "2\t34S\t40Ar\t18+\t**\t0\t86.00\t3.00\t5.00e+05\t4.00e+00\t5.00e+01\n"
                            "3\t 9Be\t36Ar\t18+\t16+\t3\t70.25\t2.50\t2.00e+05\t5.00e-01\t1.00e+01\n"));
    EXPECT_EQ(progress, std::vector<int>({2, 3}));
    const QString plain = Written([&](QTextStream &out) { WriteAllLinks(out, ProductLists[0], 0); });
    EXPECT_TRUE(plain.startsWith("N`\tDaughter\tParent\tRea-n\tEnergy\tdEnergy\tP_Intens\tCS\tLinkInten\n"
                                 "1\t34S\t36Ar\t0\t92.00\t"));
    EXPECT_EQ(Written([&](QTextStream &out) { WriteAllLinks(out, ProductLists[1], 2); }),
              QString("N`\tDaughter\tParent\tQ0\tQ1\tRea-n\tEnergy\tdEnergy\tP_Intens\tCS\tLinkInten\n"));
}

TEST(LinkFileNamesTest, FolderNucleusAndBlockNumber)
{
    EXPECT_EQ(NucleusLinksFileName("/w/", false, Celement(18, 18), 0), "/w/parent_36Ar_links_target1.txt");
    EXPECT_EQ(NucleusLinksFileName("/w", true, Celement(50, 82), 2), "/w/daughter_132Sn_links_target3.txt");
    // A mass number below 10 keeps the blank of the name's two-digit field.
    EXPECT_EQ(NucleusLinksFileName("/w/", true, Celement(4, 5), 1), "/w/daughter_ 9Be_links_target2.txt");
    EXPECT_EQ(AllLinksFileName("/w/", 1), "/w/all_links_target2.txt");
    EXPECT_EQ(LinkChargeColumns(1, 3), 3);
    EXPECT_EQ(LinkChargeColumns(0, 3), 0);
    EXPECT_EQ(LinkChargeColumns(2, -1), 0);
}

// n = 2 on x -4..4 mm (step 4) and 80..100 MeV/u (step 10); cell (i, j) =
// 1 + i + 10 j at index i + 3 j, cell (1, 2) empty: eight cells, i outer.
TEST(MatrixPlotCellsTest, CellsAtTheGridPointsAndRangesOneStepOut)
{
    EXMatrix m(2, -4, 4, 80, 100);
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j) m.Cell(i, j) = 1 + i + 10 * j;
    m.Cell(1, 2) = 0;
    MatrixPlotCells cells;
    ASSERT_TRUE(MatrixPlotCellsOf(m, cells));
    ASSERT_EQ(cells.Size(), 8);
    const std::vector<double> x = {-4, -4, -4, 0, 0, 4, 4, 4}, y = {80, 90, 100, 80, 90, 80, 90, 100},
                              v = {1, 11, 21, 2, 12, 3, 13, 23};
    EXPECT_EQ(cells.x, x);
    EXPECT_EQ(cells.y, y);
    EXPECT_EQ(cells.value, v);
    EXPECT_EQ(cells.halfX, std::vector<double>(8, 2.0));
    EXPECT_EQ(cells.halfY, std::vector<double>(8, 5.0));
    EXPECT_DOUBLE_EQ(cells.xMin, -8);
    EXPECT_DOUBLE_EQ(cells.xMax, 8);
    EXPECT_DOUBLE_EQ(cells.yMin, 70);
    EXPECT_DOUBLE_EQ(cells.yMax, 110);

    // A falling energy axis: the half-width stays positive.
    EXMatrix down(1, 0, 2, 100, 90);
    down.Cell(0, 1) = 5;
    ASSERT_TRUE(MatrixPlotCellsOf(down, cells));
    ASSERT_EQ(cells.Size(), 1);
    EXPECT_DOUBLE_EQ(cells.y[0], 90);
    EXPECT_DOUBLE_EQ(cells.halfY[0], 5);

    EXMatrix empty(2, 0, 1, 0, 1);
    EXPECT_FALSE(MatrixPlotCellsOf(empty, cells));
    EXPECT_EQ(cells.Size(), 0);
}
