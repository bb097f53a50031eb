// The options record: the one global record of calculation methods, model
// switches, display and plot switches, Monte-Carlo and tool settings. Every
// subsystem reads and writes its fields directly through the global pointer
// OptionsRecord. Field names are the names of their option-file keys; the
// initialisers are the defaults the option-file reader uses for absent keys.
#pragma once

#include <cstdint>

#include "core/state/fission_shell.h"

struct OptionsRecordType
{
    int32_t Reaction = 0; // reaction mechanism index (0 fragmentation, 1 fusion-residue, 2 fusion-fission, 3
                          // Coulomb fission, 4/5/6 abrasion-fission low/middle/high, 7 ...
    int32_t log = 1;      // plot option log of the plot-options dialog
    int32_t ChargeStateMode = 0; // charge-state mode on (non-zero) or off: fragments are carried with one
                                 // charge state per charge-changing stage; picks the point count ...
    int32_t ZmQ_AfterReaction =
        0; // number of electrons (Z-q) of the fragment directly after the reaction; 0 fully stripped
    int32_t ChargeStates =
        1; // plot option: which charge states the plots show (radio choice 0..2 of the plot-options dialog)
    int32_t PlotReaction =
        1; // plot option: which reactions the plots show (radio choice 0..2 of the plot-options dialog)
    int32_t PlotSortSwitch = 1; // switch handed by the plot commands to the per-block ordering of result rows
    int32_t fill = 1;           // plot option fill
    int32_t GoodiesListChoice =
        2; // initial choice of the list of the calculation-utilities dialog (TGoodiesDlg)
    int32_t CrossSection_FitFile = 1; // production cross sections from the parametrisation (0, shown "Fit ")
                                      // or from the user cross-section file (1, shown "File")
    double N_distributions = 50.0;    // number of one-dimensional distributions a plot may hold
    int32_t Animation3d = 1;          // preference from the ini file
    int32_t navigation = 1;           // preference from the ini file
    int32_t Scattering = 0;           // primary-beam scattering: 0 without, 1 with
    int32_t DeltaPeak = 0;            // "Delta peak": 0 without, 1 with
    int32_t AA_show = 0;              // display switch of the abrasion-ablation details
    int32_t SchemeLocation =
        2; // preference from the ini file (placement of the scheme, navigation and animation windows)
    int32_t showDisable = 0;       // disabled blocks are shown
    int32_t sound = 0;             // preference from the ini file
    int32_t ionization_energy = 1; // preference from the ini file: electron binding energies enter ion masses
    int32_t display1 = 3;          // first display selector
    int32_t display2 = 6;          // second display selector
    int32_t ShowFit = 1;           // preference from the ini file
    double threshold = 1e-10;      // display threshold
    int32_t *StageChargeChoices =
        nullptr; // one entry per charge-changing block of the chain, in beam order: the charge-state choice
                 // of the fragment behind that block (its number of ...
    int32_t StageCount = -1; // -1 until the block chain first assigns it; number of entries of
                             // StageChargeChoices: the charge-changing blocks of the chain, at least 1
    int32_t BrhoMaxMean = 1; // rigidity tuning to the distribution: 0 maximum, 1 mean
    int32_t BrhoMaxMeanLeftRight =
        3; // rigidity tuning point: 0 maximum, 1 mean, 2 left edge, 3 right edge (used for fission fragments)
    int32_t ChargeState =
        3; // charge-state model (0 Winger, 1 Leon, 2 Shima, 3 GLOBAL+Winger, 4 GLOBAL+Leon, 5 Schiwietz)
    int32_t VelocityMethod =
        3; // fragment velocity model: 0 constant, 1 Borrel, 2 Rami, 3 convolution, 4 two-body reaction
    int32_t MomentumMethod = 3; // momentum-width model: 0 Goldhaber, 1 Morrissey, 2 Friedman, 3 convolution
    int32_t Symmetry = 1;   // momentum distribution symmetric around half the projectile mass: 1 yes, 0 no
    double Asymmetry = 0.0; // asymmetry of the momentum distribution, per cent
    int32_t Pfaff = 1;      // pick-up correction of the velocity: 1 yes, 0 no
    int32_t ChargeExchange_Pfaff = 1; // charge-exchange correction: 1 exclude, 0 ignore
    int32_t sigma_corr[2] = {0, 0};   // two momentum-width correction switches
    int32_t RamiPrefragment = 1;      // prefragment in the Rami velocity model: 1 yes, 0 no
    int32_t FriedmanMode = 2;         // Friedman model: 0 Qgg, 1 surface, 2 Qgg and surface
    int32_t Apf = 1;                  // prefragment in the Friedman model: 1 yes, 0 no
    int32_t Coulomb_Friedman = 1;     // Coulomb term in the Friedman model: 1 yes, 0 no
    int32_t ConvolutionMethod =
        2; // convolution model: 0 Qgg, 1 surface, 2 excitation energy per abraded nucleon
    double Coef[3] = {3.344, 3.0, 1.0};       // convolution coefficients
    double Shift[3] = {0.1581, 0.1487, -1.0}; // convolution shifts
    int32_t BarrierShape = 1;                 // fusion barrier: 0 classical, 1 quantum-mechanical
    double H_omega = 3.0;                     // barrier curvature, MeV
    int32_t P_CN = 1;                         // probability of compound-nucleus formation used: 1 yes, 0 no
    int32_t UseVanishing = 1;                 // vanishing of the barrier used: 1 yes, 0 no
    int32_t VanishMode = 0;                   // vanishing model: 0 Sierk, 1 Cohen
    int32_t Potential = 1;                    // nuclear potential: 0 Bass, 1 Woods-Saxon
    double WS_V0 = 105.0;                     // Woods-Saxon depth, MeV
    double WS_R0 = 1.12;                      // Woods-Saxon radius parameter, fm
    double WS_a = 0.75;                       // Woods-Saxon diffuseness, fm
    double FusDiffuseness = 1.0;              // fusion diffuseness
    double FingerDiffuseness = 0.01;          // diffuseness of finger slits
    double FingerSuppression = 1e12;          // suppression factor of finger slits
    double FissionBarrierFactor = 1.0;        // factor on the fission barrier
    int32_t CrossSection =
        2; // fragmentation cross-section model (0 abrasion-ablation, 1 EPAX 1, 2 EPAX 2.15, 3 EPAX 2.15 with
           // the user coefficients EPAX_p_*, 4 EPAX 3.1a, 5 FRACS)
    int32_t CrossSectionSR = 1; // cross-section model of secondary reactions (EPAX variants)
    int32_t EnergyLoss = 4;    // stopping-power method (0 Hubert, 1 Ziegler, 2 ATIMA 1.2 with LS, 3 ATIMA 1.2
                               // without LS, 4 ATIMA 1.4)
    int32_t CutEdgeEffect = 1; // edge effect of cuts: 1 yes, 0 no (for extended configurations)
    int32_t AngleTargetStripper = 0;     // display switch for the target and stripper angles
    int32_t SplineOptimalTargetPlot = 0; // spline drawing in the optimal-target plot
    int32_t CheckCfgFiles = 0;           // display switch CheckCfgFiles
    int32_t CheckOptFiles = 0;           // display switch CheckOptFiles
    int32_t ShowLab = 1;                 // preference from the ini file
    int32_t AngularStraggling =
        1; // angular-straggling method (0 formula, 1 ATIMA, 2 radiation-length formula, 3 none)
    int32_t EnergyStraggling =
        1; // energy-straggling method (0 formula with CoefStraggK1/K2, 1 ATIMA, 2 none)
    int32_t EnerStrag_method = 1;   // method of the energy straggling (integration or tables)
    int32_t EnerStrag_shape = 0;    // shape of the energy-straggling distribution: 0 Gauss, 1 Landau-Vavilov
    int32_t equil_thickness = 0;    // method of the equilibrium thickness
    int32_t UseChargeForEnergy = 2; // charge states in the energy-loss calculation: 0 no, 1 yes, 2 automatic
    double EnergyValueForChargeAuto = 30.0; // energy of the automatic choice of UseChargeForEnergy, MeV/u
    int32_t PlotOptionA = 0;                // switch kept for the plot-options dialog only
    int32_t PlotOptionB = 0;                // switch kept for the plot-options dialog only
    int32_t PrintRates = 1;                 // plot-options switch PrintRates
    int32_t TurnTitlePrint = 0;             // "Turn Y-title at 180 degrees" of printed plots (not saved)
    int32_t TurnTitleScreen = 0;            // the same on the screen (not saved)
    double K_Morr = 8.0;                    // Morrissey coefficient, MeV/A (8 MeV/A by default)
    double K_Morr_Half = 8.0; // Morrissey coefficient at a fragment mass of half the projectile mass, MeV/A
    int32_t FisAngDistShape = 0;       // fission angular distribution: 0 isotropic, 1 anisotropic
    int32_t FisMomCutForAngDist = 2;   // momentum cut of the fission angular distribution: 0 not used, 1 only
                                       // for the kinematics matrix, 2 for all
    int32_t FisOddEvenCorrections = 1; // odd-even corrections of fission: 1 use, 0 not
    int32_t FisPostScissionEvaporation = 1; // post-scission evaporation: 1 use, 0 not
    int32_t FisDeexcitFunctionPoints =
        0; // de-excitation function: 0 average de-excitation energy, 1 three points, 2 set by hand
    double FisEXmanually = 20.0;   // excitation energy set by hand
    double FisCSmanually = 1000.0; // cross section set by hand
    double FisCS_Global = 1e-12;   // fission cross-section suppression threshold, global
    double FisCS_TKE = 1e-8;       // fission cross-section suppression threshold, TKE
    int32_t FisTXEmethod = 0; // total excitation energy: 0 from the dissipated energy, 1 from the Q value
    double Fis_f = 0.0035;    // fission f parameter
    double FisBeta1 = 0.625;  // deformation of the light fragment
    double FisBeta2 = 0.625;  // deformation of the heavy fragment
    double FisTKE_d = 2.0;    // d parameter of the Wilkins formula, fm
    int32_t FisBetaFit = 1;   // deformations: 0 by hand, 1 from the fit
    double FisEXsigma = 5.5;  // width of the excitation energy, MeV
    int32_t FissionBarrierMode = 1;      // fission barrier model 0 to 6
    int32_t ShellCorrections = 1;        // shell corrections of the barrier: 1 yes, 0 no
    int32_t OddEvenCorrections = 1;      // odd-even corrections of the barrier: 1 yes, 0 no
    int32_t FB_InOutMax = 2;             // barrier taken 0 inside, 1 outside, 2 maximum
    int32_t ModeForUser = 1;             // barrier mode with user tables, 0 to 2
    double BreakupTemperature050 = 8.0;  // break-up limiting temperature at A=50 (MeV)
    double BreakupTemperature150 = 5.9;  // same at A=150
    double BreakupTemperature250 = 4.7;  // same at A=250
    double BreakupDiffuseness = 0.05;    // diffuseness of the break-up limit
    int32_t DissipationKramers = 0;      // Kramers dissipation: 1 use, 0 not
    int32_t DissipationStepFunction = 1; // step-function dissipation: 1 use, 0 not
    double DissipationBeta = 1.0;        // dissipation coefficient beta
    int32_t HML = 7;           // bits of the abrasion-fission excitation classes shown (high, middle, low)
    int32_t AF_Velocity = 1;   // velocity of the fissile nuclei calculated: 1 yes, 0 no
    double Eboundary1 = 80.0;  // excitation boundary between low and middle, MeV
    double Eboundary2 = 240.0; // excitation boundary between middle and high, MeV
    double Zb_coef = 0.75;     // Z boundary coefficient
    double Nb_coef = 0.8;      // N boundary coefficient
    double CSthreshold = 1e-8; // cross-section threshold of abrasion-fission
    int32_t AA_fast = 0;       // fast abrasion-ablation: 1 yes, 0 no
    double ProtonDecayRadius = 1.17;     // preference from the ini file (decay-model settings)
    int32_t L_1p = 0;                    // preference from the ini file (decay-model settings)
    int32_t L_2p = 1;                    // preference from the ini file (decay-model settings)
    int32_t ProtonDecayUse = 0;          // preference from the ini file (decay-model settings)
    int32_t ProtonDecayCode = 1;         // preference from the ini file (decay-model settings)
    int32_t AlphaDecayModel = 0;         // preference from the ini file (decay-model settings)
    int32_t SpontaneousFissionModel = 4; // preference from the ini file (decay-model settings)
    int32_t ClusterEmissionCode = 1;     // preference from the ini file (decay-model settings)
    double ClusterEmissionRadius = 1.02; // preference from the ini file (decay-model settings)
    int32_t Z_cluster = 6;               // preference from the ini file (decay-model settings)
    int32_t A_cluster = 12;              // preference from the ini file (decay-model settings)
    int32_t ChartSwitch = 0;             // switch of the nuclide-chart options dialog read by the chart cells
    int32_t ShowUnbound = 0;             // preference from the ini file
    int32_t ShowUnknown = 1;             // preference from the ini file
    int32_t DiscoveryHistory = 0;        // preference from the ini file
    int32_t IncludeUnbound = 1;          // preference from the ini file
    double HalflifeThresholdUnbound = 1e-9; // preference from the ini file (seconds)
    double HalflifeThresholdStable = 1e14;  // preference from the ini file (seconds)
    double DecayBranchRatio = 5.0;          // preference from the ini file
    // The two fission shell channels: shell neutron number N (int32), depth dU,
    // C, cpol, width (doubles); the values an option file without the keys
    // gives (the global record starts from FissionShell::SetDefaults).
    FissionShell FissionShell0 = {83, -2.65, 0.7, 0.65, 0.63};
    FissionShell FissionShell1 = {90, -3.8, 0.15, 0.55, 0.97};
    int32_t EquilibriumMode = 0;          // charge states: 0 equilibrium, 1 non-equilibrium
    double UB_Global = 70.0;              // upper energy bound of the GLOBAL code, MeV/u
    int32_t MinZ_Global = 2;              // lowest Z for the GLOBAL code
    int32_t TargetOptimizationMode = 2;   // target optimisation mode
    int32_t ShowTime = 0;                 // show the calculation time
    int32_t ChargeStateOptimizationDebug = 0; // debugging output of the charge-state optimisation; kept in
                                              // no file, off again whenever an option file is read
    int32_t ChargeStateOptimimzation = 1; // charge-state optimisation: 1 yes, 0 no
    int32_t ShowChargeStateOptimum =
        0; // one-shot request: after the next charge-state calculation of one nucleus the charge-state
           // optimum display opens, then the flag returns to 0
    int32_t strag_ang = 1;      // Monte-Carlo switch: angular straggling
    int32_t strag_ene = 1;      // Monte-Carlo switch: energy straggling
    int32_t strag_lat = 0;      // Monte-Carlo switch: lateral straggling
    int32_t MCresolution = 1;   // Monte-Carlo switch: detector resolutions
    int32_t XYresolution = 1;   // Monte-Carlo switch: position resolutions
    int32_t MC_RadialSign = 1;  // Monte-Carlo switch MC_RadialSign
    int32_t defect = 1;         // Monte-Carlo switch: thickness defects
    int32_t charge = 0;         // Monte-Carlo switch: charge-state changes
    int32_t loss_reaction = 1;  // Monte-Carlo switch: losses by reactions
    int32_t reaction_ang = 0;   // Monte-Carlo switch: reaction angles
    int32_t reaction_mom = 0;   // Monte-Carlo switch: reaction momenta
    int32_t ang_acceptance = 1; // Monte-Carlo switch: angular acceptances
    int32_t dp_selection = 0;   // Monte-Carlo switch: momentum selection
    int32_t HighOrder = 1;      // Monte-Carlo switch: higher-order optics
    int32_t CS_use = 1;         // Monte-Carlo switch: cross sections used
    int32_t Envelope_show = 0;  // Monte-Carlo switch: envelope mode
    int32_t Use_bore = 0;       // Monte-Carlo switch: bore apertures
    int32_t XY_orientation = 0; // Monte-Carlo switch: X/Y orientation
    double AZQ_Xsigma = 0.1;    // Monte-Carlo value AZQ_Xsigma of the A, Z, Q identification
    double AZQ_Ysigma = 0.1;    // Monte-Carlo value AZQ_Ysigma of the A, Z, Q identification
    int32_t outside_cikl = 1;   // Monte-Carlo switch outside_cikl
    int32_t outside_sigma = 1;  // Monte-Carlo switch outside_sigma
    int32_t TransformFitMode =
        3; // mode of the smoothing fit in the distribution-set transforms: values 0..2 give the polynomial
           // order used, 3 uses order 2 and corrects around the ...
    int32_t TransformKeepLevel = 1; // when non-zero the transformed values are shifted back so that the value
                                    // at the reference point is unchanged
    double Estart = 10.0;           // nucleon pick-up model parameter
    double Epickup = 7.0;           // nucleon pick-up model parameter
    double Eabrasion = 11.0;        // nucleon pick-up model parameter
    double PickupWidth = 0.64;      // nucleon pick-up model parameter
    double PickupLambda = 1e20;     // nucleon pick-up model parameter
    int32_t PickupMode = 3;         // nucleon pick-up model mode
    int32_t PickupCS = 1;           // nucleon pick-up cross-section option
    int32_t EnvelopeXY = 2;         // preference from the ini file (matrix envelope plot)
    int32_t EnvelopeL = 0;          // preference from the ini file (matrix envelope plot)
    int32_t EnvelopeMatrix = 0;     // preference from the ini file (matrix envelope plot)
    int32_t EnvelopeDimension = 0;  // preference from the ini file (matrix envelope plot)
    int32_t EnvelopeDiagonal = 0;   // preference from the ini file (matrix envelope plot)
    int32_t EnvelopePlotQuads = 0;  // preference from the ini file (matrix envelope plot)
    double AbsErr = 1e-11;          // radiation residues: absolute error tolerance of the ODE solvers
    double RelErr = 0.001;          // radiation residues: relative error tolerance
    double Y_threshold = 1e-10;     // radiation residues: minimum yield
    int32_t model = 0;              // radiation residues: integration model
    int32_t Nimplant = 100;         // radiation residues: points during irradiation
    int32_t Nfinal = 100;           // radiation residues: points during decay
    int32_t NdistPlot = 20;         // radiation residues: maximum number of one-dimensional distributions
    int32_t IsotopesToPlot = 0;     // radiation residues: isotopes to plot (all, radioactive, stable)
    double T12min = 1e-6;     // radiation residues: half-life below which a nucleus counts as unbound (s)
    double T12max = 1e20;     // radiation residues: half-life above which a nucleus counts as stable (s)
    int32_t plot2D = 0;       // radiation residues: 2-D plot axes (Z vs N, Z vs N-Z, Z vs N-2Z)
    int32_t Conservation = 1; // radiation residues: isotope conservation law

    OptionsRecordType() = default;
    OptionsRecordType(const OptionsRecordType &) = delete;
    OptionsRecordType &operator=(const OptionsRecordType &) = delete;
    ~OptionsRecordType() { delete[] StageChargeChoices; }

    // Replaces the per-stage charge-choice array by one of count entries (at
    // least 1), all 0 (fully stripped), and sets StageCount.
    void ResizeStageChargeChoices(int count);
};

// The one instance, valid from start-up stage 1 until the final release.
extern OptionsRecordType *OptionsRecord;
// The instance, or a record of compiled defaults while there is none.
const OptionsRecordType &OptionsOrDefaults();
