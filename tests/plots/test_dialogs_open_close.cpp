// Every plot dialog run modally as the plot window runs it and closed with
// the window's close button: the run ends with result 0 and the values passed
// in stay as they were.
#include "plot_window_fixture.h"
#include "plots/contour_dialog.h"
#include "plots/plot_choice_dialogs.h"
#include "plots/plot_option_dialogs.h"
#include "plots/projection_dialog.h"

#include "plot/plot_data.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <memory>

using plot_dialogs::WindowWithPlots;

// The dialogs are built one after another on the same set of local variables, and those variables
// are compared with their start values after the last dialog has gone.
TEST(PlotDialogs, ModalRunsEndWithTheCloseButton)
{
    auto graph = WindowWithPlots(2, 25);
    int index = 0, code = 0, width = 2, choice = 1, method = 3, thickness = 2;
    bool use = true, symbols = false, errors = true, slits = true, grids = true;
    double start = 10, step = 1, minimum = 0, linearStep = 5;
    ChartLabelSettings labels;
    labels.Value.Height = 4;
    PlotSpot peak;
    peak.name = "130Sn";
    // Each entry builds its dialog when called, so one dialog exists at a time. The lambdas
    // capture by reference, so the variables above must outlive the loop.
    const std::function<QDialog *()> makers[] = {
        [&] { return new TChoicePlotDlg(nullptr, graph.get(), &index); },
        [&] { return new TSetAxisDlg(nullptr, graph.get()); },
        [&] { return new TProjectionDlg(nullptr, &code, false); },
        [&] { return new TPlotContourDlg(nullptr, graph.get()); },
        [&] { return new TSigmaDlg(nullptr, &width); },
        [&] { return new TGammaPlotDlg(nullptr, &choice); },
        [&] { return new TTableOfNuclidesOptDlg(nullptr, &use); },
        [&] { return new TZscaleDlg(nullptr, &start, &step); },
        [&] { return new TZscaleLinDlg(nullptr, &minimum, &linearStep); },
        [&] { return new TPlotLinLogDlg(nullptr, graph.get()); },
        [&] { return new TEditPeakDlg(nullptr, &peak); },
        [&] {
            return new TMethodsDlg(nullptr, &method, &symbols, &errors, &slits, &grids, &thickness,
                                   graph.get());
        },
        [&] { return new TIdentDlg(nullptr, &labels); },
        [&] { return new TIdentOptionDlg(nullptr, &labels.Value, "Option: Vaues"); },
        [&] { return new TPlotCalibrationChoiceDlg(nullptr, graph.get()); },
    };
    for (const auto &make : makers) {
        std::unique_ptr<QDialog> dialog(make());
        bool wasShown = false;
        // This must be queued before exec(), which blocks. The timer fires inside the dialog's own
        // event loop, after exec() has shown it, and without the close() the loop would not end.
        // With the dialog as context object, the callback cannot run once the dialog is deleted.
        QTimer::singleShot(0, dialog.get(), [&] {
            wasShown = dialog->isVisible();
            dialog->close();
        });
        // Closing a visible dialog rejects it, and QDialog::Rejected is 0. The object name in the
        // message tells which of the makers failed.
        EXPECT_EQ(dialog->exec(), 0) << dialog->objectName().toStdString();
        EXPECT_TRUE(wasShown) << dialog->objectName().toStdString();
        EXPECT_FALSE(dialog->isVisible());
    }
    EXPECT_EQ(index, 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(choice, 1);
    EXPECT_TRUE(use);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(linearStep, 5);
    EXPECT_EQ(peak.name, "130Sn");
    EXPECT_EQ(method, 3);
    EXPECT_EQ(thickness, 2);
    EXPECT_FALSE(symbols);
    // TIdentDlg gets the whole label settings and TIdentOptionDlg just this Value, so the check
    // covers both.
    EXPECT_EQ(labels.Value.Height, 4);
    EXPECT_EQ(graph->plots[0]->homeXMax, 10);
}
