// A small hand-made chart for the search of particle-bound nuclei: the
// energetic code and proton half-life of each cell listed in Cells; every
// other cell is neutron-unbound and has no proton half-life. Sources() gives
// the search these in place of the program's masses.
#pragma once

#include "core/nucleardata/bound_search.h"
#include "core/nucleardata/decay_modes.h"

#include <map>
#include <utility>

namespace bound_search_chart {

inline std::map<std::pair<int, int>, std::pair<int, double>> Cells;

inline int Energetic(int Z, int N)
{
    auto it = Cells.find({Z, N});
    return it == Cells.end() ? EnergeticNeutronUnbound : it->second.first;
}

inline double ProtonHalfLife(int Z, int N)
{
    auto it = Cells.find({Z, N});
    return it == Cells.end() ? -777 : it->second.second;
}

inline BoundSearchSources Sources()
{
    BoundSearchSources s;
    s.energeticCode = Energetic;
    s.protonHalfLife = ProtonHalfLife;
    return s;
}

} // namespace bound_search_chart
