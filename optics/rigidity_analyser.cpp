/*
 * Traces nine rays through one dipole and an optional drift, then turns their end points into
 * shifts, dispersions, texts and plot curves. The object's public fields carry the state from step
 * to step. SetIon supplies mass, charge and energy, from which MakeStatic derives the beam
 * rigidities that TakeFirstDipole falls back on and Calculate converts to momenta. SetValue fills
 * all four rigidity and field rows, and Calculate needs both fields. The arcs and rays it leaves
 * are what ShiftText and BuildPlot read, so these come last.
 */
#include "optics/rigidity_analyser.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/math_helpers.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "optics/block.h"
#include "optics/block_dipole.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// printf-formatted number shortened by TrimNumberText, without padding blanks.
QString Formatted(const char *format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    TrimNumberText(text, 0);
    return QString::fromLatin1(text).trimmed();
}

double Distance(double x1, double y1, double x2, double y2)
{
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

} // namespace

// ---------------------------------------------------------------------------
// AnalyzerRay

bool AnalyzerRay::ExitPoint(double a, double b, double theta)
{
    // The failure state is set first: a return before the last line leaves the ray invalid with
    // the nominal angle theta as its bending angle.
    valid = false;
    bendingAngle = theta;
    if (radius <= 0) return false;
    const double h = a * a + 1;
    const double g = 2 * ((b - centreY) * a - centreX);
    // Putting y = a x + b into the circle gives h x^2 + g x + const = 0. A negative discriminant
    // means the line misses the circle; zero, a tangent line, still counts as an exit.
    const double delta =
        g * g - 4 * h * (centreX * centreX - radius * radius + (b - centreY) * (b - centreY));
    if (delta < 0) return false;
    const double x = theta > 180 ? (-g - std::sqrt(delta)) * 0.5 / h : (std::sqrt(delta) - g) * 0.5 / h;
    const double y = a * x + b;
    exitX = x;
    exitY = y;
    // On the vertical through the centre the exit lies straight above or
    // below it: psi = +-90 degrees.
    const double psi = x == centreX ? (y >= centreY ? 90.0 : -90.0) : RadToDeg(std::atan((y - centreY) / (x - centreX)));
    // atan yields only -90 to 90 degrees, which is the true polar angle right of the centre.
    // Beyond 180 degrees the exit lies left of it, the polar angle is psi - 180, and the turn from
    // the top becomes 270 - psi. For theta 45 and an exit at psi 45 the turn is 90 - 45 = 45.
    bendingAngle = theta <= 180 ? 90 - psi : 270 - psi;
    valid = true;
    return true;
}

bool AnalyzerRay::DriftEndPoint(double a, double c)
{
    const double s = slopeAfterExit;
    valid = std::fabs(a - s) > 1e-6;
    if (valid) {
        // The continuation is y = s x + (exitY - s exitX); equating it with a x + c gives x. The
        // division is safe from zero only because of the test above, and an invalid ray keeps its
        // old end point.
        endX = ((exitY - s * exitX) - c) / (a - s);
        endY = a * endX + c;
    }
    return valid;
}

// ---------------------------------------------------------------------------
// Set-up

double EnergyBehindTargetAndStripper(const Celement &ion, double energy)
{
    // Without a target block (or its material) there is no target to pass:
    // the energy reaches the stripper as it is.
    double afterTarget = energy;
    if (TargetBlock && TargetBlock->material) {
        const Compound &target = *TargetBlock->material;
        afterTarget = ion.EnergyAfter(energy, target, target.Thickness(3));
    }
    // The negated comparison also catches a NaN, which a plain <= 0 would let through.
    if (!(afterTarget > 0)) return energy;
    // (A missing stripper, or one without material, passes nothing, as one of thickness 0.)
    if (!StripperBlock || !StripperBlock->material || BlockThickness(StripperBlock) == 0) return afterTarget;
    const Compound &stripper = *StripperBlock->material;
    const double afterStripper = ion.EnergyAfter(afterTarget, stripper, stripper.Thickness(3));
    return afterStripper > 0 ? afterStripper : energy;
}

void RigidityAnalyser::SetIon(const Celement &ion, double energyPerNucleon)
{
    charge = ion.q;
    // The mass is taken for the same charge state as the charge, since every rigidity conversion
    // here uses the two together.
    mass = ion.IonMass(ion.q);
    energy = energyPerNucleon;
}

