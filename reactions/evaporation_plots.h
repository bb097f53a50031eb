// What the evaporation calculator's plots show of a finished cascade, without
// any window: the nuclide-chart maps of one quantity per node (residue cross
// sections, temperatures, fission energies, fission and break-up cross
// sections), the decay-channel analysis map, the four panels of excitation
// distributions of the final nucleus, and the search for the initial
// prefragments of the beam that end in a final nucleus.
#pragma once

#include "reactions/decay_analysis_mode.h"

#include <QString>

class QObject;

#include <functional>
#include <vector>

class AbraAbla;
class Celement;
class EvaporationCascade;
class ProgressGauge;
class distribution2;

// Cells of a nuclide-chart map: x = N, y = Z, half-widths 0.5, and the
// extent of the cells (never narrower than one nucleus around N0, Z0).
struct ChartCells
{
    std::vector<double> x, halfX, y, halfY, value;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    // Starts the extent at N0 +- 1, Z0 +- 1.
    void Begin(int N0, int Z0);
    // Appends a cell and widens the extent; -777 values (no cell) do not widen it.
    void Add(int N, int Z, double v);
    int Count() const { return int(value.size()); }
    // Axis ranges of the map: xmin - 0.5 .. xmax + 0.5 and ymin .. ymax + 0.2.
    double AxisXLow() const { return xmin - 0.5; }
    double AxisXHigh() const { return xmax + 0.5; }
    double AxisYLow() const { return ymin; }
    double AxisYHigh() const { return ymax + 0.2; }
};

// The five maps of the cascade's nodes.
enum class EvaporationMap { Residue, Temperature, FissionEnergy, FissionCS, BreakupCS };

struct EvaporationMapLook
{
    const char *title;
    bool logarithmic;
    const char *unit;
};
EvaporationMapLook EvaporationMapLookOf(EvaporationMap map);

// The map's tested quantity (a cell only when it is above 0) and its value.
double EvaporationMapTested(EvaporationMap map, const AbraAbla &node);
double EvaporationMapValue(EvaporationMap map, const AbraAbla &node);

// One cell per processed node whose tested quantity is above 0, at most the
// number of processed nodes; progress (may be empty) gets 100 k / n.
ChartCells EvaporationMapCells(const EvaporationCascade &cascade, EvaporationMap map, int N0, int Z0,
                               const std::function<void(int)> &progress = {});

// The eight values of the decay-channel analysis of a node for a channel
// (0..9, or 10 the initial cross section): 0 received (the initial cross
// section for 10), 1 residue part, 2 max(0 - 1, 0), 3 given to daughters,
// 4 value 0 again, 5 all received, 6 residue, 7 all given to daughters.
void DecayAnalysisValues(const AbraAbla &node, int channel, double values[8]);
// The cell value of the mode: the chosen value, divided for a ratio by
// value 4 + denominator (-777, no cell, when that is below 1e-50).
double DecayAnalysisCell(const double values[8], const DecayAnalysisMode &mode);
// One cell per node of the list (at most its length).
ChartCells DecayAnalysisCells(const EvaporationCascade &cascade, const DecayAnalysisMode &mode, int N0, int Z0,
                              const std::function<void(int)> &progress = {});
// The map's value unit: "mb" for plain values, " " for ratios.
const char *DecayAnalysisUnit(const DecayAnalysisMode &mode);

// ---- Excitation panels of the final nucleus ----

struct ExcitationPanelCurve
{
    const distribution2 *curve;
    QString legend; // at most 24 characters
};

struct ExcitationPanel
{
    const char *note;
    std::vector<ExcitationPanelCurve> curves;
    double xmin = -0.1, xmax = 0.105, ymin = 0, ymax = 0;
    bool symbols = false;
    // An x marker: centre and half-width (none when halfWidth is 0).
    double markerCentre = 0, markerHalfWidth = 0;
};

