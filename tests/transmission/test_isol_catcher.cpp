// The ISOL catcher model: the excitation-function file, the counters and
// their efficiencies, the conical catcher, the production rate against the
// thin-target formula, and that the tracker leaves the program's target,
// beam and options as it found them.
#include "transmission/isol_catcher.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/random.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block_matter.h"
#include "reactions/production_cs.h"

#include "tests/support/ame2016_mass_fixture.h"
#include "tests/support/chain_fixture.h"
#include "tests/support/text_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class IsolCatcherTest : public Ame2016MassesOn<FactoryChainTest>
{
protected:
    QTemporaryDir dir;
    QString savedFolder;
    void SetUp() override
    {
        Ame2016MassesOn<FactoryChainTest>::SetUp();
        savedFolder = CrossSectionsFolder;
        CrossSectionsFolder = dir.path();
    }
    void TearDown() override
    {
        CrossSectionsFolder = savedFolder;
        Ame2016MassesOn<FactoryChainTest>::TearDown();
    }
    int Load(IsolCatcherSetup &s, const char *name, const std::string &text)
    {
        WriteText(dir.filePath(name), text);
        s.SetExcitationFile(name);
        return s.LoadExcitationFile();
    }
    // A depth map that draws every depth as it is.
    static distribution2 IdentityMap()
    {
        distribution2 map(0, 1000, 1);
        map.SetX(0, 0);
        map.SetX(1, 1000);
        map.values[0] = 0;
        map.values[1] = 1000;
        map.ResetStatistics();
        return map;
    }
    // A constant excitation function of sigma mb.
    static void ConstantExcitation(IsolCatcherSetup &s, double sigma)
    {
        s.CrossSectionSwitch = 1;
        s.ExcitationFunction = std::make_unique<distribution2>(0.01, 1000, 1);
        s.ExcitationFunction->values[0] = s.ExcitationFunction->values[1] = sigma;
        s.ExcitationFunction->ResetStatistics();
        s.ExcitationPoints = 2;
    }
};

// The second reading of a load fails: its code comes back less 200.
class ChangingFileSetup : public IsolCatcherSetup
{
public:
    int calls = 0;
    int ReadExcitationFile(bool fill, const QString &path) override
    {
        return ++calls == 1 ? IsolCatcherSetup::ReadExcitationFile(fill, path) : -3;
    }
};

} // namespace

TEST_F(IsolCatcherTest, ExcitationFileCodes)
{
    IsolCatcherSetup s;
    EXPECT_EQ(s.SetExcitationFile(""), 0);
    EXPECT_EQ(s.LoadExcitationFile(), -1);
    s.SetExcitationFile("missing.txt");
    EXPECT_EQ(s.LoadExcitationFile(), -1);
    EXPECT_EQ(s.ReadExcitationFile(false, ""), -1);

    EXPECT_EQ(Load(s, "one.txt", "! energy sigma\n10 5\n"), -2);
    EXPECT_EQ(Load(s, "open.txt", "10 5"), -4); // the single line has no line end
    EXPECT_EQ(Load(s, "bad.txt", "10 5\n20\n30 7\n"), -3);
    EXPECT_EQ(Load(s, "word.txt", "10 5\n20 mb\n"), -3);
    EXPECT_EQ(Load(s, "empty.txt", "10 5\n\n20 7\n"), -3); // an empty line is a row without numbers
    EXPECT_EQ(Load(s, "nan.txt", "10 5\n20 nan\n"), -3);
    EXPECT_FALSE(s.ExcitationFunction);

    // Two rows between comments of both kinds; a remark after the numbers.
    ASSERT_EQ(Load(s, "two.exfunc", "! energy sigma\n10, 25.5 remark\n; more\n20 30\n"), 1);
    EXPECT_EQ(s.ExcitationPoints, 2);
    EXPECT_DOUBLE_EQ(s.ExcitationFunction->x[0], 10);
    EXPECT_DOUBLE_EQ(s.ExcitationFunction->values[0], 25.5);

    ASSERT_EQ(Load(s, "good.txt", "; beam energy (MeV/u), cross section (mb)\n10 5\n20, 7\n40\t3\n"), 1);
    EXPECT_EQ(s.ExcitationPoints, 3);
    ASSERT_TRUE(s.ExcitationFunction);
    EXPECT_DOUBLE_EQ(s.ExcitationFunction->ValueAt(15, 2, false, false), 6);
    EXPECT_DOUBLE_EQ(s.ExcitationFunction->ValueAt(30, 2, false, false), 5);

    // A copy keeps the function; a new name drops it.
    IsolCatcherSetup copy(s);
    EXPECT_EQ(copy.ExcitationFile, "good.txt");
    ASSERT_TRUE(copy.ExcitationFunction);
    EXPECT_EQ(copy.ExcitationPoints, 3);
    EXPECT_EQ(s.SetExcitationFile("other.txt\nrest"), 1);
    EXPECT_EQ(s.ExcitationFile, "other.txt");
    EXPECT_FALSE(s.ExcitationFunction);
    EXPECT_EQ(s.ExcitationPoints, 0);

    ChangingFileSetup changing;
    EXPECT_EQ(Load(changing, "good2.txt", "10 5\n20 7\n"), -203);
    EXPECT_FALSE(changing.ExcitationFunction);

    // The messages: the four codes, a second reading's code, and no reading
    // past the table.
    EXPECT_EQ(ExcitationErrorText(-1), "File  open error!\nCheck path");
    EXPECT_EQ(ExcitationErrorText(-4), "wrong \"number of rows\" value");
    EXPECT_EQ(ExcitationErrorText(-203), "wrong data\n(the file changed while it was read)");
    EXPECT_FALSE(ExcitationErrorText(-5).isEmpty());
    EXPECT_FALSE(ExcitationErrorText(-205).isEmpty());
    // The name the viewer opens is the one the loader reads.
    EXPECT_EQ(ExcitationFilePath("two.exfunc"), dir.filePath("two.exfunc"));
}

