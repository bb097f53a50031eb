// The grid analysis of the excitation-energy parameters: the grid and its
// steps, the five measures against hand values, the node table and the
// summary, the recovery of the node at which the user's cross sections were
// made, and what the scan leaves behind after a completed run, a stop and a
// file that cannot be created.
#include "reactions/aa_matrix_fit.h"

#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "tests/support/aa_fit_fixture.h"
#include "tests/support/address_space_limit.h"
#include "tests/support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

TEST(AAMatrixGrid, StepsAndNodeCounts)
{
    struct Case
    {
        const char *name;
        double eMin, eMax;
        int eN;
        double expectedStep;
        int expectedTotal; // with the default widths (9)
    } cases[] = {
        {"defaults", 10, 30, 11, 2, 99},
        {"one column", 10, 30, 1, 20, 9},   // the divisor is 1: the whole span
        {"one column, no span", 12, 12, 1, 1, 9}, // below 1e-10: 1
        {"reversed bounds", 30, 10, 11, 1, 99},   // a negative step becomes 1 too
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AAMatrixSettings s{c.eMin, c.eMax, c.eN};
        const AAMatrixGrid g(s);
        EXPECT_DOUBLE_EQ(g.dE, c.expectedStep);
        EXPECT_EQ(g.Total(), c.expectedTotal);
        EXPECT_DOUBLE_EQ(g.Energy(0), c.eMin);
        EXPECT_DOUBLE_EQ(g.dS, 2);
    }
    const AAMatrixGrid g{AAMatrixSettings()};
    EXPECT_DOUBLE_EQ(g.Energy(10), 30);
    EXPECT_DOUBLE_EQ(g.Sigma(8), 20);
    EXPECT_EQ(g.Index(8, 10), 8 + 10 * 9); // i + j * S_N
}

// Counts beyond the grid's limit (the dialog once took a million steps on
// each axis: 1e12 nodes, past the int range) are held to 999 each; the scan
// of the largest grid fits in 2 GiB more address space.
TEST(AAMatrixGrid, CountsAreHeldToTheLimit)
{
    AAMatrixSettings s{10, 30, 1000000};
    s.sMin = 1;
    s.sMax = 20;
    s.sN = 1000000;
    const AAMatrixGrid g(s);
    EXPECT_EQ(g.eN, AAMatrixMaxSteps);
    EXPECT_EQ(g.sN, AAMatrixMaxSteps);
    EXPECT_EQ(g.Total(), 999 * 999);
    EXPECT_DOUBLE_EQ(g.Energy(998), 30); // the span over the steps used
    AddressSpaceLimit limit;
    std::unique_ptr<AAMatrixScan> scan;
    EXPECT_NO_THROW(scan.reset(new AAMatrixScan(s)));
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->energy.size(), size_t(999 * 999));
}

// Hand values from the statistics nLocal 4, nTotal 10, chiL 8, chiT 30,
// lambdaL 0.3, lambdaT 0.2, with the default weights 3, 2, 0.5, 1.
TEST(AAMatrixMeasures, HandValuesWithAndWithoutTheCorrection)
{
    FitStatistics st;
    st.Set(nullptr, 4, 10, 8, 30, 0.3, 0.2);
    AAMatrixSettings s;
    double terms[4], m[AAMatrixMeasureCount];
    ASSERT_TRUE(AAMatrixMeasures(st, s, terms, m));
    // Divide 1: ln(1 + 8/4) = ln 3, ln(1 + 30/10) = ln 4.
    EXPECT_NEAR(terms[0], std::log(3.0), 1e-14);
    EXPECT_NEAR(terms[2], std::log(4.0), 1e-14);
    EXPECT_NEAR(m[0], 3 * std::log(3.0), 1e-14);
    EXPECT_NEAR(m[1], 2 * 0.3, 1e-14);
    EXPECT_NEAR(m[2], 0.5 * std::log(4.0), 1e-14);
    EXPECT_NEAR(m[3], 1 * 0.2, 1e-14);
    EXPECT_NEAR(m[4], 3 * std::log(3.0) + 0.6 + 0.5 * std::log(4.0) + 0.2, 1e-14);
    // Divide 0: ln(1 + 8) = ln 9, ln(1 + 30) = ln 31.
    s.divide = 0;
    ASSERT_TRUE(AAMatrixMeasures(st, s, terms, m));
    EXPECT_NEAR(m[0], 3 * std::log(9.0), 1e-14);
    EXPECT_NEAR(m[2], 0.5 * std::log(31.0), 1e-14);
    EXPECT_NEAR(m[4], 3 * std::log(9.0) + 0.6 + 0.5 * std::log(31.0) + 0.2, 1e-14);
    // No local or no total chi-square: invalid everywhere.
    for (const double bad : {0.0, -1.0}) {
        FitStatistics local = st, total = st;
        local.chi2Local = bad;
        total.chi2Total = bad;
        for (const FitStatistics *x : {&local, &total}) {
            EXPECT_FALSE(AAMatrixMeasures(*x, s, terms, m));
            for (double v : m) EXPECT_EQ(v, AAMatrixInvalid);
        }
    }
}

