// The range optimiser window on target, stripper, D1, degrader M1, D2 and
// stopper M2 (46Ar): its lists and the stored block references, its modes and
// stored inputs, what Calculate refuses, the plot of a scan, and blocks that
// leave the chain while the window is open or a scan runs.
#include "design/trangeoptim_dlg.h"
#include "design/ui_trangeoptim_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/state/options_record.h"
#include "optics/calculated_fragment.h"
#include "transmission/result_table.h"
#include "files/global_state.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include "tests/support/form_entries.h"
#include "tests/support/graph_windows.h"
#include "tests/support/message_recorder.h"
#include "tests/transmission/range_optimiser_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QSignalSpy>
#include <QTimer>

#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {

// The window's widgets by their object names.
struct Widgets
{
    explicit Widgets(QWidget &d)
    {
        auto find = [&d](auto *&w, const char *name) {
            w = d.findChild<std::remove_reference_t<decltype(*w)> *>(name);
            ASSERT_NE(w, nullptr) << name;
        };
#define WAVO_FIND(x) find(x, #x)
        WAVO_FIND(cmb_RO_COMBO_TILT);
        WAVO_FIND(cmb_RO_COMBO_STOP);
        WAVO_FIND(cmb_RO_COMBO_WEDGE);
        WAVO_FIND(pB_RO_PLOT_FROM_ANGLE);
        WAVO_FIND(pB_RO_CALC2);
        WAVO_FIND(pbCancel);
        WAVO_FIND(label_RO_BACKWARD_VALUE);
        WAVO_FIND(label_RO_BACKWARD_DIM);
        WAVO_FIND(label_RO_RATE);
        WAVO_FIND(label_RO_STATIC1);
        WAVO_FIND(label_RO_STATIC2);
        WAVO_FIND(label_RO_MRAD1);
        WAVO_FIND(gbTuning);
        WAVO_FIND(gB_RO_FRAME);
        WAVO_FIND(gB_RO_GB_NAME);
        WAVO_FIND(cB_RANGEOPT_TUNE_OPTICS);
        WAVO_FIND(rB_RO_RB_ANGLE);
        WAVO_FIND(rB_RO_RB_THICK);
        WAVO_FIND(rB_RO_RB_1D);
        WAVO_FIND(rB_RO_RB_2D);
        WAVO_FIND(rB_RO_RB_GAUSS);
        WAVO_FIND(rB_RO_RB_CONVOLUTE);
        WAVO_FIND(edit_RO_EDIT_MIN);
        WAVO_FIND(edit_RO_EDIT_MAX);
        WAVO_FIND(edit_RO_EDIT_STEPS);
        WAVO_FIND(edit_RO_WEDGE_EDIT_MIN);
#undef WAVO_FIND
    }
    QComboBox *cmb_RO_COMBO_TILT, *cmb_RO_COMBO_STOP, *cmb_RO_COMBO_WEDGE;
    QPushButton *pB_RO_PLOT_FROM_ANGLE, *pB_RO_CALC2, *pbCancel;
    QLabel *label_RO_BACKWARD_VALUE, *label_RO_BACKWARD_DIM, *label_RO_RATE, *label_RO_STATIC1, *label_RO_STATIC2,
        *label_RO_MRAD1;
    QGroupBox *gbTuning, *gB_RO_FRAME, *gB_RO_GB_NAME;
    QCheckBox *cB_RANGEOPT_TUNE_OPTICS;
    QRadioButton *rB_RO_RB_ANGLE, *rB_RO_RB_THICK, *rB_RO_RB_1D, *rB_RO_RB_2D, *rB_RO_RB_GAUSS, *rB_RO_RB_CONVOLUTE;
    QLineEdit *edit_RO_EDIT_MIN, *edit_RO_EDIT_MAX, *edit_RO_EDIT_STEPS, *edit_RO_WEDGE_EDIT_MIN;
    Widgets *operator->() { return this; }
};

class RangeOptimiserDialogTest : public RangeOptimiserTest
{
protected:
    explicit RangeOptimiserDialogTest(bool wedge = false) : RangeOptimiserTest(wedge) {}
    std::unique_ptr<PlotDetectorSettings> plotOptions;
    RangeOptimSettings savedSettings;
    std::unique_ptr<MessageRecorder> messages;

