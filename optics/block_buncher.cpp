/*
 * Treats the gap with its two drifts as a plain drift for the transverse optics, while the energy
 * change is integrated step by step for one ion at a time. SetLength rederives the length from the
 * drifts and the gap, then the matrix, so it has to follow a change to any of them. TrackIon takes
 * frequency, transit factor and voltage from their getters and writes the passage into five
 * distributions sharing one grid. Each call overwrites RunningTime and those distributions, so
 * results must be read before the next ion is tracked.
 */
#include "optics/block_buncher.h"

#include "core/distributions/distribution.h"
#include "core/distributions/math_helpers.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double LightSpeed = 0.299792458; // m/ns
constexpr double TwoPi = 6.28318530717959;
} // namespace

BLOCK_Buncher::BLOCK_Buncher(const char *name, BLOCK *after)
    : BLOCK_Optic(RfBuncher, name, after), RfElectrodes(2500, 500, 0.2, 1.0, 0.001)
{
    category = 2;
    for (BlockAperture *a : {&ApertureX, &ApertureY}) {
        a->Slits.Use = 0;
        a->AcceptanceOn = 0;
    }
    QuadsBefore = QuadsAfter = QuadsBeforeHidden = QuadsAfterHidden = 0;
    // Both arguments are ignored; the call derives length, active fraction and matrix from the
    // members' starting values.
    SetLength(0, false);
    ElectricField = Voltage / Gap;
}

BLOCK_Buncher::~BLOCK_Buncher()
{
    FreeTrackingDistributions();
}

void BLOCK_Buncher::SetLength(double, bool)
{
    const double l = DriftBefore + Gap + DriftAfter;
    // The lower bound keeps the division finite when drifts and gap are all zero.
    ActiveFraction = Gap / std::max(l, 1e-10);
    BLOCK::SetLength(l, false);
    CalcMatrix(false);
}

int BLOCK_Buncher::CalcMatrix(bool request)
{
    return request ? 0 : CalcDriftMatrix();
}

int BLOCK_Buncher::CalcDriftMatrix()
{
    // Own map in mm and mrad: a drift of L metres moves x by L mm per mrad.
    Maps.Own.SetIdentity();
    Maps.Own.Unit = 0;
    Maps.Own(0, 1) = Maps.Own(2, 3) = GetLength(false);
    return 1;
}

double BLOCK_Buncher::GetBrho()
{
    int zmq = 0;
    if (BLOCK *s = FindSelectingBack(this))
        zmq = s->electrons;
    else if (SettingFragment)
        zmq = SettingFragment->Z - ChargeAtStage(*SettingFragment, 0);
    // Stored even without a setting fragment; with no selecting block either, it becomes 0.
    electrons = zmq;
    if (!SettingFragment) return 0;
    return BrhoFromMomentum(SettingMomentum(), SettingFragment->Z - zmq);
}

double BLOCK_Buncher::GetFrequency() const
{
    if (FrequencyMode == 1) return OwnFrequency;
    // Without a projectile the frequency is 0, so the phase in TrackIon stays at Phase throughout
    // the gap.
    return Projectile ? Projectile->rfFrequency : 0;
}

double BLOCK_Buncher::AngularFrequency() const
{
    // MHz to rad/s: 97 MHz gives about 6.09e8.
    return GetFrequency() * 1e6 * TwoPi;
}

double BLOCK_Buncher::TransitFactor(double energy) const
{
    return TransitMode == 1 ? GivenTransitFactor : TransitFactorPolynomial(energy);
}

double BLOCK_Buncher::TransitFactorPolynomial(double energy)
{
    static const double coefficients[7] = {-6.00043,  5.48384,     -1.11337,   -0.12661,
                                           0.0737497, -0.00941912, 0.000401609};
    const double x = 29.9792458 * BetaFromEnergy(energy); // cm/ns
    if (x < 1.517 || x > 28.49) return 1;
    // The fit holds only near the velocities it was made for: it turns
    // negative just above its lower edge and grows without bound from about
    // 40 MeV/u. A transit-time factor lies between 0 and 1.
    return std::clamp(EvaluatePolynomial(6, x, coefficients), 0.0, 1.0);
}

