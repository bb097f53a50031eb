// The reaction-product map's transformations on small hand-made maps: the
// rotations, the energy changes, the cuts and the rebuild of the energy
// distribution; the fissile-nucleus snapshot and the class energies.
#include "reactions/reaction_product_map.h"

#include "core/state/globals.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/fission_cs.h"
#include "reactions/spectrum_files.h"

#include "core/state/globals.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// An 8-interval map over +-40 mrad: intensity i + 10 j on the fast branch,
// 2 (i + 10 j) on the slow branch, energies 100 + i (fast) and 50 + j (slow).
class ProductMapTest : public ::testing::Test
{
protected:
    ReactionProductMap map;
    void SetUp() override
    {
        map.SetSize(8);
        map.R = 40;
        map.axisX->SetRange(-40, 40);
        map.axisY->SetRange(-40, 40);
        for (int j = 0; j <= 8; ++j)
            for (int i = 0; i <= 8; ++i) {
                const int c = map.Cell(i, j);
                map.maps[0][c] = i + 10 * j;
                map.maps[1][c] = 2 * (i + 10 * j);
                map.maps[2][c] = 100 + i;
                map.maps[3][c] = 50 + j;
            }
    }
};

TEST_F(ProductMapTest, SizingKeepsAnEqualSizeAndEmptiesAnother)
{
    map.SetSize(8);
    EXPECT_EQ(map.maps[0][map.Cell(3, 2)], 23);
    map.SetSize(4);
    EXPECT_EQ(map.NP, 4);
    ASSERT_EQ(map.maps[2].size(), 25u);
    for (const auto &m : map.maps)
        for (double v : m) EXPECT_EQ(v, 0);
    EXPECT_EQ(map.energy->n, 4);
    map.Clear();
    EXPECT_FALSE(map.HasMaps());
    EXPECT_EQ(map.ProjectMap(0, 0, false, false, false), nullptr);
    EXPECT_EQ(map.ApplyCut(2, 0, distribution(-1, 1, 4)), -777);
    EXPECT_EQ(map.CutEnergyWindow(2, 100, 5), -777);
}

TEST_F(ProductMapTest, MirrorAndTransposeTwiceRestoreTheMap)
{
    const std::vector<double> original = map.maps[0];
    map.Transpose(0);
    EXPECT_EQ(map.maps[0][map.Cell(3, 2)], 32);
    map.Transpose(0);
    EXPECT_EQ(map.maps[0], original);
    map.Mirror(0, 0);
    EXPECT_EQ(map.maps[0][map.Cell(0, 1)], 18);
    map.Mirror(0, 1);
    EXPECT_EQ(map.maps[0][map.Cell(0, 0)], 88);
    map.Mirror(0, 0);
    map.Mirror(0, 1);
    EXPECT_EQ(map.maps[0], original);
    // The whole-map forms also turn the axes.
    map.axisX->SetRange(-40, 20);
    map.MirrorAll(0);
    EXPECT_DOUBLE_EQ(map.axisX->first, -20);
    EXPECT_DOUBLE_EQ(map.axisX->last, 40);
    map.TransposeAll();
    EXPECT_DOUBLE_EQ(map.axisY->first, -20);
    EXPECT_DOUBLE_EQ(map.axisX->first, -40);
}

TEST_F(ProductMapTest, ProjectionsSumTheCellsAlongTheOtherAxis)
{
    const distribution *x = map.ProjectMap(0, 0, false, false, false);
    ASSERT_NE(x, nullptr);
    // Column i: sum over j of (i + 10 j) = 9 i + 360.
    for (int i = 0; i <= 8; ++i) EXPECT_DOUBLE_EQ(x->values[i], 9 * i + 360);
    map.ProjectMap(1, 0, true, false, false);
    EXPECT_DOUBLE_EQ(x->values[2], 3 * (18 + 360));
    // Integral: sum of all cells (81 * 4 + 10 * 81 * 4 = 3564) times both steps (10 mrad).
    EXPECT_DOUBLE_EQ(map.MapIntegral(0), 3564 * 100.0);
}

