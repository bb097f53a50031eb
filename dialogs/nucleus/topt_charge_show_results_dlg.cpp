/*
 * Shows the current and the best charge-state combination and applies the best one to the
 * separator. CmAccept does the work: it switches the charge-state option on if needed, sets the
 * block charges, emits sendNewSettings and copies best over current. CmOk calls it and closes the
 * dialog only if the two records are then equal. A single-shot timer started in the constructor
 * calls CmOk as well, so the dialog goes on without the user. The caller's result word ends as 1
 * after a plain accept and 2 after an accept that closes.
 */
#include "dialogs/nucleus/topt_charge_show_results_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/nucleus/d_cn_charge_optimum.h"
#include "dialogs/nucleus/scan_chooser_support.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/result_columns.h"

#include "ui_topt_charge_show_results_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

TOptChargeShowResultsDlg::TOptChargeShowResultsDlg(QWidget *parent, Creglage *current, Creglage *best, int *result,
                                                   double maximumRate, double optimumThickness)
    : QDialog(parent), maximumRate(maximumRate), optimumThickness(optimumThickness), result(result),
      current(current), best(best), form(new Ui::TOptChargeShowResultsDlg)
{
    form->setupUi(this);
    currentLine = form->label_CN_CHARGE_CURRENT_STATIC;
    resultLine = form->label_CN_CHARGE_CALCUL_STATIC;
    resultList = form->cmb_CN_CHARGE_CALCUL_COMBO;
    currentList = form->cmb_CN_CHARGE_STATE_STRING;
    // Qt::Dialog keeps the window type: flags without it turn a dialog with a
    // parent (the main window, in the optimum-target command) into a child
    // widget drawn inside the parent's panels.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    connect(form->pB_CNOPT_ACCEPTREPEAT, &QPushButton::clicked, this, &TOptChargeShowResultsDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TOptChargeShowResultsDlg::CmCancel);
    connect(form->pB_CNOPT_ACCEPT, &QPushButton::clicked, this, &TOptChargeShowResultsDlg::CmAccept);
    ConnectNewSettingsToMainWindow(this);

    QString reaction;
    if (Projectile)
        reaction = QString::asprintf("%s(%.1f MeV/u) + ", Projectile->GetName(10), Projectile->energy);
    // A target without thickness shows a blank where its formula stands.
    const bool target = BlockThickness(TargetBlock) > 0;
    reaction += target ? TargetBlock->material->Label(0, false) : QString(" ");
    form->label_OPTCS_REACTION->setText(reaction);
    form->label_OPTCS_FRAGMENT->setText(QString::fromLatin1(current->GetName(10)));
    form->label_OPTCS_THICK->setText(numberZero(optimumThickness, 'e', 2));
    form->label_OPTCS_RATE->setText(numberZero(maximumRate, 'e', 2));
    ShowCombinations();
    // The marker is overwritten with 0 at once, so a cancelled batch run hands back 0 and not
    // -777.
    if (result && *result == -777) {
        *result = 0;
        delay = 50;
    }
    // The shot is bound to this object, so destroying the dialog before the delay is over drops
    // the call.
    QTimer::singleShot(delay, this, &TOptChargeShowResultsDlg::CmOk);
}

TOptChargeShowResultsDlg::~TOptChargeShowResultsDlg()
{
    delete form;
}

void TOptChargeShowResultsDlg::ShowCombinations()
{
    // Equal records mean nothing is left to apply. CmAccept makes them equal before calling this,
    // which is how its button turns grey.
    if (current->IsSame(*best)) {
        applied = true;
        form->pB_CNOPT_ACCEPT->setEnabled(false);
    } else {
        form->pB_CNOPT_ACCEPT->setEnabled(!applied);
    }
    QString now, found;
    for (int i = 0; i < current->stageCount; ++i) {
        now += QString::asprintf("%d+ ", current->stageCharges[i]);
        // A best record with fewer stages (none stored yet) would be read
        // past its array: its charge there is Z, as for an ion without stages.
        found += QString::asprintf("%d+ ", i < best->stageCount ? best->stageCharges[i] : best->Z);
        // Keeps the two lines short: with four characters for each stage, as in "20+ ", the loop
        // ends after the 48th stage at 192 characters.
        if (now.size() > 190 || found.size() > 190) break;
    }
    currentLine->setText(now);
    resultLine->setText(found);
    resultList->clear();
    currentList->clear();
    currentList->addItems(SelectingBlockChargeRows(*current, "   "));
    resultList->addItems(SelectingBlockChargeRows(*best, "   "));
    currentList->setCurrentIndex(0);
    resultList->setCurrentIndex(0);
}

void TOptChargeShowResultsDlg::CmAccept()
{
    // Before the program's settings exist (no options record, no setting
    // fragment) there is nothing to apply the combination to: both are read
    // below through their pointers.
    if (!OptionsRecord || !SettingFragment) return;
    // The question comes only when the option is off and the combinations differ. After No nothing
    // is applied, the records stay different, and CmOk therefore leaves the dialog open.
    if (!OptionsRecord->ChargeStateMode && !current->IsSame(*best)) {
        if (QMessageBox::question(this, "Turn on ?!",
                                  "The Charge State option is not turned on!\nDo you want to turn that on?",
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        OptionsRecord->ChargeStateMode = 1;
        if (NPcharge_states != DistributionPointCount) SetDistributionPointCount(NPcharge_states);
    }
    // SetBlockChargesFromFragment takes no argument, so the best record stands in the setting
    // fragment during the call and the kept copy is put back right after it.
    const Creglage kept(*SettingFragment);
    *SettingFragment = *best;
    SetBlockChargesFromFragment();
    *SettingFragment = kept;
    // Goes through the selecting blocks from the stripper on and makes the new charges the saved
    // ones too. The search resumes from the next enabled block, so that the walk moves on past b.
    for (BLOCK *b = StripperBlock ? BLOCK::FindSelectingForward(StripperBlock, false) : nullptr; b;) {
        if (auto *o = dynamic_cast<BLOCK_Optic *>(b)) o->SavedElectrons = o->electrons;
        BLOCK *next = BLOCK::NextEnabled(b);
        b = next ? BLOCK::FindSelectingForward(next, false) : nullptr;
    }
    // A plain accept leaves 1 here; CmOk raises it to 2.
    if (result) *result = 1;
    emit sendNewSettings();
    *current = *best;
    ShowCombinations();
}

void TOptChargeShowResultsDlg::CmOk()
{
    CmAccept();
    // CmAccept returns nothing and may leave early, so the equality it creates at its end serves
    // as the test of success.
    if (current->IsSame(*best)) {
        if (result) *result = 2;
        accept();
    }
}

void TOptChargeShowResultsDlg::CmCancel()
{
    reject();
}

void TOptChargeShowResultsDlg::EvTimer(uint)
{
    CmOk();
}
