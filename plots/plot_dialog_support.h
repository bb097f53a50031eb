// What the plot window's dialogs share: their window frame and the sub-plot
// they act on.
#pragma once

#include "widgets/platform.h"

class QDialog;
class QRadioButton;
class QWidget;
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

// The plot-type dialogs: lays a base dialog's panel into the derived form's
// placeholder, filling it.
void LayPanelInto(QWidget *panel, QWidget *placeholder);
// Enables every quantity button but the type's own, replaces the quantity by
// the type's forced one when it equals the type (or always with forced), and
// checks the quantity's button alone.
void ShowQuantityButtons(QRadioButton *const *buttons, int type, int &quantity, bool forced);
