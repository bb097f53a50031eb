/*
 * Turns fission cross-section tables into plots of fragment energy, velocity, excitation or
 * particle losses along rows of the nuclide chart. The request is filled from the program's global
 * state first, because the later steps reach the fission tables only through its pointers. The
 * plot builder then walks families, rows and nuclides, and asks for a weighted sum S and a weight
 * W at each nucleus. Each of those sums runs over the chosen sources, with one evaluation per
 * source. Row averages, axis limits and text lines are derived from the collected points
 * afterwards. StopFlag and CalculationState are globals shared with the rest of the program, so a
 * run changes state outside its result.
 */
#include "transmission/analysis/fission_kinematics.h"

#include "core/distributions/run_control.h"
#include "core/nucleardata/chart_axis_range.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/fission_cs.h"
#include "reactions/fusion.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_product_map.h"
#include "reactions/reaction_settings.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <utility>

// Indexed by the quantity Q. Entries 3..5 and 6..8 must keep the same order of nucleons, neutrons,
// charge, because Loss reduces Q to a position within its group of three.
const char *const FissionQuantityTitles[FissionQuantityCount] = {
    "Kinetic Energy of fragment(s)",
    "Velocity of final fragment (CMS)",
    "Excitation Energy of fragment(s)",
    "Number of emitted nucleons (dA_in)",
    "Number of emitted neutrons (dN_in)",
    "Charge change (dZ_in)",
    "Number of emitted nucleons from excited fragment (dA_out)",
    "Number of emitted neutrons from excited fragment (dN_out)",
    "Charge change of excited fragment (dZ_out)"};
const char *const FissionQuantityNames[FissionQuantityCount] = {"KinEn", "V",      "E*",     "dA_in", "dN_in",
                                                                "dZ_in", "dA_out", "dN_out", "dZ_out"};
const char *const FissionQuantityUnits[FissionQuantityCount] = {"MeV", "cm/ns", "MeV",  "nucl", "neut",
                                                                "dZ",  "nucl",  "neut", "dZ"};
// Differs from FissionQuantityNames only at Q 0 and Q 2, where TKE and TXE replace KinEn and E*.
const char *const TkeQuantityShortNames[FissionQuantityCount] = {
    "TKE", "V", "TXE", "dA_in", "dN_in", "dZ_in", "dA_out", "dN_out", "dZ_out"};

TkePlotMemoryRecord TkePlotMemory;

// The excitation passed in stays in the request only if no table supplies its own: for Coulomb
// fission, for regions 3 and 4, or when the chosen table is null. Fusion-fission and a single
// abrasion-fission class overwrite it. The table pointers are borrowed from the globals, so the
// tables must outlive the request.
void SetFissionKinematicsSources(FissionKinematicsRequest &request, double shownExcitation)
{
    const int mech = request.mechanism;
    request.enabledClasses = EnabledAbrasionFissionClasses();
    request.single = nullptr;
    // The three classes are copied whatever the mechanism is; the branches below only decide which
    // table becomes the single source.
    for (int k = 0; k < 3; ++k) request.classes[k] = AbrasionFissionTables[k];
    request.excitation = shownExcitation;
    if (mech == 3) {
        request.single = CoulombFissionTable;
    } else if (mech == 2) {
        request.single = FusionFissionTable;
        if (request.single) request.excitation = request.single->ExcitationEnergy();
    } else if (request.region >= 0 && request.region <= 2) {
        request.single = AbrasionFissionTables[request.region];
        if (request.single) request.excitation = request.single->ExcitationEnergy();
    }
    request.beamEnergy = Projectile ? Projectile->energy : 0;
    // The fissioning system is the compound nucleus for fusion-fission and the projectile
    // otherwise. It is what the partner rule in Evaluate subtracts from. The casts give both
    // branches of the conditional the same pointer type.
    const Celement *system = mech == 2 && FusionCompound ? static_cast<const Celement *>(FusionCompound)
                                                         : static_cast<const Celement *>(Projectile);
    // Without a nucleus the request keeps the values it came with, which are zero by default.
    if (system) {
        request.systemZ = system->Z;
        request.systemA = system->A;
    }
    // Mechanism 1 also takes the compound nucleus here, unlike the choice above, so the marker
    // nucleus and the partner system can differ for it.
    const Celement *reference = (mech == 1 || mech == 2) && FusionCompound
                                    ? static_cast<const Celement *>(FusionCompound)
                                    : static_cast<const Celement *>(Projectile);
    if (reference) {
        request.referenceZ = reference->Z;
        request.referenceN = reference->N;
    }
}

