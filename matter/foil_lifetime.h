// Physics of stripper foils under an intense beam: the beam spot's density,
// flux and power density, the foil's equilibrium temperature, its lifetime
// against radiation damage and against sublimation, its warming and cooling
// speeds, and the time grid of the pulsed-beam simulation.
//
// Two sublimation models are used, both calling a foil worn out when half of
// its thickness is gone: model [1] for a pulsed beam works on the areal
// density (g/cm2), model [2] for a stationary beam on the thickness (cm).
// Powers are in W/cm2, temperatures in K, times in s, current densities in
// particle-microamperes per cm2.
#pragma once

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"

#include <functional>
#include <string>
#include <vector>

// The settings of the foil utility: shared by every foil window and kept
// between uses during the program run (not in the preferences).
struct FoilSettingsRecord
{
    int FluxStructure = 0;                // 0 stationary, 1 pulsed, 2 stationary on a rotating target, 3 pulsed on one
    double PulseDuration = 0.01;          // s
    double RepetitionFrequency = 5;       // Hz
    double RotationTargetRadius = 20;     // cm, radial position of the spot on the rotating target
    double RotationTargetFrequency = 5;   // Hz
    int SpotShape = 0;                    // 0 two-dimensional Gaussian, 1 uniform ellipse, 2 uniform rectangle
    double procent = 90;                  // per cent of a Gaussian beam inside the reported spot area
    int CapacityMode = 0;                 // 0 carbon c(T), 1 CapacityConstant
    int SelectK1 = 1;                     // 1 k1 from the beam's Z, 0 typed
    double epsilon = 0.8;                 // emissivity 0..1
    double DisplacementEnergy = 25;       // eV
    double foil_k1 = 50;                  // typed radiation-damage constant
    double foil_k2 = 870;                 // K, activation temperature of the radiation lifetime
    double foil_k10 = 50;                 // factor of the derived k1
    double foil_k11 = -0.07;              // exponent per unit of beam Z of the derived k1
    double CapacityConstant = 0.502;      // J/(g K)
    double InitialTemperature = 293;      // K, the surroundings' temperature T0
    int PlotDimension = 1;                // 0..4: 1e3 .. 1e7 time steps of the pulsed-beam plot
    double AlphaPulsed = 8.12e10;         // g K^1/2 / (s cm2), model [1]
    double AlphaStationary = 7.83e10;     // cm K^1/2 / s, model [2]
    double WAVOcoef = 1.7;                // coefficient of model [2], 0.1..10
};

extern FoilSettingsRecord FoilSettings;

// The areal density at radius r of a circular two-dimensional Gaussian spot
// of the given sigma holding norm particles: norm / (2 pi sigma^2)
// exp(-r^2 / (2 sigma^2)). 0 when r < 0 or sigma < 1e-10.
double GaussianAreaDensity(double r, double sigma, double norm);
// The radial density of the same spot: the areal density times the ring
// length 2 pi r, so that its integral over r from 0 to infinity is norm. With
// sigma 1 and norm 1 it is r exp(-r^2 / 2). 0 when r < 0, sigma < 1e-10 or
// the density is not positive.
double GaussianRadialDensity(double r, double sigma, double norm);

// Fills a 513-point table on 0..4 sigma with the radius (in sigma) that
// holds a fraction 0..1 of a unit Gaussian spot: the plain running sum of the
// sampled radial density, divided by its maximum, abscissae and values
// exchanged. It treats the spot beyond 4 sigma as empty.
void FillGaussianRadiusTable(distribution2 &table);

// The Stefan-Boltzmann constant in W/(cm2 K4) and the sublimation activation
// temperature (K) of both models.
constexpr double FoilStefanBoltzmann = 5.67e-12;
constexpr double FoilSublimationTemperature = 83500;

// The model of one foil window: its own beam, foil and spot, the work tables
// and the results of the last calculation.
class FoilLifetimeModel
{
public:
    // Copies of the beam, the foil material and the spot's six half-widths
    // (x at 0 and y at 2, in mm); the work tables are built here.
    FoilLifetimeModel(const Cproj &beam, const Compound &foil, const double spot[6]);

