// How an ion behaves in a material against its energy, one curve per method
// the program offers: ranges and range straggling, stopping powers,
// equilibrium thicknesses of the charge states and angular straggling.
// Only numbers here; plots/ draws the windows.
//
// Thicknesses follow the material's thickness unit: a mass-per-area unit
// (odd index) keeps mg/cm2, a length unit (even index) turns mg/cm2 into
// micrometres with 10 / density; the units scaled by 1e-3 (index 4..7, mm
// and g/cm2) divide by 1000. Stopping powers are per that unit.
#pragma once

#include <QString>

#include <functional>
#include <vector>

class Compound;
class Creglage;

// The thickness in the material's unit of 1 mg/cm2.
double ThicknessUnitPerMgCm2(const Compound &material);

struct MatterCurve
{
    QString name;
    std::vector<double> x, y; // negative values are 0
};

struct MatterPlot
{
    int kind = 8;
    QString title, xTitle, yTitle;
    std::vector<MatterCurve> curves;
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
    bool logX = true, logY = true;
    int yMode = 1;
    QString info[3]; // an empty line is not shown
};

using MatterProgress = std::function<void(int)>;

// The window titles of the four plots against energy, from the ion (name
// style 10) and the material (label style 0).
QString RangePlotTitle(const Creglage &ion, Compound &material);
QString StoppingPowerPlotTitle(const Creglage &ion, Compound &material);
QString EquilibriumThicknessPlotTitle(const Creglage &ion, Compound &material);
QString AngularStragglingPlotTitle(const Creglage &ion, Compound &material);

// Ranges by the five stopping methods, range straggling by the two
// straggling methods and the lateral range by its three methods, over the
// energies of the range tables. The options' "EnergyLoss" and
// "EnergyStraggling" are put back before it returns.
MatterPlot ComputeRangePlot(const Creglage &ion, Compound &material, const MatterProgress &progress = {});
// The seven stopping powers over the energies of the range tables.
MatterPlot ComputeStoppingPowerPlot(const Creglage &ion, Compound &material, const MatterProgress &progress = {});
// Equilibrium thicknesses by the two methods from 1 to 2000 MeV/u; a
// thickness a method cannot give is 0.
MatterPlot ComputeEquilibriumThicknessPlot(const Creglage &ion, Compound &material,
                                           const MatterProgress &progress = {});
// Plane angular straggling behind 1 mg/cm2 by the three methods, from 0.03
// to 1000 MeV/u, in mrad.
MatterPlot ComputeAngularStragglingPlot(const Creglage &ion, Compound &material,
                                        const MatterProgress &progress = {});
