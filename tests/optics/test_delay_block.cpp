// The delay block: efficiency files, efficiency records and their mass
// regions, the three factors and the block's result columns.
#include "optics/block_delay.h"

#include "tests/support/chain_fixture.h"
#include "tests/support/text_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

class DelayBlockTest : public FactoryChainTest
{
protected:
    QTemporaryDir dir;
    QString savedFolder;
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        savedFolder = DelayCalibrationFolder;
        DelayCalibrationFolder = dir.path();
    }
    void TearDown() override
    {
        DelayCalibrationFolder = savedFolder;
        FactoryChainTest::TearDown();
    }
    // A file in the calibrations folder, loaded by its relative name.
    int Load(EfficiencyFile &f, const char *name, const std::string &text)
    {
        WriteText(dir.filePath(name), text);
        return f.SetFileName(name, true);
    }
};

} // namespace

TEST_F(DelayBlockTest, EfficiencyTableLookup)
{
    EfficiencyFile f;
    EXPECT_EQ(f.Value(3), 1); // no table
    ASSERT_EQ(Load(f, "eff.cal", "3 0 0\n1 0.5\n2 0.7\n3 0.9\n"), 1);
    EXPECT_EQ(f.PointCount, 3);
    EXPECT_DOUBLE_EQ(f.Value(0.5), 0.5); // below the table: its first value
    EXPECT_DOUBLE_EQ(f.Value(2), 0.7);
    EXPECT_DOUBLE_EQ(f.Value(5), 0.9); // above: its last value
    EXPECT_DOUBLE_EQ(f.Value(0), 1);
    EXPECT_DOUBLE_EQ(f.Value(-4), 1);
    // Three-point interpolation of points on a line is the line.
    EXPECT_NEAR(f.Value(2.5), 0.8, 1e-12);
    // Unsorted abscissae, separated by tabs and commas.
    ASSERT_EQ(Load(f, "mixed.cal", "3,0,0\n3\t0.9\n1, 0.5\n2 0.7\n"), 1);
    EXPECT_NEAR(f.Value(1.5), 0.6, 1e-12);
    EXPECT_DOUBLE_EQ(f.Value(4), 0.9);
}

TEST_F(DelayBlockTest, LogarithmicTables)
{
    EfficiencyFile f;
    // log-x: the abscissae are log10 of the rate; Value(100) looks up x = 2.
    ASSERT_EQ(Load(f, "lx.cal", "3 1 0\n1 0.9\n2 0.6\n3 0.3\n"), 1);
    EXPECT_NEAR(f.Value(100), 0.6, 1e-12);
    EXPECT_NEAR(f.Value(std::sqrt(10.0) * 100), 0.45, 1e-12);
    EXPECT_DOUBLE_EQ(f.Value(1), 0.9);
    // log-y: the values are log10 of the efficiency.
    ASSERT_EQ(Load(f, "ly.cal", "2 0 1\n0 -2\n10 0\n"), 1);
    EXPECT_NEAR(f.Value(5), 0.1, 1e-12);
    EXPECT_NEAR(f.Value(10), 1, 1e-12);
    // A missing log-y flag reads -777, which counts as set.
    ASSERT_EQ(Load(f, "noy.cal", "2 0\t\n0 -2\n10 0\n"), 1);
    EXPECT_NE(f.LogY, 0);
    EXPECT_NEAR(f.Value(10), 1, 1e-12);
}

// Points listed from the highest rate down give the same curve; by hand the
// three points (1, 0.9), (2, 0.6), (3, 0.3) lie on y = 1.2 - 0.3 x, so 0.75
// at 1.5 and 0.45 at 2.5 (before, the downward table gave -0.16).
TEST_F(DelayBlockTest, PointsInAnyOrder)
{
    EfficiencyFile f;
    for (const char *text : {"3 0 0\n1 0.9\n2 0.6\n3 0.3\n", "3 0 0\n3 0.3\n2 0.6\n1 0.9\n",
                             "3 0 0\n2 0.6\n3 0.3\n1 0.9\n"}) {
        ASSERT_EQ(Load(f, "order.cal", text), 1) << text;
        EXPECT_NEAR(f.Value(1.5), 0.75, 1e-12) << text;
        EXPECT_NEAR(f.Value(2.5), 0.45, 1e-12) << text;
        EXPECT_DOUBLE_EQ(f.Value(10), 0.3) << text;
    }
}

