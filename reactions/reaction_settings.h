// Reaction-model settings held by the project file (named by its keys): the
// excitation-energy model of prefragments, thermalisation, the settings of
// the statistical de-excitation (decay channels, level densities, barriers),
// and the polynomial excitation record AAOptions.
#pragma once

#include <cstdint>

// Excitation-energy settings of the prefragment models (the project keys of
// the "excitation_energy" section name the fields).
struct ExcitationSettings
{
    int32_t GeomAA_Correction = 1; // geometric correction of central collisions: 0 off, 1 on
    int32_t Thermalization = 0;    // 1: only the energy shared out during the passage counts
    double ThermaTimeCoef = 3;     // thermalization time coefficient, units of 1e-22 s
    double Ev_A_SigmaCoef = 9.6;   // width coefficient, MeV
    double G_FactorCoef1 = 1.5;    // size factor coefficients
    double G_FactorCoef2 = 2.5;
    int32_t Friction = 1;         // 0 off, 1 on
    double G_FrictionCoef1 = 6.5; // MeV/fm
    double G_FrictionCoef2 = 0.5; // MeV/fm2
    double G_Surface = 0.95;      // surface energy coefficient, MeV/fm2
};
// The user's block, and the fixed block of the reference model that serves
// the momentum convolution and the prefragment search of the kinematics.
extern ExcitationSettings ExcitationOptions;
extern ExcitationSettings ConvolutionExcitationSettings;
// Sets ConvolutionExcitationSettings to its fixed values 1, 0, 0, 9.6, 1.5,
// 2.5, 0, 6.5, 0, 0.95.
void SetConvolutionExcitationSettings();

// Excitation energy of prefragments: 0 surface, 1 pick-up, 2 polynomial, 3 hole sum.
extern int32_t EvapMethod;
extern double DepthHole;       // hole depth (largest single-hole energy), MeV
extern double D_MeanTemp;      // mean temperature of the hole-sum model, MeV
extern int32_t ApplyLimitTemp; // 1: excitation limited by the limiting temperature
extern double AA_factor;       // factor on the abrasion-ablation cross sections

// Fragment velocity: the ratio of the fragment to the beam velocity, its
// shift, the binding energy of the Borrel expression (MeV) and the velocity
// corrections of two-body reactions (0 without, 1 with).
extern double V0, ShiftVV0, BindingEnergyVV0;
extern int32_t VelocityExceed;
// Momentum widths, MeV/c: Goldhaber, Morrissey, the dissipative width and the
// width of the convolution model.
extern double Sigma0, SigmaM, SigmaD, SigmaConvol;

// Evaporation switches: the ablation stage, the reference files of cross
// sections and of production distributions, the prefragment search method and
// its excitation energy, the full cross-section file, unbound products avoided,
// protected channels and the mass bound of the automatic mode.
extern int16_t CalculateAblation, CreateCSreferences, CreatePDreferences, MakeFullVersionCSfile;
extern int32_t MethodSearchApf, MethodExApf, AvoidUnboundCS, ProtectedChannels;
// The prefragment search under its own names: MethodApf 0 along the N/Z line,
// 1 widths times EPAX, 2 widths times the geometric cross section;
// ExcitationApf 0 surface model, 1 removed mass times 14 MeV.
inline int32_t &MethodApf = MethodSearchApf;
inline int32_t &ExcitationApf = MethodExApf;
extern int32_t Auto_A_Bound;

// User parameters of EPAX 2.15 (fragmentation model 3): normalisation, the
// neutron-rich exponent Un and the proton-rich exponent Up0 + Up1 A + Up2 A^2;
// EPAX_p_H >= 1 switches on the light-fragment factor of model 3.
extern double EPAX_p_Norm, EPAX_p_Un, EPAX_p_Up0, EPAX_p_Up1, EPAX_p_Up2;
extern int32_t EPAX_p_H;

