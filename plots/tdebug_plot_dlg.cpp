/*
 * Asks which quantity and which set of the debug distributions to draw, starting from choices kept
 * in three globals. The constructor corrects the remembered axis for the current mechanism before
 * it checks a radio. CmOk reads the radios back into the globals, copies two of them to the
 * caller's pointers and closes with acceptance.
 */
#include "plots/tdebug_plot_dlg.h"

#include "core/state/globals.h"
#include "core/state/options_record.h"

#include "ui_tdebug_plot_dlg.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

int DebugPlotAxis = 0;
int DebugPlotD4Class = 0;
int DebugPlotDeltas = 0;

TDebugPlotDlg::TDebugPlotDlg(QWidget *parent, int *axisOut, int *d4ClassOut)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form(new Ui::TDebugPlotDlg), axis(axisOut), d4Class(d4ClassOut)
{
    form->setupUi(this);
    static const char *const names[7] = {"rB_DEBUG_PLOT_P",  "rB_DEBUG_PLOT_E",  "rB_DEBUG_PLOT_X",
                                         "rB_DEBUG_PLOT_Y",  "rB_DEBUG_PLOT_AX", "rB_DEBUG_PLOT_AY",
                                         "rB_DEBUG_PLOT_FISSION"};
    // The position in the name list is the axis code stored in DebugPlotAxis, so the order must
    // match the codes.
    for (int i = 0; i < 7; ++i) axes[i] = findChild<QRadioButton *>(names[i]);
    const int mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    fission = mechanism >= 2 && mechanism <= 7;
    // A remembered 6 falls back to 0 when the mechanism is not between 2 and 7. The range check
    // after it keeps the index into axes within 0 to 6.
    if (!fission && DebugPlotAxis == 6) DebugPlotAxis = 0;
    if (DebugPlotAxis < 0 || DebugPlotAxis > 6) DebugPlotAxis = 0;
    axes[DebugPlotAxis]->setChecked(true);
    (DebugPlotD4Class == 1 ? form->rB_DEBUG_PLOT_PREV : form->rB_DEBUG_PLOT_CURR)->setChecked(true);
    if (fission)
        form->cB_DEBUG_PLOT_DP->hide();
    else
        form->cB_DEBUG_PLOT_DP->setChecked(DebugPlotDeltas != 0);
    axes[6]->setEnabled(fission);
    connect(form->pbOk, &QPushButton::clicked, this, &TDebugPlotDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TDebugPlotDlg::CmCancel);
}

TDebugPlotDlg::~TDebugPlotDlg()
{
    delete form;
}

void TDebugPlotDlg::CmOk()
{
    for (int i = 0; i < 7; ++i)
        if (axes[i]->isChecked()) DebugPlotAxis = i;
    DebugPlotD4Class = form->rB_DEBUG_PLOT_PREV->isChecked() ? 1 : 0;
    // The "Fission" mode has no previous set: OK waits for another choice.
    if (DebugPlotAxis == 6 && DebugPlotD4Class == 1) return;
    // Either pointer may be null; the globals still carry the choice.
    if (axis) *axis = DebugPlotAxis;
    if (d4Class) *d4Class = DebugPlotD4Class;
    DebugPlotDeltas = fission ? 0 : (form->cB_DEBUG_PLOT_DP->isChecked() ? 1 : 0);
    accept();
}

void TDebugPlotDlg::CmCancel()
{
    reject();
}
