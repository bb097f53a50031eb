// The abrasion-fission settings: class defaults, the beam snapshot, the
// restore point and the dialog's sequences of calls on the record, the
// three excitation classes derived from an abrasion-ablation cascade, and
// the dispatcher's table and settings snapshot of each class.
#include "reactions/abrasion_fission_settings.h"

#include "core/distributions/distribution2.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_cs.h"
#include "reactions/fusion_hooks.h"
#include "reactions/prefragment_model.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"
#include "tests/support/fission_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 238U beam at 500 MeV/u on beryllium with the installed chart and masses.
class AbrasionFissionTest : public FissionBeamTest
{
protected:
    AbrasionFissionTest()
    {
        targetZ = 4;
        beamEnergy = 500;
    }
    void SetUp() override
    {
        FissionBeamTest::SetUp();
        CreatePrefragmentModels();
        savedSet = ReactionSet;
    }
    void TearDown() override
    {
        ReactionSet = savedSet;
        ReleasePrefragmentModels();
        FissionBeamTest::TearDown();
    }
    static int TargetZ()
    {
        const Compound &m = *TargetBlock->material;
        return m.ingredients[m.mainIngredient].Z;
    }
    uint32_t savedSet = 0;
};

struct Nucleus
{
    int Z, N;
    double weight, excitation, width;
    int needsCheck;
};

Nucleus Of(const AF_FissileNucleus &k)
{
    return {k.Z, k.N, k.weight, k.meanExcitation, k.width, k.needsCheck};
}

void ExpectSame(const AF_FissileNucleus &k, const Nucleus &n, const char *what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(k.Z, n.Z);
    EXPECT_EQ(k.N, n.N);
    EXPECT_EQ(k.weight, n.weight);
    EXPECT_EQ(k.meanExcitation, n.excitation);
    EXPECT_EQ(k.width, n.width);
    EXPECT_EQ(k.needsCheck, n.needsCheck);
}

TEST_F(AbrasionFissionTest, ClassDefaultsFollowTheBeam)
{
    // The beam less (dZ, dN), weight and mean excitation of the class table;
    // index 7 is class 0.
    const struct
    {
        int k, Z, N;
        double weight, excitation;
    } cases[] = {{0, 92, 145, 300, 25},
                 {1, 90, 142, 1000, 100},
                 {2, 88, 138, 800, 250},
                 {3, 92, 146, 1800, 15},
                 {7, 92, 145, 300, 25}};
    for (const auto &c : cases) {
        const AF_FissileNucleus k(c.k);
        EXPECT_EQ(Of(k).Z, c.Z) << c.k;
        EXPECT_EQ(k.N, c.N) << c.k;
        EXPECT_EQ(k.weight, c.weight) << c.k;
        EXPECT_EQ(k.meanExcitation, c.excitation) << c.k;
        EXPECT_EQ(k.width, 5);
        EXPECT_EQ(k.needsCheck, 1);
    }
    // 11B: Z at least 4, N at least 8.
    delete Projectile;
    Projectile = new Cproj(5, 6, 5, 100, 1, 1);
    EXPECT_EQ(AF_FissileNucleus(0).Z, 5);
    EXPECT_EQ(AF_FissileNucleus(0).N, 8);
    EXPECT_EQ(AF_FissileNucleus(2).Z, 4);
    EXPECT_EQ(AF_FissileNucleus(2).N, 8);
    // Without a beam only the numbers are set.
    delete Projectile;
    Projectile = nullptr;
    AF_FissileNucleus k(82, 126, 1, 2, 3);
    k.SetDefaults(1);
    EXPECT_EQ(k.Z, 82);
    EXPECT_EQ(k.N, 126);
    EXPECT_EQ(k.weight, 1000);
    EXPECT_EQ(AF_FissileNucleus(1).Z, 14); // the placeholder silicon
}

TEST_F(AbrasionFissionTest, TheSnapshotMatchesWithinTheClosedEnergyBand)
{
    BeamSnapshot s;
    EXPECT_EQ(s.beam.Z, 14);
    Projectile->energy = 100;
    s.Store();
    EXPECT_EQ(s.beam.A, 238);
    EXPECT_EQ(s.targetZ, TargetZ());
    // Stored 100 MeV/u against the current energy E: 0.7 E <= 100 <= 1.4 E.
    const struct
    {
        double stored;
        bool matches;
    } cases[] = {{70, true}, {140, true}, {100, true}, {69.99, false}, {140.01, false}};
    for (const auto &c : cases) {
        s.energy = c.stored;
        EXPECT_EQ(s.Matches(), c.matches) << c.stored;
    }
    s.energy = 100;
    BeamSnapshot other;
    other.Assign(s);
    EXPECT_TRUE(other.Matches());
    other.beam = Celement(92, 143);
    EXPECT_FALSE(other.Matches());
    other.Assign(s);
    other.targetZ = TargetZ() + 1;
    EXPECT_FALSE(other.Matches());
}

