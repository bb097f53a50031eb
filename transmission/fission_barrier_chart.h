// The fission barrier at L = 0 over an area of the chart of nuclides,
// without any window: one barrier model, all seven models on one row, or the
// difference between two models, as curves (one per row) or as the cells of
// a chart map. The barrier options are used as they stand.
#pragma once

#include "core/distributions/distribution.h"
#include "core/distributions/nuclide_axes.h"

#include <QString>

#include <functional>
#include <vector>

// The data-set index that stands for all seven models.
constexpr int BarrierAllModels = 7;

struct BarrierChartChoice
{
    int rowKind = 0;    // the row quantity (0 Z, 1 A, 2 N, 3 N-Z, 4 N-2Z)
    int columnKind = 1; // the quantity along a row
    ParityRange rows;   // first..last with its parity filter
    int difference = 0; // 1: the first data set minus the second
    int setA = 0, setB = 2; // barrier models 0..6, or BarrierAllModels
    int decayFilter = 0;    // k > 0: only nuclei of decay-mode code k - 1
    bool chartMap = false;
};

struct BarrierChartRow
{
    int value = 0;      // the row's value of the row quantity
    int model = -1;     // the row's model in all-models mode, else -1
    int first = 0;      // first position with a known nucleus
    int end = 0;        // one past the last (its point carries no value)
    distribution curve; // positions first..end; -777 where no value
    QString legend;
};

struct BarrierChart
{
    bool allModels = false;
    std::vector<BarrierChartRow> rows;
    // Chart-map cells (only with chartMap): x the row value, y the position.
    std::vector<double> cellX, cellY, cellValue;
    // Ranges over the points with a value: for curves x over the positions
    // and y over the values, for the map x over the rows and y over the positions.
    bool anyValue = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int pairs = 0;     // difference: points where both models have a barrier
    double sigma = 0;  // sqrt(sum of squared differences / max(pairs - 1, 1))
    QString info[3];   // information lines; an empty one is not set
};

// progress (may be empty) receives 100 r / rows before row r.
void ComputeBarrierChart(const BarrierChartChoice &choice, BarrierChart &out,
                         const std::function<void(int)> &progress = {});
