/*
 * Finds the tables for a projectile, material and settings by linear search over a fixed ring of
 * slots. On a miss it overwrites the slot at position_ and builds the tables there. The vector
 * never grows, so a returned reference keeps its address, but a later miss may refill that slot
 * for another key.
 */
#include "L_Atima/atima14/atima_data_cache.h"

#include <cstring>

AtimaDataCache::AtimaDataCache() : slots_(kSlots) {}

bool AtimaSameKey(const AtimaDataPoint &d, const AtimaProjectile &p, const AtimaMaterial &m,
                  const AtimaConfig &cfg)
{
    if (!d.filled) return false;
    const AtimaProjectile &q = d.projectile;
    if (q.A != p.A || q.Z != p.Z || q.Q != p.Q) return false;
    const AtimaMaterial &n = d.material;
    if (n.density != m.density || n.elements.size() != m.elements.size() || n.I != m.I) return false;
    // Elements are compared in order, so the same composition listed in another order is a
    // different key.
    for (size_t i = 0; i < m.elements.size(); ++i) {
        const AtimaElement &a = n.elements[i];
        const AtimaElement &b = m.elements[i];
        if (a.stn != b.stn || a.A != b.A || a.Z != b.Z) return false;
    }
    if (n.M != m.M) return false;
    return std::memcmp(d.config.bytes, cfg.bytes, 5) == 0;
}

AtimaDataPoint &AtimaDataCache::Get(const AtimaProjectile &p, const AtimaMaterial &m, const AtimaConfig &cfg)
{
    for (AtimaDataPoint &d : slots_)
        if (AtimaSameKey(d, p, m, cfg)) return d;
    // After slot 59 is filled position_ is 60, and the next miss wraps to slot 0.
    if (position_ >= kSlots) position_ = 0;
    AtimaDataPoint &d = slots_[position_];
    d.projectile = p;
    d.material = m;
    d.config = cfg;
    AtimaBuildTables(d);
    d.filled = true;
    ++position_;
    return d;
}

void AtimaDataCache::Clear()
{
    for (AtimaDataPoint &d : slots_) {
        d.filled = false;
        d.projectile = AtimaProjectile();
        d.material = AtimaMaterial();
        d.config = AtimaConfig{{0, 0, 0, 0, 0}};
        d.range.clear();
        d.rangeVariance.clear();
        d.angularVariance.clear();
    }
    position_ = 0;
}

AtimaDataCache &AtimaCache()
{
    static AtimaDataCache cache;
    return cache;
}

namespace {
// Created before main, like the library's grids.
AtimaDataCache &kCacheAtStartUp = AtimaCache();
} // namespace
