// The ranges of the settings of the blocks and of the options' method
// indexes (files/block_tables.cpp, files/option_file.cpp); the others are
// files/value_checks.h.
#pragma once

#include "core/value_checks.h"

namespace Ranges {
// The longest block name and calibration dimension a project keeps (bytes);
// neither may hold a ';' (it begins a line's comment).
constexpr int LongestBlockName = 255, LongestUnitName = 40;
// A switch (0 or 1) and the indexes of a choice among 3 to 6.
extern const NumberRange Switch, OneOf3, OneOf4, OneOf5, OneOf6;
// Magnetic rigidity (T m): above 0, at most 1e7, what the tuning gives an
// ion of A/Q up to 400 (Ranges::NucleonCount) at the highest energy read
// (1e6 MeV/u gives 3.34 T m per nucleon and charge, 1.3e6 T m at A/Q 400);
// where 0 stands for none (a multipole's reference rigidity): 0 to 1e7.
extern const NumberRange Rigidity, RigidityOrNone;
// Electric rigidity (J/C): 0 to 1e16, the highest magnetic rigidity times
// the speed of light.
extern const NumberRange ElectricRigidity;
// The field of an electrostatic deflector tuned to a rigidity (kV/m): the
// electric rigidity over the smallest radius the deflector takes (0.1 mm).
extern const NumberRange DeflectorField;
// An energy per nucleon below which something is done (MeV/u): 0 (never)
// to the highest energy read.
extern const NumberRange EnergyThreshold;
// The barrier's radius term of evaporation (fm): -20 to 20.
extern const NumberRange EvaporationRadius;
// The radius parameter of proton emission (fm): above 0, at most 1000, and
// of cluster emission: above 0, at most 100, as the two windows' cells take
// them.
extern const NumberRange ProtonEmissionRadius, ClusterEmissionRadius;
// The coefficients of the barrier-tunnelling term of automatic evaporation:
// -100 to 100, as the window's cells take them.
extern const NumberRange TunnellingCoefficient;
// The fission barrier's scaling factor (0.01 to 100) and the odd-even terms
// of its Z and N (-100 to 100 MeV), as the barrier window's cells take them.
extern const NumberRange BarrierFactor, OddEvenDelta;
// The convolution model's coefficients (0.001 to 100) and shifts (-10 to
// 100), as the convolution window's cells take them.
extern const NumberRange ConvolutionCoefficient, ConvolutionShift;
// The prefragments' excitation models, as the excitation window's cells
// take them: the width coefficient and the mean temperature (0 to 100
// MeV), the size-factor and friction coefficients (-100 to 100), the depth
// of the hole (0 to 1000 MeV).
extern const NumberRange ExcitationCoefficient, ExcitationFactor, HoleDepth;
// The fragmentation window's cells: the velocity ratio, its shift, the
// binding energy (MeV), Morrissey's coefficients (MeV/u) and the EPAX
// normalisation (0 to 100); the asymmetry of the momentum distribution (-100
// to 100 %); the other EPAX parameters (0 to 1000, the last -1000 to 1000).
extern const NumberRange FragmentationParameter, MomentumAsymmetry, EpaxParameter, EpaxSignedParameter;
// The fusion window's cells: the barrier's curvature (MeV), the
// Woods-Saxon radius and diffuseness (fm) and the fusion diffuseness (0.01
// to 100); the Woods-Saxon depth (0 to 1000 MeV).
extern const NumberRange FusionParameter, FusionDepth;
// Leon's charge-state distribution, as the mechanism window takes it: the
// width and velocity factors (above 0.1, at most 10) and the exponent
// (above 1e-5, at most 10). The coefficients of the energy straggling's
// width (0 to 100, the window's cells).
extern const NumberRange LeonFactor, LeonExponent, StragglingCoefficient;
// The cross-section threshold of the abrasion-fission search (mb): 0 to
// 1e10, as its window's cell takes it.
extern const NumberRange AbrasionFissionThreshold;
// The radiation residues' settings, as their window takes them (a number
// beyond a tolerance's range is set to its end): the solvers' absolute
// (1e-20 to 1e3) and relative (1e-10 to 0.1) tolerances, the least yield
// shown (1e-50 to 1e3) and the distributions plotted (at least 1).
extern const NumberRange SolverAbsoluteError, SolverRelativeError, YieldThreshold, PlottedDistributions;
// The MSP144 detector's calibration line and channel limits: 0 to 1000, as
// its window's cells take them.
extern const NumberRange DetectorCalibration;
// The divider of the RF trigger of the identification plots: 1 to 99, the
// two digits of the plot window's cell (an empty or 0 cell gives 1).
extern const NumberRange RfTriggerFractions;
// The shift of a time of flight before it is folded into the RF period
// (ns): -10000 to 10000, as the plot window's cell takes it.
extern const NumberRange TofRfShifts;
// The nucleon pick-up model, as its window's cells take them: the
// energies and the width (0 to 1000) and the mean free path (0 to 1e25).
extern const NumberRange PickupParameter, PickupPath;
// The gamma detector's window: the efficiency curve's coefficients
// (Ranges::Coefficient, -1e6 to 1e6), the geometrical efficiency (%), the
// energy shown (keV) and the gammas per fragment (0 to 1e6), the start of
// the gate (0 to 1e10 us).
extern const NumberRange GammaDetectorAmount, GammaDetectorTime;
// The fingers' edges, as their window gives them: a diffuseness of at
// least 0.001 mm, a suppression factor of 100 to 1e25; a finger's centre
// -1e6 to 1e6 mm.
extern const NumberRange FingerDiffuseness, FingerSuppression, FingerCentre;
// The distances of a secondary-reaction filter from the line of the
// reaction, in Z and N: 0 to 1e6, as its window takes them.
extern const NumberRange FilterDistance;
// Angles: degrees -360 to 360, milliradians -10000 to 10000.
extern const NumberRange Degrees, Milliradians;
// Offsets, edges and half-widths (mm): -1e4 to 1e4.
extern const NumberRange Offset;
// Magnetic fields: T -100 to 100, kG -1e6 to 1e6 (a multipole's field as its
// window scales it to a reference rigidity), G -1e6 to 1e6.
extern const NumberRange Tesla, KiloGauss, Gauss;
// Electric fields (kV/m) -1e6 to 1e6; voltages (kV) -1e5 to 1e5; currents
// (A) -1e30 to 1e30 (a solenoid's current follows its field through the
// coil's constant, which may be as small as 1e-10 T/A); frequencies (MHz) 0
// to 1e6.
extern const NumberRange ElectricField, Voltage, Current, Frequency;
// An amount that cannot be 0 (a gas's pressure, the gap between electrodes,
// which the blocks replace by a value of their own when it is 0): above 0,
// at most 1e30.
extern const NumberRange PositiveAmount;
// Dimensionless coefficients, field indexes, curvatures (1/m): -1e6 to 1e6.
extern const NumberRange Coefficient;
// The coefficients of a custom-shape degrader's polynomial, as its window
// takes them: -1e9 to 1e9.
extern const NumberRange ProfilePolynomial;
// Numbers of drawn elements, orders and the like: 0 to 100.
extern const NumberRange SmallCount;
// Elements of the first- and second-order transfer matrices (in mm, mrad
// and %; a drift of 10 km has 1e4 mm/mrad): -1e9 to 1e9. Coefficients of the
// high-order terms of a map (up to sixth order in these units): -1e20 to
// 1e20.
extern const NumberRange MatrixElement, MapCoefficient;
// Factors and offsets of a detector calibration (channels to physical
// units and back), and the points a calibration is drawn through: -1e20 to
// 1e20.
extern const NumberRange CalibrationFactor;
// The minimiser's settings: the example (0 to 15), the step and stopping
// tolerances (0 to 1) and the finite-difference step (-1 to 1).
extern const NumberRange MinimiserExamples, MinimiserTolerance, MinimiserStep;
// Iterations of the minimiser: 1 to a million.
extern const NumberRange Iterations;
// The set-up scheme's view as its options window takes it: its width and
// height in chart cells (69.5 pixels each; 0 to 50, a view of up to 3475
// pixels a side) and its free margin in pixels (0 to 1000).
extern const NumberRange SchemeCells, SchemeMargin;
} // namespace Ranges
