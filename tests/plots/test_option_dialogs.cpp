// The small option dialogs of the plot window, offscreen: what they show for
// the values passed in, what OK writes and that Cancel writes nothing.
#include "plot_window_fixture.h"
#include "plots/plot_option_dialogs.h"

#include "files/ini_settings.h"
#include "core/numerics/phys_value.h"
#include "plot/plot_data.h"
#include "plot/plot_settings.h"
#include "widgets/chart_colours.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

using plot_dialogs::Child;
using plot_dialogs::Click;
using plot_dialogs::WindowWithPlots;


TEST(SigmaDialog, WidthOutsideOneToFourBecomesOne)
{
    for (int start : {0, 7}) {
        int width = start;
        // The dialog gets a pointer to the width and corrects an invalid one in its constructor,
        // so even a dialog that is cancelled afterwards leaves 1 behind.
        TSigmaDlg dialog(nullptr, &width);
        EXPECT_EQ(width, 1); // written at once
        EXPECT_TRUE(Child<QRadioButton>(dialog, "rB_SIGMA_1")->isChecked());
        Click(dialog, "pbOk");
        EXPECT_EQ(width, 1);
    }
    // A valid width is not touched on opening. The click on 4 is dropped by Cancel, so the next
    // dialog starts from 2 again.
    int width = 2;
    TSigmaDlg dialog(nullptr, &width);
    EXPECT_EQ(dialog.windowTitle(), "Ellipse width");
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rB_SIGMA_2")->isChecked());
    Click(dialog, "rB_SIGMA_4");
    Click(dialog, "pbCancel");
    EXPECT_EQ(width, 2);
    TSigmaDlg second(nullptr, &width);
    Click(second, "rB_SIGMA_3");
    Click(second, "pbOk");
    EXPECT_EQ(second.result(), 1);
    EXPECT_EQ(width, 3);
}

TEST(GammaPlotDialog, ChoiceOfTheShownValue)
{
    int choice = 5; // outside 0..2: no button, kept by OK
    {
        TGammaPlotDlg dialog(nullptr, &choice);
        for (const char *name : {"rB_GAM_B1", "rB_GAM_B2", "rB_GAM_B3"})
            EXPECT_FALSE(Child<QRadioButton>(dialog, name)->isChecked());
        // With no button checked OK has no choice to store and must leave the 5 alone, not turn it
        // into 0.
        Click(dialog, "pbOk");
        EXPECT_EQ(choice, 5);
    }
    choice = 0;
    {
        TGammaPlotDlg dialog(nullptr, &choice);
        EXPECT_TRUE(Child<QRadioButton>(dialog, "rB_GAM_B1")->isChecked());
        // Checking a button does not write through the pointer; the choice is still 0 after
        // Cancel.
        Click(dialog, "rB_GAM_B3");
        Click(dialog, "pbCancel");
        EXPECT_EQ(choice, 0);
    }
    TGammaPlotDlg dialog(nullptr, &choice);
    Click(dialog, "rB_GAM_B3");
    Click(dialog, "pbOk");
    // The buttons count from 0, so the third one stores 2.
    EXPECT_EQ(choice, 2);
}

TEST(ChartBackgroundDialog, SetsTheFlagAndTheBackgroundColour)
{
    // The colour lives in a global that later tests share, so it is put back at the end.
    const uint32_t saved = ChartBackgroundColour;
    ChartBackgroundColour = 0xEEEEEE;
    bool use = true;
    {
        // The dialog has two targets: the flag goes through the pointer passed in, the colour to
        // the global ChartBackgroundColour. Cancel must spare both.
        TTableOfNuclidesOptDlg dialog(nullptr, &use);
        EXPECT_EQ(dialog.windowTitle(), "TOI background option");
        EXPECT_TRUE(Child<QCheckBox>(dialog, "cB_TOI_USE")->isChecked());
        auto *button = Child<QPushButton>(dialog, "pB_TOI_COLOR_CHANGE");
        EXPECT_EQ(button->styleSheet(), "background-color: #eeeeee;");
        dialog.SetColour(255); // pure red, blue-green-red
        EXPECT_EQ(button->styleSheet(), "background-color: #ff0000;");
        Child<QCheckBox>(dialog, "cB_TOI_USE")->setChecked(false);
        Click(dialog, "pbCancel");
        EXPECT_EQ(ChartBackgroundColour, 0xEEEEEEu);
        EXPECT_TRUE(use);
    }
    TTableOfNuclidesOptDlg dialog(nullptr, &use);
    dialog.SetColour(uint32_t(QColorToBgr(QColor(0, 0, 255)))); // blue: 255 x 65536
    Child<QCheckBox>(dialog, "cB_TOI_USE")->setChecked(false);
    Click(dialog, "pbOk");
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(ChartBackgroundColour, 255u * 65536u);
    // Converting back gives the same blue, so QColorToBgr and BgrColour agree on the byte order.
    EXPECT_EQ(BgrColour(ChartBackgroundColour), QColor(0, 0, 255));
    EXPECT_FALSE(use);
    ChartBackgroundColour = saved;
}

