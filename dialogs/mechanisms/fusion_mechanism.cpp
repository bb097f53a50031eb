/*
 * Edits the fusion options and shows what they lead to. The constructor snapshots the options
 * record, fills the controls and then raises ready; from there on changes go into the live record
 * at once, and Cancel or closing the window writes the snapshot back. Two results are kept between
 * calls: fractions, the de-excitation of the compound by angular momentum, reused while it is
 * usable, and partial, the cross sections by channel, recomputed on each request. Without a
 * reaction the options can still be edited, but no cross sections or probabilities are computed.
 */
#include "dialogs/mechanisms/fusion_mechanism.h"

#include "core/distributions/distribution.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/distributions/web_addresses.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/mechanisms/deexcitation_dialogs.h"
#include "dialogs/mechanisms/tfission_barrier_dlg.h"
#include "dialogs/mechanisms/tfission_properties_dlg.h"
#include "files/option_file.h"
#include "files/setting_ranges.h"
#include "optics/block.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/fission_barrier.h"
#include "reactions/prefragment_model.h"
#include "tools/detectors/reaction_characteristics.h"
#include "views/main_window_link.h"
#include "widgets/dialog_keys.h"
#include "widgets/list_windows.h"
#include "widgets/platform.h"

#include "ui_fusion_mechanism.h"

#include <QCheckBox>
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
#include <memory>
#include <utility>

namespace {

// The option group "Fusion" of the option file.
constexpr unsigned FusionOptionGroup = 14;

// The C locale and standard notation fix the decimal point and refuse exponents whatever the
// system language, matching the conversion in EditNumber. The edit is the validator's parent and
// frees it.
void Validate(QLineEdit *edit, double top)
{
    auto *validator = new QDoubleValidator(0, top, 4, edit);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale::c());
    edit->setValidator(validator);
}

const char *const AttentionTitle = "\"WAVO++\" -  Attention!";

// The number in an edit when its validator accepts it (a finite number from
// 0 to the edit's limit); false while the text is empty, half typed or out of
// range, so that the option keeps its value.
bool EditNumber(const QLineEdit *edit, double &value)
{
    // The validator may change the text it is given, so it gets a copy, and the conversion then
    // works on that same copy.
    QString text = edit->text();
    int position = 0;
    if (edit->validator() && edit->validator()->validate(text, position) != QValidator::Acceptable) return false;
    bool ok = false;
    const double x = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(x)) return false;
    // Written only on success, so on false the caller's variable still holds its former value and
    // must not be taken as the edit's number.
    value = x;
    return true;
}

QString NameOf(const Celement &nucleus)
{
    return QString::fromLatin1(nucleus.GetName(10));
}

// The compound nucleus of the beam and the target's main element.
Celement CompoundOf(const FusionReaction &reaction)
{
    // The global compound has priority over the one of this dialog's reaction. The answer with Z =
    // 0 means that neither exists, which callers test before using it.
    if (FusionCompound) return Celement(FusionCompound->Z, FusionCompound->N);
    if (reaction.compound) return Celement(reaction.compound->Z, reaction.compound->N);
    return Celement(0, 0);
}

} // namespace

