// Nuclei: a nucleus with its ionic charge (Celement), the primary beam
// (Cproj) and a nucleus that carries one charge state per selecting stage of
// the separator (Creglage).
//
// Name texts (GetName, Cproj::Title) come back in one buffer shared by every
// nucleus and overwritten by the next call: callers copy them at once.
#pragma once

#include "core/nuclei/element_tables.h"

class Compound;
class Cproj;
class distribution;
class distribution2;
class DistributionSet;
class TransportPlotSource;

class Celement
{
public:
    int Z = 0;                           // proton number; 0 only for the neutron and the photon
    int N = 0;                           // neutron number
    int A = 0;                           // mass number, always Z + N
    int q = 0;                           // ionic charge (a given value <= 0 is stored as Z)
    const char *symbol = ElementSymbols; // the nucleus's two-character cell of ElementSymbols
    double mass = 0;                     // natural atomic mass of the element, u
    bool natural = false;                // stands for the natural element (N may come from the natural mass)
    int oddEven = 0;                     // 2 * (Z odd) + (N odd)

    explicit Celement(int Z = 0, int N = 0, int q = 0, bool natural = false);
    Celement(const Celement &other);
    // The natural element of the material's first ingredient, fully stripped.
    explicit Celement(const Compound &material);
    virtual ~Celement() = default;
    Celement &operator=(const Celement &other);

    // Z < 1 becomes 1 with the natural flag (else 0); N < 0 takes the natural
    // neutron number (natural flag) or 0; q <= 0 means fully stripped.
    void Set(int Z, int N, int q);
    // code = Z * 1000 + N, fully stripped.
    void SetFromCode(int code);
    void SetFromMaterial(const Compound &material);
    // Parses a nuclide name such as "238U", "U" or "58 Ni 28+". The text is
    // changed in place (letter case of the symbol). Unknown symbols give
    // hydrogen.
    void SetFromText(char *text);
    // Stores a mass in u and re-derives N and A from it.
    void SetMass(double m);

    // style: < 10 plain, >= 10 HTML; style % 10 == 7 the symbol alone; style %
    // 10 > 0 adds the ionic charge. keepBlank keeps the padding blank of a
    // one-letter symbol. suffixCode 0..11 adds "_" and the long reaction name,
    // 100..111 the short name as superscript, 777 "[beam]", anything else
    // nothing.
    virtual const char *GetName(int style = 0, bool keepBlank = false, int suffixCode = -1) const;

    bool IsSameNucleus(const Celement &other) const { return Z == other.Z && A == other.A; }
    bool IsNuclide(int A_, int Z_) const { return A == A_ && Z == Z_; }
    // Same Z and A as the primary beam.
    bool IsProjectile() const;
    bool IsOddN() const { return N % 2 != 0; }
    bool IsOddZ() const { return Z % 2 != 0; }
    bool IsEvenN() const { return N % 2 == 0; }
    bool IsEvenZ() const { return Z % 2 == 0; }

