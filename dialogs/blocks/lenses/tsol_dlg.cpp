/*
 * Edits a solenoid block live: the handlers write straight into the coil and the block's other
 * settings, and CmCancel puts back the copies taken on opening. Field and current form two rows,
 * one of them independent; RecalculateRows takes that one, lets the coil derive the other and
 * refreshes the derived labels. The handlers share the ready flag: while it is false they return
 * at once, so texts and numbers set by the dialog itself start no further computation. OK checks
 * the cells, the geometry and the tweak, then asks the main window to refresh.
 */
#include "dialogs/blocks/lenses/tsol_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/blocks/block_base_dlg.h"
#include "dialogs/blocks/lenses/lens_common.h"
#include "dialogs/blocks/matrices/tmatrix_global2_dlg.h"
#include "dialogs/blocks/tacc_dlg.h"
#include "files/ini_settings.h"
#include "files/setting_ranges.h"
#include "optics/block_sol.h"
#include "optics/result_columns.h"
#include "views/main_window_link.h"
#include "views/tshowblock.h"
#include "widgets/dialog_keys.h"
#include "widgets/number_edits.h"

#include "ui_tsol_dlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSizePolicy>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const char *const CoordinateNames[6] = {"X", "T (X')", "Y", "P (Y')", "R (X&Y)", "A (P&T)"};
const char MatrixLetters[4] = {'X', 'T', 'Y', 'P'};

// Builds the text for a tuning index: 0 to 5 is a beam sigma, 6 to 11 a beam ray and 12 to 27 a
// matrix element, row by row. Index 18 gives 6 / 4 = 1 and 6 % 4 = 2, hence "19. matrix: T/Y"; the
// number shown is one above the index stored in the block.
QString TuningItem(int i)
{
    char text[64];
    if (i < 6)
        std::snprintf(text, sizeof text, "%02d. beam sigma: %s", i + 1, CoordinateNames[i]);
    else if (i < 12)
        std::snprintf(text, sizeof text, "%02d. beam ray: %s", i + 1, CoordinateNames[i - 6]);
    else
        std::snprintf(text, sizeof text, "%02d. matrix: %c/%c", i + 1, MatrixLetters[(i - 12) / 4],
                      MatrixLetters[(i - 12) % 4]);
    return QString::fromLatin1(text);
}

} // namespace

