#include "dialogs/blocks/lenses/tshift_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/kinematics.h"
#include "dialogs/blocks/block_base_dlg.h"
#include "dialogs/blocks/lenses/lens_common.h"
#include "dialogs/blocks/matrices/tmatrix_global2_dlg.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "files/setting_ranges.h"
#include "views/main_window_link.h"
#include "widgets/number_edits.h"

#include "ui_tshift_dlg.h"

#include <QDoubleValidator>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

TShiftDlg::TShiftDlg(QWidget *parent, BLOCK_Shift *block)
    : QDialog(parent), block(block), form(new Ui::TShiftDlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    setWindowTitle(BlockTitle(block));
    offsets.Assign(block->Offsets);

    for (QLineEdit *e : {form->edit_BX_RAY, form->edit_ANGLE, form->edit_BY_RAY, form->edit_ANGLEF})
        SetNumberCell(e, -1000, 1000, 4);
    connect(form->pbOk, &QPushButton::clicked, this, &TShiftDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TShiftDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TShiftDlg::CmHelp);
    connect(form->pB_BLOCK_GENERAL_SETTINGS, &QPushButton::clicked, this, &TShiftDlg::CmGeneral);
    connect(form->pB_BLOCKSET_OPTIC, &QPushButton::clicked, this, &TShiftDlg::CmOptic);
    connect(form->rB_MM, &QRadioButton::clicked, this, &TShiftDlg::RBdim);
    connect(form->rB_CM, &QRadioButton::clicked, this, &TShiftDlg::RBdim);
    connect(form->edit_ANGLE, &QLineEdit::textChanged, this, &TShiftDlg::ValidAngle);
    connect(form->edit_ANGLEF, &QLineEdit::textChanged, this, &TShiftDlg::ValidAngle);
    ConnectToMainWindow(this, SIGNAL(sendRefresh()), SLOT(CmRefresh()));

    unit = offsets.Unit == 1 ? 1 : 0;
    (unit == 0 ? form->rB_MM : form->rB_CM)->setChecked(true);
    ShowValues();
    form->pB_BLOCKSET_OPTIC->hide();
    ready = true;
    ValidAngle();
}

TShiftDlg::~TShiftDlg()
{
    delete form;
}

void TShiftDlg::ShowValues()
{
    form->edit_BX_RAY->setText(numberZero(offsets[0], 'f', 2));
    form->edit_ANGLE->setText(numberZero(offsets[1], 'f', 2));
    form->edit_BY_RAY->setText(numberZero(offsets[2], 'f', 2));
    form->edit_ANGLEF->setText(numberZero(offsets[3], 'f', 2));
    const char *u = unit == 0 ? "mm" : "cm";
    form->sray1->setText(u);
    form->sray2->setText(u);
}

namespace {
// What the project keeps: offsets up to 10 m (in the cells' cm a tenth of
// the number), angles up to 10 rad.
const NumberRange OffsetInCm{Ranges::Offset.low / 10, Ranges::Offset.high / 10};
} // namespace

void TShiftDlg::ReadPositions()
{
    // A cell without a number in its range leaves the offset as it is (OK
    // names it): read as 0 it would shift the beam unasked.
    const NumberRange &range = unit == 0 ? Ranges::Offset : OffsetInCm;
    TakeCellNumber(form->edit_BX_RAY, range, offsets[0]);
    TakeCellNumber(form->edit_BY_RAY, range, offsets[2]);
}

void TShiftDlg::ValidAngle()
{
    if (!ready) return;
    // A cell being emptied or holding no number yet (or an angle beyond what
    // a project keeps) leaves the angle as it was, and OK names it: read as
    // 0 it would store a straight axis the user never asked for, and an
    // angle beyond the project's range would not read back from the file.
    TakeCellNumber(form->edit_ANGLE, Ranges::Milliradians, offsets[1]);
    TakeCellNumber(form->edit_ANGLEF, Ranges::Milliradians, offsets[3]);
    form->label_ANGLE_DEGREES->setText(numberZero(RadToDeg(offsets[1] / 1000), 'f', 3));
    form->label_ANGLEF_DEGREES->setText(numberZero(RadToDeg(offsets[3] / 1000), 'f', 3));
}

void TShiftDlg::RBdim()
{
    if (!ready) return;
    unit = form->rB_MM->isChecked() ? 0 : 1;
    ReadPositions();
    if (unit == offsets.Unit) return;
    ready = false;
    offsets.ChangeUnits(unit, 1, 0);
    ShowValues();
    ready = true;
}

void TShiftDlg::CmOk()
{
    const NumberRange &range = unit == 0 ? Ranges::Offset : OffsetInCm;
    const char *x = unit == 0 ? "d X (mm)" : "d X (cm)", *y = unit == 0 ? "d Y (mm)" : "d Y (cm)";
    if (!CellsHoldNumbers(this, {{form->edit_BX_RAY, range, x},
                                 {form->edit_ANGLE, Ranges::Milliradians, "d T (mrad)"},
                                 {form->edit_BY_RAY, range, y},
                                 {form->edit_ANGLEF, Ranges::Milliradians, "d P (mrad)"}}))
        return;
    ReadPositions();
    offsets.ChangeUnits(0, 1, 0);
    block->Offsets.Assign(offsets);
    accept();
    emit sendRefresh();
}

void TShiftDlg::CmCancel()
{
    reject();
}

void TShiftDlg::CmHelp()
{
    OpenWebSitePage("9_6/Edipole/9_6_117.pdf#page=19");
}

void TShiftDlg::CmGeneral()
{
    EditGeneralSettings(this, block);
}

void TShiftDlg::CmOptic()
{
    TMatrixGlobal2Dlg dialog(nullptr, block, BeamEmittance);
    dialog.exec();
}
