#include "dialogs/blocks/lenses/tquad_eff_len.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "dialogs/blocks/block_base_dlg.h"
#include "files/setting_ranges.h"
#include "optics/block_drift.h"
#include "widgets/number_edits.h"

#include "ui_tquad_eff_len.h"

#include <QButtonGroup>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TQuadEffLen::TQuadEffLen(QWidget *parent, BLOCK_Drift *block)
    : QDialog(parent), block(block), ui(new Ui::TQuadEffLen)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString("%1 : multipole effective length").arg(QString::fromLocal8Bit(block->name)));
    modeButtons[0] = ui->rB_LEFF_BLOCKLENGTH;
    modeButtons[1] = ui->rB_LEFF_MANUALLY;
    modeButtons[2] = ui->rB_LEFF_CALC;
    modeButtons[3] = ui->rB_LEFF_FILE;
    group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < 4; ++i) {
        group->addButton(modeButtons[i], i);
        connect(modeButtons[i], &QRadioButton::clicked, this, &TQuadEffLen::CmRB);
    }
    coefficient = ui->edit_LEFF_COEF;
    auto *v = new QDoubleValidator(0, 100, 3, coefficient);
    v->setNotation(QDoubleValidator::StandardNotation);
    coefficient->setValidator(v);
    connect(ui->pbOk, &QPushButton::clicked, this, &TQuadEffLen::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TQuadEffLen::CmCancel);
    connect(ui->pbHelp, &QPushButton::clicked, this, &TQuadEffLen::CmHelp);

    mode = block->LeffMode;
    coefficient->setText(numberZero(block->LeffCoef, 'f', 4));
    if (mode >= 0 && mode < 4) modeButtons[mode]->setChecked(true);
    // No effective length is read from a calibration file yet.
    ui->rB_LEFF_FILE->setEnabled(false);
    ready = true;
    UpdateMode();
}

TQuadEffLen::~TQuadEffLen()
{
    delete ui;
}

void TQuadEffLen::UpdateMode()
{
    for (int i = 0; i < 4; ++i)
        if (modeButtons[i]->isChecked()) {
            mode = i;
            break;
        }
    coefficient->setReadOnly(mode != 2);
}

void TQuadEffLen::CmRB()
{
    if (ready) UpdateMode();
}

void TQuadEffLen::CmOk()
{
    // The coefficient may be left empty for 0 (an effective length of the
    // block's own); text that is no number, or a number beyond what the
    // project keeps, is named and nothing is stored: taken as 0 or at the
    // range's end it would make a lens length nobody asked for.
    if (mode == 2) {
        if (!CellsHoldNumbers(this, {{coefficient, Ranges::Coefficient, "coef", true}})) return;
        TakeCellNumber(coefficient, Ranges::Coefficient, block->LeffCoef, true);
    }
    block->LeffMode = mode;
    accept();
}

void TQuadEffLen::CmCancel()
{
    reject();
}

void TQuadEffLen::CmHelp()
{
    OpenWebSitePage(HelpPage);
}
