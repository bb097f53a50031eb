// The key of the secondary-reaction cache, its factors over the thickness,
// the computation in the target and the contribution report.
#include "reactions/secondary_reactions.h"

#include "core/state/globals.h"
#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"
#include "reactions/secondary_reaction_settings.h"
#include "tests/support/decay_mode_map.h"
#include "tests/support/mass_beam_line_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// A gauge that presses Cancel once it was moved to `cancelAt` or beyond.
class CancellingGauge : public ProgressGauge
{
public:
    int cancelAt = 1000;
    int *last = nullptr;
    QString *title = nullptr;
    bool cancelled = false;
    void Start(const QString &t, const QString &, int, int, int, int) override { *title = t; }
    void SetValue(int value) override
    {
        *last = value;
        if (value >= cancelAt) cancelled = true;
    }
    bool Cancelled() const override { return cancelled; }
    void Stop() override {}
};

class GaugeServices : public GuiServices
{
public:
    int cancelAt = 1000;
    int last = -1;
    QString title;
    ProgressGauge *NewProgressGauge() override
    {
        auto *g = new CancellingGauge;
        g->cancelAt = cancelAt;
        g->last = &last;
        g->title = &title;
        return g;
    }
};

// 48Ca at 140 MeV/u on 1 g/cm2 of beryllium, EPAX 2.15 for the primary and
// the secondary steps, 32 points.
class SecondaryCalcTest : public MassBeamLineTest
{
protected:
    GaugeServices gui;
    QTemporaryDir folder;
    InstalledDecayModeMap chart;
    QString savedWorkDir;
    ReactionFilter savedFragmentation = FragmentationReactionFilter;
    int32_t savedPoints = SecondaryReactionPoints;
    int32_t savedLevel = 0;

    void SetUp() override
    {
        MassBeamLineTest::SetUp();
        InstallGuiServices(&gui);
        CreateCrossSectionDispatcher(nullptr);
        OptionsRecord->Reaction = 0;
        OptionsRecord->CrossSection = 2;
        OptionsRecord->CrossSectionSR = 1;
        SecondaryReactionPoints = 32;
        Target().SetThickness(1000, 3);
        CurrentFragment = new Creglage(16, 26, -1); // 42S
        // The candidates are the nuclei of the chart.
        ASSERT_TRUE(chart.loaded);
        savedWorkDir = WorkDir;
        WorkDir = folder.path() + "/";
        StopFlag = 0;
        savedLevel = InitLevel; // the work raises the start-up level
        InitSecondaryReactionWork(true);
    }
    void TearDown() override
    {
        ReleaseSecondaryReactionWork(true);
        InitLevel = savedLevel;
        StopFlag = 0;
        WorkDir = savedWorkDir;
        FragmentationReactionFilter = savedFragmentation;
        SecondaryReactionPoints = savedPoints;
        LastZToCalculate = 130;
        delete CurrentFragment;
        CurrentFragment = nullptr;
        ReleaseCrossSectionDispatcher();
        InstallGuiServices(nullptr);
        MassBeamLineTest::TearDown();
    }
    static Compound &Target() { return *TargetBlock->material; }
};

} // namespace

