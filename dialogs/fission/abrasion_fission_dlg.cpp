/*
 * Runs the settings dialog as a live editor: the slots write region choice, boundaries, stop
 * coefficients, cross sections and energies straight into OptionsRecord and the shared
 * AbrasionFission record. The constructor first copies the record and six option values, which
 * CmCancel writes back. While ready is false the text slots return at once, so code can fill the
 * edits without its own text being read back. calculated tells whether the estimate was made in
 * this dialog for the present settings; it unlocks the plot. Region i is array index i, bit i of
 * HML and mechanism 4 + i throughout.
 */
#include "dialogs/fission/abrasion_fission_dlg.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "core/value_checks.h"
#include "dialogs/fission/abrasion_fission_restore_dlg.h"
#include "dialogs/fission/fission_dialogs.h"
#include "dialogs/mechanisms/deexcitation_dialogs.h"
#include "dialogs/mechanisms/tfission_properties_dlg.h"
#include "dialogs/mechanisms/tapfex_dlg.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "files/option_file.h"
#include "files/project_file.h"
#include "optics/block.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_barrier.h"
#include "reactions/fusion_hooks.h"
#include "reactions/reaction_settings.h"
#include "transmission/summaries.h"
#include "views/main_window_link.h"
#include "widgets/dialog_keys.h"

#include "ui_abrasion_fission_dlg.h"

#include <QCloseEvent>
#include <QDir>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>

#include <cmath>
#include <memory>

bool AbrasionFissionDialogOpen = false;

namespace {

// The option-file group "AbrasionFission".
constexpr unsigned AbrasionFissionGroupBit = 17;

// Takes the leading number of the edit's text. A parse that ends in infinity or NaN counts as 0,
// so no such value gets from an edit into the settings.
double EditValue(const QLineEdit *edit)
{
    const QByteArray text = edit->text().toLatin1();
    const double v = LeadingDouble(text.constData());
    return std::isfinite(v) ? v : 0;
}

// A cross section as the region edits show it: fixed with one decimal above
// 0.1 mb or at exactly 0, else in exponent form.
QString CrossSectionText(double mb, int exponentDecimals)
{
    // The exponent form keeps small values visible: 0.04 mb with one fixed decimal would read 0.0,
    // and EnChangeEnergyCs would then store that zero in the nucleus. Exactly 0.1 takes the
    // exponent form too.
    if (mb > 0.1 || mb == 0) return numberZero(mb, 'f', 1);
    return numberZero(mb, 'e', exponentDecimals);
}

// "beam (E MeV/u)  +  target", the beam's name as HTML.
QString ReactionLine(const Celement &beam, double energy, const QString &target)
{
    return QString::fromLatin1(beam.GetName(10)) +
           QDialog::tr(" (%1 MeV/u)  +  ").arg(QString::number(energy)) + target;
}

// Without a target block or its material the symbol is empty, and a reaction line built with it
// ends after the plus sign.
QString TargetSymbol()
{
    return TargetBlock && TargetBlock->material
               ? QString::fromLatin1(TargetBlock->material->MainIngredientSymbol()).trimmed()
               : QString();
}

// The slots reach the record through here because it is made on first demand.
// CreateAbrasionFissionSettings has to set the global AbrasionFission, which is dereferenced right
// after the call.
AbrasionFissionSettings &Record()
{
    if (!AbrasionFission) CreateAbrasionFissionSettings();
    return *AbrasionFission;
}

} // namespace

