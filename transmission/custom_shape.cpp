/*
 * Builds the thickness profile of a wedge degrader, either from a polynomial or point by point by
 * transporting the setting fragment through a narrow strip of it, and fits a polynomial to a
 * finished profile. Profiles hold micrometres, while polynomials and the run's thickness results
 * are in millimetres, hence the factors of 1000. Both ways of making a profile end in
 * RebuildBentFoil, which derives slope and height from the thickness. A run borrows the real wedge
 * and its slit, changes them for each trial and puts them back at the end; RebuildProfile then
 * turns its results into a profile.
 */
#include "transmission/custom_shape.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution_set.h"
#include "core/distributions/math_helpers.h"
#include "core/gui_services.h"
#include "core/nuclei/distribution_conversions.h"
#include "core/nuclei/material.h"
#include "core/numerics/polynomial_fit.h"
#include "core/state/globals.h"
#include "optics/block_apertures.h"
#include "optics/block_wedge.h"
#include "optics/calculated_fragment.h"
#include "transmission/result_table.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The coarser the grid, the smaller the fraction of a step that the strip covers. With 40
// intervals of 1 mm the divisor is 4 and the strip 0.25 mm wide.
int CustomStripDivisor(int intervals)
{
    return intervals >= 64 ? 2 : intervals >= 32 ? 4 : 8;
}

// Takes the larger of a ten-thousandth of the thickness and the thickness change over two strip
// widths at the given slope in mrad. Thickness 500, 10 mrad and strip 0.5 give 0.05 against 0.01,
// so 0.05. The floor of 1e-10 keeps the step above zero when both are zero.
double CustomTrialStep(double thicknessG, double angle, double strip)
{
    // -777 is what AngleAtZero returns when there are no results; a slope of 0.1 mrad stands in
    // for it.
    if (angle == -777) angle = 0.1;
    return std::max(1e-10, std::max(1e-4 * thicknessG, std::fabs(2 * std::tan(angle / 1000) * strip)));
}

// Treats the profile as a foil of constant thickness, bent so that the beam crosses it at a slant:
// a foil of thickness minimum tilted by an angle a presents minimum / cos a. The slope is
// therefore tan(acos(minimum / T)), and the height is its integral along the grid. A thickness of
// 200 over a minimum of 100 gives 60 degrees and a tangent of 1.732. An existing tangent or height
// must have at least as many points as the thickness.
void RebuildBentFoil(DegraderProfile &profile, double minimum)
{
    if (!profile.Thickness) return;
    const distribution &T = *profile.Thickness;
    const int n = T.n;
    if (!profile.Tangent) profile.Tangent = std::make_unique<distribution>(T.first, T.last, n);
    if (!profile.Height) profile.Height = std::make_unique<distribution>(T.first, T.last, n);
    distribution &tangent = *profile.Tangent, &height = *profile.Height;
    for (int i = 0; i <= n; ++i) {
        double r = minimum / T.values[i];
        // Written as a negated test so that a NaN also lands here. Zero or negligible thickness
        // then counts as a flat foil, which discards the infinite or undefined quotient of the
        // line above.
        if (!(std::fabs(T.values[i] / minimum) >= 1e-10)) r = 1;
        tangent.values[i] = std::tan(std::acos(std::clamp(r, -1.0, 1.0)));
    }
    const double step = T.step;
    // The trapezoid sum starts at the thinner end, which gets height 0, and accumulates towards
    // the thicker one.
    if (T.values[n] < T.values[0]) {
        height.values[n] = 0;
        for (int i = n - 1; i >= 0; --i)
            height.values[i] = height.values[i + 1] + (tangent.values[i] + tangent.values[i + 1]) / 2 * step;
    } else {
        height.values[0] = 0;
        for (int i = 1; i <= n; ++i)
            height.values[i] = height.values[i - 1] + (tangent.values[i] + tangent.values[i - 1]) / 2 * step;
    }
    // The tangents are not negative, so the sums would fall below zero just on a grid with a
    // negative step; the whole foil is then lifted until its lowest point is at 0.
    double lowest = height.values[0];
    for (int i = 1; i <= n; ++i) lowest = std::min(lowest, height.values[i]);
    if (lowest != 0)
        for (int i = 0; i <= n; ++i) height.values[i] -= lowest;
    for (const distribution *d : {profile.Thickness.get(), profile.Tangent.get(), profile.Height.get()})
        d->ResetStatistics();
    profile.MaxHeight = height.MaxValue();
}

