#include "core/numerics/decay_network.h"
#include "core/numerics/ode_integrators.h"
#include "core/state/options_record.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {
// A small chart of nuclei for the tests: (Z, N) -> decay-mode code, half-life
// (s) and branching ratio of the first mode.
struct Entry
{
    int code;
    double halfLife;
    double branching = -777;
};
std::map<int, Entry> Chart;
bool AllExist = false;

int ModeCode(int Z, int N)
{
    if (AllExist) return 1;
    auto it = Chart.find(Z * 200 + N);
    return it == Chart.end() ? 0 : it->second.code;
}
double HalfLife(int Z, int N, int &)
{
    return Chart.at(Z * 200 + N).halfLife;
}
double Branching(int A, int Z)
{
    return Chart.at(Z * 200 + (A - Z)).branching;
}

class DecayNetworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ownsOptions = OptionsRecord == nullptr;
        if (ownsOptions) OptionsRecord = new OptionsRecordType();
        savedMin = OptionsRecord->T12min;
        savedMax = OptionsRecord->T12max;
        savedConservation = OptionsRecord->Conservation;
        OptionsRecord->T12min = 1e-6;
        OptionsRecord->T12max = 1e20;
        OptionsRecord->Conservation = 1;
        Chart.clear();
        AllExist = false;
        DecayNetworkData.decayModeCode = ModeCode;
        DecayNetworkData.halfLife = HalfLife;
        DecayNetworkData.branchingRatio = Branching;
    }
    void TearDown() override
    {
        DecayNetworkData = DecayNetworkDataSources();
        FullDecayNetwork = nullptr;
        ActiveDecayNetwork = 0;
        OptionsRecord->T12min = savedMin;
        OptionsRecord->T12max = savedMax;
        OptionsRecord->Conservation = savedConservation;
        if (ownsOptions) {
            delete OptionsRecord;
            OptionsRecord = nullptr;
        }
    }
    bool ownsOptions = false;
    double savedMin = 0, savedMax = 0;
    int savedConservation = 1;
};
} // namespace

