// A hand-made chart of nuclides for the decay networks of the tests: each
// entry, keyed Z*200+N, gives the decay-mode code (1 stable, 3 beta minus,
// ...) and the half-life in seconds; nuclei not listed do not exist. Install
// empties it and makes it the networks' data source; Release deletes the two
// global networks and gives the networks their own data sources back.
#pragma once

#include "core/numerics/decay_network.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"

#include <map>

namespace decay_test_chart {
// The implantation calculation's own defaults (tolerances, yield threshold,
// grid points, integrator) in the global options record.
inline void UseDefaultImplantationSettings()
{
    const OptionsRecordType defaults;
    OptionsRecord->RelErr = defaults.RelErr;
    OptionsRecord->AbsErr = defaults.AbsErr;
    OptionsRecord->Y_threshold = defaults.Y_threshold;
    OptionsRecord->Nimplant = defaults.Nimplant;
    OptionsRecord->Nfinal = defaults.Nfinal;
    OptionsRecord->model = defaults.model;
}

struct Entry
{
    int code;
    double halfLife;
};
inline std::map<int, Entry> Chart;

inline int ModeCode(int Z, int N)
{
    auto it = Chart.find(Z * 200 + N);
    return it == Chart.end() ? 0 : it->second.code;
}
inline double HalfLife(int Z, int N, int &)
{
    auto it = Chart.find(Z * 200 + N);
    return it == Chart.end() ? 0 : it->second.halfLife;
}
inline double NoBranching(int, int)
{
    return -777;
}
inline void Install()
{
    Chart.clear();
    DecayNetworkData.decayModeCode = ModeCode;
    DecayNetworkData.halfLife = HalfLife;
    DecayNetworkData.branchingRatio = NoBranching;
}
inline void Release()
{
    delete FullDecayNetwork;
    FullDecayNetwork = nullptr;
    delete ImplantDecayNetwork;
    ImplantDecayNetwork = nullptr;
    ActiveDecayNetwork = 0;
    DecayNetworkData = DecayNetworkDataSources();
}
} // namespace decay_test_chart
