// The systematics, range-distribution and matter plot commands of the
// started main window: their refusals and warnings, the windows they show
// and the numbers in them.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "app/ui_mainwindow.h"
#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/matter_plot_dlgs.h"
#include "plots/tinput_after_material_dlg.h"
#include "plots/tplotcs2base_dlg.h"
#include "plots/tplotcs2qg_dlg.h"
#include "plots/tplotcs_systematics_dlg.h"
#include "reactions/reaction_settings.h"
#include "reactions/rutherford.h"
#include "transmission/range_distribution.h"
#include "transmission/result_table.h"
#include "tests/support/graph_windows.h"
#include "tests/support/plot_type_memory.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QIODevice>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>

namespace {

class MatterPlotCommands : public StartedWindowTest
{
protected:
    void TearDown() override
    {
        gui_test::DeleteTopLevel<TGraph>();
        ClearResultTable();
        StartedWindowTest::TearDown();
    }
    static int Graphs()
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets()) n += qobject_cast<TGraph *>(w) != nullptr;
        return n;
    }
    int Messages(const QString &part) const
    {
        int n = 0;
        for (const QString &m : gui.messages) n += m.contains(part);
        return n;
    }
    // Rows first..last of isotopes along N with the parity filter, then OK.
    template <typename D> static std::function<void(D *)> Rows(int first, int last, int parity)
    {
        return [=](D *d) {
            d->TypeButton(0)->click();
            d->template findChild<QLineEdit *>("edit_PLOT_CS_EDIT_MIN")->setText(QString::number(first));
            d->template findChild<QLineEdit *>("edit_PLOT_CS_EDIT_MAX")->setText(QString::number(last));
            d->template findChild<QRadioButton *>(parity == 1 ? "rB_PLOT_CS2_ODD" : "rB_PLOT_CS2_ALL")->click();
            d->CmOk();
        };
    }
};
// Its cases that leave the window as they found it share one.
using MatterPlotCommandsOnSharedWindow = MatterPlotCommands;

TEST_F(MatterPlotCommands, SystematicsWarnRefuseAndNameTheirBand)
{
    // A two-element target: one warning, the first ingredient in line 1.
    Compound &target = *TargetBlock->material;
    target.SetIngredientUsed(1, true, false);
    target.SetIngredientZ(1, 6, true);
    ASSERT_TRUE(target.IsMixture());
    const QString first = QString::fromLatin1(target.ingredients[0].GetName(10));
    OptionsRecord->Reaction = 0;
    {
        gui_test::DialogScript<TPlotCS2QgDlg> script({Rows<TPlotCS2QgDlg>(49, 61, 1)});
        QPointer<TGraph> graph = window->PlotSystematics(0);
        ASSERT_TRUE(graph);
        EXPECT_EQ(Messages("The target is composite!\nFirst ingradient will be used"), 1);
        EXPECT_TRUE(graph->infoLines[1].contains(" + " + first + " &nbsp; &rarr; &nbsp; ")) << graph->infoLines[1].toStdString();
        EXPECT_TRUE(graph->infoLines[1].endsWith("Z=49-61 odd")) << graph->infoLines[1].toStdString();
        EXPECT_EQ(graph->plots[0]->curves.size(), 7u);
    }
    // Fission mechanisms: a warning and nothing else; fusion residues plot.
    gui.messages.clear();
    gui_test::DeleteTopLevel<TGraph>();
    OptionsRecord->Reaction = 2;
    EXPECT_EQ(window->PlotSystematics(2), nullptr);
    EXPECT_EQ(Messages("No fission reactions!"), 1);
    EXPECT_EQ(Graphs(), 0);
    OptionsRecord->Reaction = 1;
    {
        gui_test::DialogScript<TPlotCS2QgDlg> script({Rows<TPlotCS2QgDlg>(20, 20, 0)});
        EXPECT_NE(window->PlotSystematics(2), nullptr);
    }
    // Against cross sections: projectile fragmentation only, no dialog.
    gui.messages.clear();
    {
        gui_test::DialogScript<TPlotCS_SystematicsDlg> script({[](TPlotCS_SystematicsDlg *d) { d->reject(); }});
        EXPECT_EQ(window->PlotSystematicsVsCS(0), nullptr);
        EXPECT_EQ(script.Shown(), 0u);
    }
    EXPECT_EQ(Messages("Temporary only for projectile\nfragmentation reaction!"), 1);
    OptionsRecord->Reaction = 0;
}