TEST_F(ProductMapTest, EnergyShiftBelowZeroEmptiesTheCell)
{
    map.ShiftMaps(-103.5);
    // Fast energies 100..108 become -3.5..4.5: cells i <= 3 lose energy and intensity.
    EXPECT_EQ(map.maps[2][map.Cell(3, 5)], 0);
    EXPECT_EQ(map.maps[0][map.Cell(3, 5)], 0);
    EXPECT_DOUBLE_EQ(map.maps[2][map.Cell(4, 5)], 0.5);
    EXPECT_EQ(map.maps[0][map.Cell(4, 5)], 54);
    // The slow branch (50..58) is gone entirely.
    for (double v : map.maps[1]) EXPECT_EQ(v, 0);
    EXPECT_EQ(map.SetEnergyCell(0, 0, 1), -1);
}

TEST_F(ProductMapTest, EnergyWindowKeepsTheCellsInside)
{
    // Fast energies 100..108, a window 104 +- 2.4 % (101.5 .. 106.5), sharp
    // edges (the blur is half the energy step, here 1/16 MeV/u): only the
    // columns 102..106 stay; the slow branch (50..58) is cut.
    map.energy->SetRange(0, 1);
    const double fastBefore = map.MapIntegral(0);
    const double kept = map.CutEnergyWindow(2, 104, 2.4);
    EXPECT_EQ(map.maps[0][map.Cell(0, 3)], 0);
    EXPECT_EQ(map.maps[1][map.Cell(4, 3)], 0);
    EXPECT_NEAR(map.maps[0][map.Cell(4, 3)], 34, 1e-6);
    EXPECT_EQ(map.modified, 1);
    // Columns 2..6 of the fast branch: 5 * 360 + 9 * 20 = 1980 of 3564 fast and 7128 slow.
    EXPECT_NEAR(kept, 1980.0 / (3564 + 7128), 1e-3);
    EXPECT_NEAR(map.MapIntegral(0), fastBefore * 1980 / 3564, 1e-3 * fastBefore);
}

TEST_F(ProductMapTest, NarrowWindowsAreHalfAPerCentWide)
{
    // Energy 100 + i: a window of 0.1 % about 104 still keeps 104 +- 0.5 %
    // (103.48 .. 104.52): the column i = 4 only.
    map.energy->SetRange(0, 1);
    map.CutEnergyWindow(0, 104, 0.1);
    EXPECT_NEAR(map.maps[0][map.Cell(4, 1)], 14, 1e-6);
    EXPECT_EQ(map.maps[0][map.Cell(5, 1)], 0);
    EXPECT_EQ(map.maps[0][map.Cell(3, 1)], 0);
}

TEST_F(ProductMapTest, AngularCutsMultiplyTheColumns)
{
    distribution one(-100, 100, 10);
    for (int k = 0; k <= one.n; ++k) one.values[k] = 1;
    const std::vector<double> original = map.maps[0];
    EXPECT_DOUBLE_EQ(map.ApplyCut(2, 0, one), 1);
    EXPECT_EQ(map.maps[0], original);
    EXPECT_EQ(map.modified, 1);
    // Half transmission over x >= 0 (columns 4..8), nothing at x < 0.
    distribution half(0, 40, 4);
    for (int k = 0; k <= half.n; ++k) half.values[k] = 0.5;
    const double kept = map.ApplyCut(0, 0, half);
    // Fast branch: columns 4..8 hold 5 * 360 + 9 * 30 = 2070 of 3564, halved.
    EXPECT_NEAR(kept, 0.5 * 2070 / 3564, 1e-12);
    // A transmission positive at a single grid point answers 1.
    distribution spike(-1, 1, 2);
    spike.values[1] = 1;
    EXPECT_EQ(map.ApplyCut(1, 1, spike), 1);
}

TEST_F(ProductMapTest, RebuildPutsTheIntensityAtTheCellEnergies)
{
    // One branch at a single energy of 104 MeV/u everywhere.
    for (double &e : map.maps[2]) e = 104;
    map.energy->SetRange(90, 130);
    EXPECT_EQ(map.Rebuild(0, false, false, false), 1);
    EXPECT_NEAR(map.energy->MaxPosition(), 104, 5.01);
    // The rebuilt sum is the integral of the bilinear surface over the grid cells.
    double sum = 0;
    for (int k = 0; k <= map.energy->n; ++k) sum += map.energy->values[k];
    EXPECT_GT(sum, 0);
    EXPECT_EQ(map.Rebuild(3, false, false, false), -777);
    map.energy.reset(new distribution(0, 1, 4));
    EXPECT_EQ(map.Rebuild(2, false, false, false), -778);
}

