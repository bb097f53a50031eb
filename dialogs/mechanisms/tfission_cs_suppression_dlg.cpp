/*
 * Edits two suppression values that are checked and stored as a pair. The constructor fills the
 * cells from the options record, and CmOk parses both before it writes either. Its accept makes
 * exec return 1, by which the fission properties dialog knows that it must signal the change.
 */
#include "dialogs/mechanisms/tfission_cs_suppression_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/state/options_record.h"
#include "files/option_file.h"
#include "reactions/fission_model_checks.h"
#include "widgets/number_edits.h"
#include "widgets/platform.h"

#include "ui_tfission_cs_suppression_dlg.h"

#include <QDoubleValidator>
#include <QIcon>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

namespace {
// The option group "FisCS_suppression".
constexpr unsigned FisCSSuppressionGroup = 20;
} // namespace

TFissionCS_SuppressionDlg::TFissionCS_SuppressionDlg(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form(new Ui::TFissionCS_SuppressionDlg)
{
    InitAppResources();
    form->setupUi(this);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // Supplies the values to show when there is no options record.
    const OptionsRecordType defaults;
    const OptionsRecordType &o = OptionsRecord ? *OptionsRecord : defaults;
    // Index 0 is the global value and index 1 the one for TKE; CmOk uses the same order.
    QLineEdit *cells[2] = {form->edit_CS_SUP_ALL, form->edit_CS_SUP_TKE};
    const double values[2] = {o.FisCS_Global, o.FisCS_TKE};
    for (int i = 0; i < 2; ++i) {
        auto *validator = new QDoubleValidator(FissionRanges::Suppression.low,
                                               FissionRanges::Suppression.high, 4, cells[i]);
        // The C locale makes the validator expect a decimal point whatever the system's settings.
        validator->setLocale(QLocale::c());
        cells[i]->setValidator(validator);
        cells[i]->setText(numberZero(values[i], 'e', 3));
    }
    connect(form->pbOk, SIGNAL(clicked()), this, SLOT(CmOk()));
    connect(form->pbCancel, SIGNAL(clicked()), this, SLOT(CmCancel()));
}

TFissionCS_SuppressionDlg::~TFissionCS_SuppressionDlg()
{
    delete form;
}

void TFissionCS_SuppressionDlg::CmOk()
{
    QLineEdit *cells[2] = {form->edit_CS_SUP_ALL, form->edit_CS_SUP_TKE};
    // Collected first, so that a good first cell is not stored when the second is refused.
    double read[2];
    for (int i = 0; i < 2; ++i) {
        read[i] = EditNumber(cells[i]);
        if (!SuppressionValueAccepted(read[i])) {
            QMessageBox::warning(this, "Check cells!", "Value range:  0<x<1");
            return;
        }
    }
    // Without an options record the numbers are dropped, but the dialog still closes as accepted.
    if (OptionsRecord) {
        OptionsRecord->FisCS_Global = read[0];
        OptionsRecord->FisCS_TKE = read[1];
    }
    accept();
    if (form->cbDefault->isChecked()) MarkOptionsChanged(FisCSSuppressionGroup);
}

void TFissionCS_SuppressionDlg::CmCancel()
{
    reject();
}
