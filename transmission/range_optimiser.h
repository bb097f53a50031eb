// The range optimiser of a gas cell: how thick, or how far tilted, an
// adjustable degrader must be so that as many fragments as possible come to
// rest in a stopper behind it. Scans of the degrader's thickness or tilt (and
// of a wedge's slope angle) that count, at every point, the rate arriving at
// the degrader (A), at the stopper (B) and the share f of B whose range in
// the stopper is not longer than the stopper; and the live estimate of the
// window: the rate at the degrader, the degrader thickness in which the
// setting fragment stops, and the thickness that would bring it to rest in
// the middle of the stopper.
//
// The scans work on an explicit context and change the chain while they run
// (the degrader's material, the retuned blocks' rigidities, the wedge);
// RangeChainKeeper puts it back. Everything runs in the GUI thread; after
// every point the scans read the stop flag and ask whether to stop. The main
// window stays usable during a scan: a scan ends at the first point after
// which one of its blocks (or, in the isotope scan, one of its rows) has left
// its place, and the working fragment is put back before every point.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class BLOCK;
class Compound;
class QObject;

// The window's inputs, kept for the program's lifetime and shared by every
// opening of the window; written to no file.
struct RangeOptimSettings
{
    double thicknessRange[2] = {0, 0};  // degrader thickness in its unit along the path; max = R_max
    double angleRange[2] = {0, 45};     // degrees
    double wedgeAngleRange[2] = {-5, 5}; // mrad
    int wedgeSteps = 15;                // intervals of the wedge axis, at least 2
    int steps = 180;                    // intervals of the degrader axis, at least 2
    int tuneOptics = 1;                 // retune the selecting blocks between degrader and stopper
    int varyAngle = 1;                  // 0 thickness varies, 1 inclination angle varies
    int stragglingMethod = 1;           // 0 one Gaussian convolution, 1 sum of N Gaussians
    int twoDimensional = 0;             // 1: degrader against wedge angle
};
RangeOptimSettings &RangeOptimiserSettings();

// A number of intervals as typed: below 2 (or not a number) gives 2.
int RangeScanSteps(int typed);
// The unit of the scanned thickness: the material's unit measured along the
// tilted path (0 um -> 2, 1 mg/cm2 -> 3, 4 mm -> 6, 5 g/cm2 -> 7).
int RangeScanUnit(int materialUnit);
// Point j of an axis of `steps` intervals from a to b.
double RangeScanPoint(double a, double b, int steps, int j);

struct RangeScanContext
{
    BLOCK *degrader = nullptr; // material block
    BLOCK *stopper = nullptr;  // material block behind the degrader
    BLOCK *wedge = nullptr;    // wedge block (two-dimensional scan)
    int varyAngle = 1;         // 0 thickness in scanUnit, 1 angle in degrees
    int scanUnit = 3;
    double scanMin = 0, scanMax = 0; // scanMin < scanMax
    int steps = 180;
    double wedgeMin = -5, wedgeMax = 5; // mrad
    int wedgeSteps = 15;
    bool tune = false; // retune the selecting blocks between degrader and stopper at every value
    int stragglingMethod = 1;
};

// What Calculate checks before a scan.
enum class RangeScanCheck {
    Ready,
    Nothing,      // no degrader or stopper, no rate, an empty range, no wedge in 2D: do nothing
    AngleTooLarge // angle mode with a maximum above 80 degrees
};
extern const char RangeAngleWarning[]; // "The angle should be\nless than 80 degrees!"
RangeScanCheck CheckRangeScan(const RangeScanContext &context, double intensity, bool twoDimensional);

// The enabled selecting blocks strictly between degrader and stopper, in beam order.
std::vector<BLOCK *> SelectingBlocksBetween(BLOCK *degrader, BLOCK *stopper);

// Sets the degrader to x: the thickness x in scanUnit (thickness mode) or
// the inclination angle x degrees, the thickness value in the material's
// current unit kept (angle mode).
void SetDegraderValue(const RangeScanContext &context, double x);
// With tune: every enabled selecting block between degrader and stopper takes
// its rigidity from upstream, in beam order.
void RetuneBetween(const RangeScanContext &context);

