#include "core/distributions/distribution_set.h"

#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"

#include <algorithm>
#include <cstring>
#include <vector>

const char *const DistributionSetColumnNames[SetColumnCount] = {"e4I",  "e4P",   "e4E",   "e4X",   "e4Y",
                                                                "e4AX", "e4AY",  "e4Pd",  "e4Pu",  "e4Ed",
                                                                "e4Eu", "e4dXd", "e4dXu", "e4dYd", "e4dYu"};

namespace {
const int32_t DefaultSecTargetPointCount = 16;
}
const int32_t *SecTargetPointCount = &DefaultSecTargetPointCount;

namespace {
// The column table names 15 columns: a larger count would read names (and
// column kinds) past it, a count below 1 would leave no intensity column.
int LimitedCount(int count)
{
    return std::min(std::max(count, 1), int(SetColumnCount));
}
} // namespace

int DistributionSet::PointCountFromOptions() const
{
    return kind == 2 ? *SecTargetPointCount : DistributionPointCount;
}

DistributionSet::DistributionSet(int count_, int kind_) : count(LimitedCount(count_)), kind(kind_)
{
    pointCount = PointCountFromOptions();
    columns = new distribution2 *[count]();
    CreateColumns();
    nucleus = new Celement(14, -1, -1, true);
}

DistributionSet::DistributionSet(const DistributionSet &other)
    : count(other.count), kind(other.kind), pointCount(other.pointCount), argument(other.argument),
      valid(other.valid)
{
    columns = new distribution2 *[count]();
    for (int k = 0; k < count; ++k)
        if (other.columns[k]) columns[k] = new distribution2(*other.columns[k]);
    CreateColumns();
    nucleus = new Celement(*other.nucleus);
}

DistributionSet::~DistributionSet()
{
    DeleteColumns();
    delete[] columns;
    delete nucleus;
}

void DistributionSet::CreateColumns()
{
    for (int k = 0; k < count; ++k)
        if (!columns[k])
            columns[k] = new distribution2(0, 1, pointCount, DistributionSetColumnNames[k], nullptr);
}

void DistributionSet::DeleteColumns()
{
    for (int k = 0; k < count; ++k) {
        delete columns[k];
        columns[k] = nullptr;
    }
}

void DistributionSet::ResetColumns()
{
    DeleteColumns();
    pointCount = PointCountFromOptions();
    CreateColumns();
}

void DistributionSet::CopyFrom(const DistributionSet &other)
{
    // A set copied onto itself would delete the columns it is about to copy.
    if (&other == this) return;
    if (count != other.count || pointCount != other.pointCount) {
        DeleteColumns();
        delete[] columns;
        count = other.count;
        pointCount = other.pointCount;
        columns = new distribution2 *[count]();
        CreateColumns();
    }
    CopyLeadingColumnsFrom(other);
    *nucleus = *other.nucleus;
}

void DistributionSet::CopyLeadingColumnsFrom(const DistributionSet &other)
{
    for (int k = 0; k < count && k < other.count; ++k) *columns[k] = *other.columns[k];
    kind = other.kind;
    pointCount = other.pointCount;
    argument = other.argument;
    valid = other.valid;
}

void DistributionSet::TakeNucleus(const Celement &other)
{
    // A Celement's copy and its assignment take the same fields.
    if (nucleus)
        *nucleus = other;
    else
        nucleus = new Celement(other);
}

void DistributionSet::Adopt(const DistributionSet &other)
{
    if (count != other.count) return;
    if (pointCount == other.pointCount) {
        CopyFrom(other);
        return;
    }
    if (!valid) Regrid();
    argument = other.argument;
    *nucleus = *other.nucleus;
    if (pointCount >= other.pointCount) {
        // Finer: uniform abscissae over the other set's argument range, values
        // read linearly from the other columns as uniform grids.
        const double lo = other.columns[other.argument]->MinX(), hi = other.columns[other.argument]->MaxX();
        for (int k = 0; k < count; ++k) {
            distribution2 &column = *columns[k];
            const distribution2 &source = *other.columns[k];
            column.SetRange(lo, hi);
            for (int j = 0; j <= column.n; ++j)
                column.values[j] = source.distribution::ValueAt(column.x[j], 2, false);
            column.ResetStatistics();
        }
        return;
    }
    // Coarser: every c-th point of the other set.
    const int c = other.pointCount / pointCount;
    for (int k = 0; k < count; ++k) {
        distribution2 &column = *columns[k];
        const distribution2 &source = *other.columns[k];
        for (int j = 0; j <= column.n; ++j) {
            column.SetX(j, source.x[j * c]);
            column.values[j] = source.values[j * c];
        }
        column.ResetStatistics();
        column.UpdateRange();
    }
}

