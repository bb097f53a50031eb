/*
 * Turns a cross-section record and a two-body reaction table into curves ready to plot. The
 * centre-of-mass curves come first, with an isotropic one scaled to the record's integral; the
 * laboratory curves are then read from them, so the scaling has to be finished by that point.
 * InverseBranch tabulates the CM angle against the laboratory angle for one branch, and
 * BranchAngle looks it up for each point of the laboratory grid.
 */
#include "dialogs/nucleus/difcs_plot_curves.h"

#include "core/crosssections/differential_cs.h"
#include "reactions/two_body_reaction.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double TwoPi = 6.283185307179586;
constexpr double Degree = 0.017453292519943295;

// The inverse of the ejectile's laboratory angle over the CM interval
// [from, to]: points (lab angle, CM angle) sorted by lab angle.
distribution2 InverseBranch(const TwoBodyReactionTable &reaction, double from, double to)
{
    const int steps = DifCSPlotCurves::Steps;
    distribution2 map(0, 1, steps);
    for (int i = 0; i <= steps; ++i) {
        const double cm = from + (to - from) * i / steps;
        map.SetX(i, std::max(0.0, reaction.fragAngle.ValueAt(cm, 3, false)));
        map.values[i] = cm;
    }
    map.ResetStatistics();
    // On the backward branch the laboratory angle falls as the CM angle grows, so the points
    // arrive in descending order and need sorting before a lookup. UpdateRange then gives
    // BranchAngle the real width instead of the initial 0 to 1.
    map.SortByX();
    map.UpdateRange();
    return map;
}

// The CM angle of the branch at a laboratory angle; false when the branch has
// no width (it then carries no cross section).
bool BranchAngle(const distribution2 &map, double lab, double &cm)
{
    // When the largest laboratory angle is reached at CM 180, the backward interval runs from 180
    // to 180 and its points coincide.
    if (!(map.MaxX() > map.MinX())) return false;
    cm = std::max(0.0, map.ValueAt(lab, 3, false, true));
    return true;
}

double LargestTimes(const distribution &d, double factor)
{
    double m = 0;
    for (int i = 0; i <= d.n; ++i) m = std::max(m, d.values[i]);
    return factor * m;
}

} // namespace

bool ComputeDifCSPlotCurves(const TwoBodyReactionTable &reaction, DiffCS &record, DifCSPlotCurves &curves)
{
    // Written as a negated comparison, the test on total also refuses NaN.
    if (!record.dOmega || !(record.total > 0) || !std::isfinite(record.total)) return false;
    distribution *angular = record.AngularDistribution();
    if (!angular) return false;
    curves.total = record.total;
    curves.userOmega = std::make_unique<distribution2>(*record.dOmega);
    curves.userTheta = std::make_unique<distribution>(*angular);

    // The isotropic reference: a constant dCS/dOmega whose dCS/dTheta
    // integrates (Simpson, over radians) to the record's integral.
    const int steps = DifCSPlotCurves::Steps;
    const double c = LargestTimes(*curves.userOmega, 1.0);
    for (int i = 0; i <= steps; ++i) {
        const double theta = 180.0 * i / steps;
        curves.isoOmega.SetX(i, theta);
        curves.isoOmega.values[i] = std::max(0.0, c);
        curves.isoTheta.values[i] = std::max(0.0, std::sin(theta * Degree) * TwoPi * c);
    }
    curves.isoOmega.ResetStatistics();
    curves.isoTheta.ResetStatistics();
    // The angle axis is in degrees, so Degree brings the integral to mb. For c = 10 mb/sr it is
    // about 125.7 mb; a total of 62.8 mb then scales the flat curve to 5 mb/sr.
    const double integral = curves.isoTheta.Integral() * Degree;
    if (integral > 0) {
        curves.isoOmega.Scale(curves.total / integral);
        curves.isoTheta.Scale(curves.total / integral);
    }
    // The scaled flat curve is the mean over the sphere, so it stays at or below c as long as
    // total matches the table.
    curves.yMax[0] = c;
    curves.yMax[1] = std::max(LargestTimes(curves.isoTheta, 1.0), LargestTimes(*curves.userTheta, 1.0));

    // The laboratory frame: the CM angle of each laboratory angle on both
    // branches, the Jacobian dOmega_cm/dOmega_lab there.
    curves.labMax = reaction.maxFragAngle;
    curves.cmAtLabMax = reaction.maxFragAngleCM;
    const distribution2 forward = InverseBranch(reaction, 0, curves.cmAtLabMax);
    const distribution2 backward = InverseBranch(reaction, curves.cmAtLabMax, 180);
    // Where the laboratory angle turns back, the Jacobian grows without bound, so the grid stops
    // just short of it: a labMax of 30 gives a top of 29.97 and a step of 0.0333 degrees.
    const double top = 0.999 * curves.labMax;
    const double w = top / steps;
    static const char *const names[4] = {"User forward", "Isotropic forward", "User backward",
                                         "Isotropic backward"};
    for (int k = 0; k < 4; ++k) {
        curves.labOmega[k] = distribution2(0, top > 0 ? top : 1, steps, names[k], "mb/sr");
        curves.labTheta[k] = distribution2(0, top > 0 ? top : 1, steps, names[k], "mb/rad");
    }
    for (int i = 0; i <= steps; ++i) {
        const double lab = w * i;
        const distribution2 *branch[2] = {&forward, &backward};
        for (int b = 0; b < 2; ++b) {
            double cm = 0, user = 0, iso = 0;
            if (BranchAngle(*branch[b], lab, cm)) {
                // The Jacobian is taken at least a quarter step away from 0 and 180 degrees, where
                // the sines of a solid-angle ratio vanish; the cross sections are still read at
                // the unclamped angle.
                const double J = reaction.SolidAngleJacobian(std::clamp(cm, w / 4, 180 - w / 4), 0);
                user = std::max(0.0, curves.userOmega->ValueAt(cm, 3, false, true)) * J;
                iso = std::max(0.0, curves.isoOmega.ValueAt(cm, 3, false, true)) * J;
            }
            for (int k = 2 * b; k < 2 * b + 2; ++k) {
                const double v = k % 2 == 0 ? user : iso;
                curves.labOmega[k].SetX(i, lab);
                curves.labOmega[k].values[i] = std::isfinite(v) ? v : 0;
                curves.labTheta[k].SetX(i, lab);
                curves.labTheta[k].values[i] = std::sin(lab * Degree) * TwoPi * curves.labOmega[k].values[i];
            }
        }
    }
    // With a count of 2 the backward pair is still filled, but it does not count towards the axis
    // maxima.
    curves.labCount = curves.labMax < 179.8 ? 4 : 2;
    curves.yMax[2] = curves.yMax[3] = 0;
    for (int k = 0; k < 4; ++k) {
        curves.labOmega[k].ResetStatistics();
        curves.labTheta[k].ResetStatistics();
        curves.labOmega[k].UpdateRange();
        curves.labTheta[k].UpdateRange();
        if (k < curves.labCount) {
            curves.yMax[2] = std::max(curves.yMax[2], LargestTimes(curves.labOmega[k], 1.1));
            curves.yMax[3] = std::max(curves.yMax[3], LargestTimes(curves.labTheta[k], 1.1));
        }
    }
    return true;
}