TEST_F(DecayNetworkTest, ImplantationBuildUpAndDecayOfChain)
{
    // A (Z=10, N=15) -beta- 10 s-> B (11, 14) -beta- 30 s-> C (12, 13) stable.
    Chart[10 * 200 + 15] = {3, 10.0};
    Chart[11 * 200 + 14] = {3, 30.0};
    Chart[12 * 200 + 13] = {1, 0};
    DecayNetwork net;
    ASSERT_EQ(net.Build(nullptr), 3);
    const int a = net.NodeIndex(10, 15), b = net.NodeIndex(11, 14), c = net.NodeIndex(12, 13);
    ASSERT_GE(a, 0);
    EXPECT_EQ(net.nodes[a]->daughters[0].node, b);
    EXPECT_EQ(net.nodes[b]->parentCount, 1);
    EXPECT_EQ(net.nodes[c]->lambda, 0.0);
    EXPECT_EQ(net.nodes[c]->firstType, int(DecayTypeStable));
    EXPECT_EQ(net.nodes[c]->daughters[0].node, DecayNoNode);

    const double la = std::log(2.0) / 10, lb = std::log(2.0) / 30, P = 1000.0, T = 40.0;
    net.ResetPopulations();
    net.nodes[a]->production = P;
    net.irradiationEnd = T;
    FullDecayNetwork = &net;
    ActiveDecayNetwork = 0;

    // Analytic solution with constant implantation P of A for t < T:
    // N_A = P/la (1 - e^{-la t}),
    // N_B = P [1/lb - e^{-la t}/(lb - la) + la e^{-lb t} / (lb (lb - la))];
    // afterwards free decay (Bateman) from N_A(T), N_B(T).
    auto during = [&](double t) {
        return std::vector<double>{
            P / la * (1 - std::exp(-la * t)),
            P * (1 / lb - std::exp(-la * t) / (lb - la) + la * std::exp(-lb * t) / (lb * (lb - la)))};
    };
    const std::vector<double> atT = during(T);
    auto after = [&](double tau) {
        return std::vector<double>{atT[0] * std::exp(-la * tau),
                                   atT[1] * std::exp(-lb * tau) +
                                       atT[0] * la / (lb - la) * (std::exp(-la * tau) - std::exp(-lb * tau))};
    };

    // Adams code through the irradiation, then the decay (the production
    // switches off at T, so the integration restarts there).
    double *y = net.populations.data();
    std::vector<double> work(100 + 21 * 3);
    int iwork[5] = {};
    double t = 0;
    int iflag = 1;
    AdamsODE(DecayNetworkDerivatives, 3, y, t, 20.0, 1e-10, 1e-10, iflag, work.data(), iwork);
    ASSERT_EQ(iflag, 2);
    EXPECT_NEAR(y[a], during(20)[0], 1e-7 * during(20)[0]);
    EXPECT_NEAR(y[b], during(20)[1], 1e-7 * during(20)[1]);
    AdamsODE(DecayNetworkDerivatives, 3, y, t, T, 1e-10, 1e-10, iflag, work.data(), iwork);
    EXPECT_NEAR(y[a], atT[0], 1e-7 * atT[0]);
    EXPECT_NEAR(y[b], atT[1], 1e-7 * atT[1]);
    const double buildUpTotal = P * T; // every implanted nucleus is still somewhere
    EXPECT_NEAR(net.SumPopulation(), buildUpTotal, 1e-6 * buildUpTotal);

    int nok = 0, nbad = 0;
    odeint(y, 3, T, T + 60, 1e-10, 0.1, 0, nok, nbad, DecayNetworkDerivatives);
    EXPECT_NEAR(y[a], after(60)[0], 1e-6 * after(60)[0]);
    EXPECT_NEAR(y[b], after(60)[1], 1e-6 * after(60)[1]);
    EXPECT_NEAR(net.SumPopulation(), buildUpTotal, 1e-6 * buildUpTotal);
    EXPECT_NEAR(net.TotalActivity(), la * y[a] + lb * y[b], 1e-9);

    // After the irradiation nothing is produced.
    std::vector<double> dydt(3);
    std::vector<double> zero(3, 0.0);
    net.Derivatives(T, zero.data(), dydt.data());
    EXPECT_EQ(dydt[a], 0.0);

    // Statistics of the populated nodes.
    std::vector<int16_t> keys(4);
    EXPECT_EQ(net.Statistics(keys.data()), 3);
    EXPECT_EQ(net.populatedCount, 3);
    EXPECT_EQ(net.minZ, 10);
    EXPECT_EQ(net.maxZ, 12);
    EXPECT_EQ(keys[0], DecayKey(10, 15));
    EXPECT_EQ(net.ZeroBelow(-5), 0.0);
}

TEST_F(DecayNetworkTest, HalfLifeWindowClampsAndWritesBack)
{
    DecayNetwork net;
    OptionsRecord->T12min = 1e-25;
    OptionsRecord->T12max = 1e25;
    EXPECT_DOUBLE_EQ(net.SetHalfLifeWindow(), std::log(2.0) / 1e-20);
    EXPECT_EQ(OptionsRecord->T12min, 1e-20);
    EXPECT_EQ(OptionsRecord->T12max, 1e20);
    EXPECT_DOUBLE_EQ(net.lambdaMin, std::log(2.0) / 1e20);
    OptionsRecord->T12min = 10;
    OptionsRecord->T12max = 1;
    net.SetHalfLifeWindow();
    EXPECT_EQ(OptionsRecord->T12min, 1.0);
    EXPECT_EQ(OptionsRecord->T12max, 10.0);
    EXPECT_DOUBLE_EQ(net.lambdaMax, std::log(2.0));
}

