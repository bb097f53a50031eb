#include "dialogs/blocks/tblock_option_dlg.h"
#include "files/setting_ranges.h"

#include "core/distributions/text_tokens.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "views/main_window_link.h"
#include "widgets/dialog_keys.h"
#include "widgets/platform.h"

#include "ui_tblock_option_dlg.h"

#include <QCloseEvent>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QKeyEvent>
#include <QMessageBox>

#include <algorithm>
#include <cmath>

namespace {

// The text of a cell as a number; a cell without one reads 0.
double CellValue(const QLineEdit *cell, bool *isNumber = nullptr)
{
    bool number = false;
    const double x = cell->text().trimmed().toDouble(&number);
    if (isNumber) *isNumber = number || cell->text().trimmed().isEmpty();
    return number ? x : 0;
}

} // namespace

TBlockOptionDlg::TBlockOptionDlg(QWidget *parent, BLOCK *block)
    : QDialog(parent), block(block), ui(new Ui::TBlockOptionDlg)
{
    InitAppResources();
    savedName = QString::fromUtf8(block->name ? block->name : "");
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    editBlockSetName = ui->editBlockSetName;
    editBlockSetLength = ui->editBlockSetLength;
    editBlockOptionsWien = ui->editBlockOptionsWien;
    editBlockSetStart = ui->editBlockSetStart;
    editBlockSetEnd = ui->editBlockSetEnd;
    labelBlockSet_DistBegin = ui->labelBlockSet_DistBegin;
    labelBlockSet_DistEnd = ui->labelBlockSet_DistEnd;
    labelBlockSetType = ui->labelBlockSetType;
    cbBlockSet = ui->cbBlockSet;
    cbBlockOptionsNodraw1 = ui->cbBlockOptionsNodraw1;
    cbBlockOptionsNodraw2 = ui->cbBlockOptionsNodraw2;

    auto *optic = dynamic_cast<BLOCK_Optic *>(block);
    elementMode = block->IsOptical() && optic && optic->ConstructionMode == 1;
    const int k = block->kind;
    showQuadrupoles = (k == BLOCK::Dipole || k == BLOCK::Wien || k == BLOCK::ElectrostaticDipole ||
                       k == BLOCK::GasFilledSeparator || k == BLOCK::CompensatingDipole) &&
                      !elementMode;
    showActiveFraction = k == BLOCK::RfSeparator || (k == BLOCK::Wien && !elementMode);

    savedUserNamed = block->userNamed != 0;
    editBlockSetLength->setValidator(new QDoubleValidator(0, 1000, 4, editBlockSetLength));
    editBlockSetStart->setValidator(new QIntValidator(0, 100, editBlockSetStart));
    editBlockSetEnd->setValidator(new QIntValidator(0, 100, editBlockSetEnd));
    editBlockOptionsWien->setValidator(new QDoubleValidator(0, 100, 3, editBlockOptionsWien));
    quadsBefore = quadsAfter = 0;

    labelBlockSetType->setText(QString::fromUtf8(block->longKindName ? block->longKindName : ""));

    editBlockOptionsWien->setVisible(showActiveFraction);
    ui->labelBlockOptionsStaticWien->setVisible(showActiveFraction);
    if (showActiveFraction && optic) {
        editBlockOptionsWien->setText(QString::number(optic->ActiveFraction, 'f', 4));
        editBlockOptionsWien->setReadOnly(k == BLOCK::RfSeparator);
    }

    // A disabled block counts 0 m in the chain, but its cell shows its own
    // length: OK stores the cell, and must not wipe the length of a block
    // that is only switched off.
    editBlockSetLength->setText(numberZero(block->GetLength(true), 'f', 4, 10));
    editBlockSetLength->setEnabled(block->IsOptical() && block->CanHaveQuadrupoles());

    distanceToEntrance = block->DistanceToEntrance();
    labelBlockSet_DistBegin->setText(numberZero(distanceToEntrance, 'f', 4, 10));

    editBlockSetName->setText(savedName);
    cbBlockSet->setChecked(!savedUserNamed);

    if (showQuadrupoles && optic) {
        editBlockSetStart->setText(QString::number(optic->QuadsBefore));
        editBlockSetEnd->setText(QString::number(optic->QuadsAfter));
        cbBlockOptionsNodraw1->setChecked(optic->QuadsBeforeHidden != 0);
        cbBlockOptionsNodraw2->setChecked(optic->QuadsAfterHidden != 0);
    } else {
        ui->groupBoxQuad->hide();
    }

    connect(cbBlockSet, &QCheckBox::clicked, this, &TBlockOptionDlg::CmCB);
    for (QLineEdit *cell : {editBlockSetLength, editBlockSetStart, editBlockSetEnd})
        connect(cell, &QLineEdit::textChanged, this, &TBlockOptionDlg::make_static);
    connect(ui->pbOk, &QPushButton::clicked, this, &TBlockOptionDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TBlockOptionDlg::CmCancel);
    ConnectToMainWindow(this, SIGNAL(sendRefresh()), SLOT(CmRefresh()), Qt::QueuedConnection);

    ready = true;
    CmCB();
    make_static();
}

