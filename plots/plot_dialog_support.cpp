#include "plots/plot_dialog_support.h"

#include "plot/tgraph.h"

#include <QDialog>
#include <QIcon>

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
