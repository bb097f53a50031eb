/*
 * Edits the quadrupole and sextupole of a magnetic multipole directly in the block. Value cells
 * and the buttons that change values meet in CellsEdited, which marks the matrix as out of date,
 * reads the cells, refreshes the effective length and updates the controls. While ready is down,
 * cells can be rewritten without setting this off. CmOk insists on a recalculation after edits
 * unless the matrix is linked to a file. CmCancel restores the values saved by the constructor,
 * and the maps too if matrixChanged is still false.
 */
#include "dialogs/blocks/lenses/tmultipole_dlg.h"
#include "files/setting_ranges.h"

#include "core/distributions/text_tokens.h"
#include "dialogs/blocks/block_base_dlg.h"
#include "dialogs/blocks/lenses/lens_editing.h"
#include "dialogs/blocks/lenses/tquad_calibr.h"
#include "dialogs/blocks/lenses/tquad_eff_len.h"
#include "dialogs/blocks/matrices/tmatrix_global2_dlg.h"
#include "optics/block_drift.h"
#include "views/main_window_link.h"
#include "widgets/dialog_keys.h"
#include "widgets/number_edits.h"

#include "ui_tmultipole_dlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {
const char *const LeffModeNames[4] = {"Keep", "Manual", "Calc", "File"};
// Used for both rigidities in CmCalcB, so a reference rigidity of 0 does not end up as a bare
// divisor.
constexpr double RigidityFloor = 0.001; // T m
} // namespace