TEST(ZscaleDialogs, LogarithmicStepsAndThreshold)
{
    // Neither value has an easy display: the threshold needs an exponent and the step lies between
    // two entries of the list.
    double threshold = 2e-7, step = 0.7;
    {
        TZscaleDlg dialog(nullptr, &threshold, &step);
        EXPECT_EQ(dialog.windowTitle(), "Edit Z-scale (log)");
        auto *combo = Child<QComboBox>(dialog, "cmb_SCALE");
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        EXPECT_EQ(items,
                  QStringList({"0.1", "0.2", "0.25", "0.333", "0.5", "1", "1.5", "2", "3", "4", "5", "10"}));
        EXPECT_EQ(combo->currentText(), "0.5"); // the table value below 0.7
        EXPECT_EQ(Child<QLineEdit>(dialog, "edit_SCALE_EDIT_THR")->text(), "2e-07");
        Click(dialog, "pbCancel");
        // The list showed 0.5, but merely showing the rounded step does not store it; that takes
        // OK.
        EXPECT_EQ(step, 0.7);
    }
    // A step between table values shows, and OK stores, the lower one.
    struct Case
    {
        // The step passed in, the list entry shown for it, the text typed as threshold, and the
        // two values expected after OK.
        double step;
        const char *shown, *typed;
        double storedStep, storedThreshold;
    };
    // Steps below the list take its first entry, 0.05 giving 0.1, and steps above it the last, 12
    // giving 10; NaN ends at the first. The entry 0.333 stores exactly 1/3, not the rounded text.
    // A threshold that is negative, zero or empty becomes 1e-10, which keeps it positive for a
    // logarithmic scale.
    const Case cases[] = {{0.7, "0.5", "3", 0.5, 3},
                          {0.05, "0.1", "-3", 0.1, 1e-10},
                          {0.3, "0.25", "0", 0.25, 1e-10},
                          {1.0 / 3, "0.333", "5e-3", 1.0 / 3, 5e-3},
                          {12, "10", "", 10, 1e-10},
                          {std::nan(""), "0.1", "1e4", 0.1, 1e4}};
    for (const Case &c : cases) {
        // The threshold still holds the previous case's result here, which does not matter because
        // the edit is overwritten before OK.
        step = c.step;
        TZscaleDlg dialog(nullptr, &threshold, &step);
        EXPECT_EQ(Child<QComboBox>(dialog, "cmb_SCALE")->currentText(), c.shown) << c.step;
        Child<QLineEdit>(dialog, "edit_SCALE_EDIT_THR")->setText(c.typed);
        Click(dialog, "pbOk");
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_DOUBLE_EQ(step, c.storedStep) << c.step;
        EXPECT_DOUBLE_EQ(threshold, c.storedThreshold) << c.typed;
    }
}

TEST(ZscaleDialogs, LinearMinimumAndStep)
{
    // The step is too small for the edit's format and shows as 0, while 12.5 shows in full.
    double minimum = 12.5, step = 0.00001;
    TZscaleLinDlg dialog(nullptr, &minimum, &step);
    EXPECT_EQ(dialog.windowTitle(), "Edit Z-scale (lin)");
    EXPECT_EQ(Child<QLineEdit>(dialog, "edit_SCALE_EDIT_LIN_MIN")->text(), "12.5");
    EXPECT_EQ(Child<QLineEdit>(dialog, "edit_SCALE_EDIT_LIN_STEP")->text(), "0");
    Click(dialog, "pbOk");
    EXPECT_DOUBLE_EQ(minimum, 12.5);
    // OK reads the edits back, so the step takes the displayed 0 and the original 0.00001 is lost.
    EXPECT_EQ(step, 0); // no clamping
    step = 4;
    TZscaleLinDlg second(nullptr, &minimum, &step);
    // A negative minimum is typed but cancelled, so both values stay as they were.
    Child<QLineEdit>(second, "edit_SCALE_EDIT_LIN_MIN")->setText("-2");
    Click(second, "pbCancel");
    EXPECT_EQ(minimum, 12.5);
    EXPECT_EQ(step, 4);
}

