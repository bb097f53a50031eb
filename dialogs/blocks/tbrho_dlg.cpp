#include "dialogs/blocks/tbrho_dlg.h"

#include <QGridLayout>
#include <QVBoxLayout>

TBrhoDlg::TBrhoDlg(QWidget *parent, BLOCK_D *block) : TBrhoBaseDlg(parent, block, 1)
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
    auto *holder = new QVBoxLayout(base);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(widget_dipole);
}