namespace {

// Indexed by a family class 0..3. The class -1 of a single source must not reach this table; it is
// read only when there is more than one family, and then every class is 0 or above.
const char *const RegionNames[4] = {"low", "middle", "high", "W.average"};

// Weight w and quantity u of one source for one nucleus. The default pair of zeros means that the
// source contributes nothing.
struct Contribution
{
    double w = 0, u = 0;
};

// dA, dN and d = max(1e-9, dA - dN) of one table pair, and the one Q asks for.
double Loss(const FissileNucleus &model, bool excited, int Q, int Z, int N, double *a, double *b, double *d)
{
    // Quantities of an excited fragment come from the primary tables, those of a final fragment
    // from the final tables. A missing table counts as zero loss.
    const FissionCSTable *ta =
        model.tables[excited ? FissileNucleus::PrimaryMassLoss : FissileNucleus::FinalMassLoss];
    const FissionCSTable *tb =
        model.tables[excited ? FissileNucleus::PrimaryNeutronLoss : FissileNucleus::FinalNeutronLoss];
    *a = ta ? ta->Value(Z, N, true) : 0;
    *b = tb ? tb->Value(Z, N, true) : 0;
    *d = std::max(1e-9, *a - *b);
    // Maps Q 3..8 onto the three results: Q = 7 gives (7 - 3) % 3 = 1, the neutron loss. The floor
    // of 1e-9 on d matters to the caller: with dA = dN = 3 the charge change stays just above
    // zero, so the nucleus still adds its weight to the mean instead of being skipped.
    const int pick = (Q - 3) % 3;
    return pick == 0 ? *a : pick == 1 ? *b : *d;
}

// Gives the weight and the quantity of one source. Q 0 and 1 go through the fragment kinematics
// and are the only ones that use Ex; Q 2 asks the model for excitation energies; Q 3..8 read the
// loss tables. The weight is the fragment cross section for Q 0, 1 and 3..5, and the primary cross
// section for Q 2 and 6..8.
Contribution Evaluate(FissionCS &s, double Ex, const FissionKinematicsRequest &request, int Z, int N)
{
    Contribution c;
    const int Q = request.quantity;
    const bool both = request.mode == 1;
    const int A = Z + N;
    const FissileNucleus &model = s.Model();
    const Celement fragment(Z, N, 0, false);
    if (Q == 0 || Q == 1) {
        c.w = s.FragmentCS(Z, N, false);
        // Leaves before the kinematics are computed, since a point without weight cannot change
        // the mean.
        if (c.w <= 0) {
            c.u = 0;
            return c;
        }
        Celement P(Z, N, 0, false), partner(Z, N, 0, false);
        double e1 = 0, e2 = 0, w1 = 0, w2 = 0;
        // A result that is not positive drops the weight as well as the value, so a nucleus
        // without valid kinematics does not pull the mean down. After the call, partner.Z and
        // partner.N are read as the conjugated fragment.
        if (FissionFragmentKinematics(fragment, request.beamEnergy, Ex, P, partner, e1, e2, w1, w2, s) <= 0)
            return Contribution{};
        // The energy w1 is per nucleon, so it is multiplied by A for the fragment's total but goes
        // unscaled into the velocity.
        double K = A * w1;
        double V = LightSpeedCmPerNs * BetaFromEnergy(w1);
        if (both) {
            const FissionCSTable *loss = model.tables[FissileNucleus::PrimaryMassLoss];
            const double dA = loss ? loss->Value(partner.Z, partner.N, true) : 0;
            const int Nfinal = static_cast<int>(std::floor(partner.N - dA + 0.5));
            K += (partner.Z + Nfinal) * w2;
            // The energy of the partner is added to K, but its velocity replaces V, because a sum
            // of two velocities would have no meaning here. The information line words this case
            // separately.
            V = LightSpeedCmPerNs * BetaFromEnergy(w2);
            // In the two-fragment mode the pair counts only if the partner has a cross section
            // too.
            if (s.FragmentCS(partner.Z, partner.N, false) <= 0) return Contribution{};
        }
        c.u = Q == 1 ? V : K;
        return c;
    }
    if (Q == 2) {
        const FissionCSTable *primary = model.tables[FissileNucleus::PrimaryCS];
        c.w = primary ? primary->Value(Z, N, true) : 0;
        double ef = 0, ep = 0;
        model.FragmentExcitation(fragment, &ef, &ep);
        c.u = ef;
        // A negative excitation is left alone rather than mixed with the partner's share;
        // FissionKinematicsPoint later sets it to zero, and it then adds no weight.
        if (both && c.u >= 0) c.u += ep;
        return c;
    }
    // Q 6..8 describe the nucleus before evaporation, so they are weighted with its primary cross
    // section; Q 3..5 describe a final nucleus.
    const bool excited = Q >= 6;
    if (excited) {
        const FissionCSTable *primary = model.tables[FissileNucleus::PrimaryCS];
        c.w = primary ? primary->Value(Z, N, true) : 0;
    } else {
        c.w = s.FragmentCS(Z, N, false);
    }
    double a = 0, b = 0, d = 0;
    c.u = Loss(model, excited, Q, Z, N, &a, &b, &d);
    if (both && c.u >= 0) {
        int Zprime = Z, Aprime = A;
        // The partner follows from charge and mass conservation between primary fragments, so the
        // losses of a final fragment are first added back and rounded. With system Z = 92, A = 238
        // and a final Z = 50, A = 130 that lost 3.2 neutrons and no charge, Zprime is 50 and
        // Aprime 133, which gives a partner with Zp = 42 and Np = 238 - 133 - 42 = 63. An excited
        // fragment is already primary and needs no correction.
        if (!excited) {
            Zprime = static_cast<int>(std::floor(Z + d + 0.5));
            Aprime = static_cast<int>(std::floor(A + a + 0.5));
        }
        const int Zp = request.systemZ - Zprime;
        const int Np = request.systemA - Aprime - Zp;
        double pa = 0, pb = 0, pd = 0;
        c.u += Loss(model, excited, Q, Zp, Np, &pa, &pb, &pd);
    }
    return c;
}

} // namespace

