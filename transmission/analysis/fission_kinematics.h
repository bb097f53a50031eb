// Kinematic quantities of fission fragments over rows of the chart: kinetic
// energy, velocity in the fissioning system, excitation energy and the mean
// numbers of nucleons, neutrons and charges evaporated on the way to a final
// fragment (dA_in, dN_in, dZ_in) or from an excited one (dA_out, dN_out,
// dZ_out). Each point is the cross-section-weighted mean of the quantity over
// the fission sources that make the nucleus, for one fragment or for the sum
// of a fragment and its conjugated partner. Only numbers here; plots/ and the
// main window draw the window.
//
// Sources are the fission objects of the mechanism: fusion-fission (2),
// Coulomb fission (3) or the abrasion-fission classes low, middle, high
// (4..6). Region (abrasion-fission): 0..2 one class, 3 their weighted
// average, 4 every enabled class and the average as separate families.
#pragma once

#include "core/distributions/distribution.h"
#include "core/distributions/nuclide_axes.h"
#include "transmission/analysis/cross_section_plots.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Celement;
class FissionCS;

constexpr int FissionQuantityCount = 9;
// Window titles, short names on the axes and in the averages' legends,
// units, and the short names the plot-type dialogs put on the row-average
// buttons ("TKE", "V", "TXE", ...).
extern const char *const FissionQuantityTitles[FissionQuantityCount];
extern const char *const FissionQuantityNames[FissionQuantityCount];
extern const char *const FissionQuantityUnits[FissionQuantityCount];
extern const char *const TkeQuantityShortNames[FissionQuantityCount];

// c (cm/ns): the velocity of a fragment is 29.9792458 beta.
constexpr double LightSpeedCmPerNs = 29.9792458;

// What the command remembers for the run: region, quantity, fragment mode
// (0 one fragment, 1 with its conjugated partner) and the manual excitation
// energy (MeV) and cross section (mb) of Coulomb fission.
struct TkePlotMemoryRecord
{
    int region = 0;
    int quantity = 0;
    int mode = 1;
    double excitation = 20;
    double crossSection = 1;
};
extern TkePlotMemoryRecord TkePlotMemory;

struct FissionKinematicsRequest
{
    int mechanism = 3;
    int type = 0;       // T: row quantity 0..4, or 5..8 row averages
    int functionOf = 2; // X: the quantity along a row
    ParityRange rows;
    int region = 3;
    int quantity = 0; // Q 0..8
    int mode = 1;     // M
    bool twoDimensional = false;
    // The sources: the single one of fusion-fission and Coulomb fission and
    // the three abrasion-fission classes (any may be null), the excitation
    // (MeV) at which the single source breaks up, and the enabled classes.
    FissionCS *single = nullptr;
    FissionCS *classes[3] = {nullptr, nullptr, nullptr};
    double excitation = 0;
    int enabledClasses = 7;
    double beamEnergy = 0; // MeV/u
    // Fissioning system of the partner rule (Q 3..8) and the nucleus of the
    // markers.
    int systemZ = 0, systemA = 0;
    int referenceZ = 0, referenceN = 0;
};

// Fills the sources, excitation, classes, beam energy and the two nuclei
// from the program's state for the request's mechanism and region;
// manualExcitation is the excitation of a Coulomb-fission plot.
void SetFissionKinematicsSources(FissionKinematicsRequest &request, double shownExcitation);

struct FissionKinematicsCurve
{
    QString name;
    std::unique_ptr<distribution> values;  // null: no curve
    std::unique_ptr<distribution> weights; // T 5..8: the summed weights of the points
    double scale = 0;                      // not above 0: not shown
    int family = 0, row = 0;
    bool finished = false;
};

struct FissionKinematicsPlot
{
    QString title;
    int kind = 1; // 25 for the map
    int families = 1, rowCount = 0;
    std::vector<int> familyClass;                 // 0..2 a class, 3 the average; -1 a single source
    std::vector<FissionKinematicsCurve> curves;   // family-major
    std::vector<FissionKinematicsCurve> averages; // T 5..8, one per family
    PlotCellList cells;
    bool twoDimensional = false, summary = false;
    double rect[4] = {0, 1000, 1000, 0};
    int yMode = 0;
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
    QString valueUnit;
    QString xTitle, yTitle;
    int axes[2] = {0, 2};
    double xMarker = 0, yMarker = 0;
    QString info[3];
    double threshold = 0; // of the row averages
    bool stopped = false;
};

// The weighted point of one nucleus: S = sum w u and W = sum w over the
// sources, as the main loop takes them (0 and 0 without a contribution).
// familyClass: -1 the single source, 0..2 a class, 3 the average.
void FissionKinematicsPoint(const FissionKinematicsRequest &request, int familyClass, int Z, int N, double &S,
                            double &W);

// Runs the main loop and builds what the window shows. progress(percent) is
// called once per curve; a stop seen at a point sets CalculationState 0 and
// is cleared, a stop still up when a row is done ends the loop, and the rows
// done so far are shown. CalculationState is 2 while computing; the caller
// sets 1. LastZToCalculate is left at 130. No rows: rowCount 0.
FissionKinematicsPlot ComputeFissionKinematicsPlot(const FissionKinematicsRequest &request,
                                                   const std::function<void(int)> &progress = {});
