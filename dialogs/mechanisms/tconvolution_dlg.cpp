/*
 * Runs the convolution dialog by keeping the global settings and the form in step. An edit passes
 * from a thin slot to a common handler, which reads the cell through Number, stores it globally,
 * calls Validate and only then recomputes the labels, since the computation is skipped while valid
 * is false. The ready flag stays false until the constructor has filled the cells and taken the
 * saved copies, and the edit handlers and Cancel's restore depend on it. OK therefore has no
 * values left to write, while Cancel has to put the saved ones back.
 */
#include "dialogs/mechanisms/tconvolution_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/mechanisms/reaction_line.h"
#include "files/option_file.h"
#include "files/setting_ranges.h"
#include "optics/block.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"
#include "transmission/convolution_scan.h"
#include "views/main_window_link.h"
#include "widgets/platform.h"

#include "ui_tconvolution_dlg.h"

#include <QCloseEvent>
#include <QDoubleValidator>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The option group "Convolution".
constexpr unsigned ConvolutionGroup = 9;
// The order is the mode number: the same index selects the row, the entries of Coef and Shift, and
// the value stored in ConvolutionMethod. The texts also complete the widget names in the form, so
// a change here must be matched there.
const char *const ModeSuffixes[3] = {"QGG", "SURFACE", "TOTAL"};

// Limits typing only. Text the validator rates as intermediate, such as an empty cell or 1500
// against a top of 1000, still emits textChanged, which is why Validate checks the stored values
// again. The C locale matches the decimal point that Number expects.
void SetRange(QLineEdit *edit, double bottom, double top, int decimals)
{
    auto *validator = new QDoubleValidator(bottom, top, decimals, edit);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale::c());
    edit->setValidator(validator);
}

// Both ends belong to the range, and NaN fails because its comparisons are false.
bool InRange(double x, double bottom, double top)
{
    return x >= bottom && x <= top;
}

// Null when the setup has no target block; Recalculate passes that on to the velocity model as it
// is.
const Compound *TargetMaterial()
{
    return TargetBlock ? TargetBlock->material : nullptr;
}

} // namespace