    void SetUp() override
    {
        RangeOptimiserTest::SetUp();
        plotOptions = std::make_unique<PlotDetectorSettings>();
        PlotOptions = plotOptions.get();
        savedSettings = RangeOptimiserSettings();
        RangeOptimiserSettings() = RangeOptimSettings();
        messages = std::make_unique<MessageRecorder>();
    }
    void TearDown() override
    {
        for (TGraph *g : GraphWindows()) Dispose(g);
        messages.reset();
        RangeOptimiserSettings() = savedSettings;
        PlotOptions = nullptr;
        RangeOptimiserTest::TearDown();
    }
    static void SetRef(int i, const char *text) { std::strcpy(PlotOptions->names[i], text); }
    static QString Ref(int i) { return QString::fromLatin1(PlotOptions->names[i]); }
    static QStringList Entries(QComboBox *c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
        return l;
    }
};

// The only material block is the degrader: no stopper, nothing to calculate.
// A disabled material block at the end is in no list.
TEST_F(RangeOptimiserDialogTest, OnlyOneMaterialBlock)
{
    stopper->enabled = false;
    TRangeOptimDlg dlg(nullptr);
    Widgets ui(dlg);
    EXPECT_EQ(Entries(ui->cmb_RO_COMBO_TILT), QStringList({"M1"}));
    EXPECT_EQ(ui->cmb_RO_COMBO_STOP->count(), 0);
    EXPECT_FALSE(ui->pB_RO_PLOT_FROM_ANGLE->isEnabled());
    EXPECT_FALSE(ui->pB_RO_CALC2->isEnabled());
    EXPECT_EQ(ui->label_RO_BACKWARD_VALUE->text(), "N/A");
    EXPECT_EQ(ui->label_RO_BACKWARD_DIM->text(), " ");
    EXPECT_GT(dlg.Intensity(), 0); // the rate is still shown
    EXPECT_NE(ui->label_RO_RATE->text(), "0");
    EXPECT_EQ(Ref(PlotDetectorSettings::RoTilting), "M1");
    EXPECT_EQ(Ref(PlotDetectorSettings::RoStopper), "??");
    EXPECT_FALSE(ui->gbTuning->isEnabled());
}

TEST_F(RangeOptimiserDialogTest, ChoosingALaterDegraderDropsTheStopper)
{
    BLOCK *m3 = MakeBlock(BLOCK::Material, "M3", nullptr);
    m3->material->SetThickness(100, 1);
    Layout();
    SetRef(PlotDetectorSettings::RoTilting, "M1");
    SetRef(PlotDetectorSettings::RoStopper, "M2");
    TRangeOptimDlg dlg(nullptr);
    Widgets ui(dlg);
    EXPECT_EQ(Entries(ui->cmb_RO_COMBO_STOP), QStringList({"M2", "M3"}));
    EXPECT_EQ(dlg.StopperIndex(), 0);
    EXPECT_TRUE(ui->pB_RO_PLOT_FROM_ANGLE->isEnabled());
    EXPECT_NE(ui->label_RO_BACKWARD_VALUE->text(), "N/A");
    EXPECT_EQ(ui->label_RO_BACKWARD_DIM->text(), "mg/cm2");
    EXPECT_TRUE(ui->gbTuning->isEnabled());
    EXPECT_TRUE(ui->cB_RANGEOPT_TUNE_OPTICS->isEnabled()); // D2 lies between

    ui->cmb_RO_COMBO_TILT->setCurrentIndex(1);
    EXPECT_EQ(Ref(PlotDetectorSettings::RoTilting), "M2");
    EXPECT_EQ(Entries(ui->cmb_RO_COMBO_STOP), QStringList({"M3"}));
    EXPECT_EQ(dlg.StopperIndex(), -1);
    EXPECT_EQ(ui->cmb_RO_COMBO_STOP->currentIndex(), -1);
    EXPECT_EQ(Ref(PlotDetectorSettings::RoStopper), "??");
    EXPECT_FALSE(ui->pB_RO_PLOT_FROM_ANGLE->isEnabled());

    ui->cmb_RO_COMBO_STOP->setCurrentIndex(0);
    EXPECT_EQ(Ref(PlotDetectorSettings::RoStopper), "M3");
    EXPECT_TRUE(ui->pB_RO_PLOT_FROM_ANGLE->isEnabled());
    EXPECT_FALSE(ui->cB_RANGEOPT_TUNE_OPTICS->isEnabled()); // nothing selecting between M2 and M3
}

