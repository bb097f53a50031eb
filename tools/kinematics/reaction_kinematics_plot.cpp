/*
 * Builds two windows about two-body collisions. ReactionKinematicsWindow tabulates angles and
 * energies of both products over the CM angle, optionally lowers the energies by the loss in the
 * rest of the target, and regroups the table into four panels of curves; PlotReactionKinematics
 * just packs a flat argument list for it. PlotRutherford samples cross section, impact parameter
 * and closest approach from an already calculated KinematicsCalculator. In both, points are
 * written directly into distribution2 objects, which have to pass through Finish before the plots
 * get them. A temporary FusionReaction supplies the grazing angle.
 */
#include "tools/kinematics/reaction_kinematics_plot.h"

#include "core/distributions/distribution2.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/fusion.h"
#include "reactions/kinematics_calculator.h"
#include "reactions/two_body_reaction.h"

#include <QByteArray>
#include <QMessageBox>
#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double Radian = 3.14159265358979323846 / 180.0;

QString NameOf(const Celement &nucleus)
{
    return QString::fromLatin1(nucleus.GetName(10));
}

// Sets the program-wide distribution point count for its lifetime and puts
// the old value back however the scope is left.
class PointCountScope
{
public:
    explicit PointCountScope(int32_t count) : saved(DistributionPointCount)
    {
        DistributionPointCount = count;
    }
    ~PointCountScope() { DistributionPointCount = saved; }
    // A copy would put the saved count back a second time, at the end of its own life.
    PointCountScope(const PointCountScope &) = delete;
    PointCountScope &operator=(const PointCountScope &) = delete;

private:
    int32_t saved;
};

// Needed after x or values have been written directly: the statistics and the range still describe
// the curve as it was constructed.
void Finish(distribution2 &d)
{
    d.ResetStatistics();
    d.UpdateRange();
}

// A half-width of zero or less means no marker on that axis; the two axes are decided separately.
void Mark(TMyPlot *plot, const PlotMarker &x, const PlotMarker &y)
{
    if (x.halfWidth > 0) plot->SetXMarker(x.halfWidth, x.centre);
    if (y.halfWidth > 0) plot->SetYMarker(y.halfWidth, y.centre);
}

} // namespace

void PlotReactionKinematics(QWidget *parent, double energy, const Celement &projectile, double exA,
                            const Celement &target, double exB, const Celement &fragment, double exC,
                            const Celement &residual, double exD, const Compound *targetMaterial,
                            int reactionPlace, int plotEnergyChoice, bool breakup, double qValue,
                            double cmHalfWidth, double cmCentre, double labHalfWidth, double labCentre,
                            double labCHalfWidth, double labCCentre, double labDHalfWidth, double labDCentre,
                            double energyHalfWidth, double energyCentre)
{
    ReactionKinematicsArguments a;
    a.parent = parent;
    a.energy = energy;
    a.projectile = projectile;
    a.projectileExcitation = exA;
    a.target = target;
    a.targetExcitation = exB;
    a.ejectile = fragment;
    a.ejectileExcitation = exC;
    a.residue = residual;
    a.residueExcitation = exD;
    a.material = targetMaterial;
    a.place = reactionPlace;
    a.plotEnergyChoice = plotEnergyChoice;
    a.breakup = breakup;
    a.q = qValue;
    // The braces rely on PlotMarker holding the half-width first and the centre second.
    a.cmMarker = {cmHalfWidth, cmCentre};
    a.labMarker = {labHalfWidth, labCentre};
    a.labMarkerC = {labCHalfWidth, labCCentre};
    a.labMarkerD = {labDHalfWidth, labDCentre};
    a.energyMarker = {energyHalfWidth, energyCentre};
    ReactionKinematicsWindow(a);
}