TEST_F(AbrasionFissionTest, RestoreWithoutARestorePointDoesNothing)
{
    OptionsRecord->Reaction = 0;
    OptionsRecord->HML = 3;
    AbrasionFissionSettings s;
    s.Init();
    s.classNucleus[0]->SetParameters(123, 4, 5);
    s.Restore(OptionsRecord);
    EXPECT_EQ(s.classNucleus[0]->weight, 123);
    EXPECT_EQ(OptionsRecord->Reaction, 0);
    EXPECT_EQ(OptionsRecord->HML, 3);
}

TEST_F(AbrasionFissionTest, TheSubMechanismHasAValueFromInitOn)
{
    // The mechanism in force less 4, limited to 0..2: a Restore writes a class back.
    const struct
    {
        int reaction, sub;
    } cases[] = {{5, 1}, {6, 2}, {0, 0}, {9, 2}};
    for (const auto &c : cases) {
        OptionsRecord->Reaction = c.reaction;
        AbrasionFissionSettings s;
        s.Init();
        EXPECT_EQ(s.subMechanism, c.sub) << c.reaction;
        s.SaveForCancel(nullptr);
        s.Restore(OptionsRecord);
        EXPECT_EQ(OptionsRecord->Reaction, c.sub + 4);
    }
}

TEST_F(AbrasionFissionTest, TheDialogSequencesEndInTheirStates)
{
    OptionsRecord->Reaction = 5;
    OptionsRecord->HML = 5;
    AbrasionFissionSettings global;
    global.Init();
    EXPECT_TRUE(global.AnyNeedsCheck());

    // OK once: the restore point of the defaults.
    global.SaveForCancel(OptionsRecord);
    global.currentBeam->Store();
    global.ClearNeedsCheck();
    EXPECT_FALSE(global.AnyNeedsCheck());
    EXPECT_EQ(global.hmlBits, 5);
    EXPECT_EQ(global.subMechanism, 1);
    const Nucleus low = Of(*global.classNucleus[0]);

    // Opening: the backup copies the record; the beam still matches.
    AbrasionFissionSettings backup;
    backup.Init();
    backup.CopyFrom(global);
    EXPECT_TRUE(global.CheckBeam(1));
    ExpectSame(*backup.classNucleus[0], low, "backup");
    ASSERT_NE(backup.savedNucleus[0], nullptr);

    // Editing the middle class: confirmed values.
    AF_FissileNucleus &middle = *global.classNucleus[1];
    middle.Set(middle, 1500, 120, middle.width);
    EXPECT_EQ(middle.weight, 1500);
    EXPECT_EQ(middle.needsCheck, 0);

    // What a calculation proposes, then "apply" of the high class.
    global.computed[2] = new AF_FissileNucleus(86, 134, 700, 300, 40);
    global.computed[2]->needsCheck = 1;
    global.ApplyComputed(2);
    ExpectSame(*global.classNucleus[2], {86, 134, 700, 300, 40, 1}, "applied");
    global.ApplyComputed(1); // nothing computed for the middle class
    EXPECT_EQ(global.classNucleus[1]->weight, 1500);

    // OK: restore point of the edited classes, the options' class bits.
    OptionsRecord->HML = 6;
    OptionsRecord->Reaction = 6;
    global.SaveForCancel(OptionsRecord);
    global.currentBeam->Store();
    global.ClearNeedsCheck();
    OptionsRecord->AF_Velocity = 0;
    for (int k = 0; k < 3; ++k) {
        if (OptionsRecord->HML & (1 << k))
            AddToReactionSet(4 + k);
        else
            RemoveFromReactionSet(4 + k);
    }
    EXPECT_EQ(ReactionSet & (7u << 4), 6u << 4);
    EXPECT_EQ(global.subMechanism, 2);
    ExpectSame(*global.savedNucleus[2], {86, 134, 700, 300, 40, 1}, "saved with its mark");
    EXPECT_EQ(global.classNucleus[2]->needsCheck, 0);

    // More edits, then Restore: the saved classes without marks, the options back.
    global.classNucleus[2]->SetParameters(1, 2, 3);
    global.computed[0] = new AF_FissileNucleus(92, 145, 10, 20, 30);
    OptionsRecord->HML = 1;
    OptionsRecord->Reaction = 4;
    EXPECT_TRUE(global.CheckBeam(1));
    global.Restore(OptionsRecord);
    ExpectSame(*global.classNucleus[2], {86, 134, 700, 300, 40, 0}, "restored");
    EXPECT_EQ(global.classNucleus[1]->weight, 1500);
    EXPECT_EQ(global.computed[0], nullptr);
    EXPECT_EQ(OptionsRecord->HML, 6);
    EXPECT_EQ(OptionsRecord->Reaction, 6);
    // Right after Restore nothing is computed: the low class stays.
    const Nucleus lowBefore = Of(*global.classNucleus[0]);
    global.ApplyComputed(0);
    ExpectSame(*global.classNucleus[0], lowBefore, "apply without computed classes");

    // A new beam: CheckBeam(1) resets to the defaults and keeps the old
    // classes as the restore point.
    Projectile->energy = 1000;
    EXPECT_FALSE(global.CheckBeam(1));
    EXPECT_TRUE(global.CheckBeam(0));
    EXPECT_EQ(global.classNucleus[1]->weight, 1000);
    EXPECT_TRUE(global.AnyNeedsCheck());
    EXPECT_EQ(global.savedNucleus[1]->weight, 1500);
    EXPECT_EQ(global.savedBeam->energy, 500);
    global.Restore(nullptr);
    EXPECT_EQ(global.classNucleus[1]->weight, 1500);
    EXPECT_EQ(global.currentBeam->energy, 500);
}