bool PolynomialShapeOf(DegraderProfile &profile, const ProfilePolynom &polynom)
{
    if (!profile.Thickness) return false;
    distribution &T = *profile.Thickness;
    double minimum = 1e10;
    bool negative = false;
    for (int i = 0; i <= T.n; ++i) {
        const double t = EvaluatePolynomial(polynom.order, T.Abscissa(i), polynom.coef) * 1000;
        // The floor of 0.001 keeps the foil thickness positive, since RebuildBentFoil divides by
        // it.
        minimum = std::max(0.001, std::min(minimum, t));
        if (t < 0) negative = true;
        T.values[i] = std::max(0.0, t);
    }
    RebuildBentFoil(profile, minimum);
    return negative;
}

// Returns code 1 with a report, or -1 for an empty interval, -2 when no grid point lies in it and
// -3 for too few points. The coefficients of polynom are written only on success.
CustomShapeFit FitCustomShape(const DegraderProfile &profile, double left, double right, ProfilePolynom &polynom)
{
    CustomShapeFit fit;
    if (!(right > left)) {
        fit.code = -1;
        return fit;
    }
    const distribution *T = profile.Thickness.get();
    if (T) {
        for (int i = 0; i <= T->n; ++i) {
            const double x = T->Abscissa(i);
            // Relies on both indices starting below zero and on ascending abscissas. Points at -2,
            // -1, 0, 1, 2 with bounds -1.5 and 1.2 give start 1 and stop 3.
            if (fit.start < 0 && x >= left) fit.start = i;
            if (x <= right) fit.stop = i;
        }
    }
    if (fit.start < 0 || fit.stop < 0 || fit.stop < fit.start) {
        fit.code = -2;
        return fit;
    }
    const int order = std::clamp(int(polynom.order), 1, 4);
    fit.count = fit.stop - fit.start + 1;
    // Demands at least three points more than the order, so a parabola needs 5.
    if (fit.count <= order + 2) {
        fit.code = -3;
        return fit;
    }
    std::vector<double> x(size_t(fit.count)), y(size_t(fit.count)), f(size_t(fit.count));
    for (int k = 0; k < fit.count; ++k) {
        x[size_t(k)] = T->Abscissa(fit.start + k);
        y[size_t(k)] = T->values[fit.start + k] / 1000;
    }
    double coef[5] = {0, 0, 0, 0, 0};
    PolynomialLeastSquares(x.data(), y.data(), f.data(), coef, fit.count, order, 0, fit.rms, fit.absRms);
    for (int k = 0; k <= order; ++k) polynom.coef[k] = coef[k];
    fit.code = 1;

    QString &r = fit.report;
    r += QString("Polynom order : %1\n").arg(order);
    r += QString::asprintf("Boundaries (mm):  Left=%.1f;   Right=%.1f\n", left, right);
    r += "Overcrossing with the distribution of the previous calculated custom shape\n";
    r += QString::asprintf("I_start=%d;   I_stop=%d;   N_points=%d\n", fit.start, fit.stop, fit.count);
    r += QString::asprintf("rms=%.2e;   rmsAbs=%.2e\n", fit.rms, fit.absRms);
    // Thickness and position are both in mm, so coefficient k has the unit mm to the power 1 - k.
    for (int k = 0; k <= order; ++k) r += QString::asprintf("coef%d = %+13.6e  [mm^(%+d)]\n", k, coef[k], 1 - k);
    r += QString(65, '-') + "\n";
    r += "|  N  |   X (mm)   |   Y-old(mm)  |    Y-new(mm) |    dY (mm)   |\n";
    for (int k = 0; k < fit.count; ++k) {
        const size_t j = size_t(k);
        r += QString::asprintf("| %3d | %10.2f | %12.5e | %12.5e | %+12.5e |\n", k + 1, x[j], y[j], f[j], y[j] - f[j]);
    }
    return fit;
}

