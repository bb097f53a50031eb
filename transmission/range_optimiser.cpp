/*
 * Steps a degrader through a grid of thicknesses or tilts, and if asked a wedge through slope
 * angles, and finds at each point how much of a fragment's rate comes to rest in the stopper. A
 * point is set on the chain first, the blocks between are retuned next, and only then is the
 * fragment transported, because the evaluation reads the chain as it stands. The code shares
 * global state: the block chain, the working row, the result table, the reaction option and the
 * stop flag. A scan leaves the degrader at its last point, so a RangeChainKeeper must be built
 * before it and outlive it.
 */
#include "transmission/range_optimiser.h"

#include "core/distributions/distribution.h"
#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/block_wedge.h"
#include "optics/calculated_fragment.h"
#include "transmission/fragment_driver.h"
#include "transmission/range_distribution.h"
#include "transmission/result_table.h"
#include "transmission/tuning.h"

#include <algorithm>
#include <cmath>

const char RangeAngleWarning[] = "The angle should be\nless than 80 degrees!";

// Entry k labels curve k of ScanRangeStopped, so the order here must match the array v filled
// there.
const char *const RangeStoppedLegends[4] = {
    "(B-C) stopped in THIS detector",
    "(C)   yield after THIS detector ",
    "(A-B) stopped before THIS detector",
    "(B)   yield before THIS detector",
};

RangeOptimSettings &RangeOptimiserSettings()
{
    static RangeOptimSettings settings;
    return settings;
}

int RangeScanSteps(int typed)
{
    return std::max(typed, 2);
}

int RangeScanUnit(int materialUnit)
{
    // Setting bit 1 leaves a unit already measured along the path as it is: 6 (binary 110) stays
    // 6, while 4 (100) becomes 6.
    return (materialUnit & 7) | 2;
}

double RangeScanPoint(double a, double b, int steps, int j)
{
    // Point 0 is a itself and point `steps` is b, so an axis has steps + 1 points; from 0 to 45 in
    // 180 steps, j = 60 gives 15. steps must not be 0.
    return a + j * (b - a) / steps;
}

RangeScanCheck CheckRangeScan(const RangeScanContext &c, double intensity, bool twoDimensional)
{
    // Written as !(intensity > 0) so that a NaN rate is refused together with zero and negative
    // ones; the range tests below treat NaN limits the same way.
    if (!c.degrader || !c.stopper || !(intensity > 0)) return RangeScanCheck::Nothing;
    if (twoDimensional && !c.wedge) return RangeScanCheck::Nothing;
    if (!(c.scanMin < c.scanMax)) return RangeScanCheck::Nothing;
    if (twoDimensional && !(c.wedgeMin < c.wedgeMax)) return RangeScanCheck::Nothing;
    // Exactly 80 degrees still passes. The test comes last, so an empty range gives Nothing rather
    // than the angle warning.
    if (c.varyAngle == 1 && c.scanMax > 80) return RangeScanCheck::AngleTooLarge;
    return RangeScanCheck::Ready;
}

std::vector<BLOCK *> SelectingBlocksBetween(BLOCK *degrader, BLOCK *stopper)
{
    std::vector<BLOCK *> blocks;
    if (!degrader || !stopper) return blocks;
    // Starting at the block after the degrader and stopping at the stopper keeps both ends out. If
    // the stopper is not met, the walk runs to the end of the chain.
    for (BLOCK *b = BLOCK::NextEnabled(degrader); b && b != stopper; b = BLOCK::NextEnabled(b))
        if (b->IsSelecting()) blocks.push_back(b);
    return blocks;
}

void SetDegraderValue(const RangeScanContext &c, double x)
{
    if (!c.degrader || !c.degrader->material) return;
    if (c.varyAngle == 0)
        c.degrader->material->SetThickness(x, c.scanUnit);
    else
        c.degrader->material->SetAngle(x);
}

void RetuneBetween(const RangeScanContext &c)
{
    if (!c.tune) return;
    // Beam order matters: a block takes its rigidity from what lies upstream, so an earlier block
    // must have its new value before a later one is set.
    for (BLOCK *b : SelectingBlocksBetween(c.degrader, c.stopper)) SetBrhoFromUpstream(b);
}