TBlockOptionDlg::~TBlockOptionDlg()
{
    delete ui;
}

void TBlockOptionDlg::CmOk()
{
    // The validators bound what is typed, but a number beyond a bound can
    // stand in a cell while it is being typed: such a cell is named and the
    // dialog stays open with nothing stored.
    struct Check
    {
        const QLineEdit *cell;
        double low, high;
        const char *what;
        bool lowOpen;
    };
    // A dipole of no length bends nothing (its file refuses a length of 0).
    const bool dipole = block->kind == BLOCK::Dipole;
    const Check checks[] = {
        {editBlockSetLength, 0, 1000, dipole ? "Dipole length (above 0, up to 1000 m)" : "Block length (0 to 1000 m)",
         dipole},
        {editBlockSetStart, 0, 100, "Quadrupoles in the beginning (0 to 100)", false},
        {editBlockSetEnd, 0, 100, "Quadrupoles at the end (0 to 100)", false},
        {editBlockOptionsWien, 0, 100, "Length coefficient (0 to 100)", false}};
    // A project file could not give such a name back: its reader ends a
    // value at ';' (the block would come back with a cut name or none) and
    // refuses a name longer than it keeps, so the saved set-up would not
    // read back as it was.
    const QByteArray typed = editBlockSetName->text().toUtf8();
    if (!cbBlockSet->isChecked() && (typed.size() > Ranges::LongestBlockName || typed.contains(';'))) {
        QMessageBox::warning(this, "Wrong value!",
                             QString("Block name: at most %1 characters, without ';': \"%2\"")
                                 .arg(Ranges::LongestBlockName)
                                 .arg(editBlockSetName->text()));
        return;
    }
    for (const Check &c : checks) {
        if (!c.cell->isVisibleTo(this) || !c.cell->isEnabled()) continue;
        bool number = false;
        const double x = CellValue(c.cell, &number);
        if (!number || !std::isfinite(x) || x < c.low || (c.lowOpen && x <= c.low) || x > c.high) {
            QMessageBox::warning(this, "Wrong value!", QString("%1: \"%2\"").arg(c.what, c.cell->text()));
            return;
        }
    }

    CmCB();
    block->SetLength(length, false);
    if (auto *optic = dynamic_cast<BLOCK_Optic *>(block); optic && block->IsOptical()) {
        optic->QuadsBefore = quadsBefore;
        optic->QuadsAfter = quadsAfter;
        optic->QuadsBeforeHidden = cbBlockOptionsNodraw1->isChecked() ? 1 : 0;
        optic->QuadsAfterHidden = cbBlockOptionsNodraw2->isChecked() ? 1 : 0;
        if (showActiveFraction)
            optic->ActiveFraction = std::min(1.0, std::max(0.1, CellValue(editBlockOptionsWien)));
    }
    emit sendRefresh();
    accept();
}

void TBlockOptionDlg::CmCancel()
{
    const QByteArray name = savedName.toUtf8();
    block->SetName(name.constData(), savedUserNamed);
    reject();
}

void TBlockOptionDlg::CmCB()
{
    if (!ready) return;
    if (cbBlockSet->isChecked()) {
        editBlockSetName->setReadOnly(true);
        block->SetName(nullptr, false);
        editBlockSetName->setText(QString::fromUtf8(block->name ? block->name : ""));
    } else {
        editBlockSetName->setReadOnly(false);
        const QByteArray name = editBlockSetName->text().toUtf8();
        block->SetName(name.constData(), true);
    }
}

void TBlockOptionDlg::make_static()
{
    if (!ready) return;
    length = CellValue(editBlockSetLength);
    labelBlockSet_DistEnd->setText(numberZero(distanceToEntrance + length, 'f', 3, 10));
    if (!showQuadrupoles) {
        quadsBefore = quadsAfter = 0;
        return;
    }
    quadsBefore = editBlockSetStart->text().trimmed().toInt();
    quadsAfter = editBlockSetEnd->text().trimmed().toInt();
    if (length <= 0) quadsBefore = quadsAfter = 0;
    ready = false;
    editBlockSetStart->setText(QString::number(quadsBefore));
    editBlockSetEnd->setText(QString::number(quadsAfter));
    ready = true;
}

void TBlockOptionDlg::keyPressEvent(QKeyEvent *event)
{
    if (!RouteDialogKey(event, [this] { CmOk(); }, [this] { CmCancel(); })) QDialog::keyPressEvent(event);
}

// The close button (and Esc, above) is a Cancel: the name comes back.
// Otherwise a name applied while the dialog was open (the automatic one is
// applied at once) would stay on a block whose edit the user dropped.
void TBlockOptionDlg::closeEvent(QCloseEvent *event)
{
    event->ignore();
    CmCancel();
}
