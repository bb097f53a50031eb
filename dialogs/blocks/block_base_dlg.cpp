#include "dialogs/blocks/block_base_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/blocks/matrices/tmatrix_global2_dlg.h"
#include "dialogs/blocks/tacc_dlg.h"
#include "dialogs/blocks/tblock_calibration_dlg.h"
#include "dialogs/blocks/tblock_option_dlg.h"
#include "dialogs/blocks/tdipole_transport_dlg.h"
#include "files/ini_settings.h"
#include "optics/block.h"
#include "optics/block_dipole.h"
#include "optics/block_optic.h"
#include "optics/result_columns.h"
#include "transmission/tuning.h"
#include "views/main_window_link.h"
#include "views/tshowblock.h"
#include "widgets/dialog_keys.h"
#include "widgets/platform.h"

#include "ui_d_optics_properties.h"

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

int LoadBlockCalibration(QWidget *parent, const BLOCK_Optic *block, CalibrationTable &table)
{
    const QString name =
        block && block->CalibrationFile ? QString::fromUtf8(block->CalibrationFile) : QString();
    const int result = table.Load(name, CalibrationFolder);
    if (result == CalibrationTable::Absent)
        QMessageBox::information(parent, "Calibration file is absent!", "File: " + table.Path());
    else if (result == CalibrationTable::BadFormat) {
        QMessageBox box(QMessageBox::Information, "Bad format!", "File: " + table.Path(), QMessageBox::Ok, parent);
        // The file is refused also for a point that is no number, which the
        // user could not find from the file's name alone: the line and its
        // fault come below the text.
        box.setInformativeText(table.Problem());
        box.exec();
    }
    return result;
}

TBlockBaseDlg::TBlockBaseDlg(QWidget *parent, BLOCK_Optic *block, int kind)
    : QDialog(parent), dialogKind(kind), block(block), ui(new Ui::d_OpticsProperties)
{
    InitAppResources();
    independentRow = block->DialogValue;
    dipoleBlock = block->kind == BLOCK::Dipole || block->kind == BLOCK::CompensatingDipole;
    modeSwitchable = kind == 1 || kind == 2 || kind == 3 || kind == 5;

    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    groupBox_properties = ui->groupBox_properties;
    rB_Sblock = ui->rB_Sblock;
    rB_Eblock = ui->rB_Eblock;
    editBlocksetZQ = ui->editBlocksetZQ;
    lineEdit_Tweak = ui->lineEdit_Tweak;
    cB_AllowRemote = ui->cB_AllowRemote;
    pB_MatrixCalc = ui->pB_MatrixCalc;
    pB_PrevBlock = ui->pB_PrevBlock;
    pB_NextBlock = ui->pB_NextBlock;
    labelCOSYlink = ui->labelCOSYlink;
    pB_calcALL = ui->pB_calcALL;
    pB_CalcUpStream = ui->pB_CalcUpStream;
    pB_DownStream = ui->pB_DownStream;
    pB_Calibration = ui->pB_Calibration;
    gB_CalcFrom = ui->gB_CalcFrom;
    gB_OtherBlocks = ui->gB_OtherBlocks;
    gB_MatrCalc = ui->gB_MatrCalc;
    gB_SE = ui->gB_SE;

    setWindowTitle(QString::fromLocal8Bit(block->name));
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    setStyleSheet("QPushButton  {text-align: left;}");
    labelCOSYlink->hide();
    lineEdit_Tweak->setValidator(new QDoubleValidator(0, 50, 4, lineEdit_Tweak));

    connect(pB_NextBlock, &QPushButton::clicked, this, &TBlockBaseDlg::CalculFromNext);
    connect(pB_PrevBlock, &QPushButton::clicked, this, &TBlockBaseDlg::CalculFromPrevious);
    connect(pB_calcALL, &QPushButton::clicked, this, &TBlockBaseDlg::CalculOtherAll);
    connect(pB_CalcUpStream, &QPushButton::clicked, this, &TBlockBaseDlg::CalculOtherUp);
    connect(pB_DownStream, &QPushButton::clicked, this, &TBlockBaseDlg::CalculOtherDown);
    connect(ui->pB_Slits, &QPushButton::clicked, this, &TBlockBaseDlg::CmSlits);
    connect(ui->pB_OpticalMatrix, &QPushButton::clicked, this, &TBlockBaseDlg::CmOptic);
    connect(pB_Calibration, &QPushButton::clicked, this, &TBlockBaseDlg::pB_Calibration_clicked);
    connect(pB_MatrixCalc, &QPushButton::clicked, this, &TBlockBaseDlg::CmDipoleTransport);
    connect(ui->pB_GeneralSettings, &QPushButton::clicked, this, &TBlockBaseDlg::CmGeneral);
    connect(rB_Sblock, &QRadioButton::clicked, this, &TBlockBaseDlg::RBmethod);
    connect(rB_Eblock, &QRadioButton::clicked, this, &TBlockBaseDlg::RBmethod);
    connect(ui->pB_HelpESblock, &QPushButton::clicked, this, &TBlockBaseDlg::CmHelp_SE_method);
    connect(editBlocksetZQ, &QLineEdit::textChanged, this, &TBlockBaseDlg::ValidZmQ);
    connect(lineEdit_Tweak, &QLineEdit::textChanged, this, &TBlockBaseDlg::ValidTweak);
    ConnectToMainWindow(this, SIGNAL(sendRefresh()), SLOT(CmRefresh()));

    if (kind == 2 || kind == 5 || kind == 6) pB_Calibration->setEnabled(false);

    // The nearest selecting blocks on both sides; before the first one the
    // stripper when it has matter, else the target.
    for (BLOCK *b = BLOCK::PrevEnabled(block); b; b = BLOCK::PrevEnabled(b))
        if (b->category == 3) {
            prevSelecting = b;
            break;
        }
    if (!prevSelecting) {
        const bool stripperHasMatter =
            StripperBlock && StripperBlock->material && StripperBlock->material->Thickness(3) > 0;
        prevSelecting = stripperHasMatter ? StripperBlock : TargetBlock;
    }
    for (BLOCK *b = BLOCK::NextEnabled(block); b; b = BLOCK::NextEnabled(b))
        if (b->category == 3) {
            nextSelecting = b;
            break;
        }
    for (auto [button, neighbour] :
         {std::make_pair(pB_PrevBlock, prevSelecting), std::make_pair(pB_NextBlock, nextSelecting)}) {
        QIcon icon;
        BlockIcon(neighbour, icon);
        button->setIcon(icon);
        if (neighbour)
            button->setText(tr("  %1").arg(QString::fromLocal8Bit(neighbour->name)));
        else
            button->setEnabled(false);
    }

    lineEdit_Tweak->setText(numberZero(TweakPercent, 'f', 3, 10));
    editBlocksetZQ->setReadOnly(!(OptionsRecord && OptionsRecord->ChargeStateMode));
    editBlocksetZQ->setText(QString::number(block->electrons));
    savedZmQ = block->electrons;
    savedMode = block->ConstructionMode;
    savedQuads[0] = block->QuadsBefore;
    savedQuads[1] = block->QuadsAfter;
    savedQuads[2] = block->QuadsBeforeHidden;
    savedQuads[3] = block->QuadsAfterHidden;
    savedLength = block->length;
    if (kind != 5) cB_AllowRemote->setChecked(block->RemotePermission == 1);
    (block->ConstructionMode == 1 ? rB_Eblock : rB_Sblock)->setChecked(true);
    if (!modeSwitchable) {
        rB_Sblock->setEnabled(false);
        rB_Eblock->setEnabled(false);
        cB_AllowRemote->setEnabled(block->ConstructionMode == 1);
        pB_MatrixCalc->setEnabled(block->ConstructionMode == 1);
    }
    calibrationColumns = 0;
    ready = true;
    RBmethod();
    ValidTweak();
}

