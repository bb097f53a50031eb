/*
 * Edits the reaction mechanism, the set of further mechanisms and the charge-state, energy-loss,
 * straggling and mass options. Two kinds of state are kept apart. The mechanism, the reaction set
 * and the chosen file names change in the globals while the dialog is open, and Cancel puts back
 * the mechanism, the set and the mass and isomer file names. The other tabs live only in their
 * widgets until CmOk has checked them and WriteOptionTabs copies them. The flag ready holds back
 * the slots while the constructor fills the widgets.
 */
#include "dialogs/mechanisms/tmechanism_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/distributions/web_addresses.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "core/value_checks.h"
#include "dialogs/fission/abrasion_fission_dlg.h"
#include "dialogs/fission/tmechanism_coulomb_fission_dlg.h"
#include "dialogs/mechanisms/deexcitation_dialogs.h"
#include "dialogs/mechanisms/fusion_mechanism.h"
#include "dialogs/mechanisms/reaction_line.h"
#include "dialogs/mechanisms/tcharge_states_suppression_dlg.h"
#include "dialogs/mechanisms/tfragmentation_dlg.h"
#include "files/ini_settings.h"
#include "files/option_file.h"
#include "files/setting_ranges.h"
#include "matter/stopping/charge_states.h"
#include "optics/block.h"
#include "reactions/fusion_hooks.h"
#include "views/main_window_link.h"
#include "widgets/beam_summary.h"
#include "widgets/platform.h"

#include "ui_tmechanism_dlg.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QIntValidator>
#include <QKeyEvent>
#include <QMessageBox>
#include <memory>

// The chosen region of abrasion-fission, 0 to 2. Region r is mechanism 4 + r in
// OptionsRecord->Reaction, so region 2 is mechanism 6.
uint32_t AbrasionFissionRegion = 0;

namespace {

constexpr unsigned MechanismGroup = 6; // option group "Mechanism"
// Also the highest mechanism number that has a radio button here.
constexpr int IsolMode = 8;

// Indexed by the result of PictureOfSlot, not by the mechanism number.
const char *const SchemePictures[7] = {
    ":/reaction/ProjectileFragmentation_scheme_rot.bmp",
    ":/reaction/FusRes_scheme_rot.bmp",
    ":/reaction/FusFis_scheme_rot.bmp",
    ":/reaction/CF_scheme_rot.bmp",
    ":/reaction/AF_scheme_rot.bmp",
    ":/reaction/TwoBody_scheme_rot.bmp",
    ":/reaction/ISOL_scheme_rot.bmp",
};

// The position of an entry is the number stored in the options, so entries may be added at the end
// but not reordered. UpdateChargeStateControls also relies on positions 1, 3 and 4.
const char *const ChargeStateModels[] = {
    "0 - Winger (above 15 MeV/u), modified",
    "1 - Leon (above 5 MeV/u), modified",
    "2 - Shima (below 5 MeV/u)",
    "3 - GLOBAL above UB MeV/u; Winger below 30 MeV/u; mixed from 30 MeV/u to UB",
    "4 - GLOBAL above UB MeV/u; Leon below 30 MeV/u; mixed from 30 MeV/u to UB",
    "5 - Schiwietz (below 15 MeV/u)",
};
const char *const EnergyLossModels[] = {
    "0 - Hubert et al. tables (based on helium stopping)",
    "1 - Ziegler et al. tables (based on hydrogen stopping; low energies)",
    "2 - ATIMA 1.2 LS-theory (recommended for high energy)",
    "3 - ATIMA 1.2 without LS-correction",
    "4 - ATIMA 1.4 with improved mean-charge formula for heavy ions",
};
const char *const EnergyStragglingModels[] = {
    "0 - program's formula with the coefficients below",
    "1 - ATIMA 1.2 (LS-theory)",
    "2 - NO energy straggling   -  for deubug functions",
};
const char *const AngularStragglingModels[] = {
    "0 - program's default formula",
    "1 - Moliere theory (as in ATIMA 1.2)",
    "2 - Particle Data Group formula",
    "3 - NO angular straggling   -  for deubug functions",
};
const char *const EquilibriumThicknessMethods[] = {
    "0 - GLOBAL",
    "1 - Charge (capture and ionisation cross sections)",
};

// Takes the length from the array itself. A stored number outside the list selects nothing: with
// six entries 0 to 5 are selected, while 6 or -1 leaves the combo blank.
template <size_t N> void FillCombo(QComboBox *combo, const char *const (&items)[N], int current)
{
    for (const char *item : items) combo->addItem(item);
    combo->setCurrentIndex(current >= 0 && current < int(N) ? current : -1);
}

QString Fixed(double value, int decimals)
{
    return numberZero(value, 'f', decimals);
}

// The plain conversions of the option texts: a text that is no number reads as 0.
double Number(const QLineEdit *edit)
{
    return edit->text().trimmed().toDouble();
}
int Integer(const QLineEdit *edit)
{
    return edit->text().trimmed().toInt();
}

// The C locale makes the validator expect a decimal point, as Number does when it reads the text.
// The validator only limits typing: in a cell for 35 to 200 an unfinished "3" has to be let
// through, so CmOk tests the values that must not be wrong.
QDoubleValidator *Decimal(QObject *parent, double bottom, double top)
{
    auto *validator = new QDoubleValidator(bottom, top, 4, parent);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale::c());
    return validator;
}