TConvolutionDlg::TConvolutionDlg(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form(new Ui::TConvolutionDlg)
{
    InitAppResources();
    form->setupUi(this);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    SetRange(form->edit_CON_S0_EDIT, 0, 1000, 4);
    SetRange(form->edit_CON_G, 0, 100, 3);
    for (int i = 0; i < 3; ++i) {
        // The names are put together at run time, for example rB_CON_QGG, so the compiler can't
        // notice a widget renamed in the form. findChild would then return null, and the lines
        // below use several of these pointers at once.
        const QString suffix = ModeSuffixes[i];
        ModeRow &r = rows[i];
        r.radio = findChild<QRadioButton *>("rB_CON_" + suffix);
        r.energy = findChild<QLabel *>("label_CON_ES_" + suffix);
        r.coefficient = findChild<QLineEdit *>("edit_CON_COEF_" + suffix);
        r.shift = findChild<QLineEdit *>("edit_CON_SHIFT_" + suffix);
        r.sigma = findChild<QLabel *>("label_CON_SIG_" + suffix);
        r.tau = findChild<QLabel *>("label_CON_TAU_" + suffix);
        r.momentum = findChild<QLabel *>("label_CON_P_" + suffix);
        r.peak = findChild<QLabel *>("label_CON_VV0_" + suffix);
        r.mean = findChild<QLabel *>("label_CON_VVM_" + suffix);
        SetRange(r.coefficient, 0, Ranges::ConvolutionCoefficient.high, 3);
        SetRange(r.shift, Ranges::ConvolutionShift.low, Ranges::ConvolutionShift.high, 3);
        connect(r.radio, &QRadioButton::clicked, this, &TConvolutionDlg::RB);
    }

    connect(rows[0].coefficient, &QLineEdit::textChanged, this, &TConvolutionDlg::ValidA);
    connect(rows[1].coefficient, &QLineEdit::textChanged, this, &TConvolutionDlg::ValidB);
    connect(rows[2].coefficient, &QLineEdit::textChanged, this, &TConvolutionDlg::ValidC);
    connect(rows[0].shift, &QLineEdit::textChanged, this, &TConvolutionDlg::ValidsA);
    connect(rows[1].shift, &QLineEdit::textChanged, this, &TConvolutionDlg::ValidsB);
    connect(rows[2].shift, &QLineEdit::textChanged, this, &TConvolutionDlg::ValidsC);
    connect(form->edit_CON_G, &QLineEdit::textChanged, this, &TConvolutionDlg::ValidG);
    connect(form->edit_CON_S0_EDIT, &QLineEdit::textChanged, this, &TConvolutionDlg::ValidSigma);
    connect(form->pB_CON_PLOT, &QPushButton::clicked, this, &TConvolutionDlg::CmPlot);
    connect(form->pB_CON_PLOT_ANALYSIS, &QPushButton::clicked, this, &TConvolutionDlg::CmPlotCon);
    connect(form->pbOk, &QPushButton::clicked, this, &TConvolutionDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TConvolutionDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TConvolutionDlg::CmHelp);
    ConnectToMainWindow(this, SIGNAL(sendClearCalculation()), SLOT(ClearCalculation()));

    form->label_MECHANISM_REACTION->setText(MechanismReactionLine("%s (%.1f MeV/u) + ", " &rarr; "));
    // Returning here leaves ready false, so later edits and Cancel leave the global settings
    // untouched.
    if (!OptionsRecord || !Projectile || !SettingFragment) { // nothing to show before the project exists
        form->gB_CON_GB2->setEnabled(false);
        form->pbOk->setEnabled(false);
        return;
    }
    OptionsRecordType &o = *OptionsRecord;

    // Momentum of the settings fragment at the beam's energy per nucleon. It is computed once and
    // handed to the computation of each mode row.
    p0 = SettingFragment->MomentumFromEnergy(Projectile->energy);
    form->label_CON_PBEAM->setText(numberZero(p0, 'f', 0));

    velocityReference = VelocityReferenceModel(o.VelocityMethod);
    widthReference = WidthReferenceModel(o.MomentumMethod);
    form->label_CON_DISTRIB->setText(WidthModelDisplayName(widthReference));
    double sigma0 = 0;
    // On false the chosen width model gives no reduced width, and the label is blanked instead of
    // showing the initial 0.
    if (ReferenceReducedWidth(widthReference, *SettingFragment, sigma0)) {
        char text[20];
        std::snprintf(text, sizeof text, "%.1f", sigma0);
        TrimNumberText(text, 0);
        form->label_CON_S0->setText(text);
    } else {
        form->label_CON_S0->setText(" ");
    }

    for (int i = 0; i < 3; ++i) {
        // The saved copies come from the options, not from the cells, so Cancel restores the full
        // value and not the four decimals shown. The setText calls do emit textChanged, but the
        // handlers return while ready is false; otherwise the rounded text would be written back.
        savedCoef[i] = o.Coef[i];
        savedShift[i] = o.Shift[i];
        rows[i].coefficient->setText(numberZero(o.Coef[i], 'f', 4));
        rows[i].shift->setText(numberZero(o.Shift[i], 'f', 4));
    }
    savedSigma = SigmaConvol;
    form->edit_CON_S0_EDIT->setText(numberZero(SigmaConvol, 'f', 2));
    savedG = ConvolutionExcitationSettings.G_Surface;
    form->edit_CON_G->setText(numberZero(savedG, 'f', 3));
    savedMode = o.ConvolutionMethod;
    for (int i = 0; i < 3; ++i) rows[i].radio->setChecked(i == o.ConvolutionMethod);

    form->edit_CON_G->setReadOnly(true);
    // From here on edits reach the options. Validate has to come before Recalculate, which does
    // nothing unless valid is set.
    ready = true;
    ApplyMode();
    Validate();
    Recalculate();
}

TConvolutionDlg::~TConvolutionDlg()
{
    delete form;
}

// Returns 0 for empty, unreadable or non-finite text, so a half-typed cell is stored as 0 and the
// range checks then judge that 0 like any other number.
double TConvolutionDlg::Number(const QLineEdit *edit)
{
    bool ok = false;
    const double x = QLocale::c().toDouble(edit->text().trimmed(), &ok);
    return ok && std::isfinite(x) ? x : 0;
}

// Stores the checked mode and leaves only its two cells editable. With no button checked the
// stored mode stays as it was and all rows become read-only.
void TConvolutionDlg::ApplyMode()
{
    if (!OptionsRecord) return;
    for (int i = 0; i < 3; ++i) {
        const bool chosen = rows[i].radio->isChecked();
        if (chosen) OptionsRecord->ConvolutionMethod = i;
        rows[i].coefficient->setReadOnly(!chosen);
        rows[i].shift->setReadOnly(!chosen);
    }
}

// Judges the stored globals, not the cell texts, and covers all three modes, so a bad value in a
// mode that isn't chosen also blocks OK. Locking the radio buttons keeps the chosen row, and with
// it the cell being corrected, editable until the values hold again.
void TConvolutionDlg::Validate()
{
    valid = InRange(ConvolutionExcitationSettings.G_Surface, 0.001, 100) && SigmaConvol >= 0.001;
    if (OptionsRecord)
        for (int i = 0; i < 3; ++i)
            valid = valid && Ranges::ConvolutionCoefficient.Holds(OptionsRecord->Coef[i]) &&
                    Ranges::ConvolutionShift.Holds(OptionsRecord->Shift[i]);
    form->label_CON_ERROR->setVisible(!valid);
    for (const ModeRow &r : rows) r.radio->setEnabled(valid);
}

// The mode's coefficient and shift are not among the arguments, so callers store an edit in the
// options before coming here. While a value is out of range the row keeps its last numbers.
void TConvolutionDlg::UpdateModeRow(int mode)
{
    if (!valid || !Projectile || !SettingFragment) return;
    const ConvolutionModeRow v = ComputeConvolutionModeRow(*SettingFragment, Projectile->energy, mode, p0);
    const ModeRow &r = rows[mode];
    r.energy->setText(numberZero(v.separation, 'f', 1));
    r.tau->setText(numberZero(v.tau, 'f', 1));
    r.peak->setText(numberZero(v.peak, 'f', 3));
    r.mean->setText(numberZero(v.mean, 'f', 3));
    r.momentum->setText(numberZero(v.momentum, 'f', 0));
    r.sigma->setText(numberZero(v.sigma, 'f', 1));
}

void TConvolutionDlg::Recalculate()
{
    if (!ready || !valid || !Projectile || !SettingFragment) return;
    const double E = Projectile->energy;
    form->label_CON_VV0_SETTINGS->setText(numberZero(
        ReferenceVelocityRatio(*Projectile, *SettingFragment, E, velocityReference, TargetMaterial()), 'f',
        3));
    // The model's width is multiplied by the Lorentz factor at the beam energy to give the width
    // in the laboratory frame.
    form->label_CON_SIGMA->setText(numberZero(
        ParallelMomentumWidth(*SettingFragment, widthReference, false, false) * GammaFromEnergy(E), 'f', 1));
    for (int i = 0; i < 3; ++i) UpdateModeRow(i);
}

// The order matters: store, then validate, then refresh. Validating first would judge the previous
// value, and refreshing first would use the old valid flag. Only the row of the edited mode is
// recomputed.
void TConvolutionDlg::CoefficientEdited(int mode)
{
    if (!ready || !OptionsRecord) return;
    OptionsRecord->Coef[mode] = Number(rows[mode].coefficient);
    Validate();
    UpdateModeRow(mode);
}

void TConvolutionDlg::ShiftEdited(int mode)
{
    if (!ready || !OptionsRecord) return;
    OptionsRecord->Shift[mode] = Number(rows[mode].shift);
    Validate();
    UpdateModeRow(mode);
}

void TConvolutionDlg::ValidA()
{
    CoefficientEdited(0);
}
void TConvolutionDlg::ValidB()
{
    CoefficientEdited(1);
}
void TConvolutionDlg::ValidC()
{
    CoefficientEdited(2);
}
void TConvolutionDlg::ValidsA()
{
    ShiftEdited(0);
}
void TConvolutionDlg::ValidsB()
{
    ShiftEdited(1);
}
void TConvolutionDlg::ValidsC()
{
    ShiftEdited(2);
}

// Switching needs no recomputation, because each row is computed for its own mode number whichever
// one is chosen.
void TConvolutionDlg::RB()
{
    if (ready) ApplyMode();
}

// This value belongs to no single row, so the whole form is recomputed, unlike after a coefficient
// or shift edit.
void TConvolutionDlg::ValidG()
{
    if (!ready) return;
    ConvolutionExcitationSettings.G_Surface = Number(form->edit_CON_G);
    Validate();
    Recalculate();
}

void TConvolutionDlg::ValidSigma()
{
    if (!ready) return;
    // Stores at least 10 whatever is typed: 3 or an empty cell gives 10, while 85 stays 85. The
    // cell itself keeps the typed text.
    SigmaConvol = std::max(Number(form->edit_CON_S0_EDIT), 10.0);
    Validate();
    Recalculate();
}

void TConvolutionDlg::CmOk()
{
    if (!valid) {
        QMessageBox::warning(this, "Error!", "Check cells!", QMessageBox::Ok);
        return;
    }
    accept();
    emit sendClearCalculation();
    SummaryRefreshPending = 1;
    // The values already apply to the running program; the check box additionally marks their
    // option group as changed.
    if (form->cbDefault->isChecked()) MarkOptionsChanged(ConvolutionGroup);
}

void TConvolutionDlg::CmCancel()
{
    // Without this guard a dialog opened without a project would write the zero-initialised saved
    // values over the options.
    if (ready && OptionsRecord) { // the values of opening were taken
        for (int i = 0; i < 3; ++i) {
            OptionsRecord->Coef[i] = savedCoef[i];
            OptionsRecord->Shift[i] = savedShift[i];
        }
        OptionsRecord->ConvolutionMethod = savedMode;
        SigmaConvol = savedSigma;
        ConvolutionExcitationSettings.G_Surface = savedG;
    }
    reject();
}

void TConvolutionDlg::CmHelp()
{
    OpenWebSitePage("4_9/wavo_4_9.htm");
}

// The event is ignored so that closing goes through CmCancel, which restores the settings before
// it rejects.
void TConvolutionDlg::closeEvent(QCloseEvent *event)
{
    event->ignore();
    CmCancel();
}

void TConvolutionDlg::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Esc with a plain reject, which skips the restore in CmCancel.
    if (event->key() == Qt::Key_Escape) {
        CmCancel();
        return;
    }
    // Swallows Enter on the numeric keypad so that it can't press the default button while numbers
    // are typed; the main Return key still reaches QDialog.
    if (event->key() == Qt::Key_Enter && (event->modifiers() & Qt::KeypadModifier)) return;
    QDialog::keyPressEvent(event);
}
