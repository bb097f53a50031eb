// What the plot window's dialogs share: their window frame and the sub-plot
// they act on.
#pragma once

#include "widgets/platform.h"

class QDialog;
class TGraph;
class TMyPlot;

// Loads the program's resources, gives the dialog a title bar with a close
// button only and the program's icon.
void PlotDialogFrame(QDialog *dialog);

// Loads the resources, builds the dialog's form and sets its frame.
template <class Form> void SetUpPlotDialog(QDialog *dialog, Form *ui)
{
    InitAppResources();
    ui->setupUi(dialog);
    PlotDialogFrame(dialog);
}

// The window's first sub-plot; null without a window or sub-plots.
TMyPlot *FirstPlot(TGraph *window);