    Cproj Beam;
    Compound Foil;
    Celement FoilNucleus; // the natural element of Foil's first ingredient
    double Spot[6] = {0, 0, 0, 0, 0, 0};

    distribution RadialProfile;     // r exp(-r^2/2) on 0..4 sigma, 512 intervals
    distribution2 InverseCumulative; // fraction -> radius in sigma
    distribution SublimationTable;  // model [2]: thickness (um) against log10(t / s)

    // Results; a branch that does not compute a value keeps the last one.
    double SpotSigma = 0;        // mm, sqrt(x y) of a Gaussian spot
    double SpotLength = 0;       // mm, 2 x along the rotation
    double Area = 0;             // cm2
    double UnitDensity = 0;      // 1/cm2: share of the beam per cm2 (at the centre of a Gaussian)
    double FluxDensity = 0;      // particle-uA / cm2
    double ReducedPulse = 0;     // s, pulse seen by one point of the foil
    double ReducedFrequency = 0; // Hz
    double DutyFactor = 0;       // 1e-20 .. 1
    double PowerDensity = 0;     // W/cm2
    double PowerLost = 0;        // W/cm2 absorbed during the pulse
    double K1 = 0;
    double SublimationLifetime = 0; // s; negative: infinite
    double RiseTime = 0;            // s per K at T0 under PowerLost
    double PlateauTime = 0;         // s per K 1 K above the equilibrium under PowerLost
    double CoolingTime = 0;         // s per K at the equilibrium without power
    int Dimension = 0;
    int StepCount[5] = {0, 0, 0, 0, 0};   // rise, on-plateau, fall, off-plateau, total
    int Cycles = 0;
    double PhaseTime[5] = {0, 0, 0, 0, 0}; // s, the same phases
    double PlotRange = 0;                  // s

    // Shown by each calculation, not used elsewhere.
    double ParticleFlux = 0;      // particles / (s cm2)
    double DisplacementRate = 0;  // Kd, per s
    double Temperature = 0;       // K, equilibrium under the averaged absorbed power
    double RadiationLifetime = 0; // s; negative: infinite (nothing displaced); 0 for Ed 0

    // The settings the model reads: FoilSettings, or the private copy that a
    // plot's work model is pointed at.
    const FoilSettingsRecord *SettingsCopy = nullptr;
    const FoilSettingsRecord &Settings() const { return SettingsCopy ? *SettingsCopy : FoilSettings; }

    // Steps 1 to 11 of the calculation on the settings. False when a Gaussian
    // spot of sigma below 1e-10 stopped it after the spot values.
    bool Calculate();
    // Steps 10 and 11: the warming, plateau and cooling times from PowerLost
    // and Temperature, then the pulsed plot's time grid.
    void PlanTemperatureTimes();
    void ReducePulseStructure();
    double ComputePlotTimeGrid();

    double FoilHeatCapacity(double T) const;
    double SublimationRateStationary(double d, double x, double alpha) const;
    double StationarySublimationLifetime(distribution &table, double P) const;
    double SublimationRatePulsed(double T) const;
    double FoilTemperatureRate(double T, double rho, double P) const;
    bool InBeamPulse(double t) const;
    bool BeamOnAt(double t) const;

    // Atom-displacement cross section (cm2) of the beam's ions in the target
    // nuclei for a displacement energy Ed (eV).
    static double DisplacementCrossSection(const Cproj &beam, const Celement &target, double Ed);
    // Equilibrium temperature of a foil absorbing P (W/cm2) and radiating from
    // both faces; T0 when epsilon < 1e-10.
    static double FoilEquilibriumTemperature(double P, double epsilon, double T0);
};

// ---------------------------------------------------------------------------
// The numbers of the foil window's three plots. Each function works on its
// own copies of the settings and of the model, so FoilSettings and the model
// stay as they were whatever happens; the model's last calculation must have
// run.

// The names of the flux structures in information lines, by FluxStructure.
extern const char *const FluxStructureNames[4];