TGraph *ReactionKinematicsWindow(const ReactionKinematicsArguments &in)
{
    // Works on a copy because the Q value and the excitations may be replaced below; the
    // information lines then show the values really used.
    ReactionKinematicsArguments a = in;
    // The value -777 marks a Q that could not be determined. The excitations are zeroed along with
    // it, and they do reach the table, whereas a.q is only printed.
    if (a.q == -777) {
        QMessageBox::warning(a.parent, "Attention!",
                             "Check Mass Excess of reaction's components\nQ-reaction is taken equal to 0!");
        a.q = 0;
        a.projectileExcitation = a.targetExcitation = a.ejectileExcitation = a.residueExcitation = 0;
    }
    std::unique_ptr<TwoBodyReactionTable> table;
    {
        // The inner block ends the scope as soon as the table is built, so the program-wide point
        // count is restored before the window is created.
        const PointCountScope points(KinematicsPlotIntervals);
        table = std::make_unique<TwoBodyReactionTable>(
            TableEnergyOf(a.projectile, a.energy), a.projectile, a.target, a.ejectile, a.residue,
            a.projectileExcitation, a.targetExcitation, a.ejectileExcitation, a.residueExcitation, a.breakup);
    }
    // These are references into the table, so the energy loss step below overwrites the table's
    // own energy curves.
    distribution &angleC = table->fragAngle, &angleD = table->resAngle;
    distribution &energyC = table->fragEnergy, &energyD = table->resEnergy;
    const int n = angleC.n;

    const Celement &p = a.projectile;
    // A photon has no protons either, so it must be tested before the neutron case.
    const QString word = p.Z == 0 && p.N == 0 ? "Gamma" : p.Z <= 0 ? "Neutron" : "Projectile";
    const QString nameA = NameOf(p), nameB = NameOf(a.target), nameC = NameOf(a.ejectile),
                  nameD = NameOf(a.residue);

    auto *graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->SetTitle("Reaction's Kinematics");
    graph->ShowProgress();

    double largest = 0;
    for (int i = 0; i <= n; ++i) largest = std::max({largest, angleC.values[i], angleD.values[i]});
    // Ten per cent of headroom, but no angle beyond 180: a largest angle of 90 gives 99, while 170
    // gives 180 rather than 187.
    const double aMax = std::min(1.1 * largest, 180.0);

    // The products cross the rest of the target on their way to the detectors.
    if (a.plotEnergyChoice == 1 && a.material) {
        const double T = a.material->Thickness(3);
        // Material still ahead of a forward product: all of it for a reaction at the entrance,
        // half in the middle, none at the exit. A backward product crosses the remainder T -
        // front, so with T = 10 at the entrance forward products cross 10 and backward ones 0.
        const double front = a.place == 0 ? T : a.place == 1 ? T / 2 : 0.0;
        struct Product
        {
            const Celement &nucleus;
            distribution &angle, &energy;
        } products[2] = {{a.ejectile, angleC, energyC}, {a.residue, angleD, energyD}};
        for (Product &k : products)
            for (int i = 0; i <= n; ++i) {
                const double theta = k.angle.values[i];
                // A slanted path is longer by 1 / |cos|: at 60 degrees the product crosses twice
                // the thickness. The absolute value serves backward angles, and a vanishing cosine
                // leaves the energy at 0 instead of dividing by it.
                const double c = std::fabs(std::cos(theta * Radian));
                double e = 0;
                if (c > 1e-20) {
                    const double t = theta > 90 ? T - front : front;
                    e = k.nucleus.EnergyAfter(k.energy.values[i], *a.material, t / c);
                }
                k.energy.values[i] = std::max(e, 0.0);
            }
    }
    // Taken after the loss step, so the axis fits the energies actually drawn. The panels lower
    // eLow by another factor of 0.8: a smallest energy of 10 starts the axis at 7.92.
    double eMin = 1e300, eMax = -1e300;
    for (int i = 0; i <= n; ++i) {
        eMin = std::min({eMin, energyC.values[i], energyD.values[i]});
        eMax = std::max({eMax, energyC.values[i], energyD.values[i]});
    }
    const double eLow = 0.99 * eMin, eHigh = 1.1 * eMax;

    // The 0 to 180 grid is just a starting shape; the loop below replaces the abscissa of each
    // point, which lets a curve run over lab angles that turn back.
    distribution2 overCM[2] = {distribution2(0, 180, n), distribution2(0, 180, n)};
    distribution2 energyOverCM[2] = {distribution2(0, 180, n), distribution2(0, 180, n)};
    distribution2 angleAngle(0, 180, n);
    distribution2 energyOverLab[2] = {distribution2(0, 180, n), distribution2(0, 180, n)};
    double xMax = 0, yMax = 0;
    for (int i = 0; i <= n; ++i) {
        // Index i is the same CM angle in all four table curves, so values taken at one i belong
        // to one event. That is what makes the angle-against-angle curve and the energy over lab
        // angle meaningful.
        const double cm = angleC.Abscissa(i);
        const double lab[2] = {std::max(angleC.values[i], 0.0), std::max(angleD.values[i], 0.0)};
        const double e[2] = {std::max(energyC.values[i], 0.0), std::max(energyD.values[i], 0.0)};
        for (int k = 0; k < 2; ++k) {
            overCM[k].x[i] = energyOverCM[k].x[i] = cm;
            overCM[k].values[i] = lab[k];
            energyOverCM[k].values[i] = e[k];
            energyOverLab[k].x[i] = lab[k];
            energyOverLab[k].values[i] = e[k];
        }
        angleAngle.x[i] = lab[0];
        angleAngle.values[i] = lab[1];
        xMax = std::max(xMax, lab[0]);
        yMax = std::max(yMax, lab[1]);
    }
    xMax *= 1.01;
    yMax *= 1.01;
    for (distribution2 *d : {&overCM[0], &overCM[1], &energyOverCM[0], &energyOverCM[1], &angleAngle,
                             &energyOverLab[0], &energyOverLab[1]})
        Finish(*d);

    // The legends and titles are held in named byte arrays because the plot calls get raw pointers
    // into them; a temporary would be gone before its use.
    const QByteArray legendC = ("Fragment - " + nameC).toLatin1(),
                     legendD = ("Residual - " + nameD).toLatin1();
    const char *legends[2] = {legendC.constData(), legendD.constData()};
    const char *blank[1] = {" "};
    const double weights[2] = {1, 1};
    const distribution2 *anglesCM[2] = {&overCM[0], &overCM[1]};
    const distribution2 *energiesCM[2] = {&energyOverCM[0], &energyOverCM[1]};
    const distribution2 *anglePair[1] = {&angleAngle};
    const distribution2 *energiesLab[2] = {&energyOverLab[0], &energyOverLab[1]};
    const QByteArray cmTitle = ("Angle of " + nameC + "  [CMS-deg]").toLatin1();
    const QByteArray labTitleC = ("Angle of " + nameC + "  [Lab-deg]").toLatin1();
    const QByteArray labTitleD = ("Angle of " + nameD + "  [Lab-deg]").toLatin1();

    graph->CreatePlots(4, false);
    // Fetched after CreatePlots, because filling the list of plots may move its storage.
    TMyPlot *const *plots = graph->plots.data();
    // Corners are x1, y1, x2, y2 in a 1000 x 1000 scene with y upward: this panel is at the top
    // left, the next below it, the other two on the right.
    graph->SetupPlot(0, 0, 1000, 500, 500, 1, 0, 180, 0, aMax, false, true, false);
    graph->SetupPlot(1, 0, 500, 500, 0, 1, -0.1, xMax + 0.1, -0.1, yMax + 0.1, false, true, false);
    graph->SetupPlot(2, 500, 1000, 1000, 500, 1, 0, 180, 0.8 * eLow, eHigh, false, true, false);
    graph->SetupPlot(3, 500, 500, 1000, 0, 1, -0.01 * aMax, aMax, 0.8 * eLow, eHigh, false, true, false);
    plots[0]->SetXYCurves(2, anglesCM, legends, weights, 1, true, 1, false);
    plots[0]->SetAxisTitles(cmTitle.constData(), "Angle  [Lab-deg]");
    plots[0]->SetNote("A<sub>CM</sub> & A<sub>lab</sub>");
    Mark(plots[0], a.cmMarker, a.labMarker);
    plots[1]->SetXYCurves(1, anglePair, blank, weights, 2, true, 0, false);
    plots[1]->SetAxisTitles(labTitleC.constData(), labTitleD.constData());
    plots[1]->SetNote("A<sub>lab</sub> & A<sub>lab</sub>");
    Mark(plots[1], a.labMarkerC, a.labMarkerD);
    plots[2]->SetXYCurves(2, energiesCM, legends, weights, 1, true, 1, false);
    plots[2]->SetAxisTitles(cmTitle.constData(), "Energy  [Lab-MeV/u] ");
    plots[2]->SetNote("A<sub>CM</sub> & E<sub>lab</sub>");
    Mark(plots[2], a.cmMarker, a.energyMarker);
    plots[3]->SetXYCurves(2, energiesLab, legends, weights, 1, true, 0, false);
    plots[3]->SetAxisTitles("Angle  [Lab-deg]", "Energy  [Lab-MeV/u] ");
    plots[3]->SetNote("A<sub>lab</sub> & E<sub>lab</sub>");
    Mark(plots[3], a.labMarker, a.energyMarker);
    plots[1]->methodLocked = plots[3]->methodLocked = true;

    // Information lines.
    static const char *const places[3] = {"entrance", "middle", "exit"};
    QString line0;
    // With a target the reaction reads B(A,C)D. A breakup has no partner nucleus in its formula,
    // so A simply goes to C + D.
    if (!a.breakup)
        line0 = nameA + " + " + nameB + " &rarr; " + nameC + " + " + nameD + "  &nbsp; or &nbsp; " + nameB +
                "(" + nameA + "," + nameC + ")" + nameD;
    else
        line0 = nameA + " &rarr; " + nameC + " + " + nameD + " &nbsp; or &nbsp; x(" + nameA + "," + nameC +
                "+" + nameD + ")x";
    // The place is used directly as an index into the three names, so it has to be 0, 1 or 2 for a
    // charged projectile.
    if (p.Z > 0)
        line0 += QString(";  &nbsp;&nbsp; Reaction at the \"%1\" of the target")
                     .arg(places[a.place]);
    QString line1 = QString::asprintf("%s Energy at the reaction place:  %.2f MeV%s;",
                                      word.toLatin1().constData(), a.energy, p.Z > 0 ? "/u" : " ");
    // A grazing angle needs a charged projectile meeting a target nucleus, so breakup, photons and
    // neutrons are left out.
    if (!a.breakup && p.Z > 0) {
        FusionReaction fusion;
        fusion.InitSingleElement(p, a.target, a.energy, true);
        const double grazing = fusion.thetaL;
        line1 += QString::asprintf(" &nbsp;&nbsp; Grazing angle:  CMS = %.2f deg", grazing);
        // The grazing angle comes in the CM frame; the table converts it for the first product. A
        // result not above 0.0099 degrees is not printed.
        const double lab = table->LabAngle(grazing, 0);
        if (lab > 0.0099) line1 += QString::asprintf("; &nbsp; Lab = %.2f deg", lab);
        fusion.Clear();
    }
    QString line2 = QString::asprintf("Q<sub> reaction</sub> : %.2f MeV  (Excitations ", a.q);
    if (!a.breakup)
        line2 += QString::asprintf("%.1f+%.1f &rarr; %.1f+%.1f)", a.projectileExcitation, a.targetExcitation,
                                   a.ejectileExcitation, a.residueExcitation);
    else
        line2 += QString::asprintf("%.1f&rarr;%.1f+%.1f)", a.projectileExcitation, a.ejectileExcitation,
                                   a.residueExcitation);
    line2 += QString("; &nbsp;  Plotted Energy option is \"%1\"")
                 .arg(a.plotEnergyChoice == 1 ? "before entrance of detectors" : "after reaction");
    graph->SetInfoLineText(line0, 0);
    graph->SetInfoLineText(line1, 1);
    graph->SetInfoLineText(line2, 2);
    graph->HideProgress();
    graph->ShowGraph(2);
    return graph;
}