// The order of the steps matters: the compound's limits come before the options are filled in, the
// snapshot before the first write to the record, and ready goes up only when the controls show the
// record's values.
FusionMechanism::FusionMechanism(QWidget *parent, int kindIn)
    : QDialog(parent), form(new Ui::FusionMechanism), kind(kindIn)
{
    InitAppResources();
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    setStyleSheet("QPushButton  {text-align: left;}");
    setWindowTitle(kind == 1 ? "Fusion -> Fission" : "Fusion -> Residues");
    // Held as a function object and handed on by ComputeDeexcitationChannels, so another source of
    // the cascade for a given L can take its place.
    compoundCascade = [](int L) { return EntranceCascade(nullptr, L); };

    const Compound *material = TargetBlock ? TargetBlock->material : nullptr;
    // Without a target material the reaction is not set up from the beam, so the later steps ask
    // HasReaction before they read it.
    if (material) reaction.InitFromBeam(const_cast<Compound *>(material)->MainIngredient());

    // The ranges the option file and the project read these values with.
    const NumberRange &parameter = Ranges::FusionParameter;
    // The validators accept numbers from 0 upwards; ReadValues then lifts those below the range's
    // least value.
    for (QLineEdit *edit :
         {form->edit_FO_HOMEGA, form->edit_FUS_WS_R0, form->edit_FUS_WS_A, form->edit_FUSION_DIFFUSSINESS})
        Validate(edit, parameter.high);
    Validate(form->edit_FUS_WS_V0, Ranges::FusionDepth.high);

    // The toggled signal also fires on the setChecked calls further down, where the handlers
    // return because ready is still false. The clicked signal fires only for real clicks.
    connect(form->rB_FO_RB_CLASSICAL, &QRadioButton::toggled, this, &FusionMechanism::RB);
    connect(form->rB_FO_RB_QUANTUM, &QRadioButton::toggled, this, &FusionMechanism::RB);
    connect(form->rB_FUSION_RB_POTENT_BASS, &QRadioButton::toggled, this, &FusionMechanism::CmNuclPot);
    connect(form->rB_FUSION_RB_POTENT_WS, &QRadioButton::toggled, this, &FusionMechanism::CmNuclPot);
    connect(form->cB_FUSION_PCN, &QCheckBox::clicked, this, &FusionMechanism::CmVanish);
    connect(form->cB_FUSION_VANISHING, &QCheckBox::clicked, this, &FusionMechanism::CmVanish);
    connect(form->rB_FUSION_RB_VANISH0, &QRadioButton::clicked, this, &FusionMechanism::ReadValues);
    connect(form->rB_FUSION_RB_VANISH1, &QRadioButton::clicked, this, &FusionMechanism::ReadValues);
    for (QLineEdit *edit : {form->edit_FO_HOMEGA, form->edit_FUS_WS_V0, form->edit_FUS_WS_R0, form->edit_FUS_WS_A,
                            form->edit_FUSION_DIFFUSSINESS})
        connect(edit, &QLineEdit::textChanged, this, &FusionMechanism::ReadValues);
    const std::pair<QPushButton *, void (FusionMechanism::*)()> buttons[] = {
        {form->pB_MECHANISM_PREFRAGMEMT, &FusionMechanism::CmEvapOption},
        {form->pB_MECH_FISSION_PROPERTIES, &FusionMechanism::CmFissionProperties},
        {form->pB_MECH_FISSION_BARRIER, &FusionMechanism::CmFissionBarrier},
        {form->pbHelp4, &FusionMechanism::CmHelp4},
        {form->pB_FUSION_BUTTON_CS, &FusionMechanism::CmDetails},
        {form->pbHelp_L, &FusionMechanism::CmHelpL},
        {form->pB_FUSION_PLOT_E, &FusionMechanism::Cm_PLOT_E},
        {form->pB_FUSION_PLOT_VR_fromL, &FusionMechanism::Cm_PLOT_VR_fromL},
        {form->pB_FUSION_BASS, &FusionMechanism::Cm_PLOT_Bass},
        {form->pB_FUSION_PLOT_VL, &FusionMechanism::Cm_PLOT_VL},
        {form->pB_FUSION_PLOT_P, &FusionMechanism::Cm_PLOT_P},
        {form->pB_FUSION_CS_L, &FusionMechanism::Cm_PLOT_CS_L},
        {form->pbHelp, &FusionMechanism::CmHelp},
        {form->pbOk, &FusionMechanism::CmOk},
        {form->pbCancel, &FusionMechanism::CmCancel},
        {form->pB_MECH_GENERAL_REACTION, &FusionMechanism::CmGeneralReactions},
        {form->pB_FUSION_INFORMATION, &FusionMechanism::CmFusionInform},
        {form->pB_NRV_FUSION, &FusionMechanism::CmNRVfusion},
        {form->pB_NRV_FISSION, &FusionMechanism::CmNRVfission},
    };
    for (const auto &b : buttons) connect(b.first, &QPushButton::clicked, this, b.second);
    ConnectToMainWindow(this, SIGNAL(sendClearCalculation()), SLOT(ClearCalculation()));
    ConnectToMainWindow(this, SIGNAL(sendRedrawSetup()), SLOT(RedrawSetup()));
    ConnectToMainWindow(this, SIGNAL(sendCompoundInform()), SLOT(CmCompoundInform()));

    // Where the compound's fission barrier vanishes, by both models.
    const Celement cn = CompoundOf(reaction);
    if (cn.Z > 0) {
        double barrier = 0, yrast = 0, lmax = 0;
        // The spin limit is cut to a whole number, so 78.6 becomes 78. It starts at 0, so a call
        // that sets no limit leaves the fit marked as not available.
        BarfitBarrier(cn.A, cn.Z, 0, &barrier, &yrast, &lmax);
        lBarFit = int(lmax);
        lFisRot = RotatingLdmMaxSpin(cn.A, cn.Z);
    }

    form->pB_MECH_FISSION_PROPERTIES->setVisible(kind == 1);
    form->pB_NRV_FISSION->setVisible(true);
    form->rB_FUSION_RB_VANISH0->setText(BarrierModelTexts[0]);
    form->rB_FUSION_RB_VANISH1->setText(BarrierModelTexts[1]);
    if (!OptionsRecord) { // nothing to edit before the options exist
        form->groupBox35->setEnabled(false);
        form->pbOk->setEnabled(false);
        // Leaving here keeps ready false, so the option handlers return before they would touch
        // the null record.
        return;
    }
    OptionsRecordType &o = *OptionsRecord;
    // Taken before VanishMode may be forced to 1 below, so that Cancel undoes that change as well.
    TakeSnapshot();
    // Outside the Sierk fit's range only the rotating liquid drop answers.
    if (lBarFit < 1) o.VanishMode = 1;

    if (HasReaction()) {
        reactionText = QString::asprintf("%s(%.1f MeV/u) + ", qPrintable(NameOf(*reaction.projectile)),
                                         Projectile ? Projectile->energy : reaction.E) +
                       QString::asprintf("%s &rarr; ", qPrintable(NameOf(*reaction.target))) +
                       QString::asprintf("%s<sup> *</sup> (E<sub> x </sub>=%.1fMeV)", qPrintable(NameOf(cn)),
                                         reaction.Ex);
        form->label_FUSION_REACTION->setText(reactionText);
        form->label_FUS_LMAX->setText(numberZero(reaction.Lgr, 'f', 1));
    }
    form->edit_FO_HOMEGA->setText(numberZero(o.H_omega, 'f', 2));
    form->edit_FUS_WS_V0->setText(numberZero(o.WS_V0, 'f', 3));
    form->edit_FUS_WS_R0->setText(numberZero(o.WS_R0, 'f', 3));
    form->edit_FUS_WS_A->setText(numberZero(o.WS_a, 'f', 3));
    form->edit_FUSION_DIFFUSSINESS->setText(numberZero(o.FusDiffuseness, 'f', 3));
    // Values other than 1 are shown as classical, and the call to RB at the end then stores them
    // as 0.
    form->rB_FO_RB_CLASSICAL->setChecked(o.BarrierShape != 1);
    form->rB_FO_RB_QUANTUM->setChecked(o.BarrierShape == 1);
    form->cB_FUSION_PCN->setChecked(o.P_CN == 1);
    form->cB_FUSION_VANISHING->setChecked(o.UseVanishing == 1);
    form->rB_FUSION_RB_VANISH0->setChecked(o.VanishMode == 0);
    form->rB_FUSION_RB_VANISH1->setChecked(o.VanishMode == 1);
    form->rB_FUSION_RB_POTENT_BASS->setChecked(o.Potential == 0);
    form->rB_FUSION_RB_POTENT_WS->setChecked(o.Potential == 1);

    // L direct of the abrasion geometry: k (Rp + Rt + b) / 2, b where one
    // nucleon is abraded.
    if (HasReaction() && MainPrefragmentModel && Projectile) {
        PrefragmentModel &model = *MainPrefragmentModel;
        // The radii and the impact parameter are read from the model, so an invalid one has to be
        // rebuilt first.
        if (!model.IsValid()) model.Rebuild();
        const double b = model.ImpactParameter(Projectile->A - 1);
        // With k = 4, radii of 5 and 7 and b = 10 this gives 4 x 22 / 2 = 44.
        lDirectAA = reaction.k * (model.Rp + model.Rt + b) / 2;
    }

    // From here on the handlers work. They are run once by hand to set which controls are enabled,
    // and CmVanish and CmNuclPot end in ReadValues, which gives the first values of lVanish and
    // lCrit.
    ready = true;
    RB();
    CmVanish();
    CmNuclPot();
    UpdateBarrierCheckLabel();
}

