/*
 * Computes how an excited nucleus divides its decay among particle emission, fission, break-up and
 * gamma emission. LevelDensityParameterCurve feeds LevelDensityModel, which supplies densities,
 * temperatures and emission integrals; several Celement members build such a model for a single
 * call. SCelement::Setup fills thresholds, barriers and prefactors, and DecayWidths then combines
 * them with the models of the nucleus and its daughters into widths and branching ratios. The
 * level physics reads global settings, so SCelement remakes its kept models when those settings or
 * (Z, N) change. Each DecayWidths call overwrites the results of the one before.
 */
#include "reactions/statistical_deexcitation.h"

#include "core/distributions/distribution.h"
#include "core/distributions/math_helpers.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclear_properties.h"
#include "core/state/options_record.h"
#include "reactions/fusion.h"

#include <algorithm>
#include <cmath>

// The rows must stand in the order of DecayChannelIndex, because the enum values index this table
// and every per-channel array of SCelement. Fission, break-up and gamma emit no nucleons here, so
// the tests on the daughter's Z and N treat them as leaving the nucleus whole.
const DecayChannel DecayChannels[DecayChannelCount] = {
    {"1n", 0, 1, 2, MqS1n},   {"2n", 0, 2, 2, MqS2n}, {"1p", 1, 0, 2, MqS1p}, {"2p", 2, 0, 2, MqS2p},
    {"a", 2, 2, 1, MqQalpha}, {"d", 1, 1, 2, MqSd},   {"t", 1, 2, 2, MqSt},   {"3he", 2, 1, 2, MqS3He},
    {"Fis", 0, 0, 1, -1},     {"Brkup", 0, 0, 1, -1}, {"Gamma", 0, 0, 1, -1}};

namespace {

bool ManualMode()
{
    return Mode_Apf_manual == 1;
}

// Pairing counts: manual mode with a level-density model above 0, or
// automatic mode above A_Pairing.
bool PairingOn(int A)
{
    return ManualMode() ? StateDensityMode > 0 : A > A_Pairing;
}

// Shell damping counts: manual mode with model 2, or automatic mode above A_Pairing.
bool ShellDampingOn(int A)
{
    return ManualMode() ? StateDensityMode == 2 : A > A_Pairing;
}

// A^(2/3) and A^(4/3) of the whole mass numbers up to 399 as std::pow gives them (the same
// numbers, looked up: the cascades ask for them at every step); other values computed.
struct MassNumberPowers
{
    static constexpr int Count = 400;
    double twoThirds[Count], fourThirds[Count];
    MassNumberPowers()
    {
        for (int A = 0; A < Count; ++A) {
            twoThirds[A] = std::pow(double(A), 2.0 / 3.0);
            fourThirds[A] = std::pow(double(A), 4.0 / 3.0);
        }
    }
};
const MassNumberPowers &Powers()
{
    // Built at the first call and shared afterwards; C++ runs the initialisation of a local static
    // once, even with several threads.
    static const MassNumberPowers table;
    return table;
}
double TwoThirdsPower(double A)
{
    // The comparison with k lets only whole numbers use the table: A = 120.0 is looked up, while
    // 120.5 truncates to 120, differs from it and goes to std::pow.
    const int k = int(A);
    return k >= 0 && k < MassNumberPowers::Count && double(k) == A ? Powers().twoThirds[k]
                                                                    : std::pow(A, 2.0 / 3.0);
}
double FourThirdsPower(double A)
{
    const int k = int(A);
    return k >= 0 && k < MassNumberPowers::Count && double(k) == A ? Powers().fourThirds[k]
                                                                    : std::pow(A, 4.0 / 3.0);
}

// The uncorrected level-density parameter 0.111 A + 0.107 A^(2/3).
double BareLevelDensityParameter(double A)
{
    return 0.111 * A + 0.107 * TwoThirdsPower(A);
}

// Fermi-gas level density without the 1/1.71 normalisation:
// sqrt(pi)/12 a^(-1/4) U^(-5/4) exp(min(2 sqrt(aU), 500)).
long double FermiGasDensity(long double a, long double U)
{
    // Zero here also keeps the negative powers of a and U below from dividing by zero.
    if (a <= 0 || U <= 0) return 0;
    // The quarter powers as square roots of square roots: exact roundings, where the
    // long-double pow costs a hundred times as much in the cascades, which call this for
    // every step of every chain.
    const long double aQuarter = std::sqrt(std::sqrt(a)), UQuarter = std::sqrt(std::sqrt(U));
    return 0.14770448757545968L / aQuarter / (U * UQuarter) * std::exp(std::min(2 * std::sqrt(a * U), 500.0L));
}

// Inverse cross-section coefficient C of charged particles of charge
// particleZ (1 or 2) by daughter Z, interpolated linearly between the rows
// of the Dostrovsky table (extrapolated below Z = 10 and above Z = 70).
double InverseCrossSectionCoefficient(int particleZ, double daughterZ)
{
    static const double rowZ[5] = {10, 20, 30, 50, 70};
    static const double C[2][5] = {{0.50, 0.28, 0.20, 0.15, 0.10}, {0.10, 0.10, 0.10, 0.08, 0.06}};
    // k stops at 3 so that row k + 1 still exists, which makes the last pair serve all Z above 50.
    // For charge 1 and daughterZ = 25, k becomes 1 and the rows 20 and 30 give 0.24, halfway
    // between 0.28 and 0.20.
    int k = 0;
    while (k < 3 && daughterZ > rowZ[k + 1]) ++k;
    const double *c = C[particleZ == 1 ? 0 : 1];
    return InterpolateLinear(rowZ[k], c[k], rowZ[k + 1], c[k + 1], daughterZ);
}

} // namespace

