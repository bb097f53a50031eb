/*
 * Builds the numbers and the information lines for two kinds of plot: a mass quantity along rows
 * of the chart of nuclides, and cross sections against that quantity. Both computations split the
 * requested axes into a row kind and a running kind, list the rows, fit a range to each row and
 * turn row and running value into a nuclide key, for which SystematicsValue gives the quantity.
 * The second one then asks a CrossSectionSource about the nuclei that have a value, while watching
 * the global StopFlag and setting the global CalculationState. A value of -777 marks a point
 * without a result and has to be tested for before the number is used.
 */
#include "transmission/analysis/systematics_plots.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "core/nucleardata/chart_axis_range.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/element.h"
#include "core/nuclei/element_tables.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "core/state/production_target.h"
#include "optics/block.h"
#include "reactions/reaction_settings.h"
#include "transmission/summaries.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

const char *const SystematicsTitles[SystematicsCount] = {
    "Q<sub>gg</sub> systematics (P+T &rarr; F1+F2)", "Q<sub>g</sub> systematics (P &rarr; F)", "dBE systematics",
    "dBE<sub>sn</sub> systematics", "dBE<sub>sn18</sub> systematics"};
const char *const SystematicsCurveNames[SystematicsCount] = {"Q<sub>gg</sub>", "Q<sub>g</sub>", "dBE",
                                                             "dBE<sub>sn</sub>", "dBE<sub>sn18</sub>"};
const char *const SystematicsAxisTitles[SystematicsCount] = {"Q<sub>gg</sub>, MeV", "Q<sub>g</sub>, MeV", "dBE, MeV",
                                                             "dBE<sub>sn</sub>, MeV", "dBE<sub>sn18</sub>, MeV"};

namespace {
// Tested with == everywhere here, so the mark must be stored exactly; scaling it or adding to it
// would turn it into an ordinary value.
constexpr double Missing = -777;

QString Latin(const char *text)
{
    return QString::fromLatin1(text ? text : "");
}

// The kinds of a row and of the running value; a combined row kind (5..8)
// names both.
void RowAndRunKinds(int type, int functionOf, int &rowKind, int &runKind)
{
    rowKind = type;
    runKind = functionOf;
    SplitCombinedAxisKind(rowKind, runKind);
    // Below type 5 the requested running quantity is put back, whatever the split wrote into it;
    // from 5 upwards the result of the split stands.
    if (type < 5) runKind = functionOf;
}

// "Z=49", or "Z=49-61" with " odd" / " even".
QString RowRangeText(int type, const ParityRange &rows)
{
    // An out-of-range type gets the nearest name instead of an index outside the table.
    const char *name = ChartAxisNames[std::clamp(type, 0, ChartAxisNameCount - 1)];
    QString text = QString::asprintf("%s=%d", name, static_cast<int>(rows.first));
    // The parity word comes only with a real range: a single row gives "Z=49" even when a filter
    // is set.
    if (rows.last != rows.first) {
        text += QString::asprintf("-%d", static_cast<int>(rows.last));
        if (rows.filter == 1) text += QStringLiteral(" odd");
        if (rows.filter == 2) text += QStringLiteral(" even");
    }
    return text;
}

// The target nucleus of Q_gg: the first ingredient of the production target.
QString TargetNucleusName()
{
    const Compound *target = ProductionTargetMaterial();
    return target ? Latin(target->ingredients[0].GetName(10)) : QString();
}

// Divides the values that are not -777 by their largest one; the old
// largest value, or -777 without a positive one.
double NormalizeKnownToMax(distribution &d)
{
    // Starting at 0 means that a curve of zero or negative values has no maximum: it is returned
    // as -777 and left unscaled. Values 2, -777, 4 become 0.5, -777, 1, and 4 is returned.
    double largest = 0;
    // d.n counts intervals, so the points run from 0 to n inclusive.
    for (int i = 0; i <= d.n; ++i)
        if (d.values[i] != Missing) largest = std::max(largest, d.values[i]);
    if (!(largest > 0)) return Missing;
    for (int i = 0; i <= d.n; ++i)
        if (d.values[i] != Missing) d.values[i] /= largest;
    d.ResetStatistics();
    return largest;
}
} // namespace