// The codes of Validity, each from a cache keyed to the unchanged settings.
TEST_F(SecondaryCalcTest, ValidityNamesTheFirstChangedSetting)
{
    SecondaryReactionCache cache(1);
    EXPECT_EQ(cache.Validity(), -1); // fresh: never keyed
    EXPECT_EQ(cache.Revalidate(), -1);
    EXPECT_EQ(cache.Validity(), 1);
    EXPECT_EQ(cache.keyMechanism, 0);
    // Key thickness: d = 1.15^2 at 32 points times the target's.
    EXPECT_NEAR(cache.keyMaterial.Thickness(3), 1000 * 1.15 * 1.15, 1e-9);

    struct Case
    {
        const char *what;
        int code;
        std::function<void()> change, undo;
    };
    const double E = Projectile->energy;
    const Case cases[] = {
        {"mechanism", -1, [] { OptionsRecord->Reaction = 3; }, [] { OptionsRecord->Reaction = 0; }},
        {"points", -2, [] { SecondaryReactionPoints = 64; }, [] { SecondaryReactionPoints = 32; }},
        {"beam", -3, [] { Projectile->Set(20, 30, 20); }, [] { Projectile->Set(20, 28, 20); }},
        {"material", -4, [] { Target().SetIngredientZ(0, 6, true); },
         [] { Target().SetIngredientZ(0, 4, true); }},
        {"energy +5%", 1, [&] { Projectile->energy = 1.05 * E; }, [&] { Projectile->energy = E; }},
        {"energy -5%", 1, [&] { Projectile->energy = 0.95 * E; }, [&] { Projectile->energy = E; }},
        {"energy +11%", -6, [&] { Projectile->energy = 1.11 * E; }, [&] { Projectile->energy = E; }},
        {"energy -11%", -5, [&] { Projectile->energy = 0.89 * E; }, [&] { Projectile->energy = E; }},
        // Keyed directly (not by a computation, which extends first): f = 1322.5,
        // valid down to f / d^2 * 0.95 = 718.4 (kind 1) and up to f.
        {"thinner", -7, [] { Target().SetThickness(710, 3); }, [] { Target().SetThickness(1000, 3); }},
        {"slightly thinner", 1, [] { Target().SetThickness(730, 3); },
         [] { Target().SetThickness(1000, 3); }},
        {"thicker", 1, [] { Target().SetThickness(1320, 3); }, [] { Target().SetThickness(1000, 3); }},
        {"too thick", -8, [] { Target().SetThickness(1330, 3); }, [] { Target().SetThickness(1000, 3); }},
        {"model", -9, [] { OptionsRecord->CrossSection = 4; }, [] { OptionsRecord->CrossSection = 2; }},
        {"secondary model", -10, [] { OptionsRecord->CrossSectionSR = 2; },
         [] { OptionsRecord->CrossSectionSR = 1; }},
    };
    for (const Case &c : cases) {
        cache.ClearAndRekey();
        c.change();
        EXPECT_EQ(cache.Validity(), c.code) << c.what;
        c.undo();
    }
    // The filter of the mechanism, field by field: -21 .. -28.
    for (int field = 0; field < 8; ++field) {
        cache.ClearAndRekey();
        ReactionFilter &f = FragmentationReactionFilter;
        int32_t *p[8] = {&f.FilterUse0, &f.FilterUse1, &f.FilterUse2, &f.ellipse,
                         &f.NdeltaTop,    &f.ZdeltaTop,    &f.NdeltaBot,    &f.ZdeltaBot};
        *p[field] += 1;
        EXPECT_EQ(cache.Validity(), -21 - field) << field;
        *p[field] -= 1;
    }
    // Kind 0 has no lower thickness limit.
    SecondaryReactionCache kind0(0);
    kind0.Revalidate();
    Target().SetThickness(10, 3);
    EXPECT_EQ(kind0.Validity(), 1);
}

TEST_F(SecondaryCalcTest, RevalidationClearsAndRekeys)
{
    SecondaryReactionCache cache(1);
    ASSERT_EQ(cache.Store(Celement(16, 26), 2.0), 0); // keys the fresh cache first
    EXPECT_EQ(cache.keyMechanism, 0);
    EXPECT_EQ(cache.Factor(Celement(16, 26), true), 2.0);
    Projectile->energy *= 1.2;
    EXPECT_EQ(cache.Factor(Celement(16, 26), false), 2.0); // not asked to revalidate
    EXPECT_EQ(cache.Factor(Celement(16, 26), true), 1.0);  // cleared, keyed to the new energy
    EXPECT_EQ(cache.validity, -6);
    EXPECT_EQ(cache.Last(), -1);
    EXPECT_EQ(cache.Validity(), 1);
    cache.MakeBad();
    EXPECT_EQ(cache.Validity(), -1);
}

