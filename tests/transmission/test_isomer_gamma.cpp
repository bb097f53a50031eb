// The isomeric gamma spectrum and its ".gamma" table, on isomers and result
// rows made here.
#include "transmission/analysis/isomer_gamma.h"

#include "core/nuclei/gamma_detector_efficiency.h"
#include "optics/calculated_fragment.h"
#include "transmission/isomer.h"
#include "transmission/isomer_list.h"
#include "transmission/result_table.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QString>

#include <cmath>
#include <utility>
#include <initializer_list>

namespace {

class IsomerGammaTest : public ::testing::Test
{
protected:
    GammaDetectorEfficiency savedDetector;
    QTemporaryDir dir;
    void SetUp() override
    {
        savedDetector = GammaDetector;
        // Flat 10 %: the geometrical part alone, gate 20 µs, one gamma per fragment.
        GammaDetector.SetDefaults();
        GammaDetector.useGeometrical = 1;
        GammaDetector.useEnergy = 0;
        GammaDetector.mode = GammaDetectorEfficiency::DeriveArea;
        GammaDetector.geometricalEfficiency = 10;
        EmptyIsomerList();
        ClearResultTable();
    }
    void TearDown() override
    {
        EmptyIsomerList();
        ClearResultTable();
        GammaDetector = savedDetector;
    }
    static void AddRow(int Z, int N, double rate)
    {
        auto *row = new Ccalc(Z, N);
        delete[] row->values; // the row came with its own columns
        row->values = new double[4]{rate, rate, 0, rate};
        row->valueCount = 4;
        AppendToResultTable(row);
    }
    // An isomer whose lines have the given {energy, detected fraction}.
    static void AddIsomer(int Z, int N, std::initializer_list<std::pair<double, double>> lines)
    {
        auto *isomer = new Cisomer(Celement(Z, N), 0, int(lines.size()), 0);
        int k = 0;
        for (const auto &l : lines) {
            IsomerGammaLine &g = *isomer->lines[k++];
            g.energy = l.first;
            g.detectedFraction = l.second;
            g.efficiency = 0.1;
            g.yieldPerNucleus = l.second * 20;
            g.decayFraction = 0.5;
            g.halfLife = 1.5;
        }
        AppendToIsomerList(isomer);
    }
    QString Read(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromLatin1(f.readAll());
    }
};

TEST_F(IsomerGammaTest, ResolutionTable)
{
    // sigma = max(0.1, 0.00031623 E + 0.6401), by hand.
    const struct { double E, sigma; } cases[] = {
        {0, 0.6401}, {1330, 0.00031623 * 1330 + 0.6401}, {4000, 1.90502}, {-1000, 0.32387}, {-5000, 0.1}};
    for (const auto &c : cases) EXPECT_NEAR(GammaPeakSigma(c.E), c.sigma, 1e-12) << c.E;
    EXPECT_NEAR(GammaPeakSigma(1330), 1.06068, 1e-5);
}

TEST_F(IsomerGammaTest, PeakAreasAreDetectedRates)
{
    AddRow(50, 82, 200); // 132Sn, 200 /s
    AddRow(28, 50, 3);   // 78Ni
    AddIsomer(50, 82, {{4041.2, 0.02}, {375.0, 0.0}, {299.0, 0.05}});
    AddIsomer(28, 50, {{1330, 0.3}});
    AddIsomer(20, 30, {{800, 0.4}}); // no result row: no part
    const IsomerGammaSpectrum s = ComputeIsomerGammaSpectrum();
    ASSERT_EQ(s.curves.size(), 4u); // three peaks (the 0-fraction line dropped) + reference
    const double expected[3] = {0.02 * 200, 0.05 * 200, 0.3 * 3};
    const double energies[3] = {4041.2, 299.0, 1330};
    for (int k = 0; k < 3; ++k) {
        const distribution &d = *s.curves[size_t(k)];
        EXPECT_EQ(d.n, 32);
        EXPECT_NEAR(d.first, energies[k] - 6 * GammaPeakSigma(energies[k]), 1e-9);
        // Area of the drawn peak: its weight times the curve's integral.
        EXPECT_NEAR(s.weights[size_t(k)] * d.Integral(), expected[k], 0.01 * expected[k]) << k;
    }
    EXPECT_EQ(s.legends[1], QString("%1: %2").arg(QString::fromLatin1(Celement(50, 82).GetName(10))).arg(" 299"));
    EXPECT_EQ(s.legends.back(), "  reference");
    EXPECT_DOUBLE_EQ(s.isomericRate, 4 + 10 + 0.9);
    // Reference: flat 10 % over 0..4000 keV, rate sum 203 -> 10 x 203 x 20e-6 = 0.0406
    // (the last point scaled down removes half an end interval of the Simpson rule's weight).
    EXPECT_DOUBLE_EQ(s.fragments, 203);
    EXPECT_NEAR(s.reference, 0.0406, 0.0406 * 0.002);
    EXPECT_DOUBLE_EQ(s.yMax, 0.05 * 200 / std::sqrt(2 * M_PI) / GammaPeakSigma(299));
    EXPECT_DOUBLE_EQ(s.yMin, 10 * 203 * 20e-6 / 4000); // the reference level
    EXPECT_DOUBLE_EQ(s.YLow(), 0.4 * s.yMin);
    EXPECT_DOUBLE_EQ(s.YHigh(), s.yMax);
    EXPECT_TRUE(s.info[1].contains("IT<sub>&gamma; </sub>=1.5e+01")) << s.info[1].toStdString();
    EXPECT_TRUE(s.info[2].contains("Gate=20.0 &mu;s"));
}

TEST_F(IsomerGammaTest, OneNucleusAndEmptyList)
{
    AddRow(50, 82, 200);
    AddRow(28, 50, 3);
    AddIsomer(50, 82, {{4041.2, 0.02}});
    AddIsomer(28, 50, {{1330, 0.3}});
    const Celement ni(28, 50);
    const IsomerGammaSpectrum one = ComputeIsomerGammaSpectrum(&ni);
    ASSERT_EQ(one.curves.size(), 2u);
    EXPECT_TRUE(one.legends[0].startsWith(QString::fromLatin1(ni.GetName(10))));
    EXPECT_TRUE(one.title.endsWith(QString(":  ") + ni.GetName(10)));
    EmptyIsomerList();
    const IsomerGammaSpectrum none = ComputeIsomerGammaSpectrum();
    ASSERT_EQ(none.curves.size(), 1u); // the reference alone
    EXPECT_EQ(none.isomericRate, 0);
    // No rates at all: the reference is 0 everywhere, and the axis is a
    // plain three decades rather than one spun from the trackers' starts.
    ClearResultTable();
    const IsomerGammaSpectrum empty = ComputeIsomerGammaSpectrum();
    EXPECT_FALSE(empty.HasValues());
    EXPECT_EQ(empty.YLow(), 1e-3);
    EXPECT_EQ(empty.YHigh(), 1);
}

TEST_F(IsomerGammaTest, GammaFile)
{
    AddRow(50, 82, 200);
    AddRow(28, 50, 3);
    AddIsomer(50, 82, {{4041.2, 0.02}, {375.0, 0.0}});
    AddIsomer(28, 50, {{1330, 0.3}});
    const QString path = dir.filePath("a.gamma");
    ASSERT_TRUE(WriteIsomerGammaFile(path));
    const QString header =
        "A,Z\t  A   Z  \t E_gamma \t   T12    \t   ITrt&Ig\t Efficien \t g-AcqGate\t Product   \t FragmRate  \t "
        "GammaRate\n"
        "   \t         \t   KeV   \t   [mks]  \t     A    \t     B    \t     C    \t   A*B*C   \t     1/s    \t     "
        "1/s\n";
    const QString sn = QString::fromLatin1(Celement(50, 82).GetName(0));
    const QString ni = QString::fromLatin1(Celement(28, 50).GetName(0));
    // Rows by hand from the printf formats: GammaRate = FragmRate x Product.
    const QString expected = header + sn +
                             " \t 132  50 \t4041.2 \t1.500e+00\t  4.0e-01\t 1.00e-01\t 5.00e-01\t 2.00e-02\t "
                             "2.00e+02\t 4.00e+00\n" +
                             ni +
                             " \t  78  28 \t1330.0 \t1.500e+00\t  6.0e+00\t 1.00e-01\t 5.00e-01\t 3.00e-01\t "
                             "3.00e+00\t 9.00e-01\n";
    EXPECT_EQ(Read(path), expected);

    EmptyIsomerList();
    ASSERT_TRUE(WriteIsomerGammaFile(path));
    EXPECT_EQ(Read(path), header);

    // A folder that does not exist: false, nothing made.
    EXPECT_FALSE(WriteIsomerGammaFile(dir.filePath("missing/b.gamma")));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/b.gamma")));
}

} // namespace