RangeEvaluation EvaluateRangeStopped(const RangeScanContext &c, int row)
{
    RangeEvaluation e;
    distribution range(-1, 0, -1);
    e.f = CalcRangeDistributionInBlock(c.stopper, row, &range, &e.B, 1, 1, c.stragglingMethod);
    // Comes after the call above, whose transport leaves the row with the transmissions of the
    // present chain; A and B then belong to the same degrader setting.
    e.A = RateUpToBlock(c.degrader, row, false);
    return e;
}

void PrepareWorkingFragment()
{
    if (!SettingFragment || !OptionsRecord) return;
    // The row is allocated once and then overwritten in place, so pointers to it stay valid across
    // calls.
    if (!WorkingRow) WorkingRow = new Ccalc(*SettingFragment);
    *WorkingRow = *SettingFragment;
    // The copy brings the setting fragment's own mechanism along; the current one has to replace
    // it before the transport uses it.
    WorkingRow->SetReaction(OptionsRecord->Reaction);
    WorkingRow->Transport(nullptr, nullptr, 0, true, true);
}

bool RangeScanStopConfirmed()
{
    // The flag is tested first, so the question appears only after a stop was requested and not at
    // every point.
    if (!StopRequested()) return false;
    return Gui().AskQuestion("Cancel?", "Do you really want to cancel calculations?", false,
                             QuestionAnswer::Yes) == QuestionAnswer::Yes;
}

namespace {

// Compares addresses and never dereferences the argument, so it can be asked about a block that
// may have been deleted. A null pointer gives false.
bool InChain(const BLOCK *block)
{
    for (BLOCK *b = FirstBlock; b; b = b->next)
        if (b == block) return true;
    return false;
}

// The blocks a scan works on are still those of the chain, in their order:
// the main window stays usable during a scan.
bool ChainIntact(const RangeScanContext &c)
{
    // Membership is tested before anything is read through the pointers. A null wedge is accepted,
    // since only the two-dimensional scan needs one.
    if (!InChain(c.degrader) || !InChain(c.stopper) || (c.wedge && !InChain(c.wedge))) return false;
    return BLOCK::IsBefore(c.degrader, c.stopper) && c.degrader->material && c.stopper->material;
}

std::vector<double> Axis(double a, double b, int steps)
{
    std::vector<double> x(static_cast<size_t>(steps) + 1);
    for (int j = 0; j <= steps; ++j) x[static_cast<size_t>(j)] = RangeScanPoint(a, b, steps, j);
    return x;
}

// The peak centroid of a curve on the degrader axis and its value there.
void PeakOf(const RangeScanContext &c, const std::vector<double> &curve, double &xMax, double &yMax)
{
    // The curve must hold steps + 1 values, one per grid point with both ends included.
    distribution d(c.scanMin, c.scanMax, c.steps);
    std::copy(curve.begin(), curve.end(), d.values);
    // The values were written directly, so the statistics must be renewed before the peak is
    // sought.
    d.ResetStatistics();
    xMax = d.PeakCentroid(1);
    // The centroid can fall between two grid points, hence the interpolation.
    yMax = d.Interpolate(xMax, 0, false);
}

// The working fragment as prepared for a scan, put back before every point:
// the main window may compute another fragment into the working row while
// the scan lets events run.
class PreparedWorkingRow
{
public:
    PreparedWorkingRow()
    {
        // The full transport is done once here; Put afterwards only copies its result back.
        PrepareWorkingFragment();
        if (WorkingRow) row = std::make_unique<Ccalc>(*WorkingRow);
    }
    void Put() const
    {
        if (!row) return;
        if (!WorkingRow) WorkingRow = new Ccalc(*row);
        *WorkingRow = *row;
    }

private:
    std::unique_ptr<Ccalc> row;
};

// The rows an isotope scan works on are still in their places.
bool RowsIntact(const std::vector<Ccalc *> &rows)
{
    // The length is checked first so that the loop reads only occupied places: three rows need
    // ResultTableLast of at least 2.
    if (ResultTableLast + 1 < static_cast<int>(rows.size())) return false;
    for (size_t i = 0; i < rows.size(); ++i)
        if (ResultTable[i] != rows[i]) return false;
    return true;
}

void Report(const RangeScanProgress &progress, int percent)
{
    // Calling an empty std::function would throw, so a scan without a progress display is caught
    // here.
    if (progress) progress(percent);
}

} // namespace