TBlockBaseDlg::~TBlockBaseDlg()
{
    delete ui;
}

double TBlockBaseDlg::InterpolateCalibration(int xColumn, int yColumn, double x) const
{
    return calibrationTable.Interpolate(xColumn, yColumn, x);
}

// ---------------------------------------------------------------------------
// Virtual operations
// ---------------------------------------------------------------------------

void TBlockBaseDlg::ShowMatrixMode()
{
    const bool linked = block->MatrixFile && *block->MatrixFile;
    const bool element = block->ConstructionMode == 1;
    labelCOSYlink->setVisible(linked);
    labelCOSYlink->setText(linked ? "<b><font color=\"red\">Note:</font><br><font color=\"blue\">VEZI-link "
                                    "map</font></b>"
                                  : " ");
    cB_AllowRemote->setVisible(!linked);
    cB_AllowRemote->setEnabled(element && dialogKind != 5);
    if (dipoleBlock) pB_MatrixCalc->setEnabled(element);
}

void TBlockBaseDlg::ReloadFromBlock() {}

void TBlockBaseDlg::RecalculateRows(int) {}

void TBlockBaseDlg::CmOk()
{
    if (cellError || tweakError) {
        QMessageBox::information(this, "Flag Error!", "Check cells!\n(Radius or Tweak)");
        return;
    }
    if (modeSwitchable && dialogKind != 5) block->RemotePermission = cB_AllowRemote->isChecked() ? 1 : 0;
    block->DialogValue = independentRow;
    emit sendRefresh();
    accept();
}

