#include "dialogs/blocks/lenses/tdrift_dlg.h"

#include "core/distributions/text_tokens.h"
#include "dialogs/blocks/lenses/tequad_dlg.h"
#include "dialogs/blocks/lenses/tfinger_dlg.h"
#include "dialogs/blocks/lenses/tmultipole_dlg.h"
#include "dialogs/blocks/matrices/tmatrix_global2_dlg.h"
#include "dialogs/blocks/tacc_dlg.h"
#include "dialogs/blocks/tblock_option_dlg.h"
#include "optics/block_drift.h"
#include "views/main_window_link.h"
#include "widgets/dialog_keys.h"

#include "ui_tdrift_dlg.h"

#include <QCloseEvent>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

TDriftDlg::TDriftDlg(QWidget *parent, BLOCK_Drift *block)
    : QDialog(parent), block(block), ui(new Ui::TDriftDlg)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    setWindowTitle(QString::fromLocal8Bit(block->name));
    for (int k = 0; k < 5; ++k) {
        modeButtons[k] = findChild<QRadioButton *>(QString("rB_Drift_%1").arg(k));
        connect(modeButtons[k], &QRadioButton::clicked, this, &TDriftDlg::CmRB);
    }
    showButtons[0] = ui->rB_Drift_Show_Length;
    showButtons[1] = ui->rB_Drift_Show_Brho;
    showButtons[2] = ui->rB_Drift_Show_B;
    showButtons[3] = ui->rB_Drift_Show_I;
    connect(ui->pB_Drift_Calculate_OM, &QPushButton::clicked, this, &TDriftDlg::CmStandardOMcalculate);
    connect(ui->pB_Drift_Multi_Settings, &QPushButton::clicked, this, &TDriftDlg::CmMultipole);
    connect(ui->pB_Drift_Equad_Settings, &QPushButton::clicked, this, &TDriftDlg::CmEQuadrupole);
    connect(ui->pB_Drift_Finger_Settings, &QPushButton::clicked, this, &TDriftDlg::CmFinger);
    connect(ui->pB_Settings_Slits, &QPushButton::clicked, this, &TDriftDlg::CmSlits);
    connect(ui->pB_BlockSet_Optic, &QPushButton::clicked, this, &TDriftDlg::CmOptic);
    connect(ui->pB_Block_General_Settings, &QPushButton::clicked, this, &TDriftDlg::CmGeneral);
    connect(ui->pbOk, &QPushButton::clicked, this, &TDriftDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TDriftDlg::CmCancel);
    ConnectToMainWindow(this, SIGNAL(sendRefresh()), SLOT(CmRefresh()));
    // Return is OK, also while a button has the focus.
    GiveReturnToDialog(this);

    ShowLengths();
    ui->label_Drift_Brho->setText(numberZero(block->GetBrho(), 'f', 4));
    openingKind = block->Mode();
    openingLength = block->GetLength(true);
    openingLeff = block->EffectiveLength;
    openingMaps.Take(block->Maps);
    if (openingKind >= 0 && openingKind < 5) modeButtons[openingKind]->setChecked(true);
    EnableSettings(openingKind);
    if (block->ShowLength >= 0 && block->ShowLength < 4) showButtons[block->ShowLength]->setChecked(true);
    ui->pbHelp->hide();
    ui->rB_Drift_Show_I->setEnabled(false);
    QFont small = ui->label_reaction->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    ui->label_reaction->setFont(small);
    ready = true;
}

TDriftDlg::~TDriftDlg()
{
    delete ui;
}

void TDriftDlg::ShowLengths()
{
    ui->label_Drift_Length->setText(numberZero(block->GetLength(false), 'f', 4, 5));
    ui->label_Drift_Length_EFF->setText(numberZero(block->EffectiveLength, 'f', 4, 5));
}

void TDriftDlg::EnableSettings(int kind)
{
    ui->pB_Drift_Calculate_OM->setEnabled(kind == BLOCK_Drift::StandardDrift);
    ui->pB_Drift_Multi_Settings->setEnabled(kind == BLOCK_Drift::Multipole);
    ui->pB_Drift_Equad_Settings->setEnabled(kind == BLOCK_Drift::ElectrostaticQuad);
    ui->pB_Drift_Finger_Settings->setEnabled(kind == BLOCK_Drift::Fingers);
}

