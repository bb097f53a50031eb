/*
 * Edits how the beam's Coulomb-fission excitation is described and opens the related settings and
 * plots. The constructor fills the form from OptionsRecord, or from a default record when there is
 * none, and raises ready last. CmOk checks the manual values and then hands over to CmApply, which
 * writes the options and signals the main window only if a value really changed. The normalisation
 * radios and the plot choices bypass this path: they work directly on globals that outlive the
 * dialog.
 */
#include "dialogs/fission/tmechanism_coulomb_fission_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/fission/coulomb_fission_plots.h"
#include "dialogs/mechanisms/deexcitation_dialogs.h"
#include "dialogs/mechanisms/tfission_properties_dlg.h"
#include "files/option_file.h"
#include "plots/t_ni_dlg.h"
#include "reactions/fission_model_checks.h"
#include "views/main_window_link.h"
#include "widgets/message_titles.h"

#include "ui_tmechanism_coulomb_fission_dlg.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QIcon>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <cmath>
#include <memory>

int FissionCSNormalizationMode = 1;
int ExcitationPlotMode = 0;
int ExcitationPlotIsotopes = 0;

namespace {

// The option-file group "CoulombFission".
constexpr unsigned CoulombFissionGroupBit = 16;

// Ranges of the two manual values (from 0): the excitation in MeV and the
// cross section in mb, as the option file and the project read them. The
// edits take these ranges, not 0 to 100: the cross section's own default,
// 1000 mb, lies above 100, and an edit must never refuse a value that the
// program itself stores.
const double MaxManualExcitation = FissionRanges::ManualExcitation.high;
const double MaxManualCrossSection = FissionRanges::ManualCrossSection.high;

// Restricts typing to plain decimals with up to four places; the validator is a child of the edit
// and dies with it. It checks neither text set by the program nor unfinished input such as an
// empty edit, so EditValue must still test the text when it is read.
void Validate(QLineEdit *edit, double top)
{
    auto *v = new QDoubleValidator(0, top, 4, edit);
    v->setNotation(QDoubleValidator::StandardNotation);
    v->setLocale(QLocale::c());
    edit->setValidator(v);
}

// The number an edit holds when it is a finite value from 0 to top.
bool EditValue(const QLineEdit *edit, double top, double &value)
{
    bool ok = false;
    // The C locale fixes the decimal point whatever the system's settings, matching the validator.
    const double v = QLocale::c().toDouble(edit->text().trimmed(), &ok);
    // The finite test is needed for NaN, which is neither below 0 nor above top and would pass
    // both comparisons. On failure the caller's value is left untouched, which CmApply relies on
    // to keep the stored number.
    if (!ok || !std::isfinite(v) || v < 0 || v > top) return false;
    value = v;
    return true;
}

} // namespace

void SetupCoulombFissionForm(QDialog &dialog)
{
    Ui::TMechanismCoulombFissionDlg form;
    form.setupUi(&dialog);
}