bool RigidityAnalyser::TakeFirstDipole()
{
    // Without a stripper block the walk does not start and the fallback values apply. A block must
    // pass both the kind test and the cast; otherwise the search goes on to the next enabled one.
    for (BLOCK *block = StripperBlock ? BLOCK::NextEnabled(StripperBlock) : nullptr; block;
         block = BLOCK::NextEnabled(block))
        if (block->kind == BLOCK::Dipole)
            if (auto *dipole = dynamic_cast<BLOCK_D *>(block)) {
                // The ray frame bends clockwise only, so the sign of the dipole's angle is
                // dropped.
                theta = std::fabs(dipole->Angle);
                R = dipole->Radius;
                // Only the Brho row is set here. The other rows keep their former values until
                // SetValue derives them from this Brho and the new R.
                values[RowBrho] = dipole->GetBrho();
                return true;
            }
    // The fallback copies the beam rigidities, so MakeStatic must have run for the current ion.
    values[RowBrho] = beamBrho;
    values[RowErho] = beamErho;
    theta = 45;
    R = 3;
    return false;
}

// ---------------------------------------------------------------------------
// Values

void RigidityAnalyser::MakeStatic()
{
    beamBrho = BrhoFromEnergy(energy, mass, charge);
    beamErho = ErhoFromEnergy(energy, mass, charge);
    // The beam Erho is a divisor below, so zero, negative or NaN results are replaced by a tiny
    // positive value.
    if (!(beamErho > 0)) beamErho = 1e-5;
    const double d = dPP / 100;
    // Erho is not proportional to Brho, so the two sides are computed apart. For a slow ion it
    // grows as the momentum squared: a 1 % spread gives about +2.01 % and -1.99 %. The lower Brho
    // is held at 1e-5 so that a spread of 100 % or more cannot make it zero or negative.
    dErhoPlus = (ErhoFromBrho((1 + d) * beamBrho, mass, charge) - beamErho) / beamErho * 100;
    dErhoMinus =
        (beamErho - ErhoFromBrho(std::max(1e-5, (1 - d) * beamBrho), mass, charge)) / beamErho * 100;
}

double RigidityAnalyser::ShownValue(int row) const
{
    return row == RowErho ? values[RowErho] * 1e-6 : values[row];
}

QString RigidityAnalyser::ValueText(int row) const
{
    return Formatted(row <= RowB ? "%.5f" : "%7.3g", ShownValue(row));
}

void RigidityAnalyser::SetValue(int row, double shown)
{
    // Each row is first reduced to Brho, from which all four are rebuilt, so they stay consistent
    // for one ion and one R. With R = 3 m a typed B of 0.5 T gives Brho 1.5 T m. R must not be
    // zero, as both fields are divided by it.
    double brho = 0;
    switch (row) {
    case RowBrho:
        brho = shown;
        break;
    case RowB:
        brho = shown * R;
        break;
    case RowErho:
        brho = BrhoFromErho(shown * 1e6, mass, charge);
        break;
    default:
        brho = BrhoFromErho(1000 * shown * R, mass, charge);
        break;
    }
    const double erho = ErhoFromBrho(brho, mass, charge);
    values[RowBrho] = brho;
    values[RowB] = brho / R;
    values[RowErho] = erho;
    values[RowE] = erho / R * 0.001;
    // The typed value stays as typed.
    values[row] = row == RowErho ? shown * 1e6 : shown;
}

// ---------------------------------------------------------------------------
// Tracing

double RigidityAnalyser::ReduceAngle(double t)
{
    while (t > 360) t -= 360;
    // At multiples of 90 degrees the exit line is vertical or its normal is, and one of the slopes
    // becomes infinite. Such angles are moved just off: 720 is first reduced to 360 and then
    // returned as 359.99, and 90.005 becomes 89.99. Negative angles are not wrapped.
    if (std::fabs(t - 360) < 0.01) return 359.99;
    if (std::fabs(t - 270) < 0.01) return 269.99;
    if (std::fabs(t - 180) < 0.01) return 179.99;
    if (std::fabs(t - 90) < 0.01) return 89.99;
    if (std::fabs(t) < 0.01) return 0.01;
    return t;
}

