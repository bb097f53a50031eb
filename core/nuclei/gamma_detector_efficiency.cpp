#include "core/nuclei/gamma_detector_efficiency.h"

#include "core/numerics/cone_solid_angle.h"

#include <algorithm>
#include <cmath>

GammaDetectorEfficiency GammaDetector;

namespace {
constexpr double Pi = 3.141592653589793;
// Steradian per per cent of the full sphere: 4 pi / 100.
constexpr double SrPerPercent = 0.12566370614359174;
constexpr double Smallest = 1e-10;
} // namespace

void GammaDetectorEfficiency::SetDefaults()
{
    Assign(GammaDetectorEfficiency());
}

GammaDetectorEfficiency &GammaDetectorEfficiency::Assign(const GammaDetectorEfficiency &other)
{
    useGeometrical = other.useGeometrical;
    useEnergy = other.useEnergy;
    std::copy(other.coef, other.coef + 5, coef);
    area = other.area;
    distance = other.distance;
    geometricalEfficiency = other.geometricalEfficiency;
    mode = other.mode;
    threshold = other.threshold;
    delay = other.delay;
    gate = other.gate;
    useTOFforZQ0 = other.useTOFforZQ0;
    displayEnergy = other.displayEnergy;
    gammaPerFragment = other.gammaPerFragment;
    return *this;
}

double GammaDetectorEfficiency::EnergyEfficiency(double energyKeV) const
{
    const double t = std::exp(-coef[4] * energyKeV);
    const double u = energyKeV - coef[2] + coef[3] * t;
    return std::exp(-coef[1] * std::log(u)) * coef[0] * 100;
}

double GammaDetectorEfficiency::EnergyEfficiencyAboveThreshold(double energyKeV) const
{
    return energyKeV < threshold ? 0.0 : EnergyEfficiency(energyKeV);
}

double GammaDetectorEfficiency::SolveGeometry()
{
    area = std::max(area, Smallest);
    distance = std::max(distance, Smallest);
    geometricalEfficiency = geometricalEfficiency < Smallest ? Smallest : std::min(geometricalEfficiency, 50.0);
    // The cone of an efficiency of at most 50 % is at most a hemisphere; the
    // rounding of 50 x 4 pi / 100 would tip it just beyond pi / 2, where the
    // tangent turns negative and the derived distance huge.
    const auto halfAngle = [this] {
        return std::min(ConeHalfAngle(geometricalEfficiency * SrPerPercent * 1000), Pi / 2);
    };
    switch (mode) {
    case DeriveArea: {
        const double theta = halfAngle();
        const double r = distance * std::tan(theta);
        area = Pi * r * r;
        return area;
    }
    case DeriveDistance: {
        const double theta = halfAngle();
        const double r = std::sqrt(area / Pi);
        distance = r / std::max(std::tan(theta), Smallest);
        return distance;
    }
    case DeriveEfficiency: {
        const double r = std::sqrt(area / Pi);
        const double theta = std::atan(r / distance);
        geometricalEfficiency = ConeSolidAngle(theta) * 0.001 / SrPerPercent;
        return geometricalEfficiency;
    }
    default:
        return geometricalEfficiency;
    }
}

double GammaDetectorEfficiency::GeometricalEfficiency()
{
    return mode == DeriveEfficiency ? SolveGeometry() : geometricalEfficiency;
}

double GammaDetectorEfficiency::TotalEfficiency(double energyKeV)
{
    const double g = useGeometrical ? GeometricalEfficiency() : 100.0;
    if (!useEnergy) return g;
    if (energyKeV < threshold) return 0;
    const double e = EnergyEfficiency(energyKeV);
    // u <= 0 gives no number or an infinite one, which would pass into every
    // isomer line's rate and the spectrum's summed reference yield and make
    // them all non-numbers: such an efficiency counts as nothing detected.
    if (!std::isfinite(e)) return 0;
    return g * e / 100;
}