void FissionKinematicsPoint(const FissionKinematicsRequest &request, int familyClass, int Z, int N, double &S,
                            double &W)
{
    S = W = 0;
    struct Source
    {
        FissionCS *table;
        double Ex;
    };
    std::vector<Source> sources;
    // The single source breaks up at the excitation held in the request, whereas each
    // abrasion-fission class uses its own. Null tables are skipped, which leaves S and W at zero.
    if (familyClass < 0) {
        if (request.single) sources.push_back({request.single, request.excitation});
    } else if (familyClass <= 2) {
        FissionCS *t = request.classes[familyClass];
        if (t) sources.push_back({t, t->ExcitationEnergy()});
    } else {
        for (int k = 0; k < 3; ++k) {
            FissionCS *t = request.classes[k];
            // Bit k of the mask enables class k, so a mask of 5 sums low and high. The mask is
            // tested only for the average; a class asked for by its number is used regardless.
            if (t && ((request.enabledClasses >> k) & 1)) sources.push_back({t, t->ExcitationEnergy()});
        }
    }
    // A fraction of the source's total weight, not an absolute cross section: with 1e-8 and a
    // weight of 200, points below 2e-6 are dropped. It is applied only to Q 0 and 1.
    const double threshold = OptionsRecord ? OptionsRecord->FisCS_TKE : 1e-8;
    const int Q = request.quantity;
    for (const Source &s : sources) {
        Contribution c = Evaluate(*s.table, s.Ex, request, Z, N);
        // Also turns negative values into zero. A source with u = 0 then adds to neither S nor W,
        // so the mean covers only sources that have a value: pairs (w 2, u 10) and (w 3, u 0) give
        // S = 20, W = 2 and a mean of 10, not 4.
        if (c.u < 1e-50) c.u = 0;
        if (Q <= 1 && c.w < threshold * s.table->Fissile().weight) continue;
        S += c.w * c.u;
        if (c.u > 0) W += c.w;
    }
    // Clears both together, so that a caller never divides by a vanishing weight.
    if (W <= 1e-99) S = W = 0;
}

