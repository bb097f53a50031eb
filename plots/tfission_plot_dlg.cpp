/*
 * Shows the Coulomb fission summary and lets the user replace it with one typed energy and cross
 * section. The constructor computes the excitation function and the energy range values once,
 * fills the cells from them, and only then raises the updating flag. From there on the slots react
 * to edits and clicks, and CmOk stores the remaining values before handing over to the base
 * dialog.
 */
#include "plots/tfission_plot_dlg.h"

#include "core/distributions/distribution.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "plots/plot_dialog_support.h"
#include "reactions/coulomb_fission_plots.h"
#include "reactions/fission_drivers.h"
#include "widgets/number_edits.h"
#include "widgets/tmygauge.h"

#include "ui_tfission_plot_dlg.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

TFissionPlotDlg::TFissionPlotDlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits,
                                 PlotEnergyRange *range)
    : TPlotCS2baseDlg(parent, choice, limits), form(new Ui::TFissionPlotDlg), range(range),
      excitation(new distribution(2, 100, 20))
{
    // While this flag is false the slots return at once. The setText calls below emit textChanged,
    // which would otherwise evaluate and overwrite the energy range with the cells half filled.
    updating = false;
    form->setupUi(this);
    PlotDialogFrame(this);
    StackBasePanel(form->widget_accept2);

    SetNumberValidator(form->edit_FISS_PLOT_ENERGY_MANUAL, 0, 10000);
    SetNumberValidator(form->edit_FISS_PLOT_DIFF_CS_MANUAL, 0, 1e15);
    connect(form->rB_FISS_PLOT_TOTAL_RB, &QRadioButton::clicked, this, &TFissionPlotDlg::ValidRB_CS);
    connect(form->rB_FISS_PLOT_DIFF_RB, &QRadioButton::clicked, this, &TFissionPlotDlg::ValidRB_CS);
    connect(form->edit_FISS_PLOT_ENERGY_MANUAL, &QLineEdit::textChanged, this,
            &TFissionPlotDlg::Valid_ExE_manual);
    connect(form->edit_FISS_PLOT_DIFF_CS_MANUAL, &QLineEdit::textChanged, this,
            &TFissionPlotDlg::Valid_ExE_manual);
    connect(form->pbOk, &QPushButton::clicked, this, &TFissionPlotDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TFissionPlotDlg::CmCancel);

    TMyGauge gauge(this, "Coulomb fission", " ", 0, 100);
    // Must run before the cells are filled, since the labels and both edits are loaded from the
    // range it completes.
    FillEMFissionSummary(this, gauge, *excitation, *range);
    const double cs = (*range)[2], mean = (*range)[3], barrier = (*range)[4];

    form->label_FISS_PLOT_EM_FISSION_CS->setText(numberZero(cs, 'f', 1));
    form->edit_FISS_PLOT_DIFF_CS_MANUAL->setText(numberZero((*range)[1], 'g', 3));
    form->label_FISS_PLOT_AVERAGE_EX->setText(numberZero(mean, 'f', 2));
    form->label_FISS_PLOT_BARRIER->setText(numberZero(barrier, 'f', 2));
    form->edit_FISS_PLOT_ENERGY_MANUAL->setText(numberZero((*range)[0], 'f', 2));
    (limits->initial == 0 ? form->rB_AFPLOT_RB_FINAL : form->rB_AFPLOT_RB_INIT)->setChecked(true);
    (limits->subChoice == 0 ? form->rB_FISS_PLOT_TOTAL_RB : form->rB_FISS_PLOT_DIFF_RB)->setChecked(true);

    // The two calls after this line do the work that was held back during filling, so the flag has
    // to be raised first.
    updating = true;
    Valid_ExE_manual();
    ValidRB_CS();
    gauge.SetValue(100);
    QApplication::processEvents();
    gauge.Stop(true);
}

TFissionPlotDlg::~TFissionPlotDlg()
{
    // The form object holds only pointers; the widgets are children of the dialog and go with it.
    delete form;
}

void TFissionPlotDlg::resizeEvent(QResizeEvent *event)
{
    // The base's panel lies outside the form's layouts: it follows the
    // placeholder, then the ordinary resize.
    FitBasePanel();
    TPlotCS2baseDlg::resizeEvent(event);
}

void TFissionPlotDlg::UpdateLimitLabels()
{
    if (updating) TPlotCS2baseDlg::UpdateLimitLabels();
}

void TFissionPlotDlg::ValidRB_CS()
{
    if (!updating) return;
    // The choice is written at the click, so CmOk can test subChoice without reading these radios
    // again. The two manual cells are open only for the value 1.
    limits->subChoice = form->rB_FISS_PLOT_TOTAL_RB->isChecked() ? 0 : 1;
    form->rB_FISS_PLOT_DIFF_RB->setChecked(limits->subChoice == 1);
    form->edit_FISS_PLOT_ENERGY_MANUAL->setEnabled(limits->subChoice == 1);
    form->edit_FISS_PLOT_DIFF_CS_MANUAL->setEnabled(limits->subChoice == 1);
    UpdateLimitLabels();
}

void TFissionPlotDlg::Valid_ExE_manual()
{
    if (!updating) return;
    (*range)[0] = EditNumber(form->edit_FISS_PLOT_ENERGY_MANUAL);
    // Looks up the calculated function at the typed energy, for comparison with the cross section
    // the user types beside it.
    form->label_FISS_PLOT_DIFCS_EM_FISSION->setText(
        numberZero(EMFissionWeight(*excitation, (*range)[0]), 'g', 3));
}

void TFissionPlotDlg::CmOk()
{
    (*range)[1] = EditNumber(form->edit_FISS_PLOT_DIFF_CS_MANUAL);
    limits->initial = form->rB_AFPLOT_RB_FINAL->isChecked() ? 0 : 1;
    // The warning also appears when the two are equal, for example a barrier of 6 and an energy of
    // 6. It does not stop the dialog: after the message the base's CmOk still runs.
    if (limits->subChoice == 1 && (*range)[4] >= (*range)[0])
        QMessageBox::warning(this, "Check cells!", "Fission barrier > Excitation energy", QMessageBox::Ok);
    TPlotCS2baseDlg::CmOk();
}

void TFissionPlotDlg::CmCancel()
{
    TPlotCS2baseDlg::CmCancel();
}
