// The dispatcher's Coulomb-fission and fusion-fission tables: made once,
// reused while their snapshot holds, prepared again after a failure, and
// answering 0 for fragments that fission cannot make.
#include "reactions/production_cs.h"

#include "core/distributions/distribution.h"
#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_cs.h"
#include "reactions/fission_drivers.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "tests/support/fission_fixture.h"

#include <gtest/gtest.h>

#include <QObject>

namespace {

// 238U at 1 GeV/u on 1 g/cm2 of lead, Coulomb fission with the manual
// excitation and cross section and without post-scission evaporation.
class FissionDispatcherTest : public FissionBeamTest
{
protected:
    void SetUp() override
    {
        FissionBeamTest::SetUp();
        OptionsRecord->Reaction = 3;
        OptionsRecord->FisDeexcitFunctionPoints = 2;
        OptionsRecord->FisEXmanually = 20;
        OptionsRecord->FisCSmanually = 1000;
        OptionsRecord->FisPostScissionEvaporation = 0;
        TargetBlock->material->SetThickness(1000, 3);
        CreateCrossSectionDispatcher(nullptr);
        SummaryRefreshPending = 0;
    }
    ProductionCS &Dispatcher() { return *CrossSectionDispatcher; }
};

TEST_F(FissionDispatcherTest, TheTableIsMadeOnceAndReused)
{
    const double first = Dispatcher().CoulombFissionCS(140, 54, false);
    EXPECT_GT(first, 0);
    ASSERT_NE(CoulombFissionTable, nullptr);
    EXPECT_EQ(SummaryRefreshPending, 1);
    // The manual values are the fissile cross section and excitation.
    EXPECT_EQ(CoulombFissionTable->Fissile().weight, 1000);
    EXPECT_EQ(CoulombFissionTable->Fissile().meanExcitation, 20);
    EXPECT_TRUE(CoulombFissionTable->Fissile().IsSameNucleus(*Projectile));
    // Unchanged settings: the table answers without being prepared again.
    SummaryRefreshPending = 0;
    const FissionCS *table = CoulombFissionTable;
    EXPECT_EQ(Dispatcher().CoulombFissionCS(140, 54, false), first);
    EXPECT_EQ(SummaryRefreshPending, 0);
    EXPECT_EQ(CoulombFissionTable, table);
    // The primary table through the second-table flag (no evaporation: the same).
    EXPECT_EQ(Dispatcher().CoulombFissionCS(140, 54, true), first);
    // Through the dispatcher's sum over the (single-element) target.
    EXPECT_NEAR(Dispatcher().CrossSection(54, 140, -1, true), first, 1e-9 * first);
    // A changed manual excitation is a new table in place...
    OptionsRecord->FisEXmanually = 30;
    EXPECT_GT(Dispatcher().CoulombFissionCS(140, 54, false), 0);
    EXPECT_EQ(SummaryRefreshPending, 1);
    EXPECT_EQ(CoulombFissionTable, table);
    EXPECT_EQ(CoulombFissionTable->Fissile().meanExcitation, 30);
    // ...unless the option keeps every table as it is.
    SummaryRefreshPending = 0;
    OptionsRecord->FisEXmanually = 40;
    OptionsRecord->FisDeexcitFunctionPoints = 3;
    Dispatcher().CoulombFissionCS(140, 54, false);
    EXPECT_EQ(SummaryRefreshPending, 0);
    EXPECT_EQ(CoulombFissionTable->Fissile().meanExcitation, 30);
}

TEST_F(FissionDispatcherTest, FragmentsFissionCannotMake)
{
    EXPECT_EQ(Dispatcher().CoulombFissionCS(3, 1, false), 0);
    EXPECT_EQ(Dispatcher().CoulombFissionCS(2, 0, false), 0);
    ASSERT_GT(Dispatcher().CoulombFissionCS(140, 54, false), 0);
    EXPECT_EQ(Dispatcher().CoulombFissionCS(239, 92, false), 0);
    EXPECT_EQ(Dispatcher().CoulombFissionCS(240, 93, false), 0);
    EXPECT_EQ(Dispatcher().CoulombFissionCS(60, 0, false), 0);
    EXPECT_EQ(Dispatcher().CrossSection(93, 240, -1, true), 0);
    // Other mechanisms have no Coulomb-fission fragments.
    OptionsRecord->Reaction = 2;
    EXPECT_EQ(Dispatcher().CoulombFissionCS(140, 54, false), 0);
    OptionsRecord->Reaction = 3;
    EXPECT_EQ(Dispatcher().FusionFissionCS(140, 54, false), 0);
}

TEST_F(FissionDispatcherTest, AFailedPreparationIsRetried)
{
    CancellingGui gui;
    InstallGuiServices(&gui);
    QObject owner;
    Dispatcher().parent = &owner;
    OptionsRecord->FisPostScissionEvaporation = 1;
    EXPECT_EQ(Dispatcher().CoulombFissionCS(140, 54, false), 0);
    ASSERT_NE(CoulombFissionConditions, nullptr);
    EXPECT_EQ(CoulombFissionConditions->beamA, -239);
    EXPECT_FALSE(CoulombFissionTable->calculated);
    EXPECT_EQ(SummaryRefreshPending, 0);
    // Nothing changed, but the spoiled snapshot makes the next call prepare again.
    InstallGuiServices(nullptr);
    Dispatcher().parent = nullptr;
    OptionsRecord->FisPostScissionEvaporation = 0;
    EXPECT_GT(Dispatcher().CoulombFissionCS(140, 54, false), 0);
    EXPECT_EQ(SummaryRefreshPending, 1);
    EXPECT_EQ(CoulombFissionConditions->beamA, 238);
}

TEST_F(FissionDispatcherTest, ComputedExcitationWhereNoManualValueIsGiven)
{
    OptionsRecord->FisEXmanually = 0; // the excitation from electromagnetic fission
    ASSERT_GT(Dispatcher().CoulombFissionCS(140, 54, false), 0);
    const double E = Projectile->EnergyAfter(1000, *TargetBlock->material, BlockThickness(TargetBlock) / 2);
    distribution d(2, 50, 12); // 12 intervals, the range set by the filling
    FissionProbabilityVsExcitation(nullptr, d, E, 70);
    EXPECT_EQ(CoulombFissionTable->Fissile().weight, 1000);
    EXPECT_NEAR(CoulombFissionTable->Fissile().meanExcitation, d.Mean(), 1e-9 * d.Mean());
    // The barrier of 238U is about 6 MeV, the giant dipole resonance at 13 MeV.
    EXPECT_GT(d.Mean(), 8);
    EXPECT_LT(d.Mean(), 20);
}

TEST_F(FissionDispatcherTest, FusionFissionOfTheCompoundNucleus)
{
    // 48Ca + 208Pb at 5.5 MeV/u: the compound 256No fissions.
    delete Projectile;
    Projectile = new Cproj(20, 28, 20, 5.5, 1, 1);
    TargetBlock->material->SetThickness(1.0, 3);
    FusionCompound = new C_fusion_compound(*Projectile, *TargetBlock->material);
    OptionsRecord->Reaction = 2;
    const double sigma = Dispatcher().FusionFissionCS(128, 51, false);
    EXPECT_GT(sigma, 0);
    ASSERT_NE(FusionFissionTable, nullptr);
    EXPECT_TRUE(FusionFissionTable->Fissile().IsSameNucleus(*FusionCompound));
    EXPECT_NEAR(FusionFissionTable->Fissile().weight, ReactionPlacesAverage(1), 1e-9);
    SummaryRefreshPending = 0;
    EXPECT_EQ(Dispatcher().FusionFissionCS(128, 51, false), sigma);
    EXPECT_EQ(SummaryRefreshPending, 0);
    EXPECT_EQ(Dispatcher().FusionFissionCS(128, 1, false), 0);
}

} // namespace
