// Mass-derived properties and half-life formulas over rows of the chart of
// nuclides, without a window. Reference masses: AME2016 (M. Wang et al.,
// Chin. Phys. C 41 (2017) 030003; data/sources/mass16.txt), read here by the
// test itself; the installed nuclide data base and decay-mode map are the
// program's own (made from AME2016 and NUBASE2016).
#include "transmission/analysis/nuclide_property_chart.h"

#include "support/installed_data_fixture.h"

#include "core/nucleardata/nuclear_properties.h"
#include "core/nuclei/element.h"
#include "core/state/options_record.h"
#include "reactions/fission_barrier.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <utility>
#include <vector>
#include <string>

namespace {

// mass16.txt: every mass excess (keV -> MeV), estimated ('#') ones included
// with the '#' read as a decimal point as the file intends.
std::map<std::pair<int, int>, double> ReadAme2016()
{
    std::map<std::pair<int, int>, double> m;
    std::ifstream in(std::string(WAVO_SOURCE_DIR) + "/data/sources/mass16.txt");
    std::string line;
    for (int i = 0; std::getline(in, line); ++i) {
        if (i < 39 || line.size() < 52) continue;
        std::string value = line.substr(28, 13);
        for (char &c : value)
            if (c == '#') c = '.';
        if (value.find('*') != std::string::npos) continue;
        const int N = std::stoi(line.substr(4, 5)), Z = std::stoi(line.substr(9, 5));
        m[{Z, N}] = std::stod(value) / 1000;
    }
    return m;
}

class NuclidePropertyChartTest : public InstalledDataTest
{
protected:
    void SetUp() override
    {
        InstalledDataTest::SetUp();
        ASSERT_EQ(OpenNuclideDataBase(QString(WAVO_CFG_DIR) + "/wavo2016.dbf"), 0);
    }
    static NuclideChartChoice Row(int rowKind, int columnKind, int first, int last, int parity = 0)
    {
        NuclideChartChoice c;
        c.rowKind = rowKind;
        c.columnKind = columnKind;
        c.rows = ParityRange{first, last, 0, parity};
        return c;
    }
    // The value at position k of a curve; -1e9 when k is off the curve.
    static double At(const NuclideChartCurve &curve, int k)
    {
        if (!curve.values) return -1e9;
        const int i = int(std::lround(k - curve.values->first));
        return i >= 0 && i <= curve.values->n ? curve.values->values[i] : -1e9;
    }
};

TEST_F(NuclidePropertyChartTest, DataBaseValuesMatchAme2016)
{
    const auto ame = ReadAme2016();
    auto me = [&](int Z, int N) { return ame.at({Z, N}); };
    const double n = 8.0713171, H = 7.2889705, He4 = 2.42491565;
    struct Nucleus
    {
        int Z, N;
    } cases[] = {{82, 126}, {50, 82}, {26, 30}, {84, 128}};
    for (const Nucleus &x : cases) {
        const int Z = x.Z, N = x.N, A = Z + N;
        const double expected[5] = {me(Z, N - 1) - me(Z, N) + n, me(Z, N - 2) - me(Z, N) + 2 * n,
                                    me(Z - 1, N) - me(Z, N) + H, me(Z, N) - me(Z - 2, N - 2) - He4,
                                    (Z * H + N * n - me(Z, N)) / A};
        const int index[5] = {MqS1n, MqS2n, MqS1p, MqQalpha, MqBindingEnergyPerA};
        for (int i = 0; i < 5; ++i) {
            NuclideChartPlot plot;
            ComputeNuclidePropertyChart(index[i], Row(0, 2, Z, Z), plot);
            ASSERT_EQ(plot.curves.size(), 1u);
            EXPECT_NEAR(At(plot.curves[0], N), expected[i], 1e-3) << "Z=" << Z << " N=" << N << " index " << index[i];
        }
    }
}

TEST_F(NuclidePropertyChartTest, ThreeAndFourPointPairingAgreeForTheLiquidDrop)
{
    // P n (3) from separation energies and P n (4) from masses are one
    // quantity: both are 0.25 (-1)^(N+1) [-M(N+1) + 3M(N) - 3M(N-1) + M(N-2)].
    NuclideChartChoice c = Row(0, 2, 20, 60, 2);
    c.firstSet = 3;
    NuclideChartPlot three, four;
    ComputeNuclidePropertyChart(MqPn3, c, three);
    ComputeNuclidePropertyChart(MqPn4, c, four);
    ASSERT_EQ(three.curves.size(), four.curves.size());
    int compared = 0;
    for (size_t j = 0; j < three.curves.size(); ++j) {
        ASSERT_TRUE(three.curves[j].values && four.curves[j].values);
        ASSERT_EQ(three.curves[j].values->n, four.curves[j].values->n);
        for (int i = 0; i <= three.curves[j].values->n; ++i) {
            const double a = three.curves[j].values->values[i], b = four.curves[j].values->values[i];
            if (a == -777 || b == -777) {
                EXPECT_EQ(a, b);
                continue;
            }
            EXPECT_NEAR(a, b, 1e-9);
            ++compared;
        }
    }
    EXPECT_GT(compared, 100);
}

TEST_F(NuclidePropertyChartTest, DifferenceAgainstAUserMassFile)
{
    // The user file holds AME2016 + 0.1 MeV on even A and - 0.1 MeV on odd A
    // for the tin isotopes: S1n(data base) - S1n(user) = d(A) - d(A - 1) =
    // +0.2 for even A, -0.2 for odd A.
    const auto ame = ReadAme2016();
    QTemporaryDir dir;
    const QString path = dir.filePath("shifted.wme");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&f);
        for (const auto &[zn, value] : ame)
            if (zn.first == 50) {
                const int A = zn.first + zn.second;
                out << zn.first * 1000 + zn.second << " " << QString::number(value + (A % 2 ? -0.1 : 0.1), 'f', 6)
                    << " 0.001\n";
            }
    }
    ASSERT_EQ(masses->userTable.ReadUserFile(path), 1);
    masses->userMassFilePath = path;

    NuclideChartChoice c = Row(0, 2, 50, 50);
    c.difference = 1;
    c.firstSet = 0;
    c.secondSet = 1;
    NuclideChartPlot plot;
    ComputeNuclidePropertyChart(MqS1n, c, plot);
    ASSERT_EQ(plot.curves.size(), 1u);
    double sum = 0;
    int n = 0;
    const distribution &d = *plot.curves[0].values;
    for (int i = 0; i <= d.n; ++i) {
        const double v = d.values[i];
        if (v == -777) continue;
        const int A = 50 + int(std::lround(d.first)) + i;
        EXPECT_NEAR(v, A % 2 ? -0.2 : 0.2, 1e-3) << "A=" << A;
        sum += v * v;
        ++n;
    }
    ASSERT_GT(n, 20);
    EXPECT_EQ(plot.points, n);
    EXPECT_NEAR(plot.stdDev, std::sqrt(sum / (n - 1)), 1e-12);
    EXPECT_TRUE(plot.info[2].startsWith(QString::asprintf("StdDev=%.3f;", plot.stdDev))) << plot.info[2].toStdString();
    EXPECT_TRUE(plot.info[2].contains(QString::asprintf("N<sub>points</sub>=%d", n)));
    EXPECT_EQ(plot.info[0], "&lt;Database:  AME2016 (database)&gt;  and  &lt;Database:  User's ME file (shifted)&gt;");
    EXPECT_TRUE(plot.title.endsWith("  (difference between models)"));

    // Lead: the user file holds no lead, so the two sets share no point.
    c.rows = ParityRange{82, 82, 0, 0};
    ComputeNuclidePropertyChart(MqS1n, c, plot);
    EXPECT_EQ(plot.points, 0);
    EXPECT_EQ(plot.stdDev, 0);
    EXPECT_FALSE(plot.info[2].contains("StdDev"));
}

