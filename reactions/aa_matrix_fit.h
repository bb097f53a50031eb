// The grid analysis of the abrasion-ablation excitation-energy model: the
// energy coefficient (<E*> per abraded nucleon, EnergyCoef_CB1) and the width
// coefficient (SigmaCoef_CB1) are stepped over a rectangular grid; at every
// node the cascade is recomputed and compared with the user's measured cross
// sections (CalcCrossSectionFitQuality), and five measures of the agreement
// are kept, tabulated and summarised by their extremes.
#pragma once

#include "core/numerics/fit_statistics.h"
#include "core/numerics/min_max_tracker.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// The grid and the weights, as the data-fit settings hold them.
struct AAMatrixSettings
{
    double eMin = 10, eMax = 30;
    int eN = 11;
    double sMin = 4, sMax = 20;
    int sN = 9;
    double coef[4] = {3, 2, 0.5, 1}; // local chi-square, local log-difference, total chi-square, total log-difference
    int divide = 1;                  // above 0: each chi-square divided by its number of points
};

// The nodes: eN energies from eMin in steps dE (inner), sN widths from sMin
// in steps dS (outer). A step is (max - min) / (count - 1), the divisor 1
// below two nodes, and 1 when it comes out below 1e-10.
// The steps of each axis of the grid: at most 999 (the option file and the
// data-fit dialog hold them to this).
constexpr int AAMatrixMaxSteps = 999;

struct AAMatrixGrid
{
    double eMin = 0, sMin = 0, eMax = 0, sMax = 0, dE = 1, dS = 1;
    int eN = 0, sN = 0;

    explicit AAMatrixGrid(const AAMatrixSettings &settings);
    int Total() const { return eN * sN; }
    double Energy(int j) const { return eMin + j * dE; }
    double Sigma(int i) const { return sMin + i * dS; }
    // The array index of width i and energy j.
    int Index(int i, int j) const { return i + j * sN; }
};

constexpr int AAMatrixMeasureCount = 5;
// "Chi2 Local", "LogDif local", "Chi2 Total", "LogDif Total", "Combined".
extern const char *const AAMatrixMeasureNames[AAMatrixMeasureCount];
// The value of every measure at a node without a usable comparison.
constexpr double AAMatrixInvalid = -777;

// The four unweighted terms ln(1 + hL chiL), lambdaL, ln(1 + hT chiT),
// lambdaT (h = 1 / max(n, 1) when divide > 0, else 1), and the five
// measures: each term times its weight, then their sum. False, with every
// measure AAMatrixInvalid, when either chi-square is not above 0.
bool AAMatrixMeasures(const FitStatistics &statistics, const AAMatrixSettings &settings, double terms[4],
                      double measures[AAMatrixMeasureCount]);

// The node table's header and one row (node counted from 1).
extern const char *const AAMatrixTableHeader;
QByteArray AAMatrixTableRow(int node, double energy, double sigma, const FitStatistics &statistics,
                            const double terms[4], double combined);
// The summary: its header and one line per measure with the smallest value,
// its energy and width, the largest value, the spread and the relative spread.
QByteArray AAMatrixSummary(const MinMaxTracker trackers[AAMatrixMeasureCount]);

class AAMatrixScan
{
public:
    enum Result { Completed, Stopped, FileError, WriteError };

    explicit AAMatrixScan(const AAMatrixSettings &settings);

    // Called before every node from the second on with the number of nodes
    // done so far; false stops the scan there (the stop flag is raised).
    std::function<bool(int done)> progress;
    // Called once both files are created, before the first node.
    std::function<void()> started;

    // Creates both files (FileError, both closed and nothing computed, when
    // either cannot be), then scans with UnattendedRunFlag set and the
    // cascade taken down to lastZ without asking. The model's two
    // coefficients, the user list's ShowCSinPlot and Chi2 switches, the
    // run flag and the last-Z state are put back afterwards, also after a
    // stop; the summary is written from the nodes done; the stop flag is
    // cleared at the end. WriteError when a file was not written whole.
    Result Run(const QString &tablePath, const QString &summaryPath, int lastZ);

    AAMatrixSettings settings;
    AAMatrixGrid grid;
    // By array index (AAMatrixGrid::Index): the node's energy and width, half
    // the steps, and the five measures (AAMatrixInvalid where not valid or
    // not reached).
    std::vector<double> energy, sigma, halfE, halfS;
    std::vector<double> measure[AAMatrixMeasureCount];
    MinMaxTracker trackers[AAMatrixMeasureCount];
    int nodesDone = 0;  // nodes whose comparison ran
    int validNodes = 0; // of them, rows written
};