// ---------------------------------------------------------------------------
// The point-by-point run

struct CustomShapeRun::Probe
{
    // Filled just when there is no global WorkingRow to use; work points at whichever of the two
    // serves and does not own it.
    std::unique_ptr<Ccalc> own;
    Ccalc *work = nullptr;
    DistributionSet set;
};

CustomShapeRun::CustomShapeRun(BLOCK_Wedge *w, BLOCK *e, double low, double high)
    : wedge(w), evaluation(e), windowLow(low), windowHigh(high), probe(std::make_unique<Probe>())
{
}

// Defined here because deleting the Probe needs its complete type.
CustomShapeRun::~CustomShapeRun() = default;

double CustomShapeRun::AngleAtZero() const
{
    if (!results[SlopeAngle]) return -777;
    return results[SlopeAngle]->ValueExtrapolated(0.0, 2, false, false);
}

// Transports the fragment through the wedge at one thickness and writes mean, peak and sigma of
// the position, then the same three of the energy. The wedge keeps the tried thickness afterwards.
// On false, six may be partly written and must not be used.
bool CustomShapeRun::EvaluatePoint(double thicknessMm, double *six)
{
    wedge->SetThickness(thicknessMm, 6);
    Ccalc &work = *probe->work;
    // Starts each trial from the setting fragment again, so that nothing from the previous
    // transport carries over.
    if (SettingFragment) work = *SettingFragment;
    DistributionSet &set = probe->set;
    set.ClearColumns();
    work.Transport(nullptr, &set, 0, false, true);
    if (!set.HasContent() || !(evaluation->Transmission(nullptr) > 0)) return false;
    const BlockAperture &aperture = wedge->Plane == 1 ? evaluation->ApertureY : evaluation->ApertureX;
    const distribution *position = aperture.PositionCut;
    // An empty or absent cut distribution is replaced by the uncut one before the point is given
    // up.
    if (!position || !(position->MaxValue() > 0)) position = aperture.PositionUncut;
    if (!position || !(position->MaxValue() > 0) || !evaluation->ExitMomentum ||
        !(evaluation->ExitMomentum->MaxValue() > 0))
        return false;
    distribution x(*position);
    six[0] = x.RecomputeMean();
    six[1] = x.PeakCentroid(1);
    six[2] = x.RecomputeSigma();
    distribution e(0, 1, evaluation->ExitMomentum->n);
    DistributionMomentumToEnergy(work, *evaluation->ExitMomentum, e);
    six[3] = e.RecomputeMean();
    six[4] = e.PeakCentroid(1);
    six[5] = e.RecomputeSigma();
    for (int k = 0; k < 6; ++k)
        if (!std::isfinite(six[k])) return false;
    return true;
}

// Tries three thicknesses around the current guess and interpolates thickness as a function of the
// residual, read off at residual 0. Thicknesses 9.9, 10.0 and 10.1 with residuals -1, 0.5 and 2
// give 9.967. It returns how many trials got through; with fewer than three, trial and last stay
// as they were.
int CustomShapeRun::SearchThickness(int, double)
{
    double t[3], residual[3], v[3][6];
    int count = 0;
    for (int j = 0; j < 3; ++j) {
        t[j] = trial + (j - 1) * trialStep;
        if (!EvaluatePoint(t[j], v[j])) continue;
        // The achromatic mode matches the mean position to that of the centre, the other searching
        // mode the mean energy.
        residual[j] = mode == Achromatic ? refPosition - v[j][0] : refEnergy - v[j][3];
        ++count;
    }
    if (count < 3) return count;
    trial = InterpolateQuadratic(residual[0], t[0], residual[1], t[1], residual[2], t[2], 0.0);
    // The six values are interpolated at the thickness found, which saves a fourth transport. That
    // thickness is also the first guess for the next point of the walk.
    for (int k = 0; k < 6; ++k) last[k] = InterpolateQuadratic(t[0], v[0][k], t[1], v[1][k], t[2], v[2][k], trial);
    return count;
}