TEST_F(AbrasionFissionTest, CancelGivesTheOriginalRecordBackExceptTheSubMechanism)
{
    OptionsRecord->Reaction = 4;
    AbrasionFissionSettings global;
    global.Init();
    global.classNucleus[1]->Set(Celement(89, 140), 900, 90, 9);
    global.SaveForCancel(OptionsRecord);
    global.computed[1] = new AF_FissileNucleus(88, 139, 800, 80, 8);
    global.computedExcitation[1] = new distribution2(0, 1, 4);
    global.emFission = new AF_FissileNucleus(92, 146, 50, 12, 2);
    global.emFissionDistribution = new distribution2(2, 85, 16);
    global.hmlBits = 3;
    Nucleus before[3];
    for (int k = 0; k < 3; ++k) before[k] = Of(*global.classNucleus[k]);

    // Opening: backup; the options the dialog remembers.
    AbrasionFissionSettings backup;
    backup.Init();
    backup.CopyFrom(global);
    const int rememberedReaction = OptionsRecord->Reaction;
    const double rememberedBoundary = OptionsRecord->Eboundary1;
    // The user changes everything.
    OptionsRecord->Reaction = 6;
    OptionsRecord->Eboundary1 = 10;
    global.SaveForCancel(OptionsRecord);
    for (int k = 0; k < 3; ++k) global.classNucleus[k]->Set(Celement(80, 120), 1, 2, 3);
    global.ClearComputed();
    global.hmlBits = 1;
    Projectile->energy = 2000;
    global.currentBeam->Store();
    // Cancel.
    OptionsRecord->Reaction = rememberedReaction;
    OptionsRecord->Eboundary1 = rememberedBoundary;
    global.CopyFrom(backup);

    for (int k = 0; k < 3; ++k) ExpectSame(*global.classNucleus[k], before[k], "class");
    EXPECT_EQ(global.hmlBits, 3);
    EXPECT_EQ(global.currentBeam->energy, 500);
    EXPECT_EQ(global.savedBeam->energy, 500);
    ASSERT_NE(global.savedNucleus[1], nullptr);
    ExpectSame(*global.savedNucleus[1], before[1], "restore point");
    ASSERT_NE(global.computed[1], nullptr);
    ExpectSame(*global.computed[1], {88, 139, 800, 80, 8, 0}, "computed");
    EXPECT_EQ(global.computed[0], nullptr);
    ASSERT_NE(global.computedExcitation[1], nullptr);
    EXPECT_EQ(global.computedExcitation[1]->n, 4);
    ASSERT_NE(global.emFission, nullptr);
    EXPECT_EQ(global.emFission->weight, 50);
    ASSERT_NE(global.emFissionDistribution, nullptr);
    EXPECT_EQ(global.emFissionDistribution->n, 16);
    // The sub-mechanism is not copied: it keeps the last SaveForCancel's.
    EXPECT_EQ(global.subMechanism, 2);
    EXPECT_EQ(backup.subMechanism, 0);
}