bool RigidityAnalyser::Calculate()
{
    // 1. Angle and 2. exit line through the reference exit point (m, n).
    theta = ReduceAngle(theta);
    const double phi = DegToRad(90 - theta);
    const double m = R * std::cos(phi), n = R * std::sin(phi);
    bool replaced = false;
    const double mUsed = std::fabs(m) < 1e-10 ? 1e-10 : m;
    a = n / mUsed;
    if (std::fabs(a) < 1e-10) {
        a = 1e-10;
        replaced = true;
    }
    b = n - a * m;

    // 3. Direction of the reference trajectory after the exit.
    const double u = replaced ? 1e10 : std::fabs(1 / a);
    // The trajectory leaves at right angles to the exit line, so its slope is -1/a; the quadrant
    // of theta gives the sign and the sense along x. At 45 degrees a is 1, the slope -1, and a
    // drift of 1 m moves the point by (0.707, -0.707).
    if (theta < 90) {
        slope = -u;
        direction = 1;
    } else if (theta < 180) {
        slope = u;
        direction = -1;
    } else if (theta < 270) {
        slope = -u;
        direction = -1;
    } else {
        slope = u;
        direction = 1;
    }
    const double dx = direction * std::sqrt(L * L / (1 + slope * slope));

    // 4. Reference arcs and 5. the end-of-drift line, parallel to the exit face.
    for (int i = 0; i < 3; ++i) {
        AnalyzerRay &arc = arcs[i];
        arc = AnalyzerRay();
        arc.radius = arc.entryHeight = R + (i - 1) * dR;
        arc.ExitPoint(a, b, theta);
        arc.slopeAfterExit = slope;
        arc.endX = arc.exitX + dx;
        arc.endY = slope * dx + arc.exitY;
    }
    // All three arcs are displaced by the same drift vector, so their ends lie on one line
    // parallel to the exit face; the outer end fixes its offset c.
    const double c = arcs[2].endY - a * arcs[2].endX;

    // 6. Momenta and 7. the dipole.
    const double p0 = MomentumFromBrho(beamBrho, charge);
    const double p[3] = {p0 * (1 - dPP / 100), p0, p0 * (1 + dPP / 100)};
    // Both fields must be positive whichever kind is selected. On this return the arcs are already
    // new, while the rays and dispersions still hold the previous result.
    if (values[RowB] <= 0 || values[RowE] <= 0) return false;

    // 8. Bending radii and 9. the rays.
    const AnalyzerRay &reference = arcs[1];
    const double refX = drift ? reference.endX : reference.exitX;
    const double refY = drift ? reference.endY : reference.exitY;
    for (int k = 0; k < 3; ++k) {
        // Rigidity over field gives the radius in metres. Erho is in V and the field in kV/m,
        // hence the factor 0.001.
        const double rho = magnetic ? BrhoFromMomentum(p[k], charge) / values[RowB]
                                    : ErhoFromMomentum(p[k], mass, charge) / values[RowE] * 0.001;
        for (int j = 0; j < 3; ++j) {
            AnalyzerRay &ray = rays[3 * k + j];
            ray = AnalyzerRay();
            ray.entryHeight = R + (j - 1) * dX / 1000;
            ray.radius = rho;
            ray.centreY = ray.entryHeight - rho;
            ray.ExitPoint(a, b, theta);
            double x = ray.exitX, y = ray.exitY;
            if (ray.valid && drift) {
                double d = ray.centreY - ray.exitY;
                if (std::fabs(d) < 1e-10) d = 1e-10;
                // The tangent is perpendicular to the radius, so it falls when the exit is right
                // of and above the centre, or left of and below it, and rises otherwise. W carries
                // that sign, which is why the sign of d does not matter.
                const double W = ((ray.exitX > ray.centreX) == (ray.exitY > ray.centreY)) ? -1 : 1;
                ray.slopeAfterExit = W * std::fabs((ray.centreX - ray.exitX) / d);
                // This call overwrites the valid flag, so a ray that ran through the dipole can
                // still lose its final point here. The flag is therefore tested again below.
                ray.DriftEndPoint(a, c);
                x = ray.endX;
                y = ray.endY;
            }
            if (ray.valid) {
                ray.shift = 1000 * Distance(x, y, refX, refY);
                // The sign tells whether the ray ends nearer to the origin than the reference
                // does. Without a drift and with R = 3 m, a ray leaving 2.98 m from the origin
                // gets -20 mm, one at 3.02 m +20 mm.
                if (x * x + y * y < refX * refX + refY * refY) ray.shift = -ray.shift;
            } else {
                ray.shift = -777;
            }
        }
    }

    // 11. Dispersions.
    const double s0 = rays[4].shift;
    const double dB = std::fabs(beamBrho / std::max(1e-5, values[RowBrho]) - 1) * 100;
    const double dE = std::fabs(beamErho / std::max(1e-5, values[RowErho]) - 1) * 100;
    brhoDispersion = erhoDispersion = -777;
    // A central ray landing outside the reference shows a mismatch between beam and dipole, so its
    // shift is divided by that mismatch in percent. A shift of 12 mm with a beam Brho 1 % above
    // the dipole's gives 12 mm/%.
    if (s0 > 1e-10) {
        brhoDispersion = s0 / std::max(1e-5, dB);
        erhoDispersion = s0 / std::max(1e-5, dE);
    } else {
        // A ray of the +-dP/P rows without a final point leaves no dispersion.
        bool complete = true;
        double sumPlus = 0, sumMinus = 0;
        for (int j = 0; j < 3; ++j) {
            complete = complete && rays[j].valid && rays[6 + j].valid;
            sumMinus += rays[j].shift;
            sumPlus += rays[6 + j].shift;
        }
        // Half the difference of the outer momentum rows, averaged over the three entries. Sums of
        // +36 and -36 mm give w = 12 mm, and with dP/P = 0.5 % a Brho dispersion of 24 mm/%. At
        // zero spread the rows coincide, w is 0 and both dispersions stay at -777.
        const double w = 0.5 * (sumPlus - sumMinus) / 3;
        if (complete && w > 1e-10) {
            brhoDispersion = w / std::max(1e-5, dPP);
            erhoDispersion = w / std::max(1e-5, (dErhoPlus + dErhoMinus) / 2);
        }
    }
    return true;
}

