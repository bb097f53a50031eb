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
    this->mode = mode;
    flags = 0;
    switch (mode) {
    case BendingMagnet: {
        double theta = std::fabs(angle) * DegreeInRad;
        if (std::fabs(angle) < 1e-5) {
            flags |= AngleTooSmall;
            theta = SmallestAngle;
        }
        radius = length / theta;
        CalcStrengths();
        break;
    }
    case Quadrupole:
        beta = 0;
        CalcCurvature();
        break;
    case Sextupole:
        n = 0;
        CalcCurvature();
        break;
    case ElectrostaticDipole: {
        elRadius = std::max(elRadius, 1e-5);
        radius = elRadius;
        length = std::fabs(angle) * DegreeInRad * elRadius;
        if (std::fabs(torRadius) < 1e-12) torRadius = 1e-12;
        switch (bendType) {
        case 0: // cylindrical electrodes
            n = 0;
            coef2x = -7.0 / 3.0;
            coef2y = 0;
            break;
        case 1: // spherical electrodes
            n = 1;
            coef2x = -1;
            coef2y = -0.5;
            break;
        case 2: {
            // Toroidal electrodes. Concentric toroidal equipotentials: the
            // midplane field goes as 1/(r (r - rho + rho/c)),
            // E/E0 = 1 - (1 + c) x + (1 + c + c^2) x^2 (x in units of rho),
            // which gives the second-order shape coefficients below; they pass
            // into the cylindrical (c = 0) and spherical (c = 1) values. The
            // often quoted 2 (c - 1) and (5 c + 2) / 2 do not (c = 1 would give
            // 0 and 3.5 for a sphere's -1 and -0.5) and their maps disagree
            // with rays traced through the field.
            const double c = elRadius / torRadius;
            n = c;
            coef2x = (-7 + 5 * c - c * c) / 3;
            coef2y = c * (2 * c - 3) / 2;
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
    return flags;
}

double DipoleGeometry::CalcCurvature()
{
    switch (mode) {
    case BendingMagnet: {
        double L = length;
        if (L < 1e-5) {
            L = 1e-5;
            flags |= LengthTooSmall;
        } else {
            flags &= ~LengthTooSmall;
        }
        // The angle itself, not the substitute of a too small one: a straight
        // element has no curvature.
        h = angle * DegreeInRad / L;
        break;
    }
    case Quadrupole:
    case Sextupole: {
        // The curvature that the field index gives the strength: sqrt(|k2x / n|)
        // of a quadrupole, |k2s / beta|^(1/3) of a sextupole.
        const bool quadrupole = mode == Quadrupole;
        const double index = quadrupole ? n : beta;
        const int bit = quadrupole ? IndexNTooSmall : IndexBetaTooSmall;
        CalcStrengths();
        if (std::fabs(index) < 1e-7) {
            flags |= bit;
            h = 1e-12;
        } else {
            h = quadrupole ? std::sqrt(std::fabs(k2x / index)) : std::cbrt(std::fabs(k2s / index));
            flags &= ~bit;
        }
        break;
    }
    default:
        break;
    }
    return h;
}

void DipoleGeometry::CalcStrengths()
{
    switch (mode) {
    case BendingMagnet:
        CalcCurvature();
        k2s = 0;
        k2y = n * h * h;
        k2x = (1 - n) * h * h;
        break;
    case Quadrupole:
    case Sextupole: {
        // An unusable input is replaced by its substitute and flagged.
        const auto usable = [this](double value, double magnitude, double substitute, int bit) {
            if (magnitude < 1e-5) {
                flags |= bit;
                return substitute;
            }
            flags &= ~bit;
            return value;
        };
        // Pole field in kG over a length in cm, times 10: T/m.
        const double a = usable(aperture, aperture, 1e-5, ApertureTooSmall);
        const double rigidity = usable(brho, brho, 1e-5, BrhoTooSmall);
        const double P = usable(poleField, std::fabs(poleField), 1e-5, PoleFieldTooSmall);
        if (mode == Quadrupole) {
            const double k = 10 * P / (a * rigidity);
            k2x = k;
            k2y = -k;
            k2s = 0;
        } else {
            k2x = 0;
            k2y = 0;
            k2s = 10 * P / (a * a * rigidity);
        }
        break;
    }
    case ElectrostaticDipole: {
        const double R2 = elRadius * elRadius;
        k2x = (2 - velocity * velocity - n) / R2;
        k2y = n / R2;
        break;
    }
    default:
        break;
    }
}

int DipoleGeometry::SetDefaults()
{
    angle = 19.0854;
    length = 1.0;
    secondOrder = 1;
    beta = 0;
    brho = 3.336;
    n = 0;
    aperture = 10.0;
    poleField = 10.0;
    torRadius = 1e14;
    elRadius = 1.0;
    bendType = 0;
    direction = 0;
    velocity = 0;
    coef2x = 0;
    coef2y = 0;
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