// A value that is no number, or a negative rate or efficiency where no log10
// is given, refuses the file and the refusal names the line (before, "1000
// n/a" was an efficiency of -777).
TEST_F(DelayBlockTest, ValuesThatAreNoNumbersRefuseTheFile)
{
    const struct
    {
        const char *text;
        const char *named;
    } cases[] = {
        {"3 0 0\n10 0.9\n1000 n/a\n1e5 0.1\n", "line 3 \"1000 n/a\""},
        {"3 0 0\n10 0.9\n1000 nan\n1e5 0.1\n", "line 3 \"1000 nan\""},
        {"3 0 0\n10 0.9\ninf 0.5\n1e5 0.1\n", "line 3 \"inf 0.5\""},
        {"3 0 0\n10 0.9\n1000 -0.5\n1e5 0.1\n", "line 3"},
        {"3 0 0\n-10 0.9\n1000 0.5\n1e5 0.1\n", "line 2"},
    };
    for (const auto &c : cases) {
        EfficiencyFile f;
        EXPECT_EQ(Load(f, "bad.cal", c.text), -6) << c.text;
        EXPECT_EQ(f.Table, nullptr) << c.text;
        EXPECT_TRUE(f.Problem.startsWith(c.named)) << f.Problem.toStdString();
        // Without a table the efficiency is 1, never -777.
        EXPECT_EQ(f.Value(1000), 1) << c.text;
    }
    // A long line is quoted as every message quotes a line of a file: its
    // first 60 characters and "..." (before, cut at 60 without a mark).
    {
        EfficiencyFile f;
        const QByteArray line = "1000 " + QByteArray(200, 'x');
        EXPECT_EQ(Load(f, "long.cal", ("3 0 0\n10 0.9\n" + line + "\n1e5 0.1\n").toStdString()), -6);
        EXPECT_TRUE(f.Problem.startsWith("line 3 \"" + QString::fromLatin1(line.left(60)) + "...\":"))
            << f.Problem.toStdString();
    }
    // With log flags the negative logarithms stand.
    EfficiencyFile f;
    ASSERT_EQ(Load(f, "log.cal", "2 1 1\n-1 -2\n1 0\n"), 1);
    EXPECT_TRUE(f.Problem.isEmpty());
}

// An x listed twice is a step of the table, not an error: the file loads, the
// smallest x gives the value listed first for it, and above it the curve runs
// straight from the other point of that x to the next one (the interpolation
// takes two points of one abscissa as one, so nothing divides by zero).
TEST_F(DelayBlockTest, AnXListedTwiceLoadsAsAStep)
{
    EfficiencyFile f;
    ASSERT_EQ(Load(f, "step.cal", "3 0 0\n10 0.9\n10 0.5\n1e5 0.1\n"), 1);
    EXPECT_DOUBLE_EQ(f.Value(10), 0.9);
    // The line through (10, 0.5) and (1e5, 0.1) at 1000: 0.5 - 0.4 x 990 / 99990.
    EXPECT_NEAR(f.Value(1000), 0.5 - 0.4 * 990 / 99990, 1e-12);
    EXPECT_DOUBLE_EQ(f.Value(1e6), 0.1);
}

TEST_F(DelayBlockTest, LoadCodes)
{
    struct Case
    {
        const char *text;
        int code;
    };
    const Case cases[] = {
        {"", -2},
        {"\n1 0.5\n", -2},
        {"3\n1 0.5\n", -2},
        {"3 0\n1 0.5\n2 0.7\n3 0.9\n", -3},
        {"1 0 0\n1 0.5\n", -4},
        {"3 0 0\n1 0.5\n2 0.7\n", -5},
        // A damaged count far above the lines the file holds is refused before
        // a table of that size is made (found by fuzzing: 16 GB were asked).
        {"2000000000 0 0\n1 0.5\n", -5},
        {"3 0 0\n1 0.5\n2\n3 0.9\n", -6},
        {"3 0 0\n1 0.5\n\n3 0.9\n", -6},
        {"3 0 0\n1 0.5\n2 0.7\n3 0.9\nfurther lines are not read\n", 1},
    };
    for (const Case &c : cases) {
        EfficiencyFile f;
        ASSERT_EQ(Load(f, "first.cal", "2 0 0\n1 1\n2 1\n"), 1);
        EXPECT_EQ(Load(f, "case.cal", c.text), c.code) << c.text;
        EXPECT_EQ(f.Table != nullptr, c.code == 1) << c.text;
        EXPECT_EQ(std::strlen(EfficiencyFile::ErrorText(c.code)) > 0, c.code != 1) << c.text;
    }
    EfficiencyFile absent;
    EXPECT_EQ(absent.SetFileName("absent.cal", true), -1);
    EXPECT_STREQ(EfficiencyFile::ErrorText(-1), "File  open error!\nCheck path");
    EXPECT_EQ(absent.SetFileName("", true), 1);
    EXPECT_TRUE(absent.FileName.isEmpty());
}