    // Mass excess in MeV (or its uncertainty) from the effective mass table; 0
    // for the photon, -777 when no mass table exists or the table has none.
    double MassExcess(bool wantError = false) const;
    // MassExcess / 931.494061 + A, in u; 0 for the photon.
    double AtomicMass() const;
    // Mass in u of the ion of charge q (limited to 0..Z): atomic mass minus q
    // electrons plus, when the ionisation table exists and the option
    // ionization_energy is on (Z <= 110), the binding energy of the removed
    // electrons.
    double IonMass(int q) const;
    // Coulomb barrier in MeV between this nucleus and the other:
    // 1.438 Z1 Z2 / (1.36 (A1^1/3 + A2^1/3) + 0.5).
    double CoulombBarrier(const Celement &other) const;
    // ---- Fusion and emission barriers (reactions/fusion.cpp), MeV and fm ----
    // 1.28 A^(1/3) - 0.76 + 0.8 A^(-1/3).
    double HalfDensityRadius() const;
    // 1.44 Z1 Z2 / (1.22 (A1^(1/3) + A2^(1/3)) + R) of an emitted particle: R is
    // R_Evaporation in manual mode, else EvaporationRadiusTerm(A1 + A2); mode
    // -1 takes the evaporation settings' switch.
    double EvaporationBarrier(const Celement &particle, int mode) const;
    // 1 - VC / Ecm above the Coulomb barrier of the material's first
    // ingredient (Ecm = At Af E / (At + Af), E in MeV/u), else 0.
    double CoulombFactor(const Compound &material, double E) const;
    // Coulomb energy of two deformed touching nuclei: 1.44 Z1 Z2 / ((1 + 2b1/3)
    // 1.16 A1^(1/3) + (1 + 2b2/3) 1.16 A2^(1/3) + d), the lighter taking the
    // option FisBeta1, the heavier FisBeta2, d = FisTKE_d.
    double DeformedCoulombEnergy(const Celement &other) const;
    // DeformedCoulombEnergy, 0 when either Z <= 0.
    double CoulombBarrierChecked(const Celement &other) const;
    // Fusion with the nuclear potential of R. Bass on the radius grid
    // r = j * 0.0500001 fm up to j = 599, at Ecm. Gives the barrier height and
    // radius, the radius of the smallest cross section of the chosen shape and
    // sigma = {chosen shape, classical, parabolic} in mb. shape -1 takes the
    // option BarrierShape (0 classical, 1 parabolic with H_omega). Nothing is
    // changed for Ecm <= 0. makeDistributions fills BassCrossSectionDistribution
    // and BassPotentialDistribution over the grid.
    static void BassFusion(const Celement &projectile, const Celement &target, double Ecm, double &barrier,
                           double &radiusAtMinimum, double &barrierRadius, double sigma[3], double Q,
                           int shape, bool makeDistributions);

    // ---- Properties from masses (core/nucleardata/nuclear_properties.cpp) ----
    // Mass method code m: -9999..9999 names table m / 100 of the mass-table
    // set (1 user, 2 effective, else the data-base table); any other code the
    // liquid-drop formula of variant m % 100. All values in MeV; -777 missing.
    // Mass excess of (A, Z) by the method; 0 (error 0) for A <= 0. A formula
    // mass has error 0.
    double MassExcessOfAZ(int A, int Z, double *error, int method) const;
    double MassExcessByMethod(double *error, int method) const;
    // Total binding energy of (A, Z); a formula value has error -777.
    double BindingEnergyByMethod(int A, int Z, double *error, int method) const;
    // Coulomb barrier of the emission of a proton (kind 1), of a Z = 2, N = 0
    // pair (kind 2) or of an alpha (kind 4) from this nucleus; 0 otherwise.
    double EmissionBarrier(int kind) const;
    // Mass-derived quantity by type 0..31 (see MassQuantity); a negative
    // method means 201 (the effective table); dataBase takes values straight
    // from the nuclide data base where it has them (Q(EC), which it does not
    // keep, from its two stored mass excesses: -777 unless both are there).
    double MassDerivedValue(int type, double *error, int method, bool dataBase) const;
    // Binding-energy difference dBE along the isotope chain (variant 0..2).
    double DeltaBindingEnergy(double *error, int variant) const;
    double NeutronOddEvenCorrection() const;
    double ProtonOddEvenCorrection() const;
    // Q of beam (+ target) -> this fragment + partner: Qgg with the target, Qg without.
    double ReactionQValue(double *error, bool includeTarget, bool neutronCorrection,
                          bool protonCorrection) const;
    double ProjectileQValue(double *error, bool neutronCorrection, bool protonCorrection) const;
    double FragmentationQValue() const;

    // Fission barrier in MeV at angular momentum L (hbar) by model 0..6
    // (reactions/fission_barrier.h: the free function FissionBarrier).
    double FissionBarrier(int L, double factor, int model, bool noFallback) const;
    // Shares the excitation E (MeV) of a fission-fragment pair between this
    // nucleus and its partner by their level-density parameters and
    // ground-state pairing shifts, with the deformation energies at scission
    // when the options take the excitation from dissipation
    // (reactions/fission_cs.cpp).
    void ShareExcitation(const Celement &partner, double E, double *E_this, double *E_partner) const;

