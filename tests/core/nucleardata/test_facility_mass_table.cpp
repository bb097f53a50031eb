// The converter of facility mass tables (even-even nuclei: Z, N, -B and the
// two pairing gaps) into user mass-excess files.
#include "core/nucleardata/facility_mass_table.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Mass excesses of the hydrogen atom and the neutron (MeV) used by the converter.
constexpr double MH = 7.2889705;
constexpr double Mn = 8.0713171;

const QString DataFolder = QString(WAVO_SOURCE_DIR) + "/tests/app/data/";

QString Write(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

// The ".wme" file as key Z*1000+N -> mass excess (MeV).
QMap<int, double> ReadWme(const QString &path)
{
    QMap<int, double> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return values;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(' ', Qt::SkipEmptyParts);
        if (fields.size() == 2) values.insert(fields[0].toInt(), fields[1].toDouble());
    }
    return values;
}

QMap<int, double> Convert(const QTemporaryDir &dir, const QByteArray &table)
{
    const QString input = Write(dir, "table.dmass", table);
    const QString output = MassExcessFileOf(input);
    EXPECT_EQ(ConvertFacilityMassTable(input, output), MassConversion::Written);
    return ReadWme(output);
}

struct LineCase
{
    const char *line;
    bool data;
    bool comment;
};

TEST(FacilityMassTable, LinesAreDataCommentsOrSkipped)
{
    const LineCase cases[] = {
        {"26 30 -492 1.2 1.3", true, false},
        {"26 30 -492 1.2", false, false},                        // no neutron gap
        {"26,30,-492,1.2,1.3 from the 2008 table", true, false}, // commas and a remark
        {"26\t30\t-492\t1.2\t1.3", true, false},
        {" ! 26 30 -492 1.2 1.3", false, false}, // a blank first: neither comment nor data
        {"! 26 30 -492 1.2 1.3", false, true},
        {"; remark", false, true},
        {"Z N HFB_Energy_LN Pairing_gap_P Pairing_gap_N", false, false},
        {"", false, false},
        {"0 30 -492 1.2 1.3", false, false},
        {"201 30 -492 1.2 1.3", false, false},
        {"26 501 -492 1.2 1.3", false, false},
        {"26 30 -492 1.2 gap", false, false}, // a word reads as missing
        {"1 0 -1 1 1", true, false},
        {"200 300 -1000 1 1", true, false},
        // A binding energy that is no number or not negative, a gap that is
        // no number or beyond 50 MeV: no data.
        {"26 30 nan 1.2 1.3", false, false},
        {"26 30 -777 1.2 1.3", false, false},
        {"26 30 492 1.2 1.3", false, false},
        {"26 30 -492 inf 1.3", false, false},
        {"26 30 -492 1.2 1e6", false, false},
    };
    QTemporaryDir dir;
    for (const LineCase &c : cases) {
        const QString path = Write(dir, "one.dat", QByteArray(c.line) + "\n");
        MassTableCounts counts;
        EXPECT_EQ(ReadFacilityMassTable(path, counts), c.data ? 1 : 0) << c.line;
        EXPECT_EQ(counts.data, c.data ? 1 : 0) << c.line;
        EXPECT_EQ(counts.comments, c.comment ? 1 : 0) << c.line;
        EXPECT_EQ(counts.total, 1) << c.line;
        // Neither data, comment, blank nor a heading: damaged, and told.
        const bool heading = c.line[0] == 'Z' || c.line[0] == '\0';
        EXPECT_EQ(counts.damaged, c.data || c.comment || heading ? 0 : 1) << c.line;
        EXPECT_EQ(counts.firstDamaged, counts.damaged) << c.line;
    }
    MassTableCounts counts;
    EXPECT_EQ(ReadFacilityMassTable(dir.filePath("missing.dat"), counts), -1);
    EXPECT_EQ(counts.total, -1);
}

// A line longer than 999 characters is read, and counted, as two lines.
TEST(FacilityMassTable, LongLineCountsTwice)
{
    QTemporaryDir dir;
    const QString path = Write(dir, "long.dat", "26 30 -492 1.2 1.3 " + QByteArray(1200, 'x') + "\n");
    MassTableCounts counts;
    EXPECT_EQ(ReadFacilityMassTable(path, counts), 1);
    EXPECT_EQ(counts.total, 2);
}

// One nucleus: Z x 7.2889705 + N x 8.0713171 - 492 = -60.34725 MeV (hand
// calculation); Z = 1 and Z = 200 are read but never written.
TEST(FacilityMassTable, OneNucleusGivesItsMassExcess)
{
    QTemporaryDir dir;
    const auto wme = Convert(dir, "1 0 -1 1 1\n26 30 -492 1.2 1.3\n200 300 -1000 1 1\n");
    ASSERT_EQ(wme.keys(), QList<int>{26030});
    EXPECT_NEAR(wme[26030], -60.34725, 1e-5); // float precision of the table
}