// The drawn set-up against hand values (lengths in mm).
TEST(IsolCatcherDrawing, DefaultSetUpAndStretchedLayers)
{
    IsolCatcherSetup s; // 20, 30, 20, 25, 30 mm; target 2 mm, catcher 10 mm
    CatcherDrawing d = DrawCatcherSetup(s);
    ASSERT_EQ(d.trueDepth.size(), 11u);
    ASSERT_EQ(d.bands.size(), 8u);
    QString labels;
    for (const CatcherBand &b : d.bands) labels += b.label;
    EXPECT_EQ(labels, "TCATCHER");
    EXPECT_EQ(d.bands[0].colour, 8);
    EXPECT_DOUBLE_EQ(d.bands[0].y2, 20);
    for (int l = 0; l < 7; ++l) {
        EXPECT_EQ(d.bands[size_t(l + 1)].colour, 12);
        EXPECT_NEAR(d.bands[size_t(l + 1)].y2, 25 + 5 * (l + 0.5) / 7, 1e-12);
    }
    EXPECT_NEAR(d.bands[1].y2, 25.357, 5e-4);
    EXPECT_NEAR(d.bands[7].y2, 29.643, 5e-4);
    // Nothing stretched at MinimumSize 1: the map is the identity.
    EXPECT_DOUBLE_EQ(d.trueDepth[10], 62);
    EXPECT_DOUBLE_EQ(d.drawnDepth[10], 62);
    EXPECT_DOUBLE_EQ(d.targetCentre, 21);
    EXPECT_DOUBLE_EQ(d.targetHalfLength, 1);

    // MinimumSize 5: the target drawn 5 mm long, the catcher's segments too.
    s.MinimumSize = 5;
    d = DrawCatcherSetup(s);
    EXPECT_DOUBLE_EQ(d.trueDepth[2], 22);
    EXPECT_DOUBLE_EQ(d.drawnDepth[2], 25);
    EXPECT_DOUBLE_EQ(d.trueDepth[3], 52);
    EXPECT_DOUBLE_EQ(d.drawnDepth[3], 55);
    for (int l = 0; l < 7; ++l) {
        EXPECT_NEAR(d.bands[size_t(l + 1)].x1, 55 + 5 * l, 1e-9);
        EXPECT_NEAR(d.bands[size_t(l + 1)].x2, 60 + 5 * l, 1e-9);
    }
    EXPECT_NEAR(d.drawnEnd, 90, 1e-9);
    const distribution2 map = d.DepthMap();
    // 5 mm into the catcher is 3.5 segments of 10/7 mm, drawn 3.5 x 5 mm on.
    EXPECT_NEAR(map.ValueExtrapolated(57, 2, false, false), 72.5, 1e-9);

    // A target of 0.01 mm is drawn 1 mm long: 0.99 mm of shift behind it.
    IsolCatcherSetup thin;
    thin.Target.SetThickness(0.01, 4);
    d = DrawCatcherSetup(thin);
    EXPECT_NEAR(d.drawnDepth[2] - d.trueDepth[2], 0.99, 1e-9);
    EXPECT_NEAR(d.drawnDepth[10] - d.trueDepth[10], 0.99, 1e-9);

    // A 14 mm catcher: radii at the true depths 1, 3, ... 13 mm, whatever the
    // drawn length of its segments.
    for (double minimum : {1.0, 5.0}) {
        IsolCatcherSetup wide;
        wide.Catcher.SetThickness(14, 4);
        wide.MinimumSize = minimum;
        d = DrawCatcherSetup(wide);
        for (int l = 0; l < 7; ++l) {
            EXPECT_NEAR(d.bands[size_t(l + 1)].y2, 25 + 5 * (1 + 2 * l) / 14.0, 1e-12);
            EXPECT_NEAR(d.bands[size_t(l + 1)].x2 - d.bands[size_t(l + 1)].x1, std::max(2.0, minimum), 1e-9);
        }
    }

    // Layers in use with matter are drawn and numbered; one without matter is not.
    IsolCatcherSetup layered;
    layered.LayerUse[0] = layered.LayerUse[1] = layered.LayerUse[4] = 1;
    layered.Layers[0].SetThickness(0.5, 4);
    layered.Layers[4].SetThickness(3, 4);
    d = DrawCatcherSetup(layered);
    EXPECT_EQ(d.bands.size(), 10u);
    EXPECT_EQ(d.trueDepth.size(), 13u);
    EXPECT_EQ(d.bands[0].label, "1");
    EXPECT_EQ(d.bands[0].colour, 5);
    EXPECT_DOUBLE_EQ(d.bands[0].x2 - d.bands[0].x1, 1); // 0.5 mm drawn at the minimum size
    EXPECT_EQ(d.bands[2].label, "5");
    EXPECT_DOUBLE_EQ(d.trueDepth[4], 20 + 0.5 + 2 + 3);
}

