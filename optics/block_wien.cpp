/*
 * Keeps a crossed-field filter consistent: the two fields give the selected beta, beta gives
 * momentum and rigidity, and DiC ties the fields to the dispersion in the own map. Beta is shared
 * state taken from the fields, so it must be refreshed with SelectedBeta after a field change and
 * before BalancedElectricField reads it. Tuning runs from TuneToMomentum through SetFieldsForBeta
 * to the field rule picked by KeepB. CalcMatrix or DispersionCoefficientFromMatrix sets DiC from a
 * map; ApplyDispersion later turns DiC and the present fields back into a dispersion for that map.
 */
#include "optics/block_wien.h"

#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"

#include <algorithm>
#include <cmath>

namespace {
// c in (kV/m) per G: E = beta B c with E in kV/m and B in G.
constexpr double FieldRatio = 29.9792458;
} // namespace

BLOCK_Wien::BLOCK_Wien(const char *name, BLOCK *after) : BLOCK_Optic(Wien, name, after)
{
    length = 10;
    // With the length of 10 set above, EstimateDispersionCoefficient works with 0.6 * 10 = 6 m of
    // active field.
    ActiveFraction = 0.6;
    ConstructionMode = 0;
    RemotePermission = 0;
    QuadsBefore = QuadsAfter = 2;
}

int BLOCK_Wien::SettingCharge() const
{
    return SettingFragment ? SettingFragment->Z - electrons : 0;
}

bool BLOCK_Wien::NoField() const
{
    // The magnitude is tested, so a reversed field still counts as a field. This check guards the
    // division by B in SelectedBeta.
    return std::fabs(MagneticField) < 1e-5;
}

double BLOCK_Wien::SelectedBeta()
{
    // With LengthRatio 1, 3000 kV/m and 500 G give 3000 / (500 * 29.979) = 0.200. Fields of
    // opposite sign give a negative beta, which is why callers also test for Beta <= 0.
    Beta = NoField() ? 0 : std::min(ElectricField * LengthRatio / (MagneticField * FieldRatio), 1.0);
    return Beta;
}

double BLOCK_Wien::BalancedElectricField() const
{
    // Solves the SelectedBeta relation for E. It differs from ElectricField once beta is capped:
    // 20000 kV/m at 500 G with LengthRatio 1 gives 14989.6 here.
    return FieldRatio * Beta * MagneticField / LengthRatio;
}

double BLOCK_Wien::CalcMomentum(const Creglage &ion, double energy, bool searchAhead)
{
    SelectedBeta();
    if (NoField() || Beta <= 0) {
        BLOCK *prev = PrevEnabled(this);
        return prev ? prev->CalcMomentum(ion, energy, searchAhead) : 0;
    }
    // The fields fix the velocity, so the energy argument has no influence on this branch.
    return ion.MomentumFromBeta(Beta, 0);
}

double BLOCK_Wien::GetBrho()
{
    // The getter raises the stored field itself, and does so before SelectedBeta so that Beta
    // belongs to the raised value.
    if (ElectricField < 0.01) ElectricField = 0.01;
    SelectedBeta();
    if (NoField() || Beta <= 0 || !SettingFragment) return 0;
    // Momentum diverges at beta 1, so a code is returned instead of a rigidity. InverseBetaBrho
    // and EstimateDispersionCoefficient turn it into 0 before they divide.
    if (Beta >= 1) return -777;
    const int q = SettingCharge();
    return BrhoFromBeta(Beta, SettingFragment->IonMass(q), q);
}

void BLOCK_Wien::TuneToMomentum(double p)
{
    if (!SettingFragment) return;
    SetFieldsForBeta(SettingFragment->BetaFromMomentum(p, 0));
}

void BLOCK_Wien::SetFieldsForBeta(double beta)
{
    switch (KeepB) {
    case 0:
        MagneticField = MagneticFieldForBeta(beta);
        break;
    case 1:
        ElectricField = ElectricFieldForBeta(beta);
        break;
    case 2:
        SetFieldsKeepDispersion(beta);
        break;
    default:
        break;
    }
    // The helpers apply floors and fallback values, so the velocity reached can differ from the
    // one requested; Beta is therefore read back from the fields.
    SelectedBeta();
}