QString SystematicsVsCSTitle(int quantity)
{
    return QStringLiteral("X-sections (%1) vs. %2")
        .arg(Latin(ReactionCodeNames.Descriptive[0]),
             Latin(SystematicsTitles[std::clamp(quantity, 0, SystematicsCount - 1)]));
}

double SystematicsValue(int quantity, const Celement &nucleus, bool neutron, bool proton, double *error)
{
    // Takes the error when the caller passes null, so the calls below can write through e without
    // a test.
    double dummy = Missing;
    double &e = error ? *error : dummy;
    // Preset so that the default case, which computes nothing, also hands back -777 as the error.
    e = Missing;
    switch (quantity) {
    case 0:
        return nucleus.ReactionQValue(&e, true, neutron, proton);
    case 1:
        return nucleus.ProjectileQValue(&e, neutron, proton);
    case 2:
    case 3:
    case 4:
        // Quantities 2, 3 and 4 become selectors 0, 1 and 2, so these three must stay consecutive
        // and in this order.
        return nucleus.DeltaBindingEnergy(&e, quantity - 2);
    default:
        return Missing;
    }
}

QString MassSourceText(const char *afterDatabase)
{
    if (!MassTables) return QString();
    const MassTableSet &m = *MassTables;
    // The formula flag takes precedence: with it set, neither the table nor the user file is
    // named.
    if (m.formulaFlag) return QStringLiteral("Calculation: &nbsp; ") + Latin(LdmVariantNames[std::clamp(m.variant, 0, 2)]);
    const int base = std::clamp(m.baseTable, 0, 1);
    // The + 3 leaves out the first three characters of the table name, so the names used here must
    // be at least that long.
    QString text = QStringLiteral("Database: ") + Latin(afterDatabase) + Latin(MassSourceNames[base] + 3);
    if (base == 1) text += QStringLiteral(" (") + QFileInfo(m.userMassFilePath).completeBaseName() + QStringLiteral(")");
    text += QString::asprintf(" + LDM%d", m.variant);
    return text;
}