TAbrasionFissionDlg::TAbrasionFissionDlg(QWidget *parent)
    : QDialog(parent), form(new Ui::TAbrasionFissionDlg), backup(std::make_unique<AbrasionFissionSettings>())
{
    // The copy is taken before CheckBeam and the slots work on the record; taken later, it would
    // make Cancel give back values that had already changed.
    AbrasionFissionSettings &record = Record();
    backup->Init();
    backup->CopyFrom(record);
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    AbrasionFissionDialogOpen = true;

    // The arrays filled here share one index, 0 low, 1 middle, 2 high, which is also the index of
    // classNucleus and the bit number in HML. A swapped entry would tie a widget to another
    // region's nucleus.
    regionRadio[0] = form->rB_AF_RB_LOW, regionRadio[1] = form->rB_AF_RB_MID, regionRadio[2] = form->rB_AF_RB_HIGH;
    useBox[0] = form->cB_AF_CHECKBOX_USE_LOW, useBox[1] = form->cB_AF_CHECKBOX_USE_MID,
    useBox[2] = form->cB_AF_CHECKBOX_USE_HIGH;
    nucleusButton[0] = form->pB_AF_FISSILE_PUT_LOW, nucleusButton[1] = form->pB_AF_FISSILE_PUT_MID,
    nucleusButton[2] = form->pB_AF_FISSILE_PUT_HIGH;
    excitationEdit[0] = form->edit_AF_EX_LOW, excitationEdit[1] = form->edit_AF_EX_MID,
    excitationEdit[2] = form->edit_AF_EX_HIGH;
    crossSectionEdit[0] = form->edit_AF_CS_LOW, crossSectionEdit[1] = form->edit_AF_CS_MID,
    crossSectionEdit[2] = form->edit_AF_CS_HIGH;

    // The C locale makes the point the decimal sign whatever the system language. A validator
    // limits typing but not setText, so an exponent-form cross section set by code still appears.
    // Numbers outside the range can pass as intermediate input and fire textChanged, which is why
    // the range checks are repeated before OK and Calculate. Each validator is owned by its edit.
    auto validate = [](QLineEdit *edit, double bottom, double top, int decimals) {
        auto *v = new QDoubleValidator(bottom, top, decimals, edit);
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setLocale(QLocale::c());
        edit->setValidator(v);
    };
    validate(form->edit_AF_ZB_COEF, Ranges::Fraction.low, Ranges::Fraction.high, 4);
    validate(form->edit_AF_NB_COEF, Ranges::Fraction.low, Ranges::Fraction.high, 4);
    validate(form->edit_AF_EBOUND1, 0, 1000, 1);
    validate(form->edit_AF_EBOUND2, 0, 1000, 1);
    for (int i = 0; i < 3; ++i) {
        validate(excitationEdit[i], 0, 1000, 2);
        validate(crossSectionEdit[i], 0, 1000000, 2);
    }

    connect(form->pbOk, &QPushButton::clicked, this, &TAbrasionFissionDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TAbrasionFissionDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TAbrasionFissionDlg::CmHelp);
    // The radios and boxes report by clicked, which setChecked does not fire, so code can set them
    // freely. The edits report by textChanged, which setText does fire; those slots rely on ready
    // to tell typing from filling.
    for (int i = 0; i < 3; ++i) {
        connect(regionRadio[i], &QRadioButton::clicked, this, &TAbrasionFissionDlg::CmRB);
        connect(useBox[i], &QCheckBox::clicked, this, &TAbrasionFissionDlg::make_static);
        connect(excitationEdit[i], &QLineEdit::textChanged, this, &TAbrasionFissionDlg::EnChangeEnergyCs);
        connect(crossSectionEdit[i], &QLineEdit::textChanged, this, &TAbrasionFissionDlg::EnChangeEnergyCs);
    }
    connect(nucleusButton[0], &QPushButton::clicked, this, &TAbrasionFissionDlg::CmPut0);
    connect(nucleusButton[1], &QPushButton::clicked, this, &TAbrasionFissionDlg::CmPut1);
    connect(nucleusButton[2], &QPushButton::clicked, this, &TAbrasionFissionDlg::CmPut2);
    connect(form->edit_AF_EBOUND1, &QLineEdit::textChanged, this, &TAbrasionFissionDlg::CmEb);
    connect(form->edit_AF_EBOUND2, &QLineEdit::textChanged, this, &TAbrasionFissionDlg::CmEb);
    connect(form->edit_AF_ZB_COEF, &QLineEdit::textChanged, this, &TAbrasionFissionDlg::CmZb);
    connect(form->edit_AF_NB_COEF, &QLineEdit::textChanged, this, &TAbrasionFissionDlg::CmZb);
    connect(form->pB_MECH_FISSION_PROPERTIES, &QPushButton::clicked, this,
            &TAbrasionFissionDlg::CmFissionProperties);
    connect(form->pB_MECHANISM_PREFRAGMEMT, &QPushButton::clicked, this, &TAbrasionFissionDlg::CmPrefragment);
    connect(form->pB_MECHANISM_EXENERGY, &QPushButton::clicked, this, &TAbrasionFissionDlg::CmExE);
    connect(form->pB_MECHANISM_AF_IFN, &QPushButton::clicked, this, &TAbrasionFissionDlg::CmPlotFissileNuclei);
    connect(form->pB_AF_RESTORE_BUTTON, &QPushButton::clicked, this, &TAbrasionFissionDlg::CmRestore);
    connect(form->pB_AF_LOAD_FROM_FILE, &QPushButton::clicked, this, &TAbrasionFissionDlg::CmOpenFile);
    connect(form->pB_AA_CALCULATE, &QPushButton::clicked, this, &TAbrasionFissionDlg::CmCalculate);
    connect(form->pB_AA_CALCULATE_ALL, &QPushButton::clicked, this, &TAbrasionFissionDlg::CmCalculateAll);
    connect(form->pB_AA_PLOT, &QPushButton::clicked, this, &TAbrasionFissionDlg::CmPlot);
    connect(form->pB_AF_HINT_PUT_LOW, &QPushButton::clicked, this, &TAbrasionFissionDlg::CmPutHint0);
    connect(form->pB_AF_HINT_PUT_MID, &QPushButton::clicked, this, &TAbrasionFissionDlg::CmPutHint1);
    connect(form->pB_AF_HINT_PUT_HIGH, &QPushButton::clicked, this, &TAbrasionFissionDlg::CmPutHint2);
    connect(form->pB_AF_HINT_PUT_ALL, &QPushButton::clicked, this, &TAbrasionFissionDlg::CmPutHintAll);

    // The main window's slots answer at once.
    ConnectToMainWindow(this, SIGNAL(sendClearCalculation()), SLOT(ClearCalculation()), Qt::DirectConnection);
    ConnectToMainWindow(this, SIGNAL(sendRedrawSetup()), SLOT(RedrawSetup()), Qt::DirectConnection);
    ConnectToMainWindow(this, SIGNAL(sendMakeBadSecReactions()), SLOT(MakeBadSecReact()), Qt::DirectConnection);

    OptionsRecordType &o = *OptionsRecord;
    // Results already in the record may stem from other settings. Their hints are shown, but they
    // count as out of date and the plot stays locked until a calculation has run here.
    calculated = false;
    // Both are saved before ApplyRegionChoice, at the end of the constructor, overwrites them.
    // With a Reaction outside 4 to 6, merely opening the dialog sets it to the mechanism of the
    // checked radio, or to 4 if neither the middle nor the high one is checked.
    backupHML = o.HML;
    backupMechanism = o.Reaction;
    SetRegionControls();

    if (Projectile) form->label_AA_REACTION->setText(ReactionLine(*Projectile, Projectile->energy, TargetSymbol()));

    // Boundary 1 closes the low region and boundary 2 opens the high one, so each value also
    // stands in a label of that region; CmEb keeps edit and label equal.
    form->edit_AF_EBOUND1->setText(numberZero(o.Eboundary1, 'f', 1));
    form->label_AF_STATIC_LOW_E2->setText(numberZero(o.Eboundary1, 'f', 1));
    form->edit_AF_EBOUND2->setText(numberZero(o.Eboundary2, 'f', 1));
    form->label_AF_STATIC_HIGH_E1->setText(numberZero(o.Eboundary2, 'f', 1));
    form->edit_AF_ZB_COEF->setText(numberZero(o.Zb_coef, 'f', 3));
    form->edit_AF_NB_COEF->setText(numberZero(o.Nb_coef, 'f', 3));
    // These hold the unrounded values. CmZb below reads the edits back, so a coefficient of
    // 0.12345, shown as 0.123, is stored as 0.123 as soon as the dialog opens; Cancel returns
    // 0.12345.
    backupZb = o.Zb_coef, backupNb = o.Nb_coef, backupE1 = o.Eboundary1, backupE2 = o.Eboundary2;

    record.CheckBeam(1);
    FillRegionEdits();
    form->cB_AF_CHECKBOX_VELOCITY->setChecked(o.AF_Velocity != 0);
    // The saved nucleus of the low region stands for the whole saved set: without it the restore
    // dialog is not offered.
    form->pB_AF_RESTORE_BUTTON->setEnabled(record.savedNucleus[0] != nullptr);

    // This has to come before CmZb, which would otherwise return at once and leave the Zstop and
    // Nstop labels unfilled.
    ready = true;
    CmZb();
    UpdateHints();
    ApplyRegionChoice();
}