TEST_F(NuclidePropertyChartTest, RowsLinesAndCells)
{
    NuclideChartPlot plot;
    ComputeNuclidePropertyChart(MqS2n, Row(0, 2, 50, 50), plot);
    EXPECT_EQ(plot.info[1], "Z=50");
    ComputeNuclidePropertyChart(MqS2n, Row(2, 0, 20, 40, 2), plot);
    EXPECT_EQ(plot.info[1], "N=20-40 even");
    ASSERT_EQ(plot.curves.size(), 11u);
    for (size_t j = 0; j < plot.curves.size(); ++j) {
        const NuclideChartCurve &curve = plot.curves[j];
        EXPECT_EQ(curve.value, 20 + 2 * int(j));
        EXPECT_EQ(curve.legend, QString("N=%1").arg(curve.value));
        ASSERT_TRUE(curve.values);
        // The curve spans the known isotones: its first and last positions
        // (less the row's shift) are the lightest and one past the heaviest
        // element on the decay-mode map.
        int lo = -1, hi = -1;
        for (int Z = 1; Z <= 200; ++Z)
            if (Celement(Z, curve.value).DecayModeCode() > 0) {
                if (lo < 0) lo = Z;
                hi = Z;
            }
        EXPECT_NEAR(curve.values->first, lo + 1e-5 * j, 1e-9);
        EXPECT_NEAR(curve.values->last, hi + 1 + 1e-5 * j, 1e-9);
        EXPECT_EQ(At(curve, hi + 1), -777);
    }
    EXPECT_TRUE(plot.curves[0].errors); // a stored set's curves carry its errors
    // The chart: one cell per value, none for -777.
    NuclideChartChoice c = Row(2, 0, 20, 40, 2);
    c.chart = true;
    NuclideChartPlot chart;
    ComputeNuclidePropertyChart(MqS2n, c, chart);
    int values = 0;
    for (const NuclideChartCurve &curve : chart.curves)
        for (int i = 0; i <= curve.values->n; ++i) values += curve.values->values[i] != -777;
    EXPECT_EQ(int(chart.cells.size()), values);
    for (const NuclideChartCell &cell : chart.cells) EXPECT_NE(cell.value, -777);
    EXPECT_EQ(chart.kind, 25);
}