// The saved copies are taken in the initialiser list because the body already changes the block:
// it sets UseGlobalMatrix, and the handlers called at its end write the coil.
TSolDlg::TSolDlg(QWidget *parent, BLOCK_Sol *block)
    : QDialog(parent), block(block), savedCoil(block->Coil), savedFringe(block->FringeCorrections),
      savedDirection(block->Direction), savedGlobal(block->UseGlobalMatrix),
      savedTuning(block->TuningParameter), savedDrift(block->DriftMode), savedZmQ(block->electrons),
      savedReference(block), reference(block), form(new Ui::TSolDlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(BlockTitle(block));
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    setStyleSheet("QPushButton  {text-align: left;}");
    // Return is OK, also while a button has the focus.
    GiveReturnToDialog(this);
    QIcon solenoidIcon;
    BlockIcon(block, solenoidIcon);
    form->pB_Tune->setIcon(solenoidIcon);
    // The framed displays keep their text's height when the group boxes grow.
    for (QLabel *label : findChildren<QLabel *>())
        if (label->frameShape() != QFrame::NoFrame)
            label->setSizePolicy(label->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    SetNumberCell(form->edit_SOL_1HALF, 0, 1000, 4);
    SetNumberCell(form->edit_SOL_2HALF, 0, 1000, 4);
    SetNumberCell(form->edit_SOL_COIL, 0, 1000, 3);
    SetNumberCell(form->edit_SOL_EFF_RADIUS, 0, 1000, 3);
    SetNumberCell(form->edit_SOL_MAconst, 0, 1000, 6);
    SetNumberCell(form->edit_BRHO_STEP, 0, 50, 4);

    // Row 0 is the field and row 1 the current; Coil.Mode uses the same numbers, so the two must
    // keep this order.
    rows[0] = {form->rB_BW_B, form->sb_BW_B, form->label_BW_B, 0, true};
    rows[1] = {form->rB_BW_I, form->sb_BW_I, form->label_BW_I, 0, true};
    // The field (T) and the current (A) within what a project keeps: the
    // field row stops at the largest field a project reads back (a saved
    // project holding more would be refused), narrower than the current's.
    form->sb_BW_B->setRange(0, o_solenoid::MostField);
    form->sb_BW_I->setRange(0, 1000000);
    for (ValueRow &r : rows) {
        r.spin->setDecimals(3);
        r.spin->setSingleStep(0.1);
        connect(r.spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &TSolDlg::CmValueSelection);
        connect(r.selector, &QRadioButton::clicked, this, &TSolDlg::RB2);
    }
    connect(form->cB_TWIN_SOFTEDGE, &QCheckBox::clicked, this, &TSolDlg::CheckSoftEdge);
    connect(form->pB_SOLENOID_TUNE_PLOT, &QPushButton::clicked, this, &TSolDlg::CmTunePlot);
    connect(form->pB_Tune, &QPushButton::clicked, this, &TSolDlg::TuneSolenoid);
    connect(form->cB_SOLENOID_MODERN, &QCheckBox::clicked, this, &TSolDlg::CmDriftCB);
    for (QLineEdit *e : {form->edit_SOL_1HALF, form->edit_SOL_2HALF, form->edit_SOL_COIL,
                         form->edit_SOL_EFF_RADIUS, form->edit_SOL_MAconst})
        connect(e, &QLineEdit::textChanged, this, &TSolDlg::ValidValues);
    connect(form->cB_SOLENOID_GLOBAL, &QCheckBox::clicked, this, &TSolDlg::ValidTunes);
    connect(form->cmb_SOLENOID_TUNE_LIST, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TSolDlg::ValidTunes);
    connect(form->cmb_SOLENOID_BLOCK_LIST, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TSolDlg::CmCB_Block);
    connect(form->rB_SOL_POSITIVE, &QRadioButton::clicked, this, &TSolDlg::RBPM);
    connect(form->rB_SOL_NEGATIVE, &QRadioButton::clicked, this, &TSolDlg::RBPM);
    connect(form->pbOk, &QPushButton::clicked, this, &TSolDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TSolDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TSolDlg::CmHelp);
    connect(form->edit_BLOCKSET_ZQ, &QLineEdit::textChanged, this, &TSolDlg::ValidZmQ);
    connect(form->pB_OpticalMatrix, &QPushButton::clicked, this, &TSolDlg::CmOptic);
    connect(form->pB_Slits, &QPushButton::clicked, this, &TSolDlg::CmSlits);
    connect(form->edit_BRHO_STEP, &QLineEdit::textChanged, this, &TSolDlg::ValidTweak);
    connect(form->pB_GenerealSettings, &QPushButton::clicked, this, &TSolDlg::pB_GenerealSettings_clicked);
    ConnectToMainWindow(this, SIGNAL(sendRefresh()), SLOT(CmRefresh()));

    // A Mode other than 1 selects the field row; RB2, at the end of the constructor, then writes
    // the chosen row back into Coil.Mode.
    independentRow = block->Coil.Mode == 1 ? 1 : 0;
    rows[independentRow].selector->setChecked(true);
    form->edit_BRHO_STEP->setText(numberZero(TweakPercent, 'f', 3));
    form->edit_BLOCKSET_ZQ->setReadOnly(!(OptionsRecord && OptionsRecord->ChargeStateMode));
    form->edit_BLOCKSET_ZQ->setText(QString::number(block->electrons));

    // The list starts with the block itself at index 0 and goes on with the enabled blocks after
    // it. An index is therefore the number of NextEnabled steps from this block, which CmCB_Block
    // counts off again.
    int index = 0, chosen = 0;
    for (BLOCK *b = block; b; b = BLOCK::NextEnabled(b), ++index) {
        form->cmb_SOLENOID_BLOCK_LIST->addItem(BlockTitle(b));
        if (b != block && block->Reference.IsBlock(b)) {
            chosen = index;
            reference = b;
        }
    }
    form->cmb_SOLENOID_BLOCK_LIST->setCurrentIndex(chosen);
    // The initialiser list could only assume the block itself as reference; the one found in the
    // list replaces it here, so that a cancel restores the right block.
    savedReference = reference;

    ShowValues();
    ShowGeometry();
    form->cB_TWIN_SOFTEDGE->setChecked(block->FringeCorrections == 1);
    // The global matrix is forced on and its box locked while the dialog is open; CmCancel brings
    // back the former setting.
    block->UseGlobalMatrix = 1;
    form->cB_SOLENOID_GLOBAL->setChecked(true);
    form->cB_SOLENOID_GLOBAL->setEnabled(false);
    form->rB_SOL_POSITIVE->setChecked(block->Direction == 1);
    form->rB_SOL_NEGATIVE->setChecked(block->Direction == -1);

    // The chain supplies the mean energy and momentum with their spreads, and the result tells
    // which method the label names. An energy below 0.1 is raised to 0.1, so that the rigidity is
    // computed from a positive one.
    fromDistributions = block->InputBeamFromChain(meanEnergy, energySpread, meanMomentum, momentumSpread);
    meanEnergy = std::max(meanEnergy, 0.1);
    form->label_STMETHOD->setText(fromDistributions ? "\"Distribution\"" : "\"Gaussian\" (5-points)");
    ShowBeamParameters();
    for (int i = 0; i < 28; ++i) form->cmb_SOLENOID_TUNE_LIST->addItem(TuningItem(i));
    // The clamp affects the list alone: ready is still false, so a stored parameter outside 0 to
    // 27 stays in the block until the user picks an entry.
    form->cmb_SOLENOID_TUNE_LIST->setCurrentIndex(std::clamp(block->TuningParameter, 0, 27));
    form->cB_SOLENOID_MODERN->setChecked(block->DriftMode == 0);
    MakeAbsolutePath(TwinsolFile, FilesFolder);

    // The flag has to be set before these calls, which would otherwise return without effect. They
    // bring step widths, halves, coil and labels into line with the cells, and RB2 finally locks
    // the dependent row and gives the focus to the other.
    ready = true;
    ValidTweak();
    CmDriftCB();
    ValidValues();
    RB2();
}

TSolDlg::~TSolDlg()
{
    delete form;
}

// Call it with ready false: the first setValue would otherwise start a recalculation while the
// second box still holds its old number. The rows keep the coil's full values, whereas the boxes
// round to three decimals.
void TSolDlg::ShowValues()
{
    rows[0].value = block->Coil.Field;
    rows[1].value = block->Coil.Current;
    rows[0].spin->setValue(rows[0].value);
    rows[1].spin->setValue(rows[1].value);
}

// Fills the cells while ready is false; otherwise the first text change would make ValidValues
// read the cells not yet filled back into the coil.
void TSolDlg::ShowGeometry()
{
    const o_solenoid &c = block->Coil;
    form->edit_SOL_1HALF->setText(numberZero(c.FirstHalf, 'f', 5));
    form->edit_SOL_2HALF->setText(numberZero(c.SecondHalf, 'f', 5));
    form->edit_SOL_COIL->setText(numberZero(c.CoilLength, 'f', 5));
    form->edit_SOL_EFF_RADIUS->setText(numberZero(c.EffRadius, 'f', 5));
    form->edit_SOL_MAconst->setText(numberZero(c.FieldConstant, 'f', 5));
}

void TSolDlg::ShowBeamParameters()
{
    QLabel *means[5] = {form->label_ST1M, form->label_ST2M, form->label_ST3M, form->label_ST4M,
                        form->label_ST5M};
    QLabel *widths[5] = {form->label_ST1S, form->label_ST2S, form->label_ST3S, form->label_ST4S,
                         form->label_ST5S};
    // A value that rounds to zero shows as "0", not "-0".
    auto shown = [](double v, int decimals) {
        // With two decimals, -0.004 becomes round(-0.4) / 100 = -0, which compares equal to 0 and
        // is replaced by a plain 0.0.
        const double scale = std::pow(10.0, decimals), rounded = std::round(v * scale) / scale;
        return numberZero(rounded == 0 ? 0.0 : rounded, 'f', decimals);
    };
    for (int i = 0; i < 4; ++i) {
        means[i]->setText(shown(block->InputRay[i], 2));
        widths[i]->setText(shown(block->InputEnvelope[i], 2));
    }
    means[4]->setText(shown(meanEnergy, 1));
    widths[4]->setText(shown(energySpread, 1));
}

// Makes the row of the checked button independent and the other read-only. With no button checked
// independentRow stays -1, which CmValueSelection and RecalculateRows take as nothing to compute.
void TSolDlg::RB2()
{
    if (!ready) return;
    independentRow = -1;
    for (int i = 0; i < 2; ++i) {
        const bool chosen = rows[i].selector->isChecked();
        if (chosen) independentRow = i;
        rows[i].spin->setReadOnly(!chosen);
    }
    if (independentRow < 0) return;
    rows[independentRow].spin->setFocus(Qt::OtherFocusReason);
    block->Coil.Mode = independentRow;
}

// Both spin boxes signal here, and the recalculation starts from the independent row whichever of
// them changed.
void TSolDlg::CmValueSelection()
{
    if (ready && independentRow >= 0) RecalculateRows(independentRow);
}

// Reads the given row, stores it in the coil and has Update derive the rest; the other row is then
// shown from the coil. A row outside 0 and 1 is ignored. ready is false meanwhile, because setting
// the other box would call back into this method.
void TSolDlg::RecalculateRows(int row)
{
    if (row < 0 || row > 1) return;
    rows[row].value = rows[row].spin->value();
    ready = false;
    o_solenoid &c = block->Coil;
    if (row == 0)
        c.Field = rows[0].value;
    else
        c.Current = rows[1].value;
    c.Update();
    if (row == 1 && std::fabs(c.Field) > o_solenoid::MostField) {
        // The current asks a field beyond what a project keeps: the field
        // is taken at its end, as a spin box takes a number, and the
        // current follows it.
        const int mode = c.Mode;
        // Update follows Mode, so it is switched to the field for this one call to derive the
        // current from the limited field, and the user's mode is then put back. copysign keeps the
        // direction of a negative field.
        c.Field = std::copysign(o_solenoid::MostField, c.Field);
        c.Mode = 0;
        c.Update();
        c.Mode = mode;
        rows[1].spin->setValue(c.Current);
    }
    const int other = 1 - row;
    rows[other].value = row == 0 ? c.Current : c.Field;
    rows[other].spin->setValue(rows[other].value);
    // RefreshTweakSteps does nothing while ready is false, so the refresh takes effect only when
    // it runs after this method has set the flag again.
    ScheduleTweakStepRefresh(this, [this] { RefreshTweakSteps(); });
    ready = true;
    UpdateDerivedLabels();
}

// The step is a percentage of the row's own value: at 2 percent a field of 1.5 T moves by 0.03 T
// per click.
void TSolDlg::RefreshTweakSteps()
{
    if (!ready) return;
    ready = false;
    for (ValueRow &r : rows)
        if (r.active) r.spin->setSingleStep(r.value * TweakPercent / 100);
    ready = true;
}

void TSolDlg::UpdateDerivedLabels()
{
    const o_solenoid &c = block->Coil;
    form->label_SOL_MA->setText(numberZero(c.CentralField, 'f', 5));
    form->label_SOL_BLOCK_LENGTH->setText(numberZero(c.FirstHalf + c.SecondHalf, 'f', 4));
    // Field times coil length over pi: 3 T over 0.5 m gives 1.5 / 3.1416 = 0.4775. The last label
    // divides this by the beam's rigidity.
    const double v = c.Field * c.CoilLength / M_PI;
    form->label_SOLENOID_BL->setText(numberZero(v, 'f', 4));
    double brho = 0;
    // The charge is Z less the block's electrons. Without a setting fragment brho stays 0, and the
    // label shows "0" instead of the result of a division by zero.
    if (SettingFragment) {
        const int q = SettingFragment->Z - block->electrons;
        brho = BrhoFromEnergy(std::max(meanEnergy, 0.01), SettingFragment->IonMass(q), q);
    }
    form->label_SOLENOID_N->setText(brho > 0 ? numberZero(v / brho, 'f', 4) : QString("0"));
}

void TSolDlg::ValidValues()
{
    if (!ready) return;
    o_solenoid &c = block->Coil;
    // A cell without a number in its range leaves the coil's value as it is
    // (OK names it): read as 0 it would set up a coil nobody asked for.
    TakeCellNumber(form->edit_SOL_1HALF, Ranges::Length, c.FirstHalf);
    TakeCellNumber(form->edit_SOL_2HALF, Ranges::Length, c.SecondHalf);
    TakeCellNumber(form->edit_SOL_COIL, Ranges::Length, c.CoilLength);
    TakeCellNumber(form->edit_SOL_EFF_RADIUS, Ranges::Length, c.EffRadius);
    TakeCellNumber(form->edit_SOL_MAconst, Ranges::Coefficient, c.FieldConstant);
    // RecalculateRows refreshes the labels itself, so the other branch has to do it alone. The two
    // numbers can differ while the constructor runs, before RB2 has written the chosen row into
    // the coil.
    if (c.Mode == independentRow)
        RecalculateRows(independentRow);
    else
        UpdateDerivedLabels();
}

// A checked box means DriftMode 0. The halves are then not typed but taken as half the coil length
// each, so a coil of 0.6 m gives 0.3 and 0.3, which CheckGeometry accepts. ready is false while
// their cells are rewritten, so that ValidValues does not run in between.
void TSolDlg::CmDriftCB()
{
    if (!ready) return;
    block->DriftMode = form->cB_SOLENOID_MODERN->isChecked() ? 0 : 1;
    ready = false;
    const bool modern = block->DriftMode == 0;
    form->edit_SOL_1HALF->setReadOnly(modern);
    form->edit_SOL_2HALF->setReadOnly(modern);
    if (modern) {
        o_solenoid &c = block->Coil;
        c.FirstHalf = c.SecondHalf = c.CoilLength * 0.5;
        form->edit_SOL_1HALF->setText(numberZero(c.FirstHalf, 'f', 5));
        form->edit_SOL_2HALF->setText(numberZero(c.SecondHalf, 'f', 5));
    }
    ready = true;
    UpdateDerivedLabels();
}

void TSolDlg::CheckSoftEdge()
{
    if (!ready) return;
    block->FringeCorrections = form->cB_TWIN_SOFTEDGE->isChecked() ? 1 : 0;
    UpdateDerivedLabels();
}

void TSolDlg::RBPM()
{
    if (!ready) return;
    block->Direction = form->rB_SOL_POSITIVE->isChecked() ? 1 : -1;
    UpdateDerivedLabels();
}

// Both ends are excluded, so 0 and 50 count as errors just as an empty cell does. A bad entry
// leaves TweakPercent as it was and sets tweakError, which holds back OK until the cell is right.
// CmCancel does not put TweakPercent back.
void TSolDlg::ValidTweak()
{
    if (!ready) return;
    bool number = false;
    const double t = form->edit_BRHO_STEP->text().toDouble(&number);
    if (number && t > 0 && t < 50) {
        tweakError = false;
        TweakPercent = t;
        RecalculateRows(independentRow);
        return;
    }
    // One box when the cell turns bad, none for each further keystroke.
    const bool wasBad = tweakError;
    tweakError = true;
    if (!wasBad)
        QMessageBox::information(this, "Tweak error!", "Tweak value range is 0:50.\nCheck a tweak cell!");
}

void TSolDlg::ValidZmQ()
{
    if (!ready) return;
    const int typed = form->edit_BLOCKSET_ZQ->text().toInt();
    const int z = SettingFragment ? SettingFragment->Z : 1;
    // At least one charge is left on the ion: for Z = 20 a typed 25 becomes 19. An empty cell
    // reads as 0, and without a setting fragment the result is 0 too.
    block->electrons = std::max(0, std::min(typed, z - 1));
    // The charge states are derived from the block's electrons, so both calls follow the
    // assignment; CmCancel repeats them for the same reason.
    AssignBlockChargeStates();
    if (SettingFragment) SettingFragment->SetChargesFromZminusQ();
}

void TSolDlg::ValidTunes()
{
    if (!ready) return;
    block->UseGlobalMatrix = form->cB_SOLENOID_GLOBAL->isChecked() ? 1 : 0;
    block->TuningParameter = form->cmb_SOLENOID_TUNE_LIST->currentIndex();
}

// Walks as many enabled blocks forward as the list index says; index 0 is this block itself. If
// the chain ends early, the former reference is kept.
void TSolDlg::CmCB_Block()
{
    if (!ready) return;
    BLOCK *b = block;
    for (int i = 0; b && i < form->cmb_SOLENOID_BLOCK_LIST->currentIndex(); ++i) b = BLOCK::NextEnabled(b);
    if (b) reference = b;
    block->Reference.SetBlock(reference);
    UpdateDerivedLabels();
}

// Tunes to the mean momentum found when the dialog opened. Field and current are both taken from
// the coil afterwards, so ready is false to keep one box from recomputing the other.
void TSolDlg::TuneSolenoid()
{
    block->TuneToMomentum(meanMomentum);
    ready = false;
    ShowValues();
    ready = true;
    UpdateDerivedLabels();
}

// Each half must hold at least half of the coil: a coil of 0.8 m needs 0.4 m on both sides, so
// halves of 0.5 and 0.35 are refused. Equality passes.
bool TSolDlg::CheckGeometry()
{
    const o_solenoid &c = block->Coil;
    if (c.CoilLength * 0.5 > c.FirstHalf || c.CoilLength * 0.5 > c.SecondHalf) {
        QMessageBox::critical(this,
                              "Check geometry consistency!\n\nCells: 1st and 2nd halfs,\n vs. Coil lengths",
                              "Error is the Solenoid Geometry!", QMessageBox::Ok);
        return false;
    }
    return true;
}

bool TSolDlg::CheckCells()
{
    // A cell left without a number in its range has not been taken (the
    // block keeps its value); it is named here rather than passed over. The
    // ranges are those the project file reads the coil with.
    return CellsHoldNumbers(this, {{form->edit_SOL_COIL, Ranges::Length, "Coil length (m)"},
                                   {form->edit_SOL_EFF_RADIUS, Ranges::Length, "Effective radius (m)"},
                                   {form->edit_SOL_1HALF, Ranges::Length, "1st half (m)"},
                                   {form->edit_SOL_2HALF, Ranges::Length, "2nd half (m)"},
                                   {form->edit_SOL_MAconst, Ranges::Coefficient, "MAconst (T/A)"}});
}

void TSolDlg::CmOk()
{
    // The cells come first: one without a valid number has left the old value in the coil, and the
    // geometry would be judged by that value.
    if (!CheckCells() || !CheckGeometry()) return;
    if (tweakError) {
        QMessageBox::information(this, "Flag Error!", "Check cells!\n(Radius or Tweak)");
        return;
    }
    // The coil and the other settings are in the block already; what remains is to note which row
    // was the independent one.
    block->DialogValue = independentRow;
    accept();
    emit sendRefresh();
}

// Undoes the live edits, including the global-matrix setting made by the constructor. The
// electrons go back before the charge states are assigned again, and the refresh is sent last,
// when the block holds its old values.
void TSolDlg::CmCancel()
{
    block->Coil.Assign(savedCoil);
    block->FringeCorrections = savedFringe;
    block->Direction = savedDirection;
    block->TuningParameter = savedTuning;
    block->UseGlobalMatrix = savedGlobal;
    block->DriftMode = savedDrift;
    block->Reference.SetBlock(savedReference);
    block->electrons = savedZmQ;
    AssignBlockChargeStates();
    if (SettingFragment) SettingFragment->SetChargesFromZminusQ();
    reject();
    emit sendRefresh();
}

// OK and cancel by key go through CmOk and CmCancel, so that the checks and the restoring of live
// edits also apply there; a key not taken is left to QDialog.
void TSolDlg::keyPressEvent(QKeyEvent *event)
{
    if (!RouteDialogKey(
            event, [this] { CmOk(); }, [this] { CmCancel(); }, true))
        QDialog::keyPressEvent(event);
}

// The close button cancels: the live edits go back and the main window
// refreshes, so that no stale result stays on show.
void TSolDlg::closeEvent(QCloseEvent *event)
{
    // The event is ignored because CmCancel closes the dialog through reject(). The visibility
    // test keeps a close event that reaches a hidden dialog, say after OK, from restoring the old
    // values over accepted ones.
    event->ignore();
    if (isVisible()) CmCancel();
}

void TSolDlg::CmHelp()
{
    OpenWebSitePage("8_3/SolenoidBlock_v8_3_58.pdf");
}

void TSolDlg::CmOptic()
{
    // The cell handlers update the coil but not the block's matrix, so it is computed before the
    // view shows it.
    block->CalcMatrix(false);
    TMatrixGlobal2Dlg dialog(nullptr, block, BeamEmittance);
    dialog.exec();
}

void TSolDlg::CmSlits()
{
    TAccDlg dialog(nullptr, block);
    dialog.exec();
}

void TSolDlg::pB_GenerealSettings_clicked()
{
    EditGeneralSettings(this, block);
    UpdateDerivedLabels();
}
