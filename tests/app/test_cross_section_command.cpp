// The cross-section plot command of the started main window: the dialog of
// each mechanism, Cancel, the refused mechanisms, a one-row EPAX plot, and
// the excitation-function window with its title, axis titles, curve names
// and information lines.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "core/state/options_record.h"
#include "reactions/production_cs.h"
#include "files/plot_type_records.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/analysis_windows.h"
#include "plots/t_af_plot_dlg.h"
#include "plots/tfission_plot_dlg.h"
#include "plots/tfusion_plot_dlgs.h"
#include "plots/tplotcs2_dlg.h"
#include "reactions/reaction_settings.h"

#include "tests/support/graph_windows.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStringList>

#include <array>

namespace {

// Runs the main window's cross-section plotting through its real dialogs and checks the graph that
// comes out, or that none does. A test picks the mechanism in OptionsRecord->Reaction, sets up a
// script that answers the expected dialog, and only then calls PlotCrossSections, because the
// dialog is answered while that call runs. The call returns the new graph, or nullptr when nothing
// is plotted. OptionsRecord and CrossSectionPlotMemory are globals, so tests that use the memory
// empty it again. Graphs are top-level windows of their own, so teardown deletes them separately,
// before the base fixture's teardown.
class CrossSectionCommand : public StartedWindowTest
{
protected:
    void TearDown() override
    {
        gui_test::DeleteTopLevel<TGraph>();
        StartedWindowTest::TearDown();
    }
    // Adds 1 for a widget that casts to TGraph and 0 otherwise. Qt lists hidden top-level widgets
    // too, so a graph created but not shown is also counted.
    static int Graphs()
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets()) n += qobject_cast<TGraph *>(w) != nullptr;
        return n;
    }
};
// Its cases that leave the window as they found it share one.
using CrossSectionCommandOnSharedWindow = CrossSectionCommand;

TEST_F(CrossSectionCommand, EachMechanismOpensItsDialogAndCancelShowsNothing)
{
    {
        OptionsRecord->Reaction = 0;
        // The braces around each mechanism end this script's life before the next one is set up
        // for another dialog class.
        gui_test::DialogScript<TPlotCS2Dlg> script({[](TPlotCS2Dlg *d) { d->reject(); }});
        EXPECT_EQ(window->PlotCrossSections(window.get(), 0), nullptr);
        // The nullptr above would also come from a mechanism without a dialog; the count proves
        // that this one opened and was cancelled.
        EXPECT_EQ(script.Shown(), 1u);
    }
    {
        OptionsRecord->Reaction = 1;
        gui_test::DialogScript<TFusionPlotDlg> script({[](TFusionPlotDlg *d) { d->reject(); }});
        EXPECT_EQ(window->PlotCrossSections(window.get(), 0), nullptr);
        EXPECT_EQ(script.Shown(), 1u);
    }
    {
        OptionsRecord->Reaction = 2;
        gui_test::DialogScript<TFusFissionPlotDlg> script({[](TFusFissionPlotDlg *d) { d->reject(); }});
        EXPECT_EQ(window->PlotCrossSections(window.get(), 0), nullptr);
        EXPECT_EQ(script.Shown(), 1u);
    }
    {
        // Coulomb fission: the dialog opens with the remembered typed values.
        OptionsRecord->Reaction = 3;
        // The third and fourth values must come back in the energy and cross-section fields, as
        // 12.5 and 40.
        CrossSectionPlotMemory = {0, 1, 12.5, 40};
        QString energy, cs;
        gui_test::DialogScript<TFissionPlotDlg> script({[&](TFissionPlotDlg *d) {
            // The texts are copied out here because the dialog is at hand only inside the handler.
            energy = d->findChild<QLineEdit *>("edit_FISS_PLOT_ENERGY_MANUAL")->text();
            cs = d->findChild<QLineEdit *>("edit_FISS_PLOT_DIFF_CS_MANUAL")->text();
            d->reject();
        }});
        EXPECT_EQ(window->PlotCrossSections(window.get(), 0), nullptr);
        EXPECT_EQ(script.Shown(), 1u);
        // Exact comparison works because 12.5 and 40 have exact binary forms.
        EXPECT_EQ(energy.toDouble(), 12.5);
        EXPECT_EQ(cs.toDouble(), 40);
        CrossSectionPlotMemory = {};
    }
    {
        OptionsRecord->Reaction = 4;
        gui_test::DialogScript<T_AF_PlotDlg> script({[](T_AF_PlotDlg *d) { d->reject(); }});
        EXPECT_EQ(window->PlotCrossSections(window.get(), 0), nullptr);
        EXPECT_EQ(script.Shown(), 1u);
    }
    // Two-body reactions: nothing at all; the ISOL method: a box, no window.
    OptionsRecord->Reaction = 7;
    EXPECT_EQ(window->PlotCrossSections(window.get(), 0), nullptr);
    // Checked before the ISOL call, so that the single message counted after it can only be that
    // call's.
    EXPECT_TRUE(gui.messages.isEmpty());
    OptionsRecord->Reaction = 8;
    EXPECT_EQ(window->PlotCrossSections(window.get(), 0), nullptr);
    ASSERT_EQ(gui.messages.size(), 1);
    EXPECT_TRUE(gui.messages[0].contains("ISOL method: this mechanism has no cross-section plot"));
    // Covers all seven calls above, the five cancelled and the two without a dialog.
    EXPECT_EQ(Graphs(), 0);
    EXPECT_EQ(CalculationState, 1);
}

