#include "tools/calculators/tradiation_settings_dlg.h"

#include "core/numerics/implantation_engine.h"

#include <algorithm>

#include "core/distributions/text_tokens.h"
#include "core/state/options_record.h"
#include "files/option_file.h"
#include "files/setting_ranges.h"
#include "widgets/number_edits.h"

#include "ui_tradiation_settings_dlg.h"

#include <QCheckBox>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <initializer_list>

namespace {
// Index of the first checked button, -1 when none is.
int CheckedIndex(std::initializer_list<QRadioButton *> buttons)
{
    int i = 0;
    for (QRadioButton *b : buttons) {
        if (b->isChecked()) return i;
        ++i;
    }
    return -1;
}

void Check(std::initializer_list<QRadioButton *> buttons, int index)
{
    int i = 0;
    for (QRadioButton *b : buttons) b->setChecked(i++ == index);
}

// The number of a cell held to the range the option file reads it with: a
// number above low is kept up to high; anything else (also no number)
// becomes low.
double Clamped(const QLineEdit *edit, const NumberRange &range)
{
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || !(v > range.low)) return range.low;
    return v > range.high ? range.high : v;
}

int AtLeast(const QLineEdit *edit, int low)
{
    const int v = edit->text().trimmed().toInt(); // no integer reads as 0
    return v < low ? low : v;
}

double NumberOrZero(const QLineEdit *edit)
{
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}
} // namespace

TRadiationSettingsDlg::TRadiationSettingsDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form(new Ui::TRadiationSettingsDlg)
{
    form->setupUi(this);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    form->pbOk->setIcon(QIcon(":/sign_ok.png"));
    form->pbCancel->setIcon(QIcon(":/cancel.png"));
    SetScientificValidator(form->edit_RADOPT_OPT2, 0, 1);
    SetScientificValidator(form->edit_RADOPT_OPT3, 0, 1);
    SetScientificValidator(form->edit_RADOPT_OPT4, 0, 1e20);
    SetScientificValidator(form->edit_RADOPT_T12MIN, 0, 1e30);
    SetScientificValidator(form->edit_RADOPT_T12MAX, 0, 1e30);
    connect(form->pbOk, &QPushButton::clicked, this, &TRadiationSettingsDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TRadiationSettingsDlg::CmCancel);

    const OptionsRecordType &o = *OptionsRecord;
    form->cbDefault->setChecked(false);
    form->cB_RR_LAW->setChecked(o.Conservation != 0);
    form->edit_RADOPT_OPT0->setText(QString::number(o.Nimplant));
    form->edit_RADOPT_OPT1->setText(QString::number(o.Nfinal));
    form->edit_RADOPT_OPT5->setText(QString::number(o.NdistPlot));
    form->edit_RADOPT_OPT2->setText(numberZero(o.AbsErr, 'e', 3));
    form->edit_RADOPT_OPT3->setText(numberZero(o.RelErr, 'e', 3));
    form->edit_RADOPT_OPT4->setText(numberZero(o.Y_threshold, 'e', 3));
    form->edit_RADOPT_T12MIN->setText(numberZero(o.T12min, 'e', 1));
    form->edit_RADOPT_T12MAX->setText(numberZero(o.T12max, 'e', 1));
    Check({form->rB_RADOPT_0, form->rB_RADOPT_1, form->rB_RADOPT_2, form->rB_RADOPT_3, form->rB_RADOPT_4}, o.model);
    Check({form->rB_RAD_PLOT0, form->rB_RAD_PLOT1, form->rB_RAD_PLOT2}, o.IsotopesToPlot);
    Check({form->rB_RR_N, form->rB_RR_NZ, form->rB_RR_N2Z}, o.plot2D);
    // No integrator of the program takes the stiff models yet; a stored one
    // stays checked.
    form->rB_RADOPT_3->setEnabled(false);
    form->rB_RADOPT_4->setEnabled(false);
}

TRadiationSettingsDlg::~TRadiationSettingsDlg()
{
    delete form;
}

void TRadiationSettingsDlg::CmOk()
{
    OptionsRecordType &o = *OptionsRecord;
    const int model = CheckedIndex(
        {form->rB_RADOPT_0, form->rB_RADOPT_1, form->rB_RADOPT_2, form->rB_RADOPT_3, form->rB_RADOPT_4});
    if (model >= 0) o.model = model;
    const int plot = CheckedIndex({form->rB_RAD_PLOT0, form->rB_RAD_PLOT1, form->rB_RAD_PLOT2});
    if (plot >= 0) o.IsotopesToPlot = plot;
    const int axes = CheckedIndex({form->rB_RR_N, form->rB_RR_NZ, form->rB_RR_N2Z});
    if (axes >= 0) o.plot2D = axes;
    o.Nimplant = std::min(AtLeast(form->edit_RADOPT_OPT0, 2), ImplantationMaxPoints);
    o.Nfinal = std::min(AtLeast(form->edit_RADOPT_OPT1, 2), ImplantationMaxPoints);
    o.AbsErr = Clamped(form->edit_RADOPT_OPT2, Ranges::SolverAbsoluteError);
    o.RelErr = Clamped(form->edit_RADOPT_OPT3, Ranges::SolverRelativeError);
    o.Y_threshold = Clamped(form->edit_RADOPT_OPT4, Ranges::YieldThreshold);
    o.NdistPlot = AtLeast(form->edit_RADOPT_OPT5, int(Ranges::PlottedDistributions.low));
    // The decay network clamps and orders the half-life window before each
    // calculation.
    o.T12min = NumberOrZero(form->edit_RADOPT_T12MIN);
    o.T12max = NumberOrZero(form->edit_RADOPT_T12MAX);
    o.Conservation = form->cB_RR_LAW->isChecked() ? 1 : 0;
    if (form->cbDefault->isChecked()) MarkExtraOptionsChanged(1);
    accept();
}

void TRadiationSettingsDlg::CmCancel()
{
    reject();
}
