/*
 * Fills a NuclideChartPlot with one nuclear quantity over the nuclide chart, either as curves, one
 * per row, or as coloured chart cells. The quantity is a mass-derived value, a half-life from a
 * formula, or a half-life from a chosen source. Each of the three Compute functions resets the
 * plot, describes the run in a Layout and hands RunChart a point function. RunChart walks rows and
 * positions, asks that function for each nucleus and collects values, errors, cells and axis
 * ranges. The text lines are written afterwards, because they need the plot kind and the spread
 * that RunChart leaves behind. A value of -777 stands for "no value" along the whole path.
 */
#include "transmission/analysis/nuclide_property_chart.h"

#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclear_properties.h"
#include "core/nuclei/element.h"
#include "core/state/options_record.h"
#include "reactions/fission_barrier.h"
#include "transmission/nuclide_selection.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {
// Marks an absent value and is tested with ==, so it must be passed on unchanged: scaling or
// subtracting it would turn it into an ordinary number. RunChart also compares nuclide keys with
// it.
constexpr double Missing = -777;

// The largest value that raises the curves' y range: half-lives of stable
// nuclei (1e20 s) would flatten every other point.
constexpr double ShownLimit = 1e20;
} // namespace

// Rich text titles by quantity index. ComputeNuclidePropertyChart passes the same index to the
// mass query as its type, and NuclidePropertyFormulaLine switches on it, so the order here cannot
// change on its own.
const char *const NuclidePropertyTitles[32] = {"S<sub>1n</sub>",
                                               "S<sub>2n</sub>",
                                               "S<sub>1p</sub>",
                                               "S<sub>2p</sub>",
                                               "Q<sub>&alpha;</sub>",
                                               "&beta;<sup>-</sup> decay",
                                               "&beta;<sup>+</sup> decay",
                                               "EMPTY",
                                               "Mass Excess",
                                               "Binding Energy",
                                               "Binding Energy per A",
                                               "S<sub> d</sub>",
                                               "S<sub>3He</sub>",
                                               "S<sub> t</sub>",
                                               "\"Stability\"  plot",
                                               "\"Stability<sup> Coulomb </sup>\"  plot  ",
                                               "\"Separation energies minimum\"  plot",
                                               "D<sub> n</sub>",
                                               "D<sub> no</sub>",
                                               "D<sub> ne</sub>",
                                               "D<sub> na</sub>",
                                               "D<sub> nb</sub>",
                                               "D<sub> p</sub>",
                                               "D<sub> po</sub>",
                                               "D<sub> pe</sub>",
                                               "D<sub> pa</sub>",
                                               "D<sub> pb</sub> ",
                                               "D<sub> nb</sub> + D<sub> pb</sub>",
                                               "P<sub> n (3)</sub>",
                                               "P<sub> p (3)</sub>",
                                               "P<sub> d (3)</sub>",
                                               "P<sub> n (4)</sub>"};