TEST_F(IsolCatcherTest, TrackerTakesTheDrawnMapAndAxis)
{
    IsolCatcherSetup s;
    s.Place = 2;
    s.MinimumSize = 5;
    {
        IsolCatcherTracker t(s);
        ApplyCatcherDrawing(t, DrawCatcherSetup(t.Setup));
        ASSERT_TRUE(t.DepthMap);
        EXPECT_NEAR(t.XRange[1], 92, 1e-9); // the drawn end + 2
    }
    s.Plot = 4; // X and Y: the tracker's own ranges stand, +-(30 + 1)
    IsolCatcherTracker t(s);
    ApplyCatcherDrawing(t, DrawCatcherSetup(t.Setup));
    EXPECT_DOUBLE_EQ(t.XRange[0], -31);
    EXPECT_DOUBLE_EQ(t.XRange[1], 31);
    EXPECT_DOUBLE_EQ(t.YRange[0], -31);
    EXPECT_DOUBLE_EQ(t.YRange[1], 31);
}

TEST_F(IsolCatcherTest, StatisticsAndTheCatcherCone)
{
    IsolCatcherSetup s;
    s.Place = 2;
    IsolCatcherTracker t(s);
    EXPECT_FALSE(t.RateDensity); // no rate tables for the projectile's stop
    t.UpdateStatistics();        // no events: nothing divided by zero
    EXPECT_EQ(t.Survival, 0);
    EXPECT_EQ(t.Efficiency, 0);
    EXPECT_EQ(t.EventRate, 0);

    t.Events = 100;
    t.ReactionLosses = 10;
    t.Stops = 20;
    t.Misses = 30;
    t.RateSum = 500;
    t.UpdateStatistics();
    EXPECT_DOUBLE_EQ(t.Survival, 70);
    EXPECT_DOUBLE_EQ(t.Efficiency, 40);
    EXPECT_DOUBLE_EQ(t.EventRate, 40 * 500 / 100.0 / 100);

    // Radius 25 mm at the entrance, 30 mm at the far end of 10 mm: 27.5 mm at 5 mm.
    EXPECT_TRUE(t.InsideCatcher(27, 5));
    EXPECT_FALSE(t.InsideCatcher(28, 5));

    // Geometry: the catcher entrance behind 20 + 30 mm and the 2 mm target.
    EXPECT_NEAR(t.CatcherEntrance, 52, 1e-9);
    EXPECT_DOUBLE_EQ(t.XRange[1], 52 + 10 + 2);
    EXPECT_DOUBLE_EQ(t.YRange[1], 31);
}

