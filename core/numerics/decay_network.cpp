/*
 * Models radioactive decay as a graph of nuclides and computes the rates of change of their
 * populations. Build sets the half-life window, numbers the nuclides, gives each node its decay
 * constant and daughters, then adds the reverse links to parents. Derivatives works on those
 * nodes, with gains from parents and irradiation and losses by decay, and can hand the production
 * of nuclides too short-lived to follow to their daughters. Populations, keys and nodes share one
 * index, found from Z and N through a table.
 */
#include "core/numerics/decay_network.h"

#include "core/state/options_record.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

// The row is the decay mode code, the columns are the first and second decay type, -1 for no
// second one: code 4 gives types 2 and 4, which share the decays by the branching ratio.
const int DecayModeTypes[19][2] = {{0, -1}, {1, -1}, {2, -1}, {4, -1}, {2, 4},  {6, -1}, {6, 2},
                                   {6, 4},  {7, -1}, {7, 2},  {7, 6},  {8, -1}, {8, 2},  {8, 4},
                                   {8, 6},  {0, -1}, {9, -1}, {4, 5},  {2, 3}};

const char *const DecayKindNames[DecayTypeCount] = {"Unbound ", "Stable  ", "Beta +  ", "Beta + p",
                                                    "Beta -  ", "Beta - n", "Alpha   ", "Proton  ",
                                                    "SFission", "Unknown "};

DecayNetworkDataSources DecayNetworkData;
DecayNetwork *FullDecayNetwork = nullptr;
DecayNetwork *ImplantDecayNetwork = nullptr;
int ActiveDecayNetwork = 0;

namespace {
const double kLn2 = 0.69314718055994530942;
// Z 0 to 100 by N 0 to 199, so that Z * 200 + N reaches at most 20199; row 0 stays unused.
const int kIndexTableSize = 101 * 200;
} // namespace

DecayNetwork::DecayNetwork()
    : populations(DecayNetworkMaxNodes, 0.0), keys(DecayNetworkMaxNodes, DecayNoNode),
      nodes(DecayNetworkMaxNodes), indexTable(kIndexTableSize, DecayNoNode)
{
}

double DecayNetwork::SetHalfLifeWindow()
{
    // Without an options record (before the start-up made it) the window
    // would be read through null: the option file's defaults stand in.
    double tmin = 1e-6, tmax = 1e20;
    if (OptionsRecord) {
        tmin = OptionsRecord->T12min;
        tmax = OptionsRecord->T12max;
    }
    // The clamps keep both limits positive, so the divisions below are defined: a T12min of 0
    // becomes 1e-20.
    tmin = std::min(std::max(tmin, 1e-20), 1e19);
    tmax = std::min(std::max(tmax, 1e-19), 1e20);
    if (tmin > tmax) std::swap(tmin, tmax);
    if (OptionsRecord) {
        OptionsRecord->T12min = tmin;
        OptionsRecord->T12max = tmax;
    }
    lambdaMax = kLn2 / tmin;
    lambdaMin = kLn2 / tmax;
    return lambdaMax;
}

int16_t DecayNetwork::NodeIndex(int Z, int N) const
{
    if (Z < 1 || Z > 100 || N < 0 || N > 199) return DecayNoNode;
    return indexTable[Z * 200 + N];
}

// Moves Z and N by what the decay emits or converts: alpha takes 92, 146 to 90, 144. Other types,
// and daughters outside the network, give DecayNoNode, so their amount leaves the calculation.
int16_t DecayNetwork::DaughterIndex(int Z, int N, int type) const
{
    switch (type) {
    case DecayTypeBetaPlus:
        return NodeIndex(Z - 1, N + 1);
    case DecayTypeBetaPlusProton:
        return NodeIndex(Z - 2, N + 1);
    case DecayTypeBetaMinus:
        return NodeIndex(Z + 1, N - 1);
    case DecayTypeBetaMinusNeutron:
        return NodeIndex(Z + 1, N - 2);
    case DecayTypeAlpha:
        return NodeIndex(Z - 2, N - 2);
    case DecayTypeProton:
        return NodeIndex(Z - 1, N);
    default:
        return DecayNoNode;
    }
}

void DecayNetwork::Clear()
{
    for (int i = 0; i < nodeCount; ++i) {
        nodes[i].reset();
        keys[i] = DecayNoNode;
        populations[i] = 0;
    }
    FreeWorkRows();
    std::fill(indexTable.begin(), indexTable.end(), DecayNoNode);
    nodeCount = 0;
}