TEST(AAMatrixTexts, TableRowAndSummaryFormats)
{
    FitStatistics st;
    st.Set(nullptr, 4, 10, 8, 30, 0.3, 0.2);
    const double terms[4] = {1.0986, 0.3, 1.3863, 0.2};
    EXPECT_EQ(AAMatrixTableRow(12, 12, 6, st, terms, 4.4889),
              QByteArray("12\t12.00\t6.00\t4\t10\t1.0986e+00\t3.0000e-01\t1.3863e+00\t2.0000e-01\t4.4889e+00\n"));
    MinMaxTracker t[AAMatrixMeasureCount];
    for (MinMaxTracker &x : t) x.Reset();
    t[0].Add(2.5, 18, 8, 40);
    t[0].Add(5, 10, 4, 0);
    for (int m = 1; m < AAMatrixMeasureCount; ++m) t[m].Add(1e-6, 12, 6, 3), t[m].Add(1e-6 + 3e-6, 14, 6, 4);
    const QList<QByteArray> lines = AAMatrixSummary(t).split('\n');
    ASSERT_EQ(lines.size(), 7); // header, five lines, and the empty rest
    EXPECT_EQ(lines[0], "model\tminimum  \tEnergy\tSigma\tmaximum\tAbs.Delta\tRel.Delta");
    // Spread 2.5, relative to the minimum 2.5: 1.
    EXPECT_EQ(lines[1], "Chi2 L\t2.500e+00\t18.00\t8.00\t5.000e+00\t2.500e+00\t1.000e+00");
    // A minimum below 1e-5 divides by 1e-5: 3e-6 / 1e-5 = 0.3.
    EXPECT_EQ(lines[2], "LD   L\t1.000e-06\t12.00\t6.00\t4.000e-06\t3.000e-06\t3.000e-01");
    EXPECT_TRUE(lines[3].startsWith("Chi2 T\t"));
    EXPECT_TRUE(lines[4].startsWith("LD   T\t"));
    EXPECT_TRUE(lines[5].startsWith("comb T\t"));
    EXPECT_TRUE(lines[6].isEmpty());
}

int OpenDescriptors()
{
    return int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

QStringList Lines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

bool NoQuestion(const Celement &, int &, int &)
{
    ADD_FAILURE() << "the last-Z question was shown";
    return false;
}

class AAMatrixScanTest : public AAFitTest
{
protected:
    void SetUp() override
    {
        AAFitTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        table = dir.filePath("grid_net.fit");
        summary = dir.filePath("grid_qMin.fit");
        InstallGuiServices(nullptr);
        InstallLastZDialog(&NoQuestion);
        savedUnattended = UnattendedRunFlag;
    }
    void TearDown() override
    {
        InstallLastZDialog(nullptr);
        UnattendedRunFlag = savedUnattended;
        AAFitTest::TearDown();
    }
    // User cross sections made by the model at E* 18 MeV, sigma 8 MeV.
    void MakeUserCrossSections()
    {
        SetExcitation(18, 8);
        ASSERT_GT(FillListFromModel(), 10);
        SetExcitation(13, 5); // the model stands elsewhere before the scan
        list->ShowCSinPlot = 0;
        list->Chi2 = 0;
    }
    void ExpectRestored()
    {
        EXPECT_EQ(ExcitationPolynomial.energyByRemoved.c1, 13);
        EXPECT_EQ(ExcitationPolynomial.sigmaByRemoved.c1, 5);
        EXPECT_EQ(list->ShowCSinPlot, 0);
        EXPECT_EQ(list->Chi2, 0);
        EXPECT_EQ(UnattendedRunFlag, 0);
        EXPECT_EQ(LastZInput, 5);
        EXPECT_EQ(StopFlag, 0);
    }
    QTemporaryDir dir;
    QString table, summary;
    int32_t savedUnattended = 0;
};

TEST_F(AAMatrixScanTest, RecoversTheNodeOfTheUserCrossSections)
{
    MakeUserCrossSections();
    LocalLineKind = 0;
    LocalLineFirst = LocalLineLast = 18;
    UnattendedRunFlag = 0;
    AAMatrixScan scan{AAMatrixSettings()};
    std::vector<int> lowestZ;
    scan.progress = [&lowestZ](int) {
        lowestZ.push_back(FragmentationCascade ? FragmentationCascade->LowestZ : -1);
        return true;
    };
    ASSERT_EQ(scan.Run(table, summary, 17), AAMatrixScan::Completed);
    ExpectRestored();
    // Every node's cascade went down to the dialog's Z, 17 (not the stored 5).
    ASSERT_EQ(lowestZ.size(), 98u);
    for (int z : lowestZ) EXPECT_EQ(z, 17);
    EXPECT_EQ(scan.nodesDone, 99);
    // The table numbers the nodes 1..99 with the width changing slowest.
    const QStringList rows = Lines(table);
    ASSERT_EQ(rows.size(), 100);
    EXPECT_EQ(rows[0] + "\n", AAMatrixTableHeader);
    int row = 1;
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 11; ++j, ++row) {
            const QStringList f = rows[row].split('\t');
            ASSERT_EQ(f.size(), 10);
            EXPECT_EQ(f[0].toInt(), row);
            EXPECT_EQ(f[1], QString::number(10 + 2 * j) + ".00");
            EXPECT_EQ(f[2], QString::asprintf("%.2f", 4.0 + 2 * i));
        }
    // The minima of the total chi-square and of the combined measure lie at
    // the node of the user's cross sections.
    for (int m : {2, 4}) {
        SCOPED_TRACE(AAMatrixMeasureNames[m]);
        EXPECT_EQ(scan.trackers[m].minimumParameter1, 18);
        EXPECT_EQ(scan.trackers[m].minimumParameter2, 8);
        const int k = scan.grid.Index(2, 4); // width 8, energy 18
        EXPECT_EQ(scan.trackers[m].minimumIndex, k);
        EXPECT_EQ(scan.measure[m][size_t(k)], scan.trackers[m].minimum);
    }
    const QStringList lines = Lines(summary);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[5].startsWith("comb T\t")) << lines[5].toStdString();
    EXPECT_TRUE(lines[5].contains("\t18.00\t8.00\t"));
}