    // ---- Level physics of the statistical de-excitation (reactions/statistical_deexcitation.cpp) ----
    // saddle selects the saddle-point variant used by fission. Energies in MeV.
    // Pairing shift k Delta / sqrt(A), k = 2 even-even, 1 odd-A, 0 odd-odd,
    // when the settings switch pairing on (force: always, ground state).
    double PairingShift(bool saddle, bool force) const;
    // Level-density parameter (1/MeV) at E with optional shell damping.
    double LevelDensityParameter(double E, bool saddle, bool withShell) const;
    // Fermi-gas level density (1/MeV) with its low-energy branch.
    long double LevelDensity(double E, bool saddle, bool noPairing) const;
    // Nuclear temperature at E and its inverse.
    double Temperature(double E, bool saddle) const;
    double EnergyAtTemperature(double T, bool saddle) const;
    // Excitation that this daughter keeps when U is shared with a particle
    // that carries Energy_in_T daughter temperatures.
    double ExcitationAfterEmission(double U) const;
    // Odd-even term of the fission barrier.
    double FissionOddEvenShift() const;

    // ---- Fragment reaction kinematics (reactions/fragment_kinematics.cpp) ----
    // Velocity of the fragment over the beam's after the reaction in the
    // material by velocity model 0..5 (10: centre of mass); with the two-body
    // flag and VelocityExceed = 1 a fragmentation ratio above the two-body
    // value at 0 degrees is lowered to it; never below the centre-of-mass
    // ratio; fusion gives Mb / (Mb + Mt), mechanisms 3 to 7 give 1, skip 1.
    static double VelocityRatioInMaterial(const Cproj &beam, const Celement &fragment, double E, int model,
                                          bool twoBody, const Compound &material, bool skip);
    // The Morrissey model through VelocityRatioByModel.
    static double VelocityRatio(const Cproj &beam, const Celement &fragment, double E);
    // The single models of this fragment made from the beam at E MeV/u.
    // Borrel: sqrt(1 - (Mb - M) B / (E M)) + ShiftVV0 (V. Borrel et al., Z. Phys. A 314 (1983) 191).
    double BorrelVelocityRatio(const Celement &beam, double E) const;
    // Rami: sqrt(1 - 2 E* / (E A)), E* of the surface model, 0.01 below 0.
    double RamiVelocityRatio(const Celement &beam, double E) const;
    // Morrissey: momentum loss K per removed nucleon (D. J. Morrissey, Phys. Rev. C 39 (1989) 460).
    double MorrisseyVelocityRatio(const Celement &beam, double E) const;
    // Velocity factor of a fragment with n picked-up nucleons (this is the beam).
    double PickupVelocityFactor(int n, double E) const;
    // The nucleus of mass Ab - Af on the beam's line of removed protons per
    // removed neutron; false (partner untouched) when Af >= Ab / 2.
    bool SymmetricPartner(const Celement &beam, Celement &partner) const;
    // ParallelMomentumWidth with the options' method and the corrections; skip gives 0.
    static double LongitudinalMomentumWidth(const Celement &fragment, bool skip);
    // Sigma of the transverse momentum (K. Van Bibber et al., Phys. Rev. Lett.
    // 43 (1979) 840); parallel receives the parallel width.
    static double TransverseMomentumWidth(const Celement &fragment, bool skip, double &parallel);
    // The convolution model's parallel momentum distribution at E (symmetry
    // mode -1 takes the option, velocity factor v); fills ParallelMomentumDist
    // and ConvolutionResults and returns the distribution.
    static distribution &ParallelMomentumDistribution(const Celement &fragment, double E, int mode, double v);
    // p_f / p_P sqrt((Ap - Af) q^2 + sigma^2): the evaporation from prefragment to fragment.
    static double AddEvaporationWidth(const Celement &prefragment, const Celement &fragment, double sigma);
    // Momentum width of a fusion residue from the recoils of the evaporated nucleons.
    static double FusionResidueMomentumWidth(const Celement &compound, const Celement &residue, double Ex);
    static double ResidueWidthOrZero(const Celement &compound, const Celement &residue, double Ex);
    // Velocity spread of the momentum asymmetry option at E for a momentum spread dp.
    static double MomentumSpreadFromEnergy(const Celement &ion, double E, double dp);
    // Limiting-temperature correction (reactions/prefragment_model.cpp): an
    // excitation whose temperature T exceeds the limiting temperature T_lim of
    // this mass is lowered to the energy at T_lim + 0.03 (T - T_lim).
    double LimitExcitationByTemperature(double E) const;
    // With ApplyLimitTemp on and a positive mean: the mean is limited and the
    // width scaled by the same ratio, which is returned; else 0.
    double ThermalizeExcitation(double &mean, double &sigma) const;