TEST_F(IsolCatcherTest, EventsNeedTheDepthMapAndStartOnTheAxis)
{
    // The projectile's stop in 10 mm of beryllium: no rate tables, every
    // event adds the beam's intensity to the rate sum.
    IsolCatcherSetup stop;
    stop.Place = 2;
    stop.Target.SetThickness(10, 4);
    IsolCatcherTracker t(stop);
    EXPECT_FALSE(t.RateDensity);
    double a = 1, b = 1;
    EXPECT_EQ(t.TraceEvent(a, b), IsolCatcherTracker::NoDepthMap);
    EXPECT_EQ(t.Events, 0);
    t.SetDepthMap(IdentityMap());
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(t.TraceEvent(a, b), 1);
        EXPECT_GT(a, 20); // in the target, behind the source's 20 mm
        EXPECT_LT(a, 30);
    }
    EXPECT_EQ(t.Events, 20);
    EXPECT_EQ(t.Stops + t.ReactionLosses, 20);
    EXPECT_DOUBLE_EQ(t.RateSum, 20 * stop.Projectile.intensity[2]);

    // The production place in a 20 um target: a beam of zero widths starts
    // every event on the axis (nothing but the straggling in 20 um moves it),
    // the default widths spread it by about 1 mm.
    IsolCatcherSetup s;
    s.Place = 0;
    s.Target.SetThickness(0.02, 4);
    ConstantExcitation(s, 25);
    double largest[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        s.Beam = k == 0 ? BEAM(0, 0, 0, 0, 0, 0) : BEAM(1, 5, 1, 5, 0, 0.1);
        IsolCatcherTracker w(s);
        w.SetDepthMap(IdentityMap());
        for (int i = 0; i < 40; ++i)
            if (w.TraceEvent(a, b) == 1) largest[k] = std::max(largest[k], b); // plot 0: depth, radius
        EXPECT_EQ(w.Events, 40);
    }
    EXPECT_LT(largest[0], 0.005);
    EXPECT_GT(largest[1], 0.5);
}

// A thin target (20 um of beryllium, 3.7 mg/cm2, against a range of grams per
// cm2) and a constant cross section: every event's rate is I sigma n_t.
TEST_F(IsolCatcherTest, ThinTargetRateIsBeamTimesCrossSectionTimesAtoms)
{
    IsolCatcherSetup s;
    s.Place = 0;
    s.Target.SetThickness(0.02, 4);
    s.Beam = BEAM(0, 0, 0, 0, 0, 0);
    ConstantExcitation(s, 25);
    IsolCatcherTracker t(s);
    t.SetDepthMap(IdentityMap());
    const double nt = s.Target.AtomsPerMillibarn() * 1e27; // atoms per cm2
    const double expected = s.Projectile.intensity[2] * 25e-27 * nt;
    EXPECT_NEAR(t.CrossSection, 25, 1e-12);
    for (int i = 0; i < 20; ++i) {
        double a, b;
        const int code = t.TraceEvent(a, b);
        if (code == 1) {
            EXPECT_NEAR(t.EventRate / expected, 1, 0.01);
        }
        // The production place lies in the target: 20 mm from the source.
        if (code == 1) {
            EXPECT_NEAR(a, 20.01, 0.011);
        }
    }
}

// An excitation function of 0 mb makes no rate at any energy: every event
// ends as one without a reaction energy (a NaN energy drawn from the empty
// rate would go on into the target instead).
TEST_F(IsolCatcherTest, NoRateAnywhereGivesNoReactionEnergy)
{
    IsolCatcherSetup s;
    s.Place = 1;
    s.Beam = BEAM(0, 0, 0, 0, 0, 0);
    ConstantExcitation(s, 0);
    IsolCatcherTracker t(s);
    t.SetDepthMap(IdentityMap());
    for (int i = 0; i < 5; ++i) {
        double a = 1, b = 1;
        EXPECT_EQ(t.TraceEvent(a, b), IsolCatcherTracker::NoReactionEnergy);
    }
    EXPECT_EQ(t.Events, 5);
    EXPECT_EQ(t.Stops, 5);
    EXPECT_EQ(t.RateSum, 0);
}