// ---------------------------------------------------------------------------
// Level physics

double Celement::PairingShift(bool saddle, bool force) const
{
    // force skips the check of the settings and takes the evaporation constant even when the
    // saddle was asked for.
    if (force)
        saddle = false;
    else if (!PairingOn(A))
        return 0;
    if (Z <= 2 || A <= 0) return 0;
    // Counts the paired kinds of nucleon: 2 for even-even, 1 for odd A, 0 for odd-odd. An
    // even-even nucleus of A = 100 is thus shifted by 2 / 10 of the constant.
    const int k = IsEvenZ() && IsEvenN() ? 2 : IsOddZ() && IsOddN() ? 0 : 1;
    return k * (saddle ? DeltaOddEvenFission : DeltaOddEvenEvap) / std::sqrt(double(A));
}

LevelDensityParameterCurve::LevelDensityParameterCurve(const Celement &nucleus, bool saddle_, bool withShell)
{
    // With A <= 0 the bare parameter stays 0, so At answers 0 and the density and temperature
    // functions fall into their a <= 0 exits.
    const int A = nucleus.A, Z = nucleus.Z;
    if (A <= 0) return;
    bare = BareLevelDensityParameter(A);
    damped = Z > 2 && withShell && ShellDampingOn(A);
    if (damped) {
        pairing = nucleus.PairingShift(false, false);
        // The rate at which the shell effect fades with energy, used in the exponent of At. The
        // shell fields are filled only when damped is set, and At reads them only then.
        damping = bare / (0.46 * FourThirdsPower(double(A)));
        shell = LiquidDropShellEnergy(A, Z);
    }
    saddle = saddle_;
    // The saddle factor falls steadily from 1.08 at Z = 85 to 1.04 at Z = 89, so it joins both
    // constant ranges without a jump; Z = 87 gives 1.06.
    saddleFactor = Z <= 84 ? 1.08 : Z < 90 ? 1.04 + 0.01 * (89 - Z) : 1.04;
}

// The shell energy changes the parameter strongly at low energy and fades out above: the factor h
// tends to 1 + shell * damping as U goes to 0 and to 1 as U grows.
double LevelDensityParameterCurve::At(double E, bool atSaddle) const
{
    double a = bare;
    if (damped) {
        const double Ep = std::max(E, 0.001);
        double U = Ep - pairing;
        // Below the pairing shift U would be zero or negative. A small positive value replaces it
        // so that the division by U stays finite: Ep = 1 with a shift of 2 gives U = 0.0005.
        if (U < 0.001) U = std::fabs(pairing) > 1e-5 ? 0.001 * Ep / pairing : 1e-5;
        const double h = 1 + shell * (1 - std::exp(std::min(709.0, -damping * U))) / U;
        // The floor keeps a strongly negative shell energy from taking the parameter below half
        // its bare value, or below zero.
        a *= std::max(h, 0.5);
    }
    if (atSaddle) a *= saddleFactor;
    return a;
}