TEST_F(ProductMapTest, RebuildAnswersItsFailuresAndConservesTheIntensity)
{
    // Energies 100..108 (fast) and 50..58 (slow) inside a grid of 0..150:
    // every cell's spread stays on the grid, so the energy distribution sums
    // to the cell weights, each the mean of its four corners (the 4 x 4
    // bilinear points average to it) times the 10 x 10 mrad cell.
    map.energy->SetRange(0, 150);
    double weights = 0;
    for (int b = 0; b < 2; ++b)
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) {
                const auto &I = map.maps[b];
                weights += (I[map.Cell(i, j)] + I[map.Cell(i + 1, j)] + I[map.Cell(i, j + 1)] +
                            I[map.Cell(i + 1, j + 1)]) /
                           4 * 100;
            }
    map.modified = 1;
    ASSERT_EQ(map.Rebuild(2, false, false, false), 1);
    EXPECT_EQ(map.modified, 0);
    double sum = 0;
    for (int k = 0; k <= map.energy->n; ++k) sum += map.energy->values[k];
    EXPECT_NEAR(sum, weights, 0.01 * weights);

    // Bad branches, an energy grid of another size, no maps.
    EXPECT_EQ(map.Rebuild(3, false, false, false), -777);
    map.energy.reset(new distribution(0, 1, 4));
    EXPECT_EQ(map.Rebuild(2, false, false, false), -778);
    ReactionProductMap empty;
    EXPECT_EQ(empty.Rebuild(2, false, false, false), -778);
    empty.energy.reset(new distribution(0, 1, 0));
    EXPECT_EQ(empty.Rebuild(2, false, false, false), -779);
}

TEST_F(ProductMapTest, ShiftEnergyBelowZeroKeepsTheUpperHalf)
{
    map.energy->SetRange(10, 110);
    map.projectileEnergy = 60;
    EXPECT_EQ(map.ShiftEnergy(-5), 0);
    EXPECT_DOUBLE_EQ(map.projectileEnergy, 55);
    EXPECT_EQ(map.ShiftEnergy(-10), 1);
    // Energy axis -5..95: the window 47.5 +- 47.5 %.
    EXPECT_DOUBLE_EQ(map.projectileEnergy, 47.5);
}

// Reads a BRAL ASCII spectrum back: the six header lines and the contents
// by channel up to the end mark.
struct SpaFile
{
    QStringList header;
    std::map<std::pair<int, int>, int> counts;
    bool endMark = false;
};

SpaFile ReadSpa(const QString &path)
{
    SpaFile f;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return f;
    QTextStream in(&file);
    for (int k = 0; k < 6 && !in.atEnd(); ++k) f.header << in.readLine();
    const QRegularExpression line("^\\((-?\\d+) (-?\\d+)\\) (-?\\d+)$");
    while (!in.atEnd()) {
        const auto m = line.match(in.readLine());
        if (!m.hasMatch()) continue;
        const int x = m.captured(1).toInt(), y = m.captured(2).toInt(), v = m.captured(3).toInt();
        if (x == -1 && y == -1 && v == -1) {
            f.endMark = true;
            break;
        }
        f.counts[{x, y}] = v;
    }
    return f;
}

