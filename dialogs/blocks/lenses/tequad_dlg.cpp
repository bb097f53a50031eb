/*
 * Edits an electrostatic quadrupole directly in its block. Typing in a value cell runs ValidValue,
 * which reads the cells into the block, refreshes the effective length and then the controls. The
 * ready flag is down while code fills cells, so those writes are not taken for typing. The edited
 * flag means the matrix no longer fits the values: CmCalcMatr clears it, and CmOk insists on that
 * calculation unless the matrix is linked to a file. CmCancel writes back what the constructor
 * saved, so a further block field edited here needs a place in both.
 */
#include "dialogs/blocks/lenses/tequad_dlg.h"
#include "files/setting_ranges.h"

#include "core/distributions/text_tokens.h"
#include "dialogs/blocks/block_base_dlg.h"
#include "dialogs/blocks/lenses/lens_editing.h"
#include "dialogs/blocks/lenses/tquad_eff_len.h"
#include "dialogs/blocks/matrices/tmatrix_global2_dlg.h"
#include "optics/block_drift.h"
#include "views/main_window_link.h"
#include "widgets/dialog_keys.h"
#include "widgets/number_edits.h"

#include "ui_tequad_dlg.h"

#include <QCheckBox>
#include <QIcon>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {
const char *const LeffModeNames[4] = {"keep", "manual", "calc", "file"};
// The reference rigidity cell admits 0, so CmCalcU passes both rigidities through this floor
// instead of dividing by the raw value.
constexpr double RigidityFloor = 0.01; // J/C
// The reference rigidity's cell (MJ/C): what a project keeps, in J/C.
const NumberRange ErhoCell{0, 1e10};
} // namespace