// The form object holds pointers to the widgets, not the widgets themselves; these are children of
// the dialog and go with it afterwards.
TAbrasionFissionDlg::~TAbrasionFissionDlg()
{
    AbrasionFissionDialogOpen = false;
    delete form;
}

// Turns Reaction 4, 5 or 6 into the low, middle or high radio; another value leaves the radios as
// they are. The boxes follow the bits of HML, so 5 (binary 101) ticks low and high. ready is put
// back to its former value rather than set to true, since the constructor calls this while ready
// is still false.
void TAbrasionFissionDlg::SetRegionControls()
{
    const bool wasReady = ready;
    ready = false;
    for (int i = 0; i < 3; ++i) {
        if (OptionsRecord->Reaction == 4 + i) regionRadio[i]->setChecked(true);
        useBox[i]->setChecked((OptionsRecord->HML >> i) & 1);
    }
    ready = wasReady;
}

// The production region has to be calculated as well, so its box is ticked and locked while the
// other two are free. Choosing the middle radio gives region 1, Reaction 5 and HML with bit value
// 2 added. With neither the middle nor the high radio checked, the low region is taken.
void TAbrasionFissionDlg::ApplyRegionChoice()
{
    const int region = regionRadio[1]->isChecked() ? 1 : regionRadio[2]->isChecked() ? 2 : 0;
    OptionsRecord->Reaction = 4 + region;
    OptionsRecord->HML |= 1 << region;
    for (int i = 0; i < 3; ++i) {
        if (i == region) useBox[i]->setChecked(true);
        useBox[i]->setEnabled(i != region);
    }
    // Has to follow the loop: make_static rebuilds the HML bits from the boxes, and a production
    // box not yet ticked would clear the bit set above.
    make_static();
}