TMultipoleDlg::TMultipoleDlg(QWidget *parent, BLOCK_Drift *block)
    : QDialog(parent), block(block), ui(new Ui::TMultipoleDlg)
{
    // Both fit records are copied whole, so Cancel brings back their flags together with their
    // bounds.
    savedFieldFit = block->FieldFit;
    savedSecondFit = block->SecondFit;
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString("Multipole: %1").arg(QString::fromLocal8Bit(block->name)));

    SetNumberValidator(ui->edit_QUAD_LEFF, 0, 1000);
    // The fields within what a project keeps (kG): a field the project
    // reader refuses would make the saved project unreadable.
    for (QLineEdit *e : {ui->edit_QUAD_B, ui->edit_SEXT_B})
        SetNumberValidator(e, Ranges::KiloGauss);
    // The bounds may be negative, unlike the lengths, radii and rigidity below.
    for (QLineEdit *e : {ui->edit_QUAD_BOUNDL, ui->edit_QUAD_BOUNDU, ui->edit_QUAD_BOUNDL_S, ui->edit_QUAD_BOUNDU_S})
        SetNumberValidator(e, -1000000, 1000000);
    for (QLineEdit *e : {ui->edit_QUAD_R, ui->edit_SEXT_R, ui->edit_QUAD_L_BLOCK, ui->edit_QUAD_BRHO_SET})
        SetNumberValidator(e, 0, 1000);
    // The position in the array is the value of block->UpdateMode; the loops below store the index
    // of the checked button.
    updateButtons[0] = ui->rB_QUAD_RECALC_NOACTION;
    updateButtons[1] = ui->rB_QUAD_RECALC_KEEP_MATRIX;
    updateButtons[2] = ui->rB_QUAD_RECALC_KEEP_B;

    // These seven cells are the ones that make the matrix out of date. The four bound cells are
    // left unconnected and are read along with the next ReadEdit.
    for (QLineEdit *e : {ui->edit_QUAD_LEFF, ui->edit_QUAD_B, ui->edit_SEXT_B, ui->edit_QUAD_R,
                         ui->edit_SEXT_R, ui->edit_QUAD_L_BLOCK, ui->edit_QUAD_BRHO_SET})
        connect(e, &QLineEdit::textChanged, this, &TMultipoleDlg::ValidValue);
    connect(ui->cB_QUAD_FITUSE, &QCheckBox::clicked, this, &TMultipoleDlg::ValidFit);
    connect(ui->cB_QUAD_USEGATE, &QCheckBox::clicked, this, &TMultipoleDlg::ValidFit);
    connect(ui->cB_QUAD_FITUSE_S, &QCheckBox::clicked, this, &TMultipoleDlg::ValidFitS);
    connect(ui->cB_QUAD_USEGATE_S, &QCheckBox::clicked, this, &TMultipoleDlg::ValidFitS);
    // Goes straight to ReadEdit, which compares the box with the block and marks the edit itself.
    connect(ui->cB_QUAD_SECONDORDER, &QCheckBox::clicked, this, &TMultipoleDlg::ReadEdit);
    connect(ui->pB_QUAD_LEFF, &QPushButton::clicked, this, &TMultipoleDlg::CmLeffButton);
    connect(ui->pB_QUAD_FIXED, &QPushButton::clicked, this, &TMultipoleDlg::CmFixBrho);
    connect(ui->pB_QUAD_CALIBRATION, &QPushButton::clicked, this, &TMultipoleDlg::CmCalibration);
    connect(ui->pB_QUAD_CALCULATE_B, &QPushButton::clicked, this, &TMultipoleDlg::CmCalcB);
    connect(ui->pB_QUAD_CALCULATE_OM, &QPushButton::clicked, this, &TMultipoleDlg::CmCalcMatr);
    connect(ui->pB_QUAD_EDIT_OM, &QPushButton::clicked, this, &TMultipoleDlg::CmEditMatrix);
    connect(ui->pbOk, &QPushButton::clicked, this, &TMultipoleDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TMultipoleDlg::CmCancel);
    ConnectToMainWindow(this, SIGNAL(sendRefresh()), SLOT(CmRefresh()));

    ready = false;
    // Has to come before UpdateControls, which computes the displayed current from this table.
    LoadCalibration();
    savedLeff = block->EffectiveLength;
    savedQuadField = block->QuadField;
    savedQuadRadius = block->QuadRadius;
    savedSextField = block->SextField;
    savedSextRadius = block->SextRadius;
    savedLength = block->GetLength(true); // a disabled block keeps its length
    savedBrho = block->CorrespondBrho;
    savedSecondOrder = block->SecondOrderOn;
    savedUpdateMode = block->UpdateMode;
    // The opening maps must be taken before the first edit, since setting the length can already
    // recompute the matrix.
    savedMaps.Take(block->Maps);

    ShowNumber(ui->edit_QUAD_L_BLOCK, savedLength);
    ShowNumber(ui->edit_QUAD_LEFF, block->EffectiveLength);
    ShowNumber(ui->edit_QUAD_B, block->QuadField);
    ShowNumber(ui->edit_QUAD_R, block->QuadRadius);
    ShowNumber(ui->edit_SEXT_B, block->SextField);
    ShowNumber(ui->edit_SEXT_R, block->SextRadius);
    ShowNumber(ui->edit_QUAD_BOUNDL, block->FieldFit.Lower);
    ShowNumber(ui->edit_QUAD_BOUNDU, block->FieldFit.Upper);
    ShowNumber(ui->edit_QUAD_BOUNDL_S, block->SecondFit.Lower);
    ShowNumber(ui->edit_QUAD_BOUNDU_S, block->SecondFit.Upper);
    ShowNumber(ui->edit_QUAD_BRHO_SET, block->CorrespondBrho);
    // Read once; CmCalcB and CmFixBrho use this value for as long as the dialog is open.
    currentBrho = block->GetBrho();
    ui->label_QUAD_BRHO_CURRENT->setText(numberZero(currentBrho, 'f', 5, 10));

    ui->cB_QUAD_SECONDORDER->setChecked(block->SecondOrderOn == 1);
    ui->cB_QUAD_PERMIT->setChecked(block->RemotePermission == 1);
    ui->cB_QUAD_FITUSE->setChecked(block->FieldFit.Use == 1);
    ui->cB_QUAD_USEGATE->setChecked(block->FieldFit.Gate == 1);
    ui->cB_QUAD_FITUSE_S->setChecked(block->SecondFit.Use == 1);
    ui->cB_QUAD_USEGATE_S->setChecked(block->SecondFit.Gate == 1);
    // Guards the array against a stored mode outside 0..2, in which case no button is checked
    // here.
    if (savedUpdateMode >= 0 && savedUpdateMode < 3) updateButtons[savedUpdateMode]->setChecked(true);
    ui->label_QUAD_SETTITNG_FRAG->setText(SettingFragmentName(block));
    // Up to this point the filled cells have emitted textChanged without effect; from here on a
    // change counts as the user's.
    ready = true;
    UpdateControls();
}

