/*
 * Shows the global TargetWedgeSettings record in edit cells and writes the cells back when CmOk
 * accepts them. The constructor compares the kicker's TuningMode with RFOptLastMode, the mode of
 * the last accepted run, and then either keeps the stored ranges (ShowLocal) or sets fresh ones
 * (CmLocal). CmLocal and CmBrowse change globals at once, so their results outlive a Cancel, while
 * typed text reaches the record only through CmOk. CmOk checks the range and weight cells before
 * it stores anything, and then orders the ranges.
 */
#include "dialogs/blocks/rf/trfopt_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/value_checks.h"
#include "dialogs/blocks/block_base_dlg.h"
#include "files/global_state.h"
#include "files/option_file.h"
#include "optics/block.h"
#include "optics/block_kicker.h"
#include "widgets/dialog_keys.h"
#include "widgets/number_edits.h"
#include "widgets/platform.h"

#include "ui_trfopt_dlg.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Bit of the options-changed word for the group "DataTW".
constexpr unsigned DataTWGroupBit = 25;

// A whole-number cell (its mask lets only up to three digits in): an empty
// cell reads 0.
double MaskedNumber(const QLineEdit *cell)
{
    double x = 0;
    TakeCellNumber(cell, Ranges::Finite, x, true);
    return x;
}

// A point count: the truncated cell value when above 1, else 1.
int32_t CellCount(const QLineEdit *cell)
{
    const double x = MaskedNumber(cell);
    // The cap is applied before the cast, because converting a double too large for int32_t is
    // undefined. Cells reading 0, 1 and 20 give 1, 1 and 20.
    return x > 1 ? int32_t(std::min(x, 999.0)) : 1;
}

// Equal ends are widened by 1, reversed ends swapped.
void OrderRange(double &lower, double &upper)
{
    // 5 to 5 becomes 5 to 6, and 10 to -10 becomes -10 to 10.
    if (lower == upper) upper += 1;
    if (lower > upper) std::swap(lower, upper);
}

QString Shown(double x) { return numberZero(x, 'f', 3, 5); }

} // namespace

const char *KickerPositionRuleName(int rule)
{
    // The rule number is the index, so the order of the texts matters and the bound 6 must follow
    // the length of the list. The results are string literals: they stay valid and must not be
    // freed.
    static const char *const names[] = {"0 (+/-)", "0 (-/+)", "Minimum", "Maximum", "manually (+/-)", "manually (-/+)"};
    return rule >= 0 && rule < 6 ? names[rule] : "";
}

