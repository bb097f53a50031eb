#include "dialogs/blocks/lenses/tquad_calibr.h"

#include "core/distributions/text_tokens.h"
#include "dialogs/blocks/block_base_dlg.h"
#include "dialogs/blocks/tblock_calibration_dlg.h"
#include "files/setting_ranges.h"
#include "optics/block_drift.h"
#include "widgets/number_edits.h"

#include "ui_tquad_calibr.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

TQuadCalibr::TQuadCalibr(QWidget *parent, BLOCK_Drift *block, double *field)
    : QDialog(parent), block(block), field(field), ui(new Ui::TQuadCalibr)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString("%1 : quadrupole filed calibration").arg(QString::fromLocal8Bit(block->name)));
    rows[0] = {ui->rB_Q_B, ui->edit_Q_B, ui->label_Q_B, *field, true};
    rows[1] = {ui->rB_Q_I, ui->edit_Q_I, ui->label_Q_I, 0, true};
    for (Row &r : rows) {
        SetNumberValidator(r.cell, -1e10, 1e10);
        connect(r.selector, &QRadioButton::clicked, this, &TQuadCalibr::CmRB);
    }
    connect(ui->edit_Q_B, &QLineEdit::textChanged, this, &TQuadCalibr::CmValue0);
    connect(ui->edit_Q_I, &QLineEdit::textChanged, this, &TQuadCalibr::CmValue1);
    connect(ui->pB_BLOCKSET_CALIBR, &QPushButton::clicked, this, &TQuadCalibr::CmCalibr);
    connect(ui->pbOk, &QPushButton::clicked, this, &TQuadCalibr::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TQuadCalibr::CmCancel);

    LoadCalibration();
    selected = 0;
    ui->rB_Q_B->setChecked(true);
    ui->rB_Q_I->setChecked(false);
    ready = true;
    // Its text change computes and shows the current. A field whose text is
    // the cell's design text raises no change, and the current cell would
    // keep its placeholder: the current is computed here in any case.
    ui->edit_Q_B->setText(numberZero(*field, 'f', 4));
    ValueChanged(0);
}

TQuadCalibr::~TQuadCalibr()
{
    delete ui;
}

void TQuadCalibr::LoadCalibration()
{
    LoadBlockCalibration(this, block, table);
    Row &current = rows[1];
    current.available = table.HasTable();
    current.selector->setEnabled(current.available);
    current.unit->setEnabled(current.available);
    current.cell->setVisible(current.available);
}

void TQuadCalibr::ValueChanged(int row)
{
    if (!ready) return;
    // A cell without a number in its range leaves the value as it is (OK
    // names it): read as 0 it would hand the multipole a field nobody asked
    // for.
    TakeCellNumber(rows[row].cell, row == 0 ? Ranges::KiloGauss : Ranges::Current, rows[row].value);
    ready = false;
    if (selected == 1) rows[0].value = table.CalibratedValue(0, 1, rows[1].value);
    for (int r = 0; r < 2; ++r) {
        if (r == selected || !rows[r].available) continue;
        if (r == 1) {
            rows[1].value = table.CalibratedValue(1, 0, rows[0].value);
            rows[1].cell->setText(numberZero(rows[1].value, 'f', 3));
        } else {
            rows[0].cell->setText(numberZero(rows[0].value, 'f', 5));
        }
    }
    ready = true;
}

void TQuadCalibr::CmValue0()
{
    ValueChanged(0);
}

void TQuadCalibr::CmValue1()
{
    ValueChanged(1);
}

void TQuadCalibr::UpdateRows()
{
    selected = -1;
    for (int r = 0; r < 2; ++r)
        if (rows[r].selector->isChecked()) selected = r;
    for (int r = 0; r < 2; ++r) rows[r].cell->setReadOnly(!rows[r].selector->isChecked());
    if (selected >= 0) rows[selected].cell->setFocus();
}

void TQuadCalibr::CmRB()
{
    if (ready) UpdateRows();
}

void TQuadCalibr::CmCalibr()
{
    TBlockCalibrationDlg dialog(nullptr, block);
    if (dialog.exec() != QDialog::Accepted) return;
    LoadCalibration();
    ready = false;
    selected = 0;
    ui->rB_Q_B->setChecked(true);
    ui->rB_Q_I->setChecked(false);
    ready = true;
    UpdateRows();
    ValueChanged(0);
}

void TQuadCalibr::CmOk()
{
    // The field within what a project keeps for the multipole; the current
    // as the calibration takes it, only where a table gives one (without it
    // the cell is hidden). The cell not chosen shows what was computed and
    // is read-only.
    std::vector<RangedCell> cells = {{rows[0].cell, Ranges::KiloGauss, "B (kG)"}};
    if (rows[1].available) cells.push_back({rows[1].cell, Ranges::Current, "I (A)"});
    if (!CellsHoldNumbers(this, cells)) return;
    *field = rows[0].value;
    accept();
}

void TQuadCalibr::CmCancel()
{
    reject();
}
