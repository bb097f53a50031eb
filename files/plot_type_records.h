// The records the plot commands hand to their plot-type dialogs and the
// settings the fusion-residue and fusion-fission plot dialogs share for the
// run of the program, with the rules those dialogs follow that need no
// window: the cross-section methods offered, the point counts and the
// default name of an excitation-function file.
#pragma once

#include "core/distributions/nuclide_axes.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class Celement;
class Compound;

// The limits record of the plot-type dialogs: the range with its parity
// filter (option carries a derived dialog's choice), then the fields of the
// cross-section plot dialogs. The plot command sets them before a dialog opens.
struct PlotLimits : ParityRange
{
    int32_t subChoice = 0; // abrasion-fission region 0..4, or the Coulomb-fission source (1 typed)
    int32_t quantity = 0;     // fragment-kinematics plots: the quantity 0..8
    int32_t fragmentMode = 0; // fragment-kinematics plots: 0 one fragment, 1 with its conjugated partner
    int32_t initial = 0;          // 1: cross sections before de-excitation
    int32_t energyDependence = 0; // 1: excitation-function plot
    int32_t oneBarn = 0;          // 1: the fragment excitation function takes the fusion CS as 1 barn
    int32_t fragment = 0;         // 1: with the excitation function of one fission fragment
    int32_t energyAxis = 2;       // ExcitationEnergyAxis
    int32_t writeFile = 0;        // 1: the excitation-function plot writes its file
};

// Five doubles a plot command hands to the fusion, fusion-fission and
// Coulomb-fission dialogs: the lower and upper energy of an excitation
// function (or the typed excitation energy and differential cross section of
// a Coulomb-fission plot), then the fission cross section (mb), the mean
// excitation energy (MeV) and the fission barrier (MeV) the dialog fills.
using PlotEnergyRange = std::array<double, 5>;

// The energy quantities of excitation-function plots.
enum ExcitationEnergyAxis {
    BeamEnergyPerNucleonAxis = 0, // MeV/u
    BeamEnergyAxis = 1,           // MeV
    CentreOfMassEnergyAxis = 2,
    CompoundExcitationAxis = 3,
    CompoundRecoilAxis = 4
};
constexpr int ExcitationEnergyAxisCount = 5;
extern const char *const ExcitationEnergyAxisCaptions[ExcitationEnergyAxisCount];

// The numbers of points offered for an excitation function.
constexpr int PlotPointCountCount = 7;
extern const int PlotPointCounts[PlotPointCountCount];
// Index of the first offered count not below n; 0 (16) when none is.
int PlotPointCountIndex(int n);

// Remembered for the run by the fusion-residue and fusion-fission plot
// dialogs. The number of points is FusionPlotPointCount (files/ini_settings.h).
extern bool FusionPlotEnergyDependence;
extern bool FusionPlotResidualFunction;
extern bool FusionPlotOneBarn;
extern bool FusionPlotFissionChannels;
extern QString ExcitationFunctionFile;

// The default excitation-function file name: the beam's name, "_", the mass
// number of the target material's first element and its formula (a blank
// for a zero thickness or without a material), tag ("_FF_" or "_FR_"), the
// residue's name and ".wexf". Not resolved against any folder.
QString ExcitationFunctionFileName(const Celement &beam, Compound *target, double thickness,
                                   const Celement &residue, const char *tag);

// The methods of the cross-section plot dialog for a mechanism: mode 0 the
// fragmentation models, 1 the fusion code, any other a single " "; then
// "User CS file" when the user list is on, holds an entry of the options'
// mechanism and the options take cross sections from the file; then "All
// methods" when the entries above are at least two.
QStringList CrossSectionPlotMethods(int mode);
// The method that replaces "All methods" where all cannot be drawn, by mode
// 0..11; -1 for a mode outside the table (the choice is then left alone).
int DefaultMethodByMode(int mode);
