/*
 * Computes the curves, map cells, axis limits and text of a cross-section plot.
 * ComputeCrossSectionPlot resolves the request into families, methods and rows, fills one curve
 * for each combination from a CrossSectionSource, condenses these into one value per row for
 * summary types, and then derives the geometry, the comparison with the user list and the
 * information lines. The value -777 means "no cross section" throughout and must be tested before
 * any arithmetic. The calculation works on global settings and polls StopFlag, so it cannot run
 * twice at once. FissionPlotScope prepares fission tables and puts replaced globals back when it
 * is destroyed, so it has to outlive the plot's calculation.
 */
#include "transmission/analysis/cross_section_plots.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/nuclei/element_tables.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_cs.h"
#include "reactions/fusion.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"
#include "transmission/nuclide_selection.h"
#include "transmission/summaries.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

// ---- cells ----

void PlotCellList::Add(double x, double y, double halfX, double halfY, double value)
{
    cells.push_back({x, y, halfX, halfY, value});
}

std::vector<double> PlotCellList::Column(int field) const
{
    std::vector<double> out;
    out.reserve(cells.size());
    for (const Cell &c : cells) {
        // The order of this array defines the field numbers: 0 and 1 are the centre, 2 and 3 the
        // half widths, 4 the value. Numbers outside are clamped, so 7 also returns the values.
        const double v[5] = {c.x, c.y, c.halfX, c.halfY, c.value};
        out.push_back(v[std::clamp(field, 0, 4)]);
    }
    return out;
}

// ---- sources ----

namespace {
// The list comparison's "W.average" value: the sum over the enabled classes,
// the same sum the plotted curve holds (a sum over all three classes would
// compare the file with a curve that is not shown).
double ClassSum(int A, int Z, bool initial)
{
    if (!CrossSectionDispatcher) return -777;
    const int enabled = EnabledAbrasionFissionClasses();
    double sum = 0;
    for (int k = 0; k < 3; ++k)
        if ((enabled >> k) & 1) sum += CrossSectionDispatcher->AbrasionFissionCS(A, Z, k, initial);
    return sum;
}
} // namespace

// Mechanisms 4 to 6 share one call and are told apart by afClass alone; method matters only in the
// last call, which takes fragmentation, fusion and any other number. A missing dispatcher gives
// -777, which callers treat as a point without a value.
double CrossSectionSource::Model(const Celement &nucleus, int mechanism, int method, int afClass, bool initial)
{
    if (!CrossSectionDispatcher) return -777;
    ProductionCS &d = *CrossSectionDispatcher;
    if (mechanism >= 4 && mechanism <= 6) return d.AbrasionFissionCS(nucleus.A, nucleus.Z, afClass, initial);
    if (mechanism == 3) return d.CoulombFissionCS(nucleus.A, nucleus.Z, initial);
    if (mechanism == 2) return d.FusionFissionCS(nucleus.A, nucleus.Z, initial);
    return d.CrossSectionOf(nucleus, method, true);
}

double CrossSectionSource::User(const Celement &nucleus, int mechanism, double &error)
{
    // Cleared first so that the caller has a defined error even when there is no user list and
    // -777 is returned.
    error = 0;
    if (!UserCrossSections) return -777;
    error = UserCrossSections->CrossSectionError(nucleus, mechanism);
    return UserCrossSections->CrossSection(nucleus, mechanism);
}

// Looks up the model value for one entry of the user list. False means the table or dispatcher for
// the mechanism does not exist, and the caller then leaves the entry out instead of comparing it
// with the 0 left in value.
bool CrossSectionSource::ListModel(const Ccross &entry, int mechanism, int afClass, double &value)
{
    value = 0;
    switch (mechanism) {
    case 0:
    case 1: {
        const EvaporationCascade *cascade = mechanism == 0 ? FragmentationCascade : FusionResidueCascade;
        if (!cascade) return false;
        // The residue tables take mass number and then Z, while the fission tables below take Z
        // and then N; swapping them would compile and read another nuclide.
        value = cascade->ResidueCS(entry.Z + entry.N, entry.Z);
        return true;
    }
    case 2:
    case 3: {
        FissionCS *table = mechanism == 2 ? FusionFissionTable : CoulombFissionTable;
        if (!table) return false;
        value = table->FragmentCS(entry.Z, entry.N, false);
        return true;
    }
    default:
        if (!CrossSectionDispatcher) return false;
        value = afClass == 3 ? ClassSum(entry.A, entry.Z, false)
                             : CrossSectionDispatcher->AbrasionFissionCS(entry.A, entry.Z, afClass, false);
        return true;
    }
}

