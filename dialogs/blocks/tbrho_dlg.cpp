/*
 * Builds the window of a plain magnetic dipole: a grid holds one empty placeholder, and the base
 * class lays its dipole and common panels over it. The button handlers pass straight to the base,
 * while a resize also fits the dipole panel by hand.
 */
#include "dialogs/blocks/tbrho_dlg.h"

#include "optics/block_dipole.h"

#include <QGridLayout>

TBrhoDlg::TBrhoDlg(QWidget *parent, BLOCK_D *block) : TBrhoBaseDlg(parent, block, 1), layoutForm(new Layout)
{
    if (objectName().isEmpty()) setObjectName("TBrhoDlg");
    resize(598, 429);
    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName("gridLayout");
    auto *base = new QWidget(this);
    base->setObjectName("widget_dipole_base");
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    base->setSizePolicy(policy);
    base->setMinimumSize(580, 411);
    gridLayout->addWidget(base, 0, 0);
    gridLayout->setColumnStretch(0, 3);
    layoutForm->gridLayout = gridLayout;
    layoutForm->widget_dipole_base = base;
    // The dipole panel lies over the placeholder, the common panel on top.
    StackDipolePanel(base);
    setWindowTitle(QString::fromLocal8Bit(block->name));
    panelShift = 3;
}

TBrhoDlg::~TBrhoDlg()
{
    // Frees only the struct of pointers; the grid and the placeholder go with the dialog.
    delete layoutForm;
}

void TBrhoDlg::ShowMatrixMode() {}

void TBrhoDlg::CmOk()
{
    TBrhoBaseDlg::CmOk();
}

void TBrhoDlg::CmCancel()
{
    TBrhoBaseDlg::CmCancel();
}

void TBrhoDlg::CmHelp()
{
    TBrhoBaseDlg::CmHelp();
}

void TBrhoDlg::resizeEvent(QResizeEvent *event)
{
    TBrhoBaseDlg::resizeEvent(event);
    // Copying geometry fits only while both widgets have the same parent, since it is relative to
    // that parent.
    widget_dipole->setGeometry(layoutForm->widget_dipole_base->geometry());
}
