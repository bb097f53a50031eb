// Statistical de-excitation of a hot nucleus: the partial widths and
// branching ratios of eleven decay channels (1n, 2n, 1p, 2p, alpha, d, t,
// 3He, fission, break-up, gamma) in the Weisskopf-Ewing picture with
// Dostrovsky inverse cross sections, the Bohr-Wheeler fission width with
// optional dissipation, a Fermi-function break-up above a limiting
// temperature and gamma emission through the giant dipole resonance.
//
// The level physics shared by the reaction models (pairing shift,
// level-density parameter, Fermi-gas level density, temperature) are members
// of Celement declared in core/nuclei/element.h and defined here. Level
// densities and widths are long double; exponents are capped at 500 in the
// Fermi-gas exponent, 709 for double and 11356 for long double exponentials.
#pragma once

#include "core/distributions/math_helpers.h" // SafeExp, MakeExpandingGrid
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "reactions/reaction_settings.h"

// One decay channel: its name, the emitted nucleons, the spin factor and the
// mass-quantity type of its threshold (-1 for fission, break-up and gamma).
struct DecayChannel
{
    const char *label;
    int emittedZ, emittedN;
    int spinFactor;
    int thresholdType;
};
enum DecayChannelIndex {
    Channel1n = 0,
    Channel2n,
    Channel1p,
    Channel2p,
    ChannelAlpha,
    ChannelD,
    ChannelT,
    Channel3He,
    ChannelFission,
    ChannelBreakup,
    ChannelGamma
};
extern const DecayChannel DecayChannels[DecayChannelCount];

// Mass number times AtomicMassUnitMeV (core/nuclei/kinematics.h) is a channel's DaughterMass (MeV).
// r0^2 / (pi (hbar c)^2) for r0 = 1.5 fm (MeV^-2): the constant of the Weisskopf prefactor.
constexpr double WeisskopfConstant = 1.839328861e-5;

// Celement::LevelDensityParameter of one nucleus at many energies: what does
// not depend on the energy (the bare parameter, the pairing shift, the shell
// energy and its damping) is taken once, for the same numbers.
class LevelDensityParameterCurve
{
public:
    LevelDensityParameterCurve() = default;
    LevelDensityParameterCurve(const Celement &nucleus, bool saddle, bool withShell);
    double operator()(double E) const { return At(E, saddle); }
    // The parameter at E of the ground state or of the saddle point, whichever
    // the curve was made for.
    double At(double E, bool atSaddle) const;

private:
    double bare = 0, pairing = 0, damping = 0, shell = 0, saddleFactor = 1;
    bool damped = false, saddle = false;
};

// The settings the level physics of Celement read (reaction_settings.h).
struct LevelDensitySettings
{
    int32_t manualMode = -1, aPairing = 0;
    int16_t stateDensityMode = 0;
    double deltaEvaporation = 0, deltaFission = 0;

    static LevelDensitySettings Current();
    bool operator==(const LevelDensitySettings &o) const
    {
        return manualMode == o.manualMode && aPairing == o.aPairing &&
               stateDensityMode == o.stateDensityMode && deltaEvaporation == o.deltaEvaporation &&
               deltaFission == o.deltaFission;
    }
};

// The level physics of one nucleus (Celement::LevelDensity, Temperature,
// ExcitationAfterEmission and EmissionIntegral, which are made of it) at many
// energies: the parameter curve with the shell correction, the pairing
// shifts and the branch of the level density taken once, for the settings as
// they stand when it is made; the same numbers as the members.
class LevelDensityModel
{
public:
    LevelDensityModel() = default;
    explicit LevelDensityModel(const Celement &nucleus);
    double Parameter(double E, bool saddle) const { return curve.At(E, saddle); }
    long double Density(double E, bool saddle, bool noPairing) const;
    double Temperature(double E, bool saddle) const;
    double ExcitationAfterEmission(double U) const;
    long double EmissionIntegral(double U, bool fission) const;
    // Density and Temperature at E given a = Parameter(E, saddle) (for E
    // above 1e-10; the temperature reads a only where it needs it).
    long double DensityWith(double E, bool saddle, bool noPairing, double a) const;
    double TemperatureWith(double E, bool saddle, double a) const;

private:
    LevelDensityParameterCurve curve;
    double pairingShift[2] = {}; // PairingShift(saddle, false) of the ground state and of the saddle point
    bool densityPairing = false; // the level density's pairing and its low-energy limit k / a
    double densityK = 4.6875;
};