// The deflection is kept as a magnitude, and NaN or infinity becomes 0, so that CmLocal can build
// a range from -maxDeflection to maxDeflection without reversed ends: -12.5 is stored as 12.5.
T_RFopt_Dlg::T_RFopt_Dlg(QWidget *parent, BLOCK_Kicker *block, double maxDeflection)
    : QDialog(parent), kicker(block), maxDeflection(std::isfinite(maxDeflection) ? std::fabs(maxDeflection) : 0),
      ui(new Ui::T_RFopt_Dlg)
{
    InitAppResources();
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    // The cells are found by object name at run time, so this must follow setupUi. A name changed
    // in the form still compiles, but findChild then returns null and the next use of the pointer
    // fails.
    auto cell = [this](const char *name) { return findChild<QLineEdit *>(QLatin1String(name)); };
    editTmin = cell("edit_TW_E_MIN");
    editTmax = cell("edit_TW_E_MAX");
    editTn = cell("edit_TW_E_N");
    editWmin = cell("edit_TW_SIG_MIN");
    editWmax = cell("edit_TW_SIG_MAX");
    editWn = cell("edit_TW_SIG_N");
    editDP = cell("edit_TW_DELTAZ");
    editDN = cell("edit_TW_DELTAN");
    editCoef0 = cell("edit_TW_COEF1");
    editCoef1 = cell("edit_TW_COEF2");
    editCoef2 = cell("edit_TW_COEF3");
    // Each validator belongs to its edit and is deleted with it. The C locale fixes the point as
    // decimal sign whatever the system uses. Validators act on typing and not on setText, so a
    // stored value outside these bounds is still shown, and CmOk applies its own check.
    for (QLineEdit *e : {editTmin, editTmax, editWmin, editWmax}) {
        auto *v = new QDoubleValidator(-100000, 100000, 3, e);
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setLocale(QLocale::c());
        e->setValidator(v);
    }
    for (QLineEdit *e : {editCoef0, editCoef1, editCoef2}) {
        auto *v = new QDoubleValidator(0, 10000, 3, e);
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setLocale(QLocale::c());
        e->setValidator(v);
    }

    connect(ui->pbOk, &QPushButton::clicked, this, &T_RFopt_Dlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &T_RFopt_Dlg::CmCancel);
    connect(ui->pB_TW_MAKE_LOCAL, &QPushButton::clicked, this, &T_RFopt_Dlg::CmLocal);
    connect(ui->pB_TW_FILE_MIN_CHOOSE, &QPushButton::clicked, this, &T_RFopt_Dlg::CmBrowse);

    // The reaction: beam (energy) + target -> setting fragment.
    QString beam = Projectile ? QString::fromLatin1(Projectile->GetName(10)) : QString();
    const double energy = Projectile ? Projectile->energy : 0;
    // The projectile, target and setting fragment may be missing: a missing one leaves its name
    // empty, and the energy then reads 0.
    QString target = TargetBlock && TargetBlock->material ? TargetBlock->material->Label(0, false) : QString();
    QString fragment = SettingFragment ? QString::fromLatin1(SettingFragment->GetName(10)) : QString();
    ui->label_TW_REACTION->setText(QString("%1(%2 MeV/u)  +  %3  ->  %4")
                                       .arg(beam, numberZero(energy, 'f', 1), target, fragment));

    // A non-zero mode scans the slit centre and looks for the phase, mode 0 does the reverse. The
    // axis text set here is also used by CmOk to name a range cell in its message.
    if (kicker && kicker->TuningMode != 0) {
        ui->label_RF_OPT_TUNING->setText(QString("find the PHASE SHIFT using\nthe position value: \"%1\"")
                                             .arg(KickerPositionRuleName(kicker->TuneOnPosition)));
        ui->label_RF_OPT_XAXIS->setText("Slits center (mm)");
    } else {
        ui->label_RF_OPT_TUNING->setText("find the POSITION value\nusing the phase shift");
        ui->label_RF_OPT_XAXIS->setText("Phase shift (deg)");
    }

    const TargetWedgeRecord &tw = *TargetWedgeSettings;
    editDP->setText(QString::number(tw.dP));
    editDN->setText(QString::number(tw.dN));
    // The T range is in mm in one mode and in degrees in the other, so a range accepted in the
    // other mode cannot be reused. Without a kicker the defaults are taken each time.
    if (RFOptLastMode == -1 || !kicker || RFOptLastMode != kicker->TuningMode)
        CmLocal();
    else
        ShowLocal();
    // CmLocal leaves the weights, dP and dN alone, so these come from the record in both cases.
    editCoef0->setText(Shown(tw.coef0));
    editCoef1->setText(Shown(tw.coef1));
    editCoef2->setText(Shown(tw.coef2));

    ui->label_TW_ERROR_MESSAGE->hide();
    ui->cB_Default->setChecked(false);
    ui->cB_TW_PRIMARY_BEAM->setChecked(tw.PrimaryBeam > 0);
    // Must precede make_static, which returns at once while ready is false.
    ready = true;
    make_static();
}

T_RFopt_Dlg::~T_RFopt_Dlg() { delete ui; }

void T_RFopt_Dlg::CmLocal()
{
    TargetWedgeRecord &tw = *TargetWedgeSettings;
    // The record itself is changed here, not just the cells. A deflection of 30 gives widths 1 to
    // 30 and centres -30 to 30. A deflection of 0.4 puts Wmax below Wmin, which CmOk later turns
    // into 0.4 to 1.
    tw.Wmin = 1;
    tw.Wmax = maxDeflection;
    if (kicker && kicker->TuningMode != 0) {
        tw.Tmin = -maxDeflection;
        tw.Tmax = maxDeflection;
    } else {
        tw.Tmin = 0;
        tw.Tmax = 180;
    }
    // The point counts are preset only until a first run has been accepted; after that the user's
    // own counts survive a reset of the ranges.
    if (RFOptLastMode == -1) {
        tw.W_N = 5;
        tw.T_N = 20;
    }
    ShowLocal();
}