QString NuclidePropertyFormulaLine(int index)
{
    // The odd-even indicators as defined by W. Satula, J. Dobaczewski and
    // W. Nazarewicz, Phys. Rev. Lett. 81 (1998) 3599 (three- and four-point
    // formulas), and the separation-energy differences after D. G. Madland
    // and J. R. Nix, Nucl. Phys. A 476 (1988) 1 (neutron and proton gaps).
    static const char *const gaps = ";   <small>after D. G. Madland, J. R. Nix, Nucl. Phys. A 476 (1988) 1</small>";
    static const char *const points =
        ";   <small>after W. Satu&#322;a, J. Dobaczewski, W. Nazarewicz, Phys. Rev. Lett. 81 (1998) 3599</small>";
    auto with = [](const char *formula, const char *note) { return QString(formula) + note; };
    switch (index) {
    case 14:
        return "Reduced value based on from S<sub>1n</sub>, S<sub>2n</sub>, S<sub>1p</sub>, S<sub>2p</sub>, "
               "Barrier<sub> Fission</sub> -1     <small>(see v.9.8.113 documentation)</small>";
    case 15:
        return "Reduced value based on from S<sub>1n</sub>, S<sub>2n</sub>, S<sub>1p</sub>+CB<sub>p</sub>, "
               "S<sub>2p</sub>+CB<sub>2p</sub>, Barrier<sub> Fission</sub> -1";
    case 16:
        return "Minimum of separation energies (S<sub>1n</sub>, S<sub>2n</sub>, S<sub>1p</sub>, S<sub>2p</sub>, "
               "Barrier<sub> Fission</sub> -1    <small>(see v.9.8.113 documentation)</small>";
    // Both indices show the same formula. The sign factor cancels the odd-even alternation: with
    // S(50)=10, S(51)=6 and S(52)=8 MeV, N=50 gives +(10-6)=4 and N=51 gives -(6-8)=2, both
    // positive.
    case 17:
    case 18:
        return with("D<sub> n</sub> (Z,N) =  (-1)<sup>N</sup> [ S<sub>n</sub> (Z,N) - S<sub>n</sub> (Z,N+1) ]", gaps);
    // Half the sum here and half the difference in the next case: with an even term of 4 MeV and
    // an odd term of 2 MeV they come to 3 and 1 MeV.
    case 20:
        return with("D<sub> na</sub> (Z,N-even) =  0.5* [ D<sub>ne</sub> (Z,N) + D<sub>no</sub> (Z,N-1) ]", gaps);
    case 21:
        return with("D<sub> nb</sub> (Z,N-even) =  0.5* [ D<sub>ne</sub> (Z,N) - D<sub>no</sub> (Z,N-1) ]", gaps);
    case 22:
    case 23:
        return with("D<sub> p</sub> (Z,N) =  (-1)<sup>P</sup> [ S<sub>p</sub> (Z,N) - S<sub>p</sub> (Z+1,N) ]", gaps);
    case 25:
        return with("D<sub> pa</sub> (Z-even,N) =  0.5* [ D<sub>pe</sub> (Z,N) + D<sub>po</sub> (Z-1,N) ]", gaps);
    case 26:
        return with("D<sub> pb</sub> (Z-even,N) =  0.5* [ D<sub>pe</sub> (Z,N) - D<sub>po</sub> (Z-1,N) ]", gaps);
    case 27:
        return with("D<sub> nb</sub> (Z-even,N-even)  +  D<sub> pb</sub> (Z-even,N-even)", gaps);
    // Second difference of S around N, with its sign chosen by parity. For N=50 and S(49)=6,
    // S(50)=10, S(51)=6 MeV the bracket is 6-20+6=-8, the sign is -1, and the result is 2 MeV.
    case 28:
        return with("P<sub> n (3)</sub> (Z,N)  = 0.25* (-1)<sup>N+1</sup> [ S<sub>n</sub> (Z,N+1) - "
                    "2S<sub>n</sub> (Z,N) + S<sub>n</sub> (Z,N-1) ]",
                    points);
    case 29:
        return with("P<sub> p (3)</sub> (Z,N)  = 0.25* (-1)<sup>Z+1</sup> [ S<sub>p</sub> (Z+1,N) - "
                    "2S<sub>p</sub> (Z,N) + S<sub>p</sub> (Z-1,N) ]",
                    points);
    case 30:
        return with("P<sub> p (3)</sub> (Z,N)  = 0.25* (-1)<sup>Z+1</sup> [ S<sub>d</sub> (Z+1,N+1) - "
                    "2S<sub>p</sub> (Z,N) + S<sub>p</sub> (Z-1,N-1) ]",
                    points);
    case 31:
        return with("P<sub> n (4)</sub> (Z,N)  = 0.25* (-1)<sup>N+1</sup> [ - M(N+1,Z) + 3M(N,Z) - 3M(N-1,Z) + "
                    "M(N-2,Z)  ]",
                    points);
    default:
        return {};
    }
}

namespace {
const char *const DifferenceSuffix = "  (difference between models)";
} // namespace

// The index is clamped to the table, so -1 gives the first title and 40 the last one.
QString NuclidePropertyPlotTitle(int index, bool difference)
{
    return QString(NuclidePropertyTitles[std::clamp(index, 0, 31)]) + (difference ? DifferenceSuffix : "");
}

QString HalfLifeFormulaPlotTitle(bool fission, bool difference)
{
    return QString(fission ? "Spontaneous fission half-life" : "Alpha decay half-life") +
           (difference ? DifferenceSuffix : "");
}

QString HalfLifeChartTitle(bool compilation)
{
    return QString("T<sub>1/2</sub> (sec)") + (compilation ? "  (compilation)" : "");
}

