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
    current = *code;
    // A code outside 0..3 would check a button past the four (buttons[current]
    // reads beyond the array), and a contour code without a contour would
    // check a disabled button that OK then hands on as a contour projection
    // of a map that has no contour: both start from the window projection
    // onto X instead.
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
    if (ready) current = group->checkedId();
}

void TProjectionDlg::CmOk()
{
    *code = current;
    done(1);
}
