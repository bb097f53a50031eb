#include "dialogs/nucleus/tcn_optimal_dlg.h"

#include "core/state/options_record.h"

#include "ui_tcn_optimal_dlg.h"

namespace {
constexpr int ChoiceOff = -777;
}

TCNoptimalDlg::TCNoptimalDlg(QWidget *parent, Creglage *fragment, const QString &title, int *result,
                             int &secondaryReactions, int &energyDependent, int &chargeOptimum)
    : ChargeStateChooser(parent, fragment, result), form(new Ui::TCNoptimalDlg),
      secondaryReactions(secondaryReactions), energyDependent(energyDependent), chargeOptimum(chargeOptimum)
{
    form->setupUi(this);
    Bind(form->spinZ, form->spinA, form->buttonPick, title);
    BindStages(form->formStages);
    form->checkSecondary->setChecked(secondaryReactions > 0);
    form->checkEnergyDependent->setChecked(energyDependent > 0);
    form->checkEnergyDependent->setEnabled(OptionsRecord && OptionsRecord->Reaction == 3);
    form->checkChargeOptimum->setChecked(chargeOptimum > 0);
    form->checkChargeOptimum->setEnabled(chargeOptimum != ChoiceOff);
}

TCNoptimalDlg::~TCNoptimalDlg()
{
    delete form;
}

void TCNoptimalDlg::Apply()
{
    ChargeStateChooser::Apply();
    secondaryReactions = form->checkSecondary->isChecked() ? 1 : 0;
    energyDependent =
        form->checkEnergyDependent->isEnabled() && form->checkEnergyDependent->isChecked() ? 1 : 0;
    if (chargeOptimum != ChoiceOff) chargeOptimum = form->checkChargeOptimum->isChecked() ? 1 : 0;
}
