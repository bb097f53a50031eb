// The rigidity analyser's ray model: nine rays of a beam (momenta p0 and
// p0 +- dP/P, each entering at 0 and +-dX) traced through one magnetic or
// electrostatic dipole and an optional drift behind it, their shifts from the
// reference trajectory and the local rigidity dispersions.
//
// Frame (metres, degrees): the dipole's centre of curvature is the origin;
// the reference trajectory of radius R enters at (0, R) moving in +x and
// bends clockwise, so the entrance face lies on the positive y axis and the
// exit face on the half-line at polar angle 90 - theta (polar angles counted
// counter-clockwise from +x). A ray entering at height J with bending radius
// rho runs on the circle of centre (0, J - rho), starting at its top.
#pragma once

#include <QString>

#include <vector>

class Celement;
class distribution2;

// One traced trajectory, or a reference arc about the origin.
struct AnalyzerRay
{
    double radius = 0;       // bending radius rho, m
    double bendingAngle = 0; // deg, turned until the exit line
    double centreX = 0, centreY = 0;
    double entryHeight = 0; // J, m
    double exitX = 0, exitY = 0;
    double shift = -777; // mm from the reference point, signed; -777 without a final point
    bool valid = false;
    double slopeAfterExit = 0;
    double endX = 0, endY = 0; // at the end of the drift

    // Intersects the circle with the line y = a x + b: the larger-x root for
    // theta <= 180, the smaller one beyond. False (and invalid) for a radius
    // <= 0 or a line that misses the circle.
    bool ExitPoint(double a, double b, double theta);
    // Intersects the straight continuation after the exit with y = a x + c;
    // invalid when the two run parallel (|a - slope| <= 1e-6).
    bool DriftEndPoint(double a, double c);
};

class RigidityAnalyser
{
public:
    // Value rows: 0 Brho_0 (T m), 1 B_0 (T), 2 Erho_0 (V; shown in MJ/C), 3 E_0 (kV/m).
    enum Row { RowBrho = 0, RowB = 1, RowErho = 2, RowE = 3 };

    // The ion: mass (u) of its charge state, charge, energy per nucleon (MeV/u).
    double mass = 1, charge = 1, energy = 0;
    double theta = 45; // deg
    double R = 3;      // m
    double dR = 0.1;   // m, half-width of the drawn dipole band
    double dPP = 0;    // %, momentum half-spread
    double dX = 0;     // mm, position half-spread at the entrance
    double L = 1.0;    // m, drift length
    double a = 0, b = 0; // exit line y = a x + b
    bool magnetic = true;
    bool drift = false;
    double beamBrho = 0;  // T m
    double beamErho = 0;  // V
    double dErhoPlus = 0; // %, relative change of Erho for +dP/P
    double dErhoMinus = 0;
    double slope = 0;     // u, of the reference trajectory after the exit
    double direction = 1; // D, its x direction
    double values[4] = {0, 0, 0, 0};
    AnalyzerRay rays[9]; // 3 k + j: k momentum (-dP/P, 0, +dP/P), j entry (-dX, 0, +dX)
    AnalyzerRay arcs[3]; // radii R - dR, R, R + dR
    double brhoDispersion = -777, erhoDispersion = -777; // mm/%; -777: none could be formed

    // The ion at its own charge state.
    void SetIon(const Celement &ion, double energyPerNucleon);
    // Beam rigidities and the relative Erho changes for +-dP/P.
    void MakeStatic();
    // The dipole of the set-up: the first enabled magnetic dipole (kind 5)
    // after the stripper gives |angle|, radius and Brho_0; without one 45
    // degrees, 3 m and the beam's rigidities. True when a dipole was found.
    bool TakeFirstDipole();
    // The row's value as shown (Erho_0 in MJ/C) and its cell text.
    double ShownValue(int row) const;
    QString ValueText(int row) const;
    // The row takes the shown value; the other three follow for the ion and R.
    void SetValue(int row, double shown);

    // Brings an angle above 360 to at most 360 and moves it off the singular
    // directions.
    static double ReduceAngle(double theta);
    // The tracing: false, with no result, when B_0 or E_0 is not positive.
    bool Calculate();
    // The cell text of a ray's shift: "---" for a ray without a final point.
    QString ShiftText(int ray) const;
    // The result cell of a ray: row k + 1, column 3 - j (the "- dX" column
    // shows the ray entering at R + dX).
    static QString CellName(int ray);
    static QString DispersionText(double dispersion);

    // The plot's eleven curves (outline, central line, the nine rays) for
    // the band half-width dRPlot, and the range every drawn trajectory spans.
    struct Plot
    {
        std::vector<distribution2> curves;
        double xmin = 1e50, xmax = -1e50, ymin = 1e50, ymax = -1e50;
    };
    Plot BuildPlot(double dRPlot) const;
    static const char *const RayLegends[9];
    QString Title() const;
    QString InfoLine(int line) const;
};

// The ion's energy per nucleon behind the target and the stripper of the
// set-up; the stripper is passed over at thickness 0, and an ion that stops
// in either keeps the energy it had in front of the target.
double EnergyBehindTargetAndStripper(const Celement &ion, double energy);
