// Values of nuclear data over rows of the chart of nuclides, without any
// window: a property derived from the masses (separation energies, Q values,
// binding energies, odd-even indicators, stability values) of one mass data
// set, of all five sets on one row, or the difference between two sets; and
// the same layout for the alpha-decay and spontaneous-fission half-life
// formulas. Either one curve per row or the cells of a chart map.
#pragma once

#include "core/distributions/distribution.h"
#include "core/distributions/nuclide_axes.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Celement;

// The mass data sets of the property plots: 0 data base, 1 user mass file,
// 2..4 the three liquid-drop formulas; 5 stands for all of them. Each has a
// name (legend and information line) and the mass-method code it passes to
// Celement::MassDerivedValue.
struct MassDataSet
{
    static constexpr int Count = 5;
    static constexpr int All = 5;
    // With the LDM flag the names of the stored sets end with " + LDM" and
    // the formula variant, and their codes ask for the completed tables.
    static QString Name(int set, bool ldm);
    static int Code(int set, bool ldm);
};

// The most cells a chart map keeps; further nuclei are dropped.
constexpr int NuclideChartCellLimit = 19999;

// Titles and formula lines of the properties by index 0..31 (empty: none).
extern const char *const NuclidePropertyTitles[32];
QString NuclidePropertyFormulaLine(int index);

// Window titles of the property (index) and half-life formula charts: the
// title, followed by "  (difference between models)" for a difference.
QString NuclidePropertyPlotTitle(int index, bool difference);
QString HalfLifeFormulaPlotTitle(bool fission, bool difference);
// The half-life chart's: "T<sub>1/2</sub> (sec)", followed by
// "  (compilation)" for the source group 1 (difference 1).
QString HalfLifeChartTitle(bool compilation);

// Legend names of the half-life formulas: row 0 the alpha-decay (5, the
// last entry null), row 1 the spontaneous-fission (6) formulas.
constexpr int AlphaFormulaCount = 5;
constexpr int FissionFormulaCount = 6;
extern const char *const HalfLifeFormulaNames[2][FissionFormulaCount];

struct NuclideChartChoice
{
    int rowKind = 0;    // the quantity constant along a row (0 Z, 1 A, 2 N, 3 N-Z, 4 N-2Z)
    int columnKind = 2; // the quantity along a row
    ParityRange rows;   // lower..upper with the parity filter
    int difference = 0; // 1: first set minus second set
    int firstSet = 0, secondSet = 2;
    bool extra = false;  // masses: complete missing measured values with the formula; half-lives: include unbound
    int decayFilter = 0; // k > 0: only nuclei of decay-mode code k - 1
    bool chart = false;  // cells of a chart map instead of curves
    bool colourBoard = false;
    QString mapFile, listFile; // the colour board's chart-map and description files
    double chartTop = -777;    // a chart's fixed top of the y range; -777: from the cells
};

// Where the values come from. The default asks Celement::MassDerivedValue;
// tests put a recorder in its place.
using MassValueQuery = std::function<double(const Celement &nucleus, int index, int code, bool measuredOnly,
                                            double *error)>;

struct NuclideChartCurve
{
    QString legend;
    int value = 0;                         // the row value
    std::unique_ptr<distribution> values;  // null: no known nucleus in the row
    std::unique_ptr<distribution> errors;  // null: no error bars
};

struct NuclideChartCell
{
    double x, y, value;
    double code = -777; // half-life charts: the natural abundance of a stable nucleus
    QString label{};    // half-life charts: the data base's note of 1 to 15 characters
};

struct NuclideChartPlot
{
    QString title;
    QString yTitle;
    QString valueUnit = QStringLiteral("MeV");
    int kind = 1; // 1 curves, 25 chart, 35 chart with a colour board
    // The half-life chart's cells: they carry codes (abundances) and notes,
    // and their texts show half-lives with a time unit.
    bool halfLifeCells = false;
    bool allMethods = false;
    bool logY = false;
    // How the curves are drawn (TMyPlot draw method): 0 lines, 1 the
    // spontaneous-fission formulas' interpolation, 4 the half-lives' histograms.
    int curveDrawMethod = 0;
    std::vector<NuclideChartCurve> curves;
    std::vector<NuclideChartCell> cells; // at most NuclideChartCellLimit
    // Ranges of the points with a value: curves x over the positions and y
    // over the values (y max only below 1e20), chart x over the rows and y
    // over the positions. Not valid without any value.
    bool anyValue = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int points = 0;      // difference: points where both sets have a value
    double stdDev = 0;   // sqrt(sum d^2 / max(points - 1, 1)); 0 without points
    QString info[3];     // an empty line is not shown
};

// A mass-derived property (index 0..31) over the rows. progress (may be
// empty) receives 100 j / rows before row j; a true return stops the loop
// (the rows computed so far are kept).
void ComputeNuclidePropertyChart(int index, const NuclideChartChoice &choice, NuclideChartPlot &out,
                                 const std::function<bool(int)> &progress = {}, const MassValueQuery &query = {});

// The alpha-decay (fission false) or spontaneous-fission half-life formulas
// over the rows; all methods is the set after the last formula. Seconds.
void ComputeHalfLifeFormulaChart(bool fission, const NuclideChartChoice &choice, NuclideChartPlot &out,
                                 const std::function<bool(int)> &progress = {});

// The half-life sources: group 0 (difference 0) the data base and the beta,
// alpha and proton models; group 1 (difference 1) the data base, the
// shortest model value, the compilation and the data base with its notes.
// Index 4 of the group's list draws all four at the lower row.
constexpr int HalfLifeSourceCount = 4;
extern const char *const HalfLifeSourceNames[2][HalfLifeSourceCount];

// Half-lives (s, at most 1e20) over the rows: group = choice.difference,
// group 0 uses choice.firstSet, group 1 choice.secondSet; choice.extra
// includes unbound nuclei (else nuclei of decay-mode code 0 or 15 are
// empty). Cells carry the abundance of stable nuclei and, in group 1, the
// data base's short notes.
// spans (may be null) are the rows' spans found beforehand by
// FindHalfLifeChartSpans; without them each row's span is found as it is
// drawn.
struct NuclideChartSpan
{
    int lo = 0, hi = -1; // the positions that may hold a known nucleus; hi < lo: none
};
void ComputeHalfLifeChart(const NuclideChartChoice &choice, NuclideChartPlot &out,
                          const std::function<bool(int)> &progress = {},
                          const std::vector<NuclideChartSpan> *spans = nullptr);
// The rows of the half-life chart (four in all-sources mode).
int HalfLifeChartRowCount(const NuclideChartChoice &choice);
// The span of known nuclei of each of those rows; step (may be empty)
// receives the row's index before it is searched.
std::vector<NuclideChartSpan> FindHalfLifeChartSpans(const NuclideChartChoice &choice,
                                                     const std::function<void(int)> &step = {});

// The chart of the nuclei a facility run would find: the compiled half-lives
// (group 1, data base else the shortest model value) over N 0..130 against
// Z, as a chart coloured by the working map through the board file, without
// unbound nuclei, the top of the y range at 93.4.
constexpr double FacilityChartTop = 93.4;
NuclideChartChoice FacilityChartChoice(const QString &boardFile);
// Its information lines, in place of those of the half-life chart.
void SetFacilityChartInfo(NuclideChartPlot &plot, double days, int events);

// Line 1 of the chart plots: "Z=50", or "N=20-40 even" / " odd", then the
// decay-mode filter with the separator given.
QString ChartRowRangeText(const NuclideChartChoice &choice, const char *decaySeparator);
