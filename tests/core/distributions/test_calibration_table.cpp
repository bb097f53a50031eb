// The calibration tables of magnets (".cal"): the reader's rules and
// refusals, and the lookup in both directions. The expected values are hand
// calculations on small tables written by the tests.
#include "core/distributions/calibration_table.h"

#include "tests/support/address_space_limit.h"
#include "tests/support/text_files.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The three points (0 A, 0 T), (100 A, 1.0 T), (200 A, 1.8 T).
const char ThreePoints[] = "2 3\n0 0\n100 1.0\n200 1.8\n";

class CalibrationTableTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    CalibrationTable table;
    // Writes text as the file name (in the temporary folder) and reads it
    // by its bare name.
    int Read(const std::string &text, const QString &name = "magnet.cal")
    {
        WriteText(folder.filePath(name), text);
        return table.Load(name, folder.path());
    }
};

TEST_F(CalibrationTableTest, ThreePointsAreTwoLinesAndAParabola)
{
    ASSERT_EQ(Read(ThreePoints), CalibrationTable::Loaded);
    EXPECT_EQ(table.GetStatus(), CalibrationTable::TwoColumns);
    EXPECT_EQ(table.Rows(), 3);
    // Field from current, by hand:
    //  50 A: line through (0, 0), (100, 1)           -> 0.5
    // 150 A: Lagrange through all three points:
    //        0 * (-0.125) + 1 * 0.75 + 1.8 * 0.375    -> 1.425
    // 250 A: line through (100, 1), (200, 1.8): 1 + 0.8 * 1.5 -> 2.2
    // -50 A: below the table, the first line         -> -0.5
    const struct
    {
        double current, field;
    } cases[] = {{50, 0.5}, {150, 1.425}, {250, 2.2}, {-50, -0.5}, {0, 0}, {100, 1.0}, {200, 1.8}};
    for (const auto &c : cases) EXPECT_NEAR(table.Interpolate(0, 1, c.current), c.field, 1e-12) << c.current;
    // Current from field: the nodes come back, a value between goes through
    // the same parabola the other way (by hand: through (0,0), (1,100),
    // (1.8,200) at 1.4: 0*... + 100*L1 + 200*L2 with L1 = 1.4*(-0.4)/(1*(-0.8))
    // = 0.7, L2 = 1.4*0.4/(1.8*0.8) = 0.38889 -> 147.778).
    EXPECT_NEAR(table.Interpolate(1, 0, 1.0), 100, 1e-12);
    EXPECT_NEAR(table.Interpolate(1, 0, 1.8), 200, 1e-12);
    EXPECT_NEAR(table.Interpolate(1, 0, 1.4), 70 + 200 * 0.56 / 1.44, 1e-9);
    // A column the table does not have, and no table at all.
    EXPECT_EQ(table.Interpolate(0, 2, 50), 0);
    table.Clear();
    EXPECT_EQ(table.Interpolate(0, 1, 50), 0);
}

TEST_F(CalibrationTableTest, SignedLookupOfAQuadrupoleCoil)
{
    // I = 0, 10, 20, 30 A against B = 0, 2, 3.9, 5.7 kG. By hand:
    // B(15 A), Lagrange through the first three rows:
    //   0 * (-0.125) + 2 * 0.75 + 3.9 * 0.375 = 2.9625 kG;
    // I at that field, the parabola of I against B through the same rows:
    //   10 * x (x - 3.9) / (2 * -1.9) + 20 * x (x - 2) / (3.9 * 1.9) = 15.00490... A;
    // beyond the last row the line through the last two:
    //   B(40 A) = 3.9 + 1.8 * 20 / 10 = 7.5 kG.
    ASSERT_EQ(Read("2 4\n0 0\n10 2\n20 3.9\n30 5.7\n"), CalibrationTable::Loaded);
    const double b15 = 2.9625;
    const double i15 = 10 * b15 * (b15 - 3.9) / (2 * -1.9) + 20 * b15 * (b15 - 2) / (3.9 * 1.9);
    EXPECT_NEAR(i15, 15.0049, 1e-4);
    struct Case
    {
        int from, to;
        double x, y;
    } cases[] = {{0, 1, 15, b15}, {0, 1, -15, -b15}, {1, 0, b15, i15}, {1, 0, -b15, -i15},
                 {0, 1, 40, 7.5}, {0, 1, -40, -7.5}, {0, 1, 0, 0}};
    for (const Case &c : cases)
        EXPECT_NEAR(table.CalibratedValue(c.from, c.to, c.x), c.y, 1e-12) << c.from << " " << c.x;
    // Below the first row of a table that starts at 10 A: the line through
    // the first two rows, B(4 A) = 2 + 0.19 * (4 - 10) = 0.86 kG.
    ASSERT_EQ(Read("2 3\n10 2\n20 3.9\n30 5.7\n"), CalibrationTable::Loaded);
    EXPECT_NEAR(table.CalibratedValue(0, 1, 4), 0.86, 1e-12);
    EXPECT_NEAR(table.CalibratedValue(0, 1, -4), -0.86, 1e-12);
    table.Clear();
    EXPECT_EQ(table.CalibratedValue(0, 1, 15), 0);
}