TEST_F(MatterPlotCommandsOnSharedWindow, CrossSectionsOfARowAgainstQg)
{
    OptionsRecord->Reaction = 0;
    TitleRecorder recorder;
    gui_test::DialogScript<TPlotCS_SystematicsDlg> script({[](TPlotCS_SystematicsDlg *d) {
        d->findChild<QComboBox *>("cmb_PLOT_CS_CB")->setCurrentIndex(2); // EPAX 2.15
        Rows<TPlotCS_SystematicsDlg>(15, 15, 0)(d);
    }});
    QPointer<TGraph> graph = window->PlotSystematicsVsCS(1);
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->title, "X-sections (Projectile Fragmentation) vs. Q<sub>g</sub> systematics (P &rarr; F)");
    // The window is named so from the start of the calculation on.
    ASSERT_FALSE(recorder.titles.isEmpty());
    EXPECT_TRUE(graph->windowTitle().startsWith("X-sections (Projectile Fragmentation) vs. Q"));
    for (const QString &title : recorder.titles) EXPECT_EQ(title, graph->windowTitle());
    ASSERT_EQ(graph->plots[0]->curves.size(), 1u);
    EXPECT_EQ(graph->plots[0]->curves[0].legend, "Z=15");
    EXPECT_EQ(graph->plots[0]->xTitle, "Q~g~, MeV"); // the plot markup of Q<sub>g</sub>
    EXPECT_EQ(graph->plots[0]->yTitle, "Cross Section (mb)");
    EXPECT_EQ(graph->infoLines[1], "Method: &nbsp;" + FragmentationModelNames[2]);
    EXPECT_TRUE(graph->infoLines[0].endsWith("Z=15")) << graph->infoLines[0].toStdString();
    EXPECT_EQ(CalculationState, 1);
    // Each point: the fragment's Q_g against its EPAX cross section.
    const distribution2 &c = *graph->plots[0]->curves[0].curve;
    int points = 0;
    for (int i = 0; i <= c.n; ++i)
        if (c.x[i] != -777 && c.values[i] > 0) ++points;
    EXPECT_GE(points, 5);
}

TEST_F(MatterPlotCommandsOnSharedWindow, OddEvenBoxesFollowTheQuantityAndTheMemory)
{
    OddEvenCorrectionChoice.neutron = 1;
    OddEvenCorrectionChoice.proton = 0;
    for (int q = 0; q < 5; ++q) {
        SCOPED_TRACE(q);
        ChartAxisRange choice;
        SystematicsPlotLimits qg;
        qg.systematics = q;
        SystematicsVsCSLimits cs;
        cs.systematics = q;
        TPlotCS2QgDlg a(nullptr, &choice, &qg);
        TPlotCS_SystematicsDlg b(nullptr, &choice, &cs, 0);
        for (QDialog *d : {static_cast<QDialog *>(&a), static_cast<QDialog *>(&b)}) {
            auto *n = d->findChild<QCheckBox *>("cB_QG_SNCORRECTIONS");
            auto *p = d->findChild<QCheckBox *>("cB_QG_SPCORRECTIONS");
            ASSERT_TRUE(n && p);
            EXPECT_EQ(n->isChecked(), q <= 1);
            EXPECT_FALSE(p->isChecked());
            EXPECT_EQ(n->isEnabled(), q <= 1);
            EXPECT_EQ(p->isEnabled(), q <= 1);
        }
        // The cross-section dialog: the six models, curves only.
        EXPECT_EQ(b.findChild<QComboBox *>("cmb_PLOT_CS_CB")->count(), b.MethodCount());
        EXPECT_FALSE(b.findChild<QGroupBox *>("gB_PLOT_CS_GB_DIMENSION")->isEnabled());
        EXPECT_FALSE(b.TypeButton(5)->isVisible());
    }
    // OK stores the boxes in the record and the memory.
    ChartAxisRange choice;
    SystematicsVsCSLimits cs;
    TPlotCS_SystematicsDlg d(nullptr, &choice, &cs, 0);
    d.findChild<QCheckBox *>("cB_QG_SNCORRECTIONS")->setChecked(false);
    d.findChild<QCheckBox *>("cB_QG_SPCORRECTIONS")->setChecked(true);
    d.CmOk();
    EXPECT_EQ(cs.neutronCorrections, 0);
    EXPECT_EQ(cs.protonCorrections, 1);
    EXPECT_EQ(OddEvenCorrectionChoice.neutron, 0);
    EXPECT_EQ(OddEvenCorrectionChoice.proton, 1);
    OddEvenCorrectionChoice.neutron = OddEvenCorrectionChoice.proton = 0;
}

