// Result cache of the energy-loss library: the range, range-variance and
// angular-variance tables (with their splines) of up to 60 combinations of
// projectile, material and settings. Slots are reused oldest-filled first.
// Not thread safe: used from one thread.
#pragma once

#include <vector>

#include "L_Atima/atima14/atima_energy_tables.h"
#include "L_Atima/atima14/atima_records.h"

struct AtimaDataPoint
{
    AtimaProjectile projectile;
    AtimaMaterial material;
    AtimaConfig config{{0, 0, 0, 0, 0}};
    bool filled = false;
    std::vector<double> range;           // g/cm2
    std::vector<double> rangeVariance;   // (g/cm2)^2
    std::vector<double> angularVariance; // rad^2
    AtimaSpline rangeSpline, rangeVarianceSpline, angularVarianceSpline;

    AtimaDataPoint() = default;
    AtimaDataPoint(const AtimaDataPoint &) = delete; // splines point into the tables
    AtimaDataPoint &operator=(const AtimaDataPoint &) = delete;
};

class AtimaDataCache
{
public:
    static constexpr int kSlots = 60;

    AtimaDataCache();
    // The entry for the key (projectile A, Z, Q; material density, I, molar
    // mass and elements; settings), built on a miss. T and the thickness are
    // not part of the key.
    AtimaDataPoint &Get(const AtimaProjectile &p, const AtimaMaterial &m, const AtimaConfig &cfg);
    // Index of a slot (0..59) for tests and diagnostics.
    int IndexOf(const AtimaDataPoint &d) const { return static_cast<int>(&d - slots_.data()); }
    // Empties every slot and restarts at the first.
    void Clear();

private:
    std::vector<AtimaDataPoint> slots_;
    int position_ = 0;
};

// The process-wide cache (created before main).
AtimaDataCache &AtimaCache();

// Fills the three tables of an entry for its key and fits the splines.
void AtimaBuildTables(AtimaDataPoint &d);

bool AtimaSameKey(const AtimaDataPoint &d, const AtimaProjectile &p, const AtimaMaterial &m,
                  const AtimaConfig &cfg);