double Celement::LevelDensityParameter(double E, bool saddle, bool withShell) const
{
    // Makes the whole curve for one energy; code that asks at many energies should keep a curve or
    // a LevelDensityModel instead.
    return LevelDensityParameterCurve(*this, saddle, withShell)(E);
}

LevelDensitySettings LevelDensitySettings::Current()
{
    // A snapshot by value, so that PrepareLevels can later tell whether any setting its models
    // depend on has changed.
    LevelDensitySettings s;
    s.manualMode = Mode_Apf_manual;
    s.aPairing = A_Pairing;
    s.stateDensityMode = StateDensityMode;
    s.deltaEvaporation = DeltaOddEvenEvap;
    s.deltaFission = DeltaOddEvenFission;
    return s;
}

LevelDensityModel::LevelDensityModel(const Celement &nucleus) : curve(nucleus, false, true)
{
    pairingShift[0] = nucleus.PairingShift(false, false);
    pairingShift[1] = nucleus.PairingShift(true, false);
    if (ManualMode()) {
        densityPairing = StateDensityMode > 0;
        // Manual model 1 counts pairing but keeps the smaller limit 4.6875, whereas automatic mode
        // ties the larger limit to pairing.
        densityK = StateDensityMode >= 2 ? 6.25 : 4.6875;
    } else {
        densityPairing = nucleus.A > A_Pairing;
        densityK = densityPairing ? 6.25 : 4.6875;
    }
}

long double LevelDensityModel::Density(double E, bool saddle, bool noPairing) const
{
    if (E <= 1e-10) return 0;
    return DensityWith(E, saddle, noPairing, Parameter(E, saddle));
}

long double LevelDensityModel::DensityWith(double E, bool saddle, bool noPairing, double a) const
{
    // noPairing drops both the shift and the larger limit, whatever the settings say; a must still
    // be the parameter at E for the same saddle flag.
    const bool pairing = noPairing ? false : densityPairing;
    const double k = noPairing ? 4.6875 : densityK;
    if (a <= 0) return 0;
    const double D = pairing ? pairingShift[saddle] : 0;
    const double U = E - D;
    // The Fermi-gas formula holds from U = k / a upward: k = 6.25 and a = 10 put the change at
    // 0.625 MeV above the shift D.
    if (U >= k / a) return FermiGasDensity(a, U) / 1.71L;
    // Low energies: ln rho linear in E through the Fermi-gas values at
    // U = k/a and U = k/a + 3, each with the parameter at its own energy.
    const double E1 = k / a, E2 = E1 + 3;
    const long double rho1 = FermiGasDensity(Parameter(D + E1, saddle), E1);
    const long double rho2 = FermiGasDensity(Parameter(D + E2, saddle), E2);
    if (rho1 <= 0 || rho2 <= 0) return 0;
    const long double ln1 = std::log(rho1), ln2 = std::log(rho2);
    // At E = D + E1 this equals ln1, so the density joins the Fermi-gas branch without a step.
    // Going down it stays finite and positive even where E - D is negative, where the formula
    // itself would give 0.
    const long double lnRho = ln1 + (ln2 - ln1) * (E - (D + E1)) / (E2 - E1);
    return std::exp(std::min(lnRho, 11356.0L)) / 1.71L;
}

double LevelDensityModel::Temperature(double E, bool saddle) const
{
    const double D = pairingShift[saddle];
    // Passes 0 for the parameter where TemperatureWith will not read it, which saves an
    // evaluation. The condition must stay the same as the one in TemperatureWith, or a real
    // temperature would turn into 0.
    return TemperatureWith(E, saddle, std::fabs(D) > 1e-4 && E - D < 2 ? 0.0 : Parameter(E, saddle));
}