FusionMechanism::~FusionMechanism() = default;

TGraph *FusionMechanism::LastPlot() const
{
    return lastPlot.data();
}

void FusionMechanism::TakeSnapshot()
{
    const OptionsRecordType &o = *OptionsRecord;
    // The values are placed by position, so their order must match the members of the snapshot.
    snapshot = {o.BarrierShape, o.P_CN, o.UseVanishing, o.VanishMode, o.Potential,
                o.H_omega,      o.WS_V0, o.WS_R0,       o.WS_a,       o.FusDiffuseness};
}

// Has to cover the same ten options as TakeSnapshot: one saved but not written back here would
// keep its edited value after Cancel. Settings made in the dialogs opened from here are not part
// of it.
void FusionMechanism::RestoreSnapshot()
{
    if (!OptionsRecord) return;
    OptionsRecordType &o = *OptionsRecord;
    o.BarrierShape = snapshot.barrierShape;
    o.P_CN = snapshot.pcn;
    o.UseVanishing = snapshot.useVanishing;
    o.VanishMode = snapshot.vanishMode;
    o.Potential = snapshot.potential;
    o.H_omega = snapshot.hOmega;
    o.WS_V0 = snapshot.wsV0;
    o.WS_R0 = snapshot.wsR0;
    o.WS_a = snapshot.wsA;
    o.FusDiffuseness = snapshot.diffuseness;
}

