#include "dialogs/blocks/lenses/tshift_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/kinematics.h"
#include "dialogs/blocks/block_base_dlg.h"
#include "dialogs/blocks/lenses/lens_common.h"
#include "dialogs/blocks/matrices/tmatrix_global2_dlg.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "views/main_window_link.h"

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

void TShiftDlg::ReadPositions()
{
    offsets[0] = CellNumber(form->edit_BX_RAY);
    offsets[2] = CellNumber(form->edit_BY_RAY);
}

void TShiftDlg::ValidAngle()
{
    if (!ready) return;
    offsets[1] = CellNumber(form->edit_ANGLE);
    offsets[3] = CellNumber(form->edit_ANGLEF);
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