    // Thickness (mg/cm2) after which this ion's charge states are in
    // equilibrium at E MeV/u (defined with the GLOBAL charge-state code):
    // by GLOBAL in the target element Zt of atomic mass At, or from capture and
    // K-ionisation cross sections in the target's first ingredient; -777 when
    // it cannot be given.
    double EquilibriumThicknessGlobal(double E, int Zt, double At) const;
    double EquilibriumThicknessFromCrossSections(double E, const Compound &target) const;

    // Momentum of this ion (mass IonMass(q) at its stored charge, rest energy
    // E0 = M * 931.494061 + extra); E in MeV/u, p in MeV/c, signs carried.
    double MomentumFromEnergy(double E, double extra = 0) const;
    double EnergyFromMomentum(double p, double extra = 0) const;
    double MomentumFromBeta(double beta, double extra = 0) const;
    double BetaFromMomentum(double p, double extra = 0) const;
    // Momentum per charge in GeV/c (divided by q when q > 1).
    double MomentumPerCharge(double E, double extra = 0) const;
    double EnergyFromMomentumPerCharge(double pq, double extra = 0) const;

    // Momentum distributions carried to other variables (distribution_conversions.cpp):
    // the velocity ratio beta / betaRef (betaRef outside (0, 1) becomes
    // 0.9999999) and the velocity in cm/ns, normalized to a peak of 1.
    void DistributionMomentumToVelocityRatio(const distribution &source, distribution &target,
                                             double betaRef) const;
    void DistributionMomentumToVelocity(const distribution &source, distribution &target) const;

    // Energy width (MeV/u) of ions of energy E after the layer: energy
    // straggling (divided by the option StragglingDecrease when reduced),
    // the layer's thickness error and extraWidth added in quadrature; 0 when
    // the ion may stop within the thickness error. traversed receives the
    // thickness actually crossed (mg/cm2). In range_distributions.cpp.
    double EnergySpread(const Compound &layer, double E, double extraWidth, double &traversed,
                        bool reduced) const;
    // EnergySpread at the representative energy of the distribution (RangeWindowEnergy); 0 when that is 0.
    double EnergySpreadAfterLayer(const Compound &layer, const distribution &energyDistribution,
                                  double extraWidth, bool reduced) const;

    // ---- Energy loss in matter (matter/stopping/). E in MeV/u, thicknesses and
    // ranges in mg/cm2 along the path, stopping powers in MeV per mg/cm2. ----
    double StoppingPowerAtima14(double E, const Compound &target) const;
    // 0 when E <= 0.
    double Range(double E, const Compound &target) const;
    // 0 when E <= 0 or when the ion stops inside t; E itself when t = 0 or Z <= 0.
    double EnergyAfter(double E, const Compound &target, double t) const;
    // One-dimensional angular sigma in mrad (at most 174); method -1 = option "AngularStraggling".
    double AngularStraggling(double E, Compound &target, double t, int method = -1) const;
    double PdgAngularStraggling(double E, Compound &target, double t) const;
    // Lateral spread in mm behind t.
    double LateralStraggling(double E, Compound &target, double t, int method = -1) const;

    // ---- Nuclear data (defined in core/nucleardata/) ----
    // Positions the nuclide data base on this nucleus's record; false when it
    // has none (never found for Z above 129).
    bool FindInNuclideDataBase() const;
    // Half-life in seconds from the nuclide data base: 1e20 for a stable
    // nucleus, -777 when missing, unbound, unknown or private. error receives
    // its error (may be null); text (may be null) receives the note of a
    // "private" entry. Sets LastStableAbundance and HalfLifePrivateFlag.
    double DataBaseHalfLife(double *error, char *text = nullptr) const;
    // A value straight from the nuclide data base by mass-quantity type (0
    // S(n), 1 S(2n), 2 S(p), 3 S(2p), 4 Q(alpha), 5 Q(beta-), 7 half-life, 8
    // mass excess, 9 binding energy, 10 binding energy per nucleon); -777 when
    // missing; error -777 when unknown.
    double DataBaseValue(int type, double *error) const;
    // Number of isomer records of this nucleus with the isomer data base
    // positioned on the chosen one (position in/out, from 1); -1 none, -7 a
    // record cannot be read.
    int FindIsomers(int &position) const;
    // -1 isomer data base closed, -2 nucleus off the chart, else FindIsomers(1).
    int IsomerCount() const;