TMultipoleDlg::~TMultipoleDlg()
{
    delete ui;
}

void TMultipoleDlg::ShowNumber(QLineEdit *edit, double x)
{
    edit->setText(numberZero(x, 'f', 5, 10));
}

// The old table is emptied before loading, so a current is not worked out from the entries of an
// earlier file.
void TMultipoleDlg::LoadCalibration()
{
    FreeCalibration();
    LoadBlockCalibration(this, block, table);
}

void TMultipoleDlg::FreeCalibration()
{
    table.Clear();
}

// Derives what is enabled and shown from the block and the flags, and stores the checked update
// mode in the block on the way. It reads the fit settings from the block, so slots must write them
// there before calling it.
void TMultipoleDlg::UpdateControls()
{
    linked = block->MatrixFile != nullptr;
    ui->label_MULIT_STAT1->setVisible(!linked && edited);
    ui->label_MULIT_STAT2->setVisible(linked);
    // fresh allows one calculation without any edit; once the matrix has been computed the button
    // waits for the next change.
    ui->pB_QUAD_CALCULATE_OM->setEnabled(!linked && (edited || fresh));
    for (QCheckBox *c :
         {ui->cB_QUAD_SECONDORDER, ui->cB_QUAD_PERMIT, ui->cB_QUAD_FITUSE, ui->cB_QUAD_FITUSE_S})
        c->setEnabled(!linked);
    // Each set of bounds needs three things: an unlinked matrix, its fit in use and its gate on.
    // The gate box itself needs just the first two.
    const bool b = !linked && block->FieldFit.Use, s = !linked && block->SecondFit.Use;
    ui->cB_QUAD_USEGATE->setEnabled(b);
    ui->edit_QUAD_BOUNDL->setEnabled(b && block->FieldFit.Gate);
    ui->edit_QUAD_BOUNDU->setEnabled(b && block->FieldFit.Gate);
    ui->cB_QUAD_USEGATE_S->setEnabled(s);
    ui->edit_QUAD_BOUNDL_S->setEnabled(s && block->SecondFit.Gate);
    ui->edit_QUAD_BOUNDU_S->setEnabled(s && block->SecondFit.Gate);
    // Clicking a mode button calls no slot, so the choice is collected here and in ReadEdit.
    for (int i = 0; i < 3; ++i)
        if (updateButtons[i]->isChecked()) {
            block->UpdateMode = i;
            break;
        }
    // A linked matrix is read from its file, never recomputed here.
    if (block->UpdateMode == 2 && linked) {
        block->UpdateMode = 0;
        updateButtons[0]->setChecked(true);
    }
    updateButtons[2]->setEnabled(!linked);
    ui->pB_QUAD_LEFF->setText(EffectiveLengthCaption(block, LeffModeNames, "  "));
    // Typing is allowed only in mode 1, "Manual".
    ui->edit_QUAD_LEFF->setReadOnly(block->LeffMode != 1);
    // The pointer may be null or the name empty; both count as no calibration. A named file that
    // gave no table shows +0.00 A, otherwise the label gives the signed current for the present
    // quadrupole field.
    if (block->CalibrationFile && *block->CalibrationFile) {
        const double current = table.HasTable() ? table.CalibratedValue(1, 0, block->QuadField) : 0.0;
        ui->label_MULTI_I_VALUE->setText(QString::asprintf("%+.2f A", current));
    } else {
        ui->label_MULTI_I_VALUE->setText("no calibration file");
    }
}