void TBlockBaseDlg::CmCancel()
{
    block->electrons = savedZmQ;
    const bool switched = modeSwitchable && block->ConstructionMode != savedMode;
    if (modeSwitchable) block->SetConstructionMode(savedMode);
    if (switched) {
        // The Element mode cleared the scheme's quadrupoles and took the
        // length from the block's geometry: without them a cancelled switch
        // would leave the block with its quadrupoles lost and another
        // length, though the user gave up the change.
        block->QuadsBefore = savedQuads[0];
        block->QuadsAfter = savedQuads[1];
        block->QuadsBeforeHidden = savedQuads[2];
        block->QuadsAfterHidden = savedQuads[3];
        block->length = savedLength;
    }
    AssignBlockChargeStates();
    if (SettingFragment) SettingFragment->SetChargesFromZminusQ();
    reject();
}

void TBlockBaseDlg::CmHelp() {}

void TBlockBaseDlg::RB2()
{
    if (ready) SelectIndependentRow();
}

// The sub-dialogs of the panel: each runs modally without a parent and
// writes into the block itself, so the editor's Cancel does not undo it.

void TBlockBaseDlg::CmGeneral()
{
    TBlockOptionDlg dialog(nullptr, block);
    if (dialog.exec() == QDialog::Accepted) setWindowTitle(QString::fromLocal8Bit(block->name));
    ShowMatrixMode();
}

void TBlockBaseDlg::CmOptic()
{
    TMatrixGlobal2Dlg dialog(nullptr, block, BeamEmittance);
    dialog.exec();
    ShowMatrixMode();
}

void TBlockBaseDlg::CmDipoleTransport()
{
    if (dialogKind == 1 || dialogKind == 4) {
        if (auto *dipole = dynamic_cast<BLOCK_D *>(block)) {
            TDipoleTransportDlg dialog(nullptr, dipole);
            dialog.exec();
        }
    } else if (dialogKind == 5) {
        CmOptic();
    }
}

void TBlockBaseDlg::CmSlits()
{
    TAccDlg dialog(nullptr, block);
    dialog.exec();
}

// An accepted file is read at once; the first row (the second when the
// first has no selector) becomes the independent one.
void TBlockBaseDlg::pB_Calibration_clicked()
{
    TBlockCalibrationDlg dialog(nullptr, block);
    if (dialog.exec() != QDialog::Accepted) return;
    LoadCalibration();
    ready = false;
    independentRow = rows[0].selector ? 0 : 1;
    for (int i = 0; i < rowCount; ++i)
        if (rows[i].selector) rows[i].selector->setChecked(i == independentRow);
    ready = true;
    RB2();
    RecalculateRows(independentRow);
}

void TBlockBaseDlg::ValidZmQ()
{
    if (!ready) return;
    const int typed = editBlocksetZQ->text().toInt(); // 0 when not a number
    const int z = SettingFragment ? SettingFragment->Z : 1;
    block->electrons = std::max(0, std::min(typed, z - 1));
    AssignBlockChargeStates();
    if (SettingFragment) SettingFragment->SetChargesFromZminusQ();
}

void TBlockBaseDlg::RBmethod()
{
    if (!ready || !modeSwitchable) return;
    const int old = block->ConstructionMode;
    block->SetConstructionMode(rB_Sblock->isChecked() ? 0 : 1);
    const int now = block->ConstructionMode;
    if (old == 0 && now == 1)
        QMessageBox::information(
            this, "\"E\"-block mode selected!",
            "This block is set as Element!\nIts matrix CAN be calculated by means of the "
            "code\nCommon purpose block legnth is set by the code.");
    else if (old == 1 && now == 0)
        QMessageBox::information(
            this, "\"S\"-block mode selected!",
            "This block is set as Section!\nIts matrix CANNOT be calculated here.\nCheck "
            "block legnth, quad numbers!");
    cB_AllowRemote->setEnabled(now == 1);
    pB_MatrixCalc->setEnabled(now == 1);
    ShowMatrixMode();
}

// ---------------------------------------------------------------------------
// Plain slots
// ---------------------------------------------------------------------------

void TBlockBaseDlg::CmHelp_SE_method()
{
    OpenWebSitePage("9_8/SE_blocks.pdf");
}

void TBlockBaseDlg::CalculFromNext()
{
    TuneFromNeighbour(SetBrhoFromDownstream);
}

void TBlockBaseDlg::CalculFromPrevious()
{
    TuneFromNeighbour(SetBrhoFromUpstream);
}

// The block retuned, then its rigidity row reloaded; the other rows follow
// it while it stands in for the independent row.
void TBlockBaseDlg::TuneFromNeighbour(double (*tune)(BLOCK *))
{
    tune(block);
    const int saved = independentRow;
    independentRow = 0;
    ReloadFromBlock();
    independentRow = saved;
}

void TBlockBaseDlg::CalculOtherAll()
{
    RetuneOtherBlocks(0);
    emit sendRefresh();
}