    // ---- Decay half-life models (core/nucleardata/half_life_models.cpp), seconds, -777 none ----
    // Alpha decay by model 0..4 (0 the alpha half-life table, 1..3 closed
    // formulas, 4 the data base); Q(alpha) from the effective masses.
    double AlphaHalfLife(int model) const;
    // Proton radioactivity from the one- and two-proton emission widths; text
    // (null or DecayModeTextSize characters) receives the energetic decay text.
    double ProtonHalfLife(char *text = nullptr) const;
    // Spontaneous fission by formula 0..5 (4 the largest of 0..3).
    double SpontaneousFissionHalfLife(int formula) const;

    // ---- Energetic decay modes and half-lives (core/nucleardata/decay_modes.cpp) ----
    // Energetic decay code from the effective masses (see decay_modes.h);
    // text (null or DecayModeTextSize characters) receives "stable", "Decays:
    // Alpha, Beta-, Beta+" or "1n  unbound"; q (null or ten values) the values
    // of SharedQValues.
    int EnergeticDecayModes(char *text, double *q) const;
    // Energetic code 1 to 4 or 7; the code is handed back (code may be null).
    bool IsParticleUnbound(int *code) const;
    // Half-life (s) of a source (HalfLifeSource); -777 none, at most 1e20.
    // With the energetics check a missing value is replaced from the open
    // decays. error (may be null) receives the error, -777 unknown.
    double HalfLifeByModel(int source, bool energeticsCheck, double *error) const;
    // 1 on the decay-mode chart, else 1 + the first source 0..2 with a value,
    // 4 for a proton-model value of at most 1e19 s, else 0.
    int HalfLifeSourceIndex() const;
    // Half-life (s) by source: data base, models, or data base with models in
    // reserve; text (may be null) receives the note of a private entry.
    double HalfLifeEstimate(int source, char *text, double *error) const;
    // Half-life (s) of (Z, N) for the decay network and decay mode (chart
    // code 0..18); mode 16 chooses the mode from the energetics. -777 none,
    // at most 1e20.
    static double DecayNetworkHalfLife(int Z, int N, int &mode);

    // The nucleus's rate over all its calculated mechanisms as a share of
    // their production rates, in per cent (-777 when nothing is calculated);
    // withMissingClasses estimates the enabled abrasion-fission classes not
    // calculated from those that are (transmission/fragment_driver.cpp).
    double MechanismSharePercent(bool withMissingClasses) const;
    // Thickness (mg/cm2) of the production target through which this
    // fragment, made at the target's entrance, or the beam, before making it
    // at the exit, still leaves with the energy needed to cross every matter
    // block up to the end block and arrive there with 0.001 MeV/u
    // (transmission/target_matter.cpp).
    double OptimalTargetThickness() const;
    // Sum of the positive target cross sections (mb) of the nucleus over the
    // enabled abrasion-fission classes; a sum below 1e-98 but not below 1e-99
    // is 1e-99.
    double AbrasionFissionTotalCS() const;

    // Codes of the chart maps (0 off the chart; -1 for Z = N = 0).
    int DecayModeCode() const;
    int DiscoveryCode() const;
    int WorkingMapCode() const;
    void SetDecayModeCode(int code) const;
    void SetDiscoveryCode(int code) const;
    // Index of this nucleus in IsomerFileList, -1 when absent.
    int IsomerFileListIndex() const;

    // Shell and light-nucleus corrections of the liquid-drop formula (variant 2).
    double LiquidDropShellTerm() const;

    // ---- Outside nuclear-data web pages of the nucleus, opened in the
    // system's browser (core/nucleardata/nuclide_pages.cpp) ----
    void OpenNndcChartPage() const;
    void OpenJaeaNuclidePage() const;
    void OpenNndcElementPage() const;
    void OpenToriNuclidePage() const;

protected:
    // The shared name buffer of every nucleus.
    static char nameBuffer[1024];
    // Natural neutron number of Z from its atomic weight (exactly .5 rounds
    // down); also sets mass, which becomes Z when the weight does not exceed Z.
    static int NaturalN(int Z, double &mass);
};

// The primary beam.
class Cproj : public Celement
{
public:
    double energy = 0;                  // MeV/u
    double intensity[4] = {0, 0, 0, 0}; // enA, pnA, pps, kW
    int intensityUnit = 1;              // 0 enA, 1 pnA, 2 pps, 3 kW: the unit the user gave (master)
    double rfFrequency = 20;            // MHz
    double bunchLength = 1;             // ns

