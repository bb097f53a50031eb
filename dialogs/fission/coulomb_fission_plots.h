// The plot windows of Coulomb fission: the electromagnetic excitation of the
// beam at its energy and against its energy, the fission-fragment yields
// (summary and partial), the excitation functions of fission fragments and
// the potential at the fission barrier. Each builds its curves with the
// widget-free functions of reactions/coulomb_fission_plots.h, shows them in
// a new plot window and returns it (null when there is nothing to plot);
// the two electromagnetic plots and the barrier potential return nothing.
// Each shows its progress in the window and runs to its end, with every
// switched setting back.
#pragma once

class QObject;
class TGraph;

// "Electromagnetic excitation" of the beam on the target at its energy, in
// a new plot window that lives on.
void PlotEMExcitation();
// "Electromagnetic & EM Fission cross sections" at seven beam energies, in
// a new plot window that lives on.
void PlotEMCrossSectionsVsEnergy();
// "Fission fragment cross sections": form 0 summary, 1 partial (cuts
// through the setting fragment); weighted by FissionCSNormalizationMode.
TGraph *PlotFissionFragmentCS(QObject *parent, int form);
// "Fission fragment excitation functions": showMode 0 a chain of isotopes
// of count members (0 all), 1 the setting fragment with its intermediate
// results.
TGraph *PlotFragmentExcitationFunctions(QObject *parent, int showMode, int count);
// "Potential energy at fission barrier" of the fissioning nucleus with the
// liquid drop alone and with the two shell channels of the options, in a
// new plot window that lives on.
void PlotFissionBarrierPotential();