TMechanismCoulombFissionDlg::TMechanismCoulombFissionDlg(QWidget *parent)
    : QDialog(parent), form(new Ui::TMechanismCoulombFissionDlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    setStyleSheet("QPushButton  {text-align: left;}");
    // The index of each radio is the value stored in FisDeexcitFunctionPoints; the constructor and
    // CmApply both depend on this order.
    pointsRadio[0] = form->rB_FISSION_RB_AVERAGE;
    pointsRadio[1] = form->rB_FISSION_RB_3POINTS;
    pointsRadio[2] = form->rB_FISSION_RB_MANUALLY;
    excitationEdit = form->edit_FISSION_EDIT_MANUALLY;
    crossSectionEdit = form->edit_FISSION_EDIT_CS_MANUALLY;
    Validate(excitationEdit, MaxManualExcitation);
    Validate(crossSectionEdit, MaxManualCrossSection);

    connect(form->pbOk, &QPushButton::clicked, this, &TMechanismCoulombFissionDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TMechanismCoulombFissionDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TMechanismCoulombFissionDlg::CmHelp);
    // The clicked signal comes from the user, not from setChecked, so filling the form below does
    // not run these slots.
    for (QRadioButton *r : pointsRadio)
        connect(r, &QRadioButton::clicked, this, &TMechanismCoulombFissionDlg::CmRBpoints);
    for (QRadioButton *r : {form->rB_FIS_NORM_1MB_RB, form->rB_FIS_NORM_EM_RB})
        connect(r, &QRadioButton::clicked, this, &TMechanismCoulombFissionDlg::CmRBmodeNormalization);
    connect(form->pB_MECH_FISSION_PROPERTIES, &QPushButton::clicked, this,
            &TMechanismCoulombFissionDlg::CmFissionProperties);
    connect(form->pB_MECHANISM_PREFRAGMEMT, &QPushButton::clicked, this,
            &TMechanismCoulombFissionDlg::CmPrefragment);
    connect(form->pB_PLOT_EM_EXCITATION, &QPushButton::clicked, this,
            &TMechanismCoulombFissionDlg::CmEMexcitationPlot);
    connect(form->pB_PLOT_EM_EXCITATION_ENERGY, &QPushButton::clicked, this,
            &TMechanismCoulombFissionDlg::CmEMexcitationEnergyPlot);
    connect(form->pB_PLOT_FISSION_FRAGMENTS, &QPushButton::clicked, this,
            &TMechanismCoulombFissionDlg::CmFissionFragmentsPlot0);
    connect(form->pB_PLOT_FISSION_FRAGMENTS_PARTIAL, &QPushButton::clicked, this,
            &TMechanismCoulombFissionDlg::CmFissionFragmentsPlot1);
    connect(form->pB_PLOT_FISSION_FRAGMENTS_EXCITE, &QPushButton::clicked, this,
            &TMechanismCoulombFissionDlg::CmExcitationFunctionPlot);
    ConnectToMainWindow(this, SIGNAL(sendClearCalculation()), SLOT(ClearCalculation()));
    ConnectToMainWindow(this, SIGNAL(sendRedrawSetup()), SLOT(RedrawSetup()));

    (FissionCSNormalizationMode == 0 ? form->rB_FIS_NORM_1MB_RB : form->rB_FIS_NORM_EM_RB)->setChecked(true);
    // Stands in when there is no options record, so the form still shows values; CmApply then
    // writes nothing.
    const OptionsRecordType defaults;
    const OptionsRecordType &o = OptionsRecord ? *OptionsRecord : defaults;
    const int points = o.FisDeexcitFunctionPoints;
    if (points >= 0 && points <= 2) {
        pointsRadio[points]->setChecked(true);
    } else {
        // A mode without a radio (3 keeps every fission table as it is): none
        // is checked, so that OK leaves the mode alone.
        for (QRadioButton *r : pointsRadio) {
            // Qt does not let the checked button of an auto-exclusive set be unchecked by itself,
            // so exclusivity is lifted for the moment of clearing and then restored.
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
        }
    }
    // The three-point mode cannot be picked here, but a stored mode 1 still shows as checked, and
    // OK keeps it.
    form->rB_FISSION_RB_3POINTS->setEnabled(false);
    excitationEdit->setText(numberZero(o.FisEXmanually, 'f', 3));
    crossSectionEdit->setText(numberZero(o.FisCSmanually, 'g', 5));
    ready = true;
    EnableManualEdits();
}

TMechanismCoulombFissionDlg::~TMechanismCoulombFissionDlg()
{
    // Frees only the structure of pointers; the widgets are children of the dialog and are deleted
    // by QDialog.
    delete form;
}

void TMechanismCoulombFissionDlg::EnableManualEdits()
{
    // The two edits count only in mode 2, so they are locked in the others; their text stays and
    // returns to use when the manual radio is picked again.
    const bool manual = form->rB_FISSION_RB_MANUALLY->isChecked();
    excitationEdit->setEnabled(manual);
    crossSectionEdit->setEnabled(manual);
}

void TMechanismCoulombFissionDlg::EmitSettingsChanged()
{
    // Clearing is signalled before redrawing, so the redraw request follows the request to drop
    // results of the old settings.
    emit sendClearCalculation();
    emit sendRedrawSetup();
}

void TMechanismCoulombFissionDlg::CmRBpoints()
{
    if (ready) EnableManualEdits();
}

void TMechanismCoulombFissionDlg::CmRBmodeNormalization()
{
    // Both radios lead here and the check marks are already up to date when clicked arrives, so
    // reading one of them is enough.
    if (ready) FissionCSNormalizationMode = form->rB_FIS_NORM_1MB_RB->isChecked() ? 0 : 1;
}