// Factors are read at the target's thickness, beyond the grid along the line
// through the end point and the middle point, and never below 1.
TEST_F(SecondaryCalcTest, FactorAtTheTargetThickness)
{
    SecondaryReactionCache cache(0);
    distribution rising(0, 1000, 16, "trans", "***");
    for (int i = 0; i <= 16; ++i) rising.values[i] = 1 + 2.0 * i / 16; // 1 .. 3, straight
    rising.ResetStatistics();
    ASSERT_EQ(cache.Store(Celement(16, 26), rising), 0);
    struct Case
    {
        double thickness, factor;
    } cases[] = {{500, 2}, {1000, 3}, {250, 1.5}, {1150, 3.3}, {0, 1}};
    for (const Case &c : cases) {
        Target().SetThickness(c.thickness, 3);
        EXPECT_NEAR(cache.Factor(Celement(16, 26)), c.factor, 1e-12) << c.thickness;
        EXPECT_NEAR(cache.FactorAt(0), c.factor, 1e-12);
    }
    EXPECT_EQ(cache.Factor(Celement(16, 27)), 1.0);
}

// A factor that stays exactly 1 over the first step while it rises behind
// gets the second point from the parabola through points 0, 2 and 3:
// through (0, 1), (2, 2), (3, 3) at 1 the Lagrange sum is 1/3 + 2 - 1 = 4/3.
TEST_F(SecondaryCalcTest, StoreMendsAFlatFirstStep)
{
    SecondaryReactionCache cache(0);
    distribution f(0, 3, 3, "trans", "***");
    const double values[4] = {1, 1, 2, 3};
    f.SetValues(values);
    ASSERT_EQ(cache.Store(Celement(16, 26), f), 0);
    EXPECT_NEAR(cache.FactorDistribution(0)->values[1], 4.0 / 3, 1e-12);
    // A parabola that leaves (1, third value) keeps the point.
    const double steep[4] = {1, 1, 1.1, 5};
    f.SetValues(steep);
    ASSERT_EQ(cache.Store(Celement(16, 27), f), 1);
    EXPECT_EQ(cache.FactorDistribution(1)->values[1], 1.0);
}

TEST_F(SecondaryCalcTest, OneFragmentIsComputedAndCached)
{
    SecondaryReactionCache &cache = SecondaryReactionCaches[0];
    Compound *material = TargetBlock->material;
    const Cproj beam = *Projectile;
    int count = 0;
    const int size = cache.Calculate(nullptr, Target(), 0, count);
    // Rectangle from (Zb + 1, Nb + 2) = (21, 30) down to (15, 25).
    EXPECT_EQ(size, (21 - 15 + 1) * (30 - 25 + 1));
    EXPECT_GT(count, 5);
    EXPECT_EQ(gui.title, "Secondary reactions");
    EXPECT_EQ(gui.last, 100);
    EXPECT_EQ(LastZToCalculate, 15);
    // Everything back as before.
    EXPECT_EQ(CrossSectionBusyCount, 0);
    EXPECT_EQ(TargetBlock->material, material);
    EXPECT_DOUBLE_EQ(Target().Thickness(3), 1000);
    EXPECT_EQ(Projectile->Z, beam.Z);
    EXPECT_EQ(Projectile->N, beam.N);
    EXPECT_EQ(Projectile->energy, beam.energy);
    // Only the fragment is stored; the key thickness is d^2 times the thickness
    // of the computation (the grid runs over d times it).
    ASSERT_EQ(cache.Last(), 0);
    EXPECT_EQ(cache.Nucleus(0)->Z, 16);
    EXPECT_NEAR(cache.keyMaterial.Thickness(3), 1000 * std::pow(1.15, 4), 1e-6);
    EXPECT_NEAR(cache.FactorDistribution(0)->last, 1000 * 1.15 * 1.15, 1e-6);
    EXPECT_EQ(cache.Validity(), 1);
    // 42S from 48Ca: two-step production from the many nuclei in between adds
    // to the direct one, and the factor grows with the thickness.
    const distribution &factor = *cache.FactorDistribution(0);
    EXPECT_EQ(factor.values[0], 1.0);
    EXPECT_GT(cache.Factor(*CurrentFragment), 1.0);
    for (int i = 1; i <= factor.n; ++i) EXPECT_GE(factor.values[i], factor.values[i - 1]) << i;
    std::printf("42S from 48Ca in Be: factor %.4f at 1000 mg/cm2, %.4f at %.1f mg/cm2; %d candidates\n",
                cache.Factor(*CurrentFragment), factor.values[factor.n], factor.last, count);
    // The fragment's outputs: total = primary + secondary; without corrections
    // the direct cross section times the depth.
    const int H = FragmentOutput[0]->n;
    EXPECT_EQ(H, 16);
    EXPECT_NEAR(FragmentOutput[0]->values[H], FragmentOutput[1]->values[H] + FragmentOutput[2]->values[H],
                1e-12 * FragmentOutput[0]->values[H]);
    EXPECT_DOUBLE_EQ(FragmentOutput[0]->last, 1000 * 1.15 * 1.15);
}