void TAbrasionFissionDlg::CmRB()
{
    if (ready) ApplyRegionChoice();
}

// Brings HML, the widgets and the sum in line with the use boxes. Bits above the lowest three stay
// untouched. With cross sections of 10, 20 and 5 mb and the middle box clear, the low bits become
// 101 and the sum reads 15.0. It does not look at ready, so code may call it while filling edits.
void TAbrasionFissionDlg::make_static()
{
    AbrasionFissionSettings &record = Record();
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        const bool used = useBox[i]->isChecked();
        if (used)
            OptionsRecord->HML |= 1 << i;
        else
            OptionsRecord->HML &= ~(1 << i);
        nucleusButton[i]->setEnabled(used);
        excitationEdit[i]->setEnabled(used);
        crossSectionEdit[i]->setVisible(used);
        if (used && record.classNucleus[i]) sum += record.classNucleus[i]->weight;
    }
    form->label_AF_SUM_CS_STATIC->setText(numberZero(sum, 'f', 1));
}

// Shows the record's nuclei in the edits. ready has to be off meanwhile: the first setText would
// start EnChangeEnergyCs, which reads all six edits and would overwrite the nuclei of the later
// regions with text from before the refill.
void TAbrasionFissionDlg::FillRegionEdits()
{
    AbrasionFissionSettings &record = Record();
    const bool wasReady = ready;
    ready = false;
    for (int i = 0; i < 3; ++i) {
        const AF_FissileNucleus *n = record.classNucleus[i];
        if (!n) continue;
        crossSectionEdit[i]->setText(CrossSectionText(n->weight, 3));
        excitationEdit[i]->setText(numberZero(n->meanExcitation, 'f', 1));
        nucleusButton[i]->setText(QString::fromLatin1(n->GetName(0)).trimmed());
    }
    ready = wasReady;
    make_static();
}

// A change in one edit writes all three regions back, so every nucleus takes its values at the
// precision shown: a weight of 12.34 displayed as 12.3 becomes 12.3. The width is handed back
// unchanged because no edit shows it. calculated stays as it is.
void TAbrasionFissionDlg::EnChangeEnergyCs()
{
    if (!ready) return;
    AbrasionFissionSettings &record = Record();
    for (int i = 0; i < 3; ++i)
        if (AF_FissileNucleus *n = record.classNucleus[i])
            n->SetParameters(EditValue(crossSectionEdit[i]), EditValue(excitationEdit[i]), n->width);
    make_static();
}

// Stores the boundaries even while a number is half typed; their order and limits are tested later
// by CheckBoundaries. New boundaries put the estimate out of date, so the plot locks and Calculate
// opens again.
void TAbrasionFissionDlg::CmEb()
{
    if (!ready) return;
    OptionsRecord->Eboundary1 = EditValue(form->edit_AF_EBOUND1);
    OptionsRecord->Eboundary2 = EditValue(form->edit_AF_EBOUND2);
    form->label_AF_STATIC_LOW_E2->setText(numberZero(OptionsRecord->Eboundary1, 'f', 1));
    form->label_AF_STATIC_HIGH_E1->setText(numberZero(OptionsRecord->Eboundary2, 'f', 1));
    calculated = false;
    UpdateHints();
}

