// The fusion excitation function: the fusion cross sections of the beam with
// the main element of the target, and optionally the cross section of the
// current fragment made through that fusion, over a grid of beam energies,
// with the ".wexf" file of the fragment's excitation function.
//
// The energy axis is one of five quantities (ExcitationEnergyAxis of the plot
// dialogs): 0 beam energy in MeV/u, 1 beam energy in MeV, 2 centre-of-mass
// energy, 3 excitation energy of the compound, 4 recoil energy of the
// compound (MeV). Only numbers here; plots/ draws the window.
#pragma once

#include <QString>

#include <functional>
#include <vector>

// Masses (u) of the fully stripped projectile, target and compound, the
// compound's ground-state Q value (MeV) and the beam's mass (u).
struct CompoundMasses
{
    double Mp = 0, Mt = 0, Mc = 0, Q = 0, Mb = 0;
};
// The masses of the global compound nucleus and beam; all 0 without them.
CompoundMasses FusionCompoundMasses();

// Centre-of-mass energy of a value x of the quantity, and back; any other
// quantity gives 0. The centre-of-mass energy is taken with the compound's
// mass, which holds Q, as the denominator.
double ToCmEnergy(const CompoundMasses &m, double x, int quantity);
double FromCmEnergy(const CompoundMasses &m, double e, int quantity);
// The same with the masses of the global compound nucleus.
double ToCmEnergy(double x, int quantity);
double FromCmEnergy(double e, int quantity);

constexpr int ExcitationQuantityCount = 5;
// "Beam energy, MeV/u" ... "Compound recoil energy (MeV)".
QString ExcitationAxisTitle(int quantity);

// What the plot command asks for.
struct ExcitationFunctionRequest
{
    int fragment = 0;  // 1: also the current fragment's cross section
    double low = 0, high = 0; // ends of the energy axis in the chosen quantity
    int oneBarn = 0;   // 1: the fragment is computed for a fusion cross section of 1 b
    int quantity = 2;  // energy quantity of the axis
    int writeFile = 0; // 1: write the excitation-function file
    int points = 32;   // N: the grid has N + 1 energies
    bool showChannels = false; // the fission and break-up curves
    QString filePath;  // the excitation-function file (absolute)
    QString fusionCode; // the fusion code's label, for information line 0
};

// One fragment step: a fusion-residue cascade of the compound at one energy.
struct ExcitationStep
{
    int compoundZ = 0, compoundN = 0;
    double low = 0, high = 0; // excitation window, MeV
    double weight = 0;        // the fusion cross section used, mb
    int lowestZ = 0;
    int keyOfInterest = 0;    // Z*1000 + N
    int Af = 0, Zf = 0;       // the fragment looked for
    double excitation = 0;    // E*
    int mechanism = 1;        // 2: the fragment from fission of the compound
};
struct ExcitationStepResult
{
    double fragment = 0, fission = 0, breakup = 0;
};
// Runs one step; the default runs the program's cascade (and, for
// mechanism 2, a fusion-fission table of the compound).
using ExcitationStepRunner = std::function<ExcitationStepResult(const ExcitationStep &)>;
ExcitationStepResult RunExcitationStep(const ExcitationStep &step);

constexpr int ExcitationFunctionCurveCount = 7;
struct ExcitationFunctionCurve
{
    QString name;
    std::vector<double> x, y;
    double weight = 1; // 1 shown, 0 hidden
};

struct ExcitationFunctionPlot
{
    QString title;
    QString xTitle;
    ExcitationFunctionCurve curves[ExcitationFunctionCurveCount];
    double xmax = 0, ymin = 0, ymax = 0;
    bool logY = false;
    QString info[3];
    double markerCentre = 0, markerHalfWidth = 0;
    double markerEnergies[2] = {0, 0}; // mid-target beam energy, Bass-maximum barrier (chosen quantity)
    int cascades = 0;                  // fragment steps run
    bool stopped = false;              // the fragment part was stopped
};

// Progress of the window (0..100): returns after letting events run.
// Gauge: the remaining-time estimate ("it remains hh:mm:ss") and its value.
// The window's title for the request under the options record's mechanism
// and P_CN: "Cross sections (Fusion)", "(Fusion-Residual)" or
// "(Fusion-Fission)" with the fragment, " [with P<sub>CN</sub>]" after it.
QString ExcitationFunctionTitle(const ExcitationFunctionRequest &request);

struct ExcitationFunctionHooks
{
    std::function<void(int percent)> progress;
    ExcitationStepRunner step;
};

// Computes the curves for the global beam, target and compound nucleus and
// the current fragment, with the options record's mechanism. Sets
// LastZToCalculate to the fragment's Z (at most the compound's) and
// CalculationState to 2 while computing, 1 at the end. The stop flag stops
// only the fragment part. Empty without beam, target or compound.
ExcitationFunctionPlot ComputeExcitationFunction(const ExcitationFunctionRequest &request,
                                                 const ExcitationFunctionHooks &hooks);
