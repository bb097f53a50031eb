// The MSP-144 magnetic spectrometer with a position-sensitive gas detector in
// its focal plane: the calibration coefficient K against the field, the
// energy of a particle from field, focal-plane distance, charge and mass, the
// field that brings a particle of given energy to a given distance, the gas
// pressure that stops it at the end of the detector, and the detector's
// channel calibration (MSP144Settings).
#pragma once

class Celement;
class Compound;

// K against B (T), in ascending field order; node 0 lies far below any field.
constexpr int MSP144NodeCount = 42;
struct MSP144Node
{
    double field;
    double coefficient;
};
extern const MSP144Node MSP144CoefficientTable[MSP144NodeCount];

// K(B): three-point interpolation between the nodes around B, the straight
// line through the last two nodes from 5 T on; at least 0.1.
double MSP144Coefficient(double B);
// E (MeV/u) = K(B)·(B·X·q)²/m², at least 1e-7; B in T, X in m, q the ionic
// charge, m the ion's mass in u.
double MSP144EnergyPerNucleon(double B, double X, double q, double m);

// The field search by step halving, from 2 T in steps of 1 T: it ends when
// the energy at the field is within MSP144FieldTolerance of E, or, for an
// energy the table cannot reach, after MSP144FieldSearchLimit steps.
constexpr double MSP144FieldTolerance = 5e-4; // MeV/u
constexpr int MSP144FieldSearchLimit = 200;
struct MSP144FieldSearch
{
    bool found = false;
    double field = 0; // T, the last field tried
    int steps = 0;
};
MSP144FieldSearch MSP144FindField(double E, double X, double q, double m);

// The pressure (torr) at which the ion's range at E (MeV/u) in the detector
// gas equals the gas's thickness along the tilted path, the stored density
// being the density at 760 torr: 760·R/max(T, 1e-5).
double MSP144StoppingPressure(const Celement &ion, double E, const Compound &detector);

// The channel calibration X[m] = det_a·(X[chan] − det_x1)/(det_x2 − det_x1) + det_b,
// a span det_x2 − det_x1 below 1e-8 in magnitude counting as 0.01.
double MSP144ChannelToMetres(double channel);
// The inverse; first sets the stored det_a to 0.01 when it is below 1e-8 in
// magnitude.
double MSP144MetresToChannel(double X);
// True when X lies outside det_b .. det_b + det_a (the bounds count as inside).
bool MSP144OutsideDetector(double X);
