// The calibration tables of magnets (".cal"): the reader's rules and
// refusals, and the lookup in both directions. The expected values are hand
// calculations on small tables written by the tests.
#include "core/distributions/calibration_table.h"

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
    // A word and a missing last value after a separator read as -777.
    ASSERT_EQ(Read("3 2\n1 word 3\n4 5,\n"), CalibrationTable::Loaded);
    EXPECT_EQ(table.Value(1, 0), -777);
    EXPECT_EQ(table.Value(2, 1), -777);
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