void T_RFopt_Dlg::ShowLocal()
{
    const TargetWedgeRecord &tw = *TargetWedgeSettings;
    editTmin->setText(Shown(tw.Tmin));
    editTmax->setText(Shown(tw.Tmax));
    editWmin->setText(Shown(tw.Wmin));
    editWmax->setText(Shown(tw.Wmax));
    editTn->setText(QString::number(tw.T_N));
    editWn->setText(QString::number(tw.W_N));
}

void T_RFopt_Dlg::make_static()
{
    if (!ready) return;
    ui->label_TW_NAME_MIN_FILE->setText(FileNameOfPath(RFOptLogFileName, 1));
}

void T_RFopt_Dlg::CmBrowse()
{
    QString start = OptimisationResultsFolder;
    // The remembered folder may have been removed since it was stored.
    if (start.isEmpty() || !QDir(start).exists()) start = QDir::currentPath();
    const QString name =
        QFileDialog::getSaveFileName(this, "Save", start, "Analysis log-file (*.fit);;All files (*.*)");
    if (!name.isEmpty()) {
        RFOptLogFileName = name;
        OptimisationResultsFolder = QFileInfo(name).absolutePath(); // folder texts end without "/"
    }
    make_static();
}

void T_RFopt_Dlg::CmOk()
{
    // A range end or weight that is no number is named and nothing is
    // stored: read as 0 it would scan or weigh something nobody asked for.
    // Any finite number stands: the ranges come from the largest deflection,
    // which has no bound of its own, and an option file may hold any weight.
    const QByteArray x = ui->label_RF_OPT_XAXIS->text().toUtf8(), y = ui->label_RF_OPT_YAXIS->text().toUtf8();
    // These named arrays keep the texts alive while CellsHoldNumbers uses the constData pointers;
    // temporaries would leave the pointers dangling.
    const QByteArray xMin = x + " Min Value", xMax = x + " Max Value", yMin = y + " Min Value",
                     yMax = y + " Max Value";
    if (!CellsHoldNumbers(this, {{editTmin, Ranges::Finite, xMin.constData()},
                                 {editTmax, Ranges::Finite, xMax.constData()},
                                 {editWmin, Ranges::Finite, yMin.constData()},
                                 {editWmax, Ranges::Finite, yMax.constData()},
                                 {editCoef0, Ranges::Finite, "Wl"},
                                 {editCoef1, Ranges::Finite, "WP"},
                                 {editCoef2, Ranges::Finite, "WlP"}}))
        return;
    TargetWedgeRecord &tw = *TargetWedgeSettings;
    // Unlike the point counts below, 0 is kept here.
    tw.dP = int32_t(std::min(MaskedNumber(editDP), 999.0));
    tw.dN = int32_t(std::min(MaskedNumber(editDN), 999.0));
    TakeCellNumber(editTmin, Ranges::Finite, tw.Tmin);
    TakeCellNumber(editTmax, Ranges::Finite, tw.Tmax);
    OrderRange(tw.Tmin, tw.Tmax);
    TakeCellNumber(editWmin, Ranges::Finite, tw.Wmin);
    TakeCellNumber(editWmax, Ranges::Finite, tw.Wmax);
    OrderRange(tw.Wmin, tw.Wmax);
    tw.T_N = CellCount(editTn);
    tw.W_N = CellCount(editWn);
    // A single point sits at the lower end: -10 to 10 with one point becomes -10 to -10. This must
    // come after OrderRange, which would widen the equal ends again.
    if (tw.T_N == 1) tw.Tmax = tw.Tmin;
    if (tw.W_N == 1) tw.Wmax = tw.Wmin;
    tw.PrimaryBeam = ui->cB_TW_PRIMARY_BEAM->isChecked() ? 1 : 0;
    TakeCellNumber(editCoef0, Ranges::Finite, tw.coef0);
    TakeCellNumber(editCoef1, Ranges::Finite, tw.coef1);
    TakeCellNumber(editCoef2, Ranges::Finite, tw.coef2);
    if (ui->cB_Default->isChecked()) MarkOptionsChanged(DataTWGroupBit);
    // Stored only on OK, so a cancelled dialog does not make its mode count as the last one used.
    RFOptLastMode = kicker ? kicker->TuningMode : 0;
    accept();
}

void T_RFopt_Dlg::CmCancel() { reject(); }

void T_RFopt_Dlg::keyPressEvent(QKeyEvent *event)
{
    if (!RouteDialogKey(event, [this] { CmOk(); }, [this] { CmCancel(); })) QDialog::keyPressEvent(event);
}
