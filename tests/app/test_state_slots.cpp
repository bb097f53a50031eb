// The main window's state slots: result clearing with its checks of the
// production blocks and effective lengths, the cached reaction data, the ISOL
// set-up, the window title and the RF-fit log name.
#include "main_window_fixture.h"

#include "app/main_window_state.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_drift.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_cs.h"
#include "reactions/production_cs.h"
#include "reactions/secondary_reactions.h"
#include "transmission/result_table.h"

#include <QDir>
#include <QLabel>

namespace {

class StateSlotsTest : public StartedWindowTest
{
protected:
    static void AddRow(double rate)
    {
        auto *row = new Ccalc(6, 6);
        row->EnsureResults();
        row->values[Ccalc::RateColumn] = rate;
        AppendToResultTable(row);
    }
    // A 5 mg/cm2 silicon foil behind the stripper flagged as a production block.
    static BLOCK_M *ProductionFoil()
    {
        auto *m = new BLOCK_M(BLOCK::Material, nullptr, 14, StripperBlock);
        m->SetThickness(5, 3);
        m->ReactionMaterial = 1;
        return m;
    }
};
// Its cases that leave the window as they found it share one.
using StateSlotsOnSharedWindow = StateSlotsTest;

TEST_F(StateSlotsTest, ClearingMarksTheProjectOnlyWhenRowsWereErased)
{
    ClearResultTable();
    ProjectModified = false;
    window->ClearCalculation();
    EXPECT_FALSE(ProjectModified);
    AddRow(5);
    AddRow(7);
    window->ClearCalculation();
    EXPECT_TRUE(ProjectModified);
    EXPECT_EQ(ResultTableLast, -1);
    EXPECT_EQ(ResultRateSum, 0);
    EXPECT_EQ(window->RowsLabel()->text(), "Ncalc=0   ");
}

TEST_F(StateSlotsTest, AtMostThreeProductionBlocksAndOneRenewalPerChange)
{
    window->ClearCalculation();
    const int base = ReactionMaterialIndex(nullptr);
    ASSERT_LE(base, 1) << "the default set-up has no production block behind the stripper";
    std::vector<BLOCK_M *> foils;
    for (int i = 1; i <= 3; ++i) {
        foils.push_back(ProductionFoil());
        const int renewals = window->BlockRenewalCount();
        window->ClearCalculation();
        EXPECT_EQ(window->BlockRenewalCount(), renewals + 1) << i;
        EXPECT_EQ(ReactionMaterialCountSeen, base + i);
        window->ClearCalculation(); // nothing changed: no renewal
        EXPECT_EQ(window->BlockRenewalCount(), renewals + 1) << i;
    }
    gui.messages.clear();
    foils.push_back(ProductionFoil());
    const int beforeLimit = window->BlockRenewalCount();
    window->ClearCalculation();
    // The count kept after the cut is stored: one renewal, whose own clearing
    // finds nothing changed.
    EXPECT_EQ(window->BlockRenewalCount(), beforeLimit + 1);
    ASSERT_EQ(gui.messages.size(), 1);
    EXPECT_EQ(gui.messages[0], "\"WAVO++\" -  Attention!: Number of secondary targets\nexceeds the maximum "
                               "(3)!\nWAVO++ has corrected that|");
    EXPECT_EQ(ReactionMaterialCountSeen, 4);
    EXPECT_EQ(ReactionMaterialIndex(nullptr), 4);
    // Removing one of the three kept (the last three inserted lead the chain)
    // is one renewal.
    foils[3]->enabled = false;
    const int renewals = window->BlockRenewalCount();
    window->ClearCalculation();
    EXPECT_EQ(window->BlockRenewalCount(), renewals + 1);
    EXPECT_EQ(ReactionMaterialCountSeen, 3);
}

// A block whose effective length does not fit the line (here a drift too
// short for the fringes of its two multipoles, behind whatever the start-up
// chain holds) is reported in a box titled with the block's name.
TEST_F(StateSlotsTest, AnEffectiveLengthThatDoesNotFitIsReportedInABoxTitledWithTheBlocksName)
{
    auto drift = [](double length, const char *name = nullptr) {
        auto *d = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, name, nullptr));
        d->length = length;
        return d;
    };
    auto quad = [&] {
        BLOCK_Drift *q = drift(0.5);
        q->driftType = BLOCK_Drift::Multipole;
        q->QuadField = 5;
        q->QuadRadius = 5;
        q->LeffMode = 2;
        return q;
    };
    quad();
    drift(0.01, "Short");
    quad();
    const BLOCK *failing = CheckEffectiveLengths();
    ASSERT_NE(failing, nullptr);
    const QString text = EffectiveLengthMessage(EffectiveLengthError);
    ASSERT_FALSE(text.isEmpty());
    gui.messages.clear();
    window->ClearCalculation();
    EXPECT_EQ(
        gui.messages,
        QStringList{QString("Block \"%1\": Check it!: %2\n\nThe current block uses effective value length "
                            "approach!|")
                        .arg(failing->name, text)});
}

