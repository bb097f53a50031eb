#include "plots/plot_dialog_support.h"

#include "plot/tgraph.h"
#include "plots/tplotcs2base_dlg.h"

#include <QDialog>
#include <QIcon>
#include <QRadioButton>
#include <QVBoxLayout>

void PlotDialogFrame(QDialog *dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
}

TMyPlot *FirstPlot(TGraph *window)
{
    return window && window->plotCount > 0 ? window->plots[0] : nullptr;
}

void LayPanelInto(QWidget *panel, QWidget *placeholder)
{
    auto *layout = new QVBoxLayout(placeholder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    panel->show();
}

void ShowQuantityButtons(QRadioButton *const *buttons, int type, int &quantity, bool forced)
{
    for (int i = 0; i < 5; ++i) buttons[i]->setEnabled(i != type);
    if (quantity == type || forced) quantity = PlotTypeDefaultFunctionOf[type];
    for (int i = 0; i < 5; ++i) buttons[i]->setChecked(i == quantity);
}
