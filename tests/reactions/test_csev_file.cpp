// Files of excited nuclei (CSEV): one row through the three readers (the
// statistics, the cascade's and the user cross-section list), the
// statistics of a hand-made file, the header of the outside evaporation
// codes, and the pick-up generator checked by hand (radii, hypergeometric
// removal and pick-up, Poisson weights, windows) with its file read back.
#include "reactions/csev_file.h"
#include "reactions/pickup_excitation.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/options_record.h"
#include "support/message_recorder.h"
#include "support/text_files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

struct ReaderCase
{
    const char *row;
    bool taken;     // by the statistics and the cascade's reader
    int shape;      // the cascade's shape
    int code;       // the cross-section list's reaction code (-1: the current mechanism)
    bool listTakes; // by the cross-section list
};

class CsevReadersTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    void SetUp() override { OptionsRecord = new OptionsRecordType(); }
    void TearDown() override
    {
        delete OptionsRecord;
        OptionsRecord = nullptr;
    }
};

TEST_F(CsevReadersTest, OneRowThroughTheThreeReaders)
{
    OptionsRecord->Reaction = 3;
    const ReaderCase cases[] = {
        {"26 30 1.5 0 R0 10 20\n", true, 0, 0, true},
        {"26 30 1.5 0 1 10 20\n", true, 1, -1, true},
        {"26,30,1.5,0,R2,10,20\n", true, 2, 2, true},
        {"26 30 -1 0 1 10 20\n", false, 0, 0, false},
        {"0 30 1.5 0 1 10 20\n", false, 0, 0, false},
        {"26 -1 1.5 0 1 10 20\n", false, 0, 0, false},
        {"Z\tN\tCS\tdCS\tShape\tExLow\tExHigh\n", false, 0, 0, false},
        {"! 26 30 1.5 0 1 10 20\n", false, 0, 0, false},
        // Ends right after the sixth column, or with only a blank after it.
        {"26 30 1.5 0 1 10\n", false, 0, 0, true},
        {"26 30 1.5 0 1 10 \n", false, 0, 0, true},
    };
    for (const ReaderCase &c : cases) {
        SCOPED_TRACE(c.row);
        CsevRow row;
        EXPECT_EQ(ParseCsevRow(c.row, row, CsevShape::Token), c.taken);
        EXPECT_EQ(ParseCsevRow(c.row, row, CsevShape::AfterMarker), c.taken);
        if (c.taken) {
            EXPECT_EQ(row.Z, 26);
            EXPECT_EQ(row.N, 30);
            EXPECT_DOUBLE_EQ(row.cs, 1.5);
            EXPECT_EQ(row.shape, c.shape);
            EXPECT_DOUBLE_EQ(row.exLow, 10);
            EXPECT_DOUBLE_EQ(row.exHigh, 20);
        }
        const QString path = dir.filePath("row.csev");
        WriteText(path, c.row);
        CsevStatistics stats;
        ASSERT_TRUE(ReadCsevStatistics(path, stats));
        EXPECT_EQ(stats.Count, c.taken ? 1 : 0);
        CrossSectionList list;
        list.SetFileName(path.toLocal8Bit().constData(), nullptr);
        ASSERT_EQ(list.Load(2), 1);
        ASSERT_EQ(list.count, c.taken || c.listTakes ? 1 : 0);
        if (c.taken) {
            EXPECT_EQ(list.entries[0]->reactionCode, c.code < 0 ? 3 : c.code);
            // Without the marker there is no excitation window in this mode.
            EXPECT_DOUBLE_EQ(list.entries[0]->extra[0], c.code < 0 ? 0 : 10);
        }
    }
}

TEST_F(CsevReadersTest, StatisticsOfAHandMadeFile)
{
    const QString path = dir.filePath("set.csev");
    WriteText(path, "! made by hand\n"
                    "26\t30\t2\t0\tR0\t10\t20\n"
                    "! a comment between rows\n"
                    "28 32 6 0 1 30 50\n"
                    "20 28 -1 0 1 30 50\n");
    CsevStatistics s;
    ASSERT_TRUE(ReadCsevStatistics(path, s));
    // By hand: two rows, 8 mb; mean excitation (15 x 2 + 40 x 6) / 8 = 33.75;
    // mean N (30 x 2 + 32 x 6) / 8 = 31.5; mean Z (26 x 2 + 28 x 6) / 8 = 27.5.
    EXPECT_EQ(s.Count, 2);
    EXPECT_DOUBLE_EQ(s.TotalCS, 8);
    EXPECT_DOUBLE_EQ(s.MeanExcitation, 33.75);
    EXPECT_DOUBLE_EQ(s.MeanN, 31.5);
    EXPECT_DOUBLE_EQ(s.MeanZ, 27.5);
    EXPECT_EQ(s.MinZ, 26);
    EXPECT_EQ(s.MaxZ, 28);
    EXPECT_EQ(s.MinN, 30);
    EXPECT_EQ(s.MaxN, 32);
    // Comments only: read, nothing counted; a missing file is not read.
    WriteText(path, "! only\n! comments\n");
    ASSERT_TRUE(ReadCsevStatistics(path, s));
    EXPECT_EQ(s.Count, 0);
    EXPECT_EQ(s.MinZ, 200);
    EXPECT_FALSE(ReadCsevStatistics(dir.filePath("missing.csev"), s));
}