void BLOCK_Buncher::SetGap(double x)
{
    RfElectrodes::SetGap(x);
    SetLength(0, false);
}

void BLOCK_Buncher::MakeTrackingDistributions()
{
    FreeTrackingDistributions();
    const double g = GapMetres();
    TimeAlong = new distribution(0, g, -1, "ns", "time");
    EnergyAlong = new distribution(0, g, -1, "MeV/u", "energy");
    VelocityAlong = new distribution(0, g, -1, "beta", "velocity");
    PhaseAlong = new distribution(0, g, -1, "rad", "phase");
    SineAlong = new distribution(0, g, -1, "", "sin(phase)");
}

void BLOCK_Buncher::FreeTrackingDistributions()
{
    for (distribution **d : {&TimeAlong, &EnergyAlong, &VelocityAlong, &PhaseAlong, &SineAlong}) {
        delete *d;
        *d = nullptr;
    }
}

double BLOCK_Buncher::TrackIon(Creglage &ion, double energy, double time)
{
    RunningTime = time;
    // Leaves before any division by beta; the ion's charge and the stored passage are still
    // untouched here.
    if (energy < 1e-4) return -776;
    const int q = ChargeAtStage(ion, chargeStateIndex);
    ion.q = q;
    const double m = ion.IonMass(q);
    const double phi0 = Phase * 0.017453292519943;
    const double omega = AngularFrequency();
    double beta = BetaFromEnergy(energy);

    // Metres over beta times m/ns give ns: 1 m at beta 0.1 takes about 33.4 ns.
    RunningTime += DriftBefore / beta / LightSpeed;
    const double g = GapMetres();
    // The grid must match the present gap and point count, since the step width and the loop below
    // are taken from it.
    if (!TimeAlong || std::fabs(TimeAlong->last - g) > 0 || TimeAlong->n != DistributionPointCount)
        MakeTrackingDistributions();
    // Evaluated once at the entry energy and held constant across the gap.
    const double T = TransitFactor(energy);
    const double V = GetVoltage();
    const int n = TimeAlong->n;
    const double w = g / n;
    // Energy gain per step and unit sine (MeV/u): q V T over the n steps.
    const double gain = V * T * q * 0.001 / n / m;

    double t = RunningTime;
    double psi = t * 1e-9 * omega + phi0;
    double sine = std::sin(psi);
    auto storeTime = [&](int i) {
        TimeAlong->values[i] = std::max(t, 0.0);
        PhaseAlong->values[i] = psi;
        SineAlong->values[i] = sine;
    };
    auto storeEnergy = [&](int i) {
        EnergyAlong->values[i] = std::max(energy, 0.0);
        VelocityAlong->values[i] = std::max(beta, 0.0);
    };
    storeTime(0);
    storeEnergy(0);
    for (int i = 0; i < n; ++i) {
        // The step's duration uses the velocity from its start; the energy then changes by the
        // mean of the sines at its two ends.
        t += w / beta / LightSpeed;
        RunningTime = t;
        const double previousSine = sine;
        psi = t * 1e-9 * omega + phi0;
        sine = std::sin(psi);
        storeTime(i + 1);
        energy += gain * (sine + previousSine) * 0.5;
        // Tested before beta is renewed, because the next step divides by it.
        if (energy <= 0) {
            for (distribution *d : {TimeAlong, EnergyAlong, VelocityAlong, PhaseAlong, SineAlong})
                d->ResetStatistics();
            return -777;
        }
        beta = BetaFromEnergy(energy);
        storeEnergy(i + 1);
    }
    for (distribution *d : {TimeAlong, EnergyAlong, VelocityAlong, PhaseAlong, SineAlong})
        d->ResetStatistics();
    // The second drift is flown at the velocity left after the gap.
    RunningTime += DriftAfter / beta / LightSpeed;
    return energy;
}