FusionAngularMomenta FusionMechanism::Momenta() const
{
    // Without a reaction the default record is used, but the critical and vanishing values are
    // still filled in from the dialog.
    FusionAngularMomenta m = HasReaction() ? AngularMomentaOf(reaction, lVanish) : FusionAngularMomenta();
    m.lcrit = lCrit;
    m.lvanish = lVanish;
    return m;
}

// ---------------------------------------------------------------------------
// Options

void FusionMechanism::RB()
{
    if (!ready) return;
    const bool quantum = form->rB_FO_RB_QUANTUM->isChecked();
    OptionsRecord->BarrierShape = quantum ? 1 : 0;
    // The classical choice only disables the edit. Its number stays in the options and is still
    // checked by CmOk.
    form->edit_FO_HOMEGA->setEnabled(quantum);
}

void FusionMechanism::CmVanish()
{
    if (!ready) return;
    const bool on = form->cB_FUSION_VANISHING->isChecked();
    OptionsRecord->UseVanishing = on ? 1 : 0;
    // The fit can be chosen only if it gave a limit of at least 1 for this compound; the other
    // model needs just the check box.
    form->rB_FUSION_RB_VANISH0->setEnabled(on && lBarFit >= 1);
    form->rB_FUSION_RB_VANISH1->setEnabled(on);
    ReadValues();
}

void FusionMechanism::CmNuclPot()
{
    if (!ready) return;
    const bool woodsSaxon = form->rB_FUSION_RB_POTENT_WS->isChecked();
    OptionsRecord->Potential = woodsSaxon ? 1 : 0;
    // The three well parameters have no part in the Bass potential, so their edits are disabled,
    // though their values are kept for a later switch back.
    for (QLineEdit *edit : {form->edit_FUS_WS_V0, form->edit_FUS_WS_R0, form->edit_FUS_WS_A})
        edit->setEnabled(woodsSaxon);
    ReadValues();
}

// The one place where the numbers in the edits reach the options record; CmVanish and CmNuclPot
// end here too. The critical angular momentum is computed after the record is written, since it
// depends on the chosen potential and its parameters.
void FusionMechanism::ReadValues()
{
    if (!ready) return;
    OptionsRecordType &o = *OptionsRecord;
    double x = 0;
    const double least = Ranges::FusionParameter.low;
    // A number below the least value is raised to it: with a least value of 0.1, a typed 0 would
    // be stored as 0.1. The depth V0 is the exception and may be 0.
    if (EditNumber(form->edit_FUSION_DIFFUSSINESS, x)) o.FusDiffuseness = std::max(least, x);
    o.P_CN = form->cB_FUSION_PCN->isChecked() ? 1 : 0;
    if (EditNumber(form->edit_FO_HOMEGA, x)) o.H_omega = std::max(least, x);
    if (EditNumber(form->edit_FUS_WS_V0, x)) o.WS_V0 = x;
    if (EditNumber(form->edit_FUS_WS_R0, x)) o.WS_R0 = std::max(least, x);
    if (EditNumber(form->edit_FUS_WS_A, x)) o.WS_a = std::max(least, x);
    const bool cohen = form->rB_FUSION_RB_VANISH1->isChecked();
    o.VanishMode = cohen ? 1 : 0;
    // The limit follows the chosen model even while the vanishing option is off; in that case only
    // the label shows a dash.
    lVanish = cohen ? lFisRot : lBarFit;
    form->label_FUS_LBFIS->setText(o.UseVanishing ? QString::number(lVanish) : QString("-"));
    if (!HasReaction()) return;
    // The potentials follow the options; energies, Bass barrier, grazing L
    // and P_CN(0) keep their values of the opening.
    reaction.ComputeAngularMomenta();
    lCrit = reaction.nL;
    form->label_FUS_LCRIT->setText(QString::number(lCrit));
    form->label_FUS_LMAX_WAVO->setText(numberZero(reaction.Lcrit, 'f', 1));
    // The fraction is dropped, not rounded, so 52.9 is shown as 52.
    form->label_FUS_LDIRECT_RINT->setText(QString::number(int(reaction.Llim)));
}

