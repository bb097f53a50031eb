#include "optics/dipole_geometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double DegreeInRad = 0.017453292519943;
constexpr double Pi = 3.141592653589793;
// 1e-5 degrees in rad: the smallest bending angle of mode 0.
constexpr double SmallestAngle = 1.7453292519943003e-7;
} // namespace

const char *DipoleGeometry::ModeName(int mode)
{
    static const char *const names[] = {"Bending magnet", "Quadrupole", "Sextupole", "Electrostatic dipole"};
    return mode >= 0 && mode < 4 ? names[mode] : "";
}

const char *DipoleGeometry::ShapeName(int shape)
{
    static const char *const names[] = {"Cylindrical", "Spherical", "Toroidal"};
    return shape >= 0 && shape < 3 ? names[shape] : "";
}

int DipoleGeometry::Calculate(int mode)
{
    Mode = mode;
    Errors = 0;
    switch (mode) {
    case BendingMagnet: {
        double theta = std::fabs(Angle) * DegreeInRad;
        if (std::fabs(Angle) < 1e-5) {
            Errors |= AngleTooSmall;
            theta = SmallestAngle;
        }
        Radius = Length / theta;
        CalcStrengths();
        break;
    }
    case Quadrupole:
        Beta = 0;
        CalcCurvature();
        break;
    case Sextupole:
        N = 0;
        CalcCurvature();
        break;
    case ElectrostaticDipole: {
        Radius = std::max(Radius, 1e-5);
        Length = std::fabs(Angle) * DegreeInRad * Radius;
        if (std::fabs(ToroidalRadius) < 1e-12) ToroidalRadius = 1e-12;
        switch (Shape) {
        case 0: // cylindrical electrodes
            N = 0;
            J = -7.0 / 3.0;
            I = 0;
            break;
        case 1: // spherical electrodes
            N = 1;
            J = -1;
            I = -0.5;
            break;
        case 2: {
            // Toroidal electrodes. Concentric toroidal equipotentials: the
            // midplane field goes as 1/(r (r - rho + rho/c)),
            // E/E0 = 1 - (1 + c) x + (1 + c + c^2) x^2 (x in units of rho),
            // which gives the second-order shape coefficients below; they pass
            // into the cylindrical (c = 0) and spherical (c = 1) values.
            const double c = Radius / ToroidalRadius;
            N = c;
            J = (-7 + 5 * c - c * c) / 3;
            I = c * (2 * c - 3) / 2;
            break;
        }
        default:
            break;
        }
        CalcStrengths();
        break;
    }
    default:
        return 0;
    }
    return Errors;
}

double DipoleGeometry::CalcCurvature()
{
    switch (Mode) {
    case BendingMagnet: {
        double L = Length;
        if (L < 1e-5) {
            L = 1e-5;
            Errors |= LengthTooSmall;
        } else {
            Errors &= ~LengthTooSmall;
        }
        // The angle itself, not the substitute of a too small one: a straight
        // element has no curvature.
        H = Angle * DegreeInRad / L;
        break;
    }
    case Quadrupole:
    case Sextupole: {
        // The curvature that the field index gives the strength: sqrt(|k2x / n|)
        // of a quadrupole, |k2s / beta|^(1/3) of a sextupole.
        const bool quadrupole = Mode == Quadrupole;
        const double index = quadrupole ? N : Beta;
        const int bit = quadrupole ? IndexNTooSmall : IndexBetaTooSmall;
        CalcStrengths();
        if (std::fabs(index) < 1e-7) {
            Errors |= bit;
            H = 1e-12;
        } else {
            H = quadrupole ? std::sqrt(std::fabs(K2x / index)) : std::cbrt(std::fabs(K2s / index));
            Errors &= ~bit;
        }
        break;
    }
    default:
        break;
    }
    return H;
}

void DipoleGeometry::CalcStrengths()
{
    switch (Mode) {
    case BendingMagnet:
        CalcCurvature();
        K2s = 0;
        K2y = N * H * H;
        K2x = (1 - N) * H * H;
        break;
    case Quadrupole:
    case Sextupole: {
        // An unusable input is replaced by its substitute and flagged.
        const auto usable = [this](double value, double magnitude, double substitute, int bit) {
            if (magnitude < 1e-5) {
                Errors |= bit;
                return substitute;
            }
            Errors &= ~bit;
            return value;
        };
        // Pole field in kG over a length in cm, times 10: T/m.
        const double a = usable(Aperture, Aperture, 1e-5, ApertureTooSmall);
        const double brho = usable(Brho, Brho, 1e-5, BrhoTooSmall);
        const double P = usable(PoleField, std::fabs(PoleField), 1e-5, PoleFieldTooSmall);
        if (Mode == Quadrupole) {
            const double k = 10 * P / (a * brho);
            K2x = k;
            K2y = -k;
            K2s = 0;
        } else {
            K2x = 0;
            K2y = 0;
            K2s = 10 * P / (a * a * brho);
        }
        break;
    }
    case ElectrostaticDipole: {
        const double R2 = Radius * Radius;
        K2x = (2 - IonBeta * IonBeta - N) / R2;
        K2y = N / R2;
        break;
    }
    default:
        break;
    }
}

int DipoleGeometry::SetDefaults()
{
    Angle = 19.0854;
    Length = 1.0;
    SecondOrder = 1;
    Beta = 0;
    Brho = 3.336;
    N = 0;
    Aperture = 10.0;
    PoleField = 10.0;
    ToroidalRadius = 1e14;
    Radius = 1.0;
    Shape = 0;
    Plane = 0;
    IonBeta = 0;
    J = -7.0 / 3.0;
    I = 0;
    return Calculate(BendingMagnet);
}

double SolidAngleFromHalfAngles(double halfX, double halfY)
{
    const auto f = [](double t) { return t <= 0 ? 0.0 : t >= Pi ? 2.0 : 1 - std::cos(t); };
    return 2 * Pi * std::sqrt(f(halfX / 1000) * f(halfY / 1000)) * 1000;
}

double BandSolidAngle(double centre, double halfWidth, double azimuth)
{
    return std::fabs(std::cos(centre + halfWidth) - std::cos(centre - halfWidth)) * 2 * azimuth * 1000;
}

