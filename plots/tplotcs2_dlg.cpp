#include "plots/tplotcs2_dlg.h"

#include "ui_tplotcs2_dlg.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

TPlotCS2Dlg::TPlotCS2Dlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits, int mode)
    : TPlotCS2baseDlg(parent, choice, limits), form(new Ui::TPlotCS2Dlg)
{
    updating = false;
    form->setupUi(this);
    setWindowFlags(Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    PlaceBasePanel(form->widget_accept2);
    setWindowTitle("Choose a Cross-Section Plot Type");
    connect(form->pbOk, &QPushButton::clicked, this, &TPlotCS2Dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TPlotCS2Dlg::CmCancel);
    form->cmb_PLOT_CS_CB->addItem(" ");
    form->cmb_PLOT_CS_CB->setEnabled(false);
    if (mode == -777) {
        form->cmb_PLOT_CS_CB->hide();
        form->label_PLOT_CS2_STATIC_MESSAGE->hide();
    }
    limits->option = 0;
    updating = true;
}

TPlotCS2Dlg::~TPlotCS2Dlg()
{
    delete form;
}

void TPlotCS2Dlg::CmOk()
{
    if (!StoreChoice()) return;
    limits->option = form->cmb_PLOT_CS_CB->currentIndex();
    accept();
}

void TPlotCS2Dlg::CmCancel()
{
    TPlotCS2baseDlg::CmCancel();
}