// ---------------------------------------------------------------------------
// Rutherford scattering

namespace {

// Linear interpolation over points sorted either way; beyond the ends the
// line through the end point and the middle point, never below 0.
double Lookup(const std::vector<double> &x, const std::vector<double> &y, double at, bool logY)
{
    // Needs at least two points, as the search reads x[i + 1]. With logY the line is drawn through
    // logarithms, which suits a steep curve: halfway between 100 and 1 it gives 10, not 50.5.
    const size_t n = x.size();
    // The floor of 1e-300 keeps the logarithm finite for a value of 0.
    auto value = [&](size_t i) { return logY ? std::log(std::max(y[i], 1e-300)) : y[i]; };
    auto line = [&](size_t i, size_t j) {
        // Two points at one abscissa have no slope, so the first one's value is returned instead
        // of dividing by zero.
        if (x[j] == x[i]) return value(i);
        return value(i) + (value(j) - value(i)) * (at - x[i]) / (x[j] - x[i]);
    };
    const bool rising = x.back() >= x.front();
    const double lo = rising ? x.front() : x.back(), hi = rising ? x.back() : x.front();
    double r;
    if (at < lo)
        r = line(rising ? 0 : n - 1, n / 2);
    else if (at > hi)
        r = line(rising ? n - 1 : 0, n / 2);
    else {
        // Tests each interval in both directions, so falling abscissas work too. The bound on i
        // makes the last interval the fallback and keeps i + 1 inside the vectors.
        size_t i = 0;
        while (i + 2 < n && !((x[i] <= at && at <= x[i + 1]) || (x[i] >= at && at >= x[i + 1]))) ++i;
        r = line(i, i + 1);
    }
    if (logY) r = std::exp(r);
    return std::max(r, 0.0);
}

// The Rutherford relation b = a / tan(theta / 2), which gives b = a at 90 degrees. Below 1e-5 rad
// it would grow without limit, so b is held at the value it has at exactly 1e-5 rad.
double ImpactParameter(double a, double thetaDeg)
{
    const double t = thetaDeg * Radian;
    if (std::fabs(t) < 1e-5) return a * 199999.99999833334;
    return a / std::tan(t / 2);
}

} // namespace