// Works on its own copy of the path, so the string handed in keeps its form.
QString Relative(QString path)
{
    MakeRelativePath(path, DataFolder);
    return path;
}

void SetMaterialThicknessToZero(BLOCK *block)
{
    if (block && block->material) block->material->SetThicknessValue(0);
}

} // namespace

TMechanismDlg::TMechanismDlg(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form(new Ui::TMechanismDlg)
{
    InitAppResources();
    form->setupUi(this);
    // Tells the rest of the program that the mechanism shown may still be undone. OK and Cancel
    // lower it, and the destructor does so for every other end.
    MechanismDialogOpen = true;
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    // Typing is restricted to the ranges of the values; OK takes them as typed.
    for (QLineEdit *edit :
         {form->edit_MECHANISM_LEOND, form->edit_MECHANISM_LEONA, form->edit_MECHANISM_LEONP})
        edit->setValidator(Decimal(edit, 0, 100));
    for (QLineEdit *edit : {form->edit_PRODUCTION_MF_SLOPE, form->edit_PRODUCTION_MF_FREE})
        edit->setValidator(
            Decimal(edit, Ranges::StragglingCoefficient.low, Ranges::StragglingCoefficient.high));
    form->edit_PM_GLOBAL_UB_EDIT->setValidator(Decimal(this, 35, 200));
    form->edit_PM_GLOBAL_MINZ_EDIT->setValidator(new QIntValidator(2, 200, this));
    // The upper limit is one below the charge of the beam: Z = 20 allows 0 to 19. The max keeps
    // the range valid for Z = 0, and without a projectile the largest supported Z stands in.
    const int beamZ = Projectile ? Projectile->Z : ChargeStateMaxZ;
    form->edit_PM_GLOBAL_ZMQ_REACTION->setValidator(new QIntValidator(0, std::max(0, beamZ - 1), this));
    form->edit_MC_EDIT_ENERGY_CHARGE->setValidator(Decimal(this, 0, 1000));

    // The form counts from 1 and the arrays from 0, so rB_MEC_RB1 is radios[0]. A widget that is
    // not found is reported and stays null, which is why the later loops test each pointer.
    for (int k = 1; k <= 9; ++k) {
        radios[k - 1] = findChild<QRadioButton *>(QString("rB_MEC_RB%1").arg(k));
        settings[k - 1] = findChild<QPushButton *>(QString("pB_MEC_SET_%1").arg(k));
        boxes[k - 1] = findChild<QCheckBox *>(QString("cB_MEC_CB%1").arg(k));
        if (radios[k - 1])
            connect(radios[k - 1], &QRadioButton::clicked, this, &TMechanismDlg::RB);
        else
            qDebug() << "RBR" << k - 1 << 9;
        if (boxes[k - 1])
            connect(boxes[k - 1], &QCheckBox::clicked, this, &TMechanismDlg::CmCheckCalc);
        else
            qDebug() << "CheckBoxCalcReaction" << k - 1;
    }
    // Mechanisms 5 and 6 are regions of abrasion-fission and share the radio of slot 4, so slots 5
    // and 6 are hidden. The boxes are numbered differently: box 4 stands for mechanisms 4 to 6 and
    // box 5 for mechanism 7, which leaves boxes 6 to 8 without a mechanism.
    for (QWidget *hidden : {static_cast<QWidget *>(radios[5]), static_cast<QWidget *>(radios[6]),
                            static_cast<QWidget *>(settings[5]), static_cast<QWidget *>(settings[6]),
                            static_cast<QWidget *>(settings[7]), static_cast<QWidget *>(settings[8]),
                            static_cast<QWidget *>(boxes[6]), static_cast<QWidget *>(boxes[7]),
                            static_cast<QWidget *>(boxes[8])})
        if (hidden) hidden->hide();

    connect(form->pB_MEC_SET_1, &QPushButton::clicked, this, &TMechanismDlg::CmFragmentation);
    connect(form->pB_MEC_SET_2, &QPushButton::clicked, this, &TMechanismDlg::CmFusionResidual);
    connect(form->pB_MEC_SET_3, &QPushButton::clicked, this, &TMechanismDlg::CmFusionFission);
    connect(form->pB_MEC_SET_4, &QPushButton::clicked, this, &TMechanismDlg::CmCoulombFission);
    connect(form->pB_MEC_SET_5, &QPushButton::clicked, this, &TMechanismDlg::CmAbrasionFission);
    connect(form->pB_MECHANISM_PREFRAGMEMT, &QPushButton::clicked, this, &TMechanismDlg::CmPrefragment);
    connect(form->pB_MECH_CHARGE_SUPRESSION, &QPushButton::clicked, this, &TMechanismDlg::CmChargeStatesSuppression);
    // Filling a combo already changes its index and runs these slots. They return because ready is
    // still false, and the constructor calls the update methods itself at the end.
    connect(form->cmb_OPT_CHARGE_CALCULATION, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TMechanismDlg::CmCBCharge);
    connect(form->cmb_OPT_STRAG_ENE_CALCULATION, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TMechanismDlg::CmCBStragEne);
    for (QRadioButton *r : {form->rB_MC_CHARGE_RB_NO, form->rB_MC_CHARGE_RB_YES, form->rB_MC_CHARGE_RB_AUTO})
        connect(r, &QRadioButton::clicked, this, &TMechanismDlg::RB_EC);
    for (QRadioButton *r : {form->rB_PM_MASSES_DATABASE, form->rB_PM_MASSES_CALCULATION})
        connect(r, &QRadioButton::clicked, this, &TMechanismDlg::CmDatabase);
    connect(form->pB_PM_USERME_BUTTON, &QPushButton::clicked, this, &TMechanismDlg::CmUserFileName);
    connect(form->pB_PROD_ISOMER_BROWSE, &QPushButton::clicked, this, &TMechanismDlg::CmIsomerDB);
    connect(form->pB_PROD_USERDBF_BROWSE, &QPushButton::clicked, this, &TMechanismDlg::CmUserDBF);
    connect(form->pbOk, &QPushButton::clicked, this, &TMechanismDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TMechanismDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TMechanismDlg::CmHelp);
    connect(form->pB_HELP_CHARGE_ENERGY, &QPushButton::clicked, this, &TMechanismDlg::CmHelpEnergyCharge);
    connect(form->pB_HELP_LEON, &QPushButton::clicked, this, &TMechanismDlg::CmHelpLeon);
    connect(form->pB_HELP_STRAGGLING, &QPushButton::clicked, this, &TMechanismDlg::CmHelpStraggling);
    ConnectToMainWindow(this, SIGNAL(sendRedrawSetup()), SLOT(RedrawSetup()));
    ConnectToMainWindow(this, SIGNAL(sendClearCalculation()), SLOT(ClearCalculation()));
    ConnectToMainWindow(this, SIGNAL(sendNewSettings()), SLOT(CmNewSettings()));

    configFolder = DataFolder;
    // The names of opening are kept as absolute paths, while FillOptionTabs turns the globals into
    // relative ones. Comparisons must therefore pass both sides through Relative.
    savedMassFile = MassExcessFile;
    savedIsomerFile = IsomerDatabaseFile;
    savedUserDBFile = UserDBFFile;
    for (QString *name : {&savedMassFile, &savedIsomerFile, &savedUserDBFile}) MakeAbsolutePath(*name, configFolder);

    // The reaction line: beam (energy) + target -> settings fragment.
    form->label_MECHANISM_REACTION->setText(MechanismReactionLine("%s (%.1f MeV/u) + ", " -> "));

    for (int i = 0; i < 7; ++i) pictures[i].load(SchemePictures[i]);

    FillOptionTabs();

    // Taken before UpdateAdditionalMechanisms runs, since that method may alter the reaction set
    // and Cancel has to return to the set of opening.
    savedMechanism = CurrentMechanism();
    savedReactionSet = ReactionSet;
    const int hml = OptionsRecord->HML;
    // Mechanism 5, for example, gives region 1 and the radio of slot 4.
    if (savedMechanism >= 4 && savedMechanism <= 6) {
        AbrasionFissionRegion = uint32_t(savedMechanism - 4);
        radioSlot = 4;
    } else {
        AbrasionFissionRegion = 0;
        // For another mechanism the region is the lowest one enabled in HML, ready for when the
        // user picks abrasion-fission: HML = 6 has bits 1 and 2 set and gives region 1. With no
        // bit set it stays 0.
        for (uint32_t j = 0; j < 3; ++j)
            if (hml & (1 << j)) {
                AbrasionFissionRegion = j;
                break;
            }
        // Production in a block (9 to 11) has no radio here: none is checked
        // until the user picks one.
        radioSlot = savedMechanism >= 0 && savedMechanism <= IsolMode ? savedMechanism : -1;
    }

    for (QPushButton *b : settings)
        if (b) b->setEnabled(false);
    for (int k = 0; k < 9; ++k)
        if (radios[k]) {
            // An exclusive group does not let its checked button be unchecked, so exclusivity is
            // lifted while each button is set. This also allows the state with none checked.
            radios[k]->setAutoExclusive(false);
            radios[k]->setChecked(k == radioSlot);
            radios[k]->setAutoExclusive(true);
        }
    const int useCharge = OptionsRecord->UseChargeForEnergy;
    form->rB_MC_CHARGE_RB_NO->setChecked(useCharge == 0);
    form->rB_MC_CHARGE_RB_YES->setChecked(useCharge == 1);
    form->rB_MC_CHARGE_RB_AUTO->setChecked(useCharge == 2);

    // Must precede the update calls below, because the charge-state and straggling updates return
    // at once while it is false.
    ready = true;
    ShowMechanismPicture(radioSlot);

    form->edit_MC_EDIT_ENERGY_CHARGE->setEnabled(form->rB_MC_CHARGE_RB_AUTO->isChecked());
    UpdateChargeStateControls();
    UpdateStragglingControls();
    UpdateSettingsButtons();
    form->cmb_OPT_MASS_DATABASE->setEnabled(form->rB_PM_MASSES_DATABASE->isChecked());
    // Comes last because it lowers ready for a while and leaves it raised whatever it was before.
    UpdateAdditionalMechanisms();
}

TMechanismDlg::~TMechanismDlg()
{
    MechanismDialogOpen = false;
    delete form;
}

int TMechanismDlg::CurrentMechanism() const
{
    return OptionsRecord->Reaction;
}

// Gives the index into the scheme pictures, or -1 for no picture. Abrasion-fission has one picture
// for its three regions, so the slots after it move down by two: slot 7 gives picture 5 and slot 8
// gives picture 6.
int TMechanismDlg::PictureOfSlot(int slot)
{
    if (slot < 0 || slot > 8) return -1;
    return slot <= 6 ? slot : slot - 2;
}

void TMechanismDlg::ShowMechanismPicture(int slot)
{
    // The index is remembered even when it is -1, in which case the label is emptied.
    shownPicture = PictureOfSlot(slot);
    if (shownPicture < 0)
        form->label_MEC_BITMAP1_REF->clear();
    else
        form->label_MEC_BITMAP1_REF->setPixmap(pictures[shownPicture]);
}

// ---------------------------------------------------------------------------
// The mechanism and the further mechanisms
// ---------------------------------------------------------------------------

void TMechanismDlg::RB()
{
    if (!ready) return;
    // If no radio is checked the loop leaves radioSlot as it was, and a slot of -1 ends the method
    // before anything is written.
    for (int k = 0; k < 9; ++k)
        if (radios[k] && radios[k]->isChecked()) {
            radioSlot = k;
            break;
        }
    if (radioSlot < 0) return;
    // Slot 4 stands for three mechanisms, so the region is added: region 2 gives 6. This must be
    // stored before the updates below, which read the mechanism back through CurrentMechanism.
    OptionsRecord->Reaction = radioSlot == 4 ? 4 + int(AbrasionFissionRegion) : radioSlot;
    ShowMechanismPicture(radioSlot);
    UpdateAdditionalMechanisms();
    UpdateSettingsButtons();
}

// Only the settings of the checked mechanism can be opened. Buttons 7 and 8 are hidden and left
// out.
void TMechanismDlg::UpdateSettingsButtons()
{
    for (int k = 0; k < 7; ++k)
        if (settings[k] && radios[k]) settings[k]->setEnabled(radios[k]->isChecked());
}

// Brings the boxes in line with the reaction set after a change of mechanism. The current
// mechanism has to be in the set, so its own box is checked and disabled and cannot be taken out
// by the user. With ISOL no box can be changed.
void TMechanismDlg::UpdateAdditionalMechanisms()
{
    const int m = CurrentMechanism();
    // Production in a block has no box here: its set stays as it is.
    if (m >= 0 && m <= IsolMode) EnsureCurrentInReactionSet();
    const bool isol = m == IsolMode;
    for (int k = 0; k < 4; ++k)
        if (boxes[k]) boxes[k]->setEnabled(!isol && m != k);
    // One box covers mechanisms 4 to 6, so it is locked when any of the three is the current one.
    if (boxes[4]) boxes[4]->setEnabled(!isol && (m < 4 || m > 6));
    if (boxes[5]) boxes[5]->setEnabled(!isol && m != 7);

    // Lowered while the boxes are loaded, so that a slot running in between could not write
    // half-loaded boxes back into the set.
    ready = false;
    for (int k = 0; k < 4; ++k)
        if (boxes[k]) boxes[k]->setChecked(IsInReactionSet(k));
    if (boxes[4]) boxes[4]->setChecked(ReactionSetHasAbrasionFission());
    if (boxes[5]) boxes[5]->setChecked(IsInReactionSet(7));
    ready = true;
    // Writing the boxes back looks redundant but matters for abrasion-fission, where it brings the
    // three regions in line with HML.
    SyncReactionSetFromChecks();
}

// Copies the boxes into the reaction set. A box that the form does not have leaves its mechanism
// as it is.
void TMechanismDlg::SyncReactionSetFromChecks()
{
    auto follow = [](QCheckBox *box, int bit) {
        if (!box) return;
        if (box->isChecked())
            AddToReactionSet(bit);
        else
            RemoveFromReactionSet(bit);
    };
    for (int k = 0; k < 4; ++k) follow(boxes[k], k);
    // Box 5 stands for mechanism 7, not 5.
    follow(boxes[5], 7);
    if (boxes[4]) {
        const int hml = OptionsRecord->HML;
        // A region is in the set only if the box is checked and its HML bit is set. With HML = 5,
        // which has bits 0 and 2, a checked box puts in mechanisms 4 and 6 and takes out 5; an
        // unchecked box takes out all three.
        for (int j = 0; j < 3; ++j) {
            if (boxes[4]->isChecked() && (hml & (1 << j)))
                AddToReactionSet(4 + j);
            else
                RemoveFromReactionSet(4 + j);
        }
    }
}

void TMechanismDlg::CmCheckCalc()
{
    if (ready) SyncReactionSetFromChecks();
}

// ---------------------------------------------------------------------------
// Settings dialogs
// ---------------------------------------------------------------------------

void TMechanismDlg::CmFragmentation()
{
    // The dialog has no parent that would free it, so the unique_ptr does. The other settings
    // dialogs are opened in the same way.
    auto dialog = std::make_unique<TFragmentationDlg>(nullptr);
    dialog->exec();
}

void TMechanismDlg::CmFusionResidual()
{
    // Residues and fission share one dialog class; the second argument, 0 here and 1 in
    // CmFusionFission, tells it which of them it is opened for.
    auto dialog = std::make_unique<FusionMechanism>(nullptr, 0);
    dialog->exec();
}

void TMechanismDlg::CmFusionFission()
{
    auto dialog = std::make_unique<FusionMechanism>(nullptr, 1);
    dialog->exec();
}

void TMechanismDlg::CmCoulombFission()
{
    auto dialog = std::make_unique<TMechanismCoulombFissionDlg>(nullptr);
    dialog->exec();
}

void TMechanismDlg::CmAbrasionFission()
{
    {
        // The inner block destroys the dialog before its results are read from the options below.
        auto dialog = std::make_unique<TAbrasionFissionDlg>(nullptr);
        dialog->exec();
    }
    const int m = CurrentMechanism();
    // The region may have been changed in that dialog. It is taken over so that RB returns to the
    // same region later, and the set is then matched to the present HML.
    if (m >= 4 && m <= 6) AbrasionFissionRegion = uint32_t(m - 4);
    if (ready) SyncReactionSetFromChecks();
}

void TMechanismDlg::CmPrefragment()
{
    int answer = 10;
    auto dialog = std::make_unique<TApfDlg>(nullptr, CurrentFragment ? static_cast<Celement *>(CurrentFragment) : nullptr, &answer, 0);
    // Only an accepted dialog (result 1) makes the main window redraw and drop its results.
    if (dialog->exec() == 1) {
        emit sendRedrawSetup();
        emit sendClearCalculation();
    }
}

void TMechanismDlg::CmChargeStatesSuppression()
{
    auto dialog = std::make_unique<TChargeStatesSuppressionDlg>(nullptr);
    dialog->exec();
}

void TMechanismDlg::CmClear()
{
    emit sendRedrawSetup();
    emit sendClearCalculation();
}

// ---------------------------------------------------------------------------
// Options of the other tabs
// ---------------------------------------------------------------------------

void TMechanismDlg::FillOptionTabs()
{
    const OptionsRecordType &o = *OptionsRecord;
    // WriteOptionTabs reads the numbers back from these texts, so the decimals shown here are the
    // ones that survive an OK, even in a cell nobody touched.
    form->edit_MECHANISM_LEOND->setText(Fixed(G_LeonD, 3));
    form->edit_MECHANISM_LEONA->setText(Fixed(G_LeonA, 3));
    form->edit_MECHANISM_LEONP->setText(Fixed(G_LeonP, 6));
    form->edit_PRODUCTION_MF_SLOPE->setText(Fixed(CoefStraggK1, 3));
    form->edit_PRODUCTION_MF_FREE->setText(Fixed(CoefStraggK2, 3));
    form->edit_MC_EDIT_ENERGY_CHARGE->setText(Fixed(o.EnergyValueForChargeAuto, 3));
    form->edit_PM_GLOBAL_UB_EDIT->setText(Fixed(o.UB_Global, 3));
    form->edit_PM_GLOBAL_MINZ_EDIT->setText(QString::number(o.MinZ_Global));
    form->edit_PM_GLOBAL_ZMQ_REACTION->setText(QString::number(o.ZmQ_AfterReaction));

    FillCombo(form->cmb_OPT_CHARGE_CALCULATION, ChargeStateModels, o.ChargeState);
    FillCombo(form->cmb_OPT_LOSS_CALCULATION, EnergyLossModels, o.EnergyLoss);
    FillCombo(form->cmb_OPT_STRAG_ENE_CALCULATION, EnergyStragglingModels, o.EnergyStraggling);
    FillCombo(form->cmb_OPT_STRAG_ANG_CALCULATION, AngularStragglingModels, o.AngularStraggling);
    FillCombo(form->cmb_PM_LIST_EQTHICK, EquilibriumThicknessMethods, o.equil_thickness);
    // Without mass tables the combos show the defaults, table 0 and formula variant 2.
    FillCombo(form->cmb_OPT_MASS_DATABASE, MassSourceNames, MassTables ? MassTables->baseTable : 0);
    FillCombo(form->cmb_OPT_MASS_FORMULA, LdmVariantNames, MassTables ? MassTables->variant : 2);

    // A stored value outside the two of a radio pair leaves both unchecked.
    auto pair = [](QRadioButton *zero, QRadioButton *one, int value) {
        for (QRadioButton *r : {zero, one}) r->setAutoExclusive(false);
        zero->setChecked(value == 0);
        one->setChecked(value == 1);
        for (QRadioButton *r : {zero, one}) r->setAutoExclusive(true);
    };
    form->cB_PROD_ION_MASS->setChecked(o.ionization_energy == 1);
    pair(form->rB_PROD_RB_STRAG_ENE_TABLE, form->rB_PROD_RB_STRAG_ENE_INTEGRATIO, o.EnerStrag_method);
    pair(form->rB_MECH_ENESTRAG_RB_GAUSS, form->rB_MECH_ENESTRAG_RB_MOYAL, o.EnerStrag_shape);
    pair(form->rB_PM_RB_EQUI, form->rB_PM_RB_NOEQUI, o.EquilibriumMode);
    pair(form->rB_PM_MASSES_DATABASE, form->rB_PM_MASSES_CALCULATION, MassTables ? MassTables->formulaFlag : 0);
    form->cB_PM_CSO_CHECKBOX->setChecked(o.ChargeStateOptimimzation == 1);

    for (QString *name : {&MassExcessFile, &IsomerDatabaseFile, &UserDBFFile}) MakeRelativePath(*name, configFolder);
    form->label_PM_USERME_FILE->setText(MassExcessFile);
    form->label_PROD_ISOMER_FILE->setText(IsomerDatabaseFile);
    form->label_PROD_USER_DBF_FILE->setText(UserDBFFile);
    form->pB_PROD_USERDBF_BROWSE->setEnabled(false);
}

// Enables only the cells the chosen model uses. Models 1 and 4 use Leon's coefficients, models 3
// and 4 the GLOBAL limits, so model 4 opens both groups and model 0 neither.
void TMechanismDlg::UpdateChargeStateControls()
{
    if (!ready) return;
    const int model = form->cmb_OPT_CHARGE_CALCULATION->currentIndex();
    const bool leon = model == 1 || model == 4;
    const bool global = model == 3 || model == 4;
    for (QWidget *w : {form->edit_MECHANISM_LEOND, form->edit_MECHANISM_LEONA, form->edit_MECHANISM_LEONP})
        w->setEnabled(leon);
    for (QWidget *w : {static_cast<QWidget *>(form->rB_PM_RB_EQUI), static_cast<QWidget *>(form->rB_PM_RB_NOEQUI),
                       static_cast<QWidget *>(form->edit_PM_GLOBAL_UB_EDIT),
                       static_cast<QWidget *>(form->edit_PM_GLOBAL_MINZ_EDIT)})
        w->setEnabled(global);
}

void TMechanismDlg::UpdateStragglingControls()
{
    if (!ready) return;
    // Only the program's own formula, entry 0, uses the two coefficients.
    const bool own = form->cmb_OPT_STRAG_ENE_CALCULATION->currentIndex() == 0;
    form->edit_PRODUCTION_MF_SLOPE->setEnabled(own);
    form->edit_PRODUCTION_MF_FREE->setEnabled(own);
}

void TMechanismDlg::CmCBCharge(int)
{
    UpdateChargeStateControls();
}

void TMechanismDlg::CmCBStragEne(int)
{
    UpdateStragglingControls();
}

// The energy limit matters only for the automatic choice, so its cell is open only then.
void TMechanismDlg::RB_EC()
{
    if (ready) form->edit_MC_EDIT_ENERGY_CHARGE->setEnabled(form->rB_MC_CHARGE_RB_AUTO->isChecked());
}

void TMechanismDlg::CmDatabase()
{
    if (ready) form->cmb_OPT_MASS_DATABASE->setEnabled(form->rB_PM_MASSES_DATABASE->isChecked());
}

// Returns an empty name when the user cancels, and the callers then change nothing. If the data
// folder does not exist the file dialog starts in the current one.
QString TMechanismDlg::ChooseDataFile(const QString &filter)
{
    const QString start = QDir(configFolder).exists() ? configFolder : QDir::currentPath();
    return QFileDialog::getOpenFileName(this, "Open", start, filter);
}

void TMechanismDlg::CmUserFileName()
{
    const QString name = ChooseDataFile("User's MassExcess File (*.wme);;All files (*.*)");
    if (name.isEmpty()) return;
    // Only the name changes now. The tables are rebuilt at OK, when WriteOptionTabs finds it
    // different from the name of opening, and Cancel puts the old name back.
    MassExcessFile = Relative(name);
    form->label_PM_USERME_FILE->setText(MassExcessFile);
}

void TMechanismDlg::CmIsomerDB()
{
    const QString name = ChooseDataFile("Isomer database file (*.dbf);;All files (*.*)");
    if (name.isEmpty()) return;
    IsomerDatabaseFile = Relative(name);
    form->label_PROD_ISOMER_FILE->setText(IsomerDatabaseFile);
}

void TMechanismDlg::CmUserDBF() {}

void TMechanismDlg::ReplaceMassTables(int a, int b, int c)
{
    // The new set is complete before it becomes the global one; nobody keeps
    // a pointer to the old set, which is then freed.
    auto *replacement = new MassTableSet(a, b, c);
    // The masses are loaded first, because the effective table is built from them.
    replacement->LoadDataBaseMasses();
    replacement->BuildEffectiveTable();
    MassTableSet *old = MassTables;
    MassTables = replacement;
    delete old;
}

// Copies the widgets into the globals without checking them. CmOk calls it only after its tests,
// since a text that is no number goes in as 0.
void TMechanismDlg::WriteOptionTabs()
{
    G_LeonD = Number(form->edit_MECHANISM_LEOND);
    G_LeonA = Number(form->edit_MECHANISM_LEONA);
    G_LeonP = Number(form->edit_MECHANISM_LEONP);
    CoefStraggK1 = Number(form->edit_PRODUCTION_MF_SLOPE);
    CoefStraggK2 = Number(form->edit_PRODUCTION_MF_FREE);
    OptionsRecordType &o = *OptionsRecord;
    o.ChargeStateOptimimzation = form->cB_PM_CSO_CHECKBOX->isChecked() ? 1 : 0;
    o.EnergyValueForChargeAuto = Number(form->edit_MC_EDIT_ENERGY_CHARGE);
    o.MinZ_Global = Integer(form->edit_PM_GLOBAL_MINZ_EDIT);
    o.ZmQ_AfterReaction = Integer(form->edit_PM_GLOBAL_ZMQ_REACTION);
    o.ChargeState = form->cmb_OPT_CHARGE_CALCULATION->currentIndex();
    o.EnergyLoss = form->cmb_OPT_LOSS_CALCULATION->currentIndex();
    o.EnergyStraggling = form->cmb_OPT_STRAG_ENE_CALCULATION->currentIndex();
    o.AngularStraggling = form->cmb_OPT_STRAG_ANG_CALCULATION->currentIndex();
    o.equil_thickness = form->cmb_PM_LIST_EQTHICK->currentIndex();

    // The three numbers describing the mass method: 0 for the database or 1 for calculation, the
    // index of the table, and the index of the formula variant.
    const int a = form->rB_PM_MASSES_DATABASE->isChecked() ? 0 : 1;
    const int b = form->cmb_OPT_MASS_DATABASE->currentIndex();
    const int c = form->cmb_OPT_MASS_FORMULA->currentIndex();
    // Without a mass-table set (none was made, or an earlier build failed)
    // the pending method would be set on nothing and crash: a fresh set is
    // built, as for another user file.
    if (Relative(MassExcessFile) != Relative(savedMassFile) || !MassTables) {
        ReplaceMassTables(a, b, c);
        WriteIniSettings();
    } else {
        // With the same file the existing tables stay and only the method is switched: first set
        // as pending, then applied.
        MassTables->SetPendingMethod(a, b, c);
        MassTables->ApplyPendingMethod();
    }
    // Reaches the ini file with its next writing.
    o.ionization_energy = form->cB_PROD_ION_MASS->isChecked() ? 1 : 0;
    if (Relative(IsomerDatabaseFile) != Relative(savedIsomerFile)) {
        ReopenIsomerDatabase(this); // reports its own failures over this dialog; the name stays chosen
        WriteIniSettings();
    }
    if (!UserDBFFile.isEmpty() && Relative(UserDBFFile) != Relative(savedUserDBFile)) WriteIniSettings();

    // With neither radio of a pair checked these read as 0, so a stored value outside 0 and 1
    // becomes 0 at OK. The mass choice above becomes 1 in that case, because it tests the database
    // radio.
    o.EnerStrag_method = form->rB_PROD_RB_STRAG_ENE_INTEGRATIO->isChecked() ? 1 : 0;
    o.EnerStrag_shape = form->rB_MECH_ENESTRAG_RB_MOYAL->isChecked() ? 1 : 0;
    // Three separate tests, so that with no button checked the stored value stays.
    if (form->rB_MC_CHARGE_RB_NO->isChecked()) o.UseChargeForEnergy = 0;
    if (form->rB_MC_CHARGE_RB_YES->isChecked()) o.UseChargeForEnergy = 1;
    if (form->rB_MC_CHARGE_RB_AUTO->isChecked()) o.UseChargeForEnergy = 2;
    o.UB_Global = Number(form->edit_PM_GLOBAL_UB_EDIT);
    o.EquilibriumMode = form->rB_PM_RB_NOEQUI->isChecked() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Ways out
// ---------------------------------------------------------------------------

void TMechanismDlg::CmOk()
{
    // Lowered at once: a refusal below leaves it lowered for the rest of
    // this run, so the beam table may show the live choice meanwhile.
    MechanismDialogOpen = false;
    // All tests come before WriteOptionTabs, so a refusal leaves the values of the option tabs
    // unwritten and the user's texts in place.
    const double dn = Number(form->edit_MECHANISM_LEOND);
    const double gzt = Number(form->edit_MECHANISM_LEONA);
    const double power = Number(form->edit_MECHANISM_LEONP);
    if (!(Ranges::LeonFactor.Holds(dn) && Ranges::LeonFactor.Holds(gzt) &&
          Ranges::LeonExponent.Holds(power))) {
        QMessageBox::information(this, "\"WAVO++\" -  Attention!", "Coefficients for Leon's distribution are wrong!");
        return; // still open
    }
    // The straggling coefficients: a number beyond the cells' range, which
    // their validators let stand, is refused as the option file refuses it.
    for (QLineEdit *edit : {form->edit_PRODUCTION_MF_SLOPE, form->edit_PRODUCTION_MF_FREE}) {
        if (Ranges::StragglingCoefficient.Holds(Number(edit))) continue;
        QMessageBox::information(this, "\"WAVO++\" -  Attention!",
                             QString("Straggling coefficient: \"%1\" is not %2.")
                                 .arg(edit->text(), Ranges::StragglingCoefficient.Text()));
        edit->setFocus();
        return; // still open
    }
    // An emptied cell would go in as an upper boundary of 0, which nothing
    // means (and no file keeps): it is refused.
    if (!Ranges::Energy.Holds(Number(form->edit_PM_GLOBAL_UB_EDIT))) {
        QMessageBox::information(this, "\"WAVO++\" -  Attention!",
                             QString("Upper boundary of \"mixed\" region: \"%1\" is not %2 MeV/u.")
                                 .arg(form->edit_PM_GLOBAL_UB_EDIT->text(), Ranges::Energy.Text()));
        form->edit_PM_GLOBAL_UB_EDIT->setFocus();
        return; // still open
    }
    WriteOptionTabs();
    // The project now differs from its file: marked, so that closing or
    // opening another project asks to save it and the new mechanism and
    // matter options are not lost without a word.
    ProjectModified = true;
    // Accepting only hides the dialog and sets its result, so the default box and the saved
    // mechanism can still be read below.
    accept();
    if (form->cbDefault->isChecked()) MarkOptionsChanged(MechanismGroup);
    emit sendRedrawSetup();
    emit sendClearCalculation();
    // Charge states kept from before may belong to another model or other coefficients, so they
    // are dropped.
    ChargeStateCache->Invalidate();
    const int m = CurrentMechanism();
    // ISOL works here without target and stripper: both stay in place with thickness 0.
    if (m == IsolMode) {
        SetMaterialThicknessToZero(TargetBlock);
        SetMaterialThicknessToZero(StripperBlock);
    }
    auto abrasionFission = [](int mechanism) { return mechanism >= 4 && mechanism <= 6; };
    // The three abrasion-fission regions count as one mechanism. Going from 4 to 6 is only a
    // redraw, while going from 3 to 7 asks the main window for new settings.
    const bool same = abrasionFission(m) ? abrasionFission(savedMechanism) : m == savedMechanism;
    if (same)
        emit sendRedrawSetup();
    else
        emit sendNewSettings();
}

// The cells of the option tabs need no restoring, because nothing but OK writes them to the
// globals.
void TMechanismDlg::RestoreOnCancel()
{
    OptionsRecord->Reaction = savedMechanism;
    ReactionSet = savedReactionSet;
    MassExcessFile = Relative(savedMassFile);
    IsomerDatabaseFile = Relative(savedIsomerFile);
}

void TMechanismDlg::CmCancel()
{
    MechanismDialogOpen = false;
    RestoreOnCancel();
    reject();
}

void TMechanismDlg::closeEvent(QCloseEvent *event)
{
    // The close button takes the way of Cancel, so that the live choices are undone. The event
    // itself is ignored because reject() already hides the window.
    event->ignore();
    CmCancel();
}

void TMechanismDlg::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Esc with a bare reject(), leaving the live mechanism and set in force.
    if (event->key() == Qt::Key_Escape) {
        CmCancel();
        return;
    }
    // Enter on the numeric keypad would press the default button in QDialog. It is dropped here,
    // while the main Return key still goes through.
    if (event->key() == Qt::Key_Enter && (event->modifiers() & Qt::KeypadModifier)) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Help
// ---------------------------------------------------------------------------

void TMechanismDlg::CmHelp()
{
    OpenWebSitePage("doc/wavopp_nim_2008.pdf#page=5");
}

void TMechanismDlg::CmHelpEnergyCharge()
{
    OpenWebSitePage("4_6/wavo_4_6.html#g2");
}

void TMechanismDlg::CmHelpLeon()
{
    OpenWebSitePage("9_4/9_4_14.pdf");
}

void TMechanismDlg::CmHelpStraggling()
{
    // Unlike the other help pages, this address is looked up by its key and opened directly.
    OpenUrl(WebAddress("StragglingArticle"));
}