double BLOCK_Wien::MagneticFieldForBeta(double beta)
{
    ElectricField = std::max(ElectricField, 0.01);
    if (beta * ElectricField <= 0) return 1e-5;
    // For 3000 kV/m, beta 0.2 and LengthRatio 1 this is 3000 / 5.996 = 500.3 G. The test above
    // keeps a zero beta out of the division.
    return ElectricField * LengthRatio / (beta * FieldRatio);
}

double BLOCK_Wien::ElectricFieldForBeta(double beta)
{
    MagneticField = std::max(MagneticField, 0.01);
    if (beta * MagneticField * LengthRatio <= 0) return 1e-4;
    return beta * FieldRatio * MagneticField / LengthRatio;
}

void BLOCK_Wien::SetFieldsKeepDispersion(double beta)
{
    if (!SettingFragment) return;
    const int q = SettingCharge();
    const double brho = BrhoFromBeta(beta, SettingFragment->IonMass(q), q);
    // The coefficient a computed map gives is negative (the dispersion is
    // -(1 - cos theta)/(h gamma)): only its magnitude says whether there is one.
    if (std::fabs(DiC) < 1e-20) {
        ElectricField = MagneticField = 0;
        return;
    }
    // Must run before the fields change, because the dispersion to hold is computed from the
    // present ones. The new E then scales with beta * brho: 3000 kV/m becomes 3750 when that
    // product goes from 0.4 to 0.5.
    const double d = ApplyDispersion();
    ElectricField = std::max(d / DiC * brho * beta, 0.001);
    MagneticField = ElectricField * LengthRatio / (beta * FieldRatio);
}

int BLOCK_Wien::TransportMatrix(OPTICAL_MATRIX &R, double &coefficient, bool signedByBending)
{
    SelectedBeta();
    if (NoField() || Beta < 1e-5 || !SettingFragment) return 0;
    R.ChangeUnits(1, 1, 0);

    // Magnetic bending radius of the setting fragment and the reduced
    // curvature h = 1/(rho gamma) of the crossed-field motion.
    const int q = SettingCharge();
    const double m = SettingFragment->IonMass(q);
    // rho (m) = 33.356 p/q (GeV/c per charge) / B (kG).
    const double momentumPerCharge = BrhoFromBeta(Beta, m, q) / BrhoConstant * AtomicMassUnitMeV * 0.001;
    const double rho = 33.356 * momentumPerCharge / (0.001 * MagneticField);
    const double gamma = GammaFromBeta(Beta);
    const double h = rho * gamma < 1e-5 ? 99999.99999999999 : 1 / (rho * gamma);
    const double L = ActiveFraction * GetLength(false);
    const double theta = L * h;

    // Plane 0 gives p, a, o = 0, 1, 2 and plane 1 gives 2, 3, 0: position and angle in the
    // deflection plane, then position in the other plane.
    const int p = 2 * Plane, a = p + 1, o = 2 - p;
    const double sign = signedByBending && Bending == 1 ? -1 : 1;
    R(p, p) = std::cos(theta);
    // One metre per radian is 0.1 cm per mrad, hence the division by 10 here and the factor 10 in
    // the inverse term R(a, p).
    R(p, a) = std::sin(theta) / (10 * h);
    R(p, 5) = -sign * (1 - std::cos(theta)) / (h * gamma);
    R(a, p) = -10 * h * std::sin(theta);
    R(a, a) = std::cos(theta);
    R(a, 5) = -sign * 10 * std::sin(theta) / gamma;
    R(o, o + 1) = L / 10;

    const double brho = GetBrho();
    // Inverts dispersion = DiC * E / (beta * brho), the relation ApplyDispersion uses; the 10
    // turns cm per % into mm per %.
    coefficient = R(p, 5) / BalancedElectricField() * Beta * brho * 10;
    return 1;
}

int BLOCK_Wien::CalcMatrix(bool request)
{
    SelectedBeta();
    if (!request) return 0;
    const int made = TransportMatrix(Maps.Own, DiC, false);
    // The setting fragment is set to this block's charge state, as the other
    // optical blocks set it when their map is made.
    if (made && SettingFragment) SettingFragment->q = SettingCharge();
    return made;
}

