/*
 * Edits the settings of fragment velocity, momentum width and cross-section, and shows the model
 * values that follow from them. Most cells, check boxes and radio buttons are live: their slots
 * write straight into the global variables and the options record, then ShowModelValues recomputes
 * the labels. The constructor therefore copies the live values before filling the cells, and
 * Cancel puts these copies back. The cross-section choice and its coefficients are taken only at
 * OK. Two flags order the work: ready lets the slots act, and constructed lets the radio slots
 * change each other's group. Convolution must be chosen for velocity and width together or for
 * neither.
 */
#include "dialogs/mechanisms/tapfex_dlg.h"
#include "dialogs/mechanisms/tfragmentation_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/mechanisms/deexcitation_dialogs.h"
#include "dialogs/mechanisms/reaction_line.h"
#include "dialogs/mechanisms/tconvolution_dlg.h"
#include "dialogs/mechanisms/tfriedman_dlg.h"
#include "files/global_state.h"
#include "files/option_file.h"
#include "files/setting_ranges.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "reactions/fragment_model_values.h"
#include "reactions/reaction_settings.h"
#include "views/main_window_link.h"
#include "widgets/list_windows.h"
#include "widgets/platform.h"

#include "ui_tfragmentation_dlg.h"

#include <QDir>
#include <QDoubleValidator>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTextStream>

#include <cmath>
#include <memory>

namespace {

// The option groups "Velocity" and "Momentum" with the cross-section keys of "Mechanism".
constexpr unsigned VelocityMomentumGroup = 7;
const char *const AttentionTitle = "\"WAVO++\" -  Attention!";

// Limits of a cell whose range is given here and not by a shared NumberRange. Both ends are
// included, as Acceptable compares with >= and <=.
struct EditRange
{
    double bottom, top;
    // The largest number of digits the validator lets the user type after the decimal point.
    int decimals;
};

// Gives a cell its input filter and leaves the range on the cell for Acceptable. The filter alone
// is not enough: it lets an empty or out-of-range text stand as an intermediate state, and
// textChanged is sent for such texts too.
void Validate(QLineEdit *edit, EditRange r)
{
    // The edit is the parent of the validator, so Qt deletes both together.
    auto *validator = new QDoubleValidator(r.bottom, r.top, r.decimals, edit);
    validator->setNotation(QDoubleValidator::ScientificNotation);
    validator->setLocale(QLocale::c());
    edit->setValidator(validator);
    // Acceptable and the refusal text in CmOk read these two properties. A cell that did not pass
    // through Validate would have neither, and both limits would read as 0.
    edit->setProperty("bottom", r.bottom);
    edit->setProperty("top", r.top);
}
// A cell of a value the option file and the project read with the same
// range.
void Validate(QLineEdit *edit, const NumberRange &range, int decimals)
{
    // The braces build an EditRange, so this calls the overload above and not itself.
    Validate(edit, {range.low, range.high, decimals});
}

QString Printf1(double x)
{
    return QString::asprintf("%.1f", x);
}

// Returns null when there is no target block or the block holds no material, so callers that
// dereference the result test it first.
const Compound *TargetMaterial()
{
    return TargetBlock ? TargetBlock->material : nullptr;
}

// The names of the live edits in the refusal of OK.
QString EditCaption(const QLineEdit *edit)
{
    // The keys are the object names that setupUi gives the widgets. Each of the fifteen cells
    // checked by CmOk has a row here, for example edit_MECHANISM_S0 is reported as "Sigma0
    // (Goldhaber)".
    static const struct
    {
        const char *object, *caption;
    } captions[] = {
        {"edit_MECHANISM_V", "V_opt/Vbeam"},
        {"edit_MECHANISM_VELOCITY_SHIFT", "Velocity shift"},
        {"edit_MECHANISM_BINDING_ENERGY", "Binding energy"},
        {"edit_MOM_MORRISSEY_K", "dE/dA coefficient at A_frag = A_proj"},
        {"edit_MOM_MORRISSEY_K_HALF", "dE/dA coefficient at A_frag = A_proj/2"},
        {"edit_MOM_ASYM_EDIT", "Asymmetry coefficient"},
        {"edit_MECHANISM_S0", "Sigma0 (Goldhaber)"},
        {"edit_MECHANISM_SM", "SigmaM (Morrissey)"},
        {"edit_MECHANISM_SD", "SigmaD (perpendicular)"},
        {"edit_MECHANISM_SC", "SigmaConv (convolution)"},
        {"edit_FRAG_EDIT_N", "U_norm"},
        {"edit_FRAG_EDIT_UN", "Un"},
        {"edit_FRAG_EDIT_UP1", "U1"},
        {"edit_FRAG_EDIT_UP2", "U2"},
        {"edit_FRAG_EDIT_UP3", "U3"},
    };
    for (const auto &c : captions)
        if (edit->objectName() == c.object) return c.caption;
    // A cell without a row is reported by its raw object name, so a widget renamed in the form
    // still gets a usable message.
    return edit->objectName();
}

} // namespace