// The user list, when it is to be shown and has entries for the mechanism, is numbered directly
// after the models. Fragmentation has models 0 to 5, so the list becomes method 6 and the count 7;
// fusion has one model, so the list is method 1 and the count 2. An unknown mechanism returns 0
// and never gets a user method.
int CrossSectionMethodCount(int mechanism, int &userMethod)
{
    userMethod = -1;
    int M = mechanism == 0 ? 6 : mechanism >= 1 && mechanism <= 6 ? 1 : 0;
    if (M > 0 && UserCrossSections && UserCrossSections->ShowCSinPlot == 1 &&
        UserCrossSections->Count(mechanism) > 0 && OptionsRecord && OptionsRecord->CrossSection_FitFile == 1)
        userMethod = M++;
    return M;
}

int EnabledAbrasionFissionClasses()
{
    // Bit k enables class k: 5 means classes 0 and 2. Without an options record all three count as
    // enabled, and higher bits are dropped.
    return (OptionsRecord ? OptionsRecord->HML : 7) & 7;
}

// ---- the plot ----

namespace {
const char *const RegionNames[4] = {"low", "middle", "high", "W.average"};

QString Latin(const char *text)
{
    // A null text becomes an empty string, so callers can pass table entries and labels unchecked.
    return QString::fromLatin1(text ? text : "");
}

QString TargetLabel(int style)
{
    Compound *material = TargetBlock ? TargetBlock->material : nullptr;
    return material ? material->Label(style, true) : QString();
}

QString SettingsLine(int method)
{
    char line[SummaryTextSize];
    // Ends the text at once, so the line is empty if the formatter writes nothing.
    line[0] = '\0';
    FormatReactionSettingsHtml(line, sizeof line, method, ExcitationPolynomial, true, true);
    return Latin(line);
}

// The fission lines of mechanisms 2, 3 and abrasion-fission.
QString FissionSettingsLine()
{
    // The record is used without a test: callers must have checked OptionsRecord, as the
    // information block of ComputeCrossSectionPlot does.
    const OptionsRecordType &o = *OptionsRecord;
    return QString::asprintf("Fission => Odd-Even corr.: %s; &nbsp; Post-scission emission: %s; &nbsp; Shells: "
                             "{%d,%.2f,%.2f}&{%d,%.2f,%.2f}",
                             o.FisOddEvenCorrections == 1 ? "Yes" : "No",
                             o.FisPostScissionEvaporation == 1 ? "Yes" : "No", static_cast<int>(o.FissionShell0.N),
                             o.FissionShell0.dU, o.FissionShell0.width, static_cast<int>(o.FissionShell1.N),
                             o.FissionShell1.dU, o.FissionShell1.width);
}
// Class 3 of abrasion-fission: the sum over the enabled classes.
double ModelValue(CrossSectionSource &source, const Celement &nucleus, int mech, int method, int afClass,
                  bool initial)
{
    // One class, or another mechanism, hands the source's value through unchanged, including -777.
    // The sum below differs: it is 0, not -777, when no class contributes.
    if (mech < 4 || mech > 6 || afClass != 3) return source.Model(nucleus, mech, method, afClass, initial);
    const int enabled = EnabledAbrasionFissionClasses();
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
        if (!((enabled >> k) & 1)) continue;
        const double v = source.Model(nucleus, mech, method, k, initial);
        // Keeps the -777 marker out of the sum: 2.0, -777 and 0.5 mb add up to 2.5.
        if (v > 0) sum += v;
        // After a stop the classes summed so far are returned, and the caller's loops end on the
        // same flag.
        if (StopFlag) break;
    }
    return sum;
}
} // namespace

QString CrossSectionMechanismText(const CrossSectionPlotRequest &request)
{
    const int mech = request.mechanism;
    if (mech >= 4 && mech <= 6) {
        // Region 4 draws the classes side by side together with their sum, region 3 draws the sum
        // alone, and 0 to 2 select a single class, whose name stands at 4 + region in the table.
        if (request.region == 4) return QStringLiteral("Abrasion-Fission (all regions)");
        if (request.region == 3) return QStringLiteral("Abrasion-Fission (Low+Middle+High)");
        return Latin(ReactionCodeNames.Descriptive[4 + std::clamp(request.region, 0, 2)]);
    }
    return Latin(ReactionCodeNames.Descriptive[std::clamp(mech, 0, ReactionCodeCount - 1)]);
}

QString CrossSectionPlotTitle(const CrossSectionPlotRequest &request)
{
    // The differential flag counts for Coulomb fission only; the same test is made in
    // ComputeCrossSectionPlot so that title and units agree.
    const bool differential = request.mechanism == 3 && request.differential;
    return (differential ? QStringLiteral("Diff.") : QStringLiteral(" ")) + QStringLiteral("Cross sections (") +
           CrossSectionMechanismText(request) + QStringLiteral(")");
}