TEST_F(AbrasionFissionTest, TheLowClassCombinesWithElectromagneticFission)
{
    AbrasionFissionSettings s;
    s.Init();
    const Nucleus defaults = Of(*s.classNucleus[0]);
    s.ApplyComputed(0); // neither present
    ExpectSame(*s.classNucleus[0], defaults, "nothing computed");
    s.computed[0] = new AF_FissileNucleus(90, 140, 100, 30, 4);
    s.emFission = new AF_FissileNucleus(92, 146, 300, 12, 3);
    // Weights 300 and 100: the electromagnetic nucleus and width, the mean
    // excitation (300 x 12 + 100 x 30) / 400 = 16.5 MeV.
    s.ApplyComputed(0);
    ExpectSame(*s.classNucleus[0], {92, 146, 400, 16.5, 3, 0}, "electromagnetic larger");
    s.emFission->weight = 50;
    s.ApplyComputed(-1);
    ExpectSame(*s.classNucleus[0], {90, 140, 150, (50 * 12 + 100 * 30) / 150.0, 4, 0}, "abrasion larger");
    // Only electromagnetic fission; and weights that vanish.
    delete s.computed[0];
    s.computed[0] = nullptr;
    s.ApplyComputed(0);
    ExpectSame(*s.classNucleus[0], {92, 146, 50, 12, 3, 0}, "electromagnetic alone");
    s.emFission->weight = 1e-11;
    s.ApplyComputed(0);
    EXPECT_EQ(s.classNucleus[0]->weight, 50);
}

TEST_F(AbrasionFissionTest, TheClassesAreTheFissionOfTheCascadeByExcitation)
{
    OptionsRecord->Zb_coef = 0.9;
    OptionsRecord->Nb_coef = 0.9;
    OptionsRecord->Eboundary1 = 40;
    OptionsRecord->Eboundary2 = 120;
    // The run's de-excitation settings (channels 1n, 1p, alpha, fission and
    // break-up), then a cascade with them here.
    const DeexcitationSettings run{{1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0}, 2, 0, 1, 0.0f, 0, 32};
    run.Restore();
    double weight[3] = {}, sumZ[3] = {}, sumN[3] = {}, total = 0;
    {
        EvaporationCascade cascade;
        Celement beam(92, 146);
        cascade.Run(nullptr, beam, 0, 0, false, int(92 * 0.9), false, false, false, 0, 0, -1, -1, QString(),
                    QString(), QString(), nullptr, 0);
        for (const AbraAbla *node = cascade.Head; node; node = node->Next) {
            const double sigma = node->OutgoingCS[ChannelFission];
            if (sigma <= 1e-11 || node->Z < 83 || node->N < 131) continue; // 92 x 0.9 + 0.5, 146 x 0.9 + 0.5
            const int c = node->MeanExcit < 40 ? 0 : node->MeanExcit < 120 ? 1 : 2;
            weight[c] += sigma;
            sumZ[c] += sigma * node->Z;
            sumN[c] += sigma * node->N;
            total += sigma;
        }
    }
    ASSERT_GT(total, 1);

    // Unusual user settings, all of which the calculation must give back.
    const DeexcitationSettings user{{0, 1, 0, 1, 0, 1, 1, 1, 0, 0, 1}, 1, 1, 0, 1.0f, 1, 20};
    user.Restore();

    AbrasionFissionSettings s;
    s.Init();
    EXPECT_EQ(s.ComputeFissileClasses(nullptr), 1);

    const DeexcitationSettings after = DeexcitationSettings::Current();
    EXPECT_TRUE(std::equal(std::begin(user.channelSwitches), std::end(user.channelSwitches),
                           std::begin(after.channelSwitches)));
    EXPECT_EQ(after.stateDensityMode, user.stateDensityMode);
    EXPECT_EQ(after.modeApfManual, user.modeApfManual);
    EXPECT_EQ(after.tunnelling, user.tunnelling);
    EXPECT_EQ(after.evaporationVelocity, user.evaporationVelocity);
    EXPECT_EQ(after.evapUnstableNuclei, user.evapUnstableNuclei);
    EXPECT_EQ(after.npEvaporation, user.npEvaporation);

    double sum = 0;
    for (int c = 0; c < 3; ++c) {
        ASSERT_NE(s.computed[c], nullptr);
        ASSERT_NE(s.computedExcitation[c], nullptr);
        EXPECT_NEAR(s.computed[c]->weight, weight[c], 1e-9 * total) << c;
        sum += s.computed[c]->weight;
        if (weight[c] > 1) {
            EXPECT_EQ(s.computed[c]->Z, int(sumZ[c] / weight[c] + 0.5)) << c;
            EXPECT_EQ(s.computed[c]->N, int(sumN[c] / weight[c] + 0.5)) << c;
        }
        // The excitation grid from B + 1 up to 700 MeV.
        EXPECT_NEAR(s.computedExcitation[c]->MaxX(), 700, 1e-9);
    }
    EXPECT_NEAR(sum, total, 1e-9 * total);
}

