#include "dialogs/mechanisms/tcharge_states_suppression_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/state/globals.h"
#include "core/value_checks.h"
#include "files/option_file.h"
#include "widgets/platform.h"

#include "ui_tcharge_states_suppression_dlg.h"

#include <QDoubleValidator>
#include <QIcon>
#include <QMessageBox>

namespace {
// The option group "ChargeSuppression".
constexpr unsigned ChargeSuppressionGroup = 19;
double *const Values[4] = {&FragmentIndivid, &FragmentTotal, &BeamIndivid, &BeamTotal};
// What the cells take, as the option file and the project read them:
// above 0 and below 1.
const NumberRange &Range = Ranges::OpenFraction;
} // namespace

TChargeStatesSuppressionDlg::TChargeStatesSuppressionDlg(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form(new Ui::TChargeStatesSuppressionDlg)
{
    InitAppResources();
    form->setupUi(this);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    cells[0] = form->edit_CHARGE_SUP_IF;
    cells[1] = form->edit_CHARGE_SUP_TF;
    cells[2] = form->edit_CHARGE_SUP_IB;
    cells[3] = form->edit_CHARGE_SUP_TB;
    makeDefault = form->cbDefault;
    for (int i = 0; i < 4; ++i) {
        // Typing takes 0 to 10; OK holds each value to 0 < x < 1.
        auto *validator = new QDoubleValidator(0, 10, 4, cells[i]);
        // The cells are written and read with a decimal point: a validator of
        // a comma-locale desktop would refuse every number shown here and
        // leave no limit typable.
        validator->setLocale(QLocale::c());
        cells[i]->setValidator(validator);
        cells[i]->setText(numberZero(*Values[i], 'e', 3));
    }
    connect(form->pbOk, &QPushButton::clicked, this, &TChargeStatesSuppressionDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TChargeStatesSuppressionDlg::CmCancel);
}

TChargeStatesSuppressionDlg::~TChargeStatesSuppressionDlg()
{
    delete form;
}

void TChargeStatesSuppressionDlg::CmOk()
{
    double read[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        read[i] = cells[i]->text().trimmed().toDouble(&ok);
        if (!ok || !Range.Holds(read[i])) { // an empty or unreadable cell counts as 0
            QMessageBox::information(this, "Check cells!", "Value range:  0 < x < 1");
            cells[i]->setFocus();
            return;
        }
    }
    for (int i = 0; i < 4; ++i) *Values[i] = read[i];
    accept();
    if (makeDefault->isChecked()) MarkOptionsChanged(ChargeSuppressionGroup);
}

void TChargeStatesSuppressionDlg::CmCancel()
{
    reject();
}