// The final nucleus's excitation window as the markers show it: centre and
// half-width of [L, U], U replaced by upperAlternative when it is negative;
// the half-width is at least 0.001.
void ExcitationWindowMarker(double L, double U, double upperAlternative, double &centre, double &halfWidth);

// The four panels from the cascade's plot copies of the final nucleus's first
// decay, with the window [L, U] (U < 0 takes upperAlternative).
std::vector<ExcitationPanel> ExcitationPanels(const EvaporationCascade &cascade, double L, double U,
                                              double upperAlternative);

// ---- The search for initial prefragments ----

// The candidates between a final nucleus (Zf, Nf) and the beam (Zb, Nb).
struct PrefragmentGrid
{
    int Zf = 0, Nf = 0, Zb = 0, Nb = 0;
    // (Zb - Zf + 1) (Nb - Nf + 1); 0 when the final nucleus lies above the beam.
    int Count() const;
    int Index(int Z, int N) const { return (Zb - Z) + (Nb - N) * (Zb - Zf + 1); }
};

struct PrefragmentSearchResult
{
    PrefragmentGrid grid;
    ChartCells cells;                  // all candidates, by cell index, value 0 until evaluated
    double sum = 0, sumN = 0, sumZ = 0; // S, sum (N - Nf) v, sum (Z - Zf) v
    int bestZ = -1, bestN = -1;
    double bestValue = 0;
    double meanDZ = -1, meanDN = -1; // SZ / S and SN / S, -1 when S is 0
    int evaluated = 0;               // candidates counted (the beam is not)
    int cascades = 0;                // cascades run
    bool stopped = false;
    bool done = false; // false when the final nucleus is above the beam or is the beam
};

// The excitation window that gates a candidate's cascade for the current
// model (EvapMethod): [max(mean - 1.1775 w, 0), mean + 1.1775 w]; false when
// the cascade is not to run (w < 0, mean <= 0 or cs <= 0). cs is the abrasion
// cross section times the combinatorial factor, set to 0 when models 1..3
// give no positive mean.
bool PrefragmentExcitationGate(const Celement &candidate, double &cs, double &low, double &high);

// Hooks of the search: the cascade of a candidate (tests count them), the
// clock in whole seconds, the remaining-time label.
struct PrefragmentSearchHooks
{
    // Runs the cascade of the candidate down to Zf with the window and returns
    // the residue cross section of the final nucleus (mb), 0 when the cascade
    // does not hold it. Empty: a mode-1 EvaporationCascade run with the
    // initial cross section code -776 and the gaussian shape.
    std::function<double(const Celement &candidate, const Celement &finalNucleus, double low, double high)>
        cascade;
    std::function<long long()> seconds;
    // The progress parent of each candidate's cascade (the calculator's
    // window): the cascade shows its own gauge under it; none without.
    QObject *progressParent = nullptr;
    // The nucleus that holds the candidate under evaluation (the calculator's
    // initial nucleus, which the caller saves and restores); a local one
    // without.
    Celement *candidate = nullptr;
    // Makes the search's own gauge (the calculator makes one under its
    // window); Gui()'s without.
    std::function<ProgressGauge *()> newGauge;
};

// Walks Z from Zb down to Zf and N from Nf up to Nb, skips the beam, and
// evaluates every candidate; a gauge from Gui() shows "it remains hh:mm:ss"
// from the third candidate on and its Cancel (or the stop flag) ends the walk.
PrefragmentSearchResult SearchInitialPrefragments(const Celement &finalNucleus, const Celement &beam,
                                                  const PrefragmentSearchHooks &hooks = {});

// "it remains %02d:%02d:%02d" for k evaluated of M after elapsed seconds.
QString RemainingTimeLabel(long long elapsed, int M, int k);

// Line 0 of the prefragment window after the common line.
QString PrefragmentInfoLine(const QString &line0, const PrefragmentSearchResult &r);

// The log: caption and information lines without markup, the table of the
// positive cells by decreasing value (ties by cell index).
QString PrefragmentLogText(const QString &caption, const QString infoLines[3], const PrefragmentSearchResult &r);