// Copies the cells into the block, except while ready is down, when cells and block may disagree
// for a moment. It also serves as the slot of the second-order box.
void TMultipoleDlg::ReadEdit()
{
    if (!ready) return;
    // A cell without a number in its range leaves the block's value as it is
    // (OK names it): read as 0 it would set up a lens nobody asked for.
    double length = block->length;
    // SetLength is called instead of assigning the field and may recompute the matrix, which is
    // why CmCancel has to deal with the maps as well.
    if (TakeCellNumber(ui->edit_QUAD_L_BLOCK, Ranges::Length, length)) block->SetLength(length, false);
    TakeCellNumber(ui->edit_QUAD_BRHO_SET, Ranges::RigidityOrNone, block->CorrespondBrho);
    TakeCellNumber(ui->edit_QUAD_LEFF, Ranges::Length, block->EffectiveLength);
    TakeCellNumber(ui->edit_QUAD_B, Ranges::KiloGauss, block->QuadField);
    TakeCellNumber(ui->edit_QUAD_R, Ranges::Length, block->QuadRadius);
    TakeCellNumber(ui->edit_SEXT_B, Ranges::KiloGauss, block->SextField);
    TakeCellNumber(ui->edit_SEXT_R, Ranges::Length, block->SextRadius);
    for (int i = 0; i < 3; ++i)
        if (updateButtons[i]->isChecked()) {
            block->UpdateMode = i;
            break;
        }
    // Starts from the stored bounds, so a refused cell keeps its old value, then orders the pair:
    // 3 and -2 are stored as -2 and 3. The text in the cells is not swapped.
    auto bounds = [](FitVariable &fit, const QLineEdit *low, const QLineEdit *high) {
        double a = fit.Lower, b = fit.Upper;
        TakeCellNumber(low, Ranges::Coefficient, a);
        TakeCellNumber(high, Ranges::Coefficient, b);
        fit.Lower = std::min(a, b);
        fit.Upper = std::max(a, b);
    };
    bounds(block->FieldFit, ui->edit_QUAD_BOUNDL, ui->edit_QUAD_BOUNDU);
    bounds(block->SecondFit, ui->edit_QUAD_BOUNDL_S, ui->edit_QUAD_BOUNDU_S);
    const int second = ui->cB_QUAD_SECONDORDER->isChecked() ? 1 : 0;
    // A matrix computed with the other setting no longer fits, so the change counts as an edit.
    // The controls are updated here because the box has no other slot to do it.
    if (second != block->SecondOrderOn) {
        block->SecondOrderOn = second;
        edited = true;
        UpdateControls();
    }
}

// The common end of every value change. Reading comes before the effective length, which is to
// follow the new values, and the controls come last, as they show the flags and the current for
// the new field. Callers that lowered ready must raise it first, or neither the cells nor the
// length would be handled.
void TMultipoleDlg::CellsEdited()
{
    edited = true;
    fresh = false;
    ReadEdit();
    RefreshEffectiveLength();
    UpdateControls();
}

void TMultipoleDlg::RefreshEffectiveLength()
{
    if (!ready) return;
    // Keeps the rewritten cell from calling ValidValue, which would run CellsEdited again inside
    // itself.
    ready = false;
    if (block->CalcEffectiveLength()) ShowNumber(ui->edit_QUAD_LEFF, block->EffectiveLength);
    ready = true;
}

// The gate between typing and code: text set while ready is down must not count as an edit.
void TMultipoleDlg::ValidValue()
{
    if (ready) CellsEdited();
}

// Fit flags do not change the matrix, so neither edited nor fresh is touched.
void TMultipoleDlg::ValidFit()
{
    if (!ready) return;
    block->FieldFit.Use = ui->cB_QUAD_FITUSE->isChecked() ? 1 : 0;
    block->FieldFit.Gate = ui->cB_QUAD_USEGATE->isChecked() ? 1 : 0;
    UpdateControls();
}

