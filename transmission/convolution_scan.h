// The numbers behind the convolution model's settings window and its two
// plots, without any window:
// - what each convolution mode gives for one fragment (its row of the
//   settings window) and the Gaussian reference of the other width models;
// - "Momentum distributions": the three modes' distributions beside the
//   Gaussian of the reference models, drawn with equal areas, with the
//   reduced widths in the legends and the information lines;
// - "Convolution Analysis": one output of the convolution calculation over
//   the rows of the chart of nuclides, as curves (one per row) or as the
//   cells of a chart map.
//
// Momenta in MeV/c, energies in MeV/u. Every function that sets the
// convolution mode of the options to compute another one puts the mode
// back before it returns.
#pragma once

#include "core/distributions/distribution.h"
#include "core/distributions/nuclide_axes.h"

#include <QString>

#include <functional>
#include <vector>

class Celement;
class Compound;
class Cproj;

// The mark of a point without a value.
constexpr double ConvolutionNoValue = -777;

// "Qg", "dSurface", "E*_abrasion": the names of the three convolution modes.
extern const char *const ConvolutionModeNames[3];

// The outputs of the convolution calculation that the analysis plots, their
// names ("v/v0: mean", ...) and units.
constexpr int ConvolutionCharacteristicCount = 10;
extern const char *const ConvolutionCharacteristicNames[ConvolutionCharacteristicCount];
extern const char *const ConvolutionCharacteristicUnits[ConvolutionCharacteristicCount];
// Output k of the last convolution calculation (ConvolutionResults); gamma is
// the Lorentz factor of the beam energy, which output 4 divides out. An
// unknown k, or the asymmetry of a shape without widths, is -777.
double ConvolutionCharacteristic(int k, double gamma);

// The reference models the convolution is compared with: the velocity
// model of the options with the convolution replaced by Morrissey's (5), the
// width method with the convolution replaced by Morrissey's (1).
int VelocityReferenceModel(int velocityMethod);
int WidthReferenceModel(int momentumMethod);
// "Constant", "Calculation (Borrel)", ..., and "[0] A.S. Goldhaber", ...
QString VelocityModelDisplayName(int model);
QString WidthModelDisplayName(int model);
// The velocity ratio of F by velocity model in the material (1 without one).
double ReferenceVelocityRatio(const Cproj &beam, const Celement &F, double E, int model,
                              const Compound *material);
// The reduced width sigma0 of the reference width method (Sigma0 or SigmaM
// with the orbital-dispersion corrections the options switch on); false for
// any other method, which has none.
bool ReferenceReducedWidth(int widthModel, const Celement &F, double &sigma0);

// One convolution mode for F at E: the energy that sets the slope, the
// sigma from the FWHM, the slope tau, the velocity ratios at the peak and at
// the mean, and P0 times the mean ratio.
struct ConvolutionModeRow
{
    double separation = 0, sigma = 0, tau = 0, peak = 0, mean = 0, momentum = 0;
};
ConvolutionModeRow ComputeConvolutionModeRow(const Celement &F, double E, int mode, double P0);

// "Momentum distributions" for F of beam at the beam energy.
struct MomentumDistributionPlot
{
    // Curves 0..2 the convolution modes, 3 the Gaussian reference; each
    // weight is 100 A_min / its area, so that all four are drawn with the
    // same area.
    distribution curves[4];
    double weights[4] = {100, 100, 100, 100};
    double areas[4] = {};
    QString legends[4];
    // Reduced widths of each curve (S0 from the FWHM, S0 of the right side).
    double reducedFWHM[4] = {}, reducedRight[4] = {};
    double reduction = 1; // f, the widths are divided by its root
    double xmin = 0, xmax = 0;
    double P0 = 0;        // the fragment's momentum at the beam's velocity
    double ratio = 0;     // reference velocity ratio v
    double width = 0;     // reference width s with the Lorentz factor
    double shift = 0;     // velocity-ratio shift d of the asymmetry option
    double centre = 0;    // Pc
    double meanRatio = 0; // VVmean of the chosen mode
    QString info[3];
};
// progress (may be empty) receives 60, 90 and 100 as the steps end.
void ComputeMomentumDistributionPlot(const Cproj &beam, const Celement &F, Compound *material,
                                     MomentumDistributionPlot &out,
                                     const std::function<void(int)> &progress = {});

// "Convolution Analysis": rows of quantity rowKind (0 Z, 1 A, 2 N, 3 N-Z),
// positions along a row of quantity positionKind (0..4), the rows of the
// range that pass its parity filter, output parameter of the table above.
struct ConvolutionScanChoice
{
    int rowKind = 0;
    int positionKind = 1;
    ParityRange rows;
    int parameter = 0;
    bool chartMap = false;
};

struct ConvolutionScanRow
{
    int value = 0;      // the row's value of the row quantity
    int first = 0;      // first position with a known nucleus
    int end = 0;        // one past the last
    distribution curve; // positions first..end, end - first intervals; -777 where no value
    QString legend;     // "Z=20"
};

struct ConvolutionScan
{
    std::vector<ConvolutionScanRow> rows;
    // The chart-map cells (only with chartMap): x the row value, y the
    // position, the value; half-widths 0.5. Room for 10000 cells is reserved
    // once; a larger scan makes the arrays grow.
    std::vector<double> cellX, cellY, cellValue;
    // Ranges over the points with a value, without the point one past the
    // last known nucleus: for curves x over the positions and y over the
    // values, for the map x over the rows and y over the positions.
    bool anyValue = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int totalPoints = 0;
    int donePoints = 0;
    // The beam's values of the row and of the position quantity.
    int beamRow = 0, beamPosition = 0;
    QString title;
    QString info[3];
};

// The rows and points that the choice lists: each row spans its known
// nuclei (decay-mode map, unbound nuclei left out) plus the position after
// the last; a row without a known nucleus has no points. Also the title.
void PlanConvolutionScan(const ConvolutionScanChoice &choice, ConvolutionScan &out);
// Runs the whole scan at the beam energy; before each point progress (may be
// empty) receives the percentage done. targetName names the target's element
// in the first information line.
void RunConvolutionScan(const Cproj &beam, const QString &targetName, const ConvolutionScanChoice &choice,
                        ConvolutionScan &out, const std::function<void(int)> &progress = {});