// 35 MeV protons through 1 um of beryllium to their stop in the catcher: the
// energy straggling in the target (about 3.6 keV, above the mean loss of 2.4
// keV) leaves some of them above their entrance energy, yet none stops in the
// target, as the range straggling says (range 1.4 g/cm2, the target 0.185
// mg/cm2, 80 range-straggling sigmas short of it).
TEST_F(IsolCatcherTest, ThinTargetStopsNoProjectile)
{
    IsolCatcherSetup s;
    s.Place = 2;
    s.Projectile = Cproj(1, 0, 1, 35, 1, 1);
    s.Target.SetThickness(0.001, 4);
    s.Beam = BEAM(0, 0, 0, 0, 0, 0);
    const Creglage proton(1, 0, 1);
    const double R = proton.Range(35, s.Target), sigmaR = proton.RangeStraggling(35, s.Target);
    ASSERT_GT((R - s.Target.Thickness(3)) / sigmaR, 50);
    IsolCatcherTracker t(s);
    t.SetDepthMap(IdentityMap());
    RandomState = 77;
    for (int i = 0; i < 400; ++i) {
        double a, b;
        t.TraceEvent(a, b);
    }
    EXPECT_EQ(t.Events, 400);
    EXPECT_EQ(t.Stops, 0);
}

// The tracker's dispatcher cross section and reaction kinematics run with the
// set-up's target, beam and mechanism; the program's own come back.
TEST_F(IsolCatcherTest, TargetBeamAndOptionsAreRestored)
{
    CreateCrossSectionDispatcher(nullptr);
    Projectile = new Cproj(18, 22, 18, 100, 1, 1);
    Cproj *beam = Projectile;
    OptionsRecord->CrossSection = 2; // EPAX 2.15
    OptionsRecord->Reaction = 7;
    OptionsRecord->VelocityMethod = 2;
    OptionsRecord->MomentumMethod = 3;
    // The four switches of a layer passage, which the tracker forces to
    // reactions and straggling on, Gaussian.
    OptionsRecord->loss_reaction = 0;
    OptionsRecord->strag_ang = 0;
    OptionsRecord->strag_ene = 0;
    OptionsRecord->EnerStrag_shape = 1;
    Compound *target = TargetBlock->material;
    const int targetZ = target->ingredients[0].Z;
    const double thickness = target->Thickness(3);

    IsolCatcherSetup s;
    s.Projectile = Cproj(8, 10, 8, 60, 1, 1); // 18O
    s.Nucleus = Celement(6, 8);               // 14C
    s.Target.SetThickness(0.5, 4);
    s.Beam = BEAM(0, 0, 0, 0, 0, 0);
    {
        IsolCatcherTracker t(s);
        EXPECT_GT(t.CrossSection, 0);
        t.SetDepthMap(IdentityMap());
        int recorded = 0;
        for (int i = 0; i < 20; ++i) {
            double a, b;
            if (t.TraceEvent(a, b) == 1) ++recorded;
        }
        EXPECT_GT(recorded, 0);
        EXPECT_EQ(t.Events, 20);
    }
    EXPECT_EQ(Projectile, beam);
    EXPECT_EQ(Projectile->Z, 18);
    EXPECT_EQ(TargetBlock->material, target);
    EXPECT_EQ(target->ingredients[0].Z, targetZ);
    EXPECT_DOUBLE_EQ(target->Thickness(3), thickness);
    EXPECT_EQ(OptionsRecord->CrossSection, 2);
    EXPECT_EQ(OptionsRecord->Reaction, 7);
    EXPECT_EQ(OptionsRecord->VelocityMethod, 2);
    EXPECT_EQ(OptionsRecord->MomentumMethod, 3);
    EXPECT_EQ(OptionsRecord->loss_reaction, 0);
    EXPECT_EQ(OptionsRecord->strag_ang, 0);
    EXPECT_EQ(OptionsRecord->strag_ene, 0);
    EXPECT_EQ(OptionsRecord->EnerStrag_shape, 1);
    ReleaseCrossSectionDispatcher();
}