QString RigidityAnalyser::ShiftText(int ray) const
{
    const AnalyzerRay &r = rays[ray];
    if (!r.valid) return "---";
    // Rounding residues would otherwise appear in exponent form, such as 3e-13.
    return Formatted(std::fabs(r.shift) < 1e-4 ? "%.2f" : "%7.3g", r.shift);
}

QString RigidityAnalyser::CellName(int ray)
{
    const int k = ray / 3, j = ray % 3;
    // Ray 0 goes to label_BA_13 and ray 8 to label_BA_31.
    return QString("label_BA_%1%2").arg(k + 1).arg(3 - j);
}

QString RigidityAnalyser::DispersionText(double dispersion)
{
    // The exact comparison works because -777 is assigned, never computed: formed dispersions are
    // positive.
    return dispersion == -777 ? QString("---") : numberZero(dispersion, 'f', 2, 10);
}

// ---------------------------------------------------------------------------
// Plot

const char *const RigidityAnalyser::RayLegends[9] = {
    " -dP/P & -dX",    " -dP/P &    0 ",  " -dP/P & +dX",   "     0   & -dX", "     0   &    0",
    "     0   & +dX", " +dP/P & -dX",    " +dP/P &    0 ", " +dP/P & +dX"};

// Reads the arcs and rays of the last Calculate. The drift outline comes from the arcs, built with
// dR, so it lines up with the band when dRPlot equals dR.
RigidityAnalyser::Plot RigidityAnalyser::BuildPlot(double dRPlot) const
{
    Plot plot;
    const double outer = R + dRPlot, inner = R - dRPlot;
    auto widen = [&plot](double x, double y) {
        ExtendRange(x, plot.xmin, plot.xmax);
        ExtendRange(y, plot.ymin, plot.ymax);
    };
    auto polar = [](double r, double deg, double &x, double &y) {
        x = r * std::cos(DegToRad(deg));
        y = r * std::sin(DegToRad(deg));
    };
    auto curve = [](int points, const char *name) { return distribution2(0, 1, points - 1, name, "m"); };
    plot.curves.reserve(11);

    // 0: the dipole band, with the drift its continuation.
    {
        // The sizes must match the points put below: 200 outer arc, 200 exit edge, 200 inner arc
        // and 1 closing point make 601; the drift adds 3 x 200 sides and 1 return point, 1202 in
        // all.
        distribution2 d = curve(drift ? 1202 : 601, drift ? "Dipole/Drift" : "Dipole");
        int i = 0;
        auto put = [&d, &i](double x, double y) {
            d.x[i] = x;
            d.values[i] = y;
            ++i;
        };
        double x = 0, y = 0;
        for (int s = 0; s < 200; ++s) {
            polar(outer, 90 - s * theta / 199, x, y);
            put(x, y);
            widen(x, y);
        }
        // Starts at 1 because the arc has already put the outer corner; step 200 reaches the inner
        // radius.
        for (int s = 1; s <= 200; ++s) {
            polar(outer - s * 2 * dRPlot / 200, 90 - theta, x, y);
            put(x, y);
        }
        if (drift) {
            const AnalyzerRay &in = arcs[0], &out = arcs[2];
            const double steps[3][2] = {{in.endX - in.exitX, in.endY - in.exitY},
                                        {out.endX - in.endX, out.endY - in.endY},
                                        {out.exitX - out.endX, out.exitY - out.endY}};
            for (const auto &step : steps)
                for (int s = 0; s < 200; ++s) {
                    x += step[0] / 200;
                    y += step[1] / 200;
                    put(x, y);
                }
            // Returns to the inner exit corner, from which the inner arc runs back to the
            // entrance.
            put(in.exitX, in.exitY);
            widen(in.endX, in.endY);
            widen(out.endX, out.endY);
        }
        for (int s = 0; s < 200; ++s) {
            polar(inner, 90 - theta + s * theta / 199, x, y);
            put(x, y);
            widen(x, y);
        }
        put(0, outer);
        d.ResetStatistics();
        plot.curves.push_back(d);
    }

    // 1: the reference trajectory, 2 degrees before the entrance on.
    {
        distribution2 d = curve(drift ? 401 : 201, "central");
        // The arc starts at 92 degrees. With a drift it stops exactly at the exit, for theta 45 at
        // 92 - 47 = 45; without one it runs 2 degrees past it, to 43.
        const double step = (theta + (drift ? 2 : 4)) / 200;
        double x = 0, y = 0;
        for (int s = 0; s <= 200; ++s) {
            polar(R, 92 - s * step, x, y);
            d.x[s] = x;
            d.values[s] = y;
            widen(x, y);
        }
        if (drift) {
            const AnalyzerRay &ref = arcs[1];
            for (int s = 1; s <= 200; ++s) {
                // Dividing by 198 over 200 steps carries the line about 1 % past the drift end.
                d.x[200 + s] = ref.exitX + s * (ref.endX - ref.exitX) / 198;
                d.values[200 + s] = ref.exitY + s * (ref.endY - ref.exitY) / 198;
            }
        }
        d.ResetStatistics();
        plot.curves.push_back(d);
    }

    // 2..10: the rays; a ray without a final point lies at the origin.
    for (const AnalyzerRay &ray : rays) {
        distribution2 d = curve(drift ? 401 : 201, "central");
        // The points are cleared first, and an invalid ray does not widen the range, so its place
        // at the origin leaves the axes alone.
        for (int s = 0; s <= d.n; ++s) d.x[s] = d.values[s] = 0;
        if (ray.valid) {
            // Each ray turns by its own bending angle about its own centre, so its last arc point
            // is its exit point, where the drift part takes over.
            const double step = ray.bendingAngle / 200;
            for (int s = 0; s <= 200; ++s) {
                const double psi = DegToRad(90 - s * step);
                d.x[s] = ray.centreX + ray.radius * std::cos(psi);
                d.values[s] = ray.centreY + ray.radius * std::sin(psi);
            }
            if (drift)
                for (int s = 1; s <= 200; ++s) {
                    d.x[200 + s] = ray.exitX + s * (ray.endX - ray.exitX) / 200;
                    d.values[200 + s] = ray.exitY + s * (ray.endY - ray.exitY) / 200;
                }
            for (int s = 0; s <= d.n; ++s) widen(d.x[s], d.values[s]);
        }
        d.ResetStatistics();
        plot.curves.push_back(d);
    }
    return plot;
}

QString RigidityAnalyser::Title() const
{
    return magnetic ? "Brho Analyzer" : "Erho Analyzer";
}

QString RigidityAnalyser::InfoLine(int line) const
{
    switch (line) {
    case 0:
        return magnetic ? QString::asprintf("Beam Brho = %.4f Tm;    &nbsp;&nbsp;   Dipole Brho = %.4f Tm",
                                            beamBrho, values[RowBrho])
                        : QString::asprintf("Beam Erho = %.3f MJ/C;  &nbsp;&nbsp;   Dipole Erho = %.3f MJ/C",
                                            beamErho * 1e-6, values[RowErho] * 1e-6);
    case 1: {
        QString text = QString::asprintf(
            "Dipole &rarr;  Radius = %.2f m;  &nbsp;&nbsp;    dR = %.3f m;   &nbsp;&nbsp;   Angle = %.2f deg", R,
            dR, theta);
        if (drift) text += QString::asprintf("  ***   Drift &rarr; &nbsp;  Length = %.2f m", L);
        return text;
    }
    case 2:
        return QString::asprintf("Beam &rarr;  dX = +/- %.2f mm;   &nbsp;&nbsp;  dP = +/- %.3f %%", dX, dPP);
    default:
        return QString();
    }
}