SystematicsPlot ComputeSystematicsPlot(const SystematicsRequest &request, const std::function<void(int)> &progress)
{
    SystematicsPlot plot;
    const int q = std::clamp(request.quantity, 0, SystematicsCount - 1);
    const int T = request.type, X = request.functionOf;
    int rowKind = 0, runKind = 2;
    // The ranges below are fitted with T and X as requested, while the nuclide key needs the split
    // kinds. Swapping the two would address other nuclides when the row kind is a combined one.
    RowAndRunKinds(T, X, rowKind, runKind);
    plot.kind = request.twoDimensional ? 25 : 1;
    plot.title = Latin(SystematicsTitles[q]);
    plot.yTitle = Latin(SystematicsAxisTitles[q]);

    const int R = request.rows.Count();
    std::vector<int> rowValues(static_cast<std::size_t>(std::max(R, 0)));
    // List writes into a plain buffer, so the vector must already have the size given by Count().
    if (R > 0) request.rows.List(rowValues.data(), 1);
    std::vector<ChartAxisRange> ranges(rowValues.size());
    // The ranges are fitted in a pass of their own because the per-cent needs the total number of
    // points beforehand. A range 20..25 adds 6; a row whose end is not above its start adds
    // nothing, which matches the test in the main loop.
    long total = 0;
    for (std::size_t r = 0; r < rowValues.size(); ++r) {
        ranges[r].kindX = T;
        ranges[r].kindY = X;
        ranges[r].FitToKnownNuclides(rowValues[r], 0, false);
        if (ranges[r].end > ranges[r].first) total += ranges[r].end - ranges[r].first + 1;
    }

    Celement nucleus(14, -1, -1, true);
    long done = 0;
    for (std::size_t r = 0; r < rowValues.size(); ++r) {
        SystematicsCurve curve;
        curve.row = rowValues[r];
        curve.legend = QString::asprintf("%s=%d", ChartAxisNames[std::clamp(T, 0, ChartAxisNameCount - 1)], curve.row)
                           .left(19);
        const int first = ranges[r].first, last = ranges[r].end;
        // A row without a usable range is still appended, with null values and errors, so that
        // curves[r] stays the curve of rowValues[r].
        if (last > first) {
            const QByteArray name = QByteArray(SystematicsCurveNames[q]);
            // Intervals of width one put point i at first + i: 20..25 gives five intervals and six
            // points.
            curve.values = std::make_unique<distribution>(first, last, last - first, name.constData(), "MeV");
            curve.errors = std::make_unique<distribution>(first, last, last - first, "error", "MeV");
            for (int i = 0; i <= last - first; ++i) {
                const int v = first + i;
                // Counts the point about to be computed: with 50 points the reports run from 2 to
                // 100.
                if (progress && total > 0) progress(static_cast<int>(100 * (done + 1) / total));
                ++done;
                const int key = AxisPairToNuclideKey(rowKind, runKind, curve.row, v);
                // A pair without a nuclide leaves a gap in the curve. It has already been counted
                // in done, so the per-cent still reaches 100.
                if (key == -777) {
                    curve.values->values[i] = Missing;
                    curve.values->ResetStatistics();
                    continue;
                }
                nucleus.SetFromCode(key);
                double error = Missing;
                const double value = SystematicsValue(q, nucleus, request.neutron, request.proton, &error);
                curve.values->values[i] = value;
                // A missing error is stored as 0, because -777 would otherwise be taken for the
                // size of an error.
                curve.errors->values[i] = error == Missing ? 0 : error;
                curve.values->ResetStatistics();
                curve.errors->ResetStatistics();
                // The last running value lies one past the last known nucleus.
                if (value == Missing || i >= last - first) continue;
                plot.anyValue = true;
                // Each mode widens its own limits: the map leaves valueMin and valueMax at their
                // starting extremes, the curves leave rowMin and rowMax there. Only runMin and
                // runMax are filled by both.
                if (request.twoDimensional) {
                    plot.cells.Add(curve.row, v, 0.5, 0.5, value);
                    plot.rowMin = std::min<double>(plot.rowMin, curve.row);
                    plot.rowMax = std::max<double>(plot.rowMax, curve.row);
                } else {
                    plot.valueMin = std::min(plot.valueMin, value);
                    plot.valueMax = std::max(plot.valueMax, value);
                }
                plot.runMin = std::min<double>(plot.runMin, v);
                plot.runMax = std::max<double>(plot.runMax, v);
            }
        }
        plot.curves.push_back(std::move(curve));
    }

    if (Projectile) {
        int x = 0, y = 0;
        // Uses the same split kinds as the points, so that the beam is placed on the same axes.
        NuclideAxisValues(Projectile->Z, Projectile->N, rowKind, runKind, request.twoDimensional, x, y);
        plot.beamX = x;
        plot.beamY = y;
    }

    // Information lines.
    QString band;
    if (q == 0 && Projectile)
        band = Latin(Projectile->GetName(10)) + QStringLiteral(" + ") + TargetNucleusName() +
               QStringLiteral(" &nbsp; &rarr; &nbsp; ");
    else if (q == 1 && Projectile)
        band = Latin(Projectile->GetName(10)) + QStringLiteral(" &nbsp; &rarr; &nbsp; ");
    else
        band = QStringLiteral(" ");
    plot.info[1] = band + RowRangeText(T, request.rows);
    switch (q) {
    case 0:
    case 1:
        plot.info[2] = QString::asprintf("Odd-even corrections : &nbsp; neutrons - %s; &nbsp;&nbsp; protons - %s",
                                         request.neutron ? "Yes" : "No", request.proton ? "Yes" : "No");
        break;
    case 2:
        plot.info[2] = QStringLiteral("dBE(Z,N) = max(BE(Z,*))   - BE(Z,N)");
        break;
    case 3:
        plot.info[2] = QStringLiteral("dBE<sub>sn</sub>(Z,N) = max(BE(Z,*)) - BE(Z,N-1)   (only particle bound)");
        break;
    default:
        plot.info[2] =
            QStringLiteral("dBE<sub>sn18</sub>(Z,N) = max(BE(Z,Nbeam)) - BE(Z,N-1)   (only particle bound)");
        break;
    }
    plot.info[0] = MassSourceText("&nbsp;");
    return plot;
}

