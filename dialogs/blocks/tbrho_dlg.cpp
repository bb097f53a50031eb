#include "dialogs/blocks/tbrho_dlg.h"

#include <QGridLayout>
#include <QVBoxLayout>

TBrhoDlg::TBrhoDlg(QWidget *parent, BLOCK_D *block) : TBrhoBaseDlg(parent, block, 1)
{
    if (objectName().isEmpty()) setObjectName("TBrhoDlg");
    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setSizeConstraint(QLayout::SetMinimumSize);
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
    // Never smaller than what the panels need: the window opens whole at
    // any font.
    holder->setSizeConstraint(QLayout::SetMinimumSize);
    holder->addWidget(widget_dipole);
    // The layouts settle from the inside out before the window's first
    // size, so it opens whole.
    for (QWidget *w : {findChild<QWidget *>("widget_brho"), findChild<QWidget *>("widget_properties_base"),
                       widget_dipole, base})
        if (w && w->layout()) w->layout()->activate();
    gridLayout->activate();
    resize(598, 429);
}
