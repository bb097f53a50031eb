#include "tools/calculators/tradiation_settings_dlg.h"

#include "core/gui_services.h"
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
#include <QStringList>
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
// number above low is kept up to high, one at or below low becomes low. The
// cell holds a number (Unreadable is empty).
double Clamped(const QLineEdit *edit, const NumberRange &range)
{
    const double v = edit->text().trimmed().toDouble();
    if (!(v > range.low)) return range.low;
    return v > range.high ? range.high : v;
}

int AtLeast(const QLineEdit *edit, int low)
{
    const int v = edit->text().trimmed().toInt();
    return v < low ? low : v;
}

// The cells whose text is no number (integer cells: no integer), named as
// the window labels them. Such a text is not read as 0: an empty tolerance
// would become the smallest one, an empty half-life bound would count every
// nucleus as stable, and an empty number of points would end as 2, all
// without a word; the values in force stay instead.
QStringList Unreadable(const Ui::TRadiationSettingsDlg *form)
{
    const struct
    {
        const QLineEdit *edit;
        const char *name;
        bool integer;
    } cells[] = {{form->edit_RADOPT_OPT0, "N_Implant", true},
                 {form->edit_RADOPT_OPT1, "N_Decay", true},
                 {form->edit_RADOPT_OPT2, "AbsError", false},
                 {form->edit_RADOPT_OPT3, "RelError", false},
                 {form->edit_RADOPT_OPT4, "Y_thrshld", false},
                 {form->edit_RADOPT_T12MIN, "T1/2 min", false},
                 {form->edit_RADOPT_T12MAX, "T1/2 max", false},
                 {form->edit_RADOPT_OPT5, "Maximum number of one-dimensional distributions", true}};
    QStringList refused;
    for (const auto &cell : cells) {
        const QString text = cell.edit->text().trimmed();
        bool ok = false;
        if (cell.integer) {
            text.toInt(&ok);
        } else {
            const double v = text.toDouble(&ok);
            ok = ok && std::isfinite(v);
        }
        if (!ok) refused << QString("%1: \"%2\" is not a number.").arg(cell.name, text);
    }
    // The engine's results grid holds at most ImplantationMaxPoints points a
    // phase: more would be cut without a word, and the curves would end
    // before the time typed.
    for (const auto &cell : {cells[0], cells[1]}) {
        bool ok = false;
        const int points = cell.edit->text().trimmed().toInt(&ok);
        if (ok && points > ImplantationMaxPoints)
            refused << QString("%1: %2 is above %3 points.").arg(cell.name).arg(points).arg(ImplantationMaxPoints);
    }
    return refused;
}
} // namespace

TRadiationSettingsDlg::TRadiationSettingsDlg(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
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
    const QStringList refused = Unreadable(form);
    if (!refused.isEmpty()) {
        Gui().ShowTitledMessage(MessageKind::Warning, windowTitle(),
                                refused.join("\n") + "\nThe settings in force are kept.", this);
        return; // the dialog stays open for the cells to be corrected
    }
    OptionsRecordType &o = *OptionsRecord;
    const int model = CheckedIndex(
        {form->rB_RADOPT_0, form->rB_RADOPT_1, form->rB_RADOPT_2, form->rB_RADOPT_3, form->rB_RADOPT_4});
    if (model >= 0) o.model = model;
    const int plot = CheckedIndex({form->rB_RAD_PLOT0, form->rB_RAD_PLOT1, form->rB_RAD_PLOT2});
    if (plot >= 0) o.IsotopesToPlot = plot;
    const int axes = CheckedIndex({form->rB_RR_N, form->rB_RR_NZ, form->rB_RR_N2Z});
    if (axes >= 0) o.plot2D = axes;
    o.Nimplant = AtLeast(form->edit_RADOPT_OPT0, 2);
    o.Nfinal = AtLeast(form->edit_RADOPT_OPT1, 2);
    o.AbsErr = Clamped(form->edit_RADOPT_OPT2, Ranges::SolverAbsoluteError);
    o.RelErr = Clamped(form->edit_RADOPT_OPT3, Ranges::SolverRelativeError);
    o.Y_threshold = Clamped(form->edit_RADOPT_OPT4, Ranges::YieldThreshold);
    o.NdistPlot = AtLeast(form->edit_RADOPT_OPT5, int(Ranges::PlottedDistributions.low));
    // The decay network clamps and orders the half-life window before each
    // calculation.
    o.T12min = form->edit_RADOPT_T12MIN->text().trimmed().toDouble();
    o.T12max = form->edit_RADOPT_T12MAX->text().trimmed().toDouble();
    o.Conservation = form->cB_RR_LAW->isChecked() ? 1 : 0;
    if (form->cbDefault->isChecked()) MarkExtraOptionsChanged(1);
    accept();
}

void TRadiationSettingsDlg::CmCancel()
{
    reject();
}