// The controls ending in _S belong to SecondFit, the sextupole's fit record.
void TMultipoleDlg::ValidFitS()
{
    if (!ready) return;
    block->SecondFit.Use = ui->cB_QUAD_FITUSE_S->isChecked() ? 1 : 0;
    block->SecondFit.Gate = ui->cB_QUAD_USEGATE_S->isChecked() ? 1 : 0;
    UpdateControls();
}

// Rescales both fields to the current rigidity so that their ratio to it stays the same. With
// rigidities above the floor, fields of 4 and 1 kG set for 1.5 T m become 8 and 2 kG at 3 T m. The
// cells are read first, so that numbers just typed are the ones scaled.
void TMultipoleDlg::CmCalcB()
{
    ReadEdit();
    // Stays down until all three cells are rewritten. After the first one alone, ReadEdit would
    // fetch the old sextupole field and rigidity from the other two and undo the scaling.
    ready = false;
    // Both rigidities at the block's own floor, as its automatic rescaling.
    const double ratio = RescalingRigidity(currentBrho, RigidityFloor) /
                         RescalingRigidity(block->CorrespondBrho, RigidityFloor);
    // Overwritten only after the ratio is formed, which needs the old reference.
    block->CorrespondBrho = currentBrho;
    block->QuadField *= ratio;
    block->SextField *= ratio;
    ShowNumber(ui->edit_QUAD_B, block->QuadField);
    ShowNumber(ui->edit_SEXT_B, block->SextField);
    ShowNumber(ui->edit_QUAD_BRHO_SET, block->CorrespondBrho);
    ready = true;
    // Reads the rewritten cells back and marks the matrix as out of date, so OK will ask for a
    // recalculation.
    CellsEdited();
}

// Makes the current rigidity the reference without scaling the fields. It still counts as an edit.
void TMultipoleDlg::CmFixBrho()
{
    ready = false;
    block->CorrespondBrho = currentBrho;
    ShowNumber(ui->edit_QUAD_BRHO_SET, currentBrho);
    ready = true;
    CellsEdited();
}

// Computes the matrix from the cells as they stand, then opens it for editing. The flags are
// cleared before that, so UpdateControls, called on return, switches the calculation button off.
void TMultipoleDlg::CmCalcMatr()
{
    ReadEdit();
    block->CalcMultipoleMatrix();
    // Set by the calculation itself, so a later Cancel keeps the new matrix even if the matrix
    // dialog was dismissed.
    matrixChanged = true;
    edited = false;
    fresh = false;
    CmEditMatrix();
}

void TMultipoleDlg::CmEditMatrix()
{
    TMatrixGlobal2Dlg dialog(nullptr, block, BeamEmittance);
    if (dialog.exec() == QDialog::Accepted) matrixChanged = true;
    UpdateControls();
}

void TMultipoleDlg::CmLeffButton()
{
    TQuadEffLen dialog(nullptr, block);
    if (dialog.exec() != QDialog::Accepted) return;
    edited = true;
    fresh = false;
    RefreshEffectiveLength();
    // The mode accepted in that dialog is not undone by Cancel, so the length to be restored is
    // replaced to go with it.
    savedLeff = block->EffectiveLength;
    UpdateControls();
}

void TMultipoleDlg::CmCalibration()
{
    // The dialog gets the address of a local, so the block's field changes only when the result is
    // accepted.
    double field = block->QuadField;
    TQuadCalibr dialog(nullptr, block, &field);
    const int result = dialog.exec();
    // Reloaded whatever the result, and before the controls are updated, since the current shown
    // depends on the table.
    LoadCalibration();
    if (result == QDialog::Accepted) {
        block->QuadField = field;
        const bool wasReady = ready;
        ready = false;
        ShowNumber(ui->edit_QUAD_B, field);
        ready = wasReady;
        // The cell was filled with ready down, so the new field has to be announced as an edit
        // explicitly.
        if (ready) CellsEdited();
    } else {
        UpdateControls();
    }
}