TEST_F(MatterPlotCommandsOnSharedWindow, SystematicsBasePanelCoversThePlaceholderAndFollowsAResize)
{
    ChartAxisRange choice;
    SystematicsVsCSLimits cs;
    TPlotCS_SystematicsDlg d(nullptr, &choice, &cs, 0);
    ExpectPanelOverPlaceholder(&d, "frame_base2", "widget_accept2");
}

TEST_F(MatterPlotCommands, RangeDistributionAreasAreTheStoppedYields)
{
    // The last matter block of the set-up, made a thick stopper first.
    BLOCK *stopper = nullptr;
    int index = -1, count = 0;
    for (BLOCK *b = TargetBlock; b; b = b->next)
        if (b->enabled && b->material && b != TargetBlock) {
            stopper = b;
            index = ++count;
        }
    ASSERT_TRUE(stopper);
    Compound &m = *stopper->material;
    m.SetThickness(1e6, 1);
    auto choose = [index](TInputAfterMaterialDlg *d) {
        d->findChild<QComboBox *>("cmb_MATERIAL_NUMBER")->setCurrentIndex(index);
        d->CmOk();
    };
    OptionsRecord->PlotSortSwitch = 1;
    double meanRange = 0;
    {
        gui_test::DialogScript<TInputAfterMaterialDlg> script({choose});
        QPointer<TGraph> graph = window->PlotRangeDistribution();
        ASSERT_TRUE(graph);
        ASSERT_GE(graph->plots[0]->curves.size(), 1u);
        const PlotCurve &c = graph->plots[0]->curves[0];
        EXPECT_TRUE(c.legend.endsWith(": 100.0%")) << c.legend.toStdString();
        distribution d(-1, 0, -1);
        double rate = 0;
        ASSERT_EQ(CalcRangeDistributionInBlock(stopper, 0, &d, &rate, 1, 0, RangeStragglingMode), 1.0);
        meanRange = d.Mean();
    }
    // A stopper as thick as the mean range stops part of the first fragment.
    m.SetThickness(meanRange, m.Unit());
    const double T = m.Thickness(m.Unit() | 2);
    gui_test::DialogScript<TInputAfterMaterialDlg> script({choose});
    QPointer<TGraph> graph = window->PlotRangeDistribution();
    ASSERT_TRUE(graph);
    TMyPlot *plot = graph->plots[0];
    EXPECT_NEAR(plot->homeXMax, 0.9999 * T, 1e-9 * T);
    EXPECT_TRUE(graph->title.startsWith("Range distribution in ")) << graph->title.toStdString();
    int shown = 0;
    for (std::size_t i = 0; i < plot->curves.size(); ++i) {
        const PlotCurve &c = plot->curves[i];
        distribution d(-1, 0, -1);
        double rate = 0;
        const double f = CalcRangeDistributionInBlock(stopper, static_cast<int>(i), &d, &rate, 0, 0,
                                                      RangeStragglingMode);
        EXPECT_TRUE(c.legend.endsWith(QString::asprintf(": %.1f%%", 100 * f))) << c.legend.toStdString();
        if (!(f > 0)) continue;
        const double area = c.weight * c.curve->Integral();
        EXPECT_NEAR(area, rate * f, 0.02 * rate * f) << i;
        ++shown;
    }
    EXPECT_GE(shown, 1);

    // The target: refused with a warning, nothing drawn.
    gui_test::DeleteTopLevel<TGraph>();
    gui_test::DialogScript<TInputAfterMaterialDlg> target(
        {[](TInputAfterMaterialDlg *d) { d->CmOk(); }}); // the first entry is the target
    EXPECT_EQ(window->PlotRangeDistribution(), nullptr);
    EXPECT_EQ(Messages("choose a block behind it"), 1);
    EXPECT_EQ(Graphs(), 0);
}