// Stored references naming no block: the degrader and the wedge fall back to
// the first of their kind, the stopper to none.
class RangeOptimiserDialogWedgeTest : public RangeOptimiserDialogTest
{
protected:
    RangeOptimiserDialogWedgeTest() : RangeOptimiserDialogTest(true) {}
};

TEST_F(RangeOptimiserDialogWedgeTest, StaleReferencesFallBack)
{
    SetRef(PlotDetectorSettings::RoTilting, "M9");
    SetRef(PlotDetectorSettings::RoStopper, "M7");
    SetRef(PlotDetectorSettings::RoWedge, "W4");
    TRangeOptimDlg dlg(nullptr);
    EXPECT_EQ(dlg.DegraderIndex(), 0);
    EXPECT_EQ(dlg.WedgeIndex(), 0);
    EXPECT_EQ(dlg.StopperIndex(), -1);
    EXPECT_EQ(Ref(PlotDetectorSettings::RoTilting), "M1");
    EXPECT_EQ(Ref(PlotDetectorSettings::RoWedge), "W1");
    EXPECT_EQ(Ref(PlotDetectorSettings::RoStopper), "??");
}

TEST_F(RangeOptimiserDialogTest, DefaultsAndModeSwitch)
{
    SetRef(PlotDetectorSettings::RoStopper, "M2");
    TRangeOptimDlg dlg(nullptr);
    Widgets ui(dlg);
    EXPECT_TRUE(ui->rB_RO_RB_ANGLE->isChecked());
    EXPECT_EQ(ui->edit_RO_EDIT_MIN->text(), "0");
    EXPECT_EQ(ui->edit_RO_EDIT_MAX->text(), "45");
    EXPECT_EQ(ui->edit_RO_EDIT_STEPS->text(), "180");
    EXPECT_EQ(ui->label_RO_STATIC1->text(), "degrees");
    EXPECT_EQ(ui->gB_RO_FRAME->title(), "Inclination Angle of Degrader");
    EXPECT_TRUE(ui->rB_RO_RB_1D->isChecked());
    EXPECT_TRUE(ui->rB_RO_RB_GAUSS->isChecked());
    EXPECT_FALSE(ui->rB_RO_RB_CONVOLUTE->isEnabled());
    const RangeIntensity r = EstimateRangeIntensity(degrader, stopper);
    EXPECT_DOUBLE_EQ(RangeOptimiserSettings().thicknessRange[1], r.Rmax);

    ui->edit_RO_EDIT_MAX->setText("30"); // typed, not yet calculated
    ui->rB_RO_RB_THICK->click();
    EXPECT_EQ(RangeOptimiserSettings().varyAngle, 0);
    EXPECT_EQ(ui->gB_RO_FRAME->title(), "Adjustable Degrader Thickness");
    EXPECT_EQ(ui->gB_RO_GB_NAME->title(), "Plot versus the tilting material THICKNESS");
    EXPECT_EQ(ui->edit_RO_EDIT_MIN->text(), "0");
    EXPECT_EQ(ui->edit_RO_EDIT_MAX->text(), numberZero(r.Rmax, 'f', 2));
    EXPECT_EQ(ui->label_RO_STATIC2->text(), "mg/cm2");
    ui->rB_RO_RB_ANGLE->click();
    EXPECT_EQ(ui->edit_RO_EDIT_MAX->text(), "45");

    // Two-dimensional mode shows the wedge widgets; without a wedge they stay off.
    ui->rB_RO_RB_2D->click();
    EXPECT_EQ(RangeOptimiserSettings().twoDimensional, 1);
    EXPECT_TRUE(ui->cmb_RO_COMBO_WEDGE->isEnabled());
    EXPECT_FALSE(ui->edit_RO_WEDGE_EDIT_MIN->isEnabled());
    EXPECT_FALSE(ui->edit_RO_WEDGE_EDIT_MIN->isHidden());
    ui->rB_RO_RB_1D->click();
    EXPECT_TRUE(ui->edit_RO_WEDGE_EDIT_MIN->isHidden());
    EXPECT_TRUE(ui->label_RO_MRAD1->isHidden());
}

