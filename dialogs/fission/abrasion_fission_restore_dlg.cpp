/*
 * Shows the saved set held in the AbrasionFission record without changing it. The constructor does
 * all the work: it locks the widgets and fills them from the saved nuclei, region bits and beam.
 * The slots merely report the answer; on acceptance the caller performs the restore.
 */
#include "dialogs/fission/abrasion_fission_restore_dlg.h"

#include "core/distributions/text_tokens.h"
#include "reactions/abrasion_fission_settings.h"

#include "ui_abrasion_fission_restore_dlg.h"

#include <QIcon>

TAbrasionFissionRestoreDlg::TAbrasionFissionRestoreDlg(QWidget *parent)
    : QDialog(parent), form(new Ui::TAbrasionFissionRestoreDlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    connect(form->pbOk, &QPushButton::clicked, this, &TAbrasionFissionRestoreDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TAbrasionFissionRestoreDlg::CmCancel);

    QRadioButton *radios[3] = {form->rB_AF_RB_LOW, form->rB_AF_RB_MID, form->rB_AF_RB_HIGH};
    QCheckBox *boxes[3] = {form->cB_AF_CHECKBOX_USE_LOW, form->cB_AF_CHECKBOX_USE_MID,
                           form->cB_AF_CHECKBOX_USE_HIGH};
    QPushButton *buttons[3] = {form->pB_AF_FISSILE_PUT_LOW, form->pB_AF_FISSILE_PUT_MID,
                               form->pB_AF_FISSILE_PUT_HIGH};
    QLineEdit *energies[3] = {form->edit_AF_EX_LOW, form->edit_AF_EX_MID, form->edit_AF_EX_HIGH};
    QLineEdit *sections[3] = {form->edit_AF_CS_LOW, form->edit_AF_CS_MID, form->edit_AF_CS_HIGH};
    // The global is read directly and not created on demand, so it may be null; the dialog then
    // opens locked and unfilled, with a sum of 0.
    const AbrasionFissionSettings *record = AbrasionFission;
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        radios[i]->setEnabled(false);
        boxes[i]->setEnabled(false);
        buttons[i]->setEnabled(false);
        energies[i]->setReadOnly(true);
        sections[i]->setReadOnly(true);
        const AF_FissileNucleus *n = record ? record->savedNucleus[i] : nullptr;
        // A region without a saved nucleus stays locked but unfilled and adds nothing to the sum.
        if (!n) continue;
        radios[i]->setChecked(i == record->subMechanism);
        // Bit i of hmlBits stands for region i: 6 (binary 110) ticks middle and high, and just
        // those two enter the sum.
        const bool used = (record->hmlBits >> i) & 1;
        boxes[i]->setChecked(used);
        buttons[i]->setText(QString::fromLatin1(n->GetName(0)).trimmed());
        energies[i]->setText(numberZero(n->meanExcitation, 'f', 1));
        sections[i]->setText(n->weight > 0.1 || n->weight == 0 ? numberZero(n->weight, 'f', 1)
                                                                : numberZero(n->weight, 'e', 1));
        if (used) sum += n->weight;
    }
    form->label_AF_SUM_CS_STATIC->setText(numberZero(sum, 'f', 3));
    if (record && record->savedBeam) {
        const BeamSnapshot &beam = *record->savedBeam;
        // The target is kept as a Z alone, so its symbol comes from a temporary element.
        // fromLatin1 copies the text before that element is gone.
        form->label_AA_REACTION->setText(QString::fromLatin1(beam.beam.GetName(10)) +
                                         tr(" (%1 MeV/u)  +  ").arg(QString::number(beam.energy)) +
                                         QString::fromLatin1(Celement(beam.targetZ, -1, 0, true).GetName(7)).trimmed());
    }
}

TAbrasionFissionRestoreDlg::~TAbrasionFissionRestoreDlg()
{
    delete form;
}