// A square of four even-even nuclei fills the five odd ones between them,
// and nothing else (hand calculation below).
TEST(FacilityMassTable, OddNucleiFromTheirEvenNeighbours)
{
    QTemporaryDir dir;
    const auto wme = Convert(dir, "20 20 -340 1.0 2.0\n"
                                  "20 22 -360 1.2 2.2\n"
                                  "22 20 -350 1.4 2.4\n"
                                  "22 22 -370 1.6 2.6\n");
    // -B of the odd nuclei: mean of the neighbours + mean of their gaps.
    const QMap<int, double> binding = {
        {20020, -340},         {20021, -350 + 2.1}, // neutron gaps 2.0, 2.2
        {20022, -360},         {21020, -345 + 1.2}, // proton gaps 1.0, 1.4
        {21021, -352.7 + 1.3},                      // from 20021 and 22021, their proton gaps 1.1 and 1.5
        {21022, -365 + 1.4},                        // proton gaps 1.2, 1.6
        {22020, -350},         {22021, -360 + 2.5}, // neutron gaps 2.4, 2.6
        {22022, -370},
    };
    ASSERT_EQ(wme.keys(), binding.keys());
    for (auto it = binding.begin(); it != binding.end(); ++it) {
        const int Z = it.key() / 1000, N = it.key() % 1000;
        EXPECT_NEAR(wme[it.key()], Z * MH + N * Mn + it.value(), 1e-4) << it.key();
    }
}

// Rows that reach N = 500 next to Z = 200: the neighbours past the last
// column count as missing (run under AddressSanitizer for the reads), row
// 200 is neither interpolated nor written.
TEST(FacilityMassTable, RowsAtTheTableEdges)
{
    QTemporaryDir dir;
    const auto wme = Convert(dir, "198 498 -1500 0.5 0.5\n198 500 -1510 0.5 0.5\n"
                                  "200 498 -1505 0.5 0.5\n200 500 -1515 0.5 0.5\n");
    EXPECT_EQ(wme.keys(), (QList<int>{198498, 198499, 198500, 199498, 199500}));
}

// AME2020 experimental masses: the even-even nuclei come back to 1 keV (the
// table's float precision); the odd ones, interpolated with gaps of
// 12/sqrt(A) MeV, deviate by the odd-even effects the gaps miss.
TEST(FacilityMassTable, Ame2020EvenEvenTable)
{
    QMap<int, double> ame; // key -> MeV
    {
        QFile file(DataFolder + "ame2020_mass_excess.txt");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.startsWith('!')) continue;
            const QStringList f = line.split(' ', Qt::SkipEmptyParts);
            if (f.size() == 3) ame.insert(f[0].toInt() * 1000 + f[1].toInt(), f[2].toDouble() / 1000);
        }
    }
    ASSERT_GT(ame.size(), 2500);
    const QString input = DataFolder + "ame2020_even_even.dmass";
    MassTableCounts counts;
    EXPECT_EQ(ReadFacilityMassTable(input, counts), 663);
    EXPECT_EQ(counts.comments, 9);
    EXPECT_EQ(counts.total, 673);

    QTemporaryDir dir;
    const QString output = dir.filePath("ame2020.wme");
    ASSERT_EQ(ConvertFacilityMassTable(input, output), MassConversion::Written);
    const auto wme = ReadWme(output);
    double sum[4] = {0, 0, 0, 0};
    int count[4] = {0, 0, 0, 0};
    int evenEven = 0;
    for (auto it = wme.begin(); it != wme.end(); ++it) {
        const int Z = it.key() / 1000, N = it.key() % 1000;
        EXPECT_GE(Z, 2);
        EXPECT_LE(Z, 199);
        if (!ame.contains(it.key())) continue;
        const double d = it.value() - ame[it.key()];
        if (Z % 2 == 0 && N % 2 == 0) {
            EXPECT_NEAR(d, 0, 1e-3) << it.key();
            ++evenEven;
        } else if (Z >= 20) {
            const int kind = (Z % 2) * 2 + N % 2;
            sum[kind] += d * d;
            ++count[kind];
        }
    }
    EXPECT_EQ(evenEven, 663);
    // rms (MeV) of even-Z odd-N, odd-Z even-N, odd-odd: 0.28, 0.25, 0.62
    // by an independent calculation of the same interpolation.
    const double limit[4] = {0, 0.35, 0.35, 0.7};
    for (int kind = 1; kind <= 3; ++kind) {
        ASSERT_GT(count[kind], 400) << kind;
        const double rms = std::sqrt(sum[kind] / count[kind]);
        EXPECT_LT(rms, limit[kind]) << kind;
        EXPECT_GT(rms, limit[kind] - 0.15) << kind;
    }
}

} // namespace