RangeScan1D ScanRangeStopped(const RangeScanContext &c, const RangeScanProgress &progress)
{
    RangeScan1D s;
    s.x = Axis(c.scanMin, c.scanMax, c.steps);
    s.curves.assign(4, std::vector<double>(s.x.size(), 0.0));
    if (!ChainIntact(c)) return s;
    const PreparedWorkingRow prepared;
    // Thickness mode never sets the angle, so an earlier tilt would stay in force for the whole
    // scan. In angle mode the first point overwrites this 0.
    c.degrader->material->SetAngle(0);
    for (int j = 0; j <= c.steps; ++j) {
        SetDegraderValue(c, s.x[static_cast<size_t>(j)]);
        RetuneBetween(c);
        prepared.Put();
        const RangeEvaluation e = EvaluateRangeStopped(c, -1);
        ++s.evaluations;
        // With A = 10, B = 8 and f = 0.25 the values are 2 stopped, 6 passing on, 2 lost before
        // the stopper and 8 arriving.
        const double v[4] = {e.f * e.B, (1 - e.f) * e.B, e.A - e.B, e.B};
        for (int k = 0; k < 4; ++k) {
            s.curves[static_cast<size_t>(k)][static_cast<size_t>(j)] = std::max(v[k], 0.0);
            s.runningMax = std::max(s.runningMax, v[k]);
        }
        Report(progress, 100 * j / c.steps);
        // The question can let events run that change the chain, so the chain is tested after it
        // and before the next point touches the degrader.
        if (RangeScanStopConfirmed() || !ChainIntact(c)) {
            s.stopped = true;
            break;
        }
    }
    // Cleared after the loop, otherwise a leftover request would bring up the question at the
    // first point of the next scan.
    StopFlag = 0;
    PeakOf(c, s.curves[0], s.xMax, s.yMax);
    return s;
}

int PrepareIsotopeRows(const RangeScanContext &c, QObject *parent, int &settingRow)
{
    // Set before the early returns, so the caller gets -1 on every path that finds no row.
    settingRow = -1;
    if (!SettingFragment || !CurrentFragment || !OptionsRecord) return -1;
    *CurrentFragment = *SettingFragment;
    TransmitFragment(parent, 0, false);
    if (ResultTableLast < 0) return -1;
    const double wanted = OptionsRecord->N_distributions;
    // The option is a double, and converting one outside the range of int is undefined, so it is
    // clamped first: 2.7 gives 2, -3 gives 0, infinity gives 0.
    const int limit = std::isfinite(wanted) ? static_cast<int>(std::max(0.0, std::min(wanted, 1e9))) : 0;
    const int count = std::min(ResultTableLast + 1, limit);
    SortResultsByRateAtBlock(c.stopper, OptionsRecord->PlotSortSwitch != 0);
    // Searched after the sort, because sorting moves the rows. All rows are searched, so the index
    // can lie beyond the returned count; ScanRangeIsotopes then falls back to curve 0.
    for (int i = 0; i <= ResultTableLast; ++i)
        if (ResultTable[i]->MatchStates(*SettingFragment, OptionsRecord->Reaction, 0)) {
            settingRow = i;
            break;
        }
    return count;
}

RangeScan1D ScanRangeIsotopes(const RangeScanContext &c, int count, int settingRow,
                              const RangeScanProgress &progress)
{
    RangeScan1D s;
    s.x = Axis(c.scanMin, c.scanMax, c.steps);
    count = std::max(0, std::min(count, ResultTableLast + 1));
    s.curves.assign(static_cast<size_t>(count), std::vector<double>(s.x.size(), 0.0));
    s.maxCurve = settingRow >= 0 && settingRow < count ? settingRow : 0;
    // Leaving on count 0 also protects the access to curves[maxCurve] at the end.
    if (!ChainIntact(c) || count == 0) return s;
    // A snapshot of the row pointers; RowsIntact compares the table with it after each degrader
    // value.
    const std::vector<Ccalc *> rows(ResultTable, ResultTable + count);
    c.degrader->material->SetAngle(0);
    for (int j = 0; j <= c.steps; ++j) {
        SetDegraderValue(c, s.x[static_cast<size_t>(j)]);
        for (int i = 0; i < count; ++i) {
            // Retuned once per degrader value, before the first row, so that all isotopes of a
            // point see the same rigidities.
            if (i == 0) RetuneBetween(c);
            const RangeEvaluation e = EvaluateRangeStopped(c, i);
            ++s.evaluations;
            const double v = e.f * e.B;
            s.curves[static_cast<size_t>(i)][static_cast<size_t>(j)] = std::max(v, 0.0);
            s.runningMax = std::max(s.runningMax, v);
        }
        Report(progress, 100 * j / c.steps);
        if (RangeScanStopConfirmed() || !ChainIntact(c) || !RowsIntact(rows)) {
            s.stopped = true;
            break;
        }
    }
    StopFlag = 0;
    PeakOf(c, s.curves[static_cast<size_t>(s.maxCurve)], s.xMax, s.yMax);
    return s;
}