// One evaluation for result row `row` (-1: the working fragment): the row is
// carried through the chain as it is now; A its rate arriving at the
// degrader, B at the stopper, f the share of B that stops in the stopper.
struct RangeEvaluation
{
    double A = 0, B = 0, f = 0;
};
RangeEvaluation EvaluateRangeStopped(const RangeScanContext &context, int row);

// The working fragment becomes the setting fragment, computed afresh for the
// current mechanism through the chain as it is now.
void PrepareWorkingFragment();

// Progress (percent) of a running scan; may be empty.
using RangeScanProgress = std::function<void(int percent)>;
// After a point: true when the stop flag is up and the user confirms the stop
// ("Do you really want to cancel calculations?", title "Cancel?").
bool RangeScanStopConfirmed();

struct RangeScan1D
{
    std::vector<double> x;                   // steps + 1 degrader values
    std::vector<std::vector<double>> curves; // per curve, one value per point (0 where not computed)
    double runningMax = 0;
    int maxCurve = 0; // the curve the maximum is taken on
    double xMax = 0, yMax = 0;
    int evaluations = 0;
    bool stopped = false;
};
// The stopped-fragment scan of the working fragment: curves 0 f*B, 1 (1-f)*B,
// 2 A-B, 3 B, each clamped at 0; the running maximum of the unclamped values;
// x_max the peak centroid of curve 0 and y_max its value there.
RangeScan1D ScanRangeStopped(const RangeScanContext &context, const RangeScanProgress &progress);
extern const char *const RangeStoppedLegends[4];

// The isotope scan: the setting fragment computed into the result table (it
// becomes the current fragment), the table sorted for the stopper, then the
// first `count` rows scanned. Returns the number of rows to scan,
// min(rows, N_distributions); -1 when the table stays empty. settingRow
// receives the first row of the setting fragment with its charge states and
// the current mechanism (-1 when none). The maximum is taken on that row's
// curve when it is scanned, else on the first.
int PrepareIsotopeRows(const RangeScanContext &context, QObject *parent, int &settingRow);
RangeScan1D ScanRangeIsotopes(const RangeScanContext &context, int count, int settingRow,
                              const RangeScanProgress &progress);
// The first `count` rows carried again through the chain as it is now.
void RetransportRows(int count);

struct RangeScan2D
{
    std::vector<double> x, halfX, y, halfY, value; // (steps + 1) x (wedgeSteps + 1) cells, wedge index fastest
    double maximum = -1e50, xAtMax = 0, yAtMax = 0;
    int evaluations = 0;
    bool stopped = false;
};
// Degrader value against the wedge's slope angle (profile mode 0); the wedge
// gets its profile mode and angle back exactly.
RangeScan2D ScanRange2D(const RangeScanContext &context, const RangeScanProgress &progress);

// Keeps what a scan changes and puts it back on destruction: the degrader's
// material (thickness, angle, units), the rigidities of the selecting blocks
// between degrader and stopper (when tune), the wedge's profile mode and angle.
class RangeChainKeeper
{
public:
    explicit RangeChainKeeper(const RangeScanContext &context);
    ~RangeChainKeeper();
    RangeChainKeeper(const RangeChainKeeper &) = delete;
    RangeChainKeeper &operator=(const RangeChainKeeper &) = delete;

private:
    BLOCK *degrader;
    std::unique_ptr<Compound> material;
    std::vector<BLOCK *> tuned;
    BLOCK *wedge;
    int profileMode = 0;
    double wedgeAngle = 0;
};

// The window's live estimate for the setting fragment.
struct RangeIntensity
{
    double A = 0;         // rate arriving at the degrader (pps); 0 without a degrader
    double Rmax = 0;      // degrader thickness (scan unit) in which the fragment stops; 0 without
    bool backward = false; // a stopper was given and R_need is not 0
    double Rneed = 0;     // scan unit: range at the energy that rests in the middle of the stopper
    double backwardThickness = 0; // Rmax - Rneed
    int scanUnit = 3;
};
RangeIntensity EstimateRangeIntensity(BLOCK *degrader, BLOCK *stopper);