double LevelDensityModel::TemperatureWith(double E, bool saddle, double a) const
{
    const double D = pairingShift[saddle];
    const double U = E - D;
    if (std::fabs(D) > 1e-4 && U < 2) {
        // Below U = 2 MeV a quadratic in E that meets sqrt(U/a) at E = D + 2
        // with the same slope and vanishes at E = 0.
        const double d = D + 2;
        const double ad = Parameter(d, saddle);
        if (ad <= 0) return 0;
        const double Td = std::sqrt(2 / ad);
        const double g = Td / d;
        const double s = 0.5 / (ad * Td * d) - Td / (d * d);
        const double h = g - d * s;
        // Since ad * Td^2 is 2, h turns negative once d exceeds 8 MeV, and the curve would then
        // dip below zero just above E = 0. The plain parabola still reaches Td at d but gives up
        // the matching slope. In the usual case, D = 1 and ad = 8 give d = 3, Td = 0.5, and T =
        // 0.281 at E = 1.5.
        return h < 0 ? g / d * E * E : s * E * E + h * E;
    }
    if (a <= 0) return 0;
    return std::sqrt(std::max(U, 0.0) / a);
}

double LevelDensityModel::ExcitationAfterEmission(double U) const
{
    // A value that is not positive is handed back unchanged, so the caller still sees the channel
    // as closed.
    if (U <= 0) return U;
    const double a = Parameter(U, false);
    if (a <= 0) return 0;
    const double k = Energy_in_T / std::sqrt(a);
    // Solves x + Energy_in_T * sqrt(x / a) = U for the remaining energy x: the emission takes
    // Energy_in_T times the temperature after it. With s = sqrt(x) this is s^2 + k s = U; k = 1
    // and U = 20 give s = 4, so 16 MeV remain. The parameter is taken at U, which avoids an
    // iteration.
    const double s = (std::sqrt(k * k + 4 * U) - k) / 2;
    return s * s;
}

long double LevelDensityModel::EmissionIntegral(double U, bool fission) const
{
    // The temperature and the density take the parameter at U alike.
    double T = 0;
    long double rho = 0;
    // At or below this limit T and rho stay 0, so both forms of the integral give 0.
    if (U > 1e-10) {
        const double a = Parameter(U, fission);
        T = TemperatureWith(U, fission, a);
        rho = DensityWith(U, fission, false, a);
    }
    if (!fission) return static_cast<long double>(T) * T * rho;
    return T * rho * (1 - std::exp(-U / std::max(T, 0.001)));
}

long double Celement::LevelDensity(double E, bool saddle, bool noPairing) const
{
    if (E <= 1e-10) return 0;
    return LevelDensityModel(*this).Density(E, saddle, noPairing);
}

double Celement::Temperature(double E, bool saddle) const
{
    return LevelDensityModel(*this).Temperature(E, saddle);
}

double NuclearTemperature(const Celement &nucleus, double E, bool saddle)
{
    return E <= 1e-10 ? 0 : nucleus.Temperature(E, saddle);
}

double Celement::EnergyAtTemperature(double T, bool saddle) const
{
    if (T <= 1e-6) return 0;
    // Approximates the inverse of Temperature without iterating. The bare relation E = a T^2 gives
    // trial energies at 0.9, 1 and 1.1 times T, the model gives their real temperatures, and a
    // quadratic of E in temperature is read at T.
    const double a0 = BareLevelDensityParameter(A);
    const LevelDensityModel model(*this);
    double E[3], Tk[3];
    const double f[3] = {0.9, 1.0, 1.1};
    for (int k = 0; k < 3; ++k) {
        E[k] = a0 * (f[k] * T) * (f[k] * T);
        Tk[k] = E[k] <= 1e-10 ? 0 : model.Temperature(E[k], saddle);
    }
    return InterpolateQuadratic(Tk[0], E[0], Tk[1], E[1], Tk[2], E[2], T);
}

double Celement::ExcitationAfterEmission(double U) const
{
    if (U <= 0) return U;
    return LevelDensityModel(*this).ExcitationAfterEmission(U);
}

double FissionOddEvenShift(int Z, int N)
{
    if (Z <= 2 || Z + N <= 0) return 0;
    double d = 0;
    if (N % 2 != 0) d += NdeltaOddEven;
    if (Z % 2 != 0) d += ZdeltaOddEven;
    return d / std::sqrt(double(Z + N));
}