TEST(SpectrumFiles, ScaledAndUnscaledContentsOfATwoDimensionalSpectrum)
{
    QTemporaryDir dir;
    // 3 x 2 channels, channel (x, y) at y * 3 + x.
    const double v[6] = {0, 2.7, -1, 40000.5, 10, 70000};
    const QString path = dir.filePath("plain.spa");
    EXPECT_EQ(WriteScaledSpectrum2D(path, 0, v, 3, 2, -12.7, 12.7, false), 777);
    const SpaFile plain = ReadSpa(path);
    ASSERT_EQ(plain.header.size(), 6);
    EXPECT_EQ(plain.header[0], "\"\" (3 2)");
    EXPECT_TRUE(plain.header[1].startsWith("*** "));
    EXPECT_EQ(plain.header[2], " 1");
    EXPECT_EQ(plain.header[3], "2 word");
    EXPECT_EQ(plain.header[4], "(\"\" \"\")");
    EXPECT_EQ(plain.header[5], QString(44, '-'));
    EXPECT_TRUE(plain.endMark);
    // Whole parts; values <= 0 are empty channels; 70000 stays at the 16-bit top.
    const std::map<std::pair<int, int>, int> expected = {
        {{1, 0}, 2}, {{0, 1}, 40000}, {{1, 1}, 10}, {{2, 1}, 65535}};
    EXPECT_EQ(plain.counts, expected);

    // Scaled: L = 0.9999 x 2.7, M = 70000, content (v - L) 32767 / (M - L).
    const QString scaledPath = dir.filePath("scaled.spa");
    EXPECT_EQ(WriteScaledSpectrum2D(scaledPath, 0, v, 3, 2, -12.7, 12.7, true), 777);
    const SpaFile scaled = ReadSpa(scaledPath);
    const double L = 0.9999 * 2.7, f = 32767 / (70000 - L);
    EXPECT_TRUE(scaled.endMark);
    EXPECT_EQ(scaled.counts.at({2, 1}), int((70000 - L) * f)); // 32767 but for rounding
    EXPECT_EQ(scaled.counts.at({0, 1}), int((40000.5 - L) * f));
    EXPECT_EQ(scaled.counts.at({1, 1}), int((10 - L) * f));
    EXPECT_EQ(scaled.counts.count({1, 0}), 0u); // (2.7 - L) f < 1
    // A single positive value: the divisor is that value + 1 - L.
    const double one[2] = {0, 5};
    EXPECT_EQ(WriteScaledSpectrum2D(scaledPath, 0, one, 2, 1, 0, 1, true), 777);
    EXPECT_EQ(ReadSpa(scaledPath).counts.at({1, 0}), int((5 - 0.9999 * 5) * 32767 / (6 - 0.9999 * 5)));
    // A binary format is not written; an unwritable path is -2.
    EXPECT_EQ(WriteScaledSpectrum2D(dir.filePath("x.grd"), 2, one, 2, 1, 0, 1, false), -4);
    EXPECT_EQ(WriteScaledSpectrum2D(dir.filePath("no/such/x.spa"), 0, one, 2, 1, 0, 1, false), -2);
}

TEST_F(ProductMapTest, DumpsAreNumberedFilesInTheWorkingFolder)
{
    QTemporaryDir dir;
    const QString savedWorkDir = WorkDir;
    WorkDir = dir.path();
    map.energy->SetRange(0, 150);
    map.DumpIntensityMap(0, false);
    map.DumpIntensityMap(3, true);
    map.DumpEnergy();
    map.DumpEnergy();
    ReactionProductMap empty;
    empty.DumpIntensityMap(0, false); // no maps: no file
    WorkDir = savedWorkDir;
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 4) << files.join(' ').toStdString();
    // "denergyNN.txt" twice with consecutive numbers, then "mentenNN.spa" and
    // "menergy_bNN.spa" with consecutive numbers of their own.
    const QRegularExpression energyName("^denergy(\\d{2,})\\.txt$");
    const auto e0 = energyName.match(files[0]), e1 = energyName.match(files[1]);
    ASSERT_TRUE(e0.hasMatch() && e1.hasMatch());
    EXPECT_EQ(e1.captured(1).toInt(), e0.captured(1).toInt() + 1);
    const auto m3 = QRegularExpression("^menergy_b(\\d{2,})\\.spa$").match(files[2]);
    const auto m0 = QRegularExpression("^minten(\\d{2,})\\.spa$").match(files[3]);
    ASSERT_TRUE(m0.hasMatch() && m3.hasMatch()) << files.join(' ').toStdString();
    EXPECT_EQ(m3.captured(1).toInt(), m0.captured(1).toInt() + 1);
    // The map file: 9 x 9 channels over -40..40, the contents unscaled.
    const SpaFile spa = ReadSpa(QDir(dir.path()).filePath(files[3]));
    EXPECT_EQ(spa.header[0], "\"\" (9 9)");
    EXPECT_TRUE(spa.endMark);
    EXPECT_EQ(spa.counts.at({3, 2}), 23);
    EXPECT_EQ(spa.counts.count({0, 0}), 0u);
    // The energy file: one line per point.
    QFile text(QDir(dir.path()).filePath(files[0]));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString(text.readAll()).split('\n', Qt::SkipEmptyParts).size(), 9);
}