TEST_F(CalibrationTableTest, TwoPointsAreOneStraightLine)
{
    ASSERT_EQ(Read("2 2\n10 0.2\n20 0.5\n"), CalibrationTable::Loaded);
    // y = 0.2 + 0.03 (x - 10) everywhere.
    for (double x : {-5.0, 10.0, 13.0, 20.0, 40.0})
        EXPECT_NEAR(table.Interpolate(0, 1, x), 0.2 + 0.03 * (x - 10), 1e-12);
}

TEST_F(CalibrationTableTest, CommentsExtraColumnsAndMissingValues)
{
    // A comment after the values; separators of every kind.
    ASSERT_EQ(Read("2 2 two columns\n10.0, 0.25 first point\n(20.0)\t[0.5] | second\n"),
              CalibrationTable::Loaded);
    EXPECT_EQ(table.Value(0, 0), 10.0);
    EXPECT_EQ(table.Value(1, 0), 0.25);
    EXPECT_EQ(table.Value(1, 1), 0.5);
    // Five columns are status 3; every column is kept.
    ASSERT_EQ(Read("5 2\n1 2 3 4 5\n6 7 8 9 10\n"), CalibrationTable::Loaded);
    EXPECT_EQ(table.GetStatus(), CalibrationTable::ThreeColumns);
    EXPECT_EQ(table.Columns(), 5);
    EXPECT_EQ(table.Value(4, 1), 10);
}

// Points listed from the highest current down are the same table: the
// lookups give the hand values of ThreePointsAreTwoLinesAndAParabola.
TEST_F(CalibrationTableTest, PointsListedDownwardsAreSorted)
{
    ASSERT_EQ(Read("2 3\n200 1.8\n100 1.0\n0 0\n"), CalibrationTable::Loaded);
    EXPECT_EQ(table.Value(0, 0), 0);
    EXPECT_EQ(table.Value(1, 2), 1.8);
    EXPECT_NEAR(table.Interpolate(0, 1, 150), 1.425, 1e-12);
    EXPECT_NEAR(table.Interpolate(0, 1, 50), 0.5, 1e-12);
    EXPECT_NEAR(table.Interpolate(1, 0, 1.4), 70 + 200 * 0.56 / 1.44, 1e-9);
    // Three columns keep their rows together.
    ASSERT_EQ(Read("3 3\n20 3.9 7\n0 0 5\n10 2 6\n"), CalibrationTable::Loaded);
    EXPECT_EQ(table.Value(2, 0), 5);
    EXPECT_EQ(table.Value(2, 2), 7);
}

// A cell that holds no finite number refuses the whole file, and the
// refusal names the line: before, "100 nan" was stored as -777 and gave
// -582 at 150 A instead of 1.425.
TEST_F(CalibrationTableTest, CellsThatAreNoNumbersRefuseTheFile)
{
    const struct
    {
        std::string text;
        std::string named;
    } bad[] = {
        {"2 3\n0 0\n100 nan\n200 1.8\n", "Line 3 \"100 nan\""},
        {"2 3\n0 0\n100 n/a\n200 1.8\n", "Line 3 \"100 n/a\""},
        {"3 2\n1 word 3\n4 5 6\n", "Line 2 \"1 word 3\""},
        {"2 3\n0 0\n100 1.0\n200 inf\n", "Line 4 \"200 inf\""},
        {"2 3\n0 0\n1e999 1.0\n200 1.8\n", "Line 3"},
        {"2 3\n0 0\n100 1.0kG\n200 1.8\n", "Line 3"},
        {"3 2\n1 2 3\n4 5,\n", "Line 3 \"4 5,\""},
        // The same current twice, and a field that falls while the current rises.
        {"2 3\n0 0\n100 1.0\n100 1.8\n", "Line 4: the current 100 A is listed twice"},
        {"2 3\n0 0\n100 1.0\n200 0.8\n", "Line 4: the field 0.8 does not rise above 1"},
        {"2 3\n0 0\n100 1.0\n", "The file ends after 2 of its 3 points"},
        // A long line is quoted as every message quotes a line of a file: its
        // first 60 characters and "..." (before, cut at 60 without a mark).
        {"2 3\n0 0\n100 " + std::string(200, 'x') + "\n200 1.8\n",
         "Line 3 \"100 " + std::string(56, 'x') + "...\": "},
    };
    for (const auto &b : bad) {
        EXPECT_EQ(Read(b.text), CalibrationTable::BadFormat) << b.text;
        EXPECT_EQ(table.Rows(), 0) << b.text;
        EXPECT_EQ(table.Interpolate(0, 1, 150), 0) << b.text;
        EXPECT_TRUE(table.Problem().startsWith(QString::fromStdString(b.named))) << table.Problem().toStdString();
    }
    // A good file after a refused one has no problem left.
    ASSERT_EQ(Read(ThreePoints), CalibrationTable::Loaded);
    EXPECT_TRUE(table.Problem().isEmpty());
}