TEST_F(CrossSectionCommandOnSharedWindow, OneRowOfEpaxIsShown)
{
    OptionsRecord->Reaction = 0;
    gui_test::DialogScript<TPlotCS2Dlg> script({[](TPlotCS2Dlg *d) {
        d->TypeButton(0)->click();
        // Equal limits leave a single row, hence the one curve "Z=15" expected below.
        d->findChild<QLineEdit *>("edit_PLOT_CS_EDIT_MIN")->setText("15");
        d->findChild<QLineEdit *>("edit_PLOT_CS_EDIT_MAX")->setText("15");
        QComboBox *methods = d->findChild<QComboBox *>();
        methods->setCurrentIndex(2); // EPAX 2.15
        d->CmOk();
    }});
    // Has to exist before the call, since it collects the titles set while the calculation runs.
    TitleRecorder recorder;
    QPointer<TGraph> graph = window->PlotCrossSections(window.get(), 0);
    ASSERT_TRUE(graph);
    // The title it keeps is shown from the start of the calculation on.
    EXPECT_EQ(graph->title, " Cross sections (Projectile Fragmentation)");
    // Without a recorded title the loop below would pass without checking anything.
    ASSERT_FALSE(recorder.titles.isEmpty());
    for (const QString &title : recorder.titles) EXPECT_EQ(title, graph->windowTitle());
    ASSERT_EQ(graph->plots.size(), 1u);
    const TMyPlot *plot = graph->plots[0];
    EXPECT_EQ(plot->xTitle, "Mass number (A)");
    EXPECT_EQ(plot->yTitle, "Cross Section (mb)");
    ASSERT_EQ(plot->curves.size(), 1u);
    EXPECT_EQ(plot->curves[0].legend, "Z=15");
    EXPECT_TRUE(graph->infoLines[0].endsWith("Z=15")) << graph->infoLines[0].toStdString();
    EXPECT_EQ(CalculationState, 1);
}

TEST_F(CrossSectionCommand, CoulombFissionHandsItsShownValuesToTheNextDifferentialPlot)
{
    OptionsRecord->Reaction = 3;
    // Starting from an empty memory, the values in the second dialog can only come from the first.
    CrossSectionPlotMemory = {};
    // Kept to compare afterwards: the plot must leave the same table object in place, not an equal
    // copy.
    FissionCS *table = CoulombFissionTable;
    const int points = OptionsRecord->FisDeexcitFunctionPoints;
    double shownCS = -1, shownEnergy = -1;
    QString energy, cs;
    // One handler for each PlotCrossSections call, used in order: the first reads the labels and
    // accepts, the second reads the edit fields and cancels.
    gui_test::DialogScript<TFissionPlotDlg> script(
        {[&](TFissionPlotDlg *d) {
             shownCS = d->findChild<QLabel *>("label_FISS_PLOT_EM_FISSION_CS")->text().toDouble();
             shownEnergy = d->findChild<QLabel *>("label_FISS_PLOT_AVERAGE_EX")->text().toDouble();
             d->CmOk();
         },
         [&](TFissionPlotDlg *d) {
             energy = d->findChild<QLineEdit *>("edit_FISS_PLOT_ENERGY_MANUAL")->text();
             cs = d->findChild<QLineEdit *>("edit_FISS_PLOT_DIFF_CS_MANUAL")->text();
             d->reject();
         }});
    QPointer<TGraph> graph = window->PlotCrossSections(window.get(), 0);
    ASSERT_TRUE(graph);
    EXPECT_TRUE(graph->infoLines[1].startsWith("EM fission CS: ")) << graph->infoLines[1].toStdString();
    // The dispatcher's own objects and the option are back.
    EXPECT_EQ(CoulombFissionTable, table);
    EXPECT_EQ(OptionsRecord->FisDeexcitFunctionPoints, points);
    EXPECT_EQ(window->PlotCrossSections(window.get(), 0), nullptr);
    ASSERT_EQ(script.Shown(), 2u);
    EXPECT_GT(shownEnergy, 0);
    EXPECT_NEAR(energy.toDouble(), shownEnergy, 0.01);
    // Allows for rounding in the shown texts: the fixed 0.05 covers values near zero, the 1 %
    // larger ones. A shown 1000 may differ by 10.05.
    EXPECT_NEAR(cs.toDouble(), shownCS, 0.05 + 0.01 * shownCS);
    CrossSectionPlotMemory = {};
}

TEST_F(CrossSectionCommand, ExcitationFunctionWindow)
{
    OptionsRecord->Reaction = 1;
    // This and the next setting are fixed because the exact list of curves is checked below.
    OptionsRecord->P_CN = 0;
    FusionPlotFissionChannels = false;
    const std::array<double, 5> range = {150, 300, 0, 0, 0};
    window->PlotExcitationFunction(window.get(), 0, range, 0, 2, 0);
    TGraph *graph = nullptr;
    // The graph is looked up among the top-level windows and the last match wins, so this relies
    // on earlier tests having deleted theirs.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<TGraph *>(w)) graph = g;
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->title, "Cross sections (Fusion)");
    ASSERT_EQ(graph->plots.size(), 1u);
    const TMyPlot *plot = graph->plots[0];
    EXPECT_EQ(plot->xTitle, "Center of mass energy (MeV)");
    EXPECT_EQ(plot->yTitle, "Cross Section (mb)");
    QStringList legends;
    for (const PlotCurve &c : plot->curves) legends << c.legend;
    // List equality checks number and order too, so an extra or moved curve fails.
    EXPECT_EQ(legends, QStringList({"Fusion - Bass(classic)", "Fusion - QuantMechan", "Total - Bass", "Total - Kox"}));
    EXPECT_TRUE(graph->infoLines[0].contains("Model: "));
    EXPECT_TRUE(graph->infoLines[1].startsWith("V<sub>Coulomb</sub> = "));
    EXPECT_TRUE(graph->infoLines[2].startsWith("Beam energy: E<sub>Lab</sub> = "));
}

} // namespace