void TDriftDlg::CmRB()
{
    if (!ready) return;
    int kind = block->Mode();
    for (int k = 0; k < 5; ++k)
        if (modeButtons[k]->isChecked()) {
            kind = k;
            break;
        }
    block->SetDriftKind(kind);
    EnableSettings(kind);
    ui->pB_Settings_Slits->setEnabled(kind != BLOCK_Drift::Fingers);
    if (kind == BLOCK_Drift::Fingers) {
        // Finger slits have no length.
        block->SetLength(0, false);
        block->EffectiveLength = 0;
    }
    modeChanged = true;
    kindClicked = true;
    ShowLengths();
}

void TDriftDlg::CmStandardOMcalculate()
{
    block->CalcMatrix(false);
    CmOptic();
    modeChanged = false;
}

void TDriftDlg::CmMultipole()
{
    TMultipoleDlg dialog(nullptr, block);
    dialog.exec();
    modeChanged = false;
    ShowLengths();
}

void TDriftDlg::CmEQuadrupole()
{
    TEQuadDlg dialog(nullptr, block);
    dialog.exec();
    modeChanged = false;
    ShowLengths();
}

void TDriftDlg::CmFinger()
{
    block->CalcMatrix(false);
    TFingerDlg dialog(nullptr, block);
    dialog.exec();
    modeChanged = false;
}

void TDriftDlg::CmSlits()
{
    TAccDlg dialog(nullptr, block);
    dialog.exec();
}

void TDriftDlg::CmOptic()
{
    TMatrixGlobal2Dlg dialog(nullptr, block, BeamEmittance);
    dialog.exec();
}

void TDriftDlg::CmGeneral()
{
    TBlockOptionDlg dialog(nullptr, block);
    if (dialog.exec() != QDialog::Accepted) return;
    setWindowTitle(QString::fromLocal8Bit(block->name));
    ShowLengths();
}

void TDriftDlg::CmOk()
{
    if (modeChanged && block->Mode() != BLOCK_Drift::Fingers) {
        const auto answer = QMessageBox::question(
            this, "Quit the dialog?",
            "The Drift block mode has been changed,\nbut probably you did "
            "not the recalculate\nthe optical matrix. \n Press \"Yes\" to "
            "leave the dialog",
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
        if (answer != QMessageBox::Yes) return;
    }
    block->Maps.ChangeUnits(0);
    for (int i = 0; i < 4; ++i)
        if (showButtons[i]->isChecked()) {
            block->ShowLength = i;
            break;
        }
    if (block->Mode() == BLOCK_Drift::Fingers) {
        for (BlockAperture *a : {&block->ApertureX, &block->ApertureY}) {
            a->Slits.Use = 0;
            a->Slits.Show = 0;
            a->Slits.UseApp = 0;
            a->AcceptanceOn = 0;
        }
    }
    accept();
    emit sendRefresh();
}

void TDriftDlg::CmCancel()
{
    if (block->Mode() != openingKind) block->SetDriftKind(openingKind);
    if (kindClicked) {
        // A kind taken on the way leaves nothing behind: the finger kind
        // zeroes the lengths and every kind recomputes the matrix, so putting
        // the kind back alone would leave a cancelled block without its
        // length and without the matrix the user had typed in.
        block->SetLength(openingLength, true);
        block->EffectiveLength = openingLeff;
        openingMaps.PutBack(block->Maps);
    }
    block->Maps.ChangeUnits(0);
    if (modeChanged) emit sendRefresh();
    reject();
}

void TDriftDlg::keyPressEvent(QKeyEvent *event)
{
    if (RouteDialogKey(
            event, [this] { CmOk(); }, [this] { CmCancel(); }, true))
        return;
    QDialog::keyPressEvent(event);
}

void TDriftDlg::closeEvent(QCloseEvent *event)
{
    event->ignore();
    CmCancel();
}