// Stand-ins of the scattering services: no energy loss, a chosen straggling, a wide grazing angle.
double NoLoss(const Celement &, double e, const Compound &, double)
{
    return e;
}
double NarrowCore(const Celement &, double, const Compound &, double)
{
    return 0.05; // mrad
}
double Grazing120(const Celement &, const Celement &, double)
{
    return 120;
}

TEST_F(MatterPlotCommands, ScatteringInACompound)
{
    Compound &target = *TargetBlock->material;
    const double thickness = target.Thickness(1);
    target.SetThickness(0, 1);
    EXPECT_EQ(window->PlotScatteringInCompound(), nullptr);
    EXPECT_EQ(Messages("Check settings!: Zero thickness target!"), 1);
    EXPECT_EQ(Graphs(), 0);

    // Three elements: five probability curves, three energy curves and
    // three pairs of angles in line 1.
    target.SetThickness(thickness > 0 ? thickness : 100, 1);
    target.SetIngredientUsed(1, true, false);
    target.SetIngredientZ(1, 6, false);
    target.SetIngredientUsed(2, true, false);
    target.SetIngredientZ(2, 8, true);
    QPointer<TGraph> graph = window->PlotScatteringInCompound();
    ASSERT_TRUE(graph);
    ASSERT_EQ(graph->plots.size(), 4u);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(graph->plots[k]->curves.size(), 5u) << k;
    EXPECT_EQ(graph->plots[3]->curves.size(), 3u);
    EXPECT_EQ(graph->plots[0]->curves[3].legend, "Angular Straggling in Compound");
    EXPECT_EQ(graph->plots[0]->curves[4].legend, "Final total");
    EXPECT_EQ(graph->infoLines[1].count("&  "), 3) << graph->infoLines[1].toStdString();
    EXPECT_TRUE(graph->infoLines[1].contains("   [2] ")) << graph->infoLines[1].toStdString();

    // A narrow straggling core under a wide Rutherford tail.
    gui.messages.clear();
    const RutherfordServices saved = RuthDistrServices;
    RuthDistrServices = {NoLoss, NarrowCore, Grazing120};
    EXPECT_NE(window->PlotScatteringInCompound(), nullptr);
    RuthDistrServices = saved;
    EXPECT_EQ(Messages("Error!: Very large Rutherford scattering contribution!\nCheck Angular straggling model"), 1);
}