// First index 0 is alpha decay, 1 is spontaneous fission. The alpha row is shorter and ends in a
// null pointer, so readers must stop at the formula count of their own row before making a
// QString.
const char *const HalfLifeFormulaNames[2][FissionFormulaCount] = {
    {
        "0 - Table of alpha half-lives",
        "1 - B. A. Brown, Phys. Rev. C 46 (1992) 811",
        "2 - Systematics of the nuclear spectroscopy tables (1959)",
        "3 - Systematics of 1972",
        "4 - Experimental half-lives",
        nullptr,
    },
    {
        "0 - formula 1, Z. Ren, C. Xu, Nucl. Phys. A 759 (2005) 64",
        "1 - formula 2, Z. Ren, C. Xu, Nucl. Phys. A 759 (2005) 64",
        "2 - formula 3-1, Z. Ren, C. Xu, Nucl. Phys. A 759 (2005) 64",
        "3 - formula 3-2, Z. Ren, C. Xu, Nucl. Phys. A 759 (2005) 64",
        "4 - Max of formulas 0-3",
        "5 - from the fission barrier",
    },
};

// Builds the legend text of a mass data set. Without loaded MassTables the variant falls back to 0
// and the user file name is left empty; a set outside 0..4 yields the "All methods" text.
QString MassDataSet::Name(int set, bool ldm)
{
    const int variant = MassTables ? MassTables->variant : 0;
    const QString ldmText = ldm ? QString::asprintf(" + LDM%d", variant) : QString();
    switch (set) {
    case 0:
        // The + 3 skips the first three characters of the stored source name, so these entries
        // must keep a prefix of that length.
        return QString("Database: ") + (MassSourceNames[0] + 3) + ldmText;
    case 1: {
        const QString file = MassTables ? QFileInfo(MassTables->userMassFilePath).completeBaseName() : QString();
        return QString("Database: ") + (MassSourceNames[1] + 3) + " (" + file + ")" + ldmText;
    }
    case 2:
    case 3:
    case 4:
        return QString("Calculation: ") + LdmVariantNames[set - 2];
    default:
        return "All methods";
    }
}

// Turns a data set into the code the mass query takes. Stored tables stay small: set 1 with
// variant 2 and ldm gives 102, without ldm 100. Calculations start at 100000, so set 3 gives
// 100001. ComputeNuclidePropertyChart tells the two kinds apart by the limit 999, which the
// variants must not push a stored code beyond.
int MassDataSet::Code(int set, bool ldm)
{
    const int variant = MassTables ? MassTables->variant : 0;
    switch (set) {
    case 0:
        return ldm ? variant : 0;
    case 1:
        return ldm ? 100 + variant : 100;
    case 2:
    case 3:
    case 4:
        return 100000 + set - 2;
    default:
        return 0;
    }
}

// Describes the chosen rows and, if one is set, the decay mode. Rows 20 to 30 with filter 1 read
// "=20-30 odd" after the axis name; a single row reads "=20" and drops the filter word.
QString ChartRowRangeText(const NuclideChartChoice &c, const char *decaySeparator)
{
    const int R = std::clamp(c.rowKind, 0, ChartAxisNameCount - 1);
    QString s;
    if (c.rows.first == c.rows.last) {
        s = QString::asprintf("%s=%d", ChartAxisNames[R], c.rows.first);
    } else {
        s = QString::asprintf("%s=%d-%d", ChartAxisNames[R], c.rows.first, c.rows.last);
        if (c.rows.filter == 1) s += " odd";
        if (c.rows.filter == 2) s += " even";
    }
    // decayFilter counts from 1, with 0 meaning no filter, hence the -1 into the names. RunChart
    // uses the same offset against DecayModeCode().
    if (c.decayFilter > 0 && c.decayFilter <= DecayModeCount) s += QString(decaySeparator) + DecayModeNames[c.decayFilter - 1];
    return s;
}