void TBlockBaseDlg::CalculOtherUp()
{
    RetuneOtherBlocks(1);
    emit sendRefresh();
}

void TBlockBaseDlg::CalculOtherDown()
{
    RetuneOtherBlocks(2);
    emit sendRefresh();
}

void TBlockBaseDlg::CmValueSelection()
{
    RecalculateRows(independentRow);
}

void TBlockBaseDlg::ValidTweak()
{
    if (!ready) return;
    bool number = false;
    const double x = lineEdit_Tweak->text().toDouble(&number);
    if (number && x > 0 && x < 50) {
        tweakError = false;
        TweakPercent = x;
        if (!cellError) ApplyTweakSteps();
        return;
    }
    tweakError = true;
    QMessageBox::information(this, "Tweak error!", "Tweak value range is 0:50.\nCheck a tweak cell!");
}

// ---------------------------------------------------------------------------
// Protected operations
// ---------------------------------------------------------------------------

void TBlockBaseDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        CmCancel();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        CmOk();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TBlockBaseDlg::resizeEvent(QResizeEvent *) {}

void TBlockBaseDlg::closeEvent(QCloseEvent *event)
{
    event->ignore();
    CmCancel();
}

void TBlockBaseDlg::showEvent(QShowEvent *event)
{
    GiveReturnToDialog(this);
    QDialog::showEvent(event);
}

void TBlockBaseDlg::SelectIndependentRow()
{
    independentRow = -1;
    for (int i = 0; i < rowCount; ++i) {
        const bool chosen = rows[i].selector && rows[i].selector->isChecked();
        if (chosen) independentRow = i;
        rows[i].spin->setReadOnly(!chosen);
    }
    if (independentRow >= 0) rows[independentRow].spin->setFocus(Qt::OtherFocusReason);
}

void TBlockBaseDlg::ApplyTweakSteps()
{
    ready = false;
    for (int i = 0; i < rowCount; ++i)
        if (rows[i].active) rows[i].spin->setSingleStep(rows[i].value * TweakPercent / 100);
    ready = true;
}

void TBlockBaseDlg::RefreshTweakSteps()
{
    if (ready && !cellError) ApplyTweakSteps();
}

void ScheduleTweakStepRefresh(QObject *owner, std::function<void()> refresh)
{
    // A timer object of the owner's, named, rather than a bare single shot
    // (a coarse timer, as a bare one of five seconds is).
    auto *timer = new QTimer(owner);
    timer->setObjectName("tweakStepTimer");
    timer->setSingleShot(true);
    timer->setTimerType(Qt::CoarseTimer);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, refresh = std::move(refresh)] {
        timer->deleteLater();
        refresh();
    });
    timer->start(5000);
}

void TBlockBaseDlg::ScheduleTweakRefresh()
{
    ScheduleTweakStepRefresh(this, [this] { RefreshTweakSteps(); });
}

int TBlockBaseDlg::LoadCalibration()
{
    if (dialogKind == 3) return -5;
    FreeCalibration();
    const int result = LoadBlockCalibration(this, block, calibrationTable);
    calibrationColumns = calibrationTable.GetStatus();
    calibrationRows = calibrationTable.Rows();
    calibrationFileColumns = calibrationTable.Columns();
    rows[2].active = calibrationColumns > 1;
    for (int i = 2; i < rowCount; ++i) {
        if (rows[i].selector) rows[i].selector->setEnabled(rows[i].active);
        rows[i].spin->setVisible(rows[i].active);
        if (rows[i].unitLabel) rows[i].unitLabel->setVisible(rows[i].active);
    }
    // A row hidden with its table can no longer be the independent one: the
    // first row takes over. Left independent, the hidden current row would
    // be looked up in a table that is gone (0), and the block's field and
    // rigidity set to 0.
    if (independentRow >= 2 && independentRow < rowCount && !rows[independentRow].active &&
        rows[0].selector) {
        const bool wasReady = ready;
        ready = false;
        rows[0].selector->setChecked(true);
        independentRow = 0;
        ready = wasReady;
    }
    return result;
}

void TBlockBaseDlg::FreeCalibration()
{
    calibrationTable.Clear();
    calibrationRows = 0;
    calibrationFileColumns = 0;
}

void TBlockBaseDlg::RetuneOtherBlocks(int direction)
{
    if (direction == 0 || direction == 1)
        for (BLOCK *b = block;;) {
            b = BLOCK::FindSelectingBack(BLOCK::PrevEnabled(b));
            if (!b) break;
            SetBrhoFromDownstream(b);
        }
    if (direction == 0 || direction == 2)
        for (BLOCK *b = block;;) {
            b = BLOCK::FindSelectingForward(BLOCK::NextEnabled(b), false);
            if (!b) break;
            SetBrhoFromUpstream(b);
        }
}