double Celement::FissionOddEvenShift() const
{
    // The leading :: picks the free function; without it the name would find this member, which
    // takes no arguments.
    return ::FissionOddEvenShift(Z, N);
}

// ---------------------------------------------------------------------------
// Free functions of the widths

long double EmissionIntegral(const Celement &daughter, double U, bool fission)
{
    return LevelDensityModel(daughter).EmissionIntegral(U, fission);
}

double GdrAbsorptionCS(double A, double eps)
{
    const double E0 = 40.3 * std::pow(A, -0.2), G = 0.3 * E0;
    const double d = eps * eps - E0 * E0;
    return 2.5 * A / (1 + d * d / (G * G * eps * eps));
}

double LimitingTemperature(double A)
{
    const OptionsRecordType &o = OptionsOrDefaults();
    // A quadratic through the option values at masses 50, 150 and 250; the floor of 2 MeV matters
    // where the curve dips or is extrapolated.
    return std::max(2.0, InterpolateQuadratic(50, o.BreakupTemperature050, 150, o.BreakupTemperature150, 250,
                                              o.BreakupTemperature250, A));
}

double FissionTransientTime(double Bf, double T)
{
    // omega = 1.51927e21 / s; the Kramers factor uses 2 omega = 3.03854e21 / s.
    const double beta = std::max(OptionsOrDefaults().DissipationBeta, 1e-5);
    const double x = (Bf < 1e-10 ? 1e-9 : 10 * Bf) / std::max(T, 0.001);
    const double lx = std::log(x);
    // The term growing with beta describes strong friction and the one falling with it weak
    // friction; the larger counts, the change lying near beta = 2.15. With beta = 2, Bf = 5 and T
    // = 2, x is 25 and the second term gives about 1.6e-21 s. When 10 Bf is below T the logarithm
    // is negative and the result becomes 0.
    const double tau = 1e-21 * std::max(beta * lx / (2 * 1.51927 * 1.51927), lx / beta);
    return std::max(tau, 0.0);
}

double EvaporationRadiusTerm(double A)
{
    const double x = std::cbrt(A);
    return tun_a2 * x * x + tun_a1 * x + tun_a0;
}

// ---------------------------------------------------------------------------
// SCelement

SCelement::SCelement(int Z_, int N_, int L_) : Celement(Z_, N_, 0, true)
{
    // The base constructor has already set the nucleus, so Setup is told not to set it again.
    Setup(Z, N, L_, false);
}

SCelement::SCelement(const Celement &nucleus, int L_) : Celement(nucleus)
{
    Setup(Z, N, L_, false);
}

