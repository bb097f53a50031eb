// Abrasion-ablation residues of 48Ca + 9Be at 140 MeV/u with the default
// prefragment excitation (the polynomial model) against numbers from outside
// the program: the hole energy of a removed nucleon, hand calculations of the
// first decay step, and the EPAX parametrisations.
#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/evaporation_plots.h"
#include "reactions/fragmentation_cs.h"
#include "tests/support/cascade_fixture.h"

#include <cmath>
#include <map>

namespace {

class AbrasionAblationTest : public CascadeTest
{
protected:
    void SetUp() override
    {
        CascadeTest::SetUp();
        EvapMethod = 2; // the default: mean and width per removed nucleon
        ExcitationPolynomial = AAOptions();
        OptionsRecord->Reaction = 0;
        OptionsRecord->CrossSection = 0; // abrasion-ablation
        NPevaporation = 32;
    }
    // A mode-0 cascade of the beam down to lowestZ, nodes kept.
    static void RunBeam(EvaporationCascade &cascade, int lowestZ, const Celement *initial = nullptr)
    {
        Celement beam(Projectile->Z, Projectile->N);
        cascade.Run(nullptr, beam, 0, 0, false, lowestZ, false, false, false, 0, 0, 0, -1, QString(),
                    QString(), QString(), initial, 0);
    }
    static const AbraAbla *Node(const EvaporationCascade &cascade, int Z, int N)
    {
        for (const AbraAbla *p = cascade.Head; p; p = p->Next)
            if (p->Z == Z && p->N == N) return p;
        return nullptr;
    }
};

// The normal distribution function.
double Phi(double x)
{
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

} // namespace

// 47Ca*, one neutron abraded from 48Ca. Its excitation is a Gaussian of mean
// 13.3 MeV and width 9.6 MeV per removed nucleon (the mean hole energy of
// J.-J. Gaimard and K.-H. Schmidt, Nucl. Phys. A 531 (1991) 709), kept on
// [0.001, mean + 3 w]. By hand, for that cut Gaussian:
//   mean = mu + w (phi(a) - phi(3)) / (Phi(3) - Phi(a)), a = (0.001 - mu) / w,
//        = 14.856 MeV;
//   the share below S(n) = 7.276 MeV of 47Ca (AME2016), which stays 47Ca,
//        = (Phi((7.276 - mu) / w) - Phi(a)) / (Phi(3) - Phi(a)) = 0.1990.
// (A start at 27 MeV per nucleon with 18 MeV width has the mean 29.4 MeV and
// keeps only 7.5 % bound.)
TEST_F(AbrasionAblationTest, OneHolePrefragmentStartsAtTheHoleEnergyOfOneNucleon)
{
    const Celement ca47(20, 27);
    EvaporationCascade cascade;
    RunBeam(cascade, 20, &ca47);
    const AbraAbla *node = Node(cascade, 20, 27);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(cascade.PlotInit, nullptr);
    EXPECT_NEAR(node->NeutronSeparation, 7.276, 0.002);

    const double mu = 13.3, w = 9.6, a = (0.001 - mu) / w;
    const double phi = [](double x) { return std::exp(-0.5 * x * x) / std::sqrt(2 * M_PI); }(a);
    const double phi3 = std::exp(-4.5) / std::sqrt(2 * M_PI);
    const double kept = Phi(3) - Phi(a);
    const double mean = mu + w * (phi - phi3) / kept;
    EXPECT_NEAR(mean, 14.856, 0.001); // the hand figure above
    EXPECT_NEAR(cascade.PlotInit->Mean(), 14.856, 0.25);
    // The window reported: mean -+ 1.1775 w.
    EXPECT_NEAR(node->Ex_L, 13.3 - 1.1775 * 9.6, 1e-9);
    EXPECT_NEAR(node->Ex_H, 13.3 + 1.1775 * 9.6, 1e-9);

    const double bound = (Phi((7.276 - mu) / w) - Phi(a)) / kept;
    EXPECT_NEAR(bound, 0.1990, 0.0001);
    ASSERT_GT(node->CSinit, 0);
    EXPECT_NEAR(node->CSrest / node->CSinit, bound, 0.005);
    // The share of the start below the threshold, as reported per source.
    EXPECT_NEAR(node->ResidueByChannel[10] / node->CSinit, bound, 0.005);
}

// What each source leaves below the node's threshold is a part of what it
// brought, never more than the source's own cross section. (A resampling by
// spline of the cold populations on their expanding grids reported up to ten
// times what the channel brought.)
TEST_F(AbrasionAblationTest, ResidueBySourceIsAPartOfTheSource)
{
    EvaporationCascade cascade;
    RunBeam(cascade, 16);
    double fedByNeutrons = 0;
    for (const AbraAbla *p = cascade.Head; p; p = p->Next) {
        for (int c = 0; c < DecayChannelCount; ++c) {
            const double brought = c == 10 ? p->CSinit : p->IncomingCS[c];
            EXPECT_LE(p->ResidueByChannel[c], brought * (1 + 1e-9) + 1e-30) << p->Key << " channel " << c;
            EXPECT_GE(p->ResidueByChannel[c], 0.0) << p->Key << " channel " << c;
        }
        fedByNeutrons += p->ResidueByChannel[0];
    }
    EXPECT_GT(fedByNeutrons, 100.0); // mb: most residues are fed by one neutron
}

// A neutron takes the separation energy and about 2T of kinetic energy: the
// daughter's population lies where the parent's was, lowered by that, however
// coarse the energy grid. The cross sections hardly change with the number of
// grid intervals; a daughter population piled up at its lowest energies (which
// a steep map at the channel's opening edge did through a spline Jacobian)
// makes them depend on the grid by factors. Further from the beam, every
// residue of Z 17 to 20 above 1e-3 mb on the default 32 intervals lies within
// 12 % of its value on 256 intervals (when the hand-over between nodes
// resampled each population onto a grid that followed it, 19 of these 46
// were off by more than 5 % and 9 by more than 12 %: 37K and 33Cl by a factor
// 2.1, 36Ar by 0.34).
TEST_F(AbrasionAblationTest, ResiduesDoNotDependOnTheEnergyGrid)
{
    std::map<int, std::map<int, double>> sigma; // grid -> key -> mb
    for (int np : {16, 32, 128, 256}) {
        NPevaporation = np;
        EvaporationCascade cascade;
        RunBeam(cascade, 17);
        for (const AbraAbla *p = cascade.Head; p; p = p->Next) sigma[np][p->Key] = p->CSrest;
    }
    for (int key : {20027, 20026, 20025, 19028, 19027, 19026}) {
        const double fine = sigma[128][key];
        ASSERT_GT(fine, 1.0) << key;
        EXPECT_NEAR(sigma[32][key] / fine, 1.0, 0.02) << key;
        EXPECT_NEAR(sigma[16][key] / fine, 1.0, 0.08) << key;
    }
    int compared = 0;
    for (const auto &[key, fine] : sigma[256]) {
        if (key < 17000 || fine < 1e-3) continue;
        EXPECT_NEAR(sigma[32][key] / fine, 1.0, 0.12) << key << ": " << fine << " mb";
        ++compared;
    }
    EXPECT_GE(compared, 40);
}

// The cross sections against EPAX 2.15 (K. Suemmerer, B. Blank, Phys. Rev. C
// 61 (2000) 034607) and EPAX 3.1a (K. Suemmerer, Phys. Rev. C 86 (2012)
// 014601) for 48Ca + 9Be, as the formulas give them (the program's
// implementations are held against the papers' formulas, written out afresh,
// in test_fragmentation_cs.cpp):
//   47Ca: EPAX 2 79.6 mb; 46Ca: 42.8 mb; 42S: 0.0510 mb; 38Si: EPAX 3 9.15e-4 mb.
// Measured neutron-rich cross sections lie above EPAX, by factors, not by
// orders of magnitude.
TEST_F(AbrasionAblationTest, CrossSectionsAgainstEpax)
{
    struct Case
    {
        int Z, A;
        double epax, factor; // reference (mb) and the factor allowed either way
        int model;           // 2 EPAX 2.15, 3 EPAX 3.1a
    };
    const Case cases[] = {
        {20, 47, 79.6, 3, 2},    // one-neutron removal
        {20, 46, 42.8, 3, 2},    // two neutrons
        {16, 42, 0.0510, 10, 2}, // 4 protons and 2 neutrons removed
        {14, 38, 9.15e-4, 30, 3},
    };
    LastZToCalculate = 14;
    CreateCrossSectionDispatcher(nullptr);
    for (const Case &c : cases) {
        const double epax = c.model == 2 ? Epax2CrossSection(48, 20, 9, 4, c.A, c.Z, 0)
                                         : Epax3CrossSection(48, 20, 9, 4, c.A, c.Z);
        EXPECT_NEAR(epax / c.epax, 1.0, 0.005) << c.Z << " " << c.A;
        const double sigma = CrossSectionDispatcher->CrossSection(c.Z, c.A, -1, true);
        EXPECT_GT(sigma, c.epax / c.factor) << c.Z << " " << c.A;
        EXPECT_LT(sigma, c.epax * c.factor) << c.Z << " " << c.A;
    }
    // One-neutron removal keeps at least 30 mb.
    EXPECT_GE(CrossSectionDispatcher->CrossSection(20, 47, -1, true), 30.0);
}

// The cascade is linear in its starting populations: the beam's cascade,
// which starts every prefragment at once, gives what the cascades of the
// prefragments one by one give together, for every residue down to Z = 15
// on the default grid of 32 intervals (deep, proton-rich residues such as
// 32S were off by a factor 3 when each node summed its inputs on a grid that
// followed them).
TEST_F(AbrasionAblationTest, CascadeIsAdditiveOverItsStartingNuclei)
{
    ASSERT_EQ(NPevaporation, 32);
    const int lowestZ = 15;
    EvaporationCascade all;
    RunBeam(all, lowestZ);
    std::map<int, double> summed;
    int starts = 0;
    for (const AbraAbla *p = all.Head; p; p = p->Next) {
        if (p->Z < lowestZ || !(p->CSinit > 0)) continue;
        EvaporationCascade one;
        Celement start(p->Z, p->N);
        one.Run(nullptr, start, 0, 1, false, lowestZ, false, false, false, 0, 0, AbrasionPopulationCode, 0,
                QString(), QString(), QString(), nullptr, 0);
        for (const AbraAbla *q = one.Head; q; q = q->Next) summed[q->Key] += q->CSrest;
        one.Clear();
        ++starts;
    }
    EXPECT_GT(starts, 100);
    int compared = 0;
    for (const AbraAbla *p = all.Head; p; p = p->Next) {
        if (p->Z < lowestZ || !(p->CSrest > 1e-6)) continue;
        EXPECT_NEAR(summed[p->Key] / p->CSrest, 1.0, 0.01) << p->Key << ": " << p->CSrest << " mb";
        ++compared;
    }
    EXPECT_GT(compared, 80);
    ASSERT_NE(Node(all, 16, 16), nullptr); // 32S, N = Z
    EXPECT_GT(Node(all, 16, 16)->CSrest, 1e-6);
}

// The initial-prefragment search runs one cascade per prefragment that can
// lead to 42S; together they make the residue cross section of the beam's
// cascade.
TEST_F(AbrasionAblationTest, InitialPrefragmentSearchSumsToTheResidue)
{
    LastZToCalculate = 16;
    CreateCrossSectionDispatcher(nullptr);
    const double sigma = CrossSectionDispatcher->CrossSection(16, 42, -1, true);
    ASSERT_GT(sigma, 0);
    const PrefragmentSearchResult r = SearchInitialPrefragments(Celement(16, 26), Celement(20, 28));
    ASSERT_TRUE(r.done);
    EXPECT_NEAR(r.sum / sigma, 1.0, 0.05);
}

// 238U + 9Be at 1 GeV/u, fission on: the neutron-removal residues against
// EPAX 2.15 (Phys. Rev. C 61 (2000) 034607): 237U 26.5 mb, 236U 26.3 mb.
TEST_F(AbrasionAblationTest, UraniumNeutronRemovalAgainstEpax)
{
    delete Projectile;
    Projectile = new Cproj(92, 146, 92, 1000, 1, 1);
    ReleasePrefragmentModels();
    CreatePrefragmentModels();
    LastZToCalculate = 92;
    CreateCrossSectionDispatcher(nullptr);
    for (const auto &[A, epax] : {std::pair{237, 26.5}, std::pair{236, 26.3}}) {
        EXPECT_NEAR(Epax2CrossSection(238, 92, 9, 4, A, 92, 0) / epax, 1.0, 0.005) << A;
        const double sigma = CrossSectionDispatcher->CrossSection(92, A, -1, true);
        EXPECT_GT(sigma, epax / 3) << A;
        EXPECT_LT(sigma, epax * 3) << A;
    }
}

// The prefragments of 238U + 9Be at 1 GeV/u that lose one to four nucleons:
// abrasion cross section of the ring of impact parameters in which n
// nucleons are abraded, times the chance that they are the given numbers of
// protons and neutrons. Outside references:
// - the ring, from the overlap of two sharp spheres with the half-density
//   radii 1.28 A^(1/3) - 0.76 + 0.8 A^(-1/3) fm (W. D. Myers, Nucl. Phys. A
//   204 (1973) 465: 7.3014 fm for 238U, 2.2871 fm for 9Be), the abraded
//   number being 238 times the share of the projectile sphere inside the
//   cylinder the target sweeps out, integrated numerically on a 1200 x 240
//   grid for this test and solved for b by bisection: b(n = 0.001, 1, 2, 3,
//   4) = 9.5638, 8.7892, 8.4466, 8.1784, 7.9482 fm, so sigma = 10 pi (b(n-1)^2
//   - b(n)^2) = 446.6 mb (n = 1, from b(0.001)), 185.5 mb (n = 2) and 116.6 mb
//   (n = 4);
// - the share by composition, the hypergeometric law: one proton 92/238 =
//   0.38655, one proton and one neutron 2*92*146/(238*237) = 0.47626, two of
//   each C(92,2) C(146,2)/C(238,4) = 0.33994.
TEST_F(AbrasionAblationTest, UraniumPrefragmentPopulationsFromTheOverlapGeometry)
{
    delete Projectile;
    Projectile = new Cproj(92, 146, 92, 1000, 1, 1);
    ReleasePrefragmentModels();
    CreatePrefragmentModels();
    EvaporationCascade cascade;
    RunBeam(cascade, 90);
    struct Case
    {
        int Z, N;
        double ring, share;
    };
    const Case cases[] = {
        {91, 146, 446.6, 0.38655}, // 237Pa: one proton
        {91, 145, 185.5, 0.47626}, // 236Pa: a proton and a neutron
        {90, 144, 116.6, 0.33994}, // 234Th: two of each
    };
    for (const Case &c : cases) {
        const AbraAbla *node = Node(cascade, c.Z, c.N);
        ASSERT_NE(node, nullptr) << c.Z << " " << c.N;
        EXPECT_NEAR(node->factorl, c.share, 1e-5) << c.Z << " " << c.N;
        EXPECT_NEAR(node->CSgeom / c.ring, 1.0, 0.03) << c.Z << " " << c.N;
        EXPECT_NEAR(node->CSinit, node->factorl * node->CSgeom, 1e-9 * node->CSinit);
    }
}