void DecayNetwork::ResetPopulations()
{
    for (int i = 0; i < nodeCount; ++i) {
        nodes[i]->production = 0;
        populations[i] = 0;
    }
}

// Numbers the nuclides in the order met and enters each in the index table; a list ends at its
// first key of 0 or less. Returns -1 when a further nuclide would not fit. Numbering continues
// from nodeCount, so Build clears first.
int DecayNetwork::SelectNuclides(const int16_t *keyList)
{
    auto add = [&](int Z, int N) {
        if (nodeCount >= DecayNetworkMaxNodes) return false;
        keys[nodeCount] = DecayKey(Z, N);
        indexTable[Z * 200 + N] = static_cast<int16_t>(nodeCount);
        ++nodeCount;
        return true;
    };
    if (!keyList) {
        for (int Z = 1; Z <= 100; ++Z)
            for (int N = 0; N <= 199; ++N)
                if (DecayNetworkData.decayModeCode(Z, N) != 0 && !add(Z, N)) return -1;
        return nodeCount;
    }
    for (const int16_t *k = keyList; *k > 0; ++k) {
        const int Z = DecayKeyToZ(*k), N = DecayKeyToN(*k);
        // The index table holds Z 1..100 only: a key beyond it would be
        // written past the table.
        if (Z < 1 || Z > 100) continue;
        // A nucleus listed twice gets one node (test
        // DecayNetworkTest.NodesBranchesAndKeyListsANucleusListedTwiceOnce): a second node of the same key
        // would take over the index table, and the first one's population,
        // still fed by its parents, would be counted beside it.
        if (indexTable[Z * 200 + N] >= 0) continue;
        if (DecayNetworkData.decayModeCode(Z, N) > 0 && !add(Z, N)) return -1;
    }
    return nodeCount;
}

// Needs the finished index table, because the daughters are looked up there by node number.
void DecayNode::Init(int16_t nodeKey, const DecayNetwork &network)
{
    const int Z = DecayKeyToZ(nodeKey), N = DecayKeyToN(nodeKey);
    key = nodeKey;
    parentCount = 0;
    production = 0;
    for (DecayLink &link : parents) link = DecayLink();
    for (DecayLink &link : daughters) link = DecayLink();
    int code = DecayNetworkData.decayModeCode(Z, N);
    // Codes outside 0..18 have no row of DecayModeTypes (read past it
    // otherwise): like the unbound code 15 they count as no decay data.
    if (code == 15 || code < 0 || code > 18) code = 0;
    if (code == 0) {
        // 1e20 lies above the largest lambdaMax the window allows (0.693 / 1e-20 = 6.9e19), so
        // such a nucleus counts as too short-lived whatever the options.
        lambda = 1e20;
    } else if (code == 1) {
        lambda = 0;
    } else {
        const double T = DecayNetworkData.halfLife(Z, N, code);
        if (code < 0 || code > 18 || code == 15) code = 0; // as above, for a replaced code
        lambda = T <= 1e-15 ? 1e20 : T >= 1e19 ? 0.0 : kLn2 / T;
    }
    decayModeCode = code;
    firstType = DecayModeTypes[code][0];
    secondType = DecayModeTypes[code][1];
    double b1 = 1, b2 = 0;
    if (secondType >= 0) {
        const double b = DecayNetworkData.branchingRatio(Z + N, Z);
        // A ratio of 0.3 splits 0.3 to 0.7; above 1 the first mode takes everything, at 0 or below
        // the second does, except that -777 gives equal halves.
        if (b == -777.0) {
            b1 = b2 = 0.5;
        } else if (b > 1) {
            b1 = 1;
            b2 = 0;
        } else if (b > 0) {
            b1 = b;
            b2 = 1 - b;
        } else {
            b1 = 0;
            b2 = 1;
        }
    }
    daughters[0].fraction = b1;
    daughters[1].fraction = b2;
    if (firstType >= 2) daughters[0].node = network.DaughterIndex(Z, N, firstType);
    if (secondType >= 2) daughters[1].node = network.DaughterIndex(Z, N, secondType);
}

