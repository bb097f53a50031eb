/*
 * Turns a magnetic field into a particle's energy through a tabulated coefficient, and an energy
 * back into a field by a stepping search over that forward formula. The channel calibration is
 * separate: both conversions and the detector bounds read the shared MSP144Settings. The stopping
 * pressure uses neither, only the ion's range and the gas thickness.
 */
#include "files/msp144_spectrometer.h"

#include "core/distributions/math_helpers.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "files/global_state.h"

#include <algorithm>
#include <cmath>

const MSP144Node MSP144CoefficientTable[MSP144NodeCount] = {
    {-10000, 13.15}, {0.001, 13.15}, {0.53, 13.15},   {0.55, 13.15},   {0.56, 13.15},   {0.59, 13.145},
    {0.6, 13.145},   {0.62, 13.14},  {0.635, 13.13},  {0.65, 13.125},  {0.68, 13.1},    {0.73, 13.05},
    {0.75, 13.025},  {0.765, 13.01}, {0.775, 12.995}, {0.8, 12.965},   {0.82, 12.935},  {0.83, 12.925},
    {0.835, 12.92},  {0.84, 12.915}, {0.85, 12.905},  {0.855, 12.895}, {0.875, 12.875}, {0.89, 12.855},
    {0.9, 12.845},   {0.915, 12.83}, {0.92, 12.82},   {0.93, 12.8},    {0.94, 12.775},  {0.95, 12.75},
    {0.96, 12.73},   {0.97, 12.715}, {0.98, 12.675},  {0.99, 12.64},   {1, 12.6},       {1.085, 12.34},
    {1.1, 12.3},     {1.13, 12.2},   {1.18, 12.08},   {1.3, 11.79},    {2, 9.9},        {5, 1.8},
};

double MSP144Coefficient(double B)
{
    const MSP144Node *t = MSP144CoefficientTable;
    int i = 0;
    while (i < MSP144NodeCount && t[i].field < B) ++i;
    double K;
    // Every B above 2 T lands here, since node 40 is at 2 T: B = 3 gives 9.9 - 2.7 = 7.2.
    if (i >= MSP144NodeCount - 1) {
        K = InterpolateLinear(t[40].field, t[40].coefficient, t[41].field, t[41].coefficient, B);
    } else {
        // At least 1, so that a B at or below node 0 still has a left neighbour.
        const int c = std::max(i, 1);
        K = InterpolateQuadratic(t[c - 1].field, t[c - 1].coefficient, t[c].field, t[c].coefficient,
                                 t[c + 1].field, t[c + 1].coefficient, B);
    }
    return std::max(K, 0.1);
}

double MSP144EnergyPerNucleon(double B, double X, double q, double m)
{
    const double bxq = B * X * q;
    return std::max(MSP144Coefficient(B) * bxq * bxq / (m * m), 1e-7);
}

MSP144FieldSearch MSP144FindField(double E, double X, double q, double m)
{
    MSP144FieldSearch r;
    double B = 2, step = 1;
    int direction = 1;
    for (r.steps = 1; r.steps <= MSP144FieldSearchLimit; ++r.steps) {
        r.field = B;
        const double g = MSP144EnergyPerNucleon(B, X, q, m);
        // Assumes that energy rises with field. From 2 T, too high an energy steps 0.5 down to 1.5
        // T; if that is too low, the next step is 0.25 up.
        if (g > E && direction > 0) {
            direction = -1;
            step /= 2;
        } else if (g < E && direction < 0) {
            direction = 1;
            step /= 2;
        }
        if (std::fabs(E - g) <= MSP144FieldTolerance) {
            r.found = true;
            return r;
        }
        B = std::max(1e-8, B + direction * step);
    }
    // The loop leaves steps one past the limit.
    r.steps = MSP144FieldSearchLimit;
    return r;
}

double MSP144StoppingPressure(const Celement &ion, double E, const Compound &detector)
{
    // Range goes as 1/density: a range of half the thickness gives 380 torr.
    return 760 * ion.Range(E, detector) / std::max(detector.Thickness(3), 1e-5);
}

namespace {
double CalibrationSpan()
{
    const double d = MSP144Settings.det_x2 - MSP144Settings.det_x1;
    return std::fabs(d) < 1e-8 ? 0.01 : d;
}
} // namespace

double MSP144ChannelToMetres(double channel)
{
    const MSP144Record &s = MSP144Settings;
    // With det_a 0.19, det_b 2.23 and channels 100 to 1000, channel 550 is 2.325 m.
    return s.det_a * (channel - s.det_x1) / CalibrationSpan() + s.det_b;
}

double MSP144MetresToChannel(double X)
{
    // Not const, as the correction of det_a is stored.
    MSP144Record &s = MSP144Settings;
    if (std::fabs(s.det_a) < 1e-8) s.det_a = 0.01;
    return (X - s.det_b) * CalibrationSpan() / s.det_a + s.det_x1;
}

bool MSP144OutsideDetector(double X)
{
    const MSP144Record &s = MSP144Settings;
    return X < s.det_b || X > s.det_b + s.det_a;
}