TEQuadDlg::TEQuadDlg(QWidget *parent, BLOCK_Drift *block)
    : QDialog(parent), block(block), ui(new Ui::TEQuadDlg)
{
    // Copied as a whole record, so one assignment in CmCancel puts back Use, Gate and both bounds.
    savedFit = block->FieldFit;
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    setWindowTitle(QString("E-quadrupole: %1").arg(QString::fromLocal8Bit(block->name)));
    // A validator restrains typing, not setText: a block value beyond 1000 still appears in its
    // cell. What reaches the block is decided by the ranges given to TakeCellNumber and
    // CellsHoldNumbers.
    for (QLineEdit *e : {ui->edit_QUAD_L_BLOCK, ui->edit_QUAD_R, ui->edit_QUAD_LEFF, ui->edit_QUAD_BRHO_SET})
        SetNumberValidator(e, 0, 1000);
    // The voltage within what a project keeps (kV), narrower than the other
    // cells: a voltage the project reader refuses would make the saved
    // project unreadable.
    SetNumberValidator(ui->edit_QUAD_B, Ranges::Voltage);
    for (QLineEdit *e : {ui->edit_QUAD_BOUNDL, ui->edit_QUAD_BOUNDU})
        SetNumberValidator(e, -1000000, 1000000);
    // The index of a button is the number stored in block->UpdateMode, so this order must not
    // change.
    updateButtons[0] = ui->rB_QUAD_RECALC_NOACTION;
    updateButtons[1] = ui->rB_QUAD_RECALC_KEEP_MATRIX;
    updateButtons[2] = ui->rB_QUAD_RECALC_KEEP_B;
    // The matrix depends on these five cells, so each change marks it as out of date. The two
    // bound cells are not connected; their text is picked up the next time ReadEdit runs, at the
    // latest on OK.
    for (QLineEdit *e : {ui->edit_QUAD_L_BLOCK, ui->edit_QUAD_LEFF, ui->edit_QUAD_B, ui->edit_QUAD_R,
                         ui->edit_QUAD_BRHO_SET})
        connect(e, &QLineEdit::textChanged, this, &TEQuadDlg::ValidValue);
    connect(ui->cB_QUAD_FITUSE, &QCheckBox::clicked, this, &TEQuadDlg::ValidFit);
    connect(ui->cB_QUAD_USEGATE, &QCheckBox::clicked, this, &TEQuadDlg::ValidFit);
    connect(ui->pB_QUAD_CALCULATE_OM, &QPushButton::clicked, this, &TEQuadDlg::CmCalcMatr);
    connect(ui->pB_QUAD_EDIT_OM, &QPushButton::clicked, this, &TEQuadDlg::CmEditMatrix);
    connect(ui->pB_QUAD_CALCULATE_B, &QPushButton::clicked, this, &TEQuadDlg::CmCalcU);
    connect(ui->pB_QUAD_FIXED, &QPushButton::clicked, this, &TEQuadDlg::CmFixErho);
    connect(ui->pB_QUAD_LEFF, &QPushButton::clicked, this, &TEQuadDlg::CmLeffButton);
    connect(ui->pbOk, &QPushButton::clicked, this, &TEQuadDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TEQuadDlg::CmCancel);
    ConnectToMainWindow(this, SIGNAL(sendRefresh()), SLOT(CmRefresh()));

    savedLeff = block->EffectiveLength;
    savedLength = block->GetLength(true); // a disabled block keeps its length
    savedVoltage = block->Voltage;
    savedRadius = block->QuadRadius;
    savedUpdateMode = block->UpdateMode;
    savedErho = block->CorrespondErho;
    // Taken before any cell can be edited, because reading the length or a value may recompute the
    // block's matrix.
    savedMaps.Take(block->Maps);
    ShowNumber(ui->edit_QUAD_LEFF, block->EffectiveLength);
    ShowNumber(ui->edit_QUAD_L_BLOCK, savedLength);
    ShowNumber(ui->edit_QUAD_B, block->Voltage, 6);
    ShowNumber(ui->edit_QUAD_R, block->QuadRadius);
    ShowNumber(ui->edit_QUAD_BOUNDL, block->FieldFit.Lower);
    ShowNumber(ui->edit_QUAD_BOUNDU, block->FieldFit.Upper);
    // Only a first-order matrix is offered here, so the flag is cleared on opening and its box
    // stays unchecked and locked.
    block->SecondOrderOn = 0;
    ui->cB_QUAD_SECONDORDER->setChecked(false);
    ui->cB_QUAD_SECONDORDER->setEnabled(false);
    ui->cB_QUAD_PERMIT->setChecked(block->RemotePermission == 1);
    ui->cB_QUAD_FITUSE->setChecked(block->FieldFit.Use == 1);
    ui->cB_QUAD_USEGATE->setChecked(block->FieldFit.Gate == 1);
    // A mode outside 0..2 would index past the array; the buttons then stay as the form set them.
    if (savedUpdateMode >= 0 && savedUpdateMode < 3) updateButtons[savedUpdateMode]->setChecked(true);
    // J/C in the block, MJ/C in the cell: 2.5e6 is shown as 2.5.
    ShowNumber(ui->edit_QUAD_BRHO_SET, block->CorrespondErho * 1e-6);
    // Taken once at the opening; CmCalcU and CmFixErho both work with this value.
    currentErho = block->ElectricRigidity();
    ui->label_QUAD_BRHO_CURRENT->setText(numberZero(currentErho * 1e-6, 'f', 5, 9));
    ui->label_QUAD_SETTITNG_FRAG->setText(SettingFragmentName(block));
    UpdateControls();
    // Raised last: the cells are already connected, and filling them above would otherwise mark
    // the block as edited and read back a half-filled form.
    ready = true;
}

TEQuadDlg::~TEQuadDlg()
{
    delete ui;
}

void TEQuadDlg::ShowNumber(QLineEdit *edit, double x, int digits)
{
    edit->setText(numberZero(x, 'f', 5, digits));
}

// Brings the controls in line with the block and the flags, and also writes the chosen update mode
// into the block. Callers must store their changes first, since the fit boxes and bounds are
// enabled from block->FieldFit, not from the check boxes.
void TEQuadDlg::UpdateControls()
{
    linked = block->MatrixFile != nullptr;
    ui->label_MULIT_STAT1->setVisible(!linked && edited);
    ui->label_MULIT_STAT2->setVisible(linked);
    // Available before the first calculation even without an edit; after CmCalcMatr it stays off
    // until a value changes again.
    ui->pB_QUAD_CALCULATE_OM->setEnabled(!linked && (edited || firstCalculation));
    ui->cB_QUAD_PERMIT->setEnabled(!linked);
    ui->cB_QUAD_FITUSE->setEnabled(!linked);
    ui->cB_QUAD_USEGATE->setEnabled(!linked && block->FieldFit.Use);
    const bool bounds = !linked && block->FieldFit.Use && block->FieldFit.Gate;
    ui->edit_QUAD_BOUNDL->setEnabled(bounds);
    ui->edit_QUAD_BOUNDU->setEnabled(bounds);
    // The mode buttons have no slot of their own, so a click reaches the block here or in
    // ReadEdit.
    for (int i = 0; i < 3; ++i)
        if (updateButtons[i]->isChecked()) {
            block->UpdateMode = i;
            break;
        }
    // Mode 2 recomputes the matrix, which a linked one does not allow. The fallback to mode 0
    // follows the loop so that block and button agree.
    if (linked && block->UpdateMode == 2) {
        block->UpdateMode = 0;
        updateButtons[0]->setChecked(true);
    }
    updateButtons[2]->setEnabled(!linked);
    ui->pB_QUAD_LEFF->setText(EffectiveLengthCaption(block, LeffModeNames, " "));
    // The cell can be typed in only in mode 1, "manual"; in the other modes the length does not
    // come from typing.
    ui->edit_QUAD_LEFF->setReadOnly(block->LeffMode != 1);
}