void TMechanismCoulombFissionDlg::CmOk()
{
    // Manual values out of range are refused before anything is written.
    if (form->rB_FISSION_RB_MANUALLY->isChecked()) {
        // Each edit is paired with its limit and the name used in the message. The first bad value
        // stops the loop, gets the focus and leaves the dialog open, so two bad values are
        // reported one at a time.
        const struct
        {
            QLineEdit *edit;
            double top;
            const char *name;
        } checks[2] = {{excitationEdit, MaxManualExcitation, "The excitation energy E* (MeV)"},
                       {crossSectionEdit, MaxManualCrossSection, "The cross section CS (mb)"}};
        for (const auto &c : checks) {
            double v = 0;
            if (EditValue(c.edit, c.top, v)) continue;
            QMessageBox::information(
                this, AttentionTitle,
                tr("%1 must be a number from 0 to %2.").arg(tr(c.name)).arg(c.top, 0, 'g', 7));
            c.edit->setFocus();
            return;
        }
    }
    // The options must be written before done(1) ends a modal call, since the caller may read them
    // as soon as exec returns.
    CmApply();
    done(1);
}

void TMechanismCoulombFissionDlg::CmCancel()
{
    reject();
}

void TMechanismCoulombFissionDlg::CmHelp()
{
    OpenWebSitePage("7_1/wavo++_7_1.pdf");
}

void TMechanismCoulombFissionDlg::CmApply()
{
    if (!OptionsRecord) return;
    OptionsRecordType &o = *OptionsRecord;
    // The old values are kept because the writes below go straight into the record, and the
    // comparison at the end needs both sides.
    const int oldPoints = o.FisDeexcitFunctionPoints;
    const double oldExcitation = o.FisEXmanually, oldCrossSection = o.FisCSmanually;
    // With no radio checked the loop writes nothing, so a stored mode 3 passes through unchanged
    // and does not count as a change.
    for (int i = 0; i < 3; ++i)
        if (pointsRadio[i]->isChecked()) {
            o.FisDeexcitFunctionPoints = i;
            break;
        }
    bool changed = o.FisDeexcitFunctionPoints != oldPoints;
    // Outside mode 2 the edits are not read, so numbers typed before switching back to the average
    // are dropped. In mode 2, changing 1000 mb to 500 mb sets changed although the mode is still
    // 2, while an OK with equal numbers does not.
    if (o.FisDeexcitFunctionPoints == 2) {
        double excitation = 0, crossSection = 0;
        // A value the edit does not hold as a number in range keeps the stored one.
        if (EditValue(excitationEdit, MaxManualExcitation, excitation)) o.FisEXmanually = excitation;
        if (EditValue(crossSectionEdit, MaxManualCrossSection, crossSection)) o.FisCSmanually = crossSection;
        // New manual values change the rates as much as a new mode does.
        changed = changed || o.FisEXmanually != oldExcitation || o.FisCSmanually != oldCrossSection;
    }
    // The mark follows the check box alone, even when no value changed; the signals below depend
    // on changed alone.
    if (form->cbDefault->isChecked()) MarkOptionsChanged(CoulombFissionGroupBit);
    if (changed) EmitSettingsChanged();
}

void TMechanismCoulombFissionDlg::CmFissionProperties()
{
    auto dialog = std::make_unique<TFissionPropertiesDlg>(nullptr);
    // The nested dialog is modal; only a result of 1 makes the main window clear and redraw, so
    // closing it otherwise keeps the calculated results.
    if (dialog->exec() == 1) EmitSettingsChanged();
}

void TMechanismCoulombFissionDlg::CmPrefragment()
{
    // The prefragment dialog works on the program's current fragment and is not opened without
    // one.
    if (!CurrentFragment) return;
    int result = 10; // no pick on the chart
    auto dialog = std::make_unique<TApfDlg>(nullptr, CurrentFragment, &result, 1);
    if (dialog->exec() == 1) EmitSettingsChanged();
}

void TMechanismCoulombFissionDlg::CmEMexcitationPlot()
{
    PlotEMExcitation();
}

void TMechanismCoulombFissionDlg::CmEMexcitationEnergyPlot()
{
    PlotEMCrossSectionsVsEnergy();
}

void TMechanismCoulombFissionDlg::CmFissionFragmentsPlot0()
{
    // This plot and the next differ only in the second argument, 0 here and 1 there.
    PlotFissionFragmentCS(nullptr, 0);
}

void TMechanismCoulombFissionDlg::CmFissionFragmentsPlot1()
{
    PlotFissionFragmentCS(nullptr, 1);
}

void TMechanismCoulombFissionDlg::CmExcitationFunctionPlot()
{
    // The dialog gets the addresses of the two globals, so the choices made in it are what the
    // plot call below reads and what the next opening starts from.
    auto dialog = std::make_unique<T_NI_Dlg>(nullptr, &ExcitationPlotMode, &ExcitationPlotIsotopes);
    if (dialog->exec() != 0)
        PlotFragmentExcitationFunctions(nullptr, ExcitationPlotMode, ExcitationPlotIsotopes);
}