namespace {

// One value of a row: set is the data set of the row (all methods) or the
// first set; error receives the point's error (0 when none).
struct CellExtra
{
    // Extra number copied to the chart cell; the half-life chart puts the abundance of a stable
    // nucleus here.
    double code = Missing;
    QString label;
};
using PointValue = std::function<double(const Celement &nucleus, int row, double *error, bool &paired,
                                        double &difference, CellExtra &extra)>;

// How RunChart should run: what a row means, which rows carry errors, and which nuclei count when
// the length of a row is looked up.
struct Layout
{
    // When set, a row stands for a method and the nuclei are the same in each row; otherwise a row
    // is one value of the row axis.
    bool allMethods = false;
    bool errors = false;
    int errorRows = 2; // all-methods mode: the rows that carry error bars
    // Number of rows in all-methods mode; names must hold at least as many entries, since RunChart
    // reads a legend for each row.
    int allCount = 0;
    // Passed with keepUnbound to FitToKnownNuclides, so both influence how far a row reaches and
    // not the values themselves.
    int statusKind = 0;
    bool keepUnbound = false;
    std::vector<QString> names; // legends in all-methods mode
};

// Gives the row axis value of each curve. In all-methods mode the first row is repeated, so with
// rows.first 50 and four methods the list is 50, 50, 50, 50, and the position in the list selects
// the method.
std::vector<int> RowValues(const NuclideChartChoice &c, const Layout &layout)
{
    std::vector<int> rowValues;
    if (layout.allMethods) {
        rowValues.assign(size_t(layout.allCount), c.rows.first);
    } else {
        // A negative count is treated as no rows, and List is not called for an empty vector
        // because it would have nowhere to write.
        rowValues.resize(size_t(std::max(c.rows.Count(), 0)));
        if (!rowValues.empty()) c.rows.List(rowValues.data(), 1);
    }
    return rowValues;
}

// The range's end is one past the last known nucleus: the curve runs over
// lo..hi with hi the last position that may hold one.
NuclideChartSpan FindSpan(const NuclideChartChoice &c, const Layout &layout, int row)
{
    ChartAxisRange range;
    range.kindX = std::clamp(c.rowKind, 0, ChartAxisNameCount - 1);
    range.kindY = std::clamp(c.columnKind, 0, ChartAxisNameCount - 1);
    range.FitToKnownNuclides(row, layout.statusKind, layout.keepUnbound);
    return {range.first, range.end};
}

// Evaluates point over the rows and fills the curves, cells, axis ranges and spread of out. The
// caller must have set valueUnit before, since the distributions are built with it. Spans found in
// advance are used by row position; rows beyond the end of that list are looked up here.
void RunChart(const NuclideChartChoice &c, const Layout &layout, const PointValue &point, NuclideChartPlot &out,
              const std::function<bool(int)> &progress, const std::vector<NuclideChartSpan> *spans = nullptr)
{
    const int R = std::clamp(c.rowKind, 0, ChartAxisNameCount - 1);
    const int X = std::clamp(c.columnKind, 0, ChartAxisNameCount - 1);
    out.allMethods = layout.allMethods;
    // SetCommonLines tests for kind 35 later to decide whether to name the colour board files.
    out.kind = c.chart ? (c.colourBoard ? 35 : 25) : 1;

    const std::vector<int> rowValues = RowValues(c, layout);
    double sum = 0;
    const int count = int(rowValues.size());
    for (int j = 0; j < count; ++j) {
        // A true return from progress stops the run. Curves finished so far stay in out, so the
        // result can hold fewer curves than rows.
        if (progress && progress(100 * j / count)) break;
        NuclideChartCurve curve;
        curve.value = rowValues[size_t(j)];
        curve.legend = layout.allMethods ? layout.names[size_t(j)]
                                         : QString::asprintf("%s=%d", ChartAxisNames[R], curve.value);
        const NuclideChartSpan span =
            spans && size_t(j) < spans->size() ? (*spans)[size_t(j)] : FindSpan(c, layout, curve.value);
        const int lo = span.lo, hi = span.hi;
        // Outside all-methods mode errorRows is ignored and each row gets error bars if the layout
        // asks for them.
        const bool withErrors = layout.errors && (!layout.allMethods || j < layout.errorRows);
        // A row with an empty span gets no distributions, but its curve is still added, so readers
        // of the curves must expect null values.
        if (hi >= lo) {
            // Moves each curve slightly along x, the third one by 0.00002, so that equal spans do
            // not give identical limits. The loop below still works with the whole numbers k.
            const double shift = 1e-5 * j;
            const int n = std::max(hi - lo, 0);
            curve.values = std::make_unique<distribution>(lo + shift, hi + shift, n, " ", out.valueUnit.toLatin1().constData());
            if (withErrors)
                curve.errors = std::make_unique<distribution>(lo + shift, hi + shift, n, " ",
                                                              out.valueUnit.toLatin1().constData());
            // Both ends are included: for lo=10 and hi=14, n is 4 and the loop writes the five
            // slots 0 to 4.
            for (int k = lo; k <= hi; ++k) {
                double v = Missing, e = 0;
                CellExtra extra;
                // If the axis pair gives no nuclide, the key equals Missing, point is not called
                // and the position keeps its Missing value.
                const int key = AxisPairToNuclideKey(R, X, curve.value, k);
                if (key != Missing) {
                    Celement nucleus;
                    nucleus.SetFromCode(key);
                    bool paired = false;
                    double d = 0;
                    v = point(nucleus, j, &e, paired, d, extra);
                    // point sets paired when it has formed a difference from two existing values;
                    // d is that difference and feeds the spread computed at the end.
                    if (paired) {
                        ++out.points;
                        sum += d * d;
                    }
                    if (v != Missing && c.decayFilter > 0 && nucleus.DecayModeCode() != c.decayFilter - 1) v = Missing;
                }
                // Missing values are stored too, which keeps the slot number equal to k - lo.
                // Whoever draws the curve has to leave out -777.
                curve.values->values[k - lo] = v;
                // The error of an absent value, or an absent error, becomes 0 so that -777 never
                // reaches an error bar.
                if (curve.errors) curve.errors->values[k - lo] = v == Missing || e == Missing ? 0 : e;
                if (v == Missing) continue;
                if (c.chart) {
                    // Beyond the limit a nucleus is neither stored as a cell nor allowed to widen
                    // the axis ranges, but the loop goes on and the curve values are still filled.
                    if (int(out.cells.size()) >= NuclideChartCellLimit) continue;
                    out.cells.push_back({double(curve.value), double(k), v, extra.code, extra.label});
                }
                // In a chart the row is x and the position is y; in a curve the position is x and
                // the value is y.
                const double x = c.chart ? curve.value : k, y = c.chart ? k : v;
                if (!out.anyValue) {
                    out.xmin = out.xmax = x;
                    out.ymin = y;
                    // If the first value is at or above ShownLimit, ymax starts far below
                    // everything, so the next ordinary value replaces it. For 1e20 followed by 5,
                    // ymax goes from -1e45 to 5, while a start at 1e20 would stay there.
                    out.ymax = c.chart || y < ShownLimit ? y : -1e45;
                    out.anyValue = true;
                }
                out.xmin = std::min(out.xmin, x);
                out.xmax = std::max(out.xmax, x);
                out.ymin = std::min(out.ymin, y);
                if (c.chart || y < ShownLimit) out.ymax = std::max(out.ymax, y);
            }
            // The values were written straight into the array, so the statistics can be reset only
            // after the last of them is in place.
            curve.values->ResetStatistics();
        }
        out.curves.push_back(std::move(curve));
    }
    // Root mean square about zero, not about the mean, with n-1 in the divisor. Differences of 0.3
    // and -0.4 give sqrt(0.25/1)=0.5. The inner max keeps a single point from dividing by zero.
    if (c.difference == 1 && out.points > 0) out.stdDev = std::sqrt(sum / std::max(out.points - 1, 1));
}

// Line 0 "<first>" or "<first>  and  <second>", and line 2 with the colour
// board's files and the spread of a difference.
void SetCommonLines(const NuclideChartChoice &c, const QString &first, const QString &second, NuclideChartPlot &out)
{
    // The angle brackets are written as entities because the line is rich text, where a bare
    // bracket would start a tag.
    out.info[0] = "&lt;" + first + (c.difference == 1 ? "&gt;  and  &lt;" + second : QString()) + "&gt;";
    // The two spaces are HTML entities: written without their "&" they
    // would show as the letters "nbsp;nbsp;" in the line.
    const QString spread =
        out.stdDev > 0 ? QString::asprintf("StdDev=%.3f;  &nbsp;&nbsp;     N<sub>points</sub>=%d", out.stdDev, out.points)
                       : QString();
    // Must run after RunChart, which sets both the kind and the spread. With a colour board the
    // spread is appended to the file names; without one it stands alone and may be empty.
    if (out.kind == 35) {
        QString line = QString("The color scale board is based on \"%1\" & \"%2\" files")
                           .arg(QFileInfo(c.mapFile).fileName(), QFileInfo(c.listFile).fileName());
        if (!spread.isEmpty()) line += ";   " + spread;
        out.info[2] = line;
    } else {
        out.info[2] = spread;
    }
}

} // namespace