    Cproj(int Z, int N, int q, double energy, double intensity, int unit);
    Cproj(const Cproj &other);
    Cproj &operator=(const Cproj &other);
    ~Cproj() override = default;

    // Stores value in the given unit (the master) and derives the other three.
    void SetIntensity(double value, int unit);
    // A new nucleus: the intensity is re-derived from the master value.
    void SetNucleus(const Celement &nucleus);
    void Set(int Z, int N, int q);
    // The master value with its unit ("1.5 pnA", "6.2e+009 pps"); returns buffer.
    char *IntensityText(char *buffer) const;
    // "name (energy MeV/u)" in the shared name buffer; style 1 plain, else HTML.
    const char *Title(int style) const;
    // Voltage in kV through which an ion of charge q reaches this energy.
    double SourceVoltage() const;
};

// A nucleus with one ionic charge per selecting stage of the separator. The
// stage count follows the options record's count (-1 until the block chain
// first sets it: then no array exists).
class Creglage : public Celement
{
public:
    int *stageCharges = nullptr; // owned, one ionic charge per stage
    int stageCount = -1;         // length of stageCharges; -1 while no array exists
    bool beamFlag = false;       // the unreacted primary beam

    explicit Creglage(int Z = 1, int N = -1, int q = -1);
    explicit Creglage(const Celement &nucleus);
    Creglage(const Creglage &other);
    Creglage &operator=(const Creglage &other);
    ~Creglage() override;

    const char *GetName(int style = 0, bool keepBlank = false, int suffixCode = -1) const override;
    virtual void SetBeamFlag(bool flag);
    // The flag stands only while Z and A equal the primary beam's; otherwise
    // it is cleared and the answer is false.
    virtual bool GetBeamFlag();
    // Energies (MeV/u) of this fragment (the velocity model told the beam flag) made by the beam in the production
    // target (transmission/reaction_in_target.cpp): the lowest and highest
    // behind the target (and with the stripper flag behind the stripper),
    // their middle, and the energy of a fragment made in the middle of the
    // target. A window narrower than 1e-5 MeV/u becomes mean +- 5e-6.
    void EnergyWindowAfterTarget(double &low, double &high, double &mean, double &midProduction,
                                 bool withStripper);

    // A new nucleus with every stage fully stripped; beam flag off.
    void SetNucleus(const Celement &nucleus);
    void Set(int Z, int N, int q);
    // Reallocates the stages with the current global count (at least 1), every
    // charge Z.
    void ResizeStages();
    // ResizeStages only when the count differs from the global count.
    void EnsureStages();
    // Stage charge i = Z - (electrons of stage i in the options record), at least 1.
    void SetChargesFromZminusQ();
    // Every stage charge = q limited to 1..Z.
    void SetAllCharges(int q);
    // Parses a stored name with stage charges, such as "238U 92+91+90+".
    void SetFromText(char *text);
    // A momentum distribution over the electric rigidity (V) of charge q, with
    // the fully stripped ion mass; normalized to a peak of 1.
    void DistributionMomentumToErho(double q, const distribution &source, distribution &target) const;
    // Turns an energy distribution (MeV/u) into the distribution of the total
    // energy lost in the layer (MeV), broadened by the energy width; returns
    // that width in MeV. signedLoss follows stopped ions with negative
    // energies for the missing thickness. In range_distributions.cpp.
    double EnergyLossDistribution(const Compound &layer, distribution2 &energyDistribution, double extraWidth,
                                  bool signedLoss) const;
    // Same Z and A, same beam-flag answers and the same stage charges.
    bool IsSame(Creglage &other);

    // The options record's stage count (-1 when there is none yet).
    static int GlobalStageCount();

