/*
 * Helpers that plot dialogs call while they build and refresh themselves: the window frame, the
 * placing of a floating panel, the state of the quantity and region buttons, and the opening
 * numbers of the Coulomb-fission dialogs. Nearly everything is passed in by the caller; the region
 * chosen last lives in the global AFPlotRegionMemory, which SetUpRegionButtons corrects and
 * returns. CheckedRegion and OfferAllRegions work on a filled button array and the caller's own
 * region, and do not write that global.
 */
#include "plots/plot_dialog_support.h"

#include "core/distributions/distribution.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "plot/tgraph.h"
#include "plots/t_af_plot_dlg.h"
#include "plots/tplotcs2base_dlg.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/coulomb_fission_plots.h"
#include "reactions/fission_drivers.h"
#include "widgets/tmygauge.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QString>

void PlotDialogFrame(QDialog *dialog)
{
    // CustomizeWindowHint turns off the default title-bar hints, so just the two named after it
    // remain. Call this before the dialog is shown: setWindowFlags hides a visible widget.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
}

TMyPlot *FirstPlot(TGraph *window)
{
    return window && window->plotCount > 0 ? window->plots[0] : nullptr;
}

void StackPanelOver(QWidget *panel, QWidget *placeholder)
{
    if (!panel || !placeholder) return;
    // No layout carries the panel's minimum size to the form any more: the
    // placeholder reserves it, or the panel would be squeezed to the form's
    // smaller placeholder and its controls would overlap.
    placeholder->setMinimumSize(placeholder->minimumSize().expandedTo(panel->minimumSizeHint()));
    panel->raise();
    panel->show();
    FitPanelOver(panel, placeholder);
}

void FitPanelOver(QWidget *panel, QWidget *placeholder)
{
    if (!panel || !placeholder) return;
    // setGeometry takes coordinates of the panel's parent, so the placeholder's corner is
    // converted to them. mapTo needs that parent to be an ancestor of the placeholder.
    const QPoint origin = placeholder->mapTo(panel->parentWidget(), QPoint(0, 0));
    panel->setGeometry(QRect(origin, placeholder->size()));
}

void ShowQuantityButtons(QRadioButton *const *buttons, int type, int &quantity, bool forced)
{
    for (int i = 0; i < 5; ++i) buttons[i]->setEnabled(i != type);
    // Settled before the checking loop, which uses the new value. With type 2 a quantity of 2
    // becomes PlotTypeDefaultFunctionOf[2], while 4 stays unless forced.
    if (quantity == type || forced) quantity = PlotTypeDefaultFunctionOf[type];
    for (int i = 0; i < 5; ++i) buttons[i]->setChecked(i == quantity);
}

int SetUpRegionButtons(QWidget *form, QRadioButton *buttons[5])
{
    const char *const buttonNames[5] = {"rB_FISS_Plot_Low", "rB_FISS_Plot_Middle", "rB_FISS_Plot_High",
                                        "rB_FISS_Plot_Both", "rB_FISS_Plot_All"};
    const char *const labelNames[3] = {"label_FISS_Plot_Static_Low", "label_FISS_Plot_Static_Middle",
                                       "label_FISS_Plot_Static_High"};
    for (int i = 0; i < 5; ++i) buttons[i] = form->findChild<QRadioButton *>(buttonNames[i]);
    if (AFPlotRegionMemory < 0 || AFPlotRegionMemory > 4) AFPlotRegionMemory = 3;
    // Bit i allows class i: 5 (binary 101) leaves Low and High and disables Middle. Without an
    // options record, 7 allows all three.
    const int enabledBits = OptionsRecord ? OptionsRecord->HML : 7;
    for (int i = 0; i < 3; ++i) {
        const AF_FissileNucleus *nucleus = AbrasionFission ? AbrasionFission->classNucleus[i] : nullptr;
        if (nucleus) {
            const QString name = QString::fromLatin1(nucleus->GetName(10));
            form->findChild<QLabel *>(labelNames[i])
                ->setText(QString::asprintf("<font size=3><b>%s*</b></font> &nbsp; &nbsp; E<sub>x</sub> = "
                                            "%.0f MeV  &nbsp; &nbsp;   CS =%.0f mb",
                                            name.toUtf8().constData(), nucleus->meanExcitation,
                                            nucleus->weight));
        }
        if (!nucleus || nucleus->weight < 0 || !((enabledBits >> i) & 1)) {
            buttons[i]->setEnabled(false);
            if (AFPlotRegionMemory == i) AFPlotRegionMemory = 3;
        }
    }
    for (int i = 0; i < 5; ++i) buttons[i]->setChecked(i == AFPlotRegionMemory);
    return AFPlotRegionMemory;
}

int CheckedRegion(QRadioButton *const buttons[5], int current)
{
    for (int i = 0; i < 5; ++i)
        if (buttons[i]->isChecked()) return i;
    return current;
}

void OfferAllRegions(QRadioButton *const buttons[5], int &region, bool allowed)
{
    buttons[4]->setEnabled(allowed);
    if (allowed || region != 4) return;
    // Qt does not uncheck the checked button of an exclusive group directly; there, checking
    // button 3 below is what moves the mark.
    buttons[4]->setChecked(false);
    region = 3;
    buttons[3]->setChecked(true);
}

void FillEMFissionSummary(QObject *parent, TMyGauge &gauge, distribution &excitation, PlotEnergyRange &range)
{
    gauge.Start();
    gauge.SetValue(20);
    QApplication::processEvents();
    // Must precede Integral and Mean, which read the distribution filled here.
    FissionProbabilityVsExcitation(parent, excitation, MidTargetBeamEnergy(), 100);
    gauge.SetValue(70);
    QApplication::processEvents();
    range[2] = excitation.Integral();
    range[3] = excitation.Mean();
    range[4] = Projectile ? CoulombFissionBarrier(*Projectile) : 0;
}