CrossSectionPlot ComputeCrossSectionPlot(const CrossSectionPlotRequest &request, CrossSectionSource &source,
                                         const std::function<void(int)> &progress)
{
    CrossSectionPlot plot;
    const int mech = request.mechanism;
    plot.mechanism = mech;
    const bool fissionLike = mech >= 2 && mech <= 6;
    const bool abrasionFission = mech >= 4 && mech <= 6;
    const int T = request.type, X = request.functionOf;
    // Types 5 to 8 show one number per row. Their running curves are still computed first, since
    // the summary is taken from them.
    plot.summary = T >= 5 && T <= 8 && !request.twoDimensional;
    plot.twoDimensional = request.twoDimensional;

    // Families.
    std::vector<int> familyClass;
    // With the mask 5 and region 4 the families are classes 0 and 2 and then the sum, 3. Other
    // requests have one family; -1 marks mechanisms without classes.
    const int enabled = EnabledAbrasionFissionClasses();
    if (abrasionFission && request.region == 4) {
        for (int k = 0; k < 3; ++k)
            if ((enabled >> k) & 1) familyClass.push_back(k);
        if (familyClass.empty()) return plot; // no class: the command refuses before
        familyClass.push_back(3);
    } else {
        familyClass.push_back(abrasionFission ? std::clamp(request.region, 0, 3) : -1);
    }
    const int F = static_cast<int>(familyClass.size());
    plot.families = F;

    // Methods.
    int U = -1;
    const int M = CrossSectionMethodCount(mech, U);
    // An option equal to the method count asks for all methods. With six models and a user list M
    // is 7: option 7 plots methods 0 to 6, and option 6 the user list alone.
    const int option = request.rows.option;
    if (option == M) {
        if (M < 2)
            plot.methods.push_back(M);
        else
            for (int m = 0; m < M; ++m) plot.methods.push_back(m);
    } else {
        plot.methods.push_back(option);
    }
    const int Mp = static_cast<int>(plot.methods.size());
    // From here on U is at least 0 only if the user list is among the plotted methods, so the
    // later tests of U need not search again.
    if (std::find(plot.methods.begin(), plot.methods.end(), U) == plot.methods.end()) U = -1;
    plot.userMethod = U;

    // Rows.
    const int R = request.rows.Count();
    plot.rowCount = R;
    // This return comes before any global is changed, so nothing has to be put back. Past it R is
    // above 0, which front() and back() of rowValues rely on.
    if (R <= 0 || M == 0) return plot;
    std::vector<int> rowValues(R);
    request.rows.List(rowValues.data(), 1);

    // The mechanism's text and the window title.
    plot.mechanismText = CrossSectionMechanismText(request);
    const bool differential = mech == 3 && request.differential;
    plot.title = CrossSectionPlotTitle(request);
    plot.kind = request.twoDimensional ? 25 : 1;

    // The row and running kinds.
    int rowKind = T, runKind = X;
    SplitCombinedAxisKind(rowKind, runKind);
    // For types below 5 the requested running axis is used, whatever the split left in runKind.
    if (T < 5) runKind = X;

    const int savedLastZ = LastZToCalculate;
    LastZToCalculate = 130;
    CalculationState = 2;
    const bool aaGuardable = mech == 0 && Mp > 1;
    // With several fragmentation methods, AA_show = 0 leaves method 0 out from the start. A plot
    // of method 0 alone ignores that setting, because the user asked for just this model.
    bool aaGuard = aaGuardable && OptionsRecord && OptionsRecord->AA_show == 0;
    // A flag left over from an earlier stop would end the loops after their first point.
    StopFlag = 0;

    // The limits start beyond any real value; the geometry below recognises an untouched 1e50 or
    // -1e50 as "no positive point".
    double csMin = 1e50, csMax = -1e50, runMin = 1e50, runMax = -1e50, rowMin = 1e50, rowMax = -1e50;
    const int curveCount = F * R * Mp;
    plot.curves.resize(curveCount);
    bool stop = false;
    Celement nucleus(1, 0);
    for (int f = 0; f < F && !stop; ++f) {
        for (int r = 0; r < R && !stop; ++r) {
            for (int mi = 0; mi < Mp && !stop; ++mi) {
                // Families are outermost and methods innermost. With 2 families, 3 rows and 2
                // methods, the last curve is (1 * 3 + 2) * 2 + 1 = 11 of 0 to 11. The summary
                // finds its curves with the same formula, so both must change together.
                const int c = (f * R + r) * Mp + mi;
                const int method = plot.methods[mi];
                const int row = rowValues[r];
                CrossSectionCurve &curve = plot.curves[c];
                curve.family = f;
                curve.row = row;
                curve.method = method;
                if (progress) progress(curveCount > 0 ? 100 * c / curveCount : 0);
                // Name.
                if (Mp == 1) {
                    // With one method the curves differ by row, so the row names them; with
                    // several, the method does.
                    curve.name = QString::asprintf("%s=%d", ChartAxisNames[std::clamp(T, 0, 8)], row);
                } else if (method == U) {
                    curve.name = QStringLiteral("User CS file");
                } else if (mech == 0) {
                    curve.name = request.modelNames[std::clamp(method, 0, 5)];
                } else if (mech == 1) {
                    curve.name = request.fusionCode;
                } else if (mech == 3) {
                    curve.name = QStringLiteral("CoulombFission");
                } else if (mech == 2) {
                    curve.name = plot.title;
                } else {
                    curve.name = plot.mechanismText;
                }
                if (F > 1) curve.name += QStringLiteral(" ") + QString::fromLatin1(RegionNames[familyClass[f]]);
                // Running range.
                ChartAxisRange range;
                range.kindX = T;
                range.kindY = X;
                range.FitToKnownNuclides(row, fissionLike ? 1 : 0, false);
                // A row without a usable range keeps its place in the list, so the index formula
                // holds, but its values pointer stays null. Code that reads the curves has to test
                // for that.
                if (range.end <= range.first) continue;
                const int first = range.first, last = range.end;
                // Both ends are included: a range of 10 to 20 has 10 steps and 11 values, and the
                // number v is stored at index v - first.
                curve.values = std::make_unique<distribution>(first, last, last - first, "CS fit", "mb");
                if (differential) curve.values->SetUnit("mb/E");
                const bool withErrors = method == U || (Mp == 1 && U >= 0);
                if (withErrors) curve.errors = std::make_unique<distribution>(first, last, last - first, "CSerror", "mb");
                for (int v = first; v <= last && !stop; ++v) {
                    const int i = v - first;
                    const int key = AxisPairToNuclideKey(rowKind, runKind, row, v);
                    double value = -777, error = 0;
                    if (key != -777) {
                        // The key packs two numbers as 1000 * Z + N: 50082 is Z = 50, N = 82. A
                        // key of -777 means the axis pair names no nuclide, and the point is
                        // passed over.
                        nucleus.Set(key / 1000, key % 1000, key / 1000);
                        if (method == U) {
                            value = source.User(nucleus, mech, error);
                        } else if (aaGuard && method == 0) {
                            value = -777;
                        } else {
                            value = ModelValue(source, nucleus, mech, method, familyClass[f], request.initial);
                            // A stop inside the abrasion-ablation model of an all-methods
                            // fragmentation plot leaves that model out; the others go on.
                            // Differs on purpose from swallowing a stop in every model
                            // call: Esc would then never end a one-model or fusion plot,
                            // and it would switch abrasion-ablation off (AA_show) for good
                            // although that model was not running. Elsewhere a stop ends
                            // the loop below with what was computed.
                            if (StopFlag && aaGuardable && method == 0) {
                                StopFlag = 0;
                                if (OptionsRecord) OptionsRecord->AA_show = 0;
                                value = -777;
                                aaGuard = true;
                            }
                        }
                    }
                    if (curve.errors) curve.errors->values[i] = error >= 1e-50 ? error : 0;
                    if (value != -777) {
                        // Negative and vanishing values are stored as 0 and stay out of the limits
                        // below, which serve a logarithmic axis and must be positive.
                        if (value < 1e-50) value = 0;
                        curve.values->values[i] = value;
                        if (value > 0) {
                            csMax = std::max(csMax, value);
                            csMin = std::min(csMin, value);
                            runMin = std::min(runMin, double(v));
                            runMax = std::max(runMax, double(v));
                            // The map shows the first plotted method: a map of one chosen
                            // model other than abrasion-ablation holds that model's cells
                            // (keyed to method 0 it would stay empty).
                            if (request.twoDimensional && mi == 0) {
                                plot.cells.Add(row, v, 0.5, 0.5, value);
                                rowMin = std::min(rowMin, double(row));
                                rowMax = std::max(rowMax, double(row));
                            }
                        }
                    }
                    // Tested after the point is stored, so the interrupted curve keeps what it has
                    // and still gets its statistics and scale below.
                    if (StopFlag) stop = true;
                }
                // The values were written straight into the array, so the distribution's
                // statistics are reset before it is scaled or read.
                curve.values->ResetStatistics();
                if (curve.errors) curve.errors->ResetStatistics();
                // Scale factor.
                if (T <= 4)
                    curve.scale = curve.values->NormalizeToMax(true);
                else
                    curve.scale = 1;
            }
        }
    }
    if (stop) {
        CalculationState = 0;
        // A stop does not return: the summaries, geometry and information lines are still built
        // from the finished points, and this flag tells the caller that the plot is incomplete.
        plot.stopped = true;
    }

    // Summary curves.
    double sumMin = 1e50, sumMax = 0;
    if (plot.summary) {
        for (int f = 0; f < F; ++f) {
            for (int mi = 0; mi < Mp; ++mi) {
                const int method = plot.methods[mi];
                CrossSectionCurve s;
                s.family = f;
                s.method = method;
                const int firstRow = rowValues.front(), lastRow = rowValues.back();
                // Index r of the summary is row r, also with a parity filter: rows 41, 43, 45 span
                // 41 to 45 in 2 steps. A single row 40 is stretched to 40 to 41, because a
                // distribution needs a length above 0.
                s.values = std::make_unique<distribution>(firstRow, R > 1 ? lastRow : firstRow + 1, std::max(1, R - 1),
                                                          "CS2 fit", differential ? "mb/E" : "mb");
                double largest = 0;
                for (int r = 0; r < R; ++r) {
                    CrossSectionCurve &curve = plot.curves[(f * R + r) * Mp + mi];
                    double v = 0;
                    // Curves without a range, and those not reached before a stop, have no values
                    // and count as 0.
                    if (curve.values) {
                        // Type 5 is the mean of the running number divided by the row: a mean of
                        // 62.5 in row 50 gives 1.25. The sum is tested first because an empty
                        // curve has no mean. The remaining summary types take the sum, which is in
                        // mb since these curves were not normalized.
                        if (T == 5) {
                            const double sum = curve.values->SumValues();
                            v = sum > 0 ? curve.values->RecomputeMean() / rowValues[r] : 0;
                        } else {
                            v = curve.values->SumValues();
                        }
                    }
                    v = std::max(0.0, v);
                    s.values->values[r] = v;
                    largest = std::max(largest, v);
                    if (v > 0) sumMin = std::min(sumMin, v);
                }
                s.values->ResetStatistics();
                sumMax = std::max(sumMax, largest);
                // A summary without a positive value gets scale 0; the comparison below multiplies
                // by the scale and so passes over it.
                s.scale = largest > 0 ? 1 : 0;
                if (method == U)
                    s.name = QStringLiteral("User CS file");
                else if (mech == 3)
                    s.name = QStringLiteral("CoulombFission");
                else if (mech == 2)
                    s.name = QStringLiteral("Fusion-Fission");
                else if (abrasionFission)
                    s.name = F > 1 ? QStringLiteral("AF ") + QString::fromLatin1(RegionNames[familyClass[f]])
                                   : plot.mechanismText;
                else if (mech == 0)
                    s.name = request.modelNames[std::clamp(method, 0, 5)];
                else
                    s.name = request.fusionCode;
                plot.summaries.push_back(std::move(s));
            }
        }
    }

    // Geometry of the window.
    const Celement *reference = nullptr;
    // The marker sits at the compound nucleus for fusion and fusion-fission if there is one,
    // otherwise at the projectile. Without either it stays at 0, 0.
    if ((mech == 1 || mech == 2) && FusionCompound)
        reference = FusionCompound;
    else
        reference = Projectile;
    int refRow = 0, refRun = 0;
    if (reference) NuclideAxisValues(reference->Z, reference->N, rowKind, runKind, true, refRow, refRun);
    const char *const *titles = ChartAxisTitles;
    if (request.twoDimensional) {
        plot.rect[0] = 0, plot.rect[1] = 1000, plot.rect[2] = 900, plot.rect[3] = 0;
        plot.yMode = 2;
        plot.logY = false;
        // The Coulomb-fission map has a fixed frame: the lower x limit depends on the row kind,
        // and the upper limits lie one above the beam's own numbers, so the frame does not move
        // with the computed cells. Other mechanisms are framed by their positive cells.
        if (mech == 3) {
            static const int lower[5] = {2, 2, 2, -10, -70};
            plot.xmin = lower[std::clamp(rowKind, 0, 4)];
            plot.xmax = refRow + 1;
            plot.ymin = 2;
            plot.ymax = refRun + 1;
        } else {
            plot.xmin = rowMin - 0.4;
            plot.xmax = rowMax + 0.4;
            plot.ymin = runMin - 0.4;
            plot.ymax = runMax + 0.4;
        }
        plot.xTitle = Latin(titles[std::clamp(T, 0, 8)]);
        plot.yTitle = Latin(titles[std::clamp(X, 0, 8)]);
        plot.axes[0] = rowKind;
        plot.axes[1] = runKind;
        plot.xMarker = refRow;
        plot.yMarker = refRun;
    } else if (plot.summary) {
        plot.xmin = rowValues.front() - 0.4;
        plot.xmax = rowValues.back() + 0.6;
        plot.logY = T != 5;
        // The mean ratio of type 5 is drawn linearly, so its lower limit is a distance below the
        // smallest value: 1.2 gives 1.1. The sums are logarithmic and take a factor: 20 mb gives
        // 18.
        plot.ymin = sumMin < 1e50 ? (T == 5 ? sumMin - 0.1 : 0.9 * sumMin) : 0;
        plot.ymax = sumMax;
        plot.xTitle = Latin(titles[std::clamp(X, 0, 8)]);
        plot.yTitle = Latin(titles[T]);
        if (T >= 6) plot.yTitle += differential ? QStringLiteral(" [mb/MeV]") : QStringLiteral(" [mb]");
        plot.xMarker = refRow;
    } else {
        // If no point is positive, the range falls back to 0 to 1 on both axes instead of showing
        // the start values of the limits.
        plot.xmin = runMin < 1e50 ? runMin - 0.4 : 0;
        plot.xmax = runMax > -1e50 ? runMax + 0.6 : 1;
        plot.ymin = csMin < 1e50 ? 0.9 * csMin : 0;
        plot.ymax = csMax > 0 ? 1.01 * csMax : 1;
        plot.logY = true;
        plot.xTitle = Latin(titles[std::clamp(X, 0, 8)]);
        plot.yTitle = differential ? QStringLiteral("d(CS)/d(E) [mb/MeV]") : QStringLiteral("Cross Section (mb)");
        // The abscissa here is the running number, so the marker is the reference's running value;
        // in a summary it is the row value.
        plot.xMarker = refRun;
    }
    if (differential) plot.valueUnit = QStringLiteral("mb/E");

    // Comparison with the user list.
    if (!request.twoDimensional && Mp >= 2 && U >= 0 && UserCrossSections && UserCrossSections->Chi2 >= 1 &&
        mech >= 0 && mech <= 6) {
        // Two comparisons are gathered here. The sums with n set each list entry against the model
        // tables; those with k set the plotted user curves against model curves, point by point.
        CrossSectionComparison &fit = plot.fit;
        for (int i = 0; i < UserCrossSections->count; ++i) {
            const Ccross *entry = UserCrossSections->entries[static_cast<std::size_t>(i)];
            if (!entry || !(entry->crossSection > 0) || entry->reactionCode != mech) continue;
            double model = 0;
            if (!source.ListModel(*entry, mech, familyClass[0], model)) continue;
            if (model > 0) {
                ++fit.n;
                // The squared difference is divided by the listed value: a model value of 12
                // against 10 adds 4 / 10 = 0.4 here and |log10(1.2)| = 0.079 to the logarithmic
                // sum. Both values are known to be positive at this point.
                fit.chiList += (model - entry->crossSection) * (model - entry->crossSection) / entry->crossSection;
                fit.logList += std::fabs(std::log10(model) - std::log10(entry->crossSection));
            }
        }
        // A summary plot is compared by the curves it shows, not by the running curves behind
        // them.
        const std::vector<CrossSectionCurve> &set = plot.summary ? plot.summaries : plot.curves;
        for (std::size_t i = 0; i < set.size(); ++i) {
            const CrossSectionCurve &user = set[i];
            if (user.method != U || !user.values) continue;
            // The first curve of the same family and row.
            const CrossSectionCurve *model = nullptr;
            for (const CrossSectionCurve &c : set)
                if (c.family == user.family && c.row == user.row && c.method != U) {
                    model = &c;
                    break;
                }
            if (!model || !model->values) continue;
            for (int p = 0; p <= user.values->n; ++p) {
                const double x = user.values->Abscissa(p);
                // Model and user curves may begin at different numbers, so the point is found by
                // its abscissa: x = 60 in a curve starting at 52 with step 1 is index 8. Rounding
                // absorbs small errors of the division; points outside the model curve are
                // skipped.
                const int j = static_cast<int>(std::lround((x - model->values->first) / model->values->step));
                if (j < 0 || j > model->values->n) continue;
                // Normalized curves hold fractions of their peak, and the scale brings back the
                // cross section: 0.4 with scale 25 is 10 mb. Without it, two curves of different
                // height would seem to agree.
                const double u = user.values->values[p] * user.scale, m = model->values->values[j] * model->scale;
                if (u > 0 && m > 0) {
                    ++fit.k;
                    fit.chiCurve += (m - u) * (m - u) / u;
                    fit.logCurve += std::fabs(std::log10(m) - std::log10(u));
                }
            }
        }
        // The logarithmic sums become means per point, while the chi-squared sums stay totals. The
        // counts are tested because either comparison may have found no pair.
        if (fit.k) fit.logCurve /= fit.k;
        if (fit.n) fit.logList /= fit.n;
        // Only matched list entries decide whether the result is shown, even if curve points were
        // compared.
        fit.shown = fit.n != 0;
    }

    // Information lines.
    if (OptionsRecord && Projectile) {
        // The block needs both the options and the projectile; without them the three lines stay
        // empty while the plot itself is complete.
        const OptionsRecordType &o = *OptionsRecord;
        const char *tName = ChartAxisNames[std::clamp(T, 0, 8)];
        const int lastRow = rowValues.back();
        QString line0, rowPart;
        if (mech == 1 && FusionCompound) {
            line0 = Latin(Projectile->GetName(10)) + QStringLiteral(" + ") + TargetLabel(3) +
                    QStringLiteral(" &rarr; ") +
                    QString::asprintf("%s*(Qg=%.2f) &rarr; ", Celement(FusionCompound->Z, FusionCompound->N).GetName(10),
                                      FusionCompound->Q);
            rowPart = QString::asprintf("%s=%d", tName, lastRow);
        } else if (fissionLike) {
            line0 = QStringLiteral("--- ") +
                    (request.initial ? QStringLiteral("Initial before deexcitation") : QStringLiteral("Final CS")) +
                    QStringLiteral(" ---   ") + Latin(Projectile->GetName(10)) + QStringLiteral(" + ") +
                    TargetLabel(3) + QStringLiteral(" &rarr;  ");
            rowPart = QString::asprintf("%s=%d", tName, lastRow);
        } else {
            line0 = Latin(Projectile->GetName(10)) + QStringLiteral(" + ") + TargetLabel(0) + QStringLiteral(" &rarr; ");
            rowPart = QString::asprintf("%s=%d", tName, lastRow);
        }
        if (R > 1) {
            // Several rows replace the single value by the requested limits. These can differ from
            // the first and last plotted row when a parity filter is set, which is why the filter
            // is named as well.
            rowPart = QString::asprintf("%s=%d-%d", tName, static_cast<int>(request.rows.first),
                                        static_cast<int>(request.rows.last));
            if (request.rows.filter == 1) rowPart += QStringLiteral(" odd");
            if (request.rows.filter == 2) rowPart += QStringLiteral(" even");
        }
        line0 += rowPart;
        QString methodText;
        QString line1, line2;
        if (Mp == 1) {
            const int method = plot.methods[0];
            if (method == U)
                methodText = QStringLiteral("Method: User CS file");
            else if (mech == 0)
                methodText = QStringLiteral("Method: ") + request.modelNames[std::clamp(method, 0, 5)];
            else if (mech == 1)
                methodText = request.fusionCode;
            else
                methodText = plot.mechanismText;
            if (method == 0 && mech != 3) line0 += QStringLiteral("   ") + methodText;
            if (method != 0) {
                line1 = methodText;
                if (method == U && UserCrossSections && UserCrossSections->fileName) {
                    const char *path = UserCrossSections->FilePath(true);
                    if (path) line1 += QStringLiteral(" - \"") + Latin(path) + QStringLiteral("\"");
                }
            }
            if (method == U && UserCrossSections && UserCrossSections->fileName && UserCrossSections->comment) {
                // Only the first line of the list's comment is shown, without one leading
                // exclamation mark.
                QString comment = Latin(UserCrossSections->comment).section(QLatin1Char('\n'), 0, 0).trimmed();
                if (comment.startsWith(QLatin1Char('!'))) comment.remove(0, 1);
                line2 = comment;
            }
        }
        if (mech == 0 && o.CrossSection == 0 && o.AA_fast == 1) line0 += QStringLiteral(" (AA fast)");
        // True if a calculated model is in the plot by way of several methods or of method 0
        // alone. Otherwise the settings must not overwrite what was put into the lines above.
        const bool modelPlotted = Mp > 1 || plot.methods[0] == 0;
        switch (mech) {
        case 0:
            if (modelPlotted) {
                line1 = SettingsLine(EvapMethod);
                line2 = SettingsLine(7);
            }
            break;
        case 1:
        case 2: {
            char text[SummaryTextSize];
            text[0] = '\0';
            FormatFusionSummaryHtml(text, sizeof text, -1, -1, -1);
            line1 = Latin(text);
            // A fusion plot of the user list alone keeps the list's comment in this line; with a
            // model the settings replace it. Fusion-fission shows its fission settings in either
            // case.
            line2 = mech == 1 ? (modelPlotted ? SettingsLine(7) : line2) : FissionSettingsLine();
            break;
        }
        case 3: {
            // The factor f is printed only with TXE method 1.
            const QString suffix = o.FisTXEmethod == 1 ? QString::asprintf(" (f=%.4f) ", o.Fis_f) : QStringLiteral(" ");
            if (differential) {
                line1 = QString::asprintf("Diff.fission CS: %.2fmb;  &nbsp;   Ex.Energy: %.1fMeV;  &nbsp;  Bf: "
                                          "%.1fMeV; &nbsp;  TXE method: %1d",
                                          request.differentialCS, request.differentialExcitation,
                                          request.energyRange[4], static_cast<int>(o.FisTXEmethod)) +
                        suffix;
                // The numbers printed are also handed back in the plot, so that the caller can use
                // the same pair: the chosen energy's values for a differential plot, elements 2
                // and 3 of energyRange otherwise.
                plot.shownCS = request.differentialCS;
                plot.shownExcitation = request.differentialExcitation;
            } else {
                line1 = QString::asprintf("EM fission CS: %.1fmb; &nbsp;    &lt;Ex.Energy&gt;: %.1fMeV;  &nbsp;   "
                                          "Bf: %.1fMeV; &nbsp;  TXE method: %1d",
                                          request.energyRange[2], request.energyRange[3], request.energyRange[4],
                                          static_cast<int>(o.FisTXEmethod)) +
                        suffix;
                plot.shownCS = request.energyRange[2];
                plot.shownExcitation = request.energyRange[3];
            }
            line2 = FissionSettingsLine();
            break;
        }
        default: {
            if (!AbrasionFission) break;
            QStringList parts;
            const int region = std::clamp(request.region, 0, 4);
            for (int k = 0; k < 3; ++k) {
                // Regions 3 and 4 list the enabled classes, a single region only itself. A class
                // with no nucleus or no positive weight is left out; the weight is what is printed
                // as its cross section.
                const bool listed = region >= 3 ? ((enabled >> k) & 1) != 0 : k == region;
                const AF_FissileNucleus *n = AbrasionFission->classNucleus[k];
                if (!listed || !n || !(n->weight > 0)) continue;
                parts << QString::asprintf("%s*   Ex=%.0fMeV  CS=%.1fmb", n->GetName(10), n->meanExcitation,
                                           n->weight);
            }
            line1 = parts.join(QStringLiteral("  ---  "));
            line2 = FissionSettingsLine();
            break;
        }
        }
        plot.info[0] = line0;
        plot.info[1] = line1;
        plot.info[2] = line2;
    }
    // The user's last Z is put back after every plot, not only during a fit:
    // the 130 serves the plot's own calculation, and left in force it would
    // silently replace the user's setting for every later rate calculation.
    LastZToCalculate = savedLastZ;
    return plot;
}