// ---- Statistical de-excitation ----
// The eleven decay channels in the order 1n, 2n, 1p, 2p, a, d, t, 3he,
// fission, break-up, gamma, with their switches (1 on, 0 off).
constexpr int DecayChannelCount = 11;
extern int16_t ChannelSwitches[DecayChannelCount];
// Their short names: the option-file keys of the switches and the plot legends.
extern const char *const DecayChannelNames[DecayChannelCount];
// 1 manual mode (StateDensityMode, Tunnelling and R_Evaporation decide), 0
// automatic mode (nuclei above A_Pairing get pairing and shell corrections,
// the barrier radius comes from tun_a0..tun_a2).
extern int32_t Mode_Apf_manual;
// Level density in manual mode: 0 equidistant, 1 with pairing, 2 with pairing and shell corrections.
extern int16_t StateDensityMode;
extern int32_t A_Pairing;          // automatic mode: mass number above which pairing and shells count
extern double DeltaOddEvenEvap;    // pairing of ground states, MeV (shift = k Delta / sqrt(A))
extern double DeltaOddEvenFission; // pairing of saddle points, MeV
extern int32_t Tunnelling;         // manual mode: 1 evaporation barrier with radius term, 0 Coulomb barrier
extern double R_Evaporation;       // fm, radius term of the evaporation barrier in manual mode
extern double Energy_in_T;         // mean kinetic energy of an evaporated particle, in daughter temperatures
extern int32_t NPevaporation;      // intervals of the cascade's energy grids
extern double ZdeltaOddEven;       // odd-Z term of fission barriers, MeV (divided by sqrt(A))
extern double NdeltaOddEven;       // odd-N term of fission barriers, MeV (divided by sqrt(A))
extern float EvaporationVelocity;  // 0 quality, 1 fast
extern int32_t EvapUnstableNuclei; // 0 only stable nuclei, 1 unstable ones too

// Radius term of the evaporation barrier in automatic mode (fm):
// tun_a2 x^2 + tun_a1 x + tun_a0 with x = A^(1/3).
extern double tun_a0, tun_a1, tun_a2;

// c0 + c1 x + c2 x^2.
struct QuadraticCoefficients
{
    double c0 = 0, c1 = 0, c2 = 0;
    double Evaluate(double x) const { return c0 + c1 * x + c2 * x * x; }
    bool operator==(const QuadraticCoefficients &o) const { return c0 == o.c0 && c1 == o.c1 && c2 == o.c2; }
};

// Polynomial excitation model: mean and width of the excitation energy by
// prefragment mass (low set) and by removed nucleons (high set), switched by
// a Z or A threshold.
struct AAOptions
{
    int32_t mode = 0; // 0 removed nucleons only, 1 Z threshold, 2 A threshold
    int32_t zThreshold = 0;
    int32_t aThreshold = 0;
    QuadraticCoefficients energyByMass, sigmaByMass;       // low set
    QuadraticCoefficients energyByRemoved, sigmaByRemoved; // high set: EnergyCoef_CB0..2, SigmaCoef_CB0..2

    AAOptions() { SetDefaults(); }
    // The four triples to (0, 3, 0), (0, 2, 0), (0, 13.3, 0), (0, 9.6, 0);
    // mode and thresholds unchanged.
    void SetDefaults();
    bool operator==(const AAOptions &o) const;
};
extern AAOptions ExcitationPolynomial; // the project's record

// The eleven channel switches as the digits 1 and 0 with a blank after the
// fourth and the eighth (the defaults give "1010 1000 110"), in one static
// buffer that the caller reads at once.
const char *ChannelMaskText();

// Depth of the evaporation cascades: the lowest Z a cascade follows, the mode
// of the last-Z question (0 no calculation, 1 and 2 ask, other values go on
// without asking) and the stored answer taken without asking.
extern int32_t LastZToCalculate;
// The state of the long calculations of the plots and scans, read by the
// reaction calculations: 1 idle (at start), 2 while a plot or scan computes,
// 0 after such a calculation was stopped, 3 during the optimum-target scan.
extern int CalculationState;
extern int32_t LastZAskMode;
extern int32_t LastZInput;
// The number of user cross-section windows open (0 when none); the last-Z
// question holds back two of its controls while one is.
extern int32_t CrossSectionDialogOpen;
// Set while an automatic run (Monte-Carlo, fit) is under way: nobody is asked.
extern int32_t UnattendedRunFlag;