// Rows whose values are no numbers in their ranges, and reversed windows,
// are refused by both readers and named in one warning of the file: before,
// two rows of 1e308 mb gave a total of inf and NaN means, and a reversed or
// negative window (or one whose missing upper end read -777 MeV) was taken.
TEST_F(CsevReadersTest, RowsOutOfTheirRangesAreRefusedAndNamed)
{
    const char *refused[] = {
        "26 30 1e308 0 1 10 20\n", "26 30 nan 0 1 10 20\n",  "26 30 1.5 inf 1 10 20\n",
        "26 30 1.5 0 1 20 10\n",   "26 30 1.5 0 1 -5 10\n",  "26 30 1.5 0 1 10 2000\n",
        "26 30 1.5 0 1 10 n/a\n",  "1e300 30 1.5 0 1 10 20\n", "26 30.5 1.5 0 1 10 20\n",
        // A blank after the lower end and no upper end: not a window up to
        // the missing-value mark -777 MeV.
        "26 30 1.5 0 1 10 \n",
    };
    for (const char *line : refused) {
        SCOPED_TRACE(line);
        CsevRow row;
        QString why;
        EXPECT_FALSE(ParseCsevRow(line, row, CsevShape::Token, &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_FALSE(ParseCsevRow(line, row, CsevShape::AfterMarker));
    }
    // A title line is passed over without a word.
    CsevRow row;
    QString why = "x";
    EXPECT_FALSE(ParseCsevRow("Z N CS dCS Shape ExLow ExHigh\n", row, CsevShape::Token, &why));
    EXPECT_TRUE(why.isEmpty());

    const QString path = dir.filePath("huge.csev");
    WriteText(path, "! two huge rows and a good one\n26 30 1e308 0 1 10 20\n28 32 1e308 0 1 10 20\n"
                    "20 28 4 0 1 20 10\n20 28 4 0 1 10 30\n");
    MessageRecorder recorder;
    CsevStatistics s;
    ASSERT_TRUE(ReadCsevStatistics(path, s));
    EXPECT_EQ(s.Count, 1);
    EXPECT_DOUBLE_EQ(s.TotalCS, 4);
    EXPECT_DOUBLE_EQ(s.MeanExcitation, 20);
    ASSERT_EQ(recorder.messages.size(), 1);
    const QString m = recorder.messages[0];
    EXPECT_TRUE(m.startsWith("3 values of huge.csev were refused")) << m.toStdString();
    for (const char *named : {"line 2", "line 3", "line 4 \"20 28 4 0 1 20 10\": the excitation window is reversed"})
        EXPECT_TRUE(m.contains(named)) << named;

    // The cross-section list (the ".cs4" files of the outside codes) refuses
    // the same rows: no cross section of 1e308 mb, no reversed or negative
    // window; one warning names them.
    WriteText(path, "!PACE4 50 60 45.5 120.25 2 33.5\n26 30 1e308 0 R0 10 20\n28 32 1e308 0 R0 10 20\n"
                    "20 28 4 0 R0 20 10\n20 27 4 0 R0 -5 10\n20 29 4 0 R0 10 30\n");
    recorder.messages.clear();
    CrossSectionList list;
    list.SetFileName(path.toLocal8Bit().constData(), nullptr);
    ASSERT_EQ(list.Load(2), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0]->N, 29);
    EXPECT_DOUBLE_EQ(list.entries[0]->extra[0], 10);
    EXPECT_DOUBLE_EQ(list.entries[0]->extra[1], 30);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].startsWith("4 values of huge.csev were refused"))
        << recorder.messages[0].toStdString();
}

