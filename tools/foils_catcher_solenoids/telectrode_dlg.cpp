/*
 * Edits the six numbers of one SolenoidElectrode. The constructor copies them from the record into
 * text cells, and CmOk reads the cells back into the same record. Nothing is written in between,
 * so CmCancel has nothing to restore. The record must exist for as long as the dialog does, and
 * the pointer must not be null because the constructor reads through it.
 */
#include "tools/foils_catcher_solenoids/telectrode_dlg.h"

#include "ui_telectrode_dlg.h"

#include "core/distributions/text_tokens.h"
#include "optics/solenoid.h"
#include "widgets/number_edits.h"

#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Endings of the cells' object names in the form. The constructor finds each cell by name to give
// it a validator, so renaming a cell there means changing its entry here too.
const char *const Suffixes[6] = {"LENGTH", "IN_RAD", "OUT_RAD", "CENTER", "IN_POT", "OUT_POT"};
}

TElectrodeDlg::TElectrodeDlg(QWidget *parent, SolenoidElectrode *electrode)
    : QDialog(parent), electrode(electrode), form(new Ui::TElectrodeDlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // The range is wide and admits negative numbers, which the centre offset and the potentials
    // may need.
    for (const char *suffix : Suffixes)
        if (auto *edit = findChild<QLineEdit *>(QString("edit_ELECTRODE_") + suffix))
            SetNumberValidator(edit, -10000000, 10000000, 4);
    connect(form->pbCancel, &QPushButton::clicked, this, &TElectrodeDlg::CmCancel);
    connect(form->pbOk, &QPushButton::clicked, this, &TElectrodeDlg::CmOk);
    form->edit_ELECTRODE_LENGTH->setText(numberZero(electrode->Length, 'f', 3, 10));
    form->edit_ELECTRODE_IN_RAD->setText(numberZero(electrode->RadiusIn, 'f', 3, 10));
    form->edit_ELECTRODE_OUT_RAD->setText(numberZero(electrode->RadiusOut, 'f', 3, 10));
    form->edit_ELECTRODE_CENTER->setText(numberZero(electrode->Center, 'f', 3, 10));
    form->edit_ELECTRODE_IN_POT->setText(numberZero(electrode->VoltageIn, 'f', 1, 10));
    form->edit_ELECTRODE_OUT_POT->setText(numberZero(electrode->VoltageOut, 'f', 1, 10));
}

TElectrodeDlg::~TElectrodeDlg() = default;

void TElectrodeDlg::CmCancel()
{
    reject();
}

void TElectrodeDlg::CmOk()
{
    // Each value is taken from its text, so it carries the decimals shown: a length of 12.34567
    // appears as 12.346 and is stored as 12.346 on OK. The potentials are shown with one decimal.
    electrode->Length = EditNumber(form->edit_ELECTRODE_LENGTH);
    electrode->RadiusIn = EditNumber(form->edit_ELECTRODE_IN_RAD);
    electrode->RadiusOut = EditNumber(form->edit_ELECTRODE_OUT_RAD);
    electrode->Center = EditNumber(form->edit_ELECTRODE_CENTER);
    electrode->VoltageIn = EditNumber(form->edit_ELECTRODE_IN_POT);
    electrode->VoltageOut = EditNumber(form->edit_ELECTRODE_OUT_POT);
    accept();
}
