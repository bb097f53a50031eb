#include "plots/projection_dialog.h"

#include "plots/plot_dialog_support.h"

#include "ui_projection_dialog.h"

#include <QButtonGroup>

#include <algorithm>

TProjectionDlg::TProjectionDlg(QWidget *parent, int *codeIn, bool contourAvailable)
    : QDialog(parent), code(codeIn), ui(new Ui::TProjectionDlg)
{
    SetUpPlotDialog(this, ui);
    group = new QButtonGroup(this);
    group->setExclusive(true);
    QRadioButton *buttons[4] = {ui->rB_PROJECTION_XW, ui->rB_PROJECTION_YW, ui->rB_PROJECTION_XC,
                                ui->rB_PROJECTION_YC};
    for (int i = 0; i < 4; ++i) {
        group->addButton(buttons[i], i);
        connect(buttons[i], &QRadioButton::clicked, this, &TProjectionDlg::RB);
    }
    connect(ui->pbOk, &QPushButton::clicked, this, &TProjectionDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TProjectionDlg::CmCancel);
    // A code outside 0..3, or a contour code without a contour, starts from
    // the window projection onto X.
    current = code ? *code : 0;
    if (current < 0 || current > 3 || (!contourAvailable && current > 1)) current = 0;
    buttons[current]->setChecked(true);
    if (!contourAvailable) {
        ui->rB_PROJECTION_XC->setEnabled(false);
        ui->rB_PROJECTION_YC->setEnabled(false);
    }
    ready = true;
}

TProjectionDlg::~TProjectionDlg()
{
    delete ui;
}

void TProjectionDlg::RB()
{
    if (ready) current = std::max(0, group->checkedId());
}

void TProjectionDlg::CmOk()
{
    if (code) *code = current;
    done(1);
}