void BLOCK_Wien::WriteDispersion(double d)
{
    const int p = 2 * Plane, o = 2 - p;
    Maps.Own(p, 5) = d;
    // Clears the other plane's term, so that a change of Plane leaves no old dispersion behind.
    Maps.Own(o, 5) = 0;
}

double BLOCK_Wien::InverseBetaBrho()
{
    double brho = GetBrho();
    if (brho == -777) brho = 0;
    const double bb = Beta * brho;
    InverseBetaBrhoValue = bb > 0 ? 1 / bb : 0;
    return InverseBetaBrhoValue;
}

double BLOCK_Wien::ApplyDispersion()
{
    const double d = DiC * ElectricField * InverseBetaBrho();
    // The initial -777 marks match no real plane or direction, so the first call writes the map.
    // Later calls skip the update of the following blocks while nothing has changed.
    if (d != StoredDispersion || Plane != StoredPlane || Bending != StoredDirection) {
        WriteDispersion(d);
        StoredDispersion = d;
        StoredPlane = Plane;
        StoredDirection = Bending;
        UpdateMatricesFrom();
    }
    return d;
}

double BLOCK_Wien::CalcDispersion(double mass, int charge, bool write)
{
    SelectedBeta();
    const double bb = Beta * BrhoFromBeta(Beta, mass, charge);
    // Written as a negated comparison so that a NaN product also returns 0.
    if (!(bb >= 1e-10)) return 0;
    const double d = DiC * ElectricField / bb;
    if (write) WriteDispersion(d);
    return d;
}

double BLOCK_Wien::RestoreDispersion()
{
    if (StoredDispersion != -777) WriteDispersion(StoredDispersion);
    return StoredDispersion;
}

double BLOCK_Wien::DeviationForBeta(double beta)
{
    SelectedBeta();
    if (Beta <= 0 || NoField() || ElectricField * MagneticField * LengthRatio == 0) return 0;
    const double b = std::min(Beta, 1.0);
    // The velocity difference in per cent times mm per %: with 2 mm/%, beta 0.202 against 0.200 is
    // 1 %, so 2 mm.
    return ApplyDispersion() * 100 * (beta - b) / b;
}

int BLOCK_Wien::DispersionCoefficientFromMatrix()
{
    SelectedBeta();
    if (NoField() || Beta < 1e-5) return 0;
    Maps.Own.ChangeUnits(1, 1, 0);
    const double d = Maps.Own(2 * Plane, 5);
    StoredDispersion = d;
    StoredPlane = Plane;
    StoredDirection = Bending;
    DiC = d / BalancedElectricField() * Beta * GetBrho() * 10;
    return 1;
}

double BLOCK_Wien::EstimateDispersionCoefficient()
{
    SelectedBeta();
    if (NoField() || Beta < 1e-5 || !SettingFragment) return 0;
    // A 1 % faster ion feels the net transverse field F = q (v B - E) over
    // the active length for the transit time t, and moves s = F t^2 / (2 m).
    const double c101 = Beta >= 1 ? 30.279038258 : FieldRatio * 1.01;
    const double t = ActiveFraction * length / Beta / 0.299792458; // ns
    // At balance the two terms cancel except for the extra 1 %: 3000 kV/m with LengthRatio 1
    // leaves about 30 kV/m.
    const double F = MagneticField * c101 * Beta - ElectricField * LengthRatio;
    const int q = SettingCharge();
    const double m = SettingFragment->IonMass(q);
    // The constants combine kV to V, u to kg, ns squared to s squared and m to mm, so s is in mm
    // for a 1 % velocity change, that is in mm per %.
    const double s = 0.5 * F * (-q) * 1.6021766208e-19 * 1000 / m / 1.660538921e-21 * 1e-9 * t * t;
    double brho = GetBrho();
    if (brho == -777) brho = 0;
    const double bb = Beta * brho;
    const double l = bb > 0 ? std::max(ElectricField / bb, 1e-10) : 1e-10;
    const double r = s / l;
    return Bending == 1 ? -r : r;
}

void BLOCK_Wien::SetConstructionMode(int mode)
{
    BLOCK_Optic::SetConstructionMode(mode);
    if (mode == 1) ActiveFraction = 1;
}