void TAbrasionFissionDlg::CmZb()
{
    if (!ready) return;
    OptionsRecordType &o = *OptionsRecord;
    o.Zb_coef = EditValue(form->edit_AF_ZB_COEF);
    o.Nb_coef = EditValue(form->edit_AF_NB_COEF);
    const int Zb = Projectile ? Projectile->Z : 0, Nb = Projectile ? Projectile->N : 0;
    // Adding 0.5 before the cut to int rounds to the nearest whole number. For Z = 92, N = 146 and
    // both coefficients 0.4, 36.8 gives Zstop = 37 and 58.4 gives Nstop = 58. Without a projectile
    // both are 0.
    const int Zstop = int(Zb * o.Zb_coef + 0.5), Nstop = int(Nb * o.Nb_coef + 0.5);
    form->label_AF_ZMIN->setText(QString("Z<sub>stop</sub> = %1").arg(Zstop));
    form->label_AF_NMIN->setText(QString("N<sub>stop</sub> = %1").arg(Nstop));
    if (calculated) {
        EmitSettingsChanged();
        calculated = false;
    } else {
        UpdateHints();
    }
}

// The order matters, since the main window's slots are connected directly: old results are cleared
// before the setup is redrawn, and the secondary reactions are worked out last. Each slot has
// finished before the next signal goes out.
void TAbrasionFissionDlg::EmitSettingsChanged()
{
    emit sendClearCalculation();
    emit sendRedrawSetup();
    emit sendMakeBadSecReactions();
    UpdateHints();
}

// Tests the stored options, not the edits, and tells the user what failed. Boundary 1 passes from
// 15 to 150 with both ends included, and equal boundaries pass too; 40 and 30 bring up the second
// message. Boundary 2 has no upper limit of its own here.
bool TAbrasionFissionDlg::CheckBoundaries()
{
    const double e1 = OptionsRecord->Eboundary1, e2 = OptionsRecord->Eboundary2;
    QString text;
    if (e1 > 150 || e1 < 15)
        text = "15 < E_boundary_1 < 150";
    else if (e1 > e2)
        text = "E_bound LOW > E_bound HIGH !";
    if (text.isEmpty()) return true;
    QMessageBox::warning(this, "Check cells!", text);
    return false;
}

// Both coefficients have to lie between 0.1 and 1. An emptied edit reads as 0 and is stopped here.
bool TAbrasionFissionDlg::CheckStopCoefficients()
{
    const double z = OptionsRecord->Zb_coef, n = OptionsRecord->Nb_coef;
    if (z > 1 || z < 0.1 || n > 1 || n < 0.1) {
        QMessageBox::warning(this, "Error!", "check coefficients\nto get Zstop and Nstop!");
        return false;
    }
    return true;
}

// Shared by OK and Calculate All. It fixes the region bits, then tells the main window of the
// change.
void TAbrasionFissionDlg::StoreRegionUse()
{
    for (int i = 0; i < 3; ++i) {
        if (useBox[i]->isChecked())
            OptionsRecord->HML |= 1 << i;
        else
            OptionsRecord->HML &= ~(1 << i);
    }
    // The tick is a one-time request: it marks the option group as changed and is cleared, so a
    // later OK or Calculate All does not mark it again unless the user ticks it anew.
    if (form->cbDefault->isChecked()) {
        MarkOptionsChanged(AbrasionFissionGroupBit);
        form->cbDefault->setChecked(false);
    }
    EmitSettingsChanged();
}

void TAbrasionFissionDlg::CmOk()
{
    // A failed test leaves the dialog open with nothing stored beyond the live edits.
    if (!CheckBoundaries() || !CheckStopCoefficients()) return;
    StoreRegionUse();
    // accept hides the dialog and sets its result but does not end this method; the steps below
    // still run and may still read the widgets.
    accept();
    AbrasionFissionSettings &record = Record();
    record.SaveForCancel(OptionsRecord);
    if (record.currentBeam) record.currentBeam->Store();
    record.ClearNeedsCheck();
    // The velocity box has no slot, so its state reaches the options here and not while the user
    // clicks.
    OptionsRecord->AF_Velocity = form->cB_AF_CHECKBOX_VELOCITY->isChecked() ? 1 : 0;
    // Carries the region bits over to the set of reactions: HML 5 adds reactions 4 and 6 and
    // removes 5.
    for (int i = 0; i < 3; ++i) {
        if ((OptionsRecord->HML >> i) & 1)
            AddToReactionSet(4 + i);
        else
            RemoveFromReactionSet(4 + i);
    }
}