TEST(EvaporationCodeHeader, ReadsTheCompoundNucleusOfEitherCode)
{
    EvaporationCodeHeader h;
    ASSERT_TRUE(ParseEvaporationCodeHeader("! first line\r\n!PACE4 50 60 45.5 120.25 2 33.5\r\n", h));
    EXPECT_EQ(h.code, EvaporationCodeHeader::Pace4);
    EXPECT_EQ(h.Z, 50);
    EXPECT_EQ(h.N, 60);
    EXPECT_DOUBLE_EQ(h.excitation, 45.5);
    EXPECT_DOUBLE_EQ(h.crossSection, 120.25);
    EXPECT_EQ(h.mode, 2);
    EXPECT_DOUBLE_EQ(h.spin, 33.5);
    ASSERT_TRUE(ParseEvaporationCodeHeader("!Gemini 40 50 30 10 1 20\r\n", h));
    EXPECT_EQ(h.code, EvaporationCodeHeader::Gemini);
    EXPECT_EQ(h.Z, 40);
    EXPECT_FALSE(ParseEvaporationCodeHeader("! PACE4 without the marker\r\n", h));
    EXPECT_EQ(h.code, EvaporationCodeHeader::None);
    EXPECT_FALSE(ParseEvaporationCodeHeader(nullptr, h));
    // A header whose values are no numbers in range is no header (before,
    // "!PACE4 nan" showed a compound gamma at -777 MeV).
    for (const char *bad : {"!PACE4 nan\r\n", "!PACE4 50 60 -777 120 2 33\r\n", "!PACE4 0 0 45 120 2 33\r\n",
                            "!Gemini 40 50 30 1e308 1 20\r\n", "!Gemini 40 50 n/a 10 1 20\r\n"}) {
        EXPECT_FALSE(ParseEvaporationCodeHeader(bad, h)) << bad;
        EXPECT_EQ(h.code, EvaporationCodeHeader::None) << bad;
        EXPECT_EQ(h.Z, 0) << bad;
    }
}

// ---- pick-up ----

double Binomial(int n, int k)
{
    return std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0));
}

double RadiusByHand(int A)
{
    return 1.28 * std::pow(A, 1.0 / 3) - 0.76 + 0.8 * std::pow(A, -1.0 / 3);
}

// 48Ca at 100 MeV/u on 9Be (4 protons, 5 neutrons).
class PickupTest : public ::testing::Test
{
protected:
    Cproj beam{20, 28, 20, 100, 1, 1};
    PickupParameters parameters; // defaults: CS 1, total 100 mb
    PickupTables tables;
    CsevStatistics stats;
    double mu = 0;
    void SetUp() override
    {
        const double gamma = 1 + 100 / 931.494061;
        const double beta = std::sqrt(1 - 1 / (gamma * gamma));
        mu = 1e20 * (RadiusByHand(48) + RadiusByHand(9)) / (beta * 299792458 / 1e-13);
    }
};

TEST_F(PickupTest, MeanAndHypergeometricProbabilitiesByHand)
{
    EXPECT_NEAR(PickupMean(beam, 9, 1e20), mu, 1e-12 * mu);
    EXPECT_GT(mu, 0.1);
    EXPECT_LT(mu, 2);
    EXPECT_NEAR(HypergeometricProbability(20, 28, 0, 1), 28.0 / 48, 1e-12);
    EXPECT_NEAR(HypergeometricProbability(4, 5, 1, 0), 4.0 / 9, 1e-12);
    // Vandermonde: the splits of n removed nucleons add up to 1.
    for (int n = 1; n <= 10; ++n) {
        double sum = 0;
        for (int k = 0; k <= n; ++k) sum += HypergeometricProbability(20, 28, k, n - k);
        EXPECT_NEAR(sum, 1, 1e-12) << n;
    }
    EXPECT_NEAR(HypergeometricProbability(20, 28, 2, 3), Binomial(20, 2) * Binomial(28, 3) / Binomial(48, 5), 1e-12);
}