namespace {
// SortColumns for the columns of a set that hold the abscissae of column
// source, copied from it (those marked, every column when marked is null):
// the direction measured once holds for each of them (SortColumns finds them
// equal bit for bit). Unordered abscissae, or columns of another length, are
// sorted each in its own direction, as SortColumns sorts them.
void SortColumnsSharing(DistributionSet &set, int source, const bool *marked = nullptr)
{
    const auto sorted = [&](int k) { return !marked || marked[k]; };
    const distribution2 &shared = *set.columns[source];
    bool same = true;
    for (int k = 0; k < set.count && same; ++k) same = !sorted(k) || set.columns[k]->n == shared.n;
    const int direction = same ? shared.Direction() : 0;
    for (int k = 0; k < set.count; ++k) {
        if (!sorted(k)) continue;
        distribution2 &column = *set.columns[k];
        column.SortByXInDirection(direction != 0 ? direction : column.Direction());
    }
}
} // namespace

bool DistributionSet::AcceptsArgument(int index) const
{
    // An index outside the columns names no column: it would be read from
    // beyond the column array.
    if (index <= ColumnIntensity || index >= count) return false;
    return index < ColumnMomentumDown || index > ColumnYUp;
}

int DistributionSet::ExchangeArgument(int index)
{
    const int old = argument;
    argument = index;
    // The old argument column now holds the old argument as a function of the
    // new one; it keeps its name and takes the new argument's unit.
    columns[old]->CopyPointsFrom(*columns[index]);
    columns[old]->SetUnit(columns[index]->unit);
    columns[old]->SwapXY();
    return old;
}

void DistributionSet::SetArgument(int index, bool regrid)
{
    if (!AcceptsArgument(index)) return;
    if (index != argument) {
        const int old = ExchangeArgument(index);
        for (int k = 0; k < count; ++k) {
            columns[k]->SetName(DistributionSetColumnNames[k]);
            if (k != old) columns[k]->SetXFrom(*columns[old]);
        }
        valid = 0;
        SortColumnsSharing(*this, old);
    }
    if (regrid && !valid) Regrid();
}

void DistributionSet::SetArgumentOfColumns(int index, const int *list, int n)
{
    if (!AcceptsArgument(index) || index == argument) return;
    bool marked[SetColumnCount] = {};
    for (int k = 0; k < n; ++k)
        if (list[k] >= 0 && list[k] < count) marked[list[k]] = true;
    marked[ColumnIntensity] = marked[argument] = marked[index] = true;
    const int old = ExchangeArgument(index);
    for (int k = 0; k < count; ++k)
        if (marked[k] && k != old) columns[k]->SetXFrom(*columns[old]);
    valid = 0;
    SortColumnsSharing(*this, old, marked);
}

void DistributionSet::Validate()
{
    if (!valid) Regrid();
}

void DistributionSet::Regrid()
{
    int others[SetColumnCount];
    int m = 0;
    for (int k = 0; k < count; ++k)
        if (k != argument) others[m++] = k;
    valid = ResampleColumns(others, m) ? 1 : 0;
}

namespace {
// The share of the intensity a regrid may leave out at each end of the
// argument's range: far below any rate, so that the range is that of the
// points with a value, and yet it moves continuously as an end point's
// value goes to 0.
constexpr double RegridShare = 1e-22;
} // namespace

bool DistributionSet::ResampleColumns(const int *list, int n)
{
    distribution2 &a = *columns[argument];
    distribution2 &intensity = *columns[ColumnIntensity];
    double lo, hi;
    // The range leaves out at most a 1e-22 share of the intensity at each end
    // rather than starting at the first and ending at the last point with any
    // intensity: an end then moves continuously with the values. From the
    // points with any intensity, a value at the rounding's level appearing or
    // vanishing at an end moved the whole grid by a step, and a change of 1e-12
    // in a beam energy moved rates by up to 5 % (tests
    // SmoothInputsTest.RatesMoveByNoMoreThanTheirInputsUnderARelativeChangeOf1e12,
    // DistributionSet.RegridSpansTheRangeOfNonZeroIntensity).
    SignificantXRange(a.x, intensity.values, a.n, RegridShare, lo, hi);
    if (lo >= hi) {
        lo = a.MinX();
        hi = a.MaxX();
    }
    if (!(intensity.MaxValue() > 0.0)) return false;
    a.SetRange(lo, hi);
    distribution2 *resampled[SetColumnCount];
    bool logs[SetColumnCount];
    for (int k = 0; k < n; ++k) {
        resampled[k] = columns[list[k]];
        logs[k] = list[k] == ColumnIntensity;
    }
    distribution2::ResampleColumnsOnto(resampled, logs, n, a, 2, false, true);
    a.SetValuesToAbscissae();
    if (argument != ColumnIntensity) intensity.ReplaceNegatives();
    return true;
}