TEST_F(NuclidePropertyChartTest, AllMethodsAndTheMeasuredOnlyQuestion)
{
    struct Ask
    {
        int code;
        bool measured;
    };
    std::vector<Ask> asks;
    const MassValueQuery recorder = [&](const Celement &n, int, int code, bool measured, double *e) {
        asks.push_back({code, measured});
        *e = 0.01;
        return measured && n.N % 2 ? -777.0 : 1.0; // odd N: nothing measured
    };
    NuclideChartChoice c = Row(0, 2, 50, 82);
    c.firstSet = MassDataSet::All;
    NuclideChartPlot plot;
    ComputeNuclidePropertyChart(MqS1n, c, plot, {}, recorder);
    ASSERT_EQ(plot.curves.size(), 5u);
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(plot.curves[size_t(j)].value, 50);
        EXPECT_EQ(plot.curves[size_t(j)].legend, MassDataSet::Name(j, false));
        EXPECT_EQ(bool(plot.curves[size_t(j)].errors), j < 2) << j;
    }
    EXPECT_EQ(plot.curves[2].legend, "Calculation: 0 - Liquid Drop Model (regular)");
    EXPECT_EQ(plot.info[1], "Z=50-82");

    // One stored set: without the box one question with the flag; with it
    // a missing measured value is asked again without the flag.
    c.firstSet = 0;
    c.rows = ParityRange{50, 50, 0, 0};
    asks.clear();
    ComputeNuclidePropertyChart(MqS1n, c, plot, {}, recorder);
    for (const Ask &a : asks) EXPECT_TRUE(a.measured && a.code == 0);
    const size_t once = asks.size();
    c.extra = true;
    asks.clear();
    ComputeNuclidePropertyChart(MqS1n, c, plot, {}, recorder);
    int again = 0;
    for (size_t i = 0; i < asks.size(); ++i)
        if (!asks[i].measured) {
            ++again;
            ASSERT_GT(i, 0u);
            EXPECT_TRUE(asks[i - 1].measured);
        }
    EXPECT_GT(again, 0);
    EXPECT_EQ(asks.size(), once + size_t(again));
    // Odd N was asked twice and answered by the completed table.
    for (int i = 0; i <= plot.curves[0].values->n; ++i) EXPECT_EQ(plot.curves[0].values->values[i], 1.0);
    EXPECT_TRUE(plot.curves[0].legend == "Z=50");
    EXPECT_TRUE(plot.info[0].contains(" + LDM"));
}