void CustomShapeRun::ExtrapolatePoint(int i, double x)
{
    const int n = results[0]->n;
    // Uses the two neighbours on the side of the centre, which the walk has already passed. With
    // the centre at 10, point 8 uses 9 and 10, and point 12 uses 11 and 10.
    const int a = i < zeroIndex ? i + 1 : i - 1, b = i < zeroIndex ? i + 2 : i - 2;
    // The centre has no finished neighbours, and the point just left of it would need one on the
    // right, where the walk has not been yet. These get zeros and keep the current trial
    // thickness. The first point on the right is fine, because the left walk is over by then.
    if (i == zeroIndex || i == zeroIndex - 1 || a < 0 || b < 0 || a > n || b > n) {
        std::fill(std::begin(last), std::end(last), 0.0);
        return;
    }
    const distribution &grid = *results[0];
    const double xa = grid.Abscissa(a), xb = grid.Abscissa(b);
    for (int k = 0; k < 6; ++k) last[k] = InterpolateLinear(xa, results[k]->values[a], xb, results[k]->values[b], x);
    trial = InterpolateLinear(xa, results[ThicknessMm]->values[a], xb, results[ThicknessMm]->values[b], x);
}

void CustomShapeRun::Store(int i, double thickness)
{
    for (int k = 0; k < 6; ++k) results[k]->values[i] = last[k];
    results[ThicknessMm]->values[i] = thickness;
}