// Quit keeps the typed inputs for the next window; closing otherwise does not.
TEST_F(RangeOptimiserDialogTest, QuitStoresTheInputsHidesTheWindowAndANonNumberIsNamedAndKept)
{
    {
        QPointer<TRangeOptimDlg> dlg = new TRangeOptimDlg(nullptr);
        dlg->show();
        Widgets(*dlg)->edit_RO_EDIT_STEPS->setText("7");
        Widgets(*dlg)->edit_RO_EDIT_MIN->setText("5");
        Widgets(*dlg)->pbCancel->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(dlg.isNull()); // closing hides
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
        delete dlg;
    }
    EXPECT_EQ(RangeOptimiserSettings().steps, 7);
    EXPECT_EQ(RangeOptimiserSettings().angleRange[0], 5);
    {
        auto *dlg = new TRangeOptimDlg(nullptr);
        dlg->show();
        EXPECT_EQ(Widgets(*dlg)->edit_RO_EDIT_STEPS->text(), "7");
        Widgets(*dlg)->edit_RO_EDIT_STEPS->setText("1"); // below 2 becomes 2
        Widgets(*dlg)->pbCancel->click();
        delete dlg;
    }
    EXPECT_EQ(RangeOptimiserSettings().steps, 2);
    {
        auto *dlg = new TRangeOptimDlg(nullptr);
        dlg->show();
        Widgets(*dlg)->edit_RO_EDIT_STEPS->setText("9");
        dlg->close();
        delete dlg;
    }
    EXPECT_EQ(RangeOptimiserSettings().steps, 2);
    // Not a number: named in a warning, the setting stays.
    {
        TRangeOptimDlg dlg(nullptr);
        Widgets(dlg)->edit_RO_EDIT_STEPS->setText("abc");
        Widgets(dlg)->edit_RO_EDIT_MIN->setText("");
        dlg.CmCancel();
        EXPECT_EQ(RangeOptimiserSettings().steps, 2);
        EXPECT_EQ(RangeOptimiserSettings().angleRange[0], 5);
        ASSERT_EQ(messages->titled.size(), 2);
        EXPECT_TRUE(messages->titled[0].contains("minimal value")) << messages->titled[0].toStdString();
        EXPECT_TRUE(messages->titled[1].contains("number of steps \"abc\""));
    }
}

// The range cells take a number typed with an exponent, as the number
// validator of the range does; Quit stores it.
TEST_F(RangeOptimiserDialogTest, ARangeTypedWithAnExponentIsTaken)
{
    TRangeOptimDlg dlg(nullptr);
    Widgets(dlg)->rB_RO_RB_THICK->click();
    QLineEdit *max = Widgets(dlg)->edit_RO_EDIT_MAX;
    max->clear();
    QTest::keyClicks(max, "2e3");
    EXPECT_EQ(max->text(), "2e3");
    dlg.CmCancel();
    EXPECT_EQ(RangeOptimiserSettings().thicknessRange[1], 2000);
}