// A nucleus with the decay data of every channel at angular momentum L.
class SCelement : public Celement
{
public:
    int L = 0;                                   // angular momentum (hbar), for the fission barrier
    double Threshold[DecayChannelCount] = {};    // MeV; -777 or 777 when a mass is missing
    double DaughterMass[DecayChannelCount] = {}; // MeV; 0 marks a closed channel
    double LowestThreshold = 1e50;               // lowest threshold + barrier of the particles and fission
    double LowestSeparation = 1e50;              // lowest particle threshold
    double LowestParticleThreshold = 1e50;       // lowest particle threshold + barrier
    double NeutronSeparation = 0;                // S(n) as set up
    double Barrier[DecayChannelCount] = {};      // Coulomb barrier of the charged particles, MeV
    double Branching[DecayChannelCount] = {};    // of the last DecayWidths
    double DaughterExcitation[DecayChannelCount] = {}; // MeV, of the last DecayWidths
    double Available[DecayChannelCount] = {};          // E - threshold - barrier of the last DecayWidths
    double Prefactor[DecayChannelCount] = {};          // Weisskopf prefactor K
    long double Width[DecayChannelCount] = {};         // partial widths of the last DecayWidths, MeV
    int Key = 0;                                       // Z * 1000 + N

    // The nucleus (natural flag on, fully stripped) with its decay data.
    SCelement(int Z, int N, int L);
    SCelement(const Celement &nucleus, int L);
    ~SCelement() override = default;

    // Resets the nucleus to (Z, N) when reinit is set, then computes the decay
    // data of all channels.
    void Setup(int Z, int N, int L, bool reinit);
    void SetupFrom(const Celement &nucleus, int L, bool reinit) { Setup(nucleus.Z, nucleus.N, L, reinit); }
    void ComputePrefactors();
    // Partial widths, branching ratios, available and daughter energies at
    // the excitation energy E (MeV); returns the total width without
    // break-up. Mode 0 leaves fission and gamma out; other modes treat every
    // switched-on channel.
    long double DecayWidths(double E, int mode);
    // The same with hottest = EnergyAtTemperature(20, false), the energy at
    // which the widths stop growing, given by a caller that asks at many
    // energies.
    long double DecayWidths(double E, int mode, double hottest);
    // Gamma emission integral at E; with belowThreshold only the transitions
    // that end below every particle and fission threshold.
    long double GammaIntegral(double E, bool belowThreshold) const;

private:
    // The level physics of this nucleus and of the daughters of the particle
    // channels, made when the widths are first asked for and again when the
    // nucleus or the settings they were made for have changed.
    void PrepareLevels();
    // The daughter's of particle channel c, made at its first use.
    const LevelDensityModel &DaughterLevels(int c);
    LevelDensityModel levels, daughterLevels[ChannelFission];
    bool daughterMade[ChannelFission] = {};
    LevelDensitySettings levelSettings;
    int levelKey = -1; // Z * 1000 + N of the models (-1: none)
    // The last level density of the widths' denominator and the last gamma
    // integral, with what they were taken at: below the lowest threshold
    // every energy asks for the same ones.
    double densityAt = -1, gammaAt = -1, gammaThreshold = 0;
    int gammaPoints = -1;
    long double densityKept = 0, gammaKept = 0;
};

// 0 for E <= 1e-10, else nucleus.Temperature(E, saddle).
double NuclearTemperature(const Celement &nucleus, double E, bool saddle);
// T^2 rho of the daughter at U for particles; T rho (1 - exp(-U/T)) at the
// saddle point for fission (Bohr-Wheeler).
long double EmissionIntegral(const Celement &daughter, double U, bool fission);
// Photo-absorption cross section (mb) of the giant dipole resonance at the
// gamma energy eps (MeV): a Lorentzian of peak 2.5 A mb at E0 = 40.3 A^-0.2
// MeV with width 0.3 E0.
double GdrAbsorptionCS(double A, double eps);
// Limiting temperature (MeV) of break-up at mass A, at least 2 MeV.
double LimitingTemperature(double A);
// Transient time of fission (s) for the barrier Bf and temperature T.
double FissionTransientTime(double Bf, double T);
// Odd-even term of fission barriers of (Z, N), MeV.
double FissionOddEvenShift(int Z, int N);

// Radius term (fm) of the evaporation barrier of a particle and its daughter
// of together A nucleons: tun_a2 x^2 + tun_a1 x + tun_a0 with x = A^(1/3).
double EvaporationRadiusTerm(double A);