// Model [2] under a stationary beam: log10 of the lifetime (s) against the
// emissivity, at the lost power of the last calculation, and against log10
// of the current density j (particle-uA/cm2), the lost power scaled by
// j / FluxDensity.
struct FoilSublimationCurves
{
    distribution Emissivity{0.01, 1, 50}; // 0 where the lifetime is not between 1e-30 and 1e60 s
    distribution Current{-2, 6, 256};     // 0 at or below 1e-30 s, 30 at or above 1e30 s
    bool HasCurrent = false;              // no current curve when FluxDensity is not above 0
    // Extremes over the points that hold a lifetime (unset: +-1e50).
    double EmissivityMin = 1e50, EmissivityMax = -1e50;
    double CurrentXMin = 1e50, CurrentXMax = -1e50, CurrentMin = 1e50, CurrentMax = -1e50;
};
// progress gets 100 i / 256 before current point i.
FoilSublimationCurves StationarySublimationCurves(const FoilLifetimeModel &model,
                                                  const std::function<void(int)> &progress = nullptr);

// One ion of the radiation-damage plot: 61 points of x = log10 j from -1 to 6.
struct FoilRadiationIon
{
    explicit FoilRadiationIon(const Cproj &ion) : Ion(ion) {}
    Cproj Ion;
    std::string Legend;                // the HTML name (Latin-1)
    double K1 = 0;                     // the radiation-damage constant used for it
    distribution Lifetime{-1, 6, 60};  // s, radiation damage at the equilibrium temperature
    distribution Temperature{-1, 6, 60}; // K, equilibrium under a stationary beam of j
};

struct FoilRadiationCurves
{
    std::vector<FoilRadiationIon> Ions; // 11B, 20Ne, 40Ar, 58Ni, 78Kr, and the beam when it is none of them
    double LifetimeWeight = 1;          // 1 / DutyFactor: the lifetime in beam-on time
    double LifetimeMin = 1e50, LifetimeMax = -1e50;      // the smallest over lifetimes above 0 (a log axis)
    double TemperatureMin = 1e50, TemperatureMax = -1e50; // over points below 7000 K
    double K1 = 0;                      // the beam's own value
};
FoilRadiationCurves RadiationDamageCurves(const FoilLifetimeModel &model);

// Model [1]: temperature and areal density integrated together by the
// classical fourth-order Runge-Kutta method on the time grid of the last
// calculation, the beam switching by the reduced pulse structure. A step
// whose four evaluations do not all see the beam in the same state leaves
// both unchanged. A step too long for the radiation's relaxation (h lambda
// above 2, lambda = 8 eps sigma T^3 / (rho c)) is taken in parts; the grid's rise steps, each
// worth 100 K of warming, are that long when the equilibrium lies less than
// about 50 K above T0, and would otherwise drive the temperature negative.
struct FoilPulsedSimulation
{
    enum EndReason { AllSteps, NoSteps, TooHot, WornThrough, Clamped, Stopped };

    // n intervals with abscissae spread from t0 to t1.
    FoilPulsedSimulation(int n, double t0, double t1);

    // Points 0..n, n = min(N, 10000), every Stride-th step stored; points
    // never written keep their starting abscissae and 0.
    distribution2 Temperature;  // K
    distribution2 PowerLost;    // per cent of the absorbed power at t = 0
    distribution2 Thickness;    // mg/cm2
    int Stride = 1;
    int LastPoint = 0;          // the last point written
    long long StepsTried = 0;   // steps computed, the last one included
    long long MixedSteps = 0;
    long long SplitSteps = 0;   // steps taken in parts for the radiation's relaxation
    EndReason End = AllSteps;
    double StartTime = 0;       // t_s = RiseTime / 100
    double EndTime = 0;         // the full range, or the start of the last step tried
    double Lifetime = -1;       // s, when half of the areal density went within the run; else -1
    double InitialThickness = 0;        // mg/cm2
    double TemperatureMax = 100;        // K, over the accepted steps (at least 100)
    double ThicknessMin = 1e50, ThicknessMax = -1e50; // mg/cm2, over the accepted steps
};
// progress gets the integer percentage of the steps done each time it
// changes; an answer of true stops the run before that step, which then ends
// as an early end does.
FoilPulsedSimulation PulsedSublimationSimulation(const FoilLifetimeModel &model,
                                                 const std::function<bool(int)> &progress = nullptr);
