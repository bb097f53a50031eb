// What the plot window's dialogs share: their window frame and the sub-plot
// they act on.
#pragma once

#include "files/plot_type_records.h"
#include "widgets/platform.h"

class QDialog;
class QLabel;
class QObject;
class TMyGauge;
class distribution;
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

// The plot-type dialogs whose panel floats: the base dialog's panel (a child
// of the dialog, outside the form's layouts, so the placeholder's own size
// shapes the form) is raised above the derived form's placeholder and given
// its rectangle; the dialog's resizeEvent calls FitPanelOver again, since
// no layout moves the panel.
void StackPanelOver(QWidget *panel, QWidget *placeholder);
void FitPanelOver(QWidget *panel, QWidget *placeholder);
// Enables every quantity button but the type's own, replaces the quantity by
// the type's forced one when it equals the type (or always with forced), and
// checks the quantity's button alone.
void ShowQuantityButtons(QRadioButton *const *buttons, int type, int &quantity, bool forced);

// The abrasion-fission region buttons of a form (found by their names, in
// the order Low, Middle, High, weighted average, All) with the three class
// labels beside them: each label shows its class's fissile nucleus, mean
// excitation energy and cross section; a class that the options switch off
// or whose cross section is negative cannot be chosen, and a remembered
// region of such a class becomes 3. Connects nothing; checks the remembered
// region (AFPlotRegionMemory, brought into 0..4) and returns it.
int SetUpRegionButtons(QWidget *form, QRadioButton *buttons[5]);
// The first checked region button, or current when none is.
int CheckedRegion(QRadioButton *const buttons[5], int current);
// "All listed above" is offered only when allowed; otherwise a chosen 4
// becomes 3 (the weighted average).
void OfferAllRegions(QRadioButton *const buttons[5], int &region, bool allowed);

// The Coulomb-fission plot dialogs' opening (parent: of the cascades' dialogs): with the gauge started at 20,
// the beam's electromagnetic-fission cross section per MeV of excitation in
// the middle of the target into excitation, then (gauge at 70) its integral,
// its mean and the beam's fission barrier into range[2], [3] and [4].
void FillEMFissionSummary(QObject *parent, TMyGauge &gauge, distribution &excitation, PlotEnergyRange &range);