TEST_F(PickupTest, ProtonModeByHand)
{
    std::vector<PickupCombination> &table = tables.ForMode(1);
    CalculatePickup(table, parameters, beam, 4, 5, nullptr, nullptr, stats);
    // Weights by hand, their sum, and each combination's share of 100 mb.
    double W = 0;
    std::vector<double> weight(table.size(), 0);
    for (size_t i = 0; i < table.size(); ++i) {
        const PickupCombination &c = table[i];
        const int nn = std::max(-c.dN, 0), mp = c.dZ, mn = std::max(c.dN, 0), m = mp + mn;
        ASSERT_GE(mp, 1);
        if (mn > 5 || mp > 4) continue;
        const double removal = Binomial(28, nn) / Binomial(48, nn);
        const double pickup = Binomial(4, mp) * Binomial(5, mn) / Binomial(9, m);
        const double poisson = std::pow(mu, m) * std::exp(-mu) / std::tgamma(m + 1.0);
        EXPECT_NEAR(c.PoissonWeight, poisson, 1e-12 * poisson);
        weight[i] = removal * pickup * poisson;
        W += weight[i];
    }
    int rows = 0;
    double total = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const PickupCombination &c = table[i];
        EXPECT_NEAR(c.CS, weight[i] * 100 / W, 1e-9) << c.dN << " " << c.dZ;
        EXPECT_GE(c.ExLow, 0);
        if (c.CS > 0) ++rows, total += c.CS;
    }
    // dZ 1..4 (the target has 4 protons), dN -10..5 (5 neutrons): 4 x 16.
    EXPECT_EQ(rows, 64);
    EXPECT_EQ(stats.Count, 64);
    EXPECT_NEAR(total, 100, 1e-9);
    EXPECT_NEAR(stats.TotalCS, 100, 1e-9);

    // Two rows by hand. dZ 1, dN 0: one proton picked up, mean 7 MeV,
    // sigma 7 x 0.64; dZ 2, dN -3: three neutrons removed (3 x 11 MeV,
    // sigma sqrt(3) 11 x 0.64) and two protons picked up (2 x 7, sigma
    // sqrt(2) 7 x 0.64).
    const PickupCombination &a = table[0 * 21 + 10];
    ASSERT_EQ(a.dZ, 1);
    ASSERT_EQ(a.dN, 0);
    EXPECT_NEAR(a.ExLow, 7 - 1.178 * 4.48, 1e-9);
    EXPECT_NEAR(a.ExHigh, 7 + 1.178 * 4.48, 1e-9);
    EXPECT_NEAR(a.RemovalProbability, 1, 0);
    EXPECT_NEAR(a.PickupProbability, 4.0 / 9, 1e-12);
    const PickupCombination &b = table[1 * 21 + 7];
    ASSERT_EQ(b.dZ, 2);
    ASSERT_EQ(b.dN, -3);
    const double s = std::sqrt(3 * std::pow(11 * 0.64, 2) + 2 * std::pow(7 * 0.64, 2));
    EXPECT_NEAR(b.ExLow, 47 - 1.178 * s, 1e-9);
    EXPECT_NEAR(b.ExHigh, 47 + 1.178 * s, 1e-9);
    EXPECT_NEAR(b.RemovalProbability, 3276.0 / 17296, 1e-12); // C(28,3) / C(48,3)
    EXPECT_NEAR(b.PickupProbability, 6.0 / 36, 1e-12);        // C(4,2) / C(9,2)
    // More neutrons picked up than the target has: no row.
    EXPECT_EQ(table[0 * 21 + 16].dN, 6);
    EXPECT_EQ(table[0 * 21 + 16].CS, 0);
}

TEST_F(PickupTest, NoPickupRateKeepsOneMillibarnAndBothModeDropsProtonRowsAbovedN0)
{
    parameters.Lambda = 0;
    std::vector<PickupCombination> &proton = tables.ForMode(1);
    CalculatePickup(proton, parameters, beam, 4, 5, nullptr, nullptr, stats);
    for (const PickupCombination &c : proton) {
        EXPECT_EQ(c.Weight, 0);
        EXPECT_EQ(c.CS, c.PickupProbability > 0 ? 1 : 0);
    }
    parameters.Lambda = 1e20;
    std::vector<PickupCombination> &both = tables.ForMode(3);
    ASSERT_EQ(both.size(), 210u);
    CalculatePickup(both, parameters, beam, 4, 5, nullptr, nullptr, stats);
    for (size_t i = 105; i < both.size(); ++i) {
        const PickupCombination &c = both[i];
        if (c.CS > 0) {
            EXPECT_GE(c.dZ, 1);
            EXPECT_LE(c.dN, 0);
        }
    }
}

TEST_F(PickupTest, TheSavedFileReadsBackInEveryReader)
{
    QTemporaryDir dir;
    std::vector<PickupCombination> &table = tables.ForMode(3);
    CalculatePickup(table, parameters, beam, 4, 5, nullptr, nullptr, stats);
    const QString path = dir.filePath("pickup.csev");
    ASSERT_TRUE(WritePickupFile(path, table, parameters, beam, "Be"));
    const std::string text = ReadText(path);
    EXPECT_EQ(text.rfind("! 48Ca(100.0 MeV/u) + Be &rarr; pickup\n! E_abrasion=11.0;", 0), 0u);
    EXPECT_NE(text.find("\n! Z\tN\tCS\tdCS\tShape\tExLow\tExHigh\n"), std::string::npos);
    CsevStatistics back;
    ASSERT_TRUE(ReadCsevStatistics(path, back));
    EXPECT_EQ(back.Count, stats.Count);
    EXPECT_NEAR(back.TotalCS, stats.TotalCS, 5e-3 * stats.TotalCS); // rows written with three digits
    // The cascade's reader takes every data row with the Gaussian shape.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int rows = 0, header = 0;
    CsevRow row;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.startsWith('!')) {
            ++header;
            continue;
        }
        ASSERT_TRUE(ParseCsevRow(line.constData(), row, CsevShape::AfterMarker)) << line.constData();
        EXPECT_EQ(row.shape, 0);
        ++rows;
    }
    EXPECT_EQ(header, 3);
    EXPECT_EQ(rows, stats.Count);
}

} // namespace
