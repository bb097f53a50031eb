#include "dialogs/nucleus/tcn_optimal_dlg.h"

#include "core/state/options_record.h"

#include "ui_tcn_optimal_dlg.h"

namespace {
constexpr int ChoiceOff = -777;
}

TCNoptimalDlg::TCNoptimalDlg(QWidget *parent, Creglage *fragment, const QString &title, int *result,
                             int &secondaryReactions, int &energyDependent, int &chargeOptimum)
    : d_CN2_base_Dlg(parent, fragment, result, nullptr), form(new Ui::TCNoptimalDlg),
      secondaryReactions(secondaryReactions), energyDependent(energyDependent), chargeOptimum(chargeOptimum)
{
    cellsOn = false;
    validationOn = false;
    form->setupUi(this);
    PlaceContainerOver(form->frame_cn);
    setWindowTitle(title);
    connect(form->buttonBox, &QDialogButtonBox::accepted, this, &TCNoptimalDlg::CmOk);
    connect(form->buttonBox, &QDialogButtonBox::rejected, this, &TCNoptimalDlg::CmCancel);
    form->checkSecondary->setChecked(secondaryReactions > 0);
    form->checkEnergyDependent->setChecked(energyDependent > 0);
    form->checkEnergyDependent->setEnabled(OptionsRecord && OptionsRecord->Reaction == 3);
    form->checkChargeOptimum->setChecked(chargeOptimum > 0);
    form->checkChargeOptimum->setEnabled(chargeOptimum != ChoiceOff);
    cellsOn = true;
    validationOn = true;
    ValidNucleus(false);
}

TCNoptimalDlg::~TCNoptimalDlg()
{
    delete form;
}

void TCNoptimalDlg::CmCancel()
{
    reject();
}

void TCNoptimalDlg::CmOk()
{
    d_CN2_base_Dlg::CmOk();
    if (!accepted) return;
    secondaryReactions = form->checkSecondary->isChecked() ? 1 : 0;
    energyDependent =
        form->checkEnergyDependent->isEnabled() && form->checkEnergyDependent->isChecked() ? 1 : 0;
    if (chargeOptimum != ChoiceOff) chargeOptimum = form->checkChargeOptimum->isChecked() ? 1 : 0;
    accept();
}