void RetransportRows(int count)
{
    if (!OptionsRecord) return;
    const int saved = OptionsRecord->Reaction;
    for (int i = 0; i < count && i <= ResultTableLast; ++i) {
        Ccalc *row = ResultTable[i];
        // The option is set to the row's own mechanism for its transport, as rows of one table can
        // differ in it; the saved value goes back after the loop.
        OptionsRecord->Reaction = row->GetReaction();
        row->Transport(nullptr, nullptr, 0, true, false);
    }
    OptionsRecord->Reaction = saved;
}

RangeScan2D ScanRange2D(const RangeScanContext &c, const RangeScanProgress &progress)
{
    RangeScan2D s;
    auto *wedge = dynamic_cast<BLOCK_Wedge *>(c.wedge);
    const size_t M = (static_cast<size_t>(c.steps) + 1) * (static_cast<size_t>(c.wedgeSteps) + 1);
    for (auto *v : {&s.x, &s.halfX, &s.y, &s.halfY, &s.value}) v->assign(M, 0.0);
    const double hx = (c.scanMax - c.scanMin) / c.steps / 2, hy = (c.wedgeMax - c.wedgeMin) / c.wedgeSteps / 2;
    // Cells not computed after a stop keep their grid place with the value 0.
    for (int i = 0; i <= c.steps; ++i)
        for (int j = 0; j <= c.wedgeSteps; ++j) {
            // One degrader value fills wedgeSteps + 1 neighbouring cells: with 15 wedge steps, i =
            // 2 and j = 3 give cell 35.
            const size_t k = static_cast<size_t>(i) * (static_cast<size_t>(c.wedgeSteps) + 1) + j;
            s.x[k] = RangeScanPoint(c.scanMin, c.scanMax, c.steps, i);
            s.y[k] = RangeScanPoint(c.wedgeMin, c.wedgeMax, c.wedgeSteps, j);
            s.halfX[k] = hx;
            s.halfY[k] = hy;
        }
    if (!wedge || !ChainIntact(c)) return s;
    const int mode = wedge->ProfileMode;
    const double angle = wedge->WedgeAngleValue;
    wedge->SetProfileMode(BLOCK_Wedge::WedgeMode);
    // Built after the switch to wedge mode, so the prepared row is transported through the wedge
    // as the scan uses it.
    const PreparedWorkingRow prepared;
    for (int i = 0; i <= c.steps && !s.stopped; ++i) {
        Report(progress, 100 * i / c.steps);
        SetDegraderValue(c, s.x[static_cast<size_t>(i) * (static_cast<size_t>(c.wedgeSteps) + 1)]);
        RetuneBetween(c);
        for (int j = 0; j <= c.wedgeSteps; ++j) {
            const size_t k = static_cast<size_t>(i) * (static_cast<size_t>(c.wedgeSteps) + 1) + j;
            wedge->WedgeAngleValue = s.y[k];
            prepared.Put();
            const RangeEvaluation e = EvaluateRangeStopped(c, -1);
            ++s.evaluations;
            s.value[k] = e.f * e.B;
            // The start value of -1e50 lets the first cell set the maximum even when its rate is
            // 0; of equal cells the first one is kept.
            if (s.value[k] > s.maximum) {
                s.maximum = s.value[k];
                s.xAtMax = s.x[k];
                s.yAtMax = s.y[k];
            }
            if (RangeScanStopConfirmed() || !ChainIntact(c)) {
                // Also ends the outer loop through its condition; the break alone would leave only
                // the wedge loop.
                s.stopped = true;
                break;
            }
        }
    }
    StopFlag = 0;
    // The wedge may have left the chain during the scan.
    if (InChain(c.wedge)) {
        wedge->WedgeAngleValue = angle;
        wedge->SetProfileMode(mode);
    }
    return s;
}