TEST_F(SecondaryCalcTest, AStoppedComputationLeavesNothing)
{
    struct Case
    {
        const char *how;
        int cancelAt;
        bool raised;
    } cases[] = {{"Cancel in the thickness loop", 40, false}, {"stop raised before", 1000, true}};
    for (const Case &c : cases) {
        SecondaryReactionCache &cache = SecondaryReactionCaches[1];
        ASSERT_EQ(cache.Store(Celement(10, 10), 2.0), 0);
        gui.cancelAt = c.cancelAt;
        StopFlag = c.raised ? 1 : 0;
        Compound *material = TargetBlock->material;
        int count = 0;
        EXPECT_EQ(cache.Calculate(nullptr, Target(), 1, count), -1) << c.how;
        EXPECT_EQ(StopFlag, 1) << c.how; // left raised for the caller
        EXPECT_EQ(cache.Last(), -1);
        EXPECT_EQ(cache.keyMechanism, -777);
        EXPECT_LT(cache.Validity(), 0);
        EXPECT_EQ(CrossSectionBusyCount, 0);
        EXPECT_EQ(TargetBlock->material, material);
        EXPECT_DOUBLE_EQ(Target().Thickness(3), 1000);
        EXPECT_EQ(Projectile->Z, 20);
        EXPECT_EQ(Projectile->N, 28);
        StopFlag = 0;
    }
}

namespace {
QStringList ReadLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QTextStream(&file).readAll().split('\n');
}

// The nucleus rows of a report: they start with the mass number.
QStringList Rows(const QStringList &lines)
{
    const QRegularExpression row("^ *\\d+[A-Z][a-z ]\\|");
    QStringList rows;
    for (const QString &line : lines)
        if (row.match(line).hasMatch()) rows << line;
    return rows;
}
} // namespace