// Measures the reference at the centre, walks outwards to both sides, then derives steps and
// slopes and restores the wedge. If the centre transmits nothing, both walks are skipped, and the
// results keep the starting thickness.
void CustomShapeRun::Run(const DegraderProfile &profile, ProgressGauge *gauge)
{
    centreTransmitted = cancelled = negative = false;
    // Cleared before the early return, so that AngleAtZero and RebuildProfile find no results from
    // an earlier run.
    for (auto &r : results) r.reset();
    if (!profile.Thickness || !wedge->material || !evaluation) return;
    const distribution &grid = *profile.Thickness;
    const int n = grid.n;

    // Preparation: the wedge homogeneous, a thin slit.
    const double savedAngle = wedge->WedgeAngleValue;
    const int savedMode = wedge->ProfileMode;
    // A real copy, because SetThickness alters the wedge's own material at each trial.
    const Compound savedMaterial(*wedge->material);
    wedge->SetProfileMode(BLOCK_Wedge::HomogeneousMode);
    if (WorkingRow) {
        probe->work = WorkingRow;
    } else {
        probe->own = std::make_unique<Ccalc>(16, 26);
        probe->work = probe->own.get();
    }
    probe->set.block = evaluation;
    strip = grid.step / CustomStripDivisor(n);
    BlockAperture &aperture = wedge->Plane == 1 ? wedge->ApertureY : wedge->ApertureX;
    SlitInterval &slit = aperture.Slits;
    const SlitInterval savedSlit = slit;
    slit.Use = 1;
    slit.SetSymmetric(false, 0);
    slit.Symmetric = 0;
    // The limits reach one strip beyond the grid, so the slit can be centred on the end points.
    slit.SetLowerLimit(std::min(grid.first, grid.last) - strip, 3);
    slit.SetUpperLimit(std::max(grid.first, grid.last) + strip, 2);
    slit.SetWidth(strip);
    slit.MoveCentre(0);
    aperture.Rebuild();

    wedge->WedgeAngleValue = 0;
    wedge->SetThickness(centreMicrons, 2);
    double centre[6] = {};
    centreTransmitted = EvaluatePoint(centreMicrons / 1000, centre);
    if (centreTransmitted) {
        refPosition = centre[0];
        refEnergy = centre[3];
    }

    // The results: the profile's thickness and zero focal-plane values
    // wherever no walk arrives.
    for (int k = 0; k < ResultCount; ++k) {
        results[k] = std::make_unique<distribution>(grid);
        for (int i = 0; i <= n; ++i) results[k]->values[i] = k == ThicknessMm ? grid.values[i] / 1000 : 0;
    }
    zeroIndex = grid.NearestIndex(0.0);

    if (gauge) gauge->Start("Profile Degrader", "Custom shape calculation", 0, n, 0, 0);
    auto point = [&](int i) {
        const double x = grid.Abscissa(i);
        const bool inside = windowLow <= x && x <= windowHigh;
        if (mode == Evaluate) {
            const double t = grid.values[i] / 1000;
            // Without the energy calculation the centre's values are repeated at each point and no
            // transport is made.
            if (!calcEnergies) {
                std::copy(std::begin(centre), std::end(centre), std::begin(last));
            } else if (inside) {
                slit.MoveCentre(x);
                aperture.Rebuild();
                // A point that cannot be evaluated is marked with -777; the negated test rejects a
                // NaN thickness as well.
                if (!(t >= 0) || !EvaluatePoint(t, last)) std::fill(std::begin(last), std::end(last), -777.0);
            } else {
                ExtrapolatePoint(i, x);
            }
            Store(i, t);
            return;
        }
        int transmitted = 0;
        if (inside) {
            slit.MoveCentre(x);
            aperture.Rebuild();
            transmitted = SearchThickness(i, x);
        }
        // Covers points outside the window, where nothing was tried, as well as searches with a
        // failed trial.
        if (transmitted < 3) ExtrapolatePoint(i, x);
        Store(i, trial);
    };
    auto stopped = [&](int value) {
        if (!gauge) return false;
        gauge->SetValue(value);
        if (gauge->CheckCancel()) cancelled = true;
        return cancelled;
    };
    if (centreTransmitted) {
        trial = startThickness;
        // The left walk includes the centre and both start from the same guess. With the centre at
        // 50 of 100 the gauge shows 1 to 51 here, then 51 to 100 on the right.
        for (int i = zeroIndex; i >= 0 && !stopped(zeroIndex - i + 1); --i) point(i);
        trial = startThickness;
        for (int i = zeroIndex + 1; i <= n && !cancelled && !stopped(i); ++i) point(i);
    }

    // Finish: steps and slopes; the wedge as it was.
    minimum = 1e10;
    distribution &t = *results[ThicknessMm], &dt = *results[ThicknessStep], &angle = *results[SlopeAngle];
    for (int i = 0; i <= n; ++i) {
        minimum = std::max(0.001, std::min(minimum, t.values[i] * 1000));
        if (t.values[i] < 0) negative = true;
        // Inner points take half the difference of their two neighbours, the ends a one-sided
        // difference, so each value is a change per one grid step.
        if (n == 0)
            dt.values[i] = 0;
        else if (i == 0)
            dt.values[i] = t.values[1] - t.values[0];
        else if (i == n)
            dt.values[i] = t.values[n] - t.values[n - 1];
        else
            dt.values[i] = (t.values[i + 1] - t.values[i - 1]) / 2;
        // Thickness change and grid step are both in mm, so 0.01 over a step of 1 gives about 10
        // mrad.
        angle.values[i] = 1000 * std::atan(dt.values[i] / grid.step);
    }
    for (auto &r : results) r->ResetStatistics();
    if (gauge) gauge->Stop();
    slit.CopyValidated(savedSlit);
    slit.Assign(savedSlit);
    aperture.Rebuild();
    wedge->WedgeAngleValue = savedAngle;
    *wedge->material = savedMaterial;
    // The trials left their last thickness behind, so the saved one is set again in the material's
    // own unit. The profile mode, changed first, is put back last.
    wedge->SetThickness(savedMaterial.Thickness(savedMaterial.Unit()), savedMaterial.Unit());
    wedge->SetProfileMode(savedMode);
}

// Does nothing before a run. Negative thicknesses become 0, and the foil is bent from the minimum
// found by the run, which is at least 0.001 micrometres.
void CustomShapeRun::RebuildProfile(DegraderProfile &profile) const
{
    if (!results[ThicknessMm] || !profile.Thickness) return;
    distribution &T = *profile.Thickness;
    const distribution &t = *results[ThicknessMm];
    for (int i = 0; i <= T.n && i <= t.n; ++i) T.values[i] = std::max(0.0, t.values[i] * 1000);
    RebuildBentFoil(profile, minimum);
}