int DecayNetwork::Build(const int16_t *keyList)
{
    Clear();
    std::fill(keys.begin(), keys.end(), DecayNoNode);
    lastError.clear();
    SetHalfLifeWindow();
    if (SelectNuclides(keyList) < 0) {
        lastError =
            QStringLiteral("Too many nuclei for the decay network (more than %1)").arg(DecayNetworkMaxNodes);
        qWarning().noquote() << lastError;
        Clear();
        return -1;
    }
    // Two passes are needed: parent links are written into the daughter's node, which may have a
    // higher index and must already exist, and Init would wipe links set earlier.
    for (int i = 0; i < nodeCount; ++i) {
        nodes[i] = std::make_unique<DecayNode>();
        nodes[i]->Init(keys[i], *this);
    }
    for (int i = 0; i < nodeCount; ++i) {
        for (const DecayLink &d : nodes[i]->daughters) {
            if (d.node < 0 || d.node >= nodeCount) continue;
            DecayNode &daughter = *nodes[d.node];
            if (daughter.parentCount >= 3) continue;
            daughter.parents[daughter.parentCount].node = static_cast<int16_t>(i);
            daughter.parents[daughter.parentCount].fraction = d.fraction;
            ++daughter.parentCount;
        }
    }
    inPassOn.assign(nodeCount, 0);
    return nodeCount;
}

// Adds the amount to a daughter that is followed in time, or sends it on if its derivative carries
// the -1e30 mark. A link without a node drops the amount.
void DecayNetwork::Deposit(int16_t link, double amount, double *pending, double *dydt)
{
    if (link < 0 || link >= nodeCount) return;
    if (dydt[link] != -1e30) {
        dydt[link] += amount;
        return;
    }
    // Too short-lived as well: pass on further down the chain.
    pending[link] += amount;
    PassOnProduction(link, pending, dydt);
}

// Splits the pending production of a too short-lived nucleus over its daughters, recursing through
// Deposit until it reaches followed nuclei: 10 with fractions 0.3 and 0.7 gives 3 and 7. Pending
// ends at zero, so a nucleus already emptied through its parent is skipped when the loop in
// Derivatives reaches it.
void DecayNetwork::PassOnProduction(int index, double *pending, double *dydt)
{
    // Kept as a copy, because a cycle back to this nucleus zeroes pending[index] before the second
    // branch is served.
    const double a = pending[index];
    if (a <= 0) return;
    if (inPassOn[index]) {
        // The decay data lead back to a nucleus whose production is being
        // passed on: a cycle of too-short-lived nuclei. The amount stops here.
        if (lastError.isEmpty()) {
            lastError = QStringLiteral("Decay cycle among too short-lived nuclei at Z=%1 N=%2")
                            .arg(DecayKeyToZ(keys[index]))
                            .arg(DecayKeyToN(keys[index]));
            qWarning().noquote() << lastError;
        }
        pending[index] = 0;
        return;
    }
    inPassOn[index] = 1;
    const DecayNode &node = *nodes[index];
    if (node.firstType > 0) {
        Deposit(node.daughters[0].node, a * node.daughters[0].fraction, pending, dydt);
        if (node.daughters[1].fraction > 0)
            Deposit(node.daughters[1].node, node.daughters[1].fraction * a, pending, dydt);
    }
    pending[index] = 0;
    inPassOn[index] = 0;
}

// Production counts only while t is before irradiationEnd. A decay constant at or below lambdaMin
// is treated as stable both in the loss and in the daughters' gain, which keeps the two
// consistent; populations of 0 or less neither decay nor feed.
void DecayNetwork::Derivatives(double t, const double *y, double *dydt)
{
    std::vector<double> pending(nodeCount, 0.0);
    if (static_cast<int>(inPassOn.size()) != nodeCount) inPassOn.assign(nodeCount, 0);
    const bool irradiating = t < irradiationEnd;
    for (int i = 0; i < nodeCount; ++i) {
        const DecayNode &node = *nodes[i];
        dydt[i] = (y[i] > 0 && node.lambda > lambdaMin) ? -node.lambda * y[i] : 0.0;
        pending[i] = 0;
        if (irradiating && node.production > 0) {
            pending[i] = node.production;
            dydt[i] += node.production;
        }
        // -1e30 is the mark Deposit tests for, so all nodes must be through this loop before any
        // production is passed on. Pending keeps the production of marked nodes only; for the
        // others it is already in dydt.
        if (node.lambda > lambdaMax)
            dydt[i] = -1e30;
        else
            pending[i] = 0;
        for (int p = 0; p < node.parentCount; ++p) {
            const DecayLink &link = node.parents[p];
            const DecayNode &parent = *nodes[link.node];
            if (y[link.node] > 0 && parent.lambda > lambdaMin)
                dydt[i] += parent.lambda * link.fraction * y[link.node];
        }
    }
    // (No options record: no pass-on, as with the option off.)
    if (OptionsRecord && OptionsRecord->Conservation != 0)
        for (int i = 0; i < nodeCount; ++i) PassOnProduction(i, pending.data(), dydt);
}