void SCelement::Setup(int Z_, int N_, int L_, bool reinit)
{
    if (reinit) Set(Z_, N_, 0);
    L = L_;
    Key = Z * 1000 + N;
    for (int c = 0; c < DecayChannelCount; ++c) {
        const DecayChannel &ch = DecayChannels[c];
        // Fission has to be tested first: its thresholdType is negative too, and the next branch
        // would give it a threshold of 0.
        if (c == ChannelFission) {
            Threshold[c] = FissionBarrier(L, -1, -1, false);
        } else if (ch.thresholdType < 0) {
            Threshold[c] = 0;
        } else {
            double error;
            const double v = MassDerivedValue(ch.thresholdType, &error, EffectiveMassMethod, false);
            // Q(alpha) is the energy released, so its sign is turned to make it a separation
            // energy like the others. This also turns the missing-mass mark -777 into 777, which
            // is why both values are tested below.
            Threshold[c] = c == ChannelAlpha ? -v : v;
        }
    }
    // Kept apart because DecayWidths may set the 1n threshold to 0 for a second pass and restores
    // it from here.
    NeutronSeparation = Threshold[Channel1n];

    if (ChannelSwitches[ChannelBreakup] && OptionsRecord) {
        OptionsRecordType &o = *OptionsRecord;
        // The floors are written into the shared options record itself, so other readers of these
        // options see them as well.
        o.BreakupDiffuseness = std::max(o.BreakupDiffuseness, 0.001);
        o.BreakupTemperature050 = std::max(o.BreakupTemperature050, 0.01);
        o.BreakupTemperature150 = std::max(o.BreakupTemperature150, 0.01);
        o.BreakupTemperature250 = std::max(o.BreakupTemperature250, 0.01);
    }

    // 1e50 remains in place when no open channel lowers the value.
    LowestThreshold = LowestSeparation = LowestParticleThreshold = 1e50;
    for (int c = 0; c < DecayChannelCount; ++c) {
        const DecayChannel &ch = DecayChannels[c];
        Barrier[c] = 0;
        Prefactor[c] = 1;
        DaughterMass[c] = 0;
        // A channel skipped here keeps a daughter mass of 0, the mark by which ComputePrefactors
        // and DecayWidths see it as closed. The daughter must keep at least one proton but may
        // have no neutrons.
        if (Threshold[c] == -777 || Threshold[c] == 777 || Z - ch.emittedZ < 1 || N - ch.emittedN < 0)
            continue;
        if (c == ChannelFission) {
            DaughterMass[c] = A * AtomicMassUnitMeV;
            LowestThreshold = std::min(LowestThreshold, Threshold[c]);
        } else if (c == ChannelBreakup || c == ChannelGamma) {
            DaughterMass[c] = A * AtomicMassUnitMeV;
        } else {
            // Neutrons meet no Coulomb barrier, so their entry stays 0.
            if (ch.emittedZ > 0) {
                const Celement particle(ch.emittedZ, ch.emittedN);
                const Celement daughter(Z - ch.emittedZ, std::max(N - ch.emittedN, 0));
                Barrier[c] = Tunnelling || !ManualMode() ? daughter.EvaporationBarrier(particle, -1)
                                                         : daughter.CoulombBarrier(particle);
            }
            DaughterMass[c] = std::max(A - ch.emittedZ - ch.emittedN, 0) * AtomicMassUnitMeV;
            LowestParticleThreshold = std::min(LowestParticleThreshold, Threshold[c] + Barrier[c]);
            LowestThreshold = std::min(LowestThreshold, Threshold[c] + Barrier[c]);
            LowestSeparation = std::min(LowestSeparation, Threshold[c]);
        }
    }
    // For A = 1 the neutron term would divide by the cube root of 0; the prefactors then stay at
    // the 1 set above.
    if (A > 1) ComputePrefactors();
}

void SCelement::ComputePrefactors()
{
    // The neutron correction to the inverse cross section: A = 126 gives 0.76 + 2.2 / 5 = 1.2, and
    // the two-neutron channel takes 1.1.
    const double alphaN = 0.76 + 2.2 / std::cbrt(double(A - 1));
    for (int c = 0; c <= ChannelBreakup; ++c) {
        const DecayChannel &ch = DecayChannels[c];
        const int emitted = ch.emittedZ + ch.emittedN;
        double factor;
        if (c == Channel1n)
            factor = alphaN;
        else if (c == Channel2n)
            factor = (alphaN + 1) / 2;
        else if (ch.emittedZ == 0)
            factor = 0;
        else if (DaughterMass[c] <= 0)
            factor = 0;
        else {
            const double C = InverseCrossSectionCoefficient(ch.emittedZ, Z - ch.emittedZ);
            // For a single proton this is 1 + C, for a deuteron 1 + C / 2 and for a triton 1 + C /
            // 3; with two protons the alpha gets 1 + C and 3He 1 + 4 C / 3.
            factor = 1 + (ch.emittedZ == 1 ? C / (ch.emittedN + 1) : C * 4 / (ch.emittedN + 2));
        }
        Prefactor[c] = DaughterMass[c] > 0 && emitted > 0
                           ? emitted * AtomicMassUnitMeV * ch.spinFactor * factor * WeisskopfConstant *
                                 TwoThirdsPower(double(A - emitted))
                           : 0;
    }
    // Must follow the loop, which leaves 0 for fission because it emits no nucleons.
    Prefactor[ChannelFission] = 0.15915494309189535; // 1/(2 pi)
    const OptionsRecordType &o = OptionsOrDefaults();
    if (o.DissipationKramers) {
        // The Kramers reduction sqrt(1 + y^2) - y is 1 without friction and falls as beta grows;
        // beta = 3.03854 gives y = 1 and a factor of 0.414.
        const double y = o.DissipationBeta / 3.03854;
        Prefactor[ChannelFission] *= std::sqrt(1 + y * y) - y;
    }
}