// A comment longer than any line buffer stays with its point: its words
// never become points of their own, and the next line is the next point.
TEST_F(CalibrationTableTest, ALongCommentStaysOnItsLine)
{
    const std::string comment(400, 'x');
    ASSERT_EQ(Read("2 3\n0 0 " + comment + " Bz 9 9\n100 1.0\n200 1.8 " + comment + "\n"),
              CalibrationTable::Loaded);
    EXPECT_EQ(table.Value(0, 1), 100);
    EXPECT_EQ(table.Value(1, 2), 1.8);
    EXPECT_NEAR(table.Interpolate(0, 1, 150), 1.425, 1e-12);
}

TEST_F(CalibrationTableTest, RefusedFiles)
{
    const struct
    {
        const char *name;
        std::string text;
    } bad[] = {
        {"one number in the header", "2\n0 0\n1 1\n"},
        {"a word in the header", "two 2\n0 0\n1 1\n"},
        {"one column", "1 2\n0\n1\n"},
        {"one row", "2 1\n0 0\n"},
        {"a point line missing", "2 3\n0 0\n1 1\n"},
        {"an empty line among the points", "2 3\n0 0\n\n1 1\n"},
        {"a short point line", "2 2\n0 0\n1\n"},
        {"an empty file", ""},
        // Absurd sizes are refused before anything is allocated.
        {"two thousand million rows", "2 2000000000\n0 0\n1 1\n"},
        {"too many columns", "100000 2\n0 0\n1 1\n"},
        {"a negative count", "2 -3\n0 0\n1 1\n"},
    };
    for (const auto &b : bad) {
        EXPECT_EQ(Read(b.text), CalibrationTable::BadFormat) << b.name;
        EXPECT_EQ(table.GetStatus(), CalibrationTable::Rejected) << b.name;
        EXPECT_EQ(table.Rows(), 0) << b.name;
        EXPECT_EQ(table.Interpolate(0, 1, 1), 0) << b.name;
        EXPECT_EQ(table.Path(), QDir(folder.path()).filePath("magnet.cal")) << b.name;
    }
}

// The largest tables the header may declare are read within 2 GiB more
// address space: 100 000 points, and 64 columns.
TEST_F(CalibrationTableTest, TheLargestTablesFitInTheAddressSpace)
{
    std::string rows = "3 100000\n";
    rows.reserve(3000000);
    for (int i = 0; i < 100000; ++i) rows += std::to_string(i) + " " + std::to_string(i) + ".5 7\n";
    std::string columns = "64 2\n";
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 64; ++c) columns += std::to_string(r + c) + " ";
        columns += "\n";
    }
    AddressSpaceLimit limit;
    ASSERT_EQ(Read(rows), CalibrationTable::Loaded);
    EXPECT_EQ(table.Rows(), CalibrationTable::MaxRows);
    EXPECT_NEAR(table.Interpolate(0, 1, 99998.5), 99999, 1e-6);
    ASSERT_EQ(Read(columns), CalibrationTable::Loaded);
    EXPECT_EQ(table.Columns(), CalibrationTable::MaxColumns);
}

TEST_F(CalibrationTableTest, NamesAndAbsentFiles)
{
    // No name: no table, no failure.
    EXPECT_EQ(table.Load("", folder.path()), CalibrationTable::Loaded);
    EXPECT_EQ(table.GetStatus(), CalibrationTable::None);
    // A bare name and a name in a sub-folder resolve in the folder; a path
    // starting with "/" is used as it is; backslashes become "/".
    QDir(folder.path()).mkdir("sub");
    WriteText(folder.filePath("sub/q1.cal"), ThreePoints);
    EXPECT_EQ(table.Load("sub\\q1.cal", folder.path()), CalibrationTable::Loaded);
    EXPECT_EQ(table.Path(), folder.path() + "/sub/q1.cal");
    EXPECT_EQ(table.Load(folder.filePath("sub/q1.cal"), "/nowhere"), CalibrationTable::Loaded);
    // An absent file leaves no table behind.
    EXPECT_EQ(table.Load("gone.cal", folder.path()), CalibrationTable::Absent);
    EXPECT_EQ(table.Path(), folder.path() + "/gone.cal");
    EXPECT_EQ(table.GetStatus(), CalibrationTable::None);
    EXPECT_EQ(table.Rows(), 0);
}

} // namespace