// Builds the dialog in a fixed order: ranges, button arrays, connections, saved copies, cell
// texts, and only then the flags that let the slots work. Moving a step across this order can make
// a slot write while the cells are still being filled.
TFragmentationDlg::TFragmentationDlg(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form(new Ui::TFragmentationDlg)
{
    InitAppResources();
    form->setupUi(this);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    defaultFolder = FitResultsFolder.isEmpty() ? QDir(WorkDir).filePath("results") : FitResultsFolder;
    form->pbOk->setDefault(true);

    for (QLineEdit *e :
         {form->edit_MECHANISM_V, form->edit_MECHANISM_VELOCITY_SHIFT, form->edit_MECHANISM_BINDING_ENERGY,
          form->edit_MOM_MORRISSEY_K, form->edit_MOM_MORRISSEY_K_HALF})
        Validate(e, Ranges::FragmentationParameter, 4);
    Validate(form->edit_MOM_ASYM_EDIT, Ranges::MomentumAsymmetry, 6);
    for (QLineEdit *e :
         {form->edit_MECHANISM_S0, form->edit_MECHANISM_SM, form->edit_MECHANISM_SD, form->edit_MECHANISM_SC})
        Validate(e, {0, 1000, 6});
    Validate(form->edit_MOM_G, {0, 100, 4});
    Validate(form->edit_FRAG_EDIT_N, Ranges::FragmentationParameter, 6);
    for (QLineEdit *e : {form->edit_FRAG_EDIT_UN, form->edit_FRAG_EDIT_UP1, form->edit_FRAG_EDIT_UP2})
        Validate(e, Ranges::EpaxParameter, 6);
    Validate(form->edit_FRAG_EDIT_UP3, Ranges::EpaxSignedParameter, 6);

    // The position in this array is the number stored in VelocityMethod, and RB switches on it.
    // Reordering the entries would change the meaning of stored options; index 3 must stay the
    // convolution.
    velocityRadios[0] = form->rB_MECHANISM_RB_CONSANT;
    velocityRadios[1] = form->rB_MECHANISM_RB_BORREL;
    velocityRadios[2] = form->rB_MECHANISM_RB_TENSION;
    velocityRadios[3] = form->rB_MECHANISM_RB_CONVOLUTION;
    velocityRadios[4] = form->rB_MECHANISM_RB_TWOBODY;
    velocityRadios[5] = form->rB_MECHANISM_RB_VMORRISSEY;
    // In the same way the position here is the number stored in MomentumMethod, again with the
    // convolution at 3.
    widthRadios[0] = form->rB_MC_RB_GOLD;
    widthRadios[1] = form->rB_MC_RB_MOR;
    widthRadios[2] = form->rB_MC_RB_FRI;
    widthRadios[3] = form->rB_MC_RB_CON;
    // The order must match the array of coefficient addresses in CmOk. The array must also be
    // filled before the model names are added further down, because the first item added to an
    // empty combo box changes its index and so calls CmCBCrossSection, which uses these pointers.
    coefficientEdits[0] = form->edit_FRAG_EDIT_N;
    coefficientEdits[1] = form->edit_FRAG_EDIT_UN;
    coefficientEdits[2] = form->edit_FRAG_EDIT_UP1;
    coefficientEdits[3] = form->edit_FRAG_EDIT_UP2;
    coefficientEdits[4] = form->edit_FRAG_EDIT_UP3;

    connect(form->pbOk, &QPushButton::clicked, this, &TFragmentationDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TFragmentationDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TFragmentationDlg::CmHelp);
    connect(form->pB_MOM_ASYM_HELP, &QPushButton::clicked, this, &TFragmentationDlg::CmAsymHelp);
    // The signal is clicked and not toggled, so only the user's action starts the slot. CheckRadio
    // can set the buttons from code without calling RB or RB2.
    for (QRadioButton *r : velocityRadios) connect(r, &QRadioButton::clicked, this, &TFragmentationDlg::RB);
    connect(form->pB_MECHANISM_OUTPUT_BROWSE, &QPushButton::clicked, this,
            &TFragmentationDlg::CmGenerateFile);
    connect(form->cB_MECHANISM_CB_EXCEED, &QCheckBox::clicked, this, &TFragmentationDlg::CmExceed);
    connect(form->cB_MECHANISM_CB_PFAFF, &QCheckBox::clicked, this, &TFragmentationDlg::CmPfaff);
    connect(form->cB_PF_CHECK_EXCLUDE_PFAFF, &QCheckBox::clicked, this, &TFragmentationDlg::CmPfaffExclude);
    connect(form->cB_MECHANISM_CB_SYMETRIC, &QCheckBox::clicked, this, &TFragmentationDlg::CmSymmetry);
    connect(form->cB_MOM_CB_APF, &QCheckBox::clicked, this, &TFragmentationDlg::ValidCBApf);
    connect(form->edit_MECHANISM_V, &QLineEdit::textChanged, this, &TFragmentationDlg::ValidV);
    connect(form->edit_MECHANISM_BINDING_ENERGY, &QLineEdit::textChanged, this, &TFragmentationDlg::ValidEB);
    connect(form->edit_MECHANISM_VELOCITY_SHIFT, &QLineEdit::textChanged, this,
            &TFragmentationDlg::ValidShift);
    connect(form->edit_MOM_G, &QLineEdit::textChanged, this, &TFragmentationDlg::ValidG);
    connect(form->edit_MOM_MORRISSEY_K, &QLineEdit::textChanged, this, &TFragmentationDlg::Valid_VMorr);
    connect(form->edit_MOM_MORRISSEY_K_HALF, &QLineEdit::textChanged, this, &TFragmentationDlg::Valid_VMorr);
    connect(form->edit_MOM_ASYM_EDIT, &QLineEdit::textChanged, this, &TFragmentationDlg::Valid_Asym);
    connect(form->edit_MECHANISM_S0, &QLineEdit::textChanged, this, &TFragmentationDlg::ValidS0);
    connect(form->edit_MECHANISM_SM, &QLineEdit::textChanged, this, &TFragmentationDlg::ValidSM);
    connect(form->edit_MECHANISM_SC, &QLineEdit::textChanged, this, &TFragmentationDlg::ValidSC);
    connect(form->edit_MECHANISM_SD, &QLineEdit::textChanged, this, &TFragmentationDlg::ValidSD);
    for (QRadioButton *r : widthRadios) connect(r, &QRadioButton::clicked, this, &TFragmentationDlg::RB2);
    connect(form->cB_MECHANISM_CB_CORRECT_S0_A, &QCheckBox::clicked, this, &TFragmentationDlg::ValidCorrect);
    connect(form->cB_MECHANISM_CB_CORRECT_S0_B, &QCheckBox::clicked, this, &TFragmentationDlg::ValidCorrect);
    connect(form->pB_MECHANISM_SETTINGS_CONVOLUT, &QPushButton::clicked, this,
            &TFragmentationDlg::CmConvolution);
    connect(form->pB_MECHANISM_SETTINGS_CONVOLUT2, &QPushButton::clicked, this,
            &TFragmentationDlg::CmConvolution);
    connect(form->pB_MECHANISM_SETTINGS_FRIEDMAN, &QPushButton::clicked, this,
            &TFragmentationDlg::CmFriedman);
    connect(form->pB_FRAGMENTATION_PREFRAGMEMT, &QPushButton::clicked, this,
            &TFragmentationDlg::CmPrefragment);
    connect(form->pB_MECHANISM_EVAP_EX, &QPushButton::clicked, this, &TFragmentationDlg::CmEx);
    connect(form->cmb_OPT_CS_CALCULATION, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TFragmentationDlg::CmCBCrossSection);
    ConnectToMainWindow(this, SIGNAL(sendRedrawSetup()), SLOT(RedrawSetup()));
    ConnectToMainWindow(this, SIGNAL(sendClearCalculation()), SLOT(ClearCalculation()));
    ConnectToMainWindow(this, SIGNAL(sendNewSettings()), SLOT(CmNewSettings()));

    form->label_FRAGMENTATION_REACTION->setText(MechanismReactionLine("%s (%.1f MeV/u) + ", " -> "));

    // Stays false when there is no setting fragment. The value is taken once and passed to each
    // later computation of model values.
    settingIsBeam = SettingFragment && SettingFragment->GetBeamFlag();
    if (!OptionsRecord) { // nothing to edit before the options exist
        form->tabWidget->setEnabled(false);
        form->pbOk->setEnabled(false);
        // Leaving here keeps ready and constructed false, so the live slots, CmOk and RestoreSaved
        // return at once and the missing record is not touched by them. CmCancel can still close
        // the dialog.
        return;
    }
    OptionsRecordType &o = *OptionsRecord;
    // The copies are taken before any cell is filled. Since the live slots overwrite the originals
    // at each valid keystroke, these fields are the only source from which RestoreSaved can undo
    // the edits.
    savedWidthMethod = o.MomentumMethod;
    savedCorrection[0] = o.sigma_corr[0];
    savedCorrection[1] = o.sigma_corr[1];
    savedSigma0 = Sigma0;
    savedSigmaD = SigmaD;
    savedSigmaM = SigmaM;
    savedSigmaConv = SigmaConvol;
    savedV0 = V0;
    savedBinding = BindingEnergyVV0;
    savedShift = ShiftVV0;
    savedGSurface = ExcitationOptions.G_Surface;
    savedKMorr = o.K_Morr;
    savedKMorrHalf = o.K_Morr_Half;
    savedVelocityModel = o.VelocityMethod;
    savedRamiPrefragment = o.RamiPrefragment;
    savedExceed = VelocityExceed;
    savedSymmetry = o.Symmetry;
    savedPfaff = o.Pfaff;
    savedChargeExchangePfaff = o.ChargeExchange_Pfaff;
    savedAsymmetry = o.Asymmetry;

    // Each setText below sends textChanged, but ready is still false and the slots return at once.
    // Otherwise the rounded text would replace the stored number: a Sigma0 of 87.26 is shown with
    // one decimal as 87.3, and 87.3 would be written back.
    form->edit_MOM_MORRISSEY_K->setText(numberZero(o.K_Morr, 'f', 4));
    form->edit_MOM_MORRISSEY_K_HALF->setText(numberZero(o.K_Morr_Half, 'f', 4));
    form->edit_MECHANISM_V->setText(numberZero(V0, 'f', 4));
    form->edit_MECHANISM_S0->setText(numberZero(Sigma0, 'f', 1));
    form->edit_MECHANISM_SD->setText(numberZero(SigmaD, 'f', 1));
    form->edit_MECHANISM_SM->setText(numberZero(SigmaM, 'f', 1));
    form->edit_MECHANISM_SC->setText(numberZero(SigmaConvol, 'f', 1));
    form->edit_MOM_G->setText(numberZero(ExcitationOptions.G_Surface, 'f', 3));
    form->edit_MECHANISM_BINDING_ENERGY->setText(numberZero(BindingEnergyVV0, 'f', 2));
    form->edit_MECHANISM_VELOCITY_SHIFT->setText(numberZero(ShiftVV0, 'f', 4));
    form->edit_MOM_ASYM_EDIT->setText(numberZero(o.Asymmetry, 'f', 4));

    // A stored method outside the array checks no button. RB and RB2 then find nothing checked and
    // leave the stored number as it is.
    CheckRadio(velocityRadios, 6, o.VelocityMethod);
    CheckRadio(widthRadios, 4, o.MomentumMethod);

    form->cB_MECHANISM_CB_CORRECT_S0_A->setChecked(o.sigma_corr[0] != 0);
    form->cB_MECHANISM_CB_CORRECT_S0_B->setChecked(o.sigma_corr[1] != 0);
    form->cB_MECHANISM_CB_EXCEED->setChecked(VelocityExceed == 1);
    form->cB_MECHANISM_CB_SYMETRIC->setChecked(o.Symmetry == 1);
    form->cB_MECHANISM_CB_PFAFF->setChecked(o.Pfaff == 1);
    form->cB_PF_CHECK_EXCLUDE_PFAFF->setChecked(o.ChargeExchange_Pfaff == 1);
    form->cB_MOM_CB_APF->setChecked(savedRamiPrefragment == 1);
    form->cB_MC_CHECKBOX_FAST->setChecked(o.AA_fast == 1);
    form->cB_FRAG_CHECK_H_CORRECT->setChecked(EPAX_p_H > 0);

    for (const QString &name : FragmentationModelNames) form->cmb_OPT_CS_CALCULATION->addItem(name);
    // A stored index outside the list selects no model, which also leaves the coefficient cells
    // read-only.
    form->cmb_OPT_CS_CALCULATION->setCurrentIndex(
        o.CrossSection >= 0 && o.CrossSection < FragmentationModelCount ? o.CrossSection : -1);

    // Two-body information: computed once for the dialog's life.
    if (Projectile && SettingFragment && TargetMaterial()) {
        // This needs projectile, fragment and target material at once; without one of them the
        // labels keep the text of the form. Edits made in this dialog do not repeat the
        // computation.
        const TwoBodyInformation info = ComputeTwoBodyInformation(
            *Projectile, *SettingFragment, Projectile->energy, *TargetMaterial(), BeamAxisOffset[1]);
        twoBodyRatio = info.ratio;
        cmRatio = info.centreOfMass;
        // A ratio of zero or below is shown as "N/A" and not as a number.
        form->label_MECHANISM_STAT_VTWOBODY->setText(
            twoBodyRatio <= 0 ? QString("N/A") : QString::number(twoBodyRatio, 'f', 3));
        form->label_MECHANISM_ANGLE->setText(QString::number(info.angleDeg, 'f', 1));
        form->label_MECHANISM_STAT_VCM->setText(QString::number(cmRatio, 'f', 3));
    }

    form->edit_FRAG_EDIT_N->setText(numberZero(EPAX_p_Norm, 'f', 5));
    form->edit_FRAG_EDIT_UN->setText(numberZero(EPAX_p_Un, 'f', 5));
    form->edit_FRAG_EDIT_UP1->setText(numberZero(EPAX_p_Up0, 'f', 6));
    form->edit_FRAG_EDIT_UP2->setText(numberZero(EPAX_p_Up1, 'g', 6));
    form->edit_FRAG_EDIT_UP3->setText(numberZero(EPAX_p_Up2, 'e', 4));

    // From here the slots act, but constructed stays false until the end. RB and RB2 thus enable
    // the right cells for the stored methods without opening a message box or switching the other
    // group before the dialog is visible.
    ready = true;
    RB();
    RB2();
    form->edit_MOM_G->setEnabled(false);
    ValidEB();
    ShowModelValues();
    CmCBCrossSection();
    constructed = true;
}

TFragmentationDlg::~TFragmentationDlg()
{
    // The form is a plain object outside Qt's parent tree, so it is deleted by hand. The widgets
    // it points to are children of the dialog and are deleted by Qt.
    delete form;
}

// ---------------------------------------------------------------------------
// Radio buttons

void TFragmentationDlg::CheckRadio(QRadioButton *const *radios, int count, int index)
{
    // An auto-exclusive group refuses to uncheck its checked button, so the property is taken off
    // the whole group before any state changes and put back when all are set. This also allows a
    // state with no button checked: with count 6 and index 7, all six end up off.
    for (int k = 0; k < count; ++k) radios[k]->setAutoExclusive(false);
    for (int k = 0; k < count; ++k) radios[k]->setChecked(k == index);
    for (int k = 0; k < count; ++k) radios[k]->setAutoExclusive(true);
}

// Moves the other radio group to the method that fits the choice just made, after telling the
// user. The follow argument is the slot of that other group; it must be called by hand because
// setChecked does not send clicked.
void TFragmentationDlg::SwitchOtherModel(const char *notice, QRadioButton *const *radios, int count,
                                         int index, void (TFragmentationDlg::*follow)())
{
    QMessageBox::information(this, AttentionTitle, notice);
    // While the flag is down, no guarded slot can act on the half-changed group. It must be up
    // again before the follow call, which would otherwise return without storing the new method.
    ready = false;
    CheckRadio(radios, count, index);
    ready = true;
    (this->*follow)();
}

// Takes the velocity method from the buttons, enables only the cells that method uses, and keeps
// the width method consistent with it. It serves user clicks, the constructor and the switch
// started from RB2.
void TFragmentationDlg::RB()
{
    if (!ready) return;
    OptionsRecordType &o = *OptionsRecord;
    // All method cells are disabled first and the switch below enables those of the chosen method,
    // so no earlier choice has to be remembered.
    for (QWidget *w :
         {static_cast<QWidget *>(form->edit_MECHANISM_V),
          static_cast<QWidget *>(form->edit_MECHANISM_BINDING_ENERGY),
          static_cast<QWidget *>(form->edit_MECHANISM_VELOCITY_SHIFT),
          static_cast<QWidget *>(form->cB_MOM_CB_APF), static_cast<QWidget *>(form->edit_MOM_MORRISSEY_K),
          static_cast<QWidget *>(form->edit_MOM_MORRISSEY_K_HALF)})
        w->setEnabled(false);
    form->cB_MECHANISM_CB_EXCEED->setEnabled(true);
    for (int k = 0; k < 6; ++k)
        if (velocityRadios[k]->isChecked()) {
            // The loop stops at the checked button; if none is checked, the stored method stays
            // and the switch works with it.
            o.VelocityMethod = k;
            break;
        }
    switch (o.VelocityMethod) {
    case 0:
        form->edit_MECHANISM_V->setEnabled(true);
        break;
    case 1:
        form->edit_MECHANISM_BINDING_ENERGY->setEnabled(true);
        form->edit_MECHANISM_VELOCITY_SHIFT->setEnabled(true);
        break;
    case 2:
        form->cB_MOM_CB_APF->setEnabled(true);
        break;
    case 4:
        form->cB_MECHANISM_CB_EXCEED->setEnabled(false);
        break;
    case 5:
        form->edit_MOM_MORRISSEY_K->setEnabled(true);
        form->edit_MOM_MORRISSEY_K_HALF->setEnabled(true);
        break;
    default:
        break;
    }
    // While the dialog is built, its constructor shows the values once at the end.
    if (!constructed) return;
    // The exchange with RB2 ends after one step. Going from velocity 0 to 3 with width 0 sets the
    // width buttons to 3 and calls RB2, which stores 3, finds both methods equal to 3 and shows
    // the values. Going from 3 to 1 with width 3 sets the width to 0, and RB2 finds convolution on
    // neither side.
    const bool velocityConvolution = o.VelocityMethod == 3, widthConvolution = o.MomentumMethod == 3;
    if (velocityConvolution && !widthConvolution) {
        SwitchOtherModel("Momentum width calculation has been changed\n to the [4] - \"Convolution\" method!",
                         widthRadios, 4, 3, &TFragmentationDlg::RB2);
    } else if (!velocityConvolution && widthConvolution) {
        SwitchOtherModel("Momentum width calculation has been changed\n to the [1] - \"Goldhaber\" method!",
                         widthRadios, 4, 0, &TFragmentationDlg::RB2);
    } else {
        ShowModelValues();
    }
}

// The counterpart of RB for the momentum width. It is also called by ValidCorrect, where the
// method is unchanged and the call serves to refresh the cells and the values.
void TFragmentationDlg::RB2()
{
    if (!ready) return;
    OptionsRecordType &o = *OptionsRecord;
    // Each of the three sigma cells belongs to one method and starts disabled. The asymmetry cell
    // and the two correction boxes start enabled because only one method each takes them away: 3
    // the asymmetry, 2 the corrections.
    form->edit_MECHANISM_S0->setEnabled(false);
    form->edit_MECHANISM_SM->setEnabled(false);
    form->edit_MECHANISM_SC->setEnabled(false);
    form->edit_MOM_ASYM_EDIT->setEnabled(true);
    form->cB_MECHANISM_CB_CORRECT_S0_A->setEnabled(true);
    form->cB_MECHANISM_CB_CORRECT_S0_B->setEnabled(true);
    for (int k = 0; k < 4; ++k)
        if (widthRadios[k]->isChecked()) {
            o.MomentumMethod = k;
            break;
        }
    switch (o.MomentumMethod) {
    case 0:
        form->edit_MECHANISM_S0->setEnabled(true);
        break;
    case 1:
        form->edit_MECHANISM_SM->setEnabled(true);
        break;
    case 2:
        form->cB_MECHANISM_CB_CORRECT_S0_A->setEnabled(false);
        form->cB_MECHANISM_CB_CORRECT_S0_B->setEnabled(false);
        break;
    case 3:
        form->edit_MECHANISM_SC->setEnabled(true);
        form->edit_MOM_ASYM_EDIT->setEnabled(false);
        break;
    default:
        break;
    }
    if (!constructed) return;
    // The same rule as in RB, seen from the width side. Choosing width 3 moves the velocity to 3,
    // while leaving width 3 moves the velocity to 5, so the pair never stays half in convolution
    // after a click.
    const bool velocityConvolution = o.VelocityMethod == 3, widthConvolution = o.MomentumMethod == 3;
    if (widthConvolution && !velocityConvolution) {
        SwitchOtherModel("Fragment Velocity calculation has been changed to the [C]-\"Convolution\" method!",
                         velocityRadios, 6, 3, &TFragmentationDlg::RB);
    } else if (velocityConvolution && !widthConvolution) {
        SwitchOtherModel(
            "Mean fragment velocity calculation has been changed to the [E]-\"Morrissey\" method!",
            velocityRadios, 6, 5, &TFragmentationDlg::RB);
    } else {
        ShowModelValues();
    }
}

// ---------------------------------------------------------------------------
// Live edits

bool TFragmentationDlg::Acceptable(const QLineEdit *edit, double &value)
{
    // The output is overwritten even when the answer is false, with 0 for a text that is no
    // number. Live slots therefore read into a temporary and copy it only on success.
    bool ok = false;
    value = edit->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(value) && value >= edit->property("bottom").toDouble() &&
           value <= edit->property("top").toDouble();
}

// A live edit writes its option only while it holds a number within its
// range (not while it is being retyped); OK refuses what is left otherwise.
#define TAKE_NUMBER(edit, target)                                                                            \
    do {                                                                                                     \
        double value_;                                                                                       \
        if (Acceptable(edit, value_)) (target) = value_;                                                     \
    } while (false)

// V0 follows the cell only through valid states.
void TFragmentationDlg::ValidV()
{
    if (!ready) return;
    TAKE_NUMBER(form->edit_MECHANISM_V, V0);
}

void TFragmentationDlg::ValidShift()
{
    if (!ready) return;
    TAKE_NUMBER(form->edit_MECHANISM_VELOCITY_SHIFT, ShiftVV0);
}

// Computes this one ratio for the current projectile energy and target material, without the full
// set of model values. ShowModelValues writes the same label from its own result.
void TFragmentationDlg::ShowBorrelRatio()
{
    if (!Projectile || !SettingFragment || !TargetMaterial()) return;
    const double r = Celement::VelocityRatioInMaterial(*Projectile, *SettingFragment, Projectile->energy, 1,
                                                       false, *TargetMaterial(), false);
    form->label_MECHANISM_STAT_V->setText(numberZero(r, 'f', 3));
}

// The binding energy is stored first, so that the ratio shown next is computed after the change.
// The constructor also calls this once to fill the label.
void TFragmentationDlg::ValidEB()
{
    if (!ready) return;
    TAKE_NUMBER(form->edit_MECHANISM_BINDING_ENERGY, BindingEnergyVV0);
    ShowBorrelRatio();
}

void TFragmentationDlg::ValidG()
{
    if (!ready) return;
    TAKE_NUMBER(form->edit_MOM_G, ExcitationOptions.G_Surface);
    ShowModelValues();
}

// Both coefficients are read whichever cell changed; the untouched one still holds its own text.
void TFragmentationDlg::Valid_VMorr()
{
    if (!ready) return;
    TAKE_NUMBER(form->edit_MOM_MORRISSEY_K, OptionsRecord->K_Morr);
    TAKE_NUMBER(form->edit_MOM_MORRISSEY_K_HALF, OptionsRecord->K_Morr_Half);
    ShowModelValues();
}

// Differs from the other cells in how it treats a number out of range: the stored asymmetry
// becomes 0 and a warning appears at that keystroke. A text that is no number, such as an emptied
// cell, changes nothing. The cell keeps the wrong text, so OK still refuses it.
void TFragmentationDlg::Valid_Asym()
{
    if (!ready) return;
    bool ok = false;
    const double a = form->edit_MOM_ASYM_EDIT->text().trimmed().toDouble(&ok);
    if (ok && std::isfinite(a) && !Ranges::MomentumAsymmetry.Holds(a)) {
        OptionsRecord->Asymmetry = 0;
        QMessageBox::warning(this, "Wrong value!", "Asymmetry coefficient range is -100% ... +100%");
    } else if (ok && std::isfinite(a)) {
        OptionsRecord->Asymmetry = a;
    }
    ShowModelValues();
}

// The range of this cell is 0 to 1000. Typing 1200 stores 1, 12 and 120 in turn; the last
// keystroke is out of range, so Sigma0 stays at 120 and OK refuses the cell until it is corrected.
void TFragmentationDlg::ValidS0()
{
    if (!ready) return;
    TAKE_NUMBER(form->edit_MECHANISM_S0, Sigma0);
    ShowModelValues();
}

void TFragmentationDlg::ValidSD()
{
    if (!ready) return;
    TAKE_NUMBER(form->edit_MECHANISM_SD, SigmaD);
    ShowModelValues();
}

void TFragmentationDlg::ValidSM()
{
    if (!ready) return;
    TAKE_NUMBER(form->edit_MECHANISM_SM, SigmaM);
    ShowModelValues();
}

// CmConvolution blocks the signals of this cell when it shows an accepted width, so this slot sees
// only what is typed.
void TFragmentationDlg::ValidSC()
{
    if (!ready) return;
    TAKE_NUMBER(form->edit_MECHANISM_SC, SigmaConvol);
    ShowModelValues();
}

#undef TAKE_NUMBER

void TFragmentationDlg::CmExceed()
{
    if (!ready) return;
    VelocityExceed = form->cB_MECHANISM_CB_EXCEED->isChecked() ? 1 : 0;
    ShowModelValues();
}

// The options hold 1 or 0 for this and the other check boxes, and the constructor checks a box
// again by comparing with 1.
void TFragmentationDlg::CmSymmetry()
{
    if (!ready) return;
    OptionsRecord->Symmetry = form->cB_MECHANISM_CB_SYMETRIC->isChecked() ? 1 : 0;
    ShowModelValues();
}

void TFragmentationDlg::CmPfaff()
{
    if (!ready) return;
    OptionsRecord->Pfaff = form->cB_MECHANISM_CB_PFAFF->isChecked() ? 1 : 0;
    ShowModelValues();
}

void TFragmentationDlg::CmPfaffExclude()
{
    if (!ready) return;
    OptionsRecord->ChargeExchange_Pfaff = form->cB_PF_CHECK_EXCLUDE_PFAFF->isChecked() ? 1 : 0;
    ShowModelValues();
}

void TFragmentationDlg::ValidCBApf()
{
    if (!ready) return;
    OptionsRecord->RamiPrefragment = form->cB_MOM_CB_APF->isChecked() ? 1 : 0;
    ShowModelValues();
}

void TFragmentationDlg::ValidCorrect()
{
    if (!ready) return;
    OptionsRecord->sigma_corr[0] = form->cB_MECHANISM_CB_CORRECT_S0_A->isChecked() ? 1 : 0;
    OptionsRecord->sigma_corr[1] = form->cB_MECHANISM_CB_CORRECT_S0_B->isChecked() ? 1 : 0;
    // RB2 reads the unchanged width method again and ends in ShowModelValues, so the corrected
    // width on display follows the boxes.
    RB2();
}

// Only the model at index 3 takes its coefficients from the user. For the others the cells stay
// readable but cannot be edited. No ready test is needed because nothing but widgets is touched,
// and the combo box may call this while the constructor is still filling it.
void TFragmentationDlg::CmCBCrossSection()
{
    const bool user = form->cmb_OPT_CS_CALCULATION->currentIndex() == 3;
    for (QLineEdit *e : coefficientEdits) e->setReadOnly(!user);
    form->cB_FRAG_CHECK_H_CORRECT->setEnabled(user);
}

// ---------------------------------------------------------------------------
// Model values

void TFragmentationDlg::ShowModelValues()
{
    // Every live slot may end here, so the same flag keeps the labels untouched until the dialog
    // is filled.
    if (!ready) return;
    const FragmentModelValues v = ComputeFragmentModelValues(
        *Projectile, *SettingFragment, Projectile->energy, TargetMaterial(), settingIsBeam, *CurrentFragment);
    form->label_MECHANISM_STAT_V->setText(numberZero(v.borrel, 'f', 3));
    form->label_MECHANISM_STAT_VB->setText(numberZero(v.rami, 'f', 3));
    form->label_MECHANISM_STAT_VMOR->setText(numberZero(v.morrissey, 'f', 3));
    // A blank is shown when the prefragment was not searched, so that a mass from an earlier
    // method does not stay on the screen.
    form->label_MOM_PREFRAGMENT->setText(v.prefragmentSearched ? Printf1(v.prefragmentMass) : QString(" "));
    form->label_MOM_SURFACE->setText(numberZero(v.surfaceEnergy, 'f', 1));
    form->label_MECHANISM_STAT_VC->setText(numberZero(v.convolutionPeak, 'f', 3));
    form->label_MOM_VV0_TERMINAL->setText(numberZero(v.mean, 'f', 4));
    // The order of the labels is the order of the shown widths in the result, which matches the
    // width methods 0 to 3.
    QLabel *widths[4] = {form->label_MECHANISM_STAT_S0, form->label_MECHANISM_STAT_SM,
                         form->label_MECHANISM_STAT_SF, form->label_MECHANISM_STAT_SC};
    for (int k = 0; k < 4; ++k) widths[k]->setText(Printf1(v.shown[k]));
    // When the width in use is not known, both labels keep their previous text.
    if (v.inUseKnown) {
        form->label_MS_TERMINAL_MOM->setText(Printf1(v.inUseShown));
        form->label_MS_TERMINAL_MOM_GAMMA->setText(numberZero(v.inUse, 'f', 1) + "*");
    }
    form->label_MECHANISM_STAT_S0_CORRECTB->setText(v.correctedShown ? Printf1(v.corrected) : QString(" "));
    form->label_MECHANISM_STAT_SD->setText(numberZero(v.transverse, 'f', 1));
    form->label_MOM_VV0_TERMINAL_PEAK->setText(numberZero(v.peak, 'f', 4));
}

// ---------------------------------------------------------------------------
// Other dialogs

void TFragmentationDlg::CmConvolution()
{
    auto dialog = std::make_unique<TConvolutionDlg>(nullptr);
    if (dialog->exec() == QDialog::Accepted) {
        // Acceptance in the inner dialog is final: the saved copy moves along, so a later Cancel
        // here keeps the new width and undoes only what was typed in this dialog.
        savedSigmaConv = SigmaConvol;
        // Shown rounded; the cell's echo must not round the accepted value.
        {
            const QSignalBlocker quiet(form->edit_MECHANISM_SC);
            form->edit_MECHANISM_SC->setText(numberZero(SigmaConvol, 'f', 1));
        }
        ShowModelValues();
    }
}

// Nothing is copied to the saved fields here; an accepted change only needs the labels computed
// again.
void TFragmentationDlg::CmFriedman()
{
    auto dialog = std::make_unique<TFriedmanDlg>(nullptr);
    if (dialog->exec() == QDialog::Accepted) ShowModelValues();
}

void TFragmentationDlg::CmPrefragment()
{
    int answer = 10;
    auto dialog = std::make_unique<TApfDlg>(nullptr, CurrentFragment, &answer, 0);
    if (dialog->exec() == QDialog::Accepted) {
        emit sendRedrawSetup();
        emit sendClearCalculation();
    }
}

void TFragmentationDlg::CmEx()
{
    // The current fragment is replaced by the setting fragment before the inner dialog opens. The
    // two signals below are therefore sent however that dialog is closed, unlike in CmPrefragment,
    // which sends them only after acceptance.
    if (CurrentFragment && SettingFragment) *CurrentFragment = *SettingFragment;
    int answer = 10;
    auto dialog = std::make_unique<TApfExDlg>(nullptr, CurrentFragment, &answer);
    dialog->exec();
    emit sendRedrawSetup();
    emit sendClearCalculation();
}

void TFragmentationDlg::CmClear()
{
    emit sendRedrawSetup();
    emit sendClearCalculation();
}

// ---------------------------------------------------------------------------
// The momentum characteristic file

void TFragmentationDlg::CmGenerateFile()
{
    if (!Projectile || !SettingFragment) return;
    // The default folder may have been removed or never made; the file dialog then starts in the
    // current directory.
    const QString folder = QDir(defaultFolder).exists() ? defaultFolder : QDir::currentPath();
    const QString proposed =
        folder + "/" + QString::fromLatin1(SettingFragment->GetName(0)).trimmed() + ".velocity";
    const QString fileName = QFileDialog::getSaveFileName(
        this, "Save", proposed, "Momentum characteristic files (*.velocity);;All files (*.*)");
    if (fileName.isEmpty()) return;

    const double E = Projectile->energy;
    QString title = QString::asprintf("%s(%.1f MeV/u) + ", Projectile->GetName(0), E);
    // The target name enters the title only with a thickness above zero; otherwise a space holds
    // its place. Without a material the arrow is left out too.
    if (Compound *material = TargetBlock ? TargetBlock->material : nullptr)
        title +=
            (material->Thickness(material->Unit()) > 0 ? material->Label(0, false) : QString(" ")) + " -> ";
    title += QString::fromLatin1(SettingFragment->GetName(0));
    if (settingIsBeam) title += "[beam]";
    MomentumCharacteristicRow rows[6];
    ComputeMomentumCharacteristicRows(*Projectile, *SettingFragment, E, TargetMaterial(), settingIsBeam,
                                      rows);
    const QByteArray text = MomentumCharacteristicText(title, rows).toUtf8();

    QFile file(fileName);
    // The result is carried through opening, writing and flushing, and each step runs only if the
    // one before succeeded. The flush matters because a full disk may show up only when the
    // buffered bytes leave the program.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    if (written) written = file.write(text) == text.size();
    if (written) written = file.flush();
    file.close();
    // Closing a file that was never opened does no harm, so one test after it covers every way to
    // fail, and no viewer opens on an incomplete file.
    if (!written || file.error() != QFileDevice::NoError) {
        QMessageBox::warning(this, "Error of file creation!",
                             QString("Momentum characteristic file:\n%1").arg(FileNameOfPath(fileName, 1)));
        return;
    }
    // The viewer has no parent and outlives this function; the attribute makes it delete itself
    // when the user closes it.
    auto *viewer = new TListWinFile(nullptr, fileName);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->show();
}

// ---------------------------------------------------------------------------
// OK, Cancel, Help

void TFragmentationDlg::CmOk()
{
    if (!constructed) return;
    // Every edit holds a number within its range before anything is taken:
    // an emptied cell would go in as 0 unnoticed, and the files read these
    // values within the same ranges.
    for (QLineEdit *edit :
         {form->edit_MECHANISM_V, form->edit_MECHANISM_VELOCITY_SHIFT, form->edit_MECHANISM_BINDING_ENERGY,
          form->edit_MOM_MORRISSEY_K, form->edit_MOM_MORRISSEY_K_HALF, form->edit_MOM_ASYM_EDIT,
          form->edit_MECHANISM_S0, form->edit_MECHANISM_SM, form->edit_MECHANISM_SD, form->edit_MECHANISM_SC,
          coefficientEdits[0], coefficientEdits[1], coefficientEdits[2], coefficientEdits[3],
          coefficientEdits[4]}) {
        // Only the verdict counts here; the number is dropped.
        double value;
        if (!Acceptable(edit, value)) {
            QMessageBox::information(this, AttentionTitle,
                                     QString("%1: \"%2\" is not a number from %3 to %4!")
                                         .arg(EditCaption(edit), edit->text())
                                         .arg(edit->property("bottom").toDouble())
                                         .arg(edit->property("top").toDouble()));
            // The first bad cell ends the check and gets the focus, so several wrong cells are
            // reported one at a time, in the order of the list.
            edit->setFocus();
            return;
        }
    }
    OptionsRecordType &o = *OptionsRecord;
    // The radio slots keep the pair consistent after a click, but options that were already mixed
    // when the dialog opened are not corrected there. Velocity 3 with width 0, left untouched,
    // arrives here and becomes 3 and 3.
    if ((o.VelocityMethod == 3) != (o.MomentumMethod == 3)) {
        QMessageBox::information(
            this, AttentionTitle,
            "Velocity and Momentum width are calculated both from the convolution mechanism!");
        o.VelocityMethod = 3;
        o.MomentumMethod = 3;
    }
    o.CrossSection = form->cmb_OPT_CS_CALCULATION->currentIndex();
    o.AA_fast = form->cB_MC_CHECKBOX_FAST->isChecked() ? 1 : 0;
    EPAX_p_H = form->cB_FRAG_CHECK_H_CORRECT->isChecked() ? 1 : 0;
    double *coefficients[5] = {&EPAX_p_Norm, &EPAX_p_Un, &EPAX_p_Up0, &EPAX_p_Up1, &EPAX_p_Up2};
    // Acceptable writes directly into the variables this time. That is possible because the loop
    // above has already accepted the same five texts, so no 0 from a failed conversion can reach
    // them.
    for (int i = 0; i < 5; ++i) Acceptable(coefficientEdits[i], *coefficients[i]);
    accept();
    // accept() hides the dialog but does not destroy it at once, so the check box can still be
    // read.
    if (form->cbDefault->isChecked()) MarkOptionsChanged(VelocityMomentumGroup);
    // The signals come last, so the main window redraws and clears its results with all settings
    // in place.
    emit sendRedrawSetup();
    emit sendClearCalculation();
}

// Puts back each value the live slots can change. The cross-section model, its coefficients and
// the fast option are absent because only CmOk writes them.
void TFragmentationDlg::RestoreSaved()
{
    // Without a finished constructor the saved fields may never have been filled, and copying them
    // would damage the settings.
    if (!constructed) return;
    OptionsRecordType &o = *OptionsRecord;
    BindingEnergyVV0 = savedBinding;
    ShiftVV0 = savedShift;
    V0 = savedV0;
    Sigma0 = savedSigma0;
    SigmaD = savedSigmaD;
    SigmaM = savedSigmaM;
    SigmaConvol = savedSigmaConv;
    o.MomentumMethod = savedWidthMethod;
    o.VelocityMethod = savedVelocityModel;
    ExcitationOptions.G_Surface = savedGSurface;
    o.RamiPrefragment = savedRamiPrefragment;
    VelocityExceed = savedExceed;
    o.K_Morr = savedKMorr;
    o.K_Morr_Half = savedKMorrHalf;
    o.Symmetry = savedSymmetry;
    o.Asymmetry = savedAsymmetry;
    o.Pfaff = savedPfaff;
    o.ChargeExchange_Pfaff = savedChargeExchangePfaff;
    o.sigma_corr[0] = savedCorrection[0];
    o.sigma_corr[1] = savedCorrection[1];
}

void TFragmentationDlg::CmCancel()
{
    // The values are restored before reject() ends the dialog, so the caller of exec() already
    // finds the old settings. The labels are not recomputed, as the dialog is about to disappear.
    RestoreSaved();
    reject();
}

void TFragmentationDlg::CmHelp()
{
    OpenWebSitePage("doc/WAVO2000.pdf#page=17");
}

void TFragmentationDlg::CmAsymHelp()
{
    OpenWebSitePage("9_4/9_4_1/9_4_1.pdf");
}
