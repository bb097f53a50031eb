// Mass systematics of the fragments over a band of the chart of nuclides,
// without any window: the Q values of the reaction with and without the
// target nucleus, less the chosen odd-even terms, and three binding-energy
// differences (index 0 Q_gg, 1 Q_g, 2 dBE, 3 dBE_sn, 4 dBE_sn18); either
// one curve per row or the cells of a chart map, and, for projectile
// fragmentation, the production cross sections against the systematics
// value. Only numbers here; plots/ draws the windows.
#pragma once

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/nuclide_axes.h"
#include "transmission/analysis/cross_section_plots.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Celement;

constexpr int SystematicsCount = 5;
// Window titles, curve names and axis titles of the five quantities.
extern const char *const SystematicsTitles[SystematicsCount];
extern const char *const SystematicsCurveNames[SystematicsCount];
extern const char *const SystematicsAxisTitles[SystematicsCount];
// The window title of the cross sections against a quantity:
// "X-sections (Projectile Fragmentation) vs. " and the quantity's title.
QString SystematicsVsCSTitle(int quantity);

// The value (MeV) of the quantity for the nucleus and its error; -777 for
// none. The odd-even switches count for Q_gg and Q_g only.
double SystematicsValue(int quantity, const Celement &nucleus, bool neutron, bool proton, double *error);

// Where the masses come from, for the information lines: "Calculation:
// &nbsp; " and the formula, or "Database: &nbsp;" and the table (the user
// file's name in parentheses) with " + LDM" and the variant.
QString MassSourceText(const char *afterDatabase);

struct SystematicsRequest
{
    int quantity = 0;   // 0..4
    int type = 0;       // T: the row quantity
    int functionOf = 2; // X: the quantity along a row
    ParityRange rows;
    bool neutron = false, proton = false;
    bool twoDimensional = false;
};

struct SystematicsCurve
{
    QString legend;
    int row = 0;
    std::unique_ptr<distribution> values; // null: no known nucleus in the row
    std::unique_ptr<distribution> errors;
};

struct SystematicsPlot
{
    int kind = 1; // 25 for the map
    QString title, yTitle;
    std::vector<SystematicsCurve> curves;
    PlotCellList cells;
    // Extremes of the points with a value, the last running value of a row
    // (one past its last known nucleus) left out: curves over the running
    // values and the values, the map over the rows and the running values.
    bool anyValue = false;
    double runMin = 1000, runMax = -1000, valueMin = 1e45, valueMax = -1e45;
    double rowMin = 1000, rowMax = -1000;
    // The beam's chart coordinates: x its value along a row (its row value
    // on the map), y its running value on the map.
    int beamX = 0, beamY = 0;
    QString info[3];
};

// progress (may be empty) receives the per-cent of points done; it does not stop the loop.
SystematicsPlot ComputeSystematicsPlot(const SystematicsRequest &request,
                                       const std::function<void(int)> &progress = {});

struct SystematicsVsCSRequest
{
    int quantity = 0;
    int type = 0, functionOf = 2;
    ParityRange rows; // option: the cross-section method (6 the user file when offered)
    bool neutron = false, proton = false;
    bool userMethod = false; // option 6 is the user's cross-section file
    QString modelNames[6];
};

struct SystematicsVsCSCurve
{
    QString legend;
    std::unique_ptr<distribution2> values; // x the systematics value, y the cross section; -777 both: no point
    std::unique_ptr<distribution2> errors; // the user file's errors, or null
    double weight = 1;                     // not above 0: not shown
};

struct SystematicsVsCSPlot
{
    QString title, xTitle;
    std::vector<SystematicsVsCSCurve> curves;
    bool stopped = false;
    bool anyPoint = false;
    double xMin = 1000, xMax = -1000, csMin = 1e15, csMax = 0;
    bool logX = false;
    QString info[3];
};

// The production cross sections of mechanism 0 against the systematics.
// progress (may be empty) is called before every curve (events may run
// there). The stop flag, after a model value: the first raise is cleared,
// the point dropped, and with the abrasion-ablation model no further
// abrasion-ablation value is computed; a raise after that first one, seen
// after a point or at the end of a curve (or any raise with the user file),
// ends the loops with what was computed (stopped, the flag cleared).
// CalculationState is 2 while computing, 0 after such an end, else 1.
SystematicsVsCSPlot ComputeSystematicsVsCSPlot(const SystematicsVsCSRequest &request, CrossSectionSource &source,
                                               const std::function<void(int)> &progress = {});