// Checks the cells, has an out-of-date matrix recomputed, then stores the rest. A refused cell or
// a declined recalculation leaves the dialog open.
void TMultipoleDlg::CmOk()
{
    // The ranges are those the project file reads the values with, so a value
    // a project brought stands.
    if (!CellsHoldNumbers(this, {{ui->edit_QUAD_L_BLOCK, Ranges::Length, "Block length (m)"},
                                 {ui->edit_QUAD_BRHO_SET, Ranges::RigidityOrNone, "Multipole fixed Brho-value (Tm)"},
                                 {ui->edit_QUAD_LEFF, Ranges::Length, "L_eff (effective length) (m)"},
                                 {ui->edit_QUAD_B, Ranges::KiloGauss, "QUADrupole B (field at pole tip) (kG)"},
                                 {ui->edit_SEXT_B, Ranges::KiloGauss, "SEXTupole B (field at pole tip) (kG)"},
                                 {ui->edit_QUAD_R, Ranges::Length, "QUADrupole Radius (half-aperture) (cm)"},
                                 {ui->edit_SEXT_R, Ranges::Length, "SEXTupole Radius (half-aperture) (cm)"},
                                 {ui->edit_QUAD_BOUNDL, Ranges::Coefficient, "QUADrupole Lower bound (kG)"},
                                 {ui->edit_QUAD_BOUNDU, Ranges::Coefficient, "QUADrupole Upper bound (kG)"},
                                 {ui->edit_QUAD_BOUNDL_S, Ranges::Coefficient, "SEXTupole Lower bound (kG)"},
                                 {ui->edit_QUAD_BOUNDU_S, Ranges::Coefficient, "SEXTupole Upper bound (kG)"}}))
        return;
    if (edited && !linked) {
        if (!AskToRecalculate(this)) return;
        CmCalcMatr();
    }
    // Needed also when nothing was marked as edited: bounds and the update mode can change without
    // setting that flag.
    ReadEdit();
    block->RemotePermission = ui->cB_QUAD_PERMIT->isChecked() ? 1 : 0;
    block->Maps.ChangeUnits(0);
    accept();
    emit sendRefresh();
}

void TMultipoleDlg::CmCancel()
{
    // Comes before the maps are put back, because it can recompute the matrix and would overwrite
    // them.
    block->SetLength(savedLength, false);
    block->EffectiveLength = savedLeff;
    block->QuadField = savedQuadField;
    block->QuadRadius = savedQuadRadius;
    block->SextField = savedSextField;
    block->SextRadius = savedSextRadius;
    block->SecondOrderOn = savedSecondOrder;
    block->CorrespondBrho = savedBrho;
    block->UpdateMode = savedUpdateMode;
    // The length read above, and every read of the cells in update mode 2,
    // recomputed the matrix from the values being cancelled: unless a matrix
    // was computed or accepted here, the opening matrix goes back, or the
    // block would keep a matrix that fits none of its restored values.
    if (!matrixChanged) savedMaps.PutBack(block->Maps);
    // OK and Cancel both leave the maps in unit setting 0, whichever setting was in use before.
    block->Maps.ChangeUnits(0);
    block->FieldFit = savedFieldFit;
    block->SecondFit = savedSecondFit;
    reject();
    // Shown when the restored values now stand beside a matrix made in this dialog; a linked
    // matrix gets no such warning.
    if (matrixChanged && !linked) WarnMatrixKept();
}

// Escape must reach CmCancel, since QDialog's own reject would close the dialog with the edits
// left in the block.
void TMultipoleDlg::keyPressEvent(QKeyEvent *event)
{
    // The keypad Enter does nothing; Return goes to the dialog.
    if (RouteDialogKey(
            event, [] {}, [this] { CmCancel(); }))
        return;
    QDialog::keyPressEvent(event);
}

// Closing the window restores the block like Cancel; CmCancel ends the dialog through reject(), so
// the event itself is not accepted.
void TMultipoleDlg::closeEvent(QCloseEvent *event)
{
    event->ignore();
    CmCancel();
}