// Undoes the live edits by value: six option fields and the whole record go back to the copies
// made by the constructor. A new option that some slot writes live needs a backup here as well.
void TAbrasionFissionDlg::CmCancel()
{
    OptionsRecordType &o = *OptionsRecord;
    o.Zb_coef = backupZb, o.Nb_coef = backupNb, o.Eboundary1 = backupE1, o.Eboundary2 = backupE2;
    Record().CopyFrom(*backup);
    o.HML = backupHML;
    o.Reaction = backupMechanism;
    reject();
}

// Keys that the router does not take go on to QDialog. Esc has to end in CmCancel, because the
// plain QDialog answer is a bare reject, which would leave the live edits in place.
void TAbrasionFissionDlg::keyPressEvent(QKeyEvent *event)
{
    if (!RouteDialogKey(event, [this] { CmOk(); }, [this] { CmCancel(); })) QDialog::keyPressEvent(event);
}

// The event is refused because CmCancel closes the dialog itself through reject, after putting the
// old values back.
void TAbrasionFissionDlg::closeEvent(QCloseEvent *event)
{
    event->ignore();
    CmCancel();
}

void TAbrasionFissionDlg::CmHelp()
{
    OpenWebSitePage("7_5/wavo++_7_5.pdf");
}

// The chooser gets the record's own nucleus, not a copy, so after a pick the refill shows the new
// state. Another result than 1 leaves the edits alone.
void TAbrasionFissionDlg::ChooseNucleus(int region)
{
    AF_FissileNucleus *n = Record().classNucleus[region];
    if (!n) return;
    int result = 10; // no pick on the chart
    auto chooser = std::make_unique<d_CN0_Dlg>(nullptr, n, &result, "Choose Fissile nucleus");
    chooser->exec();
    if (result == 1) FillRegionEdits();
}

void TAbrasionFissionDlg::CmFissionProperties()
{
    auto dialog = std::make_unique<TFissionPropertiesDlg>(nullptr);
    if (dialog->exec() != 1) return;
    // Cleared before EmitSettingsChanged, whose UpdateHints reads the flag to lock the plot and
    // open Calculate. The prefragment and excitation slots below keep the same order.
    calculated = false;
    EmitSettingsChanged();
}

void TAbrasionFissionDlg::CmPrefragment()
{
    int result = 10;
    auto dialog = std::make_unique<TApfDlg>(nullptr, CurrentFragment, &result, 1);
    if (dialog->exec() != 1) return;
    calculated = false;
    EmitSettingsChanged();
}

void TAbrasionFissionDlg::CmExE()
{
    // The excitation dialog opens on the nucleus one proton and one neutron below the beam: Z =
    // 92, N = 146 gives 91 and 145. The fragment is set before the dialog is made and is not put
    // back here, whatever the answer.
    if (CurrentFragment && Projectile) CurrentFragment->Set(Projectile->Z - 1, Projectile->N - 1, -1);
    int answer = 10;
    auto dialog = std::make_unique<TApfExDlg>(nullptr, CurrentFragment, &answer);
    if (dialog->exec() != 1) return;
    calculated = false;
    EmitSettingsChanged();
}

void TAbrasionFissionDlg::CmPlotFissileNuclei()
{
    // Modal: a window shown beside this modal dialog would take no input.
    auto *analyser = new InitFN_AF_Dlg(nullptr, SettingFragment); // deletes itself on closing
    analyser->exec();
}

// Works from data to widgets: the options and the record are restored first, then radios, boxes,
// edits and hints are refilled from them. ApplyRegionChoice comes last because it reads the radios
// to lock the production region's box.
void TAbrasionFissionDlg::CmRestore()
{
    auto restore = std::make_unique<TAbrasionFissionRestoreDlg>(nullptr);
    if (restore->exec() != 1) return;
    AbrasionFissionSettings &record = Record();
    record.CheckBeam(1);
    record.Restore(OptionsRecord);
    SetRegionControls();
    calculated = false;
    FillRegionEdits();
    UpdateHints();
    ApplyRegionChoice();
}