TEST_F(AbrasionFissionTest, CalculateAddsElectromagneticFissionOfTheBeamNucleus)
{
    OptionsRecord->Zb_coef = 0.95;
    OptionsRecord->Nb_coef = 0.95;
    AbrasionFissionSettings s;
    s.Init();
    EXPECT_EQ(s.Calculate(nullptr), 1);
    ASSERT_NE(s.emFission, nullptr);
    ASSERT_NE(s.emFissionDistribution, nullptr);
    const distribution2 &d = *s.emFissionDistribution;
    EXPECT_EQ(s.emFission->Z, 92);
    EXPECT_EQ(s.emFission->N, 146);
    EXPECT_GT(s.emFission->weight, 0);
    EXPECT_DOUBLE_EQ(s.emFission->weight, d.Integral());
    EXPECT_DOUBLE_EQ(s.emFission->meanExcitation, d.MaxPosition());
    // From the fission barrier of 238U (a few MeV) up to 85 MeV.
    EXPECT_GT(d.MinX(), 2);
    EXPECT_LT(d.MinX(), 10);
    EXPECT_DOUBLE_EQ(d.MaxX(), 85);
    for (int c = 0; c < 3; ++c) EXPECT_NE(s.computed[c], nullptr);
    // Cleared together.
    s.ClearComputed();
    EXPECT_EQ(s.emFission, nullptr);
    EXPECT_EQ(s.emFissionDistribution, nullptr);
    EXPECT_EQ(s.computedExcitation[1], nullptr);
}

// The dispatcher's tables of the three classes, for 238U at 1 GeV/u
// without post-scission evaporation.
class AbrasionFissionDispatcherTest : public AbrasionFissionTest
{
protected:
    void SetUp() override
    {
        AbrasionFissionTest::SetUp();
        OptionsRecord->Reaction = 4;
        OptionsRecord->FisPostScissionEvaporation = 0;
        Projectile->energy = 1000;
        CreateCrossSectionDispatcher(nullptr);
        CreateAbrasionFissionSettings();
        SummaryRefreshPending = 0;
    }
    void TearDown() override
    {
        ReleaseAbrasionFissionSettings();
        ReleaseCrossSectionDispatcher();
        AbrasionFissionTest::TearDown();
    }
    ProductionCS &Dispatcher() { return *CrossSectionDispatcher; }
};

TEST_F(AbrasionFissionDispatcherTest, EachClassHasItsOwnTableOfItsClassNucleus)
{
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        OptionsRecord->Reaction = 4 + i;
        const double sigma = Dispatcher().AbrasionFissionCS(100, 40, i, false);
        EXPECT_GT(sigma, 0);
        ASSERT_NE(AbrasionFissionTables[i], nullptr);
        ASSERT_NE(AbrasionFissionConditions[i], nullptr);
        const AF_FissileNucleus &k = *AbrasionFission->classNucleus[i];
        const AF_FissileNucleus &fissile = AbrasionFissionTables[i]->Fissile();
        EXPECT_TRUE(fissile.IsSameNucleus(k));
        EXPECT_EQ(fissile.weight, k.weight);
        EXPECT_EQ(fissile.meanExcitation, k.meanExcitation);
        EXPECT_TRUE(AbrasionFissionConditions[i]->IsUnchanged(&k, false));
        // The dispatcher's sum over the single-element target gives the same.
        EXPECT_NEAR(Dispatcher().CrossSection(40, 100, -1, true), sigma, 1e-9 * sigma);
        // Beyond the class nucleus there is nothing.
        EXPECT_EQ(Dispatcher().AbrasionFissionCS(k.A + 1, k.Z, i, false), 0);
    }
    EXPECT_NE(AbrasionFissionTables[0], AbrasionFissionTables[1]);
    EXPECT_NE(AbrasionFissionTables[1], AbrasionFissionTables[2]);
    EXPECT_NE(AbrasionFissionConditions[0], AbrasionFissionConditions[2]);
    // Other mechanisms have no abrasion-fission fragments.
    OptionsRecord->Reaction = 3;
    EXPECT_EQ(Dispatcher().AbrasionFissionCS(100, 40, 0, false), 0);
}