TEST_F(NuclidePropertyChartTest, ChartCapAndDecayModeFilter)
{
    // Every cell of the chart known: far more nuclei than the chart keeps.
    std::memset(DecayModeMap + ChartRowLength, '0' + DecayBetaMinus, ChartMapSize - ChartRowLength);
    for (int N = 0; N < ChartRowLength; N += 7) Celement(50, N).SetDecayModeCode(DecayAlpha);
    const MassValueQuery one = [](const Celement &, int, int, bool, double *e) {
        *e = 0;
        return 1.0;
    };
    NuclideChartChoice c = Row(0, 2, 1, 200);
    c.chart = true;
    c.firstSet = 2;
    NuclideChartPlot plot;
    ComputeNuclidePropertyChart(MqS1n, c, plot, {}, one);
    EXPECT_EQ(int(plot.cells.size()), NuclideChartCellLimit);
    EXPECT_EQ(plot.cells.back().x, 40); // rows of 501 nuclei: the 40th row is cut

    c.chart = false;
    c.rows = ParityRange{50, 50, 0, 0};
    c.decayFilter = DecayAlpha + 1;
    ComputeNuclidePropertyChart(MqS1n, c, plot, {}, one);
    const distribution &d = *plot.curves[0].values;
    int kept = 0;
    for (int i = 0; i < d.n; ++i) {
        const int N = int(std::lround(d.first)) + i;
        EXPECT_EQ(d.values[i], N % 7 == 0 ? 1.0 : -777) << N;
        kept += d.values[i] == 1.0;
    }
    EXPECT_GT(kept, 60); // every seventh isotope of the row
    EXPECT_TRUE(plot.info[1].endsWith(QString("decay mode: ") + DecayModeNames[DecayAlpha]));
}

TEST_F(NuclidePropertyChartTest, HalfLifeFormulaDifferencesAndTheBarrierLine)
{
    NuclideChartChoice c = Row(0, 2, 92, 92);
    c.difference = 1;
    c.firstSet = 1;
    c.secondSet = 3;
    NuclideChartPlot plot;
    ComputeHalfLifeFormulaChart(false, c, plot);
    ASSERT_EQ(plot.curves.size(), 1u);
    EXPECT_FALSE(plot.logY);
    EXPECT_EQ(plot.valueUnit, "sec");
    EXPECT_EQ(plot.curveDrawMethod, 4); // alpha half-lives as histograms
    const distribution &d = *plot.curves[0].values;
    int both = 0;
    double sum = 0;
    for (int i = 0; i <= d.n; ++i) {
        const Celement u(92, int(std::lround(d.first)) + i);
        const double a = u.AlphaHalfLife(1), b = u.AlphaHalfLife(3);
        if (u.DecayModeCode() <= 0 || a == -777 || b == -777) {
            EXPECT_EQ(d.values[i], -777);
            continue;
        }
        EXPECT_DOUBLE_EQ(d.values[i], a - b);
        sum += (a - b) * (a - b);
        ++both;
    }
    ASSERT_GT(both, 1);
    EXPECT_EQ(plot.points, both);
    EXPECT_NEAR(plot.stdDev, std::sqrt(sum / (both - 1)), 1e-9 * plot.stdDev);
    EXPECT_EQ(plot.info[0], QString("&lt;") + HalfLifeFormulaNames[0][1] + "&gt;  and  &lt;" + HalfLifeFormulaNames[0][3] + "&gt;");

    // Fission with formula 5 taking part names the barrier model on line 2.
    OptionsRecordType options;
    options.FissionBarrierMode = 2;
    OptionsRecordType *saved = OptionsRecord;
    OptionsRecord = &options;
    c.secondSet = 5;
    ComputeHalfLifeFormulaChart(true, c, plot);
    EXPECT_EQ(plot.info[2], QString("Fission Barrier model : ") + BarrierModelTexts[2]);
    EXPECT_EQ(plot.curveDrawMethod, 1); // spontaneous-fission formulas interpolated
    c.secondSet = 2;
    ComputeHalfLifeFormulaChart(true, c, plot);
    EXPECT_FALSE(plot.info[2].contains("Fission Barrier"));
    c.difference = 0;
    c.firstSet = FissionFormulaCount;
    ComputeHalfLifeFormulaChart(true, c, plot);
    EXPECT_EQ(plot.curves.size(), size_t(FissionFormulaCount));
    EXPECT_TRUE(plot.logY);
    EXPECT_TRUE(plot.info[2].startsWith("Fission Barrier model"));
    OptionsRecord = saved;
}

} // namespace