void TAbrasionFissionDlg::CmOpenFile()
{
    const QString start = QDir(FilesFolder).exists() ? FilesFolder : QDir::currentPath();
    const QString path = QFileDialog::getOpenFileName(this, "Open", start, "WAVO++ files (*.wpp);;All files (*.*)");
    if (path.isEmpty()) return;
    // A result of 0 or less counts as a failed read, and the controls keep what they show.
    if (ReadReactionModelFile(path) <= 0) return;
    SetRegionControls();
    FillRegionEdits();
    UpdateHints();
    ApplyRegionChoice();
    form->cB_AF_CHECKBOX_VELOCITY->setChecked(OptionsRecord->AF_Velocity != 0);
}

// ---- hints ----

void TAbrasionFissionDlg::UpdateHints()
{
    // Two degrees of completeness are told apart: any single result opens the put buttons, while
    // the sums need all three regions and EM fission. Old results thus stay usable as hints even
    // when the status line says that settings have changed.
    AbrasionFissionSettings &record = Record();
    const bool hints = record.computed[0] && record.computed[1] && record.computed[2] && record.emFission;
    const bool any = record.computed[0] || record.computed[1] || record.computed[2] || record.emFission;
    if (!calculated)
        form->label_AA_STATUS_MESSAGE->setText(any ? "probably settings have been changed"
                                                   : "no calculations were found");
    form->label_AA_STATUS_MESSAGE->setVisible(!calculated);
    form->pB_AA_CALCULATE->setEnabled(!calculated);
    form->pB_AA_PLOT->setEnabled(calculated);
    for (QPushButton *b : {form->pB_AF_HINT_PUT_LOW, form->pB_AF_HINT_PUT_MID, form->pB_AF_HINT_PUT_HIGH,
                           form->pB_AF_HINT_PUT_ALL})
        b->setEnabled(any);

    // The nuclei may have changed since the last fill. ready is off so that the rounded text is
    // not read back into them.
    const bool wasReady = ready;
    ready = false;
    for (int i = 0; i < 3; ++i)
        if (const AF_FissileNucleus *n = record.classNucleus[i]) {
            excitationEdit[i]->setText(numberZero(n->meanExcitation, 'f', 1));
            crossSectionEdit[i]->setText(CrossSectionText(n->weight, 1));
        }
    ready = wasReady;

    QLabel *nucleus[4] = {form->label_AF_PREFRAGMENT_LOW_HINT, form->label_AF_PREFRAGMENT_MID_HINT,
                          form->label_AF_PREFRAGMENT_HIGH_HINT, form->label_AF_PREFRAGMENT_EM_HINT};
    QLabel *energy[4] = {form->label_AA_EE_LOW_HINT, form->label_AA_EE_MID_HINT, form->label_AA_EE_HIGH_HINT,
                         form->label_AA_EE_EM_HINT};
    QLabel *cs[4] = {form->label_AA_CS_LOW_HINT, form->label_AA_CS_MID_HINT, form->label_AA_CS_HIGH_HINT,
                     form->label_AA_CS_EM_HINT};
    const AF_FissileNucleus *hint[4] = {record.computed[0], record.computed[1], record.computed[2], record.emFission};
    // A missing result blanks its row, so no number of an earlier estimate is left standing.
    for (int k = 0; k < 4; ++k) {
        if (hint[k]) {
            nucleus[k]->setText(QString::fromLatin1(hint[k]->GetName(10)));
            energy[k]->setText(numberZero(hint[k]->meanExcitation, 'f', 1));
            cs[k]->setText(numberZero(hint[k]->weight, 'f', 1));
        } else {
            nucleus[k]->setText(" ");
            energy[k]->setText(" ");
            cs[k]->setText(" ");
        }
    }
    QLabel *sums[4] = {form->label_AF_SUM_LMH, form->label_AF_SUM_LMHEM, form->label_AF_SUM_LMH_ST,
                       form->label_AF_SUM_LMHEM_ST};
    // The first sum covers the three regions, the second adds EM fission: 100, 50 and 30 mb with
    // 200 mb of EM fission give 180.0 and 380.0. Sums and captions are hidden together if one part
    // is missing.
    if (hints) {
        const double lmh = hint[0]->weight + hint[1]->weight + hint[2]->weight;
        form->label_AF_SUM_LMH->setText(numberZero(lmh, 'f', 1));
        form->label_AF_SUM_LMHEM->setText(numberZero(lmh + hint[3]->weight, 'f', 1));
    } else {
        form->label_AF_SUM_LMH->setText(" ");
        form->label_AF_SUM_LMHEM->setText(" ");
    }
    for (QLabel *l : sums) l->setVisible(hints);
}