RangeChainKeeper::RangeChainKeeper(const RangeScanContext &c) : degrader(c.degrader), wedge(c.wedge)
{
    // A full copy, so the later changes of thickness and angle do not reach it.
    if (degrader && degrader->material) material = std::make_unique<Compound>(*degrader->material);
    if (c.tune) tuned = SelectingBlocksBetween(c.degrader, c.stopper);
    for (BLOCK *b : tuned)
        if (auto *o = dynamic_cast<BLOCK_Optic *>(b)) o->SaveSetting();
    if (auto *w = dynamic_cast<BLOCK_Wedge *>(wedge)) {
        profileMode = w->ProfileMode;
        wedgeAngle = w->WedgeAngleValue;
    }
}

RangeChainKeeper::~RangeChainKeeper()
{
    // Blocks deleted while the scan ran are left alone.
    for (BLOCK *b : tuned)
        if (InChain(b))
            if (auto *o = dynamic_cast<BLOCK_Optic *>(b)) o->RestoreSetting();
    // Assigned into the existing material object, so the block's pointer to it does not change.
    if (material && InChain(degrader) && degrader->material) *degrader->material = *material;
    if (InChain(wedge))
        if (auto *w = dynamic_cast<BLOCK_Wedge *>(wedge)) {
            w->WedgeAngleValue = wedgeAngle;
            w->SetProfileMode(profileMode);
        }
}

RangeIntensity EstimateRangeIntensity(BLOCK *degrader, BLOCK *stopper)
{
    RangeIntensity r;
    PrepareWorkingFragment();
    if (!degrader || !degrader->material || !WorkingRow || !InChain(degrader)) return r;
    const Compound &m = *degrader->material;
    r.scanUnit = RangeScanUnit(m.Unit());
    r.A = RateUpToBlock(degrader, -1, false);
    const Ccalc &ion = *WorkingRow;
    double R = 0;
    if (r.A > 0) {
        BLOCK *previous = BLOCK::PrevEnabled(degrader);
        const double E0 = ion.valueCount > Ccalc::EnergyAfterTargetColumn
                              ? ion.values[Ccalc::EnergyAfterTargetColumn]
                              : -1.0;
        // With no enabled block ahead of the degrader E is 0, so R and with it Rmax stay 0.
        const double E = previous ? previous->GetEnergyAfter(ion, E0, false) : 0.0;
        if (E > 0) R = ion.Range(E, m);
    }
    // The copy serves as a unit converter: a range goes in as mg/cm2 along the path (unit 3) and
    // is read back in the scan unit, leaving the real degrader alone.
    Compound copy(m);
    copy.SetThickness(R, 3);
    r.Rmax = copy.Thickness(r.scanUnit);
    if (!stopper || !stopper->material || !InChain(stopper) || !BLOCK::IsBefore(degrader, stopper)) return r;
    // From rest in the middle of the stopper back to the degrader's exit.
    double E = ion.EnergyAfter(1e-8, *stopper->material, -0.5 * BlockThickness(stopper));
    // Walks upstream, undoing the block nearest the stopper first. The negative thickness turns
    // energy loss into gain, so E grows to the energy needed at the degrader's exit.
    for (BLOCK *b = BLOCK::PrevEnabled(stopper); b && b != degrader; b = BLOCK::PrevEnabled(b))
        if (b->IsMatter() && b->material) E = ion.EnergyAfter(E, *b->material, -BlockThickness(b));
    copy.SetThickness(ion.Range(E, m), 3);
    r.Rneed = copy.Thickness(r.scanUnit);
    r.backward = r.Rneed != 0;
    // Of a full range of 100 with 30 still needed behind the degrader, 70 can be spent in it. A
    // negative result means the fragment cannot reach the middle of the stopper even without a
    // degrader.
    r.backwardThickness = r.Rmax - r.Rneed;
    return r;
}