TEST_F(StateSlotsOnSharedWindow, EachEffectiveLengthCodeHasItsMessage)
{
    const char *texts[] = {"good",
                           "The effective block length is negative!",
                           "No preceding drift block!",
                           "The Preceding drift block is not \"standard\" drift type!",
                           "No following drift block!",
                           "The Following drift block is not \"standard\" drift type!"};
    for (int code = 0; code < 6; ++code) EXPECT_STREQ(EffectiveLengthMessage(code), texts[code]);
    EXPECT_STREQ(EffectiveLengthMessage(6), "");
    EXPECT_STREQ(EffectiveLengthMessage(-1), "");
}

// New settings tune the spectrometer to the setting fragment; a chain
// rebuilt after a block dialog keeps the rigidities its blocks hold.
TEST_F(StateSlotsTest, NewSettingsTuneTheSpectrometerAndARebuiltChainKeepsItsTuning)
{
    auto *d1 = dynamic_cast<BLOCK_Optic *>(FirstSelectingBlock(true));
    ASSERT_NE(d1, nullptr);
    const double s42 = d1->GetBrho();
    // 40S16+ comes out of the target with nearly the velocity of 42S16+: its
    // rigidity is 40/42 of that of 42S (the energy losses differ by 0.1 %).
    SettingFragment->Set(16, 24, 16);
    window->CmNewSettings();
    EXPECT_NEAR(d1->GetBrho() / s42, 40.0 / 42, 0.005);
    d1->SetBrho(3);
    window->CmRenewBlocks();
    EXPECT_EQ(d1->GetBrho(), 3);
}

TEST_F(StateSlotsTest, IsolModeSetsTheSeparatorForTheBeamIons)
{
    Projectile->Set(18, 22, 3);
    SettingFragment->Set(50, 82, 50);
    OptionsRecord->Reaction = 8;
    window->CmNewSettings();
    EXPECT_EQ(SettingFragment->Z, 18);
    EXPECT_EQ(SettingFragment->N, 22);
    ASSERT_GE(SettingFragment->stageCount, 1);
    for (int i = 0; i < SettingFragment->stageCount; ++i) EXPECT_EQ(SettingFragment->stageCharges[i], 3) << i;
    for (int i = 0; i < OptionsRecord->StageCount; ++i)
        EXPECT_EQ(OptionsRecord->StageChargeChoices[i], 18 - 3) << i;
    OptionsRecord->Reaction = 0;
}

TEST_F(StateSlotsTest, TitleAndRfFitLogFollowTheProject)
{
    window->files.NoName = true;
    window->UpdateWindowTitle();
    EXPECT_EQ(window->windowTitle(), " W A V O ++   [Noname]");
    RFOptLogFileName = "kept.fit";
    window->CmMakeRFfitFile();
    EXPECT_EQ(RFOptLogFileName, "kept.fit");

    window->files.NoName = false;
    window->files.ProjectFileName = tmp.filePath("projects/run.wpp");
    window->UpdateWindowTitle();
    EXPECT_EQ(window->windowTitle(),
              " W A V O ++  [" + QDir::toNativeSeparators(tmp.filePath("projects/run.wpp")) + "]");
    window->CmMakeRFfitFile();
    EXPECT_EQ(RFOptLogFileName, "run_RFopt.fit");
    window->files.NoName = true;
}

TEST_F(StateSlotsTest, ClearingReactionDataFreesTheCachesAndSpoilsTheSecondaryReactionKeys)
{
    auto replace = [](auto *&cached, auto *object) {
        delete cached;
        cached = object;
    };
    replace(FragmentationCascade, new EvaporationCascade);
    replace(FusionResidueCascade, new EvaporationCascade);
    replace(CoulombFissionTable, new FissionCS(Celement(92, 146), 3));
    replace(FusionFissionTable, new FissionCS(Celement(92, 146), 2));
    for (int i = 0; i < 3; ++i) replace(AbrasionFissionTables[i], new FissionCS(Celement(80 + i, 120), 4 + i));
    AddRow(3);
    window->ClearCalculationReaction();
    EXPECT_EQ(FragmentationCascade, nullptr);
    EXPECT_EQ(FusionResidueCascade, nullptr);
    EXPECT_EQ(CoulombFissionTable, nullptr);
    EXPECT_EQ(FusionFissionTable, nullptr);
    for (FissionCS *t : AbrasionFissionTables) EXPECT_EQ(t, nullptr);
    EXPECT_EQ(ResultTableLast, -1);
    EXPECT_EQ(SecondaryReactionCaches[0].keyMechanism, -777);
    EXPECT_EQ(SecondaryReactionCaches[1].keyMechanism, -777);
}

} // namespace
