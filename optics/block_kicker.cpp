/*
 * Calculates the sideways shift of an ion crossing an RF field between two electrodes, and tunes
 * either the slits or the RF phase to it. CalcDeflection follows the ion through the drift before,
 * the electrodes and the drift after, at constant forward speed. PassesSlits moves the slit centre
 * to the setting fragment's deflection, while TuneAt searches for a phase by calling
 * SettingDeflection repeatedly. The phase is passed through the shared member Phase, which TuneAt
 * overwrites during its scans, so its value is meaningful only once TuneAt has returned.
 */
#include "optics/block_kicker.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"

#include <algorithm>
#include <cmath>

KickerSettingFunction KickerSettingService = nullptr;

namespace {
constexpr double LightSpeed = 0.299792458; // m/ns
constexpr double TwoPi = 6.28318530717959;
constexpr double DegreeInRad = 0.017453292519943;

double ReducedDegrees(double a)
{
    // Takes off a single turn, which is enough for the sums formed here, as they stay below 720:
    // 430 becomes 70.
    return a >= 360 ? a - 360 : a;
}
} // namespace

BLOCK_Kicker::BLOCK_Kicker(const char *name, BLOCK *after)
    : BLOCK_Optic(RfSeparator, name, after), RfElectrodes(2500, 100, 40, 0.001, 1.0), CalculateFor(this)
{
    category = 3;
    ApertureX.AcceptanceOn = ApertureY.AcceptanceOn = 0;
    ApertureX.Slits.Use = 0;
    ApertureY.Slits.Use = 1;
    ActiveFraction = 0.6;
    QuadsBefore = QuadsAfter = QuadsBeforeHidden = QuadsAfterHidden = 0;
    SetLength(0, false);
    ConstructionMode = 0;
}

double BLOCK_Kicker::CalcMomentum(const Creglage &ion, double energy, bool searchAhead)
{
    BLOCK *prev = PrevEnabled(this);
    return prev ? prev->CalcMomentum(ion, energy, searchAhead) : 0;
}

// The length argument is ignored, since the total follows from the three sections: 0.5 + 1 + 0.5 m
// gives 2 m and an active fraction of 0.5. The floor of 1e-10 prevents a division by zero.
void BLOCK_Kicker::SetLength(double, bool noRecalc)
{
    const double l = DriftBefore + ElectrodeLength + DriftAfter;
    ActiveFraction = ElectrodeLength / std::max(l, 1e-10);
    BLOCK::SetLength(l, noRecalc);
}

double BLOCK_Kicker::GetLength(bool force)
{
    // Sums the sections again first, so that a section changed directly is included.
    SetLength(0, true);
    return BLOCK::GetLength(force);
}

void BLOCK_Kicker::SetConstructionMode(int mode)
{
    BLOCK_Optic::SetConstructionMode(mode);
    if (mode != 1) return;
    // The drifts are cleared before the length is set, so the block is as long as the electrodes,
    // which is the length the map below covers.
    DriftBefore = DriftAfter = 0;
    SetLength(0, true);
    Maps.Reset();
    // A drift over the electrodes: 1 m is 1 mm per mrad.
    Maps.Own.SetIdentity();
    Maps.Own.Unit = 0;
    Maps.Own(0, 1) = Maps.Own(2, 3) = ElectrodeLength;
}

double BLOCK_Kicker::GetBrho()
{
    if (!SettingFragment) return 0;
    const int q = SettingFragment->Z - electrons;
    // The charge is also written into the shared setting fragment, a side effect of this getter.
    SettingFragment->q = q;
    return BrhoFromMomentum(SettingMomentum(), q);
}

double BLOCK_Kicker::SaveSetting()
{
    SavedPhase = Phase;
    OwnSlits.CopyValidated(PlaneSlits());
    return SavedPhase;
}

void BLOCK_Kicker::RestoreSetting()
{
    Phase = SavedPhase;
    PlaneSlits().CopyValidated(OwnSlits);
}

double BLOCK_Kicker::GetFrequency() const
{
    if (FrequencyMode == 1) return OwnFrequency;
    return Projectile ? Projectile->rfFrequency : 0;
}

double BLOCK_Kicker::AngularFrequency() const
{
    return GetFrequency() * 1e6 * TwoPi;
}