TEST_F(DecayNetworkTest, NodesBranchesAndKeyListsANucleusListedTwiceOnce)
{
    // (20, 20) beta+ & beta- with stored branchings; edge half-lives.
    Chart[20 * 200 + 20] = {4, 5.0, 1.3};
    Chart[19 * 200 + 21] = {4, 5.0, -0.2};
    Chart[21 * 200 + 19] = {4, 5.0}; // no value: 0.5 / 0.5
    Chart[30 * 200 + 30] = {3, 1e-16};
    Chart[31 * 200 + 30] = {3, 1e19};
    Chart[1 * 200 + 0] = {8, 1.0};    // proton emitter at Z = 1: no daughter
    Chart[5 * 200 + 0] = {3, 1.0};    // beta- with N = 0: no daughter
    Chart[40 * 200 + 40] = {15, 1.0}; // unbound
    DecayNetwork net;
    ASSERT_EQ(net.Build(nullptr), 8);
    auto node = [&](int Z, int N) { return net.nodes[net.NodeIndex(Z, N)].get(); };
    EXPECT_EQ(node(20, 20)->daughters[0].fraction, 1.0);
    EXPECT_EQ(node(20, 20)->daughters[1].fraction, 0.0);
    EXPECT_EQ(node(19, 21)->daughters[0].fraction, 0.0);
    EXPECT_EQ(node(19, 21)->daughters[1].fraction, 1.0);
    EXPECT_EQ(node(21, 19)->daughters[0].fraction, 0.5);
    EXPECT_EQ(node(30, 30)->lambda, 1e20);
    EXPECT_EQ(node(31, 30)->lambda, 0.0);
    EXPECT_EQ(node(1, 0)->daughters[0].node, DecayNoNode);
    EXPECT_EQ(node(5, 0)->daughters[0].node, DecayNoNode);
    EXPECT_EQ(node(40, 40)->decayModeCode, 0);
    EXPECT_EQ(node(40, 40)->lambda, 1e20);
    // (20,20) beta+ -> (19,21); (21,19) beta+ -> (20,20) and beta- -> (22,18) (no node).
    EXPECT_EQ(node(20, 20)->daughters[0].node, net.NodeIndex(19, 21));
    EXPECT_EQ(node(21, 19)->daughters[1].node, DecayNoNode);
    EXPECT_EQ(net.NodeIndex(0, 5), DecayNoNode);
    EXPECT_EQ(net.NodeIndex(10, 200), DecayNoNode);

    // Key lists: a first 0 builds nothing; a key without a nucleus is skipped
    // and the following ones still examined.
    const int16_t empty[] = {0, DecayKey(20, 20)};
    net.Clear();
    EXPECT_EQ(net.Build(empty), 0);
    const int16_t list[] = {DecayKey(20, 20), DecayKey(50, 50), DecayKey(30, 30), 0};
    net.Clear();
    EXPECT_EQ(net.Build(list), 2);
    EXPECT_EQ(net.NodeIndex(30, 30), 1);
    // A nucleus listed twice gets one node.
    const int16_t twice[] = {DecayKey(20, 20), DecayKey(30, 30), DecayKey(20, 20), 0};
    net.Clear();
    EXPECT_EQ(net.Build(twice), 2);
    EXPECT_EQ(net.NodeIndex(20, 20), 0);
    // A key beyond Z = 100 has no place in the index table: skipped, never
    // written past it; the keys after it are still taken.
    const int16_t beyond[] = {DecayKey(101, 150), DecayKey(20, 20), 0};
    net.Clear();
    EXPECT_EQ(net.Build(beyond), 1);
    EXPECT_EQ(net.NodeIndex(20, 20), 0);
    // A decay-mode code with no row of the mode table (here 40) counts as
    // no decay data: lambda 1e20, no daughter.
    Chart[60 * 200 + 60] = {40, 1.0};
    net.Clear();
    ASSERT_EQ(net.Build(nullptr), 9);
    EXPECT_EQ(node(60, 60)->decayModeCode, 0);
    EXPECT_EQ(node(60, 60)->lambda, 1e20);
    EXPECT_EQ(node(60, 60)->daughters[0].node, DecayNoNode);

    // Four parents of one nucleus: the three lowest indexes are linked.
    Chart.clear();
    Chart[50 * 200 + 50] = {1, 0};
    Chart[49 * 200 + 51] = {3, 1.0}; // beta-
    Chart[51 * 200 + 49] = {2, 1.0}; // beta+
    Chart[52 * 200 + 52] = {5, 1.0}; // alpha
    Chart[51 * 200 + 50] = {8, 1.0}; // proton
    net.Clear();
    net.Build(nullptr);
    const DecayNode *d = node(50, 50);
    EXPECT_EQ(d->parentCount, 3);
    EXPECT_EQ(d->parents[0].node, net.NodeIndex(49, 51));
    EXPECT_EQ(d->parents[2].node, net.NodeIndex(51, 50));
}