long double SCelement::GammaIntegral(double E, bool belowThreshold) const
{
    // The grid runs from 1e-8 to E - 1e-8 and would be empty or reversed below this energy.
    if (E <= 2e-8) return 0;
    const int n = 4 * std::max(NPevaporation, 1);
    distribution grid(1e-8, E - 1e-8, n, "integral", "mev");
    const LevelDensityModel model(*this);
    for (int i = 0; i <= n; ++i) {
        const double eps = grid.Abscissa(i);
        double v = 0;
        if (E - eps > 0 && eps != 0)
            v = static_cast<double>(eps * eps * GdrAbsorptionCS(A, eps) *
                                    model.Density(E - eps, false, false));
        grid.SetValue(i, std::max(v, 0.0));
    }
    const double integral =
        belowThreshold ? grid.IntegralBetween(E - LowestThreshold, grid.last, false) : grid.Integral();
    return 7.80635414114359e-7L * integral;
}

long double SCelement::DecayWidths(double E, int mode)
{
    return DecayWidths(E, mode, EnergyAtTemperature(20, false));
}

void SCelement::PrepareLevels()
{
    const LevelDensitySettings settings = LevelDensitySettings::Current();
    const int key = Z * 1000 + N;
    // Compares the present Z and N rather than trusting Setup to have run, so a changed nucleus is
    // noticed at the next call.
    if (key == levelKey && settings == levelSettings) return;
    levels = LevelDensityModel(*this);
    std::fill(std::begin(daughterMade), std::end(daughterMade), false);
    levelSettings = settings;
    levelKey = key;
    // The kept density and gamma integral belong to the old models; -1 marks them as not taken.
    densityAt = gammaAt = -1;
}

const LevelDensityModel &SCelement::DaughterLevels(int c)
{
    // c must be a particle channel, since the arrays end before ChannelFission, and PrepareLevels
    // must have run first so that no daughter of an earlier nucleus is returned.
    if (!daughterMade[c]) {
        daughterLevels[c] =
            LevelDensityModel(Celement(Z - DecayChannels[c].emittedZ, N - DecayChannels[c].emittedN));
        daughterMade[c] = true;
    }
    return daughterLevels[c];
}