void DecayNetworkDerivatives(double t, const double *y, double *dydt)
{
    DecayNetwork *net = ActiveDecayNetwork == 0 ? FullDecayNetwork : ImplantDecayNetwork;
    // A network not built (the calculator not opened yet) has nothing to
    // advance: it would be reached through null.
    if (net) net->Derivatives(t, y, dydt);
}

// A negative threshold acts as 0, which still removes negative populations; a population equal to
// the threshold stays. Returns the threshold used.
double DecayNetwork::ZeroBelow(double threshold)
{
    if (threshold < 0) threshold = 0;
    for (int i = 0; i < nodeCount; ++i)
        if (populations[i] < threshold) populations[i] = 0;
    return threshold;
}

// Adds negative populations as well, unlike Statistics, which sets the same totalPopulation from
// positive ones.
double DecayNetwork::SumPopulation()
{
    double s = 0;
    for (int i = 0; i < nodeCount; ++i) s += populations[i];
    totalPopulation = s;
    return s;
}

double DecayNetwork::TotalActivity() const
{
    double a = 0;
    for (int i = 0; i < nodeCount; ++i)
        if (populations[i] > 0 && nodes[i]->lambda > lambdaMin) a += populations[i] * nodes[i]->lambda;
    return a;
}

// Only positive populations count. With none, the limits stay inverted (minN 500, maxN 0) and
// minPopulation stays 1e50. keysOut, if given, needs room for up to nodeCount keys; the number
// written is populatedCount, not the return value.
int DecayNetwork::Statistics(int16_t *keysOut)
{
    minN = 500;
    maxN = 0;
    minZ = 200;
    maxZ = 0;
    populatedCount = 0;
    maxPopulation = 0;
    minPopulation = 1e50;
    totalPopulation = 0;
    for (int i = 0; i < nodeCount; ++i) {
        const double y = populations[i];
        if (!(y > 0)) continue;
        maxPopulation = std::max(maxPopulation, y);
        minPopulation = std::min(minPopulation, y);
        totalPopulation += y;
        const int Z = DecayKeyToZ(keys[i]), N = DecayKeyToN(keys[i]);
        minZ = std::min(minZ, Z);
        maxZ = std::max(maxZ, Z);
        minN = std::min(minN, N);
        maxN = std::max(maxN, N);
        if (keysOut) keysOut[populatedCount] = keys[i];
        ++populatedCount;
    }
    return nodeCount;
}

// The networks number their nuclides separately, so the match goes through Z and N. Where this
// network has no production, the other's value stays as it was.
int DecayNetwork::CopyProductionTo(DecayNetwork &other) const
{
    int written = 0;
    for (int i = 0; i < nodeCount; ++i) {
        if (!(nodes[i]->production > 0)) continue;
        const int16_t j = other.NodeIndex(DecayKeyToZ(keys[i]), DecayKeyToN(keys[i]));
        if (j < 0) continue;
        other.nodes[j]->production = nodes[i]->production;
        ++written;
    }
    return written;
}

int DecayNetwork::AllocateWorkRows()
{
    FreeWorkRows();
    workRows.assign(nodeCount, std::vector<double>(nodeCount, 0.0));
    return 1;
}

void DecayNetwork::ClearWorkRows()
{
    for (auto &row : workRows) std::fill(row.begin(), row.end(), 0.0);
}

void DecayNetwork::FreeWorkRows()
{
    workRows.clear();
}

bool DecayNetworkHasWorkRows()
{
    const DecayNetwork *net = ActiveDecayNetwork == 0 ? FullDecayNetwork : ImplantDecayNetwork;
    // A network built without nodes has no rows either; the order of the tests keeps workRows[0]
    // from being read then.
    return net && !net->workRows.empty() && !net->workRows[0].empty();
}