TGraph *PlotRutherford(const KinematicsCalculator &c)
{
    // Returns null and opens no window when the projectile stopped or there is no reaction, so the
    // result has to be checked before use.
    if (c.projectileStopped || !c.reaction) return nullptr;
    const TwoBodyReactionTable &r = *c.reaction;
    // Identical nuclei with corrections get four times the points, because their interference
    // makes the cross section swing with angle.
    const int n = r.IsIdenticalWithCorrections() ? 4000 : 1000;

    // Curve 0 the CM frame, 1 and 2 C (first and second solution), 3 and 4 D.
    const double ends[5] = {179.9, 0.9999 * c.maxLabAngleC, 0.9999 * c.maxLabAngleC, 0.9999 * c.maxLabAngleD,
                            0.9999 * c.maxLabAngleD};
    std::vector<distribution2> sigma, impact;
    for (int k = 0; k < 5; ++k) {
        sigma.emplace_back(0.05, ends[k], n);
        impact.emplace_back(0.05, ends[k], n);
    }
    distribution2 closest(0.05, 179.9, n, "CM-Closest");

    auto *graph = new TGraph(nullptr, 8, 1);
    graph->show();
    graph->SetTitle("Rutherford scattering");
    graph->ShowProgress();

    FusionReaction fusion;
    fusion.InitSingleElement(r.projectile, r.target, c.energyAtReaction, true);
    const double grazing = fusion.thetaL;
    const double a = fusion.a;

    double sMin = 1e50, sMax = -1e50, bMin = 1e50, bMax = -1e50;
    // Just points with a CM angle between 1 and 179 degrees shape the axes, because cross section
    // and impact parameter rise steeply towards 0. Lab points are judged by their CM angle too,
    // not by the lab angle they are drawn at.
    auto extremes = [&](double cm, double s, double b) {
        if (!(cm > 1 && cm < 179)) return;
        sMin = std::min(sMin, s);
        sMax = std::max(sMax, s);
        bMin = std::min(bMin, b);
        bMax = std::max(bMax, b);
    };
    std::vector<double> cmGrid(n + 1), cmSigma(n + 1), cmImpact(n + 1), closestX(n + 1), closestY(n + 1);
    for (int i = 0; i <= n; ++i) {
        const double theta = 0.05 + (179.9 - 0.05) * i / n;
        const double s = std::max(r.RutherfordCrossSection(theta), 0.0);
        const double b = std::max(ImpactParameter(a, theta), 0.0);
        const double half = std::min(theta, 179.999) * Radian / 2;
        // Equals a * (1 + 1 / sin(half)), the closest distance on the hyperbolic path: at 90
        // degrees b = a and rMin = 2.414 a. It tends to 2 a for a head-on collision.
        const double rMin = std::max(b * std::cos(half) / (1 - std::sin(half)), 0.0);
        sigma[0].x[i] = impact[0].x[i] = theta;
        sigma[0].values[i] = cmSigma[i] = s;
        impact[0].values[i] = cmImpact[i] = b;
        cmGrid[i] = theta;
        // The impact parameter is the abscissa here and falls as theta grows, so this curve is
        // stored from right to left.
        closest.x[i] = closestX[i] = b;
        closest.values[i] = closestY[i] = rMin;
        extremes(theta, s, b);
        for (int k = 1; k < 5; ++k) {
            // Curves 1 and 2 belong to product C, 3 and 4 to D; the even ones ask for the second
            // CM solution of the same lab angle.
            const int which = k < 3 ? 0 : 1;
            const bool fromEnd = k % 2 == 0;
            const double lab = 0.05 + (ends[k] - 0.05) * i / n;
            // Each lab curve steps evenly in lab angle and goes back to the CM angle, where the
            // formulas hold. The floor of 0.05 keeps it from falling below the start of the CM
            // curve.
            const double cm = std::max(0.05, r.CMAngleFromLab(lab, which, fromEnd));
            // The Jacobian converts the cross section per CM solid angle into one per lab solid
            // angle. The impact parameter needs no such factor, being the same in both frames.
            const double sl = std::max(r.RutherfordCrossSection(cm) * r.SolidAngleJacobian(cm, which), 0.0);
            const double bl = std::max(ImpactParameter(a, cm), 0.0);
            sigma[k].x[i] = impact[k].x[i] = lab;
            sigma[k].values[i] = sl;
            impact[k].values[i] = bl;
            extremes(cm, sl, bl);
        }
        if (i % 200 == 0) graph->SetProgress(100 * i / n);
    }

    QString line1 =
        QString::asprintf("Projectile Energy at the reaction place: %.2f MeV/u", c.energyAtReaction) +
        QString::asprintf("  &nbsp;&nbsp;      Grazing angle :  CMS = %.2f deg", grazing);
    const double grazingLab = r.LabAngle(grazing, 0);
    // Axis limits of the closest approach panel for the case that no usable lab grazing angle
    // follows.
    double x0 = 0, x1 = 1000, y0 = 0, y1 = 1000;
    graph->CreatePlots(3, false);
    TMyPlot *const *plots = graph->plots.data();
    if (grazingLab > 0.0099) {
        line1 += QString::asprintf("; &nbsp; Lab = %.2f deg <sub>(vertical lines)</sub> ", grazingLab);
        // The cross section spans many decades, so it is interpolated in logarithms. The closest
        // approach is looked up at the grazing impact parameter, whose abscissas fall; Lookup
        // accepts either order.
        const double sGr = Lookup(cmGrid, cmSigma, grazing, true);
        const double bGr = Lookup(cmGrid, cmImpact, grazing, false);
        const double rGr = Lookup(closestX, closestY, bGr, false);
        // Points inside the grazing impact parameter are all moved onto the grazing point, so the
        // curve ends there instead of running on into closer collisions. The lookups above had to
        // come first, and they read separate vectors that stay unchanged.
        for (int i = 0; i <= n; ++i)
            if (closest.x[i] < bGr) {
                closest.x[i] = bGr;
                closest.values[i] = rGr;
            }
        // One marker serves both angles: its edges are the CM and lab values. Grazing at 20 and 15
        // degrees gives a half-width of 2.5 around 17.5.
        const PlotMarker both{std::fabs(grazing - grazingLab) / 2, (grazing + grazingLab) / 2};
        plots[0]->SetXMarker(both.halfWidth, both.centre);
        plots[1]->SetXMarker(both.halfWidth, both.centre);
        plots[0]->SetYMarker(0.01, sGr);
        plots[1]->SetYMarker(0.01, bGr);
        plots[2]->SetXMarker(0.01, bGr);
        plots[2]->SetYMarker(0.01, rGr);
        // Shows the surroundings of the grazing point, but at least up to 30 fm: an impact
        // parameter of 8 gives 6 to 30, one of 15 gives 13 to 35.
        x0 = std::max(bGr - 2, 0.0);
        x1 = std::max(bGr + 20, 30.0);
        y0 = std::max(rGr - 10, 0.0);
        y1 = std::max(rGr + 20, 30.0);
    }
    // Comes after the closest approach curve has been cut at the grazing point, so that its
    // statistics describe the curve as drawn.
    for (distribution2 &d : sigma) Finish(d);
    for (distribution2 &d : impact) Finish(d);
    Finish(closest);

    const QByteArray cLab1 = ("Lab (0->) " + NameOf(r.ejectile)).toLatin1(),
                     cLab2 = ("Lab (0<-) " + NameOf(r.ejectile)).toLatin1(),
                     dLab1 = ("Lab (0->) " + NameOf(r.residue)).toLatin1(),
                     dLab2 = ("Lab (0<-) " + NameOf(r.residue)).toLatin1();
    const char *legends[5] = {"CM", cLab1.constData(), cLab2.constData(), dLab1.constData(),
                              dLab2.constData()};
    const char *closestLegend[1] = {"CM closest approach "};
    const double weights[5] = {1, 1, 1, 1, 1};
    const distribution2 *sigmas[5], *impacts[5];
    for (int k = 0; k < 5; ++k) {
        sigmas[k] = &sigma[k];
        impacts[k] = &impact[k];
    }
    const distribution2 *closestCurve[1] = {&closest};
    // The smallest cross section can be 0, since negative results are raised to 0 above; 0.001
    // then takes its place and the axis starts at 0.0009.
    graph->SetupPlot(0, 0, 1000, 500, 0, 1, 0, 180, 0.9 * (sMin > 0 ? sMin : 0.001), sMax, true, true, false);
    graph->SetupPlot(1, 500, 500, 1000, 0, 1, 0, 180, 0.9 * bMin, std::min(1e4, bMax), true, true, false);
    graph->SetupPlot(2, 500, 1000, 1000, 500, 1, x0, x1, y0, y1, false, true, false);
    plots[0]->SetXYCurves(5, sigmas, legends, weights, 1, true, 0, false);
    plots[0]->SetAxisTitles("Angle [deg]", "dSigma/dOmega [mb/sr]");
    plots[0]->SetNote("Cross section");
    plots[1]->SetXYCurves(5, impacts, legends, weights, 1, true, 1, false);
    plots[1]->SetAxisTitles("Angle [deg]", "Impact parameter [fm]");
    plots[1]->SetNote("Impact parameter");
    plots[2]->SetXYCurves(1, closestCurve, closestLegend, weights, 1, true, 1, true);
    plots[2]->SetAxisTitles("Impact parameter [fm]", "Closest approach [fm]");
    plots[2]->SetNote("Closest approach");

    const QString nameA = NameOf(r.projectile), nameB = NameOf(r.target), nameC = NameOf(r.ejectile),
                  nameD = NameOf(r.residue);
    graph->SetInfoLineText(nameA + " + " + nameB + " => " + nameC + " + " + nameD, 0);
    graph->SetInfoLineText(line1, 1);
    graph->SetInfoLineText(nameB + "(" + nameA + "," + nameC + ")" + nameD +
                               "       Use Mott's scattering =" + (r.corrections ? "Yes" : "No"),
                           2);
    // The grazing angle and a were copied out earlier, so nothing below the loop still depends on
    // the fusion object.
    fusion.Clear();
    graph->HideProgress();
    graph->ShowGraph(2);
    return graph;
}