long double SCelement::DecayWidths(double E, int mode, double hottest)
{
    PrepareLevels();
    // Above the energy hottest the widths are held at their values there.
    const double Ec = std::min(E, hottest);
    long double gamma = 0;
    if (mode != 0 && ChannelSwitches[ChannelGamma]) {
        const double Eg = std::max(LowestSeparation, Ec);
        // LowestThreshold and NPevaporation belong to the key because GammaIntegral reads both:
        // one sets the lower limit of the integral, the other the number of grid points.
        if (!(Eg == gammaAt && LowestThreshold == gammaThreshold && NPevaporation == gammaPoints)) {
            gammaKept = GammaIntegral(Eg, true);
            gammaAt = Eg;
            gammaThreshold = LowestThreshold;
            gammaPoints = NPevaporation;
        }
        gamma = gammaKept;
    }
    Width[ChannelFission] = 0;
    // The parameter and the temperature of this nucleus at Ec, each taken
    // once for the denominator, the transient time and the break-up.
    double parameterAtEc = 0, temperatureAtEc = 0;
    bool parameterTaken = false, temperatureTaken = false;
    // Evaluated at the first request only, as some paths through this method need neither value.
    auto parameter = [&]() {
        if (!parameterTaken) parameterAtEc = levels.Parameter(Ec, false);
        parameterTaken = true;
        return parameterAtEc;
    };
    auto temperature = [&]() {
        if (!temperatureTaken)
            temperatureAtEc = Ec <= 1e-10 ? 0 : levels.TemperatureWith(Ec, false, parameter());
        temperatureTaken = true;
        return temperatureAtEc;
    };
    const double E0 = std::max(LowestThreshold, Ec);
    if (!(E0 == densityAt)) {
        densityKept = E0 <= 1e-10 ? 0
                      : E0 == Ec  ? levels.DensityWith(E0, false, false, parameter())
                                  : levels.Density(E0, false, false);
        densityAt = E0;
    }
    // The floor keeps the divisions by rho0 finite when the density is zero.
    const long double rho0 = std::max(densityKept, static_cast<long double>(1e-10));
    if (gamma > 0) gamma /= rho0;
    Width[ChannelGamma] = gamma;

    // One pass over the particle channels and fission; break-up follows below.
    auto pass = [&]() {
        long double S = gamma;
        for (int c = 0; c <= ChannelBreakup; ++c) {
            Width[c] = 0;
            // Recorded before the tests, so a closed channel also shows how far it lies below its
            // threshold. The break-up entry is filled as well before the loop ends.
            Available[c] = DaughterExcitation[c] = Ec - Threshold[c] - Barrier[c];
            if (c == ChannelBreakup) break;
            if (Available[c] <= 0 || Ec <= 0 || (c == ChannelFission && mode == 0) || !ChannelSwitches[c] ||
                DaughterMass[c] <= 0)
                continue;
            long double w;
            if (c == ChannelFission) {
                // Fission stays in this nucleus and uses its own levels at the saddle, with no
                // energy carried off by a particle.
                w = Prefactor[c] * levels.EmissionIntegral(Available[c], true) / rho0;
            } else {
                const LevelDensityModel &daughter = DaughterLevels(c);
                const double Ed = daughter.ExcitationAfterEmission(Available[c]);
                DaughterExcitation[c] = Ed;
                if (Ed <= 0) continue;
                w = Prefactor[c] * daughter.EmissionIntegral(Ed, false) / rho0;
            }
            Width[c] = std::max(w, 0.0L);
            S += Width[c];
        }
        return S;
    };
    long double S = pass();
    // Between S(2n) and S(n), with the 2n channel off, the neutron takes the
    // whole energy: a two-neutron emission through an unbound intermediate.
    if (S == 0 && Ec < Threshold[Channel1n] && Ec > Threshold[Channel2n] && Threshold[Channel2n] > 0 &&
        !ChannelSwitches[Channel2n]) {
        // With S(n) = 5, S(2n) = 3 and Ec = 4 the first pass gives the neutron -1 MeV, the second
        // 4 MeV. The second pass starts its sum afresh, so nothing is counted twice.
        Threshold[Channel1n] = 0;
        S = pass();
    }
    // Restored in every case, since later calls and readers of Threshold expect the real
    // separation energy.
    Threshold[Channel1n] = NeutronSeparation;

    // Transient time: fission is suppressed while the particles decay.
    const OptionsRecordType &o = OptionsOrDefaults();
    const long double P = S - Width[ChannelFission];
    if (o.DissipationStepFunction && ChannelSwitches[ChannelFission] && Width[ChannelFission] > 0 && P > 0 &&
        Threshold[ChannelFission] > 0.1) {
        const double tau = FissionTransientTime(Threshold[ChannelFission], temperature());
        // The chance that the nucleus has not decayed otherwise during tau, which falls to 37 % at
        // tau = hbar / P. P includes the gamma width, and S must be rebuilt because the fission
        // width has shrunk.
        Width[ChannelFission] *= std::exp(-tau * P / HbarMeVs);
        S = P + Width[ChannelFission];
    }

    long double W = S;
    if (S == 0) {
        // With nothing open, gamma takes a nominal width of 1 so that its branching ratio is 1 and
        // the division by W is defined; the returned total is still 0.
        Width[ChannelGamma] = 1;
        W = 1;
    }
    if (ChannelSwitches[ChannelBreakup] && S > 0) {
        const double T = temperature();
        const double F = FermiFunction((T - LimitingTemperature(A)) / std::max(o.BreakupDiffuseness, 0.001));
        if (F < 0.999999) {
            // Chosen so that break-up gets exactly the share 1 - F: F = 0.25 gives a width of 3 S
            // and W = 4 S, hence 0.75, while the other channels keep their proportions within the
            // remaining 0.25.
            Width[ChannelBreakup] = S * (1 - F) / std::max(F, 1e-100);
            W = S + Width[ChannelBreakup];
        }
    }
    for (int c = 0; c < DecayChannelCount; ++c) {
        // Divides by W, which includes break-up, whereas the returned S does not.
        const double b = static_cast<double>(Width[c] / W);
        Branching[c] = b < 1e-20 ? 0 : b;
    }
    return S;
}