TEST(LinLogDialog, FirstSubPlotFlags)
{
    auto graph = WindowWithPlots(2, 8);
    // The first sub-plot gets a logarithmic Y axis and a linear X axis. In this dialog the CH
    // buttons stand for logarithmic and the PV buttons for linear.
    graph->SetupPlot(0, 0, 1000, 1000, 0, 0, 1, 10, 1, 100, true, false, false);
    {
        TPlotLinLogDlg dialog(nullptr, graph.get());
        EXPECT_EQ(dialog.windowTitle(), "Lin/Log switch");
        EXPECT_TRUE(Child<QRadioButton>(dialog, "rB_PC_Y_CH")->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(dialog, "rB_PC_X_PV")->isChecked());
        Click(dialog, "rB_PC_X_CH");
        Click(dialog, "pbCancel");
        // The clicked button has not touched the flag, since the dialog writes only on OK.
        EXPECT_FALSE(graph->plots[0]->logX);
    }
    TPlotLinLogDlg dialog(nullptr, graph.get());
    // Both axes are switched in opposite directions, X to logarithmic and Y to linear, so swapped
    // flags would show up below.
    Click(dialog, "rB_PC_X_CH");
    Click(dialog, "rB_PC_Y_PV");
    Click(dialog, "pbOk");
    EXPECT_TRUE(graph->plots[0]->logX);
    EXPECT_FALSE(graph->plots[0]->logY);
    EXPECT_FALSE(graph->plots[1]->logX); // the window passes them on
}

// A window without sub-plots: nothing to read or write, no read past the list.
TEST(LinLogDialog, WindowWithoutSubPlotsShowsLinearAndWritesNothing)
{
    auto graph = WindowWithPlots(0, 8);
    TPlotLinLogDlg dialog(nullptr, graph.get());
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rB_PC_X_PV")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rB_PC_Y_PV")->isChecked());
    // A change is pending but there is no sub-plot to take it; OK must still close the dialog with
    // result 1.
    Click(dialog, "rB_PC_Y_CH");
    Click(dialog, "pbOk");
    EXPECT_EQ(dialog.result(), 1);
}

TEST(EditPeakDialog, NameAndAvailableFlag)
{
    PlotSpot peak;
    peak.label = "7";
    peak.name = "130Sn";
    peak.shown = true;
    {
        TEditPeakDlg dialog(nullptr, &peak);
        EXPECT_EQ(Child<QLabel>(dialog, "label_EP_NUMBER")->text(), "7");
        EXPECT_EQ(Child<QLineEdit>(dialog, "edit_EP_NAME")->text(), "130Sn");
        EXPECT_TRUE(Child<QCheckBox>(dialog, "cB_EP_CB")->isChecked());
        // An emptied name and a cleared box are both pending when Cancel is clicked.
        Child<QLineEdit>(dialog, "edit_EP_NAME")->clear();
        Click(dialog, "cB_EP_CB");
        Click(dialog, "pbCancel");
        EXPECT_EQ(peak.name, "130Sn");
        EXPECT_TRUE(peak.shown);
    }
    TEditPeakDlg dialog(nullptr, &peak);
    Child<QLineEdit>(dialog, "edit_EP_NAME")->clear();
    Click(dialog, "cB_EP_CB");
    Click(dialog, "pbOk");
    // An empty name is accepted as it stands; the dialog does not fall back to the old one.
    EXPECT_EQ(peak.name, "");
    EXPECT_FALSE(peak.shown);
    // The number is shown but never written.
    EXPECT_EQ(peak.label, "7");
}

TEST(CalibrationChoiceDialog, DisplayFlagsOfTheFirstSubPlot)
{
    auto graph = WindowWithPlots(2, 20);
    PhysValue tof;
    // This calibration is channel = 2 t + 5. It is given only to the X axis of the first sub-plot,
    // which leaves the Y row without one and therefore disabled.
    tof.SetInverse(2.0, 5.0);
    graph->plots[0]->SetXCalibration(&tof);
    {
        TPlotCalibrationChoiceDlg dialog(nullptr, graph.get());
        EXPECT_EQ(dialog.windowTitle(), "Plot calibrations");
        EXPECT_FALSE(Child<QRadioButton>(dialog, "rB_PC_Y_CH")->isEnabled()); // no Y calibration
        EXPECT_TRUE(Child<QRadioButton>(dialog, "rB_PC_X_PV")->isChecked());
        Click(dialog, "rB_PC_X_CH");
        Click(dialog, "pB_PC_APPLY"); // at once, the dialog stays open
        EXPECT_FALSE(graph->plots[0]->xPlain);
        Click(dialog, "pbCancel"); // keeps what was applied
        EXPECT_FALSE(graph->plots[0]->xPlain);
    }
    TPlotCalibrationChoiceDlg dialog(nullptr, graph.get());
    // A new dialog reads the flag from the sub-plot, so it opens on the channels that were applied
    // before.
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rB_PC_X_CH")->isChecked());
    Click(dialog, "rB_PC_X_PV");
    Click(dialog, "pbOk");
    EXPECT_EQ(dialog.result(), 1);
    // OK writes the flag just as Apply does, here back to physical values. The second sub-plot was
    // never in channels and stays so.
    EXPECT_TRUE(graph->plots[0]->xPlain);
    EXPECT_TRUE(graph->plots[1]->xPlain);
}