// Calculate refuses an angle above 80 degrees with a warning, and in
// two-dimensional mode without a wedge it does nothing at all.
TEST_F(RangeOptimiserDialogTest, WhatCalculateRefuses)
{
    SetRef(PlotDetectorSettings::RoStopper, "M2");
    RangeOptimiserSettings().steps = 4;
    TRangeOptimDlg dlg(nullptr);
    Widgets ui(dlg);
    ui->edit_RO_EDIT_MAX->setText("80.01");
    const QList<TGraph *> before = GraphWindows();
    dlg.Calculate(0);
    EXPECT_EQ(messages->titled, QStringList({"\"WAVO++\" -  Attention!|The angle should be\nless than 80 degrees!"}));
    EXPECT_EQ(NewGraphWindow(before), nullptr);

    ui->rB_RO_RB_2D->click();
    ui->edit_RO_EDIT_MAX->setText("40");
    dlg.Calculate(0);
    dlg.Calculate(1);
    EXPECT_EQ(NewGraphWindow(before), nullptr);
    EXPECT_EQ(messages->titled.size(), 1);

    ui->rB_RO_RB_1D->click();
    ui->edit_RO_EDIT_MIN->setText("40"); // an empty range
    dlg.Calculate(0);
    EXPECT_EQ(NewGraphWindow(before), nullptr);
}

// The plot of the one-dimensional scan: information line 2 gives Yield_max at
// x_max with the axis unit; in angle mode it ends in "deg". Afterwards the
// degrader is as before.
TEST_F(RangeOptimiserDialogTest, OneDimensionalPlot)
{
    SetRef(PlotDetectorSettings::RoStopper, "M2");
    RangeOptimiserSettings().steps = 8;
    degrader->material->SetThickness(2000, 1);
    TRangeOptimDlg dlg(nullptr);
    Widgets ui(dlg);
    ui->edit_RO_EDIT_MAX->setText("60");
    QList<TGraph *> before = GraphWindows();
    dlg.Calculate(0);
    TGraph *graph = NewGraphWindow(before);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph, dlg.LastPlot());
    EXPECT_FALSE(graph->progressActive);
    EXPECT_EQ(graph->title, "Range 1D-Optimizer: Number of particles stopped in M2");
    EXPECT_TRUE(graph->infoLines[2].startsWith("A<sub>yield</sub> before M1; &nbsp; B<sub>yield</sub> before M2;"))
        << graph->infoLines[2].toStdString();
    EXPECT_TRUE(graph->infoLines[2].contains("Yield<sub>max</sub> = "));
    EXPECT_TRUE(graph->infoLines[2].endsWith(" deg")) << graph->infoLines[2].toStdString();
    ASSERT_EQ(graph->plots.size(), 1u);
    EXPECT_EQ(degrader->material->Thickness(1), 2000);
    EXPECT_EQ(degrader->material->angle, 0);
    EXPECT_EQ(StopRequested(), 0);
    Dispose(graph);

    ui->rB_RO_RB_THICK->click();
    before = GraphWindows();
    dlg.Calculate(0);
    graph = NewGraphWindow(before);
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->infoLines[2].contains(" pps @ ")) << graph->infoLines[2].toStdString();
    EXPECT_TRUE(graph->infoLines[2].endsWith(" mg/cm2")) << graph->infoLines[2].toStdString();
    EXPECT_EQ(degrader->material->Thickness(1), 2000);
    EXPECT_EQ(degrader->material->Unit(), 1);
    Dispose(graph);

    // The isotope scan plots the rows of the result table on a log axis from
    // 1e-5 of the maximum; the rows keep the transmissions of the chain as it is.
    before = GraphWindows();
    dlg.Calculate(1);
    graph = NewGraphWindow(before);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->title, "Range 1D-Optimizer: Isotopes stopped in M2");
    EXPECT_TRUE(graph->infoLines[2].startsWith("Yield<sub>max</sub> = "));
    ASSERT_EQ(graph->plots.size(), 1u);
    EXPECT_TRUE(graph->plots[0]->logY);
    // From 1e-5 of the maximum to 1.05 times it, which the plot's autoscale widens by 5 %.
    EXPECT_NEAR(graph->plots[0]->homeYMax / graph->plots[0]->homeYMin, 1.05 * 1.05e5, 1);
    ASSERT_GE(ResultTableLast, 0);
    Ccalc fresh(*ResultTable[0]);
    fresh.Transport(nullptr, nullptr, 0, true, false);
    EXPECT_DOUBLE_EQ(RateOfRowUpToBlock(fresh, stopper, false), RateUpToBlock(stopper, 0, false));
    Dispose(graph);
}