// Charts one mass-derived quantity. An empty query falls back to the nucleus's own
// MassDerivedValue; a caller's query takes the same inputs and must return -777 where it has no
// value. Two data sets can be subtracted, or all of them drawn as separate curves, but a
// difference switches the all-methods mode off.
void ComputeNuclidePropertyChart(int index, const NuclideChartChoice &c, NuclideChartPlot &out,
                                 const std::function<bool(int)> &progress, const MassValueQuery &query)
{
    out = NuclideChartPlot();
    index = std::clamp(index, 0, MassQuantityCount - 1);
    const MassValueQuery ask = query ? query : [](const Celement &n, int type, int code, bool measured, double *e) {
        return n.MassDerivedValue(type, e, code, measured);
    };
    Layout layout;
    layout.allMethods = c.firstSet == MassDataSet::All && c.difference == 0;
    // Error bars belong to curves of the stored tables, sets 0 and 1. In all-methods mode these
    // are the first two rows, which matches the default errorRows of 2.
    layout.errors = (c.firstSet == 0 || c.firstSet == 1 || layout.allMethods) && c.difference == 0 && !c.chart;
    layout.allCount = MassDataSet::Count;
    layout.statusKind = 0;
    layout.keepUnbound = true;
    for (int s = 0; s < MassDataSet::Count; ++s) layout.names.push_back(MassDataSet::Name(s, c.extra));
    const int code1 = MassDataSet::Code(c.firstSet, c.extra), code2 = MassDataSet::Code(c.secondSet, c.extra);
    const bool storedFirst = code1 <= 999;

    // A stored table with the formula's completion: measured values first,
    // the completed table where none is measured.
    auto asked = [&](const Celement &n, int code, bool stored, double *e) {
        if (stored && c.extra) {
            const double v = ask(n, index, code, true, e);
            return v != Missing ? v : ask(n, index, code, false, e);
        }
        return ask(n, index, code, stored, e);
    };
    auto point = [&](const Celement &n, int row, double *e, bool &paired, double &d, CellExtra &) {
        if (layout.allMethods) {
            // Here the row number is the data set. Calculated sets have codes above 999 and are
            // asked with the measured flag off.
            const int code = MassDataSet::Code(row, c.extra);
            if (code > 999) return ask(n, index, code, false, e);
            return asked(n, code, true, e);
        }
        double v = asked(n, code1, storedFirst, e);
        // The difference is first minus second, so 8.5 and 8.0 MeV give 0.5. If either value is
        // absent the point is absent and does not count in the spread. The error is set to 0, as a
        // difference carries none.
        if (c.difference == 1 && v != Missing) {
            double e2 = 0;
            const double s = asked(n, code2, storedFirst, &e2);
            *e = 0;
            if (s == Missing) return Missing;
            v -= s;
            paired = true;
            d = v;
        }
        return v;
    };
    out.title = NuclidePropertyPlotTitle(index, c.difference == 1);
    out.yTitle = QString("%1, MeV").arg(NuclidePropertyTitles[index]);
    RunChart(c, layout, point, out, progress);

    auto name = [&](int set) { return set >= 0 && set < MassDataSet::Count ? MassDataSet::Name(set, c.extra) : "All methods"; };
    SetCommonLines(c, name(c.firstSet), name(c.secondSet), out);
    out.info[1] = ChartRowRangeText(c, ";  &nbsp;   decay mode: ");
    const QString formula = NuclidePropertyFormulaLine(index);
    // A quantity with a formula line replaces the file names or spread that SetCommonLines wrote
    // into this line; the others keep them.
    if (!formula.isEmpty()) out.info[2] = formula;
}

