// The custom-shape degrader: a wedge whose thickness is chosen point by point
// across the dispersive plane. At each point of the profile's grid the wedge
// is made homogeneous, its slit narrowed to a thin strip there, and the
// setting fragment carried through the whole chain to an evaluation block
// (the focal plane). A search finds the thickness with which the beam of the
// strip arrives at the reference position (achromatic) or with the reference
// energy (monochromatic) of the beam through the centre; an evaluation only
// records what a given profile delivers there.
//
// The profile is the bent-foil description shared with curved degraders: a
// foil of the minimum thickness whose local tilt makes the path thickness.
// Positions are in mm, profile thicknesses in micrometres along the path.
#pragma once

#include "core/distributions/distribution.h"

#include <QString>

#include <memory>

class BLOCK;
class BLOCK_Wedge;
class DegraderProfile;
class ProfilePolynom;
class ProgressGauge;

// The strip is the grid step divided by this: 8 below 32 intervals, 4 up to
// 63, 2 from 64 on.
int CustomStripDivisor(int intervals);

// Trial step (mm) of the thickness search: the larger of 1e-4 of the wedge's
// thickness in g/cm2 and the slope's change across two strips, at least
// 1e-10. angle in mrad (-777: 0.1 mrad).
double CustomTrialStep(double thicknessG, double angle, double strip);

// Tangents and heights of a profile from its thickness: tangent_i =
// tan(acos(minimum / thickness_i)); heights by the trapezoid rule from the
// thinner end (0 there), then shifted so that the lowest is 0.
void RebuildBentFoil(DegraderProfile &profile, double minimum);

// The profile's thickness from the polynomial (mm of the position to mm of
// thickness, stored in micrometres), negative values stored as 0, then
// tangents and heights. True when a value was negative.
bool PolynomialShapeOf(DegraderProfile &profile, const ProfilePolynom &polynom);

// The least-squares polynomial of polynom.order through the profile's
// thickness (mm) between left and right. code 1 fitted (coefficients
// 0..order written into polynom), -1 right not above left, -2 the window
// misses the grid, -3 too few points (N <= order + 2); polynom untouched
// unless 1.
struct CustomShapeFit
{
    int code = 0;
    int start = -1, stop = -1, count = 0;
    double rms = 0, absRms = 0; // per cent and mm
    QString report;
};
CustomShapeFit FitCustomShape(const DegraderProfile &profile, double left, double right, ProfilePolynom &polynom);

class CustomShapeRun
{
public:
    enum Mode { Achromatic = 0, Monochromatic = 1, Evaluate = 2 };
    // Per grid point: the fragment's position (mean, peak, sigma; mm) and
    // energy (MeV/u) at the evaluation block, the thickness (mm), its step
    // over one grid step (mm) and the slope angle (mrad).
    enum Result { MeanX, PeakX, SigmaX, MeanE, PeakE, SigmaE, ThicknessMm, ThicknessStep, SlopeAngle, ResultCount };

    // window: the slit interval around the wedge (-1000 .. 1000 without
    // slits); outside it the points are extrapolated.
    CustomShapeRun(BLOCK_Wedge *wedge, BLOCK *evaluation, double windowLow, double windowHigh);
    ~CustomShapeRun();
    CustomShapeRun(const CustomShapeRun &) = delete;
    CustomShapeRun &operator=(const CustomShapeRun &) = delete;

    Mode mode = Evaluate;
    // Evaluate: false keeps the centre's values at every point.
    bool calcEnergies = true;
    double centreMicrons = 0; // the wedge's thickness for the centre strip
    double trialStep = 1e-3;  // mm, of the search
    double startThickness = 0; // mm, the search's first trial thickness

    // Runs on the grid of profile (in Evaluate its thickness is kept). The
    // wedge's slit interval, slope angle, profile mode and material are put
    // back afterwards, also after a cancel. Points that a cancelled run did
    // not reach keep the profile's thickness and zero focal-plane values.
    void Run(const DegraderProfile &profile, ProgressGauge *gauge);
    // Search runs: the profile's thickness from the results (negatives 0),
    // its tangents and heights.
    void RebuildProfile(DegraderProfile &profile) const;

    std::unique_ptr<distribution> results[ResultCount];
    double refPosition = 0, refEnergy = 0;
    double minimum = 0.001; // micrometres
    int zeroIndex = 0;
    double strip = 0; // mm
    bool centreTransmitted = false;
    bool cancelled = false;
    bool negative = false;
    bool HasResults() const { return results[0] != nullptr; }
    // The slope angle at X = 0 (mrad); -777 without results.
    double AngleAtZero() const;

private:
    struct Probe;
    bool EvaluatePoint(double thicknessMm, double *six);
    int SearchThickness(int i, double x);
    void ExtrapolatePoint(int i, double x);
    void Store(int i, double thickness);

    BLOCK_Wedge *wedge;
    BLOCK *evaluation;
    double windowLow, windowHigh;
    double trial = 0;   // mm
    double last[6] = {};
    std::unique_ptr<Probe> probe;
};