TEST_F(MatterPlotCommands, MatterPlotsKeepTheOptionsAndTheGlobals)
{
    OptionsRecord->EnergyLoss = 1;
    OptionsRecord->EnergyStraggling = 0;
    const double thickness = TargetBlock->material->Thickness(1);
    {
        gui_test::DialogScript<TURangePlotDlg> script({[](TURangePlotDlg *d) { d->CmOk(); }});
        TitleRecorder recorder;
        QPointer<TGraph> graph = window->PlotRangeVsEnergy();
        ASSERT_TRUE(graph);
        EXPECT_EQ(graph->plots[0]->curves.size(), 10u);
        EXPECT_TRUE(graph->title.contains(" range in ")) << graph->title.toStdString();
        // Named so from the start of the calculation on.
        ASSERT_FALSE(recorder.titles.isEmpty());
        for (const QString &title : recorder.titles) EXPECT_EQ(title, graph->windowTitle());
    }
    EXPECT_EQ(OptionsRecord->EnergyLoss, 1);
    EXPECT_EQ(OptionsRecord->EnergyStraggling, 0);
    // The dialog set its copy to 10 units; the target is as it was.
    EXPECT_EQ(TargetBlock->material->Thickness(1), thickness);
    {
        gui_test::DialogScript<TURangePlotDlg> script({[](TURangePlotDlg *d) { d->CmOk(); }});
        QPointer<TGraph> graph = window->PlotStoppingPowerVsEnergy();
        ASSERT_TRUE(graph);
        EXPECT_EQ(graph->plots[0]->curves.size(), 7u);
    }
    {
        gui_test::DialogScript<TAngStrPlotDlg> script({[](TAngStrPlotDlg *d) { d->CmCancel(); }});
        EXPECT_EQ(window->PlotAngularStragglingVsEnergy(), nullptr);
    }
}

// A started window whose open-file dialog answers from the test.
class OpenAnsweringWindow : public TestWindow
{
public:
    QString answer;
    QStringList asked;
    QString OpenFileName(const QString &title, const QString &, const QString &filter) override
    {
        asked << title + " " + filter;
        return answer;
    }
};

class EvaporationResultsCommand : public MainWindowTest
{
protected:
    std::unique_ptr<OpenAnsweringWindow> window;
    void SetUp() override
    {
        MainWindowTest::SetUp();
        window = std::make_unique<OpenAnsweringWindow>();
        ASSERT_EQ(window->StartupFailure(), 0);
        window->show();
        window->PostShowStartUp();
    }
    void TearDown() override
    {
        gui_test::DeleteTopLevel<TGraph>();
        ProjectModified = false;
        window->close();
        window.reset();
        MainWindowTest::TearDown();
    }
};

TEST_F(EvaporationResultsCommand, EmptyAnswerDoesNothingAFileIsPlotted)
{
    EXPECT_EQ(window->OpenEvaporationCodeResults(), nullptr);
    ASSERT_EQ(window->asked.size(), 1);
    EXPECT_EQ(window->asked[0], "Open PACE4 & GEMINI cross section files (*.cs4);;All files (*.*)");
    const QString path = tmp.filePath("pace.cs4");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("! PACE4 run\n26 30 2 0 R0 10 20\n28 32 6 0 1 30 50\n");
    f.close();
    window->answer = path;
    QPointer<TGraph> graph = window->OpenEvaporationCodeResults();
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->title, "Cross Sections"); // mode 1
    EXPECT_EQ(graph->infoLines[0], "input file: \"pace.cs4\"");
    EXPECT_EQ(graph->plots[0]->cells.size(), 2u);
}

// The menu's command on a file that gives nothing to plot opens no window:
// an empty file and one of words are refused by name; one whose rows are all
// of another reaction mechanism shows nothing, without a word.
TEST_F(EvaporationResultsCommand, AFileWithNothingToPlotIsSaid)
{
    OptionsRecord->Reaction = 0;
    const struct
    {
        const char *text;
        const char *said;
    } cases[] = {
        {"", "holds no cross section that could be read"},
        {"PACE4 output\nnot a table at all\n", "holds no cross section that could be read"},
        {"26 30 2 0 R3 10 20\n28 32 6 0 R3\n", nullptr},
    };
    const QString path = tmp.filePath("nothing.cs4");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        window->answer = path;
        gui_test::BoxSeen seen;
        {
            auto box = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
            window->Form()->actionPACE4_GEMINI_calculations_plot->trigger();
        }
        if (c.said) {
            ASSERT_TRUE(seen.shown);
            EXPECT_TRUE(seen.text.contains(path)) << seen.text.toStdString();
            EXPECT_TRUE(seen.text.contains(c.said)) << seen.text.toStdString();
        } else {
            EXPECT_FALSE(seen.shown) << seen.text.toStdString();
        }
        for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TGraph *>(w), nullptr);
    }
}

} // namespace