// Charts half-lives from the alpha or the fission formulas. firstSet equal to the number of
// formulas selects all of them, one curve each, unless a difference is asked for.
void ComputeHalfLifeFormulaChart(bool fission, const NuclideChartChoice &c, NuclideChartPlot &out,
                                 const std::function<bool(int)> &progress)
{
    out = NuclideChartPlot();
    out.valueUnit = "sec";
    // A difference of half-lives is mostly negative or 0 (the second
    // formula the longer): a logarithmic colour scale would leave every such
    // cell out of the scale and colour none of them by its value, and a
    // logarithmic y axis could not show the curve. A difference takes a
    // linear colour scale and a linear axis.
    out.logY = c.difference != 1;
    out.curveDrawMethod = fission ? 1 : 4;
    const int formulas = fission ? FissionFormulaCount : AlphaFormulaCount;
    const char *const *names = HalfLifeFormulaNames[fission ? 1 : 0];
    auto value = [&](const Celement &n, int formula) {
        // A formula number outside the list, such as the "all" value combined with a difference,
        // gives no value and does not reach the nucleus.
        if (formula < 0 || formula >= formulas) return Missing;
        return fission ? n.SpontaneousFissionHalfLife(formula) : n.AlphaHalfLife(formula);
    };
    Layout layout;
    layout.allMethods = c.firstSet == formulas && c.difference == 0;
    layout.allCount = formulas;
    layout.statusKind = c.extra ? 2 : 0;
    layout.keepUnbound = false;
    for (int f = 0; f < formulas; ++f) layout.names.push_back(names[f]);
    auto point = [&](const Celement &n, int row, double *e, bool &paired, double &d, CellExtra &) {
        *e = 0;
        if (layout.allMethods) return value(n, row);
        double v = value(n, c.firstSet);
        if (c.difference == 1 && v != Missing) {
            const double s = value(n, c.secondSet);
            if (s == Missing) return Missing;
            v -= s;
            paired = true;
            d = v;
        }
        return v;
    };
    out.title = HalfLifeFormulaPlotTitle(fission, c.difference == 1);
    out.yTitle = HalfLifeFormulaPlotTitle(fission, false) + ", sec";
    RunChart(c, layout, point, out, progress);

    auto name = [&](int f) { return f >= 0 && f < formulas ? QString(names[f]) : QString("All methods"); };
    SetCommonLines(c, name(c.firstSet), name(c.secondSet), out);
    out.info[1] = ChartRowRangeText(c, fission ? ";     decay mode: " : "; &nbsp;    decay mode: ");
    const bool barrierFormula = fission && (layout.allMethods || c.firstSet == 5 || (c.difference == 1 && c.secondSet == 5));
    if (barrierFormula) {
        const int model = std::clamp(int(OptionsOrDefaults().FissionBarrierMode), 0, FissionBarrierModelCount - 1);
        out.info[2] = QString("Fission Barrier model : %1").arg(BarrierModelTexts[model]);
    }
}

