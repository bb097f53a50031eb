#include "montecarlo/tcn_mc_dlg.h"

#include "core/nuclei/element.h"

#include "ui_tcn_mc_dlg.h"

bool MonteCarloDialogOpen = false;
int MCDialogMechanism = 0;

TCN_MC_Dlg::TCN_MC_Dlg(QWidget *parent) : TCN_MC_Dlg(parent, nullptr, 0, 0) {}

TCN_MC_Dlg::TCN_MC_Dlg(QWidget *parent, const Creglage *nucleus, int option, int blockPosition)
    : QDialog(parent), form(new Ui::TCN_MC_Dlg), nucleus(nucleus ? new Creglage(*nucleus) : nullptr),
      option(option), blockPosition(blockPosition)
{
    MonteCarloDialogOpen = true;
    form->setupUi(this);
}

TCN_MC_Dlg::~TCN_MC_Dlg()
{
    MonteCarloDialogOpen = false;
    delete form;
}

void TCN_MC_Dlg::EvMesGraphWasClosed()
{
    ++closedPlotWindows;
}
