// The fragment-velocity and fission-fragment kinematics commands of the
// started main window: the fission mechanisms go to the kinematics dialogs
// without the row dialog, the velocity window with its two sub-plots and a
// composite target's single warning, and the kinematics command's memory.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/tke_plot_dlgs.h"
#include "plots/tplotcs1_dlg.h"
#include "reactions/fission_cs.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"
#include "transmission/analysis/fission_kinematics.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

namespace {

// Drives the plot commands of a started window through scripted dialogs: each DialogScript is set
// up before the command runs, answers the dialog when it appears and counts how often it was
// shown. A rejected dialog makes the command return null, while an accepted one yields a graph
// window whose curves, titles and info lines are then checked. Both the chosen reaction and the
// kinematics memory are global, so a case sets its reaction first.
class KinematicsCommands : public StartedWindowTest
{
protected:
    void TearDown() override
    {
        // Graph windows go before the base class tears down, and the memory returns to its default
        // record so that a typed excitation can't reach the next case.
        gui_test::DeleteTopLevel<TGraph>();
        TkePlotMemory = TkePlotMemoryRecord();
        StartedWindowTest::TearDown();
    }
};

TEST_F(KinematicsCommands, FissionMechanismsShowTheirKinematicsInstead)
{
    // Stays armed for the whole case, so a row dialog opened by any of the four mechanisms would
    // be rejected and counted in the final check for zero.
    gui_test::DialogScript<TPlotCS1Dlg> rows({[](TPlotCS1Dlg *d) { d->reject(); }});
    for (int mechanism : {4, 5, 6}) {
        SCOPED_TRACE(mechanism);
        OptionsRecord->Reaction = mechanism;
        // A fresh script in each pass makes the expected count 1 per mechanism, not a running
        // total.
        gui_test::DialogScript<T_AF_PlotTKEDlg> script({[](T_AF_PlotTKEDlg *d) { d->reject(); }});
        EXPECT_EQ(window->PlotFragmentVelocity(), nullptr);
        EXPECT_EQ(script.Shown(), 1u);
    }
    // Mechanism 2 has its own dialog class, so it needs a separate script.
    OptionsRecord->Reaction = 2;
    gui_test::DialogScript<TFusFissionTKEPlotDlg> fusion({[](TFusFissionTKEPlotDlg *d) { d->reject(); }});
    EXPECT_EQ(window->PlotFragmentVelocity(), nullptr);
    EXPECT_EQ(fusion.Shown(), 1u);
    EXPECT_EQ(rows.Shown(), 0u);
    // Cancel leaves the memory alone.
    EXPECT_EQ(TkePlotMemory.mode, 1);
    EXPECT_EQ(TkePlotMemory.excitation, 20);
}

TEST_F(KinematicsCommands, VelocityWindowWithACompositeTarget)
{
    OptionsRecord->Reaction = 0;
    Compound &material = *TargetBlock->material;
    material.SetIngredientZ(1, 6, false);
    material.SetIngredientUsed(1, true, true);
    // Without a real mixture the warning counted below would have no cause, so the case stops
    // here.
    ASSERT_TRUE(material.IsMixture());
    const int beamZ = Projectile->Z;
    gui_test::DialogScript<TPlotCS1Dlg> rows({[beamZ](TPlotCS1Dlg *d) {
        d->findChild<QRadioButton *>("rB_PLOT_CS_RB1")->click(); // isotopes
        d->findChild<QLineEdit *>("edit_PLOT_CS_EDIT_MIN")->setText(QString::number(beamZ));
        d->CmOk();
    }});
    QPointer<TGraph> graph = window->PlotFragmentVelocity();
    ASSERT_TRUE(graph);
    EXPECT_EQ(rows.Shown(), 1u);
    int warnings = 0;
    // Each matching message adds 1, so the sum also catches a warning repeated for the second
    // sub-plot.
    for (const QString &m : gui.messages) warnings += m.contains("The target is composite!");
    EXPECT_EQ(warnings, 1);
    ASSERT_EQ(graph->plots.size(), 2u);
    EXPECT_EQ(graph->plots[0]->curves.size(), 8u);
    EXPECT_EQ(graph->plots[1]->curves.size(), 8u);
    EXPECT_EQ(graph->plots[1]->xTitle, "Energy, MeV/u");
    EXPECT_EQ(graph->plots[0]->yTitle, "Velocities relation");
    EXPECT_EQ(graph->plots[1]->curves[7].legend, "velocity of the center-of-mass");
}

// Coulomb fission of the default beam with a typed excitation: the window of
// one row of kinetic energies, the typed energy in line 1 and in the
// command's memory, and the dispatcher's own Coulomb-fission objects back.
TEST_F(KinematicsCommands, CoulombFissionRowWithATypedExcitation)
{
    OptionsRecord->Reaction = 3;
    // Kept to compare addresses after the command: the same two objects must be in place again.
    FissionCS *table = CoulombFissionTable;
    FissionCompare *conditions = CoulombFissionConditions;
    // Integer division: a beam of Z=83 would give row 41. The same number as minimum and maximum
    // limits the plot to one row.
    const int row = Projectile->Z / 2;
    gui_test::DialogScript<TFissionPlotTKEDlg> script({[row](TFissionPlotTKEDlg *d) {
        d->TypeButton(0)->click();
        d->findChild<QLineEdit *>("edit_PLOT_CS_EDIT_MIN")->setText(QString::number(row));
        d->findChild<QLineEdit *>("edit_PLOT_CS_EDIT_MAX")->setText(QString::number(row));
        d->findChild<QRadioButton *>("rB_CS2_TKE_RB")->click();
        d->findChild<QRadioButton *>("rB_CS2_BOTH_RB")->click();
        d->findChild<QRadioButton *>("rB_FISS_PLOT_DIFF_RB")->click();
        d->findChild<QLineEdit *>("edit_FISS_PLOT_ENERGY_MANUAL")->setText("85");
        d->CmOk();
    }});
    QPointer<TGraph> graph = window->PlotFissionKinematics();
    ASSERT_EQ(script.Shown(), 1u);
    ASSERT_TRUE(graph);
    EXPECT_EQ(CoulombFissionTable, table);
    EXPECT_EQ(CoulombFissionConditions, conditions);
    EXPECT_EQ(CalculationState, 1);
    EXPECT_EQ(TkePlotMemory.region, 1);
    EXPECT_EQ(TkePlotMemory.quantity, 0);
    EXPECT_EQ(TkePlotMemory.mode, 1);
    // Mode 1 is also what the cancelled case finds, so 85 in place of 20 is what shows that
    // accepting stored the input.
    EXPECT_EQ(TkePlotMemory.excitation, 85);
    EXPECT_EQ(graph->title, "Kinetic Energy of fragment(s)");
    EXPECT_TRUE(graph->infoLines[0].startsWith("--- sum of BOTH fragments ---"))
        << graph->infoLines[0].toStdString();
    EXPECT_TRUE(graph->infoLines[0].endsWith(QString("Z=%1").arg(row))) << graph->infoLines[0].toStdString();
    // The typed "85" comes back with one decimal, as 85.0.
    EXPECT_TRUE(graph->infoLines[1].contains("*   Ex.Energy: 85.0 MeV;"))
        << graph->infoLines[1].toStdString();
    ASSERT_EQ(graph->plots.size(), 1u);
    EXPECT_EQ(graph->plots[0]->yTitle, "KinEn (MeV)");
}

} // namespace
