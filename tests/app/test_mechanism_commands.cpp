// The main window's mechanism commands: the mechanism dialog with its preview
// in the beam summary, the menu entries that follow the mechanism, and the
// compound-nucleus information.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "app/ui_mainwindow.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/mechanisms/tfusion_inf_dlg.h"
#include "dialogs/mechanisms/tmechanism_dlg.h"
#include "reactions/fusion_hooks.h"
#include "widgets/beam_summary.h"

#include <QAction>
#include <QRadioButton>
#include <QLabel>
#include <QTableWidget>

namespace {

using gui_test::DialogScript;

class MechanismCommandTest : public StartedWindowTest
{
protected:
    void TearDown() override
    {
        if (OptionsRecord) OptionsRecord->Reaction = 0;
        ReactionSet = 1;
        MechanismDialogOpen = false;
        StartedWindowTest::TearDown();
    }
    QTableWidget *Summary() const { return window->Form()->table_beam; }
};
// Its cases that leave the window as they found it share one.
using MechanismCommandOnSharedWindow = MechanismCommandTest;

// While the dialog is open the summary keeps the mechanism it showed (no
// compound-nucleus row for fusion-fission); only the mechanism's name
// follows the live choice.
TEST_F(MechanismCommandOnSharedWindow, SummaryKeepsItsMechanismWhileOpenAndCancelKeepsTheMechanism)
{
    OptionsRecord->Reaction = 0;
    window->RefreshBeamTable();
    bool openFlag = false, compoundRowShown = true;
    int chosen = -1;
    QString label;
    DialogScript<TMechanismDlg> script({[&](TMechanismDlg *d) {
        openFlag = MechanismDialogOpen;
        d->findChild<QRadioButton *>("rB_MEC_RB3")->click(); // fusion to fission
        chosen = OptionsRecord->Reaction;
        window->RefreshBeamTable();
        compoundRowShown = !Summary()->isRowHidden(2);
        label = window->Form()->label_reaction->text();
        d->CmCancel(); // the Cancel button's path
    }});
    window->on_action_ProductionMechanism_triggered();
    EXPECT_EQ(script.Shown(), 1u);
    EXPECT_TRUE(openFlag);
    EXPECT_EQ(chosen, 2);
    EXPECT_FALSE(compoundRowShown);
    EXPECT_TRUE(label.contains("Fusion &rarr; Fission"));
    EXPECT_FALSE(MechanismDialogOpen);
    EXPECT_EQ(OptionsRecord->Reaction, 0);
    EXPECT_EQ(DisplayedMechanism, 0);
    EXPECT_TRUE(Summary()->isRowHidden(2));
}

TEST_F(MechanismCommandTest, OkTakesTheMechanismOverAndItsMenuEntriesFollow)
{
    OptionsRecord->Reaction = 0;
    ProjectModified = false;
    DialogScript<TMechanismDlg> script({[](TMechanismDlg *d) {
        d->findChild<QRadioButton *>("rB_MEC_RB2")->click(); // fusion to residue
        d->CmOk();
    }});
    window->on_action_ProductionMechanism_triggered();
    EXPECT_EQ(OptionsRecord->Reaction, 1);
    EXPECT_TRUE(ProjectModified);
    EXPECT_FALSE(MechanismDialogOpen);
    EXPECT_FALSE(Summary()->isRowHidden(2)); // the compound nucleus
    EXPECT_TRUE(window->Form()->label_reaction->text().contains("Fusion &rarr; Residual"));
    // The new settings updated the menu entries.
    EXPECT_EQ(window->Form()->action_PrefreagmentSearch->text(), "Evaporation options");
}

TEST_F(MechanismCommandTest, MenuEntriesFollowTheMechanism)
{
    struct Case
    {
        int m;
        bool tkeVisible, excitationEnabled, prefragments, crossSectionsEnabled;
    };
    const Case cases[] = {{0, false, true, true, true},    {1, false, false, false, true},
                          {2, true, false, false, true},   {3, true, false, false, true},
                          {4, true, true, true, true},     {6, true, true, true, true},
                          {7, false, false, false, false}, {8, false, false, false, false}};
    Ui::MainWindow *ui = window->Form();
    for (const Case &c : cases) {
        OptionsRecord->Reaction = c.m;
        window->UpdateMechanismActions();
        EXPECT_EQ(ui->actionFission_TKE_emitted_nucleons->isVisible(), c.tkeVisible) << c.m;
        EXPECT_EQ(ui->action_PrefragmentExcitationEnergy->isEnabled(), c.excitationEnabled) << c.m;
        EXPECT_EQ(ui->action_PrefreagmentSearch->text(),
                  c.prefragments ? "Prefragment Search and Evaporation options" : "Evaporation options")
            << c.m;
        EXPECT_EQ(ui->actionCross_Section_distributions->isEnabled(), c.crossSectionsEnabled) << c.m;
        // The default set-up has no gas-filled separator.
        EXPECT_FALSE(ui->actionGas_pressure_optimization_for_gas_filled->isEnabled()) << c.m;
    }
}

TEST_F(MechanismCommandOnSharedWindow, CompoundCellOpensTheCompoundInformation)
{
    QString text;
    DialogScript<TFusionInfDlg> script({[&](TFusionInfDlg *d) {
        text = d->findChild<QLabel *>("label_FI_REACTION")->text();
        d->reject();
    }});
    window->CmCompoundInform();
    EXPECT_EQ(script.Shown(), 1u);
    EXPECT_EQ(text, TFusionInfDlg::ReactionText());
}

} // namespace
