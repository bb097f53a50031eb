/*
 * Shows six plot options from the global options record and writes them back when the user
 * accepts. Eleven radio buttons lie in one array as four consecutive groups, and a button's
 * position within its group is the stored value. The constructor and CmOk must therefore use the
 * same group starts and sizes: 0, 3, 6, 8 and 3, 3, 2, 3. The quadrupole copy is separate: it is
 * sent to the main window at once and does not wait for OK.
 */
#include "plots/tmatrix_envelope_dlg.h"

#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/ini_settings.h"
#include "widgets/get_main_window.h"

#include "ui_tmatrix_envelope_dlg.h"

#include <QCheckBox>
#include <QAbstractButton>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {
// Index of the checked button among n, -1 for none.
int CheckedIndex(QAbstractButton *const *buttons, int n)
{
    for (int i = 0; i < n; ++i)
        if (buttons[i]->isChecked()) return i;
    return -1;
}

void Check(QAbstractButton *const *buttons, int n, int index)
{
    if (index >= 0 && index < n) buttons[index]->setChecked(true);
}
} // namespace

TMatrixEnvelopeDlg::TMatrixEnvelopeDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form(new Ui::TMatrixEnvelopeDlg)
{
    form->setupUi(this);
    // The order here defines the stored numbers: rB_MATENV_LOCAL is entry 4, its group starts at
    // 3, so it stands for EnvelopeMatrix = 1. Reordering the list would change the meaning of
    // saved options.
    QAbstractButton *all[11] = {form->rB_MATENV_X,    form->rB_MATENV_Y,     form->rB_MATENV_XY,
                                form->rB_MATENV_GLOB, form->rB_MATENV_LOCAL, form->rB_MATENV_GLOB_LOCAL,
                                form->rB_MATENV_MM,   form->rB_MATENV_CM,    form->rB_MATENV_DIAG,
                                form->rB_MATENV_OFFDIAG, form->rB_MATENV_DIAGBOTH};
    std::copy(all, all + 11, buttons);
    connect(form->pbCancel, &QPushButton::clicked, this, &TMatrixEnvelopeDlg::CmCancel);
    connect(form->pB_MATENV_PLOT, &QPushButton::clicked, this, &TMatrixEnvelopeDlg::CmOk);
    connect(form->pB_MATENV_QUADSCRATCH, &QPushButton::clicked, this, &TMatrixEnvelopeDlg::CmMakeScratchQuad);
    // The text form of connect finds the slot by name at run time, as QMainWindow itself does not
    // declare it. Without a main window the signal has no receiver.
    if (QMainWindow *main = GetMainWindow())
        connect(this, SIGNAL(sendSaveQuadFields()), main, SLOT(CmSaveQuadFields()));
    // An index outside its group (a hand-edited ini file) checks nothing there.
    Check(buttons, 3, OptionsRecord->EnvelopeXY);
    Check(buttons + 3, 3, OptionsRecord->EnvelopeMatrix);
    Check(buttons + 6, 2, OptionsRecord->EnvelopeDimension);
    Check(buttons + 8, 3, OptionsRecord->EnvelopeDiagonal);
    form->cB_MATENV_L_ROW->setChecked(OptionsRecord->EnvelopeL != 0);
    form->cB_MATENV_QUAD->setChecked(OptionsRecord->EnvelopePlotQuads != 0);
}

TMatrixEnvelopeDlg::~TMatrixEnvelopeDlg()
{
    delete form;
}

void TMatrixEnvelopeDlg::CmOk()
{
    int *fields[4] = {&OptionsRecord->EnvelopeXY, &OptionsRecord->EnvelopeMatrix, &OptionsRecord->EnvelopeDimension,
                      &OptionsRecord->EnvelopeDiagonal};
    const int starts[4] = {0, 3, 6, 8}, counts[4] = {3, 3, 2, 3};
    for (int g = 0; g < 4; ++g) {
        const int i = CheckedIndex(buttons + starts[g], counts[g]);
        // A group with no checked button gives -1 and keeps its stored value, so an out-of-range
        // option survives OK until the user picks a button.
        if (i >= 0) *fields[g] = i;
    }
    OptionsRecord->EnvelopeL = form->cB_MATENV_L_ROW->isChecked() ? 1 : 0;
    OptionsRecord->EnvelopePlotQuads = form->cB_MATENV_QUAD->isChecked() ? 1 : 0;
    // Comes after the six assignments, so the settings are written with the new choices.
    if (form->cbDefault->isChecked()) WriteIniSettings();
    accept();
}

void TMatrixEnvelopeDlg::CmCancel()
{
    reject();
}

void TMatrixEnvelopeDlg::CmMakeScratchQuad()
{
    emit sendSaveQuadFields();
    // One copy per opening of the dialog: nothing here enables the button again.
    form->pB_MATENV_QUADSCRATCH->setEnabled(false);
}