// The rows of the report: one per positive contribution; the fields C (the
// output without corrections), B/C and the relation total / primary.
TEST_F(SecondaryCalcTest, ReportFieldFormats)
{
    const int Z[] = {20, 19, 18, 17, 16, 15};
    const int N[] = {28, 28, 27, 26, 26, 25};
    const double F[] = {0, 2e-5, 3e-6, 1e-7, 4e-8, 5e-9};
    const double T[] = {1, 4e-3, 2e-3, 1e-3, 1e-3, 1e-3};
    const double P[] = {1, 2e-3, 1, 1e-101, 1e-140, 0};
    const double relation[] = {1, 1, 10000, 12.5, 2, 3};
    ASSERT_EQ(WriteContributionReport(6, N, Z, F, T, P, relation), 1);
    const QStringList lines = ReadLines(QDir(WorkDir).filePath("contribution.txt"));
    const QStringList rows = Rows(lines);
    ASSERT_EQ(rows.size(), 5) << lines.join('\n').toStdString(); // the beam's contribution 0 has no row
    const char *const expected[] = {
        " 47K | 19| 28|   2.00e-05  |   4.00e-03 |  2.00e-03  |        2 |    1.000 |", // ratio 2 "%8.3g"
        " 45Ar| 18| 27|   3.00e-06  |   2.00e-03 |  1.00e+00  | 2.00e-03 | 1.00e+04 |", // ratio <= 1 "%8.2e"
        " 43Cl| 17| 26|   1.00e-07  |   1.00e-03 |  1.0e-101  |    1e+98 |   12.500 |", // C <= 1e-100 "%8.1e"
        " 42S | 16| 26|   4.00e-08  |   1.00e-03 |  1.0e-140  |    ..    |    ..    |", // C < 1e-130: dots
        " 40P | 15| 25|   5.00e-09  |   1.00e-03 |         0  |    ..    |    ..    |", // C <= 0
    };
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i].toStdString(), expected[i]);
}

// A type-2 run: the report of the current fragment, parsed back.
TEST_F(SecondaryCalcTest, TypeTwoWritesTheContributionReport)
{
    SecondaryReactionCache &cache = SecondaryReactionCaches[0];
    int count = 0;
    ASSERT_GT(cache.Calculate(nullptr, Target(), 2, count), 0);
    ASSERT_EQ(int(ContributionList.size()), count);
    EXPECT_EQ(ContributionList[0].Z, 20); // the beam first
    const QStringList lines = ReadLines(QDir(WorkDir).filePath("contribution.txt"));
    ASSERT_GT(lines.size(), 30);
    EXPECT_EQ(lines[0], "   WAVO++ CALCULATIONS  Version 14.21.03");
    EXPECT_TRUE(lines[2].startsWith("Date : ")) << lines[2].toStdString();
    EXPECT_TRUE(lines[4].startsWith("    Projectile : 48Ca20+ at 140 MeV/u")) << lines[4].toStdString();
    EXPECT_TRUE(lines[5].startsWith("    Target     : Be Thickness : 1000   mg/cm2"))
        << lines[5].toStdString();
    EXPECT_EQ(lines[6], "    Settings calculated on 42S");
    EXPECT_TRUE(lines[7].startsWith("    Methods: EPAX Cross Section=2     NP=")) << lines[7].toStdString();
    const int header = lines.indexOf("          CONTRIBUTION OF SECONDARY REACTIONS  in output of 42S");
    ASSERT_GT(header, 0);
    EXPECT_EQ(lines[header + 6].toStdString(),
              "     |   |   | into  42S   |second.react|corrections |          |   after  |");
    // Rows: positive contributions only, in entry order (Z down, N down).
    int rows = 0, previous = 1000000;
    for (const QString &line : Rows(lines)) {
        const QStringList fields = line.split('|');
        const int key = fields[1].trimmed().toInt() * 1000 + fields[2].trimmed().toInt();
        EXPECT_LT(key, previous);
        previous = key;
        EXPECT_GT(fields[3].trimmed().toDouble(), 0);
        ++rows;
    }
    int positive = 0;
    for (const Ccross &c : ContributionList) positive += c.crossSection > 0;
    EXPECT_EQ(rows, positive);
    EXPECT_GT(rows, 0);
    const int characteristics = lines.indexOf(" Characteristics of fragment output ( 42S ) after target");
    ASSERT_GT(characteristics, 0);
    EXPECT_TRUE(lines[characteristics + 2].startsWith("Total output                "));
    EXPECT_TRUE(lines[characteristics + 8].startsWith("Totat Output/ Primary       "));
    // Type 2 computes at the target's own thickness: no extension.
    EXPECT_DOUBLE_EQ(FragmentOutput[0]->last, 1000);
}