// An isotope scan through a stopper of no thickness stops nothing: its y
// range is 1e-5 of a zero maximum to 1.05 times it, and the axes themselves
// open such an empty range to a finite one, so the window still paints its
// flat curves without a division by zero.
TEST_F(RangeOptimiserDialogTest, AnIsotopeScanThatStopsNothingPlotsAnEmptyRangeWithFiniteAxes)
{
    SetRef(PlotDetectorSettings::RoStopper, "M2");
    RangeOptimiserSettings().steps = 4;
    stopper->material->SetThickness(0, 1);
    TRangeOptimDlg dlg(nullptr);
    Widgets ui(dlg);
    ui->rB_RO_RB_THICK->click();
    ui->edit_RO_EDIT_MAX->setText("60");
    const QList<TGraph *> before = GraphWindows();
    dlg.Calculate(1);
    TGraph *graph = NewGraphWindow(before);
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->plots.size(), 1u);
    const TMyPlot &plot = *graph->plots[0];
    EXPECT_EQ(plot.homeYMin, 0);
    EXPECT_EQ(plot.homeYMax, 0);
    EXPECT_TRUE(graph->infoLines[2].startsWith("Yield<sub>max</sub> = 0.00e+00 pps @ "))
        << graph->infoLines[2].toStdString();
    EXPECT_TRUE(std::isfinite(plot.axes.yLow) && std::isfinite(plot.axes.yHigh));
    EXPECT_LT(plot.axes.yLow, plot.axes.yHigh);
    EXPECT_FALSE(graph->grab().isNull());
    Dispose(graph);
}

// Closed during its scan, the window only hides and finishes once the scan
// ends: the menu frees finished windows at its next opening, which the gauge
// lets the user reach during the scan, and freeing this one then would free it
// under the running scan.
TEST_F(RangeOptimiserDialogTest, ClosedDuringItsScanItFinishesAfterTheScan)
{
    SetRef(PlotDetectorSettings::RoStopper, "M2");
    RangeOptimiserSettings().steps = 20;
    RangeOptimiserSettings().varyAngle = 0;
    TRangeOptimDlg dlg(nullptr);
    dlg.show();
    QSignalSpy finished(&dlg, &QDialog::finished);
    const QList<TGraph *> before = GraphWindows();
    bool hidden = false;
    int finishedDuringScan = -1;
    QTimer::singleShot(0, [&] {
        dlg.close();
        hidden = !dlg.isVisible();
        finishedDuringScan = finished.count();
    });
    dlg.Calculate(0);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(finishedDuringScan, 0);
    EXPECT_EQ(finished.count(), 1);
    if (TGraph *graph = NewGraphWindow(before)) Dispose(graph);
}

// A block deleted while the window is open, and one deleted during a scan
// from the main window: neither is used through a stale pointer.
TEST_F(RangeOptimiserDialogTest, BlocksLeavingTheChain)
{
    SetRef(PlotDetectorSettings::RoStopper, "M2");
    RangeOptimiserSettings().steps = 20;
    RangeOptimiserSettings().varyAngle = 0;
    TRangeOptimDlg dlg(nullptr);
    EXPECT_EQ(dlg.StopperIndex(), 0);

    // During the scan the stopper leaves the chain.
    QList<TGraph *> before = GraphWindows();
    bool busy = false, refused = false;
    QTimer::singleShot(0, [&] {
        // While the scan runs the window is usable, but a second scan does not start.
        busy = dlg.Scanning() && !Widgets(dlg)->pB_RO_PLOT_FROM_ANGLE->isEnabled();
        const QList<TGraph *> open = GraphWindows();
        dlg.Calculate(0);
        refused = GraphWindows().size() == open.size();
        delete stopper;
        stopper = nullptr;
    });
    dlg.Calculate(0);
    EXPECT_EQ(stopper, nullptr); // gone while the scan ran
    EXPECT_TRUE(busy);
    EXPECT_TRUE(refused);
    EXPECT_EQ(degrader->material->Thickness(1), 0);
    TGraph *graph = NewGraphWindow(before);
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->infoLines[2].contains("before M2")); // names taken before the scan
    Dispose(graph);
    EXPECT_FALSE(dlg.Scanning());

    // Gone before Calculate: the lists are rebuilt and nothing is computed.
    Layout();
    before = GraphWindows();
    dlg.Calculate(0);
    EXPECT_EQ(NewGraphWindow(before), nullptr);
    EXPECT_EQ(Widgets(dlg)->cmb_RO_COMBO_STOP->count(), 0);
    EXPECT_EQ(Ref(PlotDetectorSettings::RoStopper), "??");
}

} // namespace