namespace {

// Normalizes to the maximum, keeping the -777 marks of missing nuclei.
double NormalizeKeepingMarks(distribution &d)
{
    // The marks are replaced by zeros during the scaling, which would otherwise change -777 into a
    // number that no longer compares equal to the mark. They are put back before the statistics
    // are reset.
    std::vector<int> marks;
    for (int i = 0; i <= d.n; ++i)
        if (d.values[i] == -777) {
            marks.push_back(i);
            d.values[i] = 0;
        }
    const double m = d.NormalizeToMax(true);
    for (int i : marks) d.values[i] = -777;
    d.ResetStatistics();
    return m;
}

QString Latin(const char *text)
{
    return QString::fromLatin1(text ? text : "");
}

} // namespace

FissionKinematicsPlot ComputeFissionKinematicsPlot(const FissionKinematicsRequest &request,
                                                   const std::function<void(int)> &progress)
{
    FissionKinematicsPlot plot;
    const int mech = request.mechanism;
    const bool abrasionFission = mech >= 4 && mech <= 6;
    // The limited copies serve as indexes into the title, unit and axis-name tables below.
    const int T = std::clamp(request.type, 0, 8), X = std::clamp(request.functionOf, 0, 8);
    const int Q = std::clamp(request.quantity, 0, FissionQuantityCount - 1);
    plot.summary = T >= 5 && !request.twoDimensional;
    plot.twoDimensional = request.twoDimensional;
    plot.kind = request.twoDimensional ? 25 : 1;
    plot.title = Latin(FissionQuantityTitles[Q]);
    plot.valueUnit = Latin(FissionQuantityUnits[Q]);

    // Families.
    if (abrasionFission && request.region == 4) {
        // Enabled classes come first and the average last: a mask of 5 gives the families 0, 2, 3.
        for (int k = 0; k < 3; ++k)
            if ((request.enabledClasses >> k) & 1) plot.familyClass.push_back(k);
        plot.familyClass.push_back(3);
    } else if (abrasionFission) {
        plot.familyClass.push_back(std::clamp(request.region, 0, 3));
    } else {
        plot.familyClass.push_back(-1);
    }
    const int F = static_cast<int>(plot.familyClass.size());
    plot.families = F;

    const int R = request.rows.Count();
    plot.rowCount = R;
    // Everything below relies on at least one row, such as the first and last row values and the
    // division for the progress.
    if (R <= 0) return plot;
    std::vector<int> rowValues(R);
    request.rows.List(rowValues.data(), 1);

    int rowKind = T, runKind = X;
    // Takes its arguments by reference and may change both. For plain rows, T below 5, the running
    // axis is set back to X right after.
    SplitCombinedAxisKind(rowKind, runKind);
    if (T < 5) runKind = X;

    LastZToCalculate = 130;
    CalculationState = 2;
    // Cleared before the loop so that a stop left over from earlier work does not end this run at
    // once.
    StopFlag = 0;

    // The limits start inverted, so a minimum still at 1e50 later means that no positive point was
    // found.
    double vMin = 1e50, vMax = -1e50, runMin = 1e50, runMax = -1e50;
    double mapRowMin = 1e50, mapRowMax = -1e50, mapRunMin = 1e50, mapRunMax = -1e50;
    const int curveCount = F * R;
    plot.curves.resize(curveCount);
    bool stop = false;
    for (int f = 0; f < F && !stop; ++f) {
        for (int r = 0; r < R && !stop; ++r) {
            // Curves are stored family by family: with ten rows, family 2 and row index 4 give
            // curve 24. The row averages use the same formula.
            const int c = f * R + r;
            const int row = rowValues[r];
            FissionKinematicsCurve &curve = plot.curves[c];
            curve.family = f;
            curve.row = row;
            if (progress) progress(100 * c / curveCount);
            curve.name = QString::asprintf("%s=%d", ChartAxisNames[T], row);
            if (F > 1) curve.name += QStringLiteral(" ") + Latin(RegionNames[plot.familyClass[f]]);
            ChartAxisRange range;
            range.kindX = T;
            range.kindY = X;
            range.FitToKnownNuclides(row, 1, true);
            // A row needs at least two positions, because the distribution is built with last -
            // first steps. A shorter row keeps null values and a scale of 0.
            if (range.end > range.first) {
                const int first = range.first, last = range.end;
                curve.values = std::make_unique<distribution>(first, last, last - first, "CS fit",
                                                              FissionQuantityUnits[Q]);
                if (T >= 5)
                    curve.weights = std::make_unique<distribution>(first, last, last - first, "CS fit",
                                                                   FissionQuantityUnits[Q]);
                for (int v = first; v <= last; ++v) {
                    const int m = v - first;
                    const int key = AxisPairToNuclideKey(rowKind, runKind, row, v);
                    if (key == -777) {
                        curve.values->values[m] = -777;
                        continue;
                    }
                    // The key packs the nucleus as 1000 * Z + N, so 50082 means Z = 50, N = 82.
                    const int Z = key / 1000, N = key % 1000;
                    // A stop seen here is only noted; the loop goes on.
                    if (StopFlag) {
                        StopFlag = 0;
                        CalculationState = 0;
                    }
                    double S = 0, W = 0;
                    FissionKinematicsPoint(request, abrasionFission ? plot.familyClass[f] : -1, Z, N, S, W);
                    // Plain rows store the mean itself. Row averages store S here and W beside it,
                    // since their ratio may be taken only after summing the row: points (S 20, W
                    // 2) and (S 30, W 6) average to 50 / 8 = 6.25, not to the 7.5 of their two
                    // means.
                    double value = T <= 4 ? (W > 1e-99 ? S / W : 0) : S;
                    if (curve.weights) curve.weights->values[m] = W;
                    value = std::max(0.0, value);
                    curve.values->values[m] = value;
                    if (value > 0 && (Q >= 2 || W > 0)) {
                        vMax = std::max(vMax, value);
                        vMin = std::min(vMin, value);
                        runMin = std::min(runMin, double(v));
                        runMax = std::max(runMax, double(v));
                        if (request.twoDimensional && W > 0) {
                            plot.cells.Add(row, v, 0.5, 0.5, value);
                            mapRowMin = std::min(mapRowMin, double(row));
                            mapRowMax = std::max(mapRowMax, double(row));
                            mapRunMin = std::min(mapRunMin, double(v));
                            mapRunMax = std::max(mapRunMax, double(v));
                        }
                    }
                }
                // Plain curves are scaled to their maximum, which is kept in scale. Curves for
                // averages must stay unscaled, as their sums are divided by the summed weights
                // later.
                if (T <= 4) {
                    curve.values->TrimZeros();
                    curve.scale = NormalizeKeepingMarks(*curve.values);
                } else {
                    curve.values->ResetStatistics();
                    curve.weights->ResetStatistics();
                    curve.scale = 1;
                }
            }
            // Set even for a row without a curve; rows that a stop prevented from running stay
            // unfinished.
            curve.finished = true;
            // A stop still up when the row is complete ends the loop: what
            // was computed so far is shown.
            if (StopFlag) {
                StopFlag = 0;
                stop = true;
            }
        }
    }
    plot.stopped = stop;

    // Row averages.
    double avgMax = 0, avgMinPositive = 1e50;
    if (plot.summary) {
        const double tke = OptionsRecord ? OptionsRecord->FisCS_TKE : 1e-8;
        // Reference weight for the threshold, -1 while none is found. For all families together it
        // is the highest enabled class that has a table: a mask of 3 looks at the middle class
        // first, then at the low one.
        double sigma = -1;
        if (abrasionFission && request.region == 4) {
            for (int k = 2; k >= 0 && sigma < 0; --k)
                if (((request.enabledClasses >> k) & 1) && request.classes[k])
                    sigma = request.classes[k]->Fissile().weight;
        } else if (abrasionFission && request.region == 3) {
            if ((request.enabledClasses >> 2) & 1 && request.classes[2])
                sigma = request.classes[2]->Fissile().weight;
        } else if (abrasionFission) {
            FissionCS *t = request.classes[std::clamp(request.region, 0, 2)];
            if (t) sigma = t->Fissile().weight;
        } else if (request.single) {
            sigma = request.single->Fissile().weight;
        }
        // Same relative cut as for single points, but compared with the summed weight of a row.
        // For the other quantities a tiny constant only guards the division.
        plot.threshold = Q <= 1 && sigma >= 0 ? tke * sigma : 1e-20;
        const int firstRow = rowValues.front(), lastRow = rowValues.back();
        for (int f = 0; f < F; ++f) {
            FissionKinematicsCurve a;
            a.family = f;
            a.name = QString::asprintf("<%s>", FissionQuantityNames[Q]);
            if (F > 1) a.name += QStringLiteral(" ") + Latin(RegionNames[plot.familyClass[f]]);
            bool any = false;
            // With a single row the range is widened by one, so that the distribution still has
            // one step.
            a.values = std::make_unique<distribution>(firstRow, R > 1 ? lastRow : firstRow + 1,
                                                      std::max(1, R - 1), "CS2 fit", FissionQuantityUnits[Q]);
            for (int r = 0; r < R; ++r) {
                const FissionKinematicsCurve &curve = plot.curves[f * R + r];
                double v = 0;
                if (curve.finished) any = true;
                if (curve.values && curve.weights) {
                    const double St = curve.weights->SumValues(), Sv = curve.values->SumValues();
                    v = St > plot.threshold ? Sv / St : 0;
                }
                v = std::max(0.0, v);
                a.values->values[r] = v;
                avgMax = std::max(avgMax, v);
                if (v > 0) avgMinPositive = std::min(avgMinPositive, v);
            }
            a.values->TrimZeros();
            a.values->ResetStatistics();
            a.scale = any ? 1 : 0;
            // A family without any finished row loses its values and has scale 0, which marks it
            // as not shown.
            if (!any) a.values.reset();
            plot.averages.push_back(std::move(a));
        }
    }

    // Geometry.
    int refRow = 0, refRun = 0;
    NuclideAxisValues(request.referenceZ, request.referenceN, rowKind, runKind, true, refRow, refRun);
    int refX = 0, unused = 0;
    NuclideAxisValues(request.referenceZ, request.referenceN, rowKind, runKind, false, refX, unused);
    const char *const *titles = ChartAxisTitles;
    if (request.twoDimensional) {
        plot.rect[0] = 0, plot.rect[1] = 1000, plot.rect[2] = 900, plot.rect[3] = 0;
        plot.yMode = 2;
        const bool anyCell = plot.cells.Count() > 0;
        if (mech == 3) {
            static const int lower[5] = {2, 2, 2, -10, -70};
            // Row averages have no lower bound of their own: the map's.
            plot.xmin = T <= 4 ? lower[T] : (anyCell ? mapRowMin - 0.4 : 0);
            // For Coulomb fission the upper limits depend on the reference nucleus, not on the
            // filled cells, so they end one unit past its markers.
            plot.xmax = refRow + 1;
            plot.ymin = 2;
            plot.ymax = refRun + 1;
        } else {
            // The margin of 0.4 keeps the outermost cells off the frame. Without cells a plain
            // 0..1 frame replaces the inverted starting limits.
            plot.xmin = anyCell ? mapRowMin - 0.4 : 0;
            plot.xmax = anyCell ? mapRowMax + 0.4 : 1;
            plot.ymin = anyCell ? mapRunMin - 0.4 : 0;
            plot.ymax = anyCell ? mapRunMax + 0.4 : 1;
        }
        const char *which = Q <= 5 ? "final" : "excited";
        plot.xTitle = QString::asprintf("%s   -- %s --", titles[T], which);
        plot.yTitle = QString::asprintf("%s   -- %s --", titles[X], which);
        plot.axes[0] = rowKind;
        plot.axes[1] = runKind;
        plot.xMarker = refRow;
        plot.yMarker = refRun;
    } else if (plot.summary) {
        plot.yMode = 1;
        plot.xmin = rowValues.front() - 0.4;
        plot.xmax = rowValues.back() + 0.4;
        // Only positive averages define the lower limit, so empty rows do not force it to zero.
        plot.ymin = avgMinPositive < 1e50 ? std::max(0.0, avgMinPositive - 0.1) : 0;
        plot.ymax = avgMax + 0.1;
        plot.xTitle = Latin(titles[T]);
        plot.yTitle = QString::asprintf("<%s> (%s)", FissionQuantityNames[Q], FissionQuantityUnits[Q]);
        plot.xMarker = refRow;
    } else {
        plot.yMode = 0;
        plot.xmin = runMin < 1e50 ? runMin - 0.4 : 0;
        plot.xmax = runMax > -1e50 ? runMax + 0.4 : 1;
        // These limits come from values taken before the curves were normalized, so they are in
        // the unit of the quantity.
        plot.ymin = vMin < 1e50 ? 0.9 * vMin : 0;
        plot.ymax = vMax > -1e50 ? 1.01 * vMax : 1;
        plot.xTitle = Latin(titles[X]);
        plot.yTitle = QString::asprintf("%s (%s)", FissionQuantityNames[Q], FissionQuantityUnits[Q]);
        plot.xMarker = refX;
    }

    // Information lines.
    const char *modeText = request.mode == 0 ? "just ONE fragment"
                           : Q == 1          ? "velocity of CONJUGATED fragment"
                                             : "sum of BOTH fragments";
    const QString beam = Projectile ? Latin(Projectile->Title(0)) : QString();
    Compound *material = TargetBlock ? TargetBlock->material : nullptr;
    const QString target = material ? material->Label(0, true) : QStringLiteral(" ");
    // The temporary byte arrays live until the end of the full expression, which keeps the
    // pointers valid while the text is formatted.
    QString line0 = QString::asprintf("--- %s ---      %s + ", modeText, beam.toLatin1().constData()) +
                    target + QString::asprintf(" &rarr;  %s=", ChartAxisNames[T]);
    if (curveCount > 1) {
        line0 += QString::asprintf("%d-%d", request.rows.first, request.rows.last);
        if (request.rows.filter == 1) line0 += QStringLiteral(" odd");
        if (request.rows.filter == 2) line0 += QStringLiteral(" even");
    } else {
        line0 += QString::number(rowValues.back());
    }
    plot.info[0] = line0;

    // Stands in when no options record exists, so the lines below can read the options without
    // testing for null.
    const OptionsRecordType defaults;
    const OptionsRecordType &o = OptionsRecord ? *OptionsRecord : defaults;
    QString line1;
    // Other mechanisms are treated as region 0, which leads them into the branch that names one
    // source and its excitation.
    const int region = abrasionFission ? request.region : 0;
    if (region <= 2) {
        FissionCS *s = abrasionFission ? request.classes[std::clamp(region, 0, 2)] : request.single;
        const double Ex = abrasionFission ? (s ? s->ExcitationEnergy() : 0) : request.excitation;
        const QString name = s ? Latin(s->Nucleus().GetName(10)) : QString();
        line1 = QString::asprintf("%s*   Ex.Energy: %.1f MeV;", name.toLatin1().constData(), Ex);
    } else if (region == 3) {
        line1 = QStringLiteral("\"Average weighted\" mode; &nbsp;&nbsp;");
    } else {
        line1 = QStringLiteral("ALL modes;");
    }
    const QString fPart =
        o.FisTXEmethod == 1 ? QString::asprintf(" (f=%.4f);", o.Fis_f) : QStringLiteral(";");
    line1 += QString::asprintf(" &nbsp;   TXEmethod: %1d", o.FisTXEmethod) + fPart +
             QString::asprintf(
                 " &nbsp;    Shells: N<sub>1</sub>={%d,%.2f,%.2f}, &nbsp; N<sub>2</sub>={%d,%.2f,%.2f}",
                 static_cast<int>(o.FissionShell0.N), o.FissionShell0.dU, o.FissionShell0.C,
                 static_cast<int>(o.FissionShell1.N), o.FissionShell1.dU, o.FissionShell1.C);
    plot.info[1] = line1;
    plot.info[2] = QString::asprintf(
        "Fission =>  Odd-Even corrections: %s; &nbsp;&nbsp;    Post-scission evaporation: %s",
        o.FisOddEvenCorrections == 1 ? "Yes" : "No", o.FisPostScissionEvaporation == 1 ? "Yes" : "No");
    return plot;
}
