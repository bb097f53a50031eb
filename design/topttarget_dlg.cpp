/*
 * Shows the stored settings of the target optimization in controls and writes them back on OK;
 * Cancel writes nothing. The settings in OptionsRecord are read and written only when that record
 * exists, while the number of points is a global of its own and is handled either way.
 */
#include "design/topttarget_dlg.h"

#include "core/distributions/run_control.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/option_file.h"

#include "ui_topttarget_dlg.h"

#include <QCheckBox>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The option group's bit in the options-changed word.
constexpr unsigned TargetOptimizationGroupBit = 24;
} // namespace

TOptTargetDlg::TOptTargetDlg(QWidget *parent) : QDialog(parent), form(new Ui::TOptTargetDlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // The index of a button is the stored TargetOptimizationMode: mode 2 checks quantity[2], and
    // CmOk stores 2 when that button is checked.
    quantity[0] = form->rB_OPTTARGET_A;
    quantity[1] = form->rB_OPTTARGET_B;
    quantity[2] = form->rB_OPTTARGET_C;
    quantity[3] = form->rB_OPTTARGET_D;
    smoothing = form->cB_OPT_SPLINE;
    makeDefault = form->cbDefault;
    points = form->edit_OPT_NPOPT;
    connect(form->pbOk, &QPushButton::clicked, this, &TOptTargetDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TOptTargetDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TOptTargetDlg::CmHelp);
    if (OptionsRecord) {
        const int mode = OptionsRecord->TargetOptimizationMode;
        // A stored mode outside 0 to 3 would index past the array. No button is checked for it
        // here, and CmOk then leaves the mode as it is unless one is chosen.
        if (mode >= 0 && mode <= 3) quantity[mode]->setChecked(true);
        smoothing->setChecked(OptionsRecord->SplineOptimalTargetPlot != 0);
    }
    points->setText(QString::number(NPforOptimalTargetPlot));
}

TOptTargetDlg::~TOptTargetDlg()
{
    delete form;
}

void TOptTargetDlg::CmOk()
{
    if (OptionsRecord) {
        OptionsRecord->SplineOptimalTargetPlot = smoothing->isChecked() ? 1 : 0;
        for (int i = 0; i < 4; ++i)
            if (quantity[i]->isChecked()) OptionsRecord->TargetOptimizationMode = i;
    }
    // The input mask admits three digits at most (0 when empty).
    NPforOptimalTargetPlot = points->text().trimmed().toInt();
    // Marked after the values are stored, so that a save set off by the mark finds the new ones.
    if (makeDefault->isChecked()) MarkOptionsChanged(TargetOptimizationGroupBit);
    accept();
}

void TOptTargetDlg::CmCancel()
{
    reject();
}

void TOptTargetDlg::CmHelp()
{
    OpenWebSitePage("7_5/wavo++_7_5.pdf#page=92");
}