// The first index is the source group given by HalfLifeGroup. An index equal to
// HalfLifeSourceCount means all sources and has no name here.
const char *const HalfLifeSourceNames[2][HalfLifeSourceCount] = {
    {"Experiment", "Beta decay", "Alpha decay", "Proton decay"},
    {"Experiment", "Min(Beta,Alpha,Proton)", "Compilation", "Experiment+Notes"}};

// Preset for the facility chart: rows 0 to 130 of axis kind 2, drawn as cells with a colour board.
// difference is 1 to select the second source group, in which secondSet 2 is the compilation;
// nothing is subtracted.
NuclideChartChoice FacilityChartChoice(const QString &boardFile)
{
    NuclideChartChoice c;
    c.rowKind = 2;
    c.columnKind = 0;
    c.rows.first = 0;
    c.rows.last = 130;
    c.rows.filter = 0;
    c.difference = 1; // experiment or compilation
    c.firstSet = 0;
    c.secondSet = 2; // compilation
    c.extra = false;
    c.decayFilter = 0;
    c.chart = true;
    c.colourBoard = true;
    c.listFile = boardFile;
    c.chartTop = FacilityChartTop;
    return c;
}

// Overwrites the three info lines, so it has to be called after ComputeHalfLifeChart, which resets
// the plot and writes its own text there.
void SetFacilityChartInfo(NuclideChartPlot &plot, double days, int events)
{
    // What the installed rate file holds: this program's own EPAX 2.15
    // estimates, without in-flight fission. Naming other rates (EPAX 3.1 with
    // in-flight fission) would misstate where the marked isotopes come from.
    plot.info[0] = "using the installed DOKA rates (v.1.08, 400 kW), this program's own estimates based on";
    plot.info[1] = "EPAX 2.15 for projectile fragmentation; in-flight fission is not included";
    plot.info[2] = QString::asprintf(
        "for \"new\" isotopes    &rarr;    Number of days to run: %.2g;     Minimum number of events: %d", days,
        events);
}

namespace {

// For half-life charts difference is no subtraction but a switch between the two source groups: 1
// takes the second group, other values the first.
int HalfLifeGroup(const NuclideChartChoice &c)
{
    return c.difference == 1 ? 1 : 0;
}

// Each group keeps its choice in its own field, firstSet or secondSet. The clamp includes
// HalfLifeSourceCount itself, because that value stands for all sources.
int ChosenHalfLifeSource(const NuclideChartChoice &c)
{
    return std::clamp(HalfLifeGroup(c) == 0 ? c.firstSet : c.secondSet, 0, HalfLifeSourceCount);
}

// Shared by the row count, the span search and the chart itself, so the three agree on the rows
// and on which nuclei count.
Layout HalfLifeLayout(const NuclideChartChoice &c)
{
    const int group = HalfLifeGroup(c);
    Layout layout;
    layout.allMethods = ChosenHalfLifeSource(c) == HalfLifeSourceCount;
    layout.allCount = HalfLifeSourceCount;
    layout.errors = !c.chart && (group == 0 || layout.allMethods);
    // In all-methods mode the first row, the experiment, is the one with error bars.
    layout.errorRows = 1;
    layout.statusKind = c.extra ? 2 : 0;
    layout.keepUnbound = false;
    for (const char *name : HalfLifeSourceNames[group]) layout.names.push_back(name);
    return layout;
}

} // namespace