void TEQuadDlg::ReadEdit()
{
    if (!ready) return;
    // A cell without a number in its range leaves the block's value as it is
    // (OK names it): read as 0 it would set up a lens nobody asked for.
    double length = block->length;
    // The length goes through SetLength rather than into the field, and that call can recompute
    // the matrix.
    if (TakeCellNumber(ui->edit_QUAD_L_BLOCK, Ranges::Length, length)) block->SetLength(length, false);
    // Converted in a local and written back only after a successful read, so a refused cell does
    // not send the stored value through two unit conversions. A cell of 3 gives 3e6 J/C.
    double erho = block->CorrespondErho * 1e-6;
    if (TakeCellNumber(ui->edit_QUAD_BRHO_SET, ErhoCell, erho)) block->CorrespondErho = erho * 1e6;
    TakeCellNumber(ui->edit_QUAD_LEFF, Ranges::Length, block->EffectiveLength);
    TakeCellNumber(ui->edit_QUAD_B, Ranges::Voltage, block->Voltage);
    TakeCellNumber(ui->edit_QUAD_R, Ranges::Length, block->QuadRadius);
    block->SecondOrderOn = ui->cB_QUAD_SECONDORDER->isChecked() ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        if (updateButtons[i]->isChecked()) {
            block->UpdateMode = i;
            break;
        }
    double a = block->FieldFit.Lower, b = block->FieldFit.Upper;
    TakeCellNumber(ui->edit_QUAD_BOUNDL, Ranges::Coefficient, a);
    TakeCellNumber(ui->edit_QUAD_BOUNDU, Ranges::Coefficient, b);
    // Bounds typed the wrong way round are put in order in the block: 5 and -5 are stored as -5
    // and 5, while the cells keep their text.
    block->FieldFit.Lower = std::min(a, b);
    block->FieldFit.Upper = std::max(a, b);
}

// The cells are read before the effective length is worked out, so that it follows the new values;
// the controls come last because they show the edited flag.
void TEQuadDlg::ValidValue()
{
    if (!ready) return;
    edited = true;
    firstCalculation = false;
    ReadEdit();
    Valid_Leff();
    UpdateControls();
}

void TEQuadDlg::Valid_Leff()
{
    if (!ready) return;
    edited = true;
    firstCalculation = false;
    if (block->CalcEffectiveLength()) {
        // Without this, writing the cell would emit textChanged and enter ValidValue again from
        // inside its own call.
        ready = false;
        ShowNumber(ui->edit_QUAD_LEFF, block->EffectiveLength);
        ready = true;
    }
}

// Fit settings do not enter the matrix, so edited is left alone. The bounds are enabled only with
// both boxes checked.
void TEQuadDlg::ValidFit()
{
    if (!ready) return;
    block->FieldFit.Use = ui->cB_QUAD_FITUSE->isChecked() ? 1 : 0;
    block->FieldFit.Gate = ui->cB_QUAD_USEGATE->isChecked() ? 1 : 0;
    UpdateControls();
}

// Reads the cells, computes the matrix from them and opens it for editing. Dismissing the matrix
// dialog does not undo the calculation here, but matrixAccepted then stays as it was, so CmCancel
// can still put the opening matrix back.
void TEQuadDlg::CmCalcMatr()
{
    ReadEdit();
    block->CalcElectrostaticQuadMatrix();
    edited = false;
    firstCalculation = false;
    CmEditMatrix();
}

void TEQuadDlg::CmEditMatrix()
{
    TMatrixGlobal2Dlg dialog(nullptr, block, BeamEmittance);
    // Never reset: one accepted matrix makes a later CmCancel keep the block's matrix.
    if (dialog.exec() == QDialog::Accepted) matrixAccepted = true;
    UpdateControls();
}