SystematicsVsCSPlot ComputeSystematicsVsCSPlot(const SystematicsVsCSRequest &request, CrossSectionSource &source,
                                               const std::function<void(int)> &progress)
{
    SystematicsVsCSPlot plot;
    const int q = std::clamp(request.quantity, 0, SystematicsCount - 1);
    const int T = request.type, X = request.functionOf;
    const int option = request.rows.option;
    // Both conditions are needed: option 6 means the user file only when the request offers it.
    const bool user = request.userMethod && option == 6;
    int rowKind = 0, runKind = 2;
    RowAndRunKinds(T, X, rowKind, runKind);
    plot.title = SystematicsVsCSTitle(q);
    plot.xTitle = Latin(SystematicsAxisTitles[q]);
    plot.logX = q >= 2;
    // Later points can only lower this limit, so the dBE_sn axis begins at 9.9 or below even when
    // the points all lie higher.
    if (q == 3) plot.xMin = 9.9;

    const int R = request.rows.Count();
    std::vector<int> rowValues(static_cast<std::size_t>(std::max(R, 0)));
    if (R > 0) request.rows.List(rowValues.data(), 1);

    CalculationState = 2;
    // firstStop records that one stop request has been used up, aaDropped turns off further model
    // calls for option 0, and ended leaves both loops.
    bool firstStop = false, aaDropped = false, ended = false;
    Celement nucleus(14, -1, -1, true);
    for (int c = 0; c < R && !ended; ++c) {
        // Reported before the curve is computed: four rows give 0, 25, 50 and 75, and 100 is not
        // reported from here.
        if (progress) progress(R > 0 ? 100 * c / R : 0);
        SystematicsVsCSCurve curve;
        const int row = rowValues[static_cast<std::size_t>(c)];
        curve.legend = QString::asprintf("%s=%d", ChartAxisNames[std::clamp(T, 0, ChartAxisNameCount - 1)], row);
        ChartAxisRange range;
        range.kindX = T;
        range.kindY = X;
        range.FitToKnownNuclides(row, 0, false);
        const int first = range.first, last = range.end;
        // The empty row keeps its place in the list; the weight of -777 hides it, and its values
        // stay null.
        if (last <= first) {
            curve.weight = Missing;
            plot.curves.push_back(std::move(curve));
            continue;
        }
        const QByteArray name(SystematicsCurveNames[q]);
        curve.values = std::make_unique<distribution2>(first, last, last - first, name.constData(), "mb");
        if (user) curve.errors = std::make_unique<distribution2>(first, last, last - first, "CSerror", "mb");
        for (int i = 0; i <= last - first && !ended; ++i) {
            const int key = AxisPairToNuclideKey(rowKind, runKind, row, first + i);
            // Starting from -777 lets a skipped branch below, such as a dropped model call, end as
            // a missing point.
            double U = Missing, S = Missing, csError = Missing;
            if (key != -777) {
                nucleus.SetFromCode(key);
                double error = Missing;
                U = SystematicsValue(q, nucleus, request.neutron, request.proton, &error);
            }
            // A point without a systematics value is dropped whatever its
            // cross section: the model is not asked for it.
            if (U != Missing && user) {
                S = source.User(nucleus, 0, csError);
                if (StopFlag) ended = true;
            } else if (U != Missing && !(option == 0 && aaDropped)) {
                S = source.Model(nucleus, 0, option, -1, false);
                if (StopFlag) {
                    // The first stop gives up the interrupted point only. With option 0 the later
                    // points are then skipped without a call, while another option computes the
                    // next point as usual. A second stop ends the loops but keeps the value just
                    // returned.
                    if (!firstStop) {
                        firstStop = true;
                        StopFlag = 0;
                        S = Missing;
                        if (option == 0) aaDropped = true;
                    } else {
                        ended = true;
                    }
                }
            }
            if (S == Missing || U == Missing) {
                curve.values->SetX(i, Missing);
                curve.values->values[i] = Missing;
            } else {
                // The running value only served to build the grid; from here the x of the point is
                // its systematics value, so x need not rise along the curve.
                curve.values->SetX(i, U);
                curve.values->values[i] = S;
            }
            // The threshold also catches -777, so an unknown error is stored as 0.
            if (curve.errors) curve.errors->values[i] = csError >= 1e-50 ? csError : 0;
            // Tiny or zero cross sections stay in the curve but do not widen the limits, which
            // keeps csMin above zero.
            if (S != Missing && U != Missing && S > 1e-50) {
                plot.anyPoint = true;
                plot.xMin = std::min(plot.xMin, U);
                plot.xMax = std::max(plot.xMax, U);
                plot.csMin = std::min(plot.csMin, S);
                plot.csMax = std::max(plot.csMax, S);
            }
            // Needed besides the test after the model call: once that call is skipped for option
            // 0, this is where a second stop is noticed within a curve.
            if (firstStop && StopFlag) ended = true;
        }
        curve.values->ResetStatistics();
        if (curve.errors) curve.errors->ResetStatistics();
        if (firstStop && StopFlag) ended = true;
        // Up to type 4 the curve is scaled to a maximum of 1 and the weight takes the old maximum:
        // 2 and 4 mb become 0.5 and 1 with weight 4. Without a positive value the weight is -777,
        // which hides the curve. Higher types keep their cross sections in mb.
        curve.weight = T <= 4 ? NormalizeKnownToMax(*curve.values) : 1.0;
        plot.curves.push_back(std::move(curve));
    }
    // The flag is cleared here so that this stop does not also end the next calculation that tests
    // it.
    if (ended) {
        plot.stopped = true;
        StopFlag = 0;
        CalculationState = 0;
    }

    // Information lines.
    const QString beam = Projectile ? Latin(Projectile->GetName(10)) : QString();
    Compound *material = TargetBlock ? TargetBlock->material : nullptr;
    const QString label = material ? material->Label(0, true) : QString();
    QString line0 = beam + QStringLiteral(" + ") + label + QStringLiteral(" &rarr; ");
    if (R > 1)
        line0 += RowRangeText(T, request.rows);
    else
        line0 += QString::asprintf("%s=%d", ChartAxisNames[std::clamp(T, 0, ChartAxisNameCount - 1)],
                                   rowValues.empty() ? static_cast<int>(request.rows.last) : rowValues.back());
    const QString methodText =
        QStringLiteral("Method: &nbsp;") +
        (user ? QStringLiteral("User CS file") : request.modelNames[std::clamp(option, 0, 5)]);
    // With option 0 the method name moves up into the first line, which frees the second one for
    // the reaction settings.
    if (option == 0 && !user) {
        line0 += QStringLiteral("   ") + methodText;
        if (OptionsRecord && OptionsRecord->CrossSection == 0 && OptionsRecord->AA_fast == 1)
            line0 += QStringLiteral(" (AA fast)");
        char text[SummaryTextSize];
        // Terminated at once, so that without an options record the line is empty instead of
        // uninitialised text.
        text[0] = '\0';
        if (OptionsRecord) FormatReactionSettingsHtml(text, sizeof text, EvapMethod, ExcitationPolynomial, true, true);
        plot.info[1] = Latin(text);
    } else {
        plot.info[1] = methodText;
        if (user && UserCrossSections && UserCrossSections->fileName) {
            const char *path = UserCrossSections->FilePath(true);
            if (path) plot.info[1] += QStringLiteral(" - \"") + Latin(path) + QStringLiteral("\"");
        }
    }
    plot.info[0] = line0;
    plot.info[2] = MassSourceText("&nbsp; ");
    // Set last: the state stays 2 while the information lines are built, and an ended run keeps
    // its 0.
    if (!ended) CalculationState = 1;
    return plot;
}
