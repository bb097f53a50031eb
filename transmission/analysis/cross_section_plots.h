// The production cross sections of the current mechanism over a band of
// nuclei: one curve per family, row and method (rows of one chart quantity,
// running along another), the summaries per row, a map of cells on the chart
// of nuclides, the comparison with the user's cross-section list and the
// information lines. Only numbers here; plots/ draws the window.
//
// Mechanisms (options' Reaction): 0 fragmentation (six models), 1 fusion
// residues, 2 fusion-fission, 3 Coulomb fission, 4..6 abrasion-fission.
// Families: one, except for the abrasion-fission region 4, where each
// enabled class (low, middle, high) and their sum ("W.average") is one.
#pragma once

#include "core/distributions/distribution.h"
#include "core/distributions/nuclide_axes.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Ccross;
class Celement;
class FissionCS;
class FissionCompare;
class QObject;

// Cells of a chart map: centre, half-widths and value. Grows as needed, so
// that no nucleus of a band is dropped; At checks its index.
class PlotCellList
{
public:
    struct Cell
    {
        double x, y, halfX, halfY, value;
    };
    void Add(double x, double y, double halfX, double halfY, double value);
    int Count() const { return static_cast<int>(cells.size()); }
    const Cell &At(int i) const { return cells.at(static_cast<std::size_t>(i)); }
    // Column arrays for the plot window.
    std::vector<double> Column(int field) const; // 0 x, 1 y, 2 halfX, 3 halfY, 4 value

private:
    std::vector<Cell> cells;
};

// Where the values come from; the default asks the cross-section dispatcher
// and the user list. A derived source stands in for tests.
class CrossSectionSource
{
public:
    virtual ~CrossSectionSource() = default;
    // The model value (mb) of the nucleus; -777 for none. afClass: the
    // abrasion-fission class 0..2 (-1 for the other mechanisms); method: the
    // fragmentation model.
    virtual double Model(const Celement &nucleus, int mechanism, int method, int afClass, bool initial);
    // The user list's cross section (-777 when absent) and its error.
    virtual double User(const Celement &nucleus, int mechanism, double &error);
    // The model value of a list entry for the comparison; false when the
    // object that would give it does not exist.
    virtual bool ListModel(const Ccross &entry, int mechanism, int afClass, double &value);
};

struct CrossSectionPlotRequest
{
    int mechanism = 0;
    int type = 0;       // T: the row quantity (0..4) or a summary type (5..8)
    int functionOf = 2; // X: the quantity along a row
    ParityRange rows;   // the rows' limits with the parity filter; option = method
    int region = 3;     // abrasion-fission: 0..2 one class, 3 weighted sum, 4 every class
    bool differential = false; // Coulomb fission: the typed differential cross section
    bool initial = false;      // cross sections before de-excitation
    bool twoDimensional = false;
    QString modelNames[6];     // the fragmentation models' names
    QString fusionCode;        // the fusion code's name
    double energyRange[5] = {0, 0, 0, 0, 0}; // of the Coulomb-fission dialog
    double differentialCS = 0, differentialExcitation = 0; // remembered for line 1 of a differential plot
};

struct CrossSectionCurve
{
    QString name;
    std::unique_ptr<distribution> values; // null: the row holds no known nucleus
    std::unique_ptr<distribution> errors; // the user list's errors, or null
    double scale = 0;                      // not above 0: not shown
    int family = 0, row = 0, method = 0;   // method: the index among all methods
};

struct CrossSectionComparison
{
    bool shown = false;
    int k = 0, n = 0;
    double chiCurve = 0, chiList = 0, logCurve = 0, logList = 0;
};

struct CrossSectionPlot
{
    int mechanism = 0;
    int kind = 1; // 25 for the map
    QString title;
    QString mechanismText;
    int families = 1, rowCount = 0;
    std::vector<int> methods; // the plotted methods
    int userMethod = -1;      // U, or -1
    std::vector<CrossSectionCurve> curves;
    std::vector<CrossSectionCurve> summaries; // T 5..8
    PlotCellList cells;
    bool twoDimensional = false, summary = false;
    double rect[4] = {0, 1000, 1000, 0};
    int yMode = 0;
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
    bool logY = true;
    QString valueUnit = QStringLiteral("mb");
    QString xTitle, yTitle;
    int axes[2] = {0, 2}; // chart quantities of x and y of the map
    double xMarker = 0, yMarker = 0;
    QString info[3];
    CrossSectionComparison fit;
    bool stopped = false;
    // Mechanism 3: the cross section and excitation energy of line 1, to be
    // remembered for the next differential plot.
    double shownCS = 0, shownExcitation = 0;
};

// The methods of a mechanism (M, with the user method U counted) and U (-1
// without); M 0 for the mechanisms 8 to 11.
int CrossSectionMethodCount(int mechanism, int &userMethod);
// The abrasion-fission classes enabled in the options (bits 0 low, 1
// middle, 2 high).
int EnabledAbrasionFissionClasses();

// The mechanism's text of the title and the information lines (the region
// for abrasion-fission), and the window title "%sCross sections (%s)" with
// "Diff." for a differential Coulomb-fission plot, else " ".
QString CrossSectionMechanismText(const CrossSectionPlotRequest &request);
QString CrossSectionPlotTitle(const CrossSectionPlotRequest &request);

// Runs the main loop and builds what the window shows. progress(percent) is
// called once per curve (events run there); the stop flag ends the loop,
// except inside an abrasion-ablation point of an all-methods plot, where it
// only drops that model (AA_show 0). CalculationState is 2 while computing,
// 0 after a stop; the caller sets 1 when the window is built. The current
// fragment is not touched. No rows: rowCount 0 and nothing built.
CrossSectionPlot ComputeCrossSectionPlot(const CrossSectionPlotRequest &request, CrossSectionSource &source,
                                         const std::function<void(int)> &progress = {});

// The fission tables a plot of mechanisms 2 to 6 reads, made before its main
// loop and held fixed while it runs (FisDeexcitFunctionPoints 3 for 2 and
// 3). Coulomb fission installs fresh objects in the dispatcher's place, made
// for the excitation (MeV) and cross section (mb) given (0: from the
// electromagnetic excitation behind half the target). Abrasion-fission asks
// for the tables of the region's classes. The destructor puts back the
// option and the dispatcher's own Coulomb-fission objects and deletes the
// fresh ones. Ready is false when the stop flag went up while preparing.
// Without coarse, FisDeexcitFunctionPoints is left as the user set it (the
// fragment-kinematics plots).
class FissionPlotScope
{
public:
    FissionPlotScope(QObject *parent, int mechanism, int region, double excitation, double sigma,
                     bool coarse = true);
    ~FissionPlotScope();
    FissionPlotScope(const FissionPlotScope &) = delete;
    FissionPlotScope &operator=(const FissionPlotScope &) = delete;
    bool Ready() const { return ready; }

private:
    int mechanism;
    bool ready = true;
    bool pointsSaved = false;
    int savedPoints = 0;
    FissionCS *savedTable = nullptr, *freshTable = nullptr;
    FissionCompare *savedConditions = nullptr, *freshConditions = nullptr;
};