namespace {

// The form: every widget of its tables with its kind and fixed text (null:
// a placeholder the window replaces), the icons and the tab order.
TEST_F(RangeOptimiserDialogTest, Form)
{
    TRangeOptimDlg dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle(), "Range optimizer");
    EXPECT_EQ(dlg.objectName(), "TRangeOptimDlg");
    static const FormEntry entries[] = {
        {"groupBox45", "QGroupBox", "Materials"},
        {"label", "QLabel", "Adjustable\ndegrader"},
        {"cmb_RO_COMBO_TILT", "QComboBox", nullptr},
        {"label_2", "QLabel", "Stopper\n(Gas cell)"},
        {"cmb_RO_COMBO_STOP", "QComboBox", nullptr},
        {"gB_RO_GB_METHOD", "QGroupBox", "Varying parameter of adjustabe degrader"},
        {"rB_RO_RB_THICK", "QRadioButton", " Thickness - varying, Inclination angle - const"},
        {"rB_RO_RB_ANGLE", "QRadioButton", " Inclination angle - varying, Thickness - const"},
        {"gbTuning", "QGroupBox", "Tuning"},
        {"cB_RANGEOPT_TUNE_OPTICS", "QCheckBox",
         " Automatically tune optical disperse blocks\n between adjustable degrader && stopper"},
        {"gB_RO_FRAME", "QGroupBox", nullptr},
        {"label_7", "QLabel", "minimal ="},
        {"edit_RO_EDIT_MIN", "QLineEdit", nullptr},
        {"label_RO_STATIC1", "QLabel", nullptr},
        {"label_10", "QLabel", "maximal ="},
        {"edit_RO_EDIT_MAX", "QLineEdit", nullptr},
        {"label_RO_STATIC2", "QLabel", nullptr},
        {"label_12", "QLabel", "steps ="},
        {"edit_RO_EDIT_STEPS", "QLineEdit", nullptr},
        {"gB_RO_GB_NAME", "QGroupBox", nullptr},
        {"pB_RO_PLOT_FROM_ANGLE", "QPushButton",
         "  Calculate and plot the fraction\n  of stopped particles  of interest"},
        {"pB_RO_CALC2", "QPushButton", "  Plot already calculated isotopes\n  stopped in this detector"},
        {"groupBox46", "QGroupBox", "Setting fragment intensity"},
        {"label_3", "QLabel", "before\nthe adjustable block"},
        {"label_RO_RATE", "QLabel", nullptr},
        {"label_4", "QLabel", "pps"},
        {"groupBox_2", "QGroupBox", "Backward calculations"},
        {"label_5", "QLabel", "assuming the fragment starts\nfrom the middle of Gas Cell"},
        {"label_6", "QLabel", "Degrader\nthickness"},
        {"label_RO_BACKWARD_VALUE", "QLabel", nullptr},
        {"label_RO_BACKWARD_DIM", "QLabel", nullptr},
        {"gB_RO_OPT_D_GB", "QGroupBox", "Optimization mode"},
        {"rB_RO_RB_1D", "QRadioButton", "1 D :  only variation of Adjustable Degrader"},
        {"rB_RO_RB_2D", "QRadioButton", "2 D : Adjustable Degrader && Wedge angle variations"},
        {"gB_RO_WEDGE_FRAME", "QGroupBox", "Monochromatic wedge"},
        {"label_RO_WEDGE_STAT", "QLabel", "Wedge\nblock"},
        {"cmb_RO_COMBO_WEDGE", "QComboBox", nullptr},
        {"label_RO_WEDGE_MIN_STAT", "QLabel", "minimal wedge angle ="},
        {"edit_RO_WEDGE_EDIT_MIN", "QLineEdit", nullptr},
        {"label_RO_MRAD1", "QLabel", "mrad"},
        {"label_RO_WEDGE_MAX_STAT", "QLabel", "maximal wedge angle ="},
        {"edit_RO_WEDGE_EDIT_MAX", "QLineEdit", nullptr},
        {"label_RO_MRAD2", "QLabel", "mrad"},
        {"label_RO_WEDGE_STEPS_STAT", "QLabel", "steps ="},
        {"edit_RO_WEDGE_EDIT_STEPS", "QLineEdit", nullptr},
        {"gB_RO_GB_STRAGGLING", "QGroupBox", "Straggling implementation"},
        {"rB_RO_RB_CONVOLUTE", "QRadioButton", "Convolution with a gaussian"},
        {"rB_RO_RB_GAUSS", "QRadioButton", "Sum of N gaussian"},
        {"pbHelp", "QPushButton", "  Help v.6.1"},
        {"pbHelp2", "QPushButton", "  Help v.9.8"},
        {"pbCancel", "QPushButton", "  Quit"},
    };
    CheckFormEntries(dlg, entries);
    CheckButtonIcons(dlg, {{"pB_RO_PLOT_FROM_ANGLE", ":/plot.png"},
                           {"pB_RO_CALC2", ":/plot.png"},
                           {"pbHelp", ":/help1.png"},
                           {"pbHelp2", ":/help1.png"},
                           {"pbCancel", ":/cancel.png"}});
    static const char *const tabs[] = {
        "cmb_RO_COMBO_TILT",      "cmb_RO_COMBO_STOP",      "rB_RO_RB_THICK",           "rB_RO_RB_ANGLE",
        "cB_RANGEOPT_TUNE_OPTICS", "edit_RO_EDIT_MIN",       "edit_RO_EDIT_MAX",         "edit_RO_EDIT_STEPS",
        "rB_RO_RB_1D",            "rB_RO_RB_2D",            "cmb_RO_COMBO_WEDGE",       "edit_RO_WEDGE_EDIT_MIN",
        "edit_RO_WEDGE_EDIT_MAX", "edit_RO_WEDGE_EDIT_STEPS", "rB_RO_RB_CONVOLUTE",     "rB_RO_RB_GAUSS",
        "pB_RO_PLOT_FROM_ANGLE",  "pB_RO_CALC2",            "pbHelp",                   "pbHelp2",
        "pbCancel"};
    CheckTabOrder(dlg, tabs);