void TAbrasionFissionDlg::CmCalculate()
{
    if (!CheckBoundaries() || !CheckStopCoefficients()) return;
    Record().Calculate(this);
    // Set before UpdateHints, which then hides the status line, locks Calculate and opens the
    // plot.
    calculated = true;
    UpdateHints();
}

void TAbrasionFissionDlg::CmCalculateAll()
{
    // The tests are made here although CmCalculate repeats them: it returns nothing, so after a
    // failure the steps below would go on with old results.
    if (!CheckBoundaries() || !CheckStopCoefficients()) return;
    CmCalculate();
    // The computed nuclei are put in before StoreRegionUse sends its signals, so the main window
    // reacts to the new regions. calculated is still true afterwards, which CmPlot needs.
    CmPutHintAll();
    StoreRegionUse();
    CmPlot();
}

void TAbrasionFissionDlg::PutHint(int region)
{
    Record().ApplyComputed(region);
    FillRegionEdits();
}

// Applies all three computed nuclei before a single refill. EM fission is not among them, since it
// has a hint but no region.
void TAbrasionFissionDlg::CmPutHintAll()
{
    for (int region = 0; region < 3; ++region) Record().ApplyComputed(region);
    FillRegionEdits();
}

void TAbrasionFissionDlg::CmPlot()
{
    AbrasionFissionSettings &record = Record();
    if (!calculated || !Projectile) return;
    distribution2 sum;
    // The sum is built before a window is opened, so a failure here leaves no empty plot behind.
    if (!SumOfExcitationFunctions(record, sum)) return;
    const double B = FissionBarrier(Projectile->A, Projectile->Z, 0, -1, -1, false);

    auto *window = new TGraph(nullptr, 1, 1);
    window->show();
    window->SetTitleText("Fission excitation functions");
    window->ShowProgress();
    window->CreatePlots(1, false);
    // The energy axis runs from 0 to 700 MeV and the vertical one to 10 percent above the highest
    // point of the sum: a maximum of 20 gives 22.
    window->SetupPlot(0, 0, 0, 1000, 1000, 0, 0, 700, 0, 1.1 * sum.MaxValue(), true, true, false);
    TMyPlot *plot = window->plots[0];
    const distribution2 *curves[5] = {record.computedExcitation[0], record.computedExcitation[1],
                                      record.computedExcitation[2], record.emFissionDistribution, &sum};
    const char *legends[5] = {"Low AF", "Middle AF", "High AF", "EM Fission", "Sum"};
    const double weights[5] = {1, 1, 1, 1, 1};
    plot->SetXYCurves(5, curves, legends, weights, 1, true, 2, false);
    plot->lineThickness = 1;
    plot->SetAxisTitleTexts("Excitation energy (MeV)", "Diff.cross-section (mb/MeV)");
    // One line at the barrier (the pair of marker lines drawn on one pixel).
    plot->SetXMarker(1e-6, B);

    const QString target = TargetSymbol();
    window->SetInfoLineText(QString::asprintf("%s(%.1fMeV/u) +  %s", Projectile->GetName(10), Projectile->energy,
                                              target.toLatin1().constData()),
                            0);
    // The summaries of the excitation and evaporation settings under which
    // the hints were made.
    const DeexcitationSettings saved = DeexcitationSettings::Current();
    const DeexcitationSettings forced{{1, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0}, 2, 0, 1, 0.0f, 1, 16};
    // From here to saved.Restore() the user's own settings are replaced. A return added in between
    // would leave the forced ones in effect for later calculations.
    forced.Restore();
    char line[SummaryTextSize];
    line[0] = '\0';
    FormatReactionSettingsHtml(line, sizeof line, EvapMethod, ExcitationPolynomial, true, true);
    window->SetInfoLineText(QString::fromLatin1(line), 1);
    line[0] = '\0';
    FormatReactionSettingsHtml(line, sizeof line, 7, ExcitationPolynomial, true, true);
    window->SetInfoLineText(QString::fromLatin1(line), 2);
    saved.Restore();
    // The progress shown above is a window-modal gauge: left open, it would
    // stay over the finished plot and block the window's own controls.
    window->HideProgress();
    window->ShowGraph(0);
}