TEST_F(DelayBlockTest, NamesAndCopies)
{
    EfficiencyFile f;
    EXPECT_EQ(f.SetFileName("eff.cal\nsecond line", false), 1);
    EXPECT_EQ(f.FileName, "eff.cal");
    EXPECT_EQ(f.Path(), dir.filePath("eff.cal"));
    // An absolute name stays as it is.
    const QString absolute = dir.filePath("abs.cal");
    WriteText(absolute, "2 0 0\n1 0.2\n2 0.4\n");
    ASSERT_EQ(f.SetFileName(absolute, true), 1);
    EXPECT_EQ(f.Path(), absolute);

    // Copies take the table and never read the file again.
    EffStruct record;
    record.Use = 1;
    record.Terms[1].File = f;
    WriteText(absolute, "broken");
    EffStruct copy(record);
    EffStruct assigned;
    assigned.Assign(record);
    for (const EffStruct *r : {&copy, &assigned}) {
        EXPECT_EQ(r->Use, 1);
        EXPECT_EQ(r->Terms[1].File.FileName, absolute);
        ASSERT_NE(r->Terms[1].File.Table, nullptr);
        EXPECT_NE(r->Terms[1].File.Table.get(), f.Table.get());
        EXPECT_DOUBLE_EQ(r->Terms[1].File.Value(1.5), 0.3);
    }
    EXPECT_EQ(copy.Terms[0].File.Table, nullptr);
}

TEST_F(DelayBlockTest, RecordsAndRegions)
{
    EffStruct r;
    EXPECT_EQ(r.Use, 0);
    EXPECT_EQ(r.Terms[0].A, 50);
    EXPECT_EQ(r.Terms[1].A, 150);
    EXPECT_EQ(r.Terms[2].A, 500);
    EXPECT_EQ(r.Terms[2].v, 100);
    EXPECT_EQ(EfficiencyTerm().A, 500);
    // The regions choose by A0 and A1 only: A2 is not consulted.
    r.Terms[2].A = 10;
    struct Case
    {
        int A, region;
    };
    for (Case c : {Case{1, 0}, Case{50, 0}, Case{51, 1}, Case{150, 1}, Case{151, 2}, Case{600, 2}})
        EXPECT_EQ(r.Region(c.A), c.region) << c.A;
}

