// Radioactive build-up and decay of nuclei implanted at constant rates during
// an irradiation and then left to decay. Each node is one nucleus with its
// decay constant, one or two decay modes, the nodes they lead to and the
// nodes that feed it; the node populations are the state vector that the ODE
// integrators advance through DecayNetworkDerivatives.
//
// Nuclei shorter-lived than the lower half-life limit are not integrated:
// during the irradiation their production is passed on at once to their
// daughters. A network holds at most DecayNetworkMaxNodes nodes; a build that
// would need more, and decay data that lead a pass-on round in a circle, are
// reported in lastError instead of overflowing or recursing for ever.
#pragma once

#include "core/nucleardata/chart_maps.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

constexpr int DecayNetworkMaxNodes = 8000;
constexpr int16_t DecayNoNode = -777;

inline int16_t DecayKey(int Z, int N)
{
    return static_cast<int16_t>(Z * 200 + N);
}
inline int DecayKeyToZ(int key)
{
    return key / 200;
}
inline int DecayKeyToN(int key)
{
    return key % 200;
}

// Decay types: where a decay leads.
enum DecayType {
    DecayTypeNoData = 0,
    DecayTypeStable = 1,
    DecayTypeBetaPlus = 2,         // Z-1, N+1 (also electron capture)
    DecayTypeBetaPlusProton = 3,   // Z-2, N+1
    DecayTypeBetaMinus = 4,        // Z+1, N-1
    DecayTypeBetaMinusNeutron = 5, // Z+1, N-2
    DecayTypeAlpha = 6,            // Z-2, N-2
    DecayTypeProton = 7,           // Z-1, N
    DecayTypeFission = 8,
    DecayTypeUnknown = 9
};
// First and second decay type (-1 none) of each decay-mode code 0..18.
extern const int DecayModeTypes[19][2];
// The names of the decay types 0..9, eight characters each, blank-padded:
// "Unbound ", "Stable  ", "Beta +  ", "Beta + p", "Beta -  ", "Beta - n",
// "Alpha   ", "Proton  ", "SFission", "Unknown ".
constexpr int DecayTypeCount = 10;
extern const char *const DecayKindNames[DecayTypeCount];

// The nuclear data the network reads (core/nucleardata/): the chart's
// decay-mode map (DecayModeCode of chart_maps.h), the decay-network half-life
// of the energetic decay modes and the branching-ratio table.
double DecayNetworkDefaultHalfLife(int Z, int N, int &code);
double BranchingRatioOf(int A, int Z);

// Where the network takes its nuclear data; the defaults are the functions
// above, which tests may replace.
struct DecayNetworkDataSources
{
    // Decay-mode code 0..18 of the chart map.
    int (*decayModeCode)(int Z, int N) = DecayModeCode;
    // Half-life in s for the network; may replace the code (code 16 chooses
    // its mode).
    double (*halfLife)(int Z, int N, int &code) = DecayNetworkDefaultHalfLife;
    // Branching-ratio table value for (A, Z): fraction of the first mode,
    // -777 when missing.
    double (*branchingRatio)(int A, int Z) = BranchingRatioOf;
};
extern DecayNetworkDataSources DecayNetworkData;

struct DecayLink
{
    int16_t node = DecayNoNode;
    double fraction = 0;
};

class DecayNetwork;

class DecayNode
{
public:
    // Sets the node up for the nucleus of the key: its decay-mode code and
    // types, its decay constant, the branch fractions and the daughters'
    // node indexes in the network (parents and production left at 0).
    void Init(int16_t key, const DecayNetwork &network);

    int16_t key = DecayNoNode;
    int32_t decayModeCode = 0;
    int32_t firstType = 0;
    int32_t secondType = -1;
    double production = 0; // nuclei per second during the irradiation
    double lambda = 0;     // 1/s
    int32_t parentCount = 0;
    DecayLink parents[3];
    DecayLink daughters[2]; // one per decay type
};

class DecayNetwork
{
public:
    double irradiationEnd = 0;
    double calculationEnd = 0;
    // Statistics of the populated nodes.
    int32_t minN = 500, maxN = 0, minZ = 200, maxZ = 0, populatedCount = 0;
    double maxPopulation = 0, minPopulation = 1e50, totalPopulation = 0;
    std::vector<std::vector<double>> workRows;
    std::vector<double> populations; // the integrators' state vector
    std::vector<int16_t> keys;
    std::vector<std::unique_ptr<DecayNode>> nodes;
    std::vector<int16_t> indexTable; // node index by key, Z 0..100, N 0..199
    int32_t nodeCount = 0;
    double lambdaMin = 0; // at or below: not decaying
    double lambdaMax = 0; // above: too fast to integrate
    QString lastError;    // empty when the last build or derivative went well

    DecayNetwork();

    // keys: null or a list ended by a value <= 0. Returns the node count, or
    // -1 (network left empty, lastError set) when the decay data are missing
    // or more than DecayNetworkMaxNodes nuclei qualify.
    int Build(const int16_t *keyList);
    void Clear();
    void ResetPopulations();
    double SetHalfLifeWindow();
    void SetLambdaMax(double lambda) { lambdaMax = lambda; }
    int16_t NodeIndex(int Z, int N) const;
    int16_t DaughterIndex(int Z, int N, int type) const;

    // Pass-on of a too-short-lived node's production to its daughters.
    void PassOnProduction(int index, double *pending, double *dydt);
    void Deposit(int16_t link, double amount, double *pending, double *dydt);
    // The derivative of this network (DecayNetworkDerivatives uses the active one).
    void Derivatives(double t, const double *y, double *dydt);

    double ZeroBelow(double threshold);
    double SumPopulation();
    double TotalActivity() const;
    int Statistics(int16_t *keysOut);
    int CopyProductionTo(DecayNetwork &other) const;

    int AllocateWorkRows();
    void ClearWorkRows();
    void FreeWorkRows();

private:
    int SelectNuclides(const int16_t *keyList);
    std::vector<uint8_t> inPassOn; // nodes of the pass-on chain under way (cycle guard)
};

extern DecayNetwork *FullDecayNetwork;
extern DecayNetwork *ImplantDecayNetwork;
// 0 the full network, any other value the implant network.
extern int ActiveDecayNetwork;

// Integrator callback on the active network (time in s).
void DecayNetworkDerivatives(double t, const double *y, double *dydt);
bool DecayNetworkHasWorkRows();