TEST_F(AbrasionFissionDispatcherTest, TheOptionThatKeepsTablesDoesNotSkipTheClassCheck)
{
    const double first = Dispatcher().AbrasionFissionCS(100, 40, 0, false);
    ASSERT_GT(first, 0);
    const FissionCS *table = AbrasionFissionTables[0];
    SummaryRefreshPending = 0;
    EXPECT_EQ(Dispatcher().AbrasionFissionCS(100, 40, 0, false), first);
    EXPECT_EQ(SummaryRefreshPending, 0);
    // The user edits the low class: its table is made again in place, even
    // with the option that keeps the other fission tables as they are.
    OptionsRecord->FisDeexcitFunctionPoints = 3;
    AbrasionFission->classNucleus[0]->SetParameters(600, 30, 5);
    const double second = Dispatcher().AbrasionFissionCS(100, 40, 0, false);
    EXPECT_EQ(SummaryRefreshPending, 1);
    EXPECT_EQ(AbrasionFissionTables[0], table);
    EXPECT_EQ(table->Fissile().weight, 600);
    EXPECT_EQ(table->Fissile().meanExcitation, 30);
    EXPECT_GT(second, 0);
    EXPECT_NE(second, first);
}

} // namespace

namespace {

// The "Sum" curve of the excitation-function plot on hand-made functions:
// exponentials, which the three-point interpolation in log(y) reproduces
// exactly, so the sum at every point of the low grid is the closed form of
// low + middle + high + EM there (EM only inside its range of 2 to 85 MeV,
// without extrapolation).
TEST(AbrasionFissionSum, IsTheLowFunctionPlusTheOthersInterpolatedOnItsGrid)
{
    auto exponential = [](double a, double lambda) { return [=](double x) { return a * std::exp(-x / lambda); }; };
    const auto low = exponential(10, 30), middle = exponential(4, 80), high = exponential(1, 200),
               em = exponential(50, 5);
    AbrasionFissionSettings s;
    // The low grid as the calculation makes it: 33 points from 6 to 700 MeV.
    s.computedExcitation[0] = new distribution2(0, 1, 32);
    for (int k = 0; k <= 32; ++k) {
        const double x = 6 * std::pow(700 / 6.0, k / 32.0);
        s.computedExcitation[0]->SetX(k, x);
        s.computedExcitation[0]->values[k] = low(x);
    }
    s.computedExcitation[1] = new distribution2(1, 800, 100);
    s.computedExcitation[2] = new distribution2(1, 800, 60);
    s.emFissionDistribution = new distribution2(2, 85, 16);
    for (int k = 0; k <= 100; ++k) s.computedExcitation[1]->values[k] = middle(s.computedExcitation[1]->x[k]);
    for (int k = 0; k <= 60; ++k) s.computedExcitation[2]->values[k] = high(s.computedExcitation[2]->x[k]);
    for (int k = 0; k <= 16; ++k) s.emFissionDistribution->values[k] = em(s.emFissionDistribution->x[k]);

    distribution2 sum;
    ASSERT_TRUE(SumOfExcitationFunctions(s, sum));
    ASSERT_EQ(sum.n, 32);
    for (int k = 0; k <= 32; ++k) {
        const double x = sum.x[k];
        const double expected = low(x) + middle(x) + high(x) + (x <= 85 ? em(x) : 0);
        EXPECT_NEAR(sum.values[k], expected, 1e-6 * expected) << "E* = " << x;
    }
    // Without computed functions there is no sum.
    AbrasionFissionSettings empty;
    EXPECT_FALSE(SumOfExcitationFunctions(empty, sum));
}

} // namespace