void FusionMechanism::UpdateBarrierCheckLabel()
{
    bool show = false;
    // The mark concerns compounds from Z = 96 up. Modes 0 to 2 show it only with a factor below
    // 1.2, and mode 4 shows it whatever the factor: for Z = 100 and mode 1, a factor of 1.0 shows
    // the mark and 1.3 hides it.
    if (OptionsRecord && CompoundOf(reaction).Z >= 96) {
        const int mode = OptionsRecord->FissionBarrierMode;
        const double factor = OptionsRecord->FissionBarrierFactor;
        show = (mode >= 0 && mode <= 2 && factor < 1.2) || mode == 4;
    }
    form->label_FUS_BARRIER_BMP_REF->setVisible(show);
}

// ---------------------------------------------------------------------------
// OK, Cancel, keys

void FusionMechanism::CmOk()
{
    if (!OptionsRecord) return;
    // An edit without a number in its range keeps the dialog open.
    const std::pair<QLineEdit *, const char *> edits[] = {
        {form->edit_FO_HOMEGA, "h_omega"},      {form->edit_FUS_WS_V0, "V0"},
        {form->edit_FUS_WS_R0, "R0"},           {form->edit_FUS_WS_A, "a"},
        {form->edit_FUSION_DIFFUSSINESS, "Fusion L-diffuseness"}};
    // All five edits are checked, including those disabled by the classical or Bass choice. The
    // first bad one is reported and gets the focus, and nothing after the loop runs.
    for (const auto &e : edits) {
        double x = 0;
        if (EditNumber(e.first, x)) continue;
        const auto *validator = qobject_cast<const QDoubleValidator *>(e.first->validator());
        QMessageBox::information(this, AttentionTitle,
                                 QString("%1: \"%2\" is not a number from 0 to %3.")
                                     .arg(e.second, e.first->text())
                                     .arg(validator ? validator->top() : 0));
        e.first->setFocus();
        return;
    }
    // Writes the checked numbers once more, raised to their least values where needed, so the
    // record is final before the signals below reach the main window.
    ReadValues();
    accept();
    // Without the tick the new values hold in the running program, but the option group is not
    // marked as changed.
    if (form->cbDefault->isChecked()) MarkOptionsChanged(FusionOptionGroup);
    emit sendClearCalculation();
    emit sendRedrawSetup();
}

void FusionMechanism::CmCancel()
{
    // The options go back before the dialog ends, so code waiting on its result already sees the
    // old values.
    RestoreSnapshot();
    reject();
}

void FusionMechanism::closeEvent(QCloseEvent *event)
{
    // The event is refused and the dialog closed through CmCancel instead, so the window's close
    // button restores the options too.
    event->ignore();
    CmCancel();
}

