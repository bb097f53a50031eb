#include "montecarlo/tcn_mc_dlg.h"

#include "ui_tcn_mc_dlg.h"

TCN_MC_Dlg::TCN_MC_Dlg(QWidget *parent) : QDialog(parent), form(new Ui::TCN_MC_Dlg)
{
    form->setupUi(this);
}

TCN_MC_Dlg::~TCN_MC_Dlg()
{
    delete form;
}

void TCN_MC_Dlg::EvMesGraphWasClosed()
{
    ++closedPlotWindows;
}
