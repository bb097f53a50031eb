/*
 * Shows the charge states of one fragment beside the best combination a search finds, and can make
 * that combination the current setting. The dialog works on two copies of the fragment,
 * currentCopy and resultCopy. Calculate overwrites the second with the first and runs the search
 * on it; CmOk carries it back and on to the blocks. Both end in ValidNucleus, which redraws the
 * two sides and drops the result once the copies differ in nucleus, so resultValid decides what
 * may be accepted.
 */
#include "dialogs/nucleus/d_cn_charge_optimum.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/nucleus/scan_chooser_support.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/result_columns.h"
#include "transmission/charge_state_search.h"
#include "transmission/result_table.h"

#include "ui_d_cn_charge_optimum.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>

d_CN_chargeOptimum::ChargeSearch d_CN_chargeOptimum::Search = OptimizeChargeStateCombination;

QString StageChargesLine(const Creglage &fragment)
{
    QString line;
    for (int i = 0; i < fragment.stageCount; ++i) line += QString("%1+ ").arg(fragment.stageCharges[i]);
    return line;
}

QStringList SelectingBlockChargeRows(const Creglage &fragment, const char *separator)
{
    QStringList rows;
    // The walk starts behind the stripper; with no StripperBlock the loop is skipped and the
    // placeholder row remains.
    for (BLOCK *b = StripperBlock ? BLOCK::NextEnabled(StripperBlock) : nullptr; b; b = BLOCK::NextEnabled(b)) {
        if (!b->IsSelecting()) continue;
        const int i = b->chargeStateIndex;
        // A stage index outside the fragment's stages is shown fully stripped: with a stageCount
        // of 3, index 3 or -1 gives Z.
        const int q = i >= 0 && i < fragment.stageCount ? fragment.stageCharges[i] : fragment.Z;
        rows << QString("%1+%2%3").arg(q).arg(separator).arg(QString::fromLatin1(b->name ? b->name : ""));
    }
    if (rows.isEmpty()) rows << "No charge states";
    return rows;
}

d_CN_chargeOptimum::d_CN_chargeOptimum(QWidget *parent, Creglage *fragment, const char *title, int *result)
    : d_CN0_base_Dlg(parent, CurrentFragment, result, title), resultCopy(new Creglage(*fragment)),
      currentCopy(new Creglage(*fragment)), form(new Ui::d_CN_chargeOptimum)
{
    form->setupUi(this);
    // Qt::Dialog keeps the window type: flags without it turn a dialog with a
    // parent into a child widget drawn inside the parent's panels.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    PlaceBaseFrameOver(form->widget_cn);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    currentList = form->cmb_CN_CHARGE_COMBO;
    resultList = form->cmb_CN_CHARGE_COMBO_CALCUL;
    currentLine = form->label_CN_CHARGE;
    resultLine = form->label_CN_CHARGE_CALCUL;
    connect(form->pbOk, &QPushButton::clicked, this, &d_CN_chargeOptimum::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &d_CN_chargeOptimum::CmCancel);
    connect(form->pB_CN_CHARGE_CALCULATE, &QPushButton::clicked, this, &d_CN_chargeOptimum::CmCalculateCharge);
    ConnectNewSettingsToMainWindow(this);
    FillCurrentCombo();
    // ValidNucleus returns at once while validationOn is false, so the switches go on before the
    // check that sets the buttons.
    cellsOn = true;
    validationOn = true;
    ValidNucleus(false);
}

d_CN_chargeOptimum::~d_CN_chargeOptimum()
{
    delete form;
    delete resultCopy;
    delete currentCopy;
}

void d_CN_chargeOptimum::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    PlaceOver(baseFrame, form->widget_cn);
}

void d_CN_chargeOptimum::FillCurrentCombo()
{
    currentList->clear();
    currentList->addItems(SelectingBlockChargeRows(*currentCopy, "   "));
    currentList->setCurrentIndex(0);
    ValidNucleus(false);
}

void d_CN_chargeOptimum::ValidNucleus(bool mismatch)
{
    if (!validationOn) return;
    d_CN0_base_Dlg::ValidNucleus(mismatch);
    // A result holds only for the nucleus it was calculated for. While it holds, Calculate is
    // disabled; a different nucleus clears resultValid, which disables OK and empties the result
    // side below.
    if (currentCopy->IsSameNucleus(*resultCopy)) {
        form->pB_CN_CHARGE_CALCULATE->setEnabled(!resultValid);
    } else {
        resultValid = false;
        form->pB_CN_CHARGE_CALCULATE->setEnabled(true);
    }
    form->pbOk->setEnabled(resultValid);
    resultList->setEnabled(resultValid);
    currentLine->setText(StageChargesLine(*currentCopy));
    resultList->clear();
    if (resultValid) {
        resultList->addItems(SelectingBlockChargeRows(*resultCopy, "  "));
        resultList->setCurrentIndex(0);
        resultLine->setText(StageChargesLine(*resultCopy));
    } else {
        resultLine->setText(" ");
    }
}

void d_CN_chargeOptimum::CmCalculateCharge()
{
    *resultCopy = *currentCopy;
    // The copy above made the nuclei equal, so ValidNucleus keeps the new result. A search value
    // of 0 or less leaves resultValid as it was.
    if (Search(resultCopy, false) > 0) resultValid = true;
    ValidNucleus(false);
}

void d_CN_chargeOptimum::CmOk()
{
    if (!resultValid || !validationOn) return;
    *currentCopy = *resultCopy;
    // SetBlockChargesFromFragment takes no argument, so the chosen combination stands in
    // SettingFragment just for that call, and the kept copy then restores the setting.
    const Creglage kept(*SettingFragment);
    *SettingFragment = *currentCopy;
    SetBlockChargesFromFragment();
    *SettingFragment = kept;
    SettingFragment->SetChargesFromZminusQ();
    if (!OptionsRecord->ChargeStateMode) {
        OptionsRecord->ChargeStateMode = 1;
        if (NPcharge_states != DistributionPointCount)
            SetDistributionPointCount(NPcharge_states);
        ClearResultTable();
        QMessageBox::warning(this, "Option is changed!", "Charge state option\nhas been turned on!",
                             QMessageBox::Ok);
    }
    emit sendNewSettings();
    currentCopy->SetChargesFromZminusQ();
    ValidNucleus(false);
    // ValidNucleus has just enabled OK again because the result is still valid; switching it off
    // must come last, so that the same result isn't accepted twice.
    form->pbOk->setEnabled(false);
}

void d_CN_chargeOptimum::CmCancel()
{
    reject();
}