// ---- fission tables of a plot ----

FissionPlotScope::FissionPlotScope(QObject *parent, int mechanism, int region, double excitation, double sigma,
                                   bool coarse)
    : mechanism(mechanism)
{
    if (!OptionsRecord || !CrossSectionDispatcher) return;
    ProductionCS &d = *CrossSectionDispatcher;
    if (mechanism == 2) {
        // The result is discarded; the call is made for what it prepares, and so are the
        // abrasion-fission calls below.
        d.FusionFissionCS(20, 10, false);
    } else if (mechanism == 3) {
        if (!Projectile) return;
        // The current global tables are remembered before new ones take their place. This object
        // owns the new ones and deletes them in its destructor; the remembered ones are only put
        // back.
        savedTable = CoulombFissionTable;
        savedConditions = CoulombFissionConditions;
        freshConditions = new FissionCompare;
        freshConditions->Store(nullptr, true);
        freshTable = new FissionCS(Celement(Projectile->Z, Projectile->N), 3);
        CoulombFissionTable = freshTable;
        CoulombFissionConditions = freshConditions;
        PrepareCoulombFission(parent, *freshTable, *freshConditions, excitation, sigma);
    } else if (mechanism >= 4 && mechanism <= 6) {
        const int enabled = EnabledAbrasionFissionClasses();
        for (int k = 0; k < 3 && !StopFlag; ++k)
            if (region <= 2 ? k == region : ((enabled >> k) & 1) != 0) d.AbrasionFissionCS(20, 10, k, false);
        // Abrasion-fission is finished here, so the coarse setting below does not apply to it. A
        // stop between the classes leaves the scope not ready.
        ready = !StopFlag;
        return;
    } else {
        return;
    }
    if (coarse) {
        // The lower number of points stays in force for the life of this object, not just for the
        // constructor. The flag records that there is a value to put back, since a saved number
        // alone could not show that.
        savedPoints = OptionsRecord->FisDeexcitFunctionPoints;
        pointsSaved = true;
        OptionsRecord->FisDeexcitFunctionPoints = 3;
    }
    // A stop during the preparation skips the table calculation below; the destructor still
    // restores whatever was replaced so far.
    if (StopFlag) {
        ready = false;
        return;
    }
    // The Coulomb-fission tables of the beam, once.
    if (mechanism == 3 && Projectile)
        d.CrossSection(Projectile->Z / 2, Projectile->Z / 2 + Projectile->N / 2, -1, true);
    ready = !StopFlag;
}

FissionPlotScope::~FissionPlotScope()
{
    if (pointsSaved && OptionsRecord) OptionsRecord->FisDeexcitFunctionPoints = savedPoints;
    if (mechanism == 3 && freshTable) {
        // The globals are turned back before the new objects are deleted, so they never point at
        // freed memory. The test of freshTable covers a constructor that returned early, when
        // nothing was replaced.
        CoulombFissionTable = savedTable;
        CoulombFissionConditions = savedConditions;
        delete freshTable;
        delete freshConditions;
    }
}
