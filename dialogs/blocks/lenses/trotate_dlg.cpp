/*
 * Lets the user pick one of four fixed angles for a rotation block and keeps the block's matrix in
 * step with it. WriteAngle is the path by which OK, a cancel and the matrix view put an angle into
 * the block, so angle and matrix change together. The combo box is filled from the angle table in
 * order, and its index later picks the angle from that same table.
 */
#include "dialogs/blocks/lenses/trotate_dlg.h"

#include "core/distributions/run_control.h"
#include "dialogs/blocks/lenses/lens_common.h"
#include "dialogs/blocks/matrices/tmatrix_global2_dlg.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "views/main_window_link.h"

#include "ui_trotate_dlg.h"

#include <QComboBox>
#include <QIcon>
#include <QPushButton>

namespace {
const int Angles[4] = {0, -90, 90, 180};
}

TRotateDlg::TRotateDlg(QWidget *parent, BLOCK_Rotate *block)
    : QDialog(parent), block(block), savedAngle(block->Angle), form(new Ui::TRotateDlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    setWindowTitle(BlockTitle(block));
    connect(form->pbOk, &QPushButton::clicked, this, &TRotateDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TRotateDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TRotateDlg::CmHelp);
    connect(form->pB_BLOCK_GENERAL_SETTINGS, &QPushButton::clicked, this, &TRotateDlg::CmGeneral);
    connect(form->pB_BLOCKSET_OPTIC, &QPushButton::clicked, this, &TRotateDlg::CmOptic);
    ConnectToMainWindow(this, SIGNAL(sendNewSettings()), SLOT(CmNewSettings()), Qt::QueuedConnection);

    // The comparison is exact: -90 finds entry 1, while an angle equal to none of the four shows
    // entry 0.
    int selected = 0;
    for (int i = 0; i < 4; ++i) {
        form->cmb_ROTATE_COMBO->addItem(QString::number(Angles[i]));
        if (block->Angle == double(Angles[i])) selected = i;
    }
    form->cmb_ROTATE_COMBO->setCurrentIndex(selected);
}

TRotateDlg::~TRotateDlg()
{
    delete form;
}

// The matrix is computed from the block, so the angle has to be stored first.
void TRotateDlg::WriteAngle(double angle)
{
    block->Angle = angle;
    block->CalcMatrix(false);
}

void TRotateDlg::CmOk()
{
    WriteAngle(Angles[form->cmb_ROTATE_COMBO->currentIndex()]);
    accept();
    emit sendNewSettings();
}

// Cancel, Esc and the close button all come here: the opening angle goes
// back, so that an angle the optical-matrix button wrote is never left in
// the block without the main window having recomputed.
void TRotateDlg::reject()
{
    WriteAngle(savedAngle);
    QDialog::reject();
}

void TRotateDlg::CmCancel()
{
    reject();
}

void TRotateDlg::CmHelp()
{
    OpenWebSitePage("9_6/9_6_139.pdf#page=5");
}

void TRotateDlg::CmGeneral()
{
    EditGeneralSettings(this, block);
}

void TRotateDlg::CmOptic()
{
    // The view works on the block itself, so the choice is written before it opens; a later cancel
    // takes it out again.
    WriteAngle(Angles[form->cmb_ROTATE_COMBO->currentIndex()]);
    TMatrixGlobal2Dlg dialog(nullptr, block, BeamEmittance);
    dialog.exec();
}