// Takes time in ns and angle in mrad and returns the shift in mm. The energy must be above zero,
// because the flight times divide by beta. It also changes ion.q and DeflectionAngle.
double BLOCK_Kicker::CalcDeflection(Creglage &ion, double energy, double time, double angle)
{
    const double beta = BetaFromEnergy(energy);
    const double phi0 = Phase * DegreeInRad;
    const double omega = AngularFrequency();
    const int q = ChargeAtStage(ion, chargeStateIndex);
    ion.q = q;
    const double m = ion.IonMass(q);
    const double field = GetField();
    // Peak transverse acceleration (m/s^2) of the field F (kV/m) on the ion.
    const double a0 = m > 0 ? field * 1000 * q * 1.6021766208e-19 / (m * 1.660538921e-21 * 1e-6) : 0;
    const double D = std::sin(angle * 0.001) * beta * LightSpeed; // m/ns
    const double tb = DriftBefore / beta / LightSpeed, te = ElectrodeLength / beta / LightSpeed,
                 ta = DriftAfter / beta / LightSpeed;
    const double v = te * 1e-9;

    // RF phase at the entrance of the electrodes, brought into 0 .. 2 pi.
    double r = (time + tb) * 1e-9 * omega - phi0;
    if (r < 0) r += TwoPi * std::ceil(-r / TwoPi);
    r -= TwoPi * std::floor(r / TwoPi);

    double xe = 0, u = 0;
    if (omega > 0) {
        // Acceleration a0 sin(omega tau + r) between the electrodes: velocity
        // (a0/omega)(cos r - cos(omega tau + r)) and its integral.
        xe = a0 / (omega * omega) * (std::sin(r) - std::sin(omega * v + r)) + v * std::cos(r) * a0 / omega;
        u = a0 / omega * (std::cos(r) - std::cos(omega * v + r));
    } else {
        // No RF frequency (a beam or block without one): the terms above divide by omega^2 and would
        // give NaN. Their limit for omega -> 0 is the static field a0 sin r over the electrodes.
        xe = 0.5 * a0 * std::sin(r) * v * v;
        u = a0 * std::sin(r) * v;
    }
    // The velocity u gained in the field is in m/s and is converted to m/ns to match D and the
    // flight times; it acts over the drift after the electrodes.
    const double result = 1000 * (xe + D * te + D * tb + ta * (1e-9 * u + D));
    DeflectionAngle = 1000 * std::atan(result / (ElectrodeLength > 0 ? ElectrodeLength * 1000 : 1000));
    return result;
}

double BLOCK_Kicker::Deflection(Creglage &ion, double energy, double time, double angle)
{
    return energy < 1e-4 ? 0 : CalcDeflection(ion, energy, time, angle);
}

double BLOCK_Kicker::SettingDeflection(double energy, double time)
{
    if (!SettingFragment || energy < 1e-4) return 0;
    return CalcDeflection(*SettingFragment, energy, time, 0);
}

bool BLOCK_Kicker::PassesSlits(double energy, double time, bool use)
{
    // With use false, or at too low an energy, the slits are centred on 0.
    const double centre = use && energy >= 1e-4 ? SettingDeflection(energy, time) : 0;
    return PlaneSlits().MoveCentre(centre);
}

int BLOCK_Kicker::AutoCentreSlits(double energy, double time, bool use)
{
    // Slits are moved only when tuning works through them or they are set to follow; otherwise the
    // tuning mode is returned and they stay put.
    if (TuningMode == 0 || AutoSetSlits == 1) return PassesSlits(energy, time, use) ? 1 : 0;
    return TuningMode;
}

void BLOCK_Kicker::TuneToMomentum(double)
{
    double energy = 0, time = 0;
    if (KickerSettingService) KickerSettingService(this, energy, time);
    TuneAt(energy, time);
}

void BLOCK_Kicker::TuneAt(double energy, double time)
{
    // In this mode the phase is kept and the slits move to the fragment instead.
    if (TuningMode == 0) {
        PassesSlits(energy, time, true);
        return;
    }
    // Deflection over one RF period; its maximum lies at h, its minimum at m.
    distribution scan(0.001, 359.999, 90);
    for (int i = 0; i <= scan.n; ++i) {
        Phase = scan.Abscissa(i);
        scan.values[i] = SettingDeflection(energy, time);
    }
    // Statistics are refreshed after the values are filled in and before the peak is read from
    // them.
    scan.ResetStatistics();
    const double h = scan.PeakCentroid(3);
    // The deflection varies as a sine of the phase, so its minimum lies half a turn from its
    // maximum: h = 250 gives m = 70.
    const double m = ReducedDegrees(h + 180);

    switch (TuneOnPosition) {
    case 0:
    case 1:
        // A quarter turn from either extreme the deflection crosses zero, so the slits are centred
        // on 0 here; h = 300 gives a phase of 30.
        Phase = ReducedDegrees((TuneOnPosition == 0 ? h : m) + 90);
        if (AutoSetSlits == 1) PassesSlits(energy, time, false);
        return;
    case 2:
    case 3:
        Phase = TuneOnPosition == 2 ? m : h;
        if (AutoSetSlits == 1) PassesSlits(energy, time, true);
        return;
    default:
        break;
    }
    // The phase at which the deflection reaches the centre of the slits.
    const double centre = PlaneSlits().Centre();
    if (TuneOnPosition == 4 || TuneOnPosition == 5) {
        Phase = h;
        const double d = SettingDeflection(energy, time);
        Phase = m;
        const double e = SettingDeflection(energy, time);
        // A slit centre beyond the reachable range has no matching phase, so the phase stays at
        // the nearer extreme.
        if (centre >= d) {
            Phase = h;
            return;
        }
        if (e >= centre) {
            Phase = m;
            return;
        }
    }
    const double start = TuneOnPosition == 5 ? m : h;
    distribution2 fine(0, 1, 45);
    for (int i = 0; i <= fine.n; ++i) {
        // The 45 steps of 4 degrees span the half turn between the extremes, where each deflection
        // belongs to one phase. This allows a table of phase against deflection. The phase is left
        // unreduced, for example 250 to 430, because a jump at 360 would spoil the interpolation;
        // it is reduced after the lookup.
        Phase = start + 4.0 * i;
        fine.SetX(i, SettingDeflection(energy, time));
        fine.values[i] = Phase;
    }
    fine.ResetStatistics();
    Phase = ReducedDegrees(fine.ValueAt(centre, 3, false, false));
}