void DistributionSet::SyncGrids()
{
    for (int k = 0; k < count; ++k)
        if (k != argument) columns[k]->SetXFrom(*columns[argument]);
    RestoreArgument();
    valid = 0;
}

void DistributionSet::RestoreArgument()
{
    distribution2 &a = *columns[argument];
    for (int i = 0; i <= a.n; ++i) a.values[i] = a.x[i];
    a.ResetStatistics();
}

void DistributionSet::ClearColumns()
{
    RestoreArgument();
    for (int k = 0; k < count; ++k)
        if (k != argument) columns[k]->Clear();
}

bool DistributionSet::SortColumns()
{
    // Columns usually share their abscissae: the direction found for one
    // column holds for the next whose abscissae are the same bit for bit, so
    // its ordered case (nothing to sort, or a reversal) is taken without
    // measuring them again. Unordered abscissae are sorted column by column.
    thread_local std::vector<double> measured;
    int measuredDirection = 0;
    bool all = true;
    for (int k = 0; k < count; ++k) {
        distribution2 &column = *columns[k];
        const int points = column.n + 1;
        if (measuredDirection != 0 && int(measured.size()) == points &&
            std::memcmp(measured.data(), column.x, sizeof(double) * points) == 0) {
            column.SortByXInDirection(measuredDirection);
            all = false;
            continue;
        }
        measured.assign(column.x, column.x + points);
        measuredDirection = column.Direction();
        if (!column.SortByXInDirection(measuredDirection)) all = false;
    }
    return all;
}

namespace {
// The conversion between the two kinematic columns shared by both directions:
// 'from' and its spreads give 'to' and its spreads.
template <class Convert>
void ConvertColumns(DistributionSet &set, int from, int to, int fromDown, int fromUp, int toDown, int toUp,
                    bool zeroNegative, Convert convert)
{
    // A set made with fewer columns has no kinematic columns to convert: they
    // would be read and written past the column array.
    if (set.count <= std::max({from, to, fromDown, fromUp, toDown, toUp})) return;
    distribution2 &source = *set.columns[from], &target = *set.columns[to];
    const bool spreads = set.kind == 0 || set.kind == 2;
    for (int k = 0; k <= source.n; ++k) {
        double s = source.values[k];
        double t = convert(s);
        if (zeroNegative && (t < 0.0 || s < 0.0)) {
            source.values[k] = 0.0;
            s = t = 0.0;
        }
        target.values[k] = t;
        if (spreads) {
            set.columns[toDown]->values[k] = std::max(0.0, t - convert(s - set.columns[fromDown]->values[k]));
            set.columns[toUp]->values[k] = std::max(0.0, convert(s + set.columns[fromUp]->values[k]) - t);
        }
    }
    source.ResetStatistics();
    target.ResetStatistics();
    if (spreads) {
        set.columns[toDown]->ResetStatistics();
        set.columns[toUp]->ResetStatistics();
    }
}
} // namespace

void DistributionSet::MomentumFromEnergy(bool zeroNegative)
{
    // Celement::MomentumFromEnergy with the ion's mass found once.
    const IonKinematics ion(nucleus->IonMass(nucleus->q));
    ConvertColumns(*this, ColumnEnergy, ColumnMomentum, ColumnEnergyDown, ColumnEnergyUp, ColumnMomentumDown,
                   ColumnMomentumUp, zeroNegative, [&ion](double e) { return ion.Momentum(e); });
}

void DistributionSet::EnergyFromMomentum(bool zeroNegative)
{
    // Celement::EnergyFromMomentum with the ion's mass found once.
    const IonKinematics ion(nucleus->IonMass(nucleus->q));
    ConvertColumns(*this, ColumnMomentum, ColumnEnergy, ColumnMomentumDown, ColumnMomentumUp,
                   ColumnEnergyDown, ColumnEnergyUp, zeroNegative,
                   [&ion](double p) { return ion.Energy(p); });
}

bool DistributionSet::HasContent() const
{
    return columns[ColumnIntensity]->MaxValue() > 0.0;
}

double DistributionSet::ColumnSigma(int index)
{
    // An index outside the columns names no column (it would be read from
    // beyond the column array): no width, as for the intensity.
    if (index == ColumnIntensity || index < 0 || index >= count) return -777.0;
    if (index == argument) return columns[ColumnIntensity]->Sigma();
    distribution2 weighted(*columns[ColumnIntensity]);
    weighted.SetXValues(columns[index]->values);
    return weighted.PointMeanSigma();
}