TEST_F(DecayNetworkTest, ShortLivedProductionIsPassedOn)
{
    // S (30, 30) lives 1e-9 s < T12min, beta+ 0.7 to (29, 31), beta- 0.3 to
    // (31, 29); (31, 29) is too short-lived as well and passes on to (32, 28).
    Chart[30 * 200 + 30] = {4, 1e-9, 0.7};
    Chart[29 * 200 + 31] = {1, 0};
    Chart[31 * 200 + 29] = {3, 1e-9};
    Chart[32 * 200 + 28] = {1, 0};
    DecayNetwork net;
    ASSERT_EQ(net.Build(nullptr), 4);
    const double P = 100;
    net.nodes[net.NodeIndex(30, 30)]->production = P;
    net.irradiationEnd = 10;
    std::vector<double> y(4, 0.0), dydt(4);
    net.Derivatives(1.0, y.data(), dydt.data());
    EXPECT_EQ(dydt[net.NodeIndex(30, 30)], -1e30);
    EXPECT_DOUBLE_EQ(dydt[net.NodeIndex(29, 31)], 0.7 * P);
    EXPECT_DOUBLE_EQ(dydt[net.NodeIndex(32, 28)], 0.3 * P);
    // Without conservation the production is lost; after the end nothing enters.
    OptionsRecord->Conservation = 0;
    net.Derivatives(1.0, y.data(), dydt.data());
    EXPECT_EQ(dydt[net.NodeIndex(29, 31)], 0.0);
    OptionsRecord->Conservation = 1;
    net.Derivatives(10.0, y.data(), dydt.data());
    EXPECT_EQ(dydt[net.NodeIndex(29, 31)], 0.0);
    EXPECT_TRUE(net.lastError.isEmpty());
}

TEST_F(DecayNetworkTest, CycleAndOverflowGiveClearErrors)
{
    // (30, 30) beta+ -> (29, 31) beta- -> (30, 30): a cycle of two
    // too-short-lived nuclei; the pass-on must end and say so.
    Chart[30 * 200 + 30] = {2, 1e-9};
    Chart[29 * 200 + 31] = {3, 1e-9};
    DecayNetwork net;
    ASSERT_EQ(net.Build(nullptr), 2);
    net.nodes[0]->production = 5;
    net.irradiationEnd = 1;
    std::vector<double> y(2, 0.0), dydt(2);
    net.Derivatives(0.5, y.data(), dydt.data());
    EXPECT_TRUE(net.lastError.contains("cycle")) << net.lastError.toStdString();

    // Every (Z, N) a nucleus: 20000 candidates for 8000 places.
    AllExist = true;
    net.Clear();
    EXPECT_EQ(net.Build(nullptr), -1);
    EXPECT_TRUE(net.lastError.contains("Too many nuclei")) << net.lastError.toStdString();
    EXPECT_EQ(net.nodeCount, 0);
    EXPECT_EQ(net.NodeIndex(1, 0), DecayNoNode);
}