// Number of rows for this choice, which is also how many times FindHalfLifeChartSpans calls its
// step function.
int HalfLifeChartRowCount(const NuclideChartChoice &c)
{
    return int(RowValues(c, HalfLifeLayout(c)).size());
}

// Finds the row limits ahead of the chart so that the search can report its own progress. The
// result is matched by row position, so it must be passed to ComputeHalfLifeChart with the same
// choice.
std::vector<NuclideChartSpan> FindHalfLifeChartSpans(const NuclideChartChoice &c, const std::function<void(int)> &step)
{
    const Layout layout = HalfLifeLayout(c);
    const std::vector<int> rows = RowValues(c, layout);
    std::vector<NuclideChartSpan> spans;
    for (std::size_t j = 0; j < rows.size(); ++j) {
        if (step) step(int(j));
        spans.push_back(FindSpan(c, layout, rows[j]));
    }
    return spans;
}

// Charts half-lives in seconds from one source or from all sources of a group. No pairs are
// formed, so the spread stays unset. spans may be null, in which case RunChart looks up each row
// itself.
void ComputeHalfLifeChart(const NuclideChartChoice &c, NuclideChartPlot &out, const std::function<bool(int)> &progress,
                          const std::vector<NuclideChartSpan> *spans)
{
    out = NuclideChartPlot();
    out.valueUnit = "sec";
    out.logY = true;
    out.curveDrawMethod = 4;
    const int group = HalfLifeGroup(c);
    const int source = ChosenHalfLifeSource(c);
    const Layout layout = HalfLifeLayout(c);
    // Only the first curve carries error bars.
    auto point = [&](const Celement &n, int row, double *e, bool &, double &, CellExtra &extra) {
        *e = 0;
        const int code = n.DecayModeCode();
        // Without the extra option, nuclei with no decay mode or with the unbound mode are left
        // out before a half-life is asked for.
        if (!c.extra && (code == DecayNone || code == DecayUnbound)) return Missing;
        const int s = layout.allMethods ? row : source;
        // An error that stays at -777, or comes back negative, is turned into 0 below and draws no
        // bar.
        double err = Missing, v;
        // Shared outside this function, so it is cleared before each nucleus; otherwise the
        // abundance of an earlier stable nucleus could be taken for this one's.
        LastStableAbundance = Missing;
        if (group == 0) {
            v = n.HalfLifeByModel(s, true, &err);
        } else {
            char text[DecayModeTextSize] = {0};
            v = n.HalfLifeEstimate(s, text, &err);
            // The note becomes the cell label if it has 1 to 15 characters; a longer one is
            // dropped, not cut.
            const int length = int(std::strlen(text));
            if (length >= 1 && length <= 15) extra.label = QString::fromLatin1(text);
        }
        if (v == Missing) return Missing;
        // Longer half-lives are capped at 1e20 s. A nucleus at the cap that also has an abundance
        // passes it on in the cell's code. In curves a capped value does not raise the y range,
        // since RunChart takes values strictly below the limit.
        v = std::min(v, ShownLimit);
        if (v >= ShownLimit && LastStableAbundance != Missing) extra.code = LastStableAbundance;
        *e = err > 0 ? err : 0;
        return v;
    };
    out.halfLifeCells = true;
    out.title = HalfLifeChartTitle(group == 1);
    out.yTitle = HalfLifeChartTitle(false);
    RunChart(c, layout, point, out, progress, spans);
    // Written here and not through SetCommonLines, which would read difference 1 as two data sets
    // and print both names.
    if (c.chart && c.colourBoard)
        out.info[2] = QString("The color scale board is based on \"%1\" & \"%2\" files")
                          .arg(QFileInfo(c.mapFile).fileName(), QFileInfo(c.listFile).fileName());
    // source can index the names because the value one past the last source has already been taken
    // by the all-methods case.
    out.info[0] = "&lt;" + (layout.allMethods ? QString("All methods") : QString(HalfLifeSourceNames[group][source])) +
                  "&gt;";
    out.info[1] = ChartRowRangeText(c, ";     decay mode: ");
}