TEST_F(DelayBlockTest, FactorsAndTransmission)
{
    auto *d = dynamic_cast<BLOCK_Delay *>(MakeBlock(BLOCK::Delay, nullptr, nullptr));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->category, 2);
    EXPECT_EQ(d->ApertureX.Slits.Use, 0);
    EXPECT_EQ(d->ApertureY.AcceptanceOn, 0);
    for (const EfficiencyTerm &t : d->TimeRecord.Terms) EXPECT_EQ(t.v, 1e-6);

    // exp(-0.693 t / T): t = T = 1 s gives 0.50007 (not exactly 1/2).
    EXPECT_NEAR(BLOCK_Delay::SurvivalFraction(1, 1), 0.500074, 1e-6);
    EXPECT_EQ(BLOCK_Delay::SurvivalFraction(1, -777), 0); // unknown half-life
    EXPECT_EQ(BLOCK_Delay::SurvivalFraction(1, 0), 0);
    EXPECT_DOUBLE_EQ(BLOCK_Delay::SurvivalFraction(1e-6, 1e20), 1); // stable

    // Records off: every factor keeps 1.
    d->TimeRecord.Terms[1].v = 2;
    d->EfficiencyRecord.Terms[1].v = 40;
    ASSERT_EQ(Load(d->RateRecord.Terms[1].File, "rate.cal", "2 0 0\n1e3 0.9\n1e5 0.5\n"), 1);
    d->CalcSurvivorCoefficient(100, 1);
    d->CalcRegularEfficiency(100);
    d->CalcEfficiencyFromRate(100, 1e4);
    EXPECT_EQ(d->SurvivorCoefficient, 1);
    EXPECT_EQ(d->RegularEfficiency, 1);
    EXPECT_EQ(d->EfficiencyFromRate, 1);

    // Records on, A = 100 in region 1.
    d->TimeRecord.Use = d->EfficiencyRecord.Use = d->RateRecord.Use = 1;
    d->CalcSurvivorCoefficient(100, 1);
    d->CalcRegularEfficiency(100);
    d->CalcEfficiencyFromRate(100, 1e4);
    EXPECT_NEAR(d->SurvivorCoefficient, std::exp(-0.693 * 2), 1e-15);
    EXPECT_DOUBLE_EQ(d->RegularEfficiency, 0.4);
    EXPECT_NEAR(d->EfficiencyFromRate, 0.9 - 0.4 * (1e4 - 1e3) / (1e5 - 1e3), 1e-12);
    // The regular efficiency is limited to 0..1.
    d->EfficiencyRecord.Terms[1].v = 150;
    d->CalcRegularEfficiency(100);
    EXPECT_EQ(d->RegularEfficiency, 1);
    d->EfficiencyRecord.Terms[1].v = -5;
    d->CalcRegularEfficiency(100);
    EXPECT_EQ(d->RegularEfficiency, 0);
    d->EfficiencyRecord.Terms[1].v = 40;
    d->CalcRegularEfficiency(100);
    // Without a loaded table the efficiency from rate is 1.
    d->CalcEfficiencyFromRate(20, 1e4);
    EXPECT_EQ(d->EfficiencyFromRate, 1);
    d->CalcEfficiencyFromRate(100, 1e4);

    double row[40] = {0};
    d->firstColumn = 20;
    d->columnCount = 8;
    const double t = d->Transmission(row);
    EXPECT_NEAR(t, d->SurvivorCoefficient * 0.4 * d->EfficiencyFromRate, 1e-15);
    EXPECT_DOUBLE_EQ(row[20], t);
    EXPECT_DOUBLE_EQ(row[25], d->SurvivorCoefficient);
    EXPECT_DOUBLE_EQ(row[26], 0.4);
    EXPECT_DOUBLE_EQ(row[27], d->EfficiencyFromRate);
    EXPECT_EQ(d->ResetTransmission(), 1);
    EXPECT_EQ(d->SurvivorCoefficient * d->RegularEfficiency * d->EfficiencyFromRate, 1);
}

TEST_F(DelayBlockTest, ResultColumnsFollowTheUseFlags)
{
    auto *d = static_cast<BLOCK_Delay *>(MakeBlock(BLOCK::Delay, "Hold", nullptr));
    ResultColumnsLayout = new ResultColumns();
    ResultColumns &L = *ResultColumnsLayout;
    ASSERT_EQ(d->columnCount, 8);
    const int c = d->firstColumn;
    EXPECT_STREQ(L.descriptors[c + 5].Title, "Surviver coefficient   (%)");
    EXPECT_STREQ(L.descriptors[c + 6].Title, "Regular Efficiency     (%)");
    EXPECT_STREQ(L.descriptors[c + 7].Title, "Efficiency from Rate   (%)");
    struct Case
    {
        uint8_t time, eff, rate;
    };
    for (Case k : {Case{0, 0, 0}, Case{1, 0, 0}, Case{0, 1, 0}, Case{0, 0, 1}, Case{1, 1, 1}}) {
        d->TimeRecord.Use = k.time;
        d->EfficiencyRecord.Use = k.eff;
        d->RateRecord.Use = k.rate;
        L.Refresh();
        auto state = [&](bool on) { return on ? ColumnDescriptor::Active : ColumnDescriptor::Inactive; };
        EXPECT_EQ(L.descriptors[c + 5].State, state(k.time));
        EXPECT_EQ(L.descriptors[c + 6].State, state(k.eff));
        EXPECT_EQ(L.descriptors[c + 7].State, state(k.rate));
    }
}
