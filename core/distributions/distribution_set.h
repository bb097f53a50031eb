// The correlated distributions of one fragment: fifteen columns sampled at
// the same points, one of which (the argument) supplies the common abscissa.
// With momentum as the argument, point k of every column describes one slice
// of the fragment's phase space: intensity, momentum, energy per nucleon,
// positions, angles and the lower and upper spreads of momentum, energy and
// the two positions (the angles carry no spreads). Switching the argument
// re-expresses every column as a function of the new quantity without losing
// the correlations.
#pragma once

#include "core/distributions/distribution2.h"

#include <cstdint>

class BLOCK;
class Celement;

// Column indices and names ("e4I" .. "e4dYu").
enum DistributionSetColumn {
    ColumnIntensity = 0, // "e4I"
    ColumnMomentum,      // "e4P", MeV/c
    ColumnEnergy,        // "e4E", MeV/u
    ColumnX,             // "e4X"
    ColumnY,             // "e4Y"
    ColumnAngleX,        // "e4AX"
    ColumnAngleY,        // "e4AY"
    ColumnMomentumDown,  // "e4Pd"
    ColumnMomentumUp,    // "e4Pu"
    ColumnEnergyDown,    // "e4Ed"
    ColumnEnergyUp,      // "e4Eu"
    ColumnXDown,         // "e4dXd"
    ColumnXUp,           // "e4dXu"
    ColumnYDown,         // "e4dYd"
    ColumnYUp,           // "e4dYu"
    SetColumnCount
};
extern const char *const DistributionSetColumnNames[SetColumnCount];

// Where the option "NPforST" of group "SecTarget" lives: the number of
// intervals of the sets of the secondary-reaction calculations (kind 2). The
// option is a field of the secondary-reaction settings, above this layer:
// they point this at their own field when they are linked in; until then a
// default of 16 is read.
extern const int32_t *SecTargetPointCount;

class DistributionSet
{
public:
    distribution2 **columns = nullptr; // owned, count owned columns
    double ownerValue = 0;             // for the holder of the set; never copied
    const BLOCK *block = nullptr;      // the block at which a caller asks for the set; never copied
    int32_t count = SetColumnCount;    // always 15
    int32_t kind = 0;                  // 0 ordinary, 2 secondary-reaction sets
    int32_t pointCount = 0;            // intervals of every column
    int32_t argument = ColumnMomentum; // index of the argument column
    uint8_t valid = 0;                 // regridded since the abscissae last changed
    Celement *nucleus = nullptr;       // owned; the fragment of the momentum-energy conversions

    // count is limited to 1..15.
    explicit DistributionSet(int count = SetColumnCount, int kind = 0);
    DistributionSet(const DistributionSet &other);
    DistributionSet &operator=(const DistributionSet &other)
    {
        CopyFrom(other);
        return *this;
    }
    ~DistributionSet();

    void CreateColumns();
    void DeleteColumns();
    // Recreates the columns with the point count taken again from the options.
    void ResetColumns();
    void CopyFrom(const DistributionSet &other);
    // This set's columns (as many as it has) taken from the other's first
    // ones, with its kind, point count, argument and validity; the nucleus is
    // left as it is. A work copy of only the columns a step reads.
    void CopyLeadingColumnsFrom(const DistributionSet &other);
    // Takes over a set computed with another point count (keeping this one).
    void Adopt(const DistributionSet &other);
    // The nucleus becomes a copy of the given one (made if there is none).
    void TakeNucleus(const Celement &other);

    // The intensity and the spread columns cannot be the argument (refused
    // without a report, as are indices outside the set).
    void SetArgument(int index, bool regrid);
    // SetArgument(index, false) for a work copy of which only the listed
    // columns, the intensity and the argument are read afterwards: only these
    // (and the old argument) are re-expressed, the others are left stale.
    void SetArgumentOfColumns(int index, const int *list, int n);
    void Validate();
    // Uniform argument grid over the range where the intensity is not 0 (up
    // to a share of 1e-22 of it at each end: SignificantXRange).
    void Regrid();
    // The given columns (not the argument) resampled onto that grid, the
    // others left on theirs (the set is not marked regridded); false, and
    // nothing changed, when the set has no intensity.
    bool ResampleColumns(const int *list, int n);
    // Every column takes the argument column's abscissae.
    void SyncGrids();
    // The argument column's values become its abscissae.
    void RestoreArgument();
    void ClearColumns();
    // Orders every column by abscissa; true when every column was unordered and sorted.
    bool SortColumns();

    // Momentum (and, for kinds 0 and 2, its spreads) from the energy column
    // through the nucleus; zeroNegative turns negative energies or momenta into 0.
    void MomentumFromEnergy(bool zeroNegative);
    void EnergyFromMomentum(bool zeroNegative);

    bool HasContent() const;
    // RMS width of a column weighted by the intensity; -777 for the intensity itself.
    double ColumnSigma(int index);

    distribution2 &Column(int index) { return *columns[index]; }
    const distribution2 &Column(int index) const { return *columns[index]; }

private:
    int PointCountFromOptions() const;
    bool AcceptsArgument(int index) const;
    // Makes index the argument, the old argument's column re-expressed as a
    // function of it (the other columns are the caller's); gives the old one.
    int ExchangeArgument(int index);
};