TEST_F(ProductMapTest, TheTwoHornedProjectionOfAHollowConeGetsAFlatTop)
{
    // Fragments on a cone of 25..40 mrad: seen in one plane, two horns at
    // about +-30 mrad with a dip between them.
    map.SetSize(32);
    map.axisX->SetRange(-40, 40);
    map.axisY->SetRange(-40, 40);
    for (int j = 0; j <= 32; ++j)
        for (int i = 0; i <= 32; ++i) {
            const double r = std::hypot(map.axisX->Abscissa(i), map.axisY->Abscissa(j));
            map.maps[0][map.Cell(i, j)] = r >= 25 && r <= 40 ? 1 : 0;
        }
    const distribution raw = *map.ProjectMap(0, 0, false, false, false);
    double peak = 0;
    for (int k = 0; k <= 32; ++k) peak = std::max(peak, raw.values[k]);
    ASSERT_LT(raw.values[16], 0.8 * peak);
    const distribution &flat = *map.ProjectMap(0, 0, false, true, true);
    double top = 0;
    int plateau = 0;
    for (int k = 0; k <= 32; ++k) top = std::max(top, flat.values[k]);
    for (int k = 0; k <= 32; ++k) plateau += flat.values[k] == top;
    EXPECT_EQ(flat.values[16], top);
    EXPECT_GT(plateau, 12); // from horn to horn
}

TEST(FlattenTest, ADoublePeakGetsAFlatTopAndASinglePeakIsOnlySmoothed)
{
    distribution twin(0, 8, 8);
    const double v[9] = {0, 2, 5, 3, 1, 3, 5, 2, 0};
    for (int k = 0; k <= 8; ++k) twin.values[k] = v[k];
    ReactionProductMap::SmoothAndFlatten(twin, false, true);
    const double top = twin.values[4];
    for (int k = 1; k <= 7; ++k) EXPECT_LE(twin.values[k], top + 1e-12);
    EXPECT_DOUBLE_EQ(twin.values[3], top);
    distribution single(0, 8, 8);
    const double s[9] = {0, 1, 2, 4, 6, 4, 2, 1, 0};
    for (int k = 0; k <= 8; ++k) single.values[k] = s[k];
    distribution smoothed(single);
    smoothed.SmoothGaussian(1, 7, 1);
    ReactionProductMap::SmoothAndFlatten(single, true, true);
    for (int k = 0; k <= 8; ++k) EXPECT_DOUBLE_EQ(single.values[k], smoothed.values[k]);
}

TEST(FissionCompareTest, TheFissileNucleusMatchesWithinOnePerCent)
{
    Projectile = new Cproj(92, 146, 92, 1000, 1, 1);
    FissionCompare compare; // holds the class-0 default nucleus of the beam
    const AF_FissileNucleus u(92, 146, 1000, 20, 5);
    EXPECT_FALSE(compare.IsUnchanged(nullptr, false));
    EXPECT_FALSE(compare.IsUnchanged(&u, false));
    compare.Store(&u, true);
    // The band is around the current value: stored 1000 <= 1.01 * current.
    AF_FissileNucleus v(92, 146, 1000 / 1.0099, 20, 5);
    EXPECT_TRUE(compare.IsUnchanged(&v, false));
    v.weight = 1000 / 0.985;
    EXPECT_FALSE(compare.IsUnchanged(&v, false));
    const AF_FissileNucleus other(92, 145, 1000, 20, 5);
    EXPECT_FALSE(compare.IsUnchanged(&other, true));
    EXPECT_TRUE(compare.IsUnchanged(&other, false)); // refresh took the new nucleus
    delete Projectile;
    Projectile = nullptr;
    const FissionCS table(Celement(92, 146), 4, 1000, 20);
    EXPECT_EQ(table.Z(), 92);
    EXPECT_EQ(table.A(), 238);
    EXPECT_DOUBLE_EQ(table.ExcitationEnergy(), 20);
}

TEST(AbrasionFissionSettingsTest, ClassDefaultsFollowTheBeam)
{
    const Celement beam(92, 146);
    AF_FissileNucleus k(1, 1, 0, 0, 0);
    SetClassDefaults(k, 1, &beam);
    EXPECT_EQ(k.Z, 90);
    EXPECT_EQ(k.N, 142);
    EXPECT_EQ(k.weight, 1000);
    EXPECT_EQ(k.meanExcitation, 100);
    EXPECT_EQ(k.width, 5);
    EXPECT_EQ(k.needsCheck, 1);
    const Celement light(5, 6);
    SetClassDefaults(k, 7, &light); // an index above 3 is class 0; Z >= 4, N >= 8
    EXPECT_EQ(k.Z, 5);
    EXPECT_EQ(k.N, 8);
    EXPECT_EQ(k.weight, 300);
    AbrasionFissionSettings empty;
    EXPECT_EQ(empty.FragmentEnergy(0, 500), 500);
}

} // namespace
