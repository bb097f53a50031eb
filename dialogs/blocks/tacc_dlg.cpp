#include "dialogs/blocks/tacc_dlg.h"

#include "optics/block.h"
#include "views/main_window_link.h"
#include "widgets/platform.h"

#include "ui_tacc_dlg.h"

#include <QIcon>

namespace {
SlitInterval &Plane(BLOCK *block, int plane)
{
    return plane == 0 ? block->ApertureX.Slits : block->ApertureY.Slits;
}
} // namespace

TAccDlg::TAccDlg(QWidget *parent, BLOCK *block) : QDialog(parent), block(block), ui(new Ui::TAccDlg)
{
    InitAppResources();
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    connect(ui->pbOk, &QPushButton::clicked, this, &TAccDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TAccDlg::reject);
    ConnectToMainWindow(this, SIGNAL(sendRefresh()), SLOT(CmRefresh()), Qt::QueuedConnection);
    if (!block) {
        ui->pbOk->setEnabled(false);
        return;
    }
    ui->lbBLOCK->setText(QString::fromLocal8Bit(block->name ? block->name : ""));
    for (int plane = 0; plane < 2; ++plane) {
        const SlitInterval &s = Plane(block, plane);
        ShowBox(plane)->setChecked(s.Show != 0);
        for (QDoubleSpinBox *box : {MinusEdgeBox(plane), PlusEdgeBox(plane)}) {
            box->setRange(s.LowerLimit, s.UpperLimit);
            box->setSingleStep(1);
        }
        MinusEdgeBox(plane)->setValue(s.MinusEdge);
        PlusEdgeBox(plane)->setValue(s.PlusEdge);
    }
}

TAccDlg::~TAccDlg()
{
    delete ui;
}

QCheckBox *TAccDlg::ShowBox(int plane) const
{
    return plane == 0 ? ui->cbX_SHOW : ui->cbY_SHOW;
}
QDoubleSpinBox *TAccDlg::MinusEdgeBox(int plane) const
{
    return plane == 0 ? ui->sbX_LEFT : ui->sbY_LEFT;
}
QDoubleSpinBox *TAccDlg::PlusEdgeBox(int plane) const
{
    return plane == 0 ? ui->sbX_RIGHT : ui->sbY_RIGHT;
}

void TAccDlg::CmOk()
{
    if (!block) return;
    for (int plane = 0; plane < 2; ++plane) {
        SlitInterval &s = Plane(block, plane);
        s.Show = ShowBox(plane)->isChecked() ? 1 : 0;
        s.SetEdges(MinusEdgeBox(plane)->value(), PlusEdgeBox(plane)->value(), 0, 0);
        if (s.MinusEdge != -s.PlusEdge) s.Symmetric = 0;
    }
    emit sendRefresh();
    done(1);
}