void FusionMechanism::keyPressEvent(QKeyEvent *event)
{
    // Keys that RouteDialogKey takes lead to CmOk or CmCancel, so the keyboard gets the same
    // checks and the same restoring as the buttons. Other keys get the usual dialog handling.
    if (!RouteDialogKey(
            event, [this] { CmOk(); }, [this] { CmCancel(); }))
        QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Windows opened from the dialog

void FusionMechanism::SettingsChanged()
{
    // The evaporation and fission settings feed the stored fractions, so they are marked stale
    // here; the plots and the report ask Usable before they rely on them.
    fractions.stale = true;
    emit sendClearCalculation();
    emit sendRedrawSetup();
}

void FusionMechanism::CmEvapOption()
{
    // Copies the contents, not the pointer: the dialog starts from the setting fragment while
    // working on the current one.
    if (CurrentFragment && SettingFragment) *CurrentFragment = *SettingFragment;
    int answer = 10;
    auto dialog = std::make_unique<TApfDlg>(nullptr, CurrentFragment, &answer, 1);
    if (dialog->exec() == QDialog::Accepted) SettingsChanged();
}

void FusionMechanism::CmFissionProperties()
{
    auto dialog = std::make_unique<TFissionPropertiesDlg>(nullptr);
    if (dialog->exec() == QDialog::Accepted) SettingsChanged();
}

void FusionMechanism::CmFissionBarrier()
{
    if (CurrentFragment) {
        const int mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
        const Celement cn = CompoundOf(reaction);
        // Mechanisms 1 and 2 open the dialog on the compound nucleus. Other mechanisms, or a
        // compound that is not known, fall back to the projectile.
        if ((mechanism == 1 || mechanism == 2) && cn.Z > 0)
            CurrentFragment->SetNucleus(cn);
        else if (Projectile)
            CurrentFragment->SetNucleus(Celement(Projectile->Z, Projectile->N));
    }
    int answer = 10;
    auto dialog = std::make_unique<TFissionBarrierDlg>(nullptr, &answer);
    if (dialog->exec() == QDialog::Accepted) {
        SettingsChanged();
        // The mark depends on the barrier mode and factor, so it is worked out again once this
        // dialog has been accepted.
        UpdateBarrierCheckLabel();
    }
}

void FusionMechanism::CmGeneralReactions()
{
    auto *dialog = new T_Reaction_Characteristics_Dlg(nullptr); // frees itself on closing
    dialog->exec();
}

void FusionMechanism::CmFusionInform()
{
    emit sendCompoundInform();
}

void FusionMechanism::CmHelp()
{
    OpenWebSitePage(kind == 1 ? "paper/2006_june_reactions_wavo.pdf#page=2" : "5_15/wavo_5_15.pdf");
}

void FusionMechanism::CmHelp4()
{
    OpenWebSitePage("6_2/wavo++_6_2.pdf#page=22");
}

void FusionMechanism::CmHelpL()
{
    OpenWebSitePage("9_10/9_10_Fusion.pdf");
}

void FusionMechanism::CmNRVfusion()
{
    OpenUrl(WebAddress("PartnerFusionPage"));
}

void FusionMechanism::CmNRVfission()
{
    OpenUrl(WebAddress("PartnerEvaporationPage"));
}

// ---------------------------------------------------------------------------
// Texts of the plots

QString FusionMechanism::FormatReactionLine(bool withHOmega) const
{
    if (!HasReaction()) return QString();
    // The live projectile's energy is preferred; the energy stored in the reaction serves only
    // when there is no projectile.
    QString text = QString::asprintf("%s(%.1f MeV/u) + ", qPrintable(NameOf(*reaction.projectile)),
                                     Projectile ? Projectile->energy : reaction.E);
    text += QString::asprintf("%s &rarr; ", qPrintable(NameOf(*reaction.target)));
    text += QString::asprintf("%s* (E<sub>CM</sub>=%.1f MeV)", qPrintable(NameOf(*reaction.compound)), reaction.Ecm);
    if (withHOmega && OptionsRecord) text += QString::asprintf("; &nbsp;    h&omega;=%.1f", OptionsRecord->H_omega);
    return text;
}

// The level sets how much is told: 0 gives the angular momenta, 1 adds the name of the potential,
// and 2 adds the well parameters if that potential is chosen. Without an options record, potential
// 1 is assumed.
QString FusionMechanism::FormatAngularMomentumInfo(int level) const
{
    QString text = QString::asprintf(
        "L<sub>crit</sub>=%d; &nbsp; L<sub>max</sub><sup>Graz</sup>=%.1f; &nbsp; L<sub>max</sub><sup>WAVO</sup>=%.1f",
        lCrit, reaction.Lgr, reaction.Lcrit);
    const int potential = OptionsRecord ? OptionsRecord->Potential : 1;
    if (level >= 1)
        text += QString::asprintf("; &nbsp; Nuclear potential: %s", potential != 0 ? "WoodSaxon" : "Bass");
    if (level >= 2 && potential == 1 && OptionsRecord)
        text += QString::asprintf("; &nbsp;  WS params: %.1f,%.2f,%.2f", OptionsRecord->WS_V0, OptionsRecord->WS_R0,
                                  OptionsRecord->WS_a);
    return text;
}

// ---------------------------------------------------------------------------
// Channels, partial cross sections and their plots

void FusionMechanism::ComputeDeexcitationChannels()
{
    ::ComputeDeexcitationChannels(fractions, Momenta(), compoundCascade);
}

// Fills partial for the current options and, if asked, draws it. The report calls it without a
// plot just to have fresh numbers.
void FusionMechanism::CalcPartialCrossSections(bool plot)
{
    if (!HasReaction()) return;
    if (!fractions.Usable()) ComputeDeexcitationChannels();
    TGraph *window = nullptr;
    if (plot) {
        // The window is opened before the calculation so that it can show progress meanwhile.
        window = new TGraph(nullptr, 1, 1);
        lastPlot = window;
        window->show();
        window->SetTitleText("Partial cross sections");
        window->ShowProgress();
    }
    const FusionAngularMomenta m = Momenta();
    partial = ::CalcPartialCrossSections(reaction, m, CurrentFusionChannelOptions(), fractions);
    if (!window) return;

    // The points run from L = 0, so 101 points give n = 100 and the index in each curve is L
    // itself.
    const int n = partial.Points() - 1;
    std::unique_ptr<distribution> curves[FusionChannelCount];
    const distribution *pointers[FusionChannelCount];
    // A further channel needs a 1 of its own here, because the language fills missing entries of
    // the array with 0.
    const double weights[FusionChannelCount] = {1, 1, 1, 1, 1, 1, 1, 1};
    for (int c = 0; c < FusionChannelCount; ++c) {
        curves[c] = std::make_unique<distribution>(0, partial.Ltop, n, "CS", "mb");
        for (int L = 0; L <= n; ++L) curves[c]->SetValue(L, partial.wave[c][size_t(L)]);
        pointers[c] = curves[c].get();
    }
    // A logarithmic axis needs a positive floor, so the test lower > 0 below also chooses the
    // scale.
    const double lower = partial.PlotLowerBound();
    window->HideProgress();
    window->CreatePlots(1, false);
    // The top leaves a tenth of room above the highest value: 50 gives 55.001. The added 0.001
    // keeps the axis from having no height when all values are 0.
    window->SetupPlot(0, 0, 1000, 1000, 0, 0, -0.2, partial.Ltop + 5, lower, 1.1 * partial.largest + 0.001,
                      lower > 0, true, false);
    TMyPlot *p = window->plots[0];
    p->SetDistributions(FusionChannelCount, pointers, FusionChannelLongNames, weights, 1, true, 1, false);
    // Absent channels are hidden rather than left out, so that curve c still belongs to channel c.
    // The second bound covers a plot that holds fewer curves.
    for (int c = 0; c < FusionChannelCount && c < int(p->curves.size()); ++c)
        p->curves[size_t(c)].visible = partial.present[c];
    p->SetAxisTitleTexts("Angular momentum  [hbar]", "Partial cross section [mb]");
    const OptionsRecordType &o = *OptionsRecord;
    window->SetInfoLineText(FormatReactionLine(false) +
                                QString::asprintf(";    [%s P<sub>CN</sub>, Penetration<sup>%s</sup>]",
                                                  o.P_CN == 1 ? "with" : "no",
                                                  o.BarrierShape == 1 ? "Q.M" : "classical"),
                            0);
    QString line = "Cross Sections[mb] : ";
    // The totals are listed up to, but not including, the elastic channel, and only for channels
    // that are present.
    for (int c = 0; c < ChannelElastic; ++c)
        if (partial.present[c])
            line += QString::asprintf("%s=%.2e; ", FusionChannelShortNames[c], partial.total[c]);
    window->SetInfoLineText(line, 1);
    window->SetInfoLineText(FormatAngularMomentumInfo(0) +
                                QString::asprintf(";  L(B<sub>fis</sub>=0)=%d;  Vertical lines correspond to "
                                                  "L<sub>crit</sub> &  L<sub>max</sub>",
                                                  lVanish),
                            2);
    // The marker is given as half width and centre: critical 60 and maximum 80 give 10 around 70,
    // which puts the two lines at 60 and 80.
    p->SetXMarker(std::fabs(m.lcrit - m.Lmax()) / 2, (m.lcrit + m.Lmax()) / 2);
    window->ShowGraph(0);
}

void FusionMechanism::Cm_PLOT_CS_L()
{
    CalcPartialCrossSections(true);
}

// Draws two plots against angular momentum: on the left the formation of the compound and the
// penetration of the barrier, on the right the shares of the compound's first decay step.
void FusionMechanism::Cm_PLOT_P()
{
    if (!HasReaction()) return;
    if (!fractions.Usable()) ComputeDeexcitationChannels();
    double *least = fractions.smallest;
    // Each minimum is capped by the one before, so the last is the smallest of the three and at
    // most 1: 0.2, 0.05 and 0.5 become 0.2, 0.05 and 0.05. The pointer leads into fractions, so
    // the lowered values stay there.
    least[StepResidue] = std::min(least[StepResidue], 1.0);
    least[StepFission] = std::min(least[StepFission], least[StepResidue]);
    least[StepBreakup] = std::min(least[StepBreakup], least[StepFission]);
    const double b2 = least[StepBreakup];

    auto *window = new TGraph(nullptr, 1, 1);
    lastPlot = window;
    window->show();
    window->SetTitleText("Probabilities as f (L)");
    window->ShowProgress();
    const FusionAngularMomenta m = Momenta();
    // The axis runs 20 units past the maximum, so that the fall of the curves beyond it can be
    // seen.
    const double Ltop = m.Lmax() + 20;
    const int n = int(Ltop);
    distribution pcn(0, Ltop, n, "P", " "), transmission(0, Ltop, n, "P", " ");
    double y1 = 1;
    for (int i = 0; i <= n; ++i) {
        // Ltop need not be a whole number, so L is the abscissa cut to an integer and not the
        // index i.
        const int L = int(pcn.Abscissa(i));
        pcn.SetValue(i, std::max(0.0, reaction.PartialWaveTransmission(L)));
        transmission.SetValue(i, std::max(0.0, reaction.HillWheelerTransmission(L, true)));
        // Keeps the lowest value of both curves, starting from 1; the floor of the left plot is
        // set a tenth below it.
        y1 = std::min({y1, pcn.values[i], transmission.values[i]});
    }
    window->HideProgress();
    window->CreatePlots(2, false);
    // The left scale is chosen by the values at the lowest L: a formation probability of 0.003
    // there makes it logarithmic, while 0.4 and 0.9 keep it linear. The right plot is logarithmic
    // in each case.
    const bool logLeft = pcn.values[0] < 0.01 || transmission.values[0] < 0.01;
    window->SetupPlot(0, 0, 1000, 500, 0, 0, -0.2, Ltop, 0.9 * y1, 1.01, logLeft, true, false);
    window->SetupPlot(1, 500, 1000, 1000, 0, 0, -0.2, Ltop, 0.9 * b2, 1.01, true, true, false);
    const double weights[3] = {1, 1, 1};
    const distribution *left[2] = {&pcn, &transmission};
    const char *leftNames[2] = {"P~CN~(L) - compound formation", "T(L) - penetration"};
    window->plots[0]->SetDistributions(2, left, leftNames, weights, 1, true, 4, false);
    window->plots[0]->SetNoteText("P~CN~, T(L)");
    std::unique_ptr<distribution> steps[CompoundStepCount];
    const distribution *right[CompoundStepCount];
    for (int s = 0; s < CompoundStepCount; ++s) {
        // A negative N is raised to 0, so the curve still gets one point and not a negative size.
        const int N = std::max(fractions.N, 0);
        steps[s] = std::make_unique<distribution>(0, N, N, "P", " ");
        for (int L = 0; L <= N; ++L) steps[s]->SetValue(L, fractions.At(s, L));
        right[s] = steps[s].get();
    }
    const char *rightNames[CompoundStepCount] = {"Evaporation", "1$st$ chance Fission", "Breakup"};
    window->plots[1]->SetDistributions(CompoundStepCount, right, rightNames, weights, 1, true, 4, false);
    window->plots[1]->SetNoteText("Compound 1$st$ step de-exctitation");
    for (TMyPlot *p : {window->plots[0], window->plots[1]}) {
        p->SetAxisTitleTexts("Angular Momentum, hbar", "Probability");
        // The half width is held at 0.01 or more, so the marker keeps some width when the critical
        // and maximum values coincide.
        p->SetXMarker(std::max(0.01, std::fabs(m.lcrit - m.Lmax()) / 2), (m.lcrit + m.Lmax()) / 2);
        p->SetYMarker(1e-7, 1);
    }
    window->SetInfoLineText(FormatReactionLine(true), 0);
    window->SetInfoLineText(FormatAngularMomentumInfo(1), 1);
    window->SetInfoLineText("Vertical lines correspond to   L<sub>critical</sub>  &   L<sub>maximum</sub>", 2);
    window->ShowGraph(1);
}

// ---------------------------------------------------------------------------
// The report

void FusionMechanism::CmDetails()
{
    if (!HasReaction() || !OptionsRecord) return;
    // Run first because the report needs partial for the present options, and because the call may
    // also recompute the fractions read further down.
    CalcPartialCrossSections(false);
    const OptionsRecordType &o = *OptionsRecord;
    FusionDetailsInput in;
    in.kind = kind;
    in.reactionLine = form->label_FUSION_REACTION->text();
    in.potential = o.Potential;
    in.wsV0 = o.WS_V0;
    in.wsR0 = o.WS_R0;
    in.wsA = o.WS_a;
    in.hOmega = o.H_omega;
    in.options = CurrentFusionChannelOptions();
    in.momenta = Momenta();
    in.ldirectAA = lDirectAA;
    in.entranceFission = fractions.entranceFission;
    const QString text = FusionDetailsReport(reaction, in, partial);
    auto *window = new TListWinString(nullptr, "Fusion Details", &text, 2);
    // open() does not wait for the window to be closed, and there is no parent to free it, so the
    // window is told to delete itself.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}