namespace {

// Half-lives over the lead isotopes from the installed nuclide data base
// (NUBASE2016: 208Pb stable with the abundance 52.4 %, 210Pb 22.2 y).
TEST_F(NuclidePropertyChartTest, HalfLifeChartSourcesCapsAndAbundances)
{
    NuclideChartChoice c = Row(0, 2, 82, 82);
    c.chart = true;
    NuclideChartPlot plot;
    ComputeHalfLifeChart(c, plot);
    EXPECT_EQ(plot.title, "T<sub>1/2</sub> (sec)");
    EXPECT_EQ(plot.info[0], "&lt;Experiment&gt;");
    const NuclideChartCell *stable = nullptr, *lead210 = nullptr;
    for (const NuclideChartCell &cell : plot.cells) {
        EXPECT_LE(cell.value, 1e20);
        EXPECT_TRUE(cell.label.isEmpty()); // notes only with the compilation group
        if (cell.y == 126) stable = &cell;
        if (cell.y == 128) lead210 = &cell;
    }
    ASSERT_NE(stable, nullptr);
    ASSERT_NE(lead210, nullptr);
    EXPECT_EQ(stable->value, 1e20);
    EXPECT_NEAR(stable->code, 52.4, 0.5);
    EXPECT_EQ(lead210->code, -777);
    EXPECT_NEAR(lead210->value / (365.25 * 86400), 22.2, 0.3);

    // The compilation group: notes of 1 to 15 characters at most.
    c.difference = 1;
    c.secondSet = 3;
    ComputeHalfLifeChart(c, plot);
    EXPECT_EQ(plot.title, "T<sub>1/2</sub> (sec)  (compilation)");
    for (const NuclideChartCell &cell : plot.cells) EXPECT_LE(cell.label.size(), 15);
}

TEST_F(NuclidePropertyChartTest, HalfLifeChartAllSourcesAndUnboundNuclei)
{
    NuclideChartChoice c = Row(0, 2, 82, 90);
    c.firstSet = HalfLifeSourceCount;
    NuclideChartPlot plot;
    ComputeHalfLifeChart(c, plot);
    ASSERT_EQ(plot.curves.size(), 4u);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(plot.curves[size_t(j)].value, 82);
        EXPECT_EQ(plot.curves[size_t(j)].legend, HalfLifeSourceNames[0][j]);
        EXPECT_EQ(bool(plot.curves[size_t(j)].errors), j == 0) << j;
    }
    EXPECT_EQ(plot.info[0], "&lt;All methods&gt;");
    // The compilation group's single source has no error bars.
    c.difference = 1;
    c.firstSet = 0;
    c.secondSet = 2;
    ComputeHalfLifeChart(c, plot);
    ASSERT_EQ(plot.curves.size(), 9u);
    EXPECT_FALSE(plot.curves[0].errors);

    // An unbound nucleus inside the row is empty unless unbound nuclei are included.
    Celement(82, 110).SetDecayModeCode(DecayUnbound);
    c = Row(0, 2, 82, 82);
    ComputeHalfLifeChart(c, plot);
    EXPECT_EQ(At(plot.curves[0], 110), -777);
    EXPECT_NE(At(plot.curves[0], 112), -777);
}

} // namespace