// A node with nothing to compare is invalid, not a copy of the node before.
TEST_F(AAMatrixScanTest, NodesWithoutAComparisonAreInvalid)
{
    list->Set(Celement(18, 26), 3.0, 0, 0);
    const AAMatrixSettings s{16, 18, 2, 8, 9, 2};
    // Past the first node the only measured nucleus falls below the line's
    // reach: the cascade stops at Z = 19.
    AAMatrixScan scan(s);
    scan.progress = [](int done) {
        if (done == 1) LastZInput = 19;
        return true;
    };
    ASSERT_EQ(scan.Run(table, summary, 17), AAMatrixScan::Completed);
    EXPECT_EQ(scan.nodesDone, 4);
    EXPECT_EQ(scan.validNodes, 1);
    EXPECT_EQ(Lines(table).size(), 2); // the header and node 1
    for (int m = 0; m < AAMatrixMeasureCount; ++m) {
        EXPECT_NE(scan.measure[m][0], AAMatrixInvalid);
        for (int k = 1; k < 4; ++k) EXPECT_EQ(scan.measure[m][size_t(k)], AAMatrixInvalid);
        EXPECT_EQ(scan.trackers[m].minimumIndex, 0);
        EXPECT_EQ(scan.trackers[m].maximumIndex, 0);
    }
}

TEST_F(AAMatrixScanTest, StopAfterTheFifthNode)
{
    MakeUserCrossSections();
    AAMatrixScan scan{AAMatrixSettings()};
    scan.progress = [](int done) { return done < 5; };
    ASSERT_EQ(scan.Run(table, summary, 17), AAMatrixScan::Stopped);
    ExpectRestored();
    EXPECT_EQ(scan.nodesDone, 5);
    const QStringList rows = Lines(table);
    ASSERT_EQ(rows.size(), 6);
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(rows[n].split('\t')[0].toInt(), n);
    // The summary is that of the five nodes.
    double smallest = 1e50;
    for (int n = 1; n <= 5; ++n) smallest = std::min(smallest, rows[n].split('\t')[9].toDouble());
    const QStringList lines = Lines(summary);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_NEAR(lines[5].split('\t')[1].toDouble(), smallest, 1e-3 * smallest);
    for (int k = 0; k < scan.grid.Total(); ++k)
        if (scan.energy[size_t(k)] > 18 || scan.sigma[size_t(k)] > 4) {
            EXPECT_EQ(scan.measure[4][size_t(k)], AAMatrixInvalid);
        }
}

TEST_F(AAMatrixScanTest, SecondFileThatCannotBeCreated)
{
    MakeUserCrossSections();
    const int descriptors = OpenDescriptors();
    AAMatrixScan scan{AAMatrixSettings()};
    bool ran = false;
    scan.progress = [&ran](int) { return ran = true; };
    EXPECT_EQ(scan.Run(table, dir.filePath("missing/folder/q.fit"), 17), AAMatrixScan::FileError);
    EXPECT_EQ(OpenDescriptors(), descriptors); // the first file closed too
    EXPECT_FALSE(ran);
    EXPECT_EQ(scan.nodesDone, 0);
    ExpectRestored();
}

// A node table that the disc does not take whole is reported, not passed
// off as a completed analysis.
TEST_F(AAMatrixScanTest, TableNotWrittenWholeIsAnError)
{
    MakeUserCrossSections();
    AAMatrixSettings s;
    s.eN = s.sN = 2;
    AAMatrixScan scan(s);
    AAMatrixScan::Result result;
    {
        const FileSizeLimit limit(150); // the header and part of the first row
        result = scan.Run(table, summary, 17);
    }
    EXPECT_EQ(result, AAMatrixScan::WriteError);
    EXPECT_EQ(scan.validNodes, 4);
    ExpectRestored();
}

} // namespace