    // The form alone, before the window fills it: its placeholders stand, the
    // lists are empty and no radio button is checked.
    QDialog bare;
    Ui::TRangeOptimDlg form;
    form.setupUi(&bare);
    static const FormEntry placeholders[] = {
        {"gB_RO_FRAME", "QGroupBox", "Thickness"},
        {"gB_RO_GB_NAME", "QGroupBox", "Plot versus the tilting material angle"},
        {"edit_RO_EDIT_MIN", "QLineEdit", "Edit1"},
        {"edit_RO_EDIT_MAX", "QLineEdit", "Edit2"},
        {"edit_RO_EDIT_STEPS", "QLineEdit", "Edit3"},
        {"label_RO_STATIC1", "QLabel", "Text 5"},
        {"label_RO_STATIC2", "QLabel", "Text 6"},
        {"label_RO_RATE", "QLabel", "0"},
        {"label_RO_BACKWARD_VALUE", "QLabel", "0"},
        {"label_RO_BACKWARD_DIM", "QLabel", "mm"},
        {"edit_RO_WEDGE_EDIT_MIN", "QLineEdit", "WEdit1"},
        {"edit_RO_WEDGE_EDIT_MAX", "QLineEdit", "WEdit2"},
        {"edit_RO_WEDGE_EDIT_STEPS", "QLineEdit", "WEdit3"},
    };
    CheckFormEntries(bare, placeholders);
    for (QComboBox *list : bare.findChildren<QComboBox *>()) EXPECT_EQ(list->count(), 0) << list->objectName().toStdString();
    for (QRadioButton *radio : bare.findChildren<QRadioButton *>())
        EXPECT_FALSE(radio->isChecked()) << radio->objectName().toStdString();
}

} // namespace