    // ---- Transmission engine (transmission/) ----
    // The transport and its steps in the production target and the stripper
    // fill the fragment's result row: a calculated fragment (Ccalc) carries
    // them out. A fragment without a row has nothing to carry: it counts as
    // not produced (0, false).
    virtual double Transport(TransportPlotSource *plot, DistributionSet *request, int unused, bool withRate,
                             bool freshRow);
    virtual bool CalculateAndStore(bool freshRow);
    virtual double ReactionInTarget();
    virtual double TargetMatter(bool crossSections);
    virtual double StripperMatter();
    // The square distributions of those steps: the exit energies of the
    // fragment made at the target's depth points, uniform in depth, into
    // energy (its mean into meanExitEnergy), returning the fraction of
    // depths from which it leaves; and its energies behind the stripper
    // (with the mean entering it), returning the fraction at positive energy.
    virtual double Carre(double &meanExitEnergy, distribution &energy);
    virtual double CarreStrip(double &meanExitEnergy, distribution &energy, double &meanEntranceEnergy);
    // Adds this fragment with its row (a zeroed row of the current mechanism
    // for a fragment without one) to the result table, or, when a row of the
    // same nucleus, charges and current mechanism exists, leaves that row's
    // values; then the row's reaction code := the current mechanism and
    // every value from column 6 on within [0.999, 1.0001) becomes 1.
    void StoreResult();

    // ---- Energy loss in matter (matter/stopping/energy_loss.cpp); method -1 = option "EnergyLoss" ----
    double StoppingPower(const Compound &target, double E, int method = -1) const;
    double ComputeStoppingPower(const Compound &target, double E, int method = -1) const;
    double StoppingPowerHubert(double E, const Compound &target) const;
    double StoppingPowerZiegler(double E, const Compound &target) const;
    double ElectronicStoppingZiegler(double E, const Compound &target) const;
    double NuclearStoppingZiegler(double E, const Compound &target) const;
    double NuclearStoppingOnElement(int Z2, double M2, double E) const;
    double StoppingPowerAtima12(double E, const Compound &target, bool lindhardSorensen) const;
    double SignedRange(double E, const Compound &target) const;
    double EnergyFromRange(double R, const Compound &target) const;
    // The residual energy behind the target's own thickness (mg/cm2 along the tilted path).
    double EnergyAfterTarget(double E, const Compound &target) const;
    // Residual energy that goes negative (an energy deficit) instead of stopping at 0.
    double EnergyAfterSigned(double E, const Compound &target, double t) const;
    double RangeStraggling(double E, const Compound &target) const;
    void SelectRangeTable(const Compound &target) const;
    void BuildRangeTable(const Compound &target) const;
    double RangeFromTable(double E, const Compound &target) const;
    double EnergyFromRangeTable(double R, const Compound &target) const;
    double EnergyFromRangeHinted(double R, int &start) const;
    double EnergyAfterFromTable(double E, const Compound &target, double t) const;
    double RangeStragglingFromTable(double E, const Compound &target) const;
    // Range increment (mg/cm2) of the reference ion over range-grid interval i (1..267, from point i-1
    // to i), 0 outside; with stragglingIncrement also that interval's range-straggling increment. The
    // cached range tables are left as they are.
    double IntegrateRangeInterval(int i, const Compound &target, double *stragglingIncrement = nullptr) const;

    // ---- Straggling (matter/stopping/straggling.cpp) ----
    // Energy-straggling variance per mg/cm2 (MeV^2); method -1 = option "EnergyStraggling".
    double StragglingRate(double E, const Compound &target, int method = -1) const;
    // Sigma of the energy (MeV/u) behind t; way -1 = option "EnerStrag_method".
    double EnergyStraggling(double E, const Compound &target, double t, int method = -1, int way = -1) const;
    double EnergyStragglingFromRange(double E, const Compound &target, double t) const;
    double EnergyStragglingStepwise(double E, const Compound &target, double t, int method = -1) const;

    // ---- Charge states (matter/stopping/charge_states.cpp) ----
    // Fills ChargeStateFractions with the distribution behind the target; returns the mean charge.
    double ChargeStateDistribution(double E, const Compound &target, bool forceEquilibrium) const;
    double MeanCharge(double E, const Compound &target, double &sigma, bool forceEquilibrium) const;
    double DefaultChargeStateDistribution() const;
    int RandomChargeState(double E, const Compound &target, int qIn, bool forceEquilibrium) const;

    // ---- Charge estimate (transmission/charge_estimate.cpp) ----
    // The scale k with which ChargeFromEnergyLoss gives this fragment's own Z
    // at velocity beta and energy loss dE (MeV): 0 unless 0 < beta < 1 and
    // dE > 0, or when d(beta) <= 0.
    double ChargeScaleFactor(double beta, double dE) const;

private:
    void CopyStagesFrom(const Creglage &other);
};
