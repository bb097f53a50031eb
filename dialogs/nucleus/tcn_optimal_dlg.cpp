/*
 * Adds three choices to the base's nucleus selection and hands them back through the caller's
 * integers. The constructor sets the boxes from the caller's and the global settings while cellsOn
 * is false; afterwards the charge box switches the base's set button on and off. On OK the base
 * judges the nucleus first, and the choices are stored only if it accepts.
 */
#include "dialogs/nucleus/tcn_optimal_dlg.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "design/topttarget_dlg.h"
#include "optics/chain_queries.h"

#include "ui_tcn_optimal_dlg.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr int NotOffered = -777;
}

TCNoptimalDlg::TCNoptimalDlg(QWidget *parent, Creglage *fragment, const char *title, int *result,
                             int *secondaryReactions, int *energyDependent, int *optimiseCharges)
    : d_CN2_base_Dlg(parent, fragment, result, title), secondaryReactions(secondaryReactions),
      energyDependent(energyDependent), optimiseCharges(optimiseCharges), form(new Ui::TCNoptimalDlg)
{
    // setupUi puts the form's own title on the window, so the title set by the base is saved first
    // and restored when the caller gave one.
    const QString baseTitle = windowTitle();
    form->setupUi(this);
    if (title) setWindowTitle(baseTitle);
    secondaryBox = form->cB_CN_SECREACTIONS;
    chargeBox = form->cB_CN_OPT_CHARGE;
    fixed = form->rB_CN_RB_FIXED;
    dependent = form->rB_CN_RB_DEPENDENT;
    // Qt::Dialog keeps the window type: flags without it turn a dialog with a
    // parent into a child widget drawn inside the parent's panels.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    PlaceContainerOver(form->widget_cn);
    connect(form->pbOk, &QPushButton::clicked, this, &TCNoptimalDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TCNoptimalDlg::CmCancel);
    connect(form->cB_CN_OPT_CHARGE, &QCheckBox::clicked, this, &TCNoptimalDlg::CmChargeBox);
    connect(form->pB_CN_TARGET_OPTIONS, &QPushButton::clicked, this, &TCNoptimalDlg::CmTargetOptimization);

    cellsOn = false;
    int secondary = SecondaryReactions;
    if (Projectile->energy > 200) secondary = 1;
    *secondaryReactions = secondary;
    secondaryBox->setChecked(secondary == 1);
    const int charges = *optimiseCharges;
    if (charges == NotOffered)
        chargeBox->setEnabled(false);
    else
        chargeBox->setChecked(charges == 1);
    // The start is the fixed choice whatever the caller's variable holds; that variable is written
    // on OK but not read.
    fixed->setChecked(true);
    dependent->setChecked(false);
    dependent->setEnabled(OptionsRecord->Reaction == 3);
    cellsOn = true;
    // When the charge choice is not offered, the set button is left as the base has it, here and
    // in CmChargeBox.
    if (charges != NotOffered) UpdateSetButton();
}

TCNoptimalDlg::~TCNoptimalDlg()
{
    delete form;
}

void TCNoptimalDlg::UpdateSetButton()
{
    setButton->setEnabled(OptionsRecord->ChargeStateMode && !chargeBox->isChecked());
    updateGeometry();
}

void TCNoptimalDlg::resizeEvent(QResizeEvent *event)
{
    // The base's container is not in the form's layout, so it has to be moved over its placeholder
    // on each resize.
    PlaceOver(container, form->widget_cn);
    d_CN2_base_Dlg::resizeEvent(event);
}

void TCNoptimalDlg::CmChargeBox()
{
    if (cellsOn && *optimiseCharges != NotOffered) UpdateSetButton();
}

void TCNoptimalDlg::CmTargetOptimization()
{
    TOptTargetDlg options(nullptr);
    options.exec();
}

void TCNoptimalDlg::CmCancel()
{
    reject();
}

void TCNoptimalDlg::CmOk()
{
    d_CN2_base_Dlg::CmOk();
    // A refused nucleus keeps the dialog open with the caller's three variables untouched by this
    // OK.
    if (!accepted) return;
    *secondaryReactions = secondaryBox->isChecked() ? 1 : 0;
    *energyDependent = dependent->isChecked() ? 1 : 0;
    *optimiseCharges = chargeBox->isChecked() ? 1 : 0;
    accept();
}