// Scales the voltage with the rigidity, keeping their ratio. With rigidities above the floor, 10
// kV set for 2 MJ/C becomes 15 kV at a current 3 MJ/C. The voltage must be scaled before
// CorrespondErho is overwritten, or the ratio would be 1.
void TEQuadDlg::CmCalcU()
{
    ReadEdit();
    // Both rigidities at the block's own floor, as its automatic rescaling.
    block->Voltage *= RescalingRigidity(currentErho, RigidityFloor) /
                      RescalingRigidity(block->CorrespondErho, RigidityFloor);
    block->CorrespondErho = currentErho;
    const bool wasReady = ready;
    // If the voltage cell triggered ValidValue, ReadEdit would take the old rigidity from the cell
    // not yet rewritten and put it back into the block.
    ready = false;
    ShowNumber(ui->edit_QUAD_B, block->Voltage, 6);
    ShowNumber(ui->edit_QUAD_BRHO_SET, currentErho * 1e-6);
    ready = wasReady;
}

// Declares the present voltage to belong to the current rigidity; unlike CmCalcU it does not scale
// the voltage.
void TEQuadDlg::CmFixErho()
{
    block->CorrespondErho = currentErho;
    const bool wasReady = ready;
    ready = false;
    ShowNumber(ui->edit_QUAD_BRHO_SET, currentErho * 1e-6);
    ready = wasReady;
}

void TEQuadDlg::CmLeffButton()
{
    TQuadEffLen dialog(nullptr, block);
    if (dialog.exec() != QDialog::Accepted) return;
    edited = true;
    Valid_Leff();
    // The mode accepted in that dialog survives a Cancel here, so the length Cancel restores has
    // to be the one belonging to it.
    savedLeff = block->EffectiveLength;
    UpdateControls();
}

// Nothing is finished until every listed cell holds a number in its range; otherwise the dialog
// stays open.
void TEQuadDlg::CmOk()
{
    // The ranges are those the project file reads the values with, so a value
    // a project brought stands.
    if (!CellsHoldNumbers(this, {{ui->edit_QUAD_L_BLOCK, Ranges::Length, "Block length (m)"},
                                 {ui->edit_QUAD_R, Ranges::Length, "Radius (half-aperture) (cm)"},
                                 {ui->edit_QUAD_B, Ranges::Voltage, "U (voltage) (kV)"},
                                 {ui->edit_QUAD_LEFF, Ranges::Length, "L_eff (effective length) (m)"},
                                 {ui->edit_QUAD_BRHO_SET, ErhoCell, "Quad fixed Erho-value (MJ/C)"},
                                 {ui->edit_QUAD_BOUNDL, Ranges::Coefficient, "Bounds (kV) lower"},
                                 {ui->edit_QUAD_BOUNDU, Ranges::Coefficient, "Bounds (kV) upper"}}))
        return;
    // Declining the recalculation returns to the dialog with the edits still in the block. After
    // CmCalcMatr, OK goes through whichever way the matrix dialog was closed.
    if (edited && !linked) {
        if (!AskToRecalculate(this)) return;
        CmCalcMatr();
    } else {
        ReadEdit();
    }
    block->RemotePermission = ui->cB_QUAD_PERMIT->isChecked() ? 1 : 0;
    block->Maps.ChangeUnits(0);
    accept();
    emit sendRefresh();
}

void TEQuadDlg::CmCancel()
{
    // Must precede PutBack below, since setting the length can itself recompute the matrix.
    block->SetLength(savedLength, false);
    block->EffectiveLength = savedLeff;
    block->Voltage = savedVoltage;
    block->QuadRadius = savedRadius;
    block->CorrespondErho = savedErho;
    block->UpdateMode = savedUpdateMode;
    // The length read above, and every read of the cells in update mode 2,
    // recomputed the matrix from the values being cancelled: unless a matrix
    // was accepted here, the opening matrix goes back, or the block would
    // keep a matrix that fits none of its restored values.
    if (!matrixAccepted) savedMaps.PutBack(block->Maps);
    block->Maps.ChangeUnits(0);
    block->FieldFit = savedFit;
    reject();
    if (matrixAccepted && !linked) WarnMatrixKept();
}

// Escape has to go through CmCancel: QDialog's own handling would just reject and leave the edits
// in the block.
void TEQuadDlg::keyPressEvent(QKeyEvent *event)
{
    // The keypad Enter does nothing; Return goes to the dialog.
    if (RouteDialogKey(
            event, [] {}, [this] { CmCancel(); }))
        return;
    QDialog::keyPressEvent(event);
}

// The close button acts as Cancel. The event is ignored because reject() inside CmCancel already
// ends the dialog.
void TEQuadDlg::closeEvent(QCloseEvent *event)
{
    event->ignore();
    CmCancel();
}
