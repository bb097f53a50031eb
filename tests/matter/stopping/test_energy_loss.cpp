// Stopping powers, range tables and residual energies of ions in matter.
#include "stopping_environment.h"

#include "L_Atima/global/global_cross_sections.h"
#include "matter/stopping/atima12.h"
#include "matter/stopping/hubert_ziegler.h"
#include "matter/stopping/straggling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {
struct PstarCase
{
    const char *file;
    int z; // element (0: water)
    bool gas;
};

// NIST PSTAR (Berger et al., NIST SRD 124 / ICRU Report 49): total stopping power, MeV cm2/g, column 4.
std::map<double, double> PstarStopping(const char *file)
{
    std::map<double, double> s;
    for (const auto &row : ReadNumberRows(StoppingDataPath(std::string("nist_pstar/") + file)))
        if (row.size() >= 7) s[row[0]] = row[3];
    return s;
}
} // namespace

class EnergyLoss : public StoppingEnvironment
{
};

// Protons by the Ziegler (1) and ATIMA 1.2 (2, 3) methods against PSTAR from 1 to 1000 MeV. ATIMA 1.2:
// within 2 % above 10 MeV (largest: water at 20 MeV +1.5 %). Ziegler (ZBL 1985): within 4.5 % above
// 10 MeV; its high-energy proton fits deviate from PSTAR by up to 4.0 % (gold at 20 MeV), 2.6 %
// (hydrogen gas at 20 MeV, see the join test of the Ziegler formulas) and 2.5 % (silver at 20 MeV),
// within the accuracy the fits claim. From 1 to 10 MeV every method within 5.5 %: the largest are the
// Bragg sums over H and O for liquid water, by Ziegler +5.1 % at 2 MeV and by ATIMA 1.2 +3.9 % at 5 MeV.
TEST_F(EnergyLoss, ProtonStoppingAgreesWithPstar)
{
    const PstarCase cases[] = {{"Hydrogen.txt", 1, true},     {"Graphite_density_17_gcm3.txt", 6, false},
                               {"Aluminum.txt", 13, false},   {"Copper.txt", 29, false},
                               {"Silver.txt", 47, false},     {"Gold.txt", 79, false},
                               {"Water_Liquid.txt", 0, false}};
    const double energies[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    Creglage proton(1, 0, 1);
    for (const PstarCase &c : cases) {
        const auto table = PstarStopping(c.file);
        ASSERT_FALSE(table.empty()) << c.file;
        const Compound target = c.z == 0 ? Water() : Element(c.z, 1000, c.gas);
        for (int method = 1; method <= 3; ++method) {
            for (double e : energies) {
                ASSERT_TRUE(table.count(e)) << c.file << " " << e;
                const double reference = table.at(e) / 1000.0; // MeV per mg/cm2
                // The proton mass is 1.00728 u, so E (MeV/u) = T / 1.00728.
                const double mine = proton.StoppingPower(target, e / IonMassStripped(proton), method);
                const double tolerance = e <= 10 ? 0.055 : (method == 1 ? 0.045 : 0.02);
                EXPECT_NEAR(mine / reference, 1.0, tolerance)
                    << c.file << " method " << method << " at " << e << " MeV";
            }
        }
    }
}

// PSTAR CSDA range of 100 MeV protons in liquid water: 7.718 g/cm2 (column RANGE(c)). The program's
// water is the sum of its elements, each with its own mean excitation energy (H 19.2 eV, O 95 eV: an
// effective 69 eV instead of the 75 eV of liquid water that PSTAR uses), which raises the stopping by
// about 1.2 % and shortens the range: 7.619 g/cm2 by the default method (ATIMA 1.4 library) and by
// ATIMA 1.2, 1.28 % short of PSTAR. The proton mass is the AME2016 one: 1.00782503 u for the atom less
// one electron mass, 1.00727645 u.
TEST_F(EnergyLoss, CsdaRangeOf100MeVProtonsInWater)
{
    Creglage proton(1, 0, 1);
    EXPECT_NEAR(IonMassStripped(proton), 1.00727645, 2e-8);
    const Compound water = Water();
    const double e = 100.0 / IonMassStripped(proton);
    for (int method : {4, 2}) {
        OptionsRecord->EnergyLoss = method;
        const double ratio = proton.Range(e, water) / 7718.0;
        EXPECT_LT(ratio, 0.99) << "method " << method;
        EXPECT_GT(ratio, 0.985) << "method " << method;
    }
}

TEST_F(EnergyLoss, StoppingPowerEdges)
{
    Creglage u(92, 146, 92);
    const Compound be = Element(4);
    EXPECT_EQ(u.ComputeStoppingPower(be, 500, 7), 0.0);
    EXPECT_EQ(u.StoppingPower(be, 0.0), 0.0);
    // Method -1 follows the option.
    OptionsRecord->EnergyLoss = 2;
    EXPECT_EQ(u.StoppingPower(be, 500, -1), u.StoppingPower(be, 500, 2));
    // The Ziegler components add up.
    EXPECT_DOUBLE_EQ(u.StoppingPowerZiegler(300, be),
                     u.ElectronicStoppingZiegler(300, be) + u.NuclearStoppingZiegler(300, be));
    // A two-element target is the mass-fraction-weighted sum (water: H 0.1119, O 0.8881 by mass).
    const Compound water = Water();
    Compound h = Element(1), o = Element(8);
    const double wH = water.ingredients[0].massFraction;
    EXPECT_NEAR(wH, 2 * 1.008 / 18.015, 1e-3);
    for (int method = 0; method <= 4; ++method)
        EXPECT_NEAR(u.StoppingPower(water, 200, method),
                    wH * u.StoppingPower(h, 200, method) + (1 - wH) * u.StoppingPower(o, 200, method),
                    1e-9 * u.StoppingPower(water, 200, method))
            << method;
}

TEST_F(EnergyLoss, EnergyAfterEdges)
{
    Creglage u(92, 146, 92);
    const Compound be = Element(4);
    const double e = 500.0;
    EXPECT_EQ(u.EnergyAfter(e, be, 0.0), e);
    EXPECT_EQ(u.EnergyAfter(0.0, be, 100.0), 0.0);
    EXPECT_EQ(u.EnergyAfter(-3.0, be, 100.0), 0.0);
    const double range = u.Range(e, be);
    EXPECT_EQ(u.EnergyAfter(e, be, range * 1.001), 0.0);
    EXPECT_NEAR(u.EnergyAfter(e, be, 1e-9), e, 1e-11 * e);
    // A thin layer loses S t / M, S at the layer's mean energy: 10 mg/cm2 at 500 MeV/u.
    const double m = IonMassStripped(u);
    const double loss = u.StoppingPower(be, e) * 10.0 / m;
    const double expected = e - u.StoppingPower(be, e - loss / 2) * 10.0 / m;
    EXPECT_NEAR(u.EnergyAfter(e, be, 10.0), expected, 1e-3 * loss);
    // Running the layer backwards gives the energy back.
    const double after = u.EnergyAfter(e, be, 1000.0);
    EXPECT_NEAR(u.EnergyAfter(after, be, -1000.0), e, 1e-6 * e);
    EXPECT_DOUBLE_EQ(u.EnergyAfterTarget(e, be), u.EnergyAfter(e, be, be.Thickness(3)));
}

// Range and energy for range are inverse on all 268 grid points and in both extrapolation regions.
TEST_F(EnergyLoss, RangeAndEnergyForRangeInvert)
{
    Creglage ion(50, 82, 50);
    const Compound c = Element(6);
    std::vector<double> energies(RangeEnergyGrid, RangeEnergyGrid + RangeGridCount);
    for (double e : {1e-4, 5e-4, 60000.0, 2e5}) energies.push_back(e);
    for (double e : energies) {
        const double r = ion.Range(e, c);
        EXPECT_NEAR(ion.EnergyFromRange(r, c) / e, 1.0, 1e-6) << e;
    }
    EXPECT_EQ(ion.Range(0.0, c), 0.0);
    EXPECT_EQ(ion.EnergyFromRange(-1.0, c), 0.0);
    EXPECT_EQ(ion.SignedRange(-20.0, c), -ion.Range(20.0, c));
    // Below the grid the range is linear in E.
    EXPECT_NEAR(ion.Range(5e-4, c), ion.Range(1e-3, c) / 2, 1e-12);
    // The table is rising.
    for (int i = 1; i < RangeGridCount; ++i)
        EXPECT_GT(ion.Range(RangeEnergyGrid[i], c), ion.Range(RangeEnergyGrid[i - 1], c)) << i;
}

// Isotopes of one element share a slot; their ranges at equal E/u are in the ratio of their masses.
TEST_F(EnergyLoss, IsotopesShareOneSlotByMassScaling)
{
    Creglage u238(92, 146, 92), u235(92, 143, 92);
    const Compound be = Element(4);
    const double r238 = u238.Range(300, be);
    const int slot = RangeTableCache->current;
    const double r235 = u235.Range(300, be);
    EXPECT_EQ(RangeTableCache->current, slot);
    EXPECT_EQ(RangeTableCache->lastBuilt, 1);
    EXPECT_NEAR(r235 / r238, IonMassStripped(u235) / IonMassStripped(u238), 1e-12);
}

// Integrating one interval of the range grid leaves the built tables as they were: the straggling
// column holds running sums, and the interval's increment written into the last-built slot would make
// the range straggling above that energy jump. The increments it returns are the steps of the table.
TEST_F(EnergyLoss, IntegratingOneIntervalLeavesTheTablesAlone)
{
    Creglage carbon(6, 6, 6);
    const Compound c = Element(6);
    const double straggling = carbon.RangeStraggling(100, c);
    const RangeTableSlot &slot = RangeTableCache->slotStore[RangeTableCache->current];
    ASSERT_EQ(RangeTableCache->current, RangeTableCache->lastBuilt);
    const std::vector<double> range(slot.range, slot.range + RangeGridCount);
    const std::vector<double> variance(slot.straggling, slot.straggling + RangeGridCount);
    for (int i : {1, 120, 200, RangeGridCount - 1}) {
        double dv = -1;
        const double dr = carbon.IntegrateRangeInterval(i, c, &dv);
        EXPECT_NEAR(dr, range[i] - range[i - 1], 1e-9 * range[i]) << i;
        EXPECT_NEAR(dv, variance[i] - variance[i - 1], 1e-9 * variance[i]) << i;
    }
    EXPECT_EQ(carbon.IntegrateRangeInterval(0, c), 0.0);
    EXPECT_EQ(carbon.IntegrateRangeInterval(RangeGridCount, c), 0.0);
    EXPECT_EQ(std::vector<double>(slot.range, slot.range + RangeGridCount), range);
    EXPECT_EQ(std::vector<double>(slot.straggling, slot.straggling + RangeGridCount), variance);
    EXPECT_EQ(carbon.RangeStraggling(100, c), straggling);
}

// A table is shared by every isotope and charge state of its Z, so it must be the same whichever ion
// built it: 238U in beryllium gives the same numbers, to the last bit, when another isotope, a charge
// state or an ion without mass tables asked for the uranium table first. Each method of the energy loss.
TEST_F(EnergyLoss, TableDoesNotDependOnTheIonThatBuiltIt)
{
    const Compound be = Element(4);
    Creglage u238(92, 146, 92);
    const auto results = [&] {
        return std::vector<double>{u238.Range(300, be), u238.EnergyAfter(300, be, 2000),
                                   u238.RangeStraggling(300, be), u238.EnergyFromRange(500, be)};
    };
    const struct
    {
        const char *name;
        Creglage first;
        bool withoutMasses;
    } builders[] = {{"235U", Creglage(92, 143, 92), false},
                    {"238U 70+", Creglage(92, 146, 70), false},
                    {"238U without mass tables", Creglage(92, 146, 92), true}};
    for (int method : {0, 1, 2, 4}) {
        OptionsRecord->EnergyLoss = method;
        RangeTableCache->Forget();
        const std::vector<double> fresh = results();
        for (const auto &b : builders) {
            RangeTableCache->Forget();
            if (b.withoutMasses) MassTables = nullptr;
            b.first.Range(300, be);
            MassTables = masses;
            EXPECT_EQ(results(), fresh) << "method " << method << ", table built by " << b.name;
        }
    }
}

// The grid intervals of a table are integrated on several threads. Each interval must give the
// numbers it gives when integrated alone, so that the table is the running sum of the lone intervals'
// increments to the last bit whatever the threads and their order: 238U in beryllium (the ATIMA 1.4
// effective charge takes the GLOBAL mean charge between 30 and 1500 MeV/u) and in polyethylene (CH2),
// range and straggling columns.
TEST_F(EnergyLoss, TableIsTheSumOfItsIntervalsIntegratedAlone)
{
    Creglage u238(92, 146, 92);
    Compound polyethylene = Element(6);
    polyethylene.SetIngredientUsed(1, true, false);
    polyethylene.SetIngredientZ(1, 1, false);
    polyethylene.SetIngredientAtoms(1, 2, false);
    polyethylene.UpdateFractions();
    for (const Compound &target : {Element(4), polyethylene}) {
        RangeTableCache->Forget();
        u238.Range(300, target);
        const RangeTableSlot &slot = RangeTableCache->slotStore[RangeTableCache->current];
        double dv = 0;
        double range = u238.IntegrateRangeInterval(1, target, &dv) * RangeEnergyGrid[0] /
                       (RangeEnergyGrid[1] - RangeEnergyGrid[0]);
        double variance = slot.straggling[0];
        ASSERT_EQ(slot.range[0], range);
        for (int i = 1; i < RangeGridCount; ++i) {
            range += u238.IntegrateRangeInterval(i, target, &dv);
            variance += dv;
            ASSERT_EQ(slot.range[i], range) << i;
            ASSERT_EQ(slot.straggling[i], variance) << i;
        }
    }
}

// Every grid interval of a table is the Simpson integral on 10 equal panels (11 points) of 1/S and of
// f^3 x rate (f = 1/S): against that integral worked out here from the stopping powers and straggling
// rates themselves, each method, light to heavy ions in a light element, a heavy one, a compound and a
// gas. The range steps below the Hubert anchor at 2.5 MeV/u are rescaled on a solid, so for method 0 on
// a solid the range is compared from the anchor up; the straggling steps everywhere.
TEST_F(EnergyLoss, EachIntervalIsASimpsonIntegralOfTenPanels)
{
    Compound argon = Element(18, 1000, true);
    const Compound materials[] = {Element(4), Element(82), Water(), argon};
    for (int method : {0, 1, 2, 3, 4}) {
        OptionsRecord->EnergyLoss = method;
        for (int Z : {1, 2, 6, 18, 50, 92})
            for (const Compound &m : materials) {
                const int aRef = HubertReferenceMassNumber(Z);
                const Celement ref(Z, std::max(aRef - Z, 0), 0);
                const auto integrands = [&](double e, double &f, double &g) {
                    const double s = IonStoppingPowerOfMass(ref, aRef, m, e, method);
                    f = s == 0 ? 1.0 : std::max(0.0, 1 / s);
                    g = std::max(0.0, f * f * f * IonStragglingRateOfMass(ref, aRef, e, m, -1));
                };
                Creglage(Z, std::max(aRef - Z, 0), Z).Range(100, m);
                const RangeTableSlot &slot = RangeTableCache->slotStore[RangeTableCache->current];
                ASSERT_EQ(slot.referenceZ, Z);
                const int firstRangeStep = method == 0 && !m.IsGas() ? 41 : 1;
                for (int i = 1; i < RangeGridCount; ++i) {
                    const double a = RangeEnergyGrid[i - 1], h = (RangeEnergyGrid[i] - a) / 10;
                    double sumF = 0, sumG = 0;
                    for (int j = 0; j <= 10; ++j) {
                        double f, g;
                        integrands(a + j * h, f, g);
                        const double w = j == 0 || j == 10 ? 1 : j % 2 == 1 ? 4 : 2;
                        sumF += w * f;
                        sumG += w * g;
                    }
                    const double dR = aRef * sumF * h / 3, dV = aRef * sumG * h / 3;
                    const auto where = [&] {
                        return testing::Message() << "method " << method << " Z " << Z << " in "
                                                  << m.ingredients[0].Z << " at " << RangeEnergyGrid[i];
                    };
                    if (i >= firstRangeStep)
                        EXPECT_NEAR(slot.range[i] - slot.range[i - 1], dR, 1e-9 * slot.range[i]) << where();
                    EXPECT_NEAR(slot.straggling[i] - slot.straggling[i - 1], dV, 1e-9 * slot.straggling[i] + 1e-300)
                        << where();
                }
            }
    }
}

// The tables of one ion in several materials share GLOBAL's target-independent blocks of each energy
// (ATIMA 1.4 takes the GLOBAL mean charge for Z > 28 between 30 and 1500 MeV/u). Every table must be,
// to the last bit, the table built with nothing kept: the ions one after another through beryllium,
// aluminium, silicon and polyethylene, the materials in both orders, more ions than there are stores
// (a store is handed to another ion) and an ion coming back after its store was taken.
TEST_F(EnergyLoss, TablesAreTheSameWithGlobalBlocksKeptBetweenMaterials)
{
    Compound polyethylene = Element(6);
    polyethylene.SetIngredientUsed(1, true, false);
    polyethylene.SetIngredientZ(1, 1, false);
    polyethylene.SetIngredientAtoms(1, 2, false);
    polyethylene.UpdateFractions();
    const Compound materials[] = {Element(4), Element(13), Element(14), polyethylene};
    const int ions[] = {20, 30, 50, 60, 70, 82, 92, 30};
    struct Columns
    {
        double range[RangeGridCount], straggling[RangeGridCount];
        QuadraticPiece rangeOfEnergy[RangeGridCount], energyOfRange[RangeGridCount];
    };
    const auto build = [&](int Z, const Compound &m) {
        Creglage(Z, Z + Z / 2, -1).BuildRangeTable(m);
        const RangeTableSlot &slot = RangeTableCache->slotStore[RangeTableCache->lastBuilt];
        Columns c;
        std::memcpy(c.range, slot.range, sizeof c.range);
        std::memcpy(c.straggling, slot.straggling, sizeof c.straggling);
        std::memcpy(c.rangeOfEnergy, slot.rangeOfEnergy, sizeof c.rangeOfEnergy);
        std::memcpy(c.energyOfRange, slot.energyOfRange, sizeof c.energyOfRange);
        return c;
    };
    std::map<std::pair<int, int>, Columns> alone;
    GlobalShellBlockStore::SetEnabled(false);
    for (int Z : ions)
        for (int k = 0; k < 4; ++k) alone[{Z, k}] = build(Z, materials[k]);
    GlobalShellBlockStore::SetEnabled(true);
    for (bool reversed : {false, true}) {
        RangeTableCache->Forget();
        for (int Z : ions)
            for (int n = 0; n < 4; ++n) {
                const int k = reversed ? 3 - n : n;
                const Columns kept = build(Z, materials[k]);
                const Columns &reference = alone[{Z, k}];
                EXPECT_EQ(std::memcmp(&kept, &reference, sizeof kept), 0)
                    << "Z " << Z << ", material " << k << (reversed ? ", reversed" : "");
            }
    }
}

// The 100 slots fill in the order 1, 2, ..., 99, 0 and the 101st table replaces slot 1, the one filled
// first; the key follows the options in force, and switching back finds the old slot while it lives.
TEST_F(EnergyLoss, CacheIsRoundRobinAndKeyedByOptions)
{
    OptionsRecord->EnergyLoss = 1;       // cheap builds
    OptionsRecord->EnergyStraggling = 2; // no straggling rate
    // Z = 1 to 100 in hydrogen fill the 100 slots.
    constexpr int n = 100;
    const Compound c = Element(6);
    for (int k = 1; k <= n; ++k) {
        const int z = 1 + (k - 1) % 100;
        Creglage ion(z, -1, -1);
        ion.Range(10.0, Element(1 + (k - 1) / 100));
        ASSERT_EQ(RangeTableCache->current, k % n) << k;
        EXPECT_EQ(RangeTableCache->slotStore[k % n].referenceZ, z);
        EXPECT_EQ(RangeTableCache->slotStore[k % n].methodKey, 1 + 10 * 2);
    }
    Creglage first(1, 0, 1);
    first.Range(10.0, Element(1)); // still cached
    EXPECT_EQ(RangeTableCache->current, 1);
    EXPECT_EQ(RangeTableCache->lastBuilt, 0);
    Creglage newcomer(101, -1, -1);
    newcomer.Range(10.0, c);
    EXPECT_EQ(RangeTableCache->current, 1);
    EXPECT_EQ(RangeTableCache->slotStore[1].referenceZ, 101);
    EXPECT_EQ(RangeTableCache->slotStore[2].referenceZ, 2); // the second filled lives on

    // A new option builds a new slot; the old one is found again afterwards.
    Creglage ion(6, 6, 6);
    const double r1 = ion.Range(100, c);
    const int slot1 = RangeTableCache->current;
    OptionsRecord->EnergyLoss = 3;
    const double r3 = ion.Range(100, c);
    EXPECT_NE(RangeTableCache->current, slot1);
    EXPECT_EQ(RangeTableCache->slotStore[RangeTableCache->current].methodKey, 3 + 10 * 2);
    EXPECT_NE(r1, r3);
    OptionsRecord->EnergyLoss = 1;
    EXPECT_EQ(ion.Range(100, c), r1);
    EXPECT_EQ(RangeTableCache->current, slot1);
    // Another material does not match.
    ion.Range(100, Element(13));
    EXPECT_NE(RangeTableCache->current, slot1);
}

// An ion through a chain of materials in turn (the lookups remembered for each): every lookup selects the
// slot its material's first lookup built, before and after a table of another ion is built in between, and
// a material changed in place selects another slot.
TEST_F(EnergyLoss, MaterialsInTurnFindTheirOwnSlots)
{
    Creglage ion(6, 6, 6);
    Compound materials[3] = {Element(4), Element(13), Element(79)};
    int slot[3];
    double range[3];
    for (int k = 0; k < 3; ++k) {
        range[k] = ion.Range(100, materials[k]);
        slot[k] = RangeTableCache->current;
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (int turn = 0; turn < 2; ++turn)
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(ion.Range(100, materials[k]), range[k]) << pass << k;
                EXPECT_EQ(RangeTableCache->current, slot[k]) << pass << k;
            }
        Creglage(8, 8, 8).Range(100, materials[0]);
        EXPECT_NE(RangeTableCache->current, slot[0]);
    }
    materials[1] = Element(14);
    EXPECT_NE(ion.Range(100, materials[1]), range[1]);
    EXPECT_NE(RangeTableCache->current, slot[1]);
}

// Hubert on a solid: the range at exactly 2.5 MeV/u is the tabulated anchor (times the mass scale);
// on a gas of the same element it is the plain integral.
TEST_F(EnergyLoss, HubertRangeIsAnchoredAt25MeVPerNucleonOnSolids)
{
    OptionsRecord->EnergyLoss = 0;
    Creglage ion(6, 6, 6);
    const double s = IonMassStripped(ion) / HubertReferenceMassNumber(6);
    const Compound solid = Element(13);
    EXPECT_NEAR(ion.Range(2.5, solid), HubertRange25(6, 13) * s, 1e-9 * HubertRange25(6, 13));
    const Compound gas = Element(13, 1000, true);
    EXPECT_NE(ion.Range(2.5, gas), ion.Range(2.5, solid));
    // The anchored table stays rising and joins the low end at the starting value.
    for (int i = 1; i < RangeGridCount; ++i)
        EXPECT_GT(ion.Range(RangeEnergyGrid[i], solid), ion.Range(RangeEnergyGrid[i - 1], solid));
}

TEST_F(EnergyLoss, SignedResidualEnergy)
{
    Creglage ion(6, 6, 6);
    const Compound c = Element(6);
    const double e = 50;
    const double range = ion.Range(e, c);
    EXPECT_DOUBLE_EQ(ion.EnergyAfterSigned(e, c, 100), ion.EnergyAfter(e, c, 100));
    // Stopping 200 mg/cm2 short: minus the energy of the missing 200 mg/cm2.
    EXPECT_NEAR(ion.EnergyAfterSigned(e, c, range + 200), -ion.EnergyFromRange(200, c), 1e-9);
    EXPECT_EQ(ion.EnergyAfterSigned(0, c, 0), -1e-5);
    EXPECT_EQ(ion.EnergyAfterSigned(-3, c, 0), -3);
    // A deficit grows through a further layer.
    EXPECT_LT(ion.EnergyAfterSigned(-3, c, 100), -3);
}

// Range straggling of 100 MeV protons in water against Bortfeld's fit to the ICRU 49 values,
// sigma_R = 0.012 R^0.935 (cm; T. Bortfeld, Med. Phys. 24 (1997) 2024): 0.012 x 7.718^0.935 = 0.0814 cm,
// 1.05 % of the range; within 10 %.
TEST_F(EnergyLoss, RangeStragglingOfProtonsInWater)
{
    Creglage proton(1, 0, 1);
    const Compound water = Water();
    const double e = 100.0 / IonMassStripped(proton);
    const double ratio = proton.RangeStraggling(e, water) / proton.Range(e, water);
    EXPECT_NEAR(ratio / 0.01055, 1.0, 0.10);
    EXPECT_EQ(proton.RangeStraggling(0, water), 0.0);
}

// Range-straggling sigmas scale with the square root of the mass (the variance is a sum of independent
// slices, each proportional to the mass at equal E/u), inside the grid and above its last point, where
// the spread must also join the table continuously and keep growing. (Within 0.6 %: the ATIMA
// straggling factor depends a little on the nuclear size, so on the isotope.)
TEST_F(EnergyLoss, RangeStragglingScalesWithTheRootOfTheMass)
{
    OptionsRecord->EnergyLoss = 1; // cheap builds
    const Compound be = Element(4);
    Creglage sn100(50, 50, 50), sn132(50, 82, 50);
    const double massRatio = IonMassStripped(sn132) / IonMassStripped(sn100);
    for (double e : {0.5, 100.0, 50000.0, 60000.0, 2e5})
        EXPECT_NEAR(sn132.RangeStraggling(e, be) / sn100.RangeStraggling(e, be), std::sqrt(massRatio), 6e-3)
            << e;
    for (const Creglage &ion : {sn100, sn132, Creglage(92, 146, 92)}) {
        const double last = ion.RangeStraggling(50000.0, be);
        EXPECT_NEAR(ion.RangeStraggling(50000.0 * (1 + 1e-6), be) / last, 1.0, 1e-3) << ion.A;
        EXPECT_GT(ion.RangeStraggling(60000.0, be), 1.02 * last) << ion.A;
    }
}

// Hubert on a solid compound: the anchor at 2.5 MeV/u is the mass-fraction-weighted sum of the tabulated
// element ranges (water: H and O), times the mass scale.
TEST_F(EnergyLoss, HubertAnchorOfACompoundIsMassWeighted)
{
    OptionsRecord->EnergyLoss = 0;
    Creglage ion(8, 8, 8);
    const Compound water = Water();
    const double w = water.ingredients[0].massFraction;
    const double s = IonMassStripped(ion) / HubertReferenceMassNumber(8);
    const double anchor = (w * HubertRange25(8, 1) + (1 - w) * HubertRange25(8, 8)) * s;
    EXPECT_NEAR(ion.Range(2.5, water), anchor, 1e-9 * anchor);
}

// The signed residual energy in every branch: a negative energy is the energy still missing.
TEST_F(EnergyLoss, SignedResidualEnergyBranches)
{
    Creglage ion(6, 6, 6), none(1, 0, 1);
    none.Z = 0; // a neutral particle: no electronic energy loss
    const Compound c = Element(6);
    struct Case
    {
        const Creglage *ion;
        double E, t, expected;
        const char *what;
    } cases[] = {
        {&ion, 0, 100, -ion.EnergyAfter(1e-5, c, -100), "nothing left: the deficit of 100 mg/cm2"},
        {&ion, 0, -100, ion.EnergyAfter(1e-5, c, -100), "nothing left, run backwards"},
        {&ion, -3, -100, ion.EnergyAfter(3, c, -100), "a deficit run backwards"},
        {&ion, -3, 100, -ion.EnergyAfter(3, c, -100), "a deficit through a further layer"},
        {&none, 0, 0, -1e-5, "no charge, nothing left"},
        {&none, 0, -100, 1e-5, "no charge, run backwards"},
        {&none, -3, 100, -3, "no charge keeps its deficit"},
        {&none, -3, -100, 3, "no charge backwards"},
        {&none, 50, 100, 50, "no charge loses nothing"},
    };
    for (const Case &k : cases) EXPECT_DOUBLE_EQ(k.ion->EnergyAfterSigned(k.E, c, k.t), k.expected) << k.what;
    EXPECT_LT(ion.EnergyAfterSigned(0, c, 100), -1e-5);
    EXPECT_GT(ion.EnergyAfterSigned(-3, c, -100), 3);
}

// The energies along a path from one range lookup: each is E - E(R) + E(R - k dt) as the single lookups
// give it, to the last bit (the searches that start at the previous step's point find the same grid
// points), and 0 from the step that reaches the range on; heavy and light ions, thin steps and steps
// that run past the range, energies inside the table and above its last point.
TEST_F(EnergyLoss, EnergiesAlongPathAreTheSingleLookups)
{
    struct Case
    {
        int Z, N;
        double E, part; // n dt as a part of the range
    };
    const Case cases[] = {{92, 146, 345, 0.02}, {92, 146, 345, 1.3},  {6, 6, 80, 0.5},
                          {1, 0, 0.05, 0.9},    {50, 82, 60000, 0.1}, {18, 22, 10, 1.0}};
    const Compound be = Element(4);
    for (const Case &c : cases) {
        const Creglage ion(c.Z, c.N, c.Z);
        IonSlowingSteps steps(ion, be);
        const int n = 64;
        const double R = steps.Range(c.E);
        const double dt = c.part * R / n;
        std::vector<double> along(n + 1);
        steps.EnergiesAlongPath(c.E, dt, n, along.data());
        const double offset = c.E - steps.EnergyFromRange(R);
        EXPECT_EQ(along[0], c.E);
        for (int k = 1; k <= n; ++k) {
            const double left = R - k * dt;
            EXPECT_EQ(along[k], left > 0 ? offset + steps.EnergyFromRange(left) : 0.0)
                << c.Z << " " << c.E << " step " << k;
        }
    }
}

// The ranges of rising energies and the energies of rising ranges, each search starting where the one
// before ended, are the single lookups to the last bit: light and heavy ions, from no energy and below the
// table's first point through the table (sparse, and dense enough that neighbours share their grid points)
// to above its last point, and the ranges of all of these.
TEST_F(EnergyLoss, RisingBatchesAreTheSingleLookups)
{
    const Compound be = Element(4), pb = Element(82);
    std::vector<double> energies = {-1.0, 0.0};
    for (int k = 0; k <= 120; ++k) energies.push_back(1e-4 * std::pow(10.0, 0.08 * k)); // to 4e5 MeV/u
    for (int k = 0; k < 200; ++k) energies.push_back(345.0 * (1 + 1e-5 * k));
    std::sort(energies.begin(), energies.end());
    const int n = int(energies.size());
    for (const Compound *m : {&be, &pb})
        for (const Creglage &ion : {Creglage(1, 0, 1), Creglage(18, 22, 18), Creglage(92, 146, 92)}) {
            IonSlowingSteps steps(ion, *m);
            std::vector<double> ranges(n), back(n);
            steps.RangesOfRisingEnergies(energies.data(), n, ranges.data());
            steps.EnergiesOfRisingRanges(ranges.data(), n, back.data());
            for (int k = 0; k < n; ++k) {
                EXPECT_EQ(ranges[k], steps.Range(energies[k])) << ion.Z << " E " << energies[k];
                EXPECT_EQ(back[k], steps.EnergyFromRange(ranges[k])) << ion.Z << " R " << ranges[k];
            }
        }
}

// The stopping power with the ion's mass given: the ion's own mass (as IonStoppingMass gives it) is the
// ion's stopping power for every method; a different mass changes it where the method reads the mass.
// At 2.5 MeV/u and above Hubert's stopping is the helium stopping scaled by the effective charge (F. Hubert
// et al., At. Data Nucl. Data Tables 46 (1990) 1), which does not contain the mass; ATIMA 1.4 reads it in
// the Lindhard-Sorensen correction, which grows with the nuclear radius and so with the mass.
TEST_F(EnergyLoss, StoppingPowerOfAGivenMass)
{
    const Compound be = Element(4), pb = Element(82);
    for (int method = 0; method <= 4; ++method)
        for (const Creglage &ion : {Creglage(6, 6, 6), Creglage(50, 82, 48), Creglage(92, 146, 0)})
            for (double e : {0.5, 40.0, 345.0}) {
                const double mu = IonStoppingMass(ion, IonMassStripped(ion), method);
                EXPECT_EQ(IonStoppingPowerOfMass(ion, mu, pb, e, method),
                          IonStoppingPower(ion, pb, e, method))
                    << method << " " << ion.Z << " " << e;
            }
    Creglage u(92, 146, 92);
    EXPECT_EQ(IonStoppingMass(u, 238.05, 4), 238.0);
    EXPECT_EQ(IonStoppingMass(u, 238.05, 2), 238.05);
    EXPECT_EQ(IonStoppingPowerOfMass(u, 200, be, 300, 0), IonStoppingPowerOfMass(u, 250, be, 300, 0));
    EXPECT_NE(IonStoppingPowerOfMass(u, 200, be, 300, 4), IonStoppingPowerOfMass(u, 250, be, 300, 4));
    EXPECT_NEAR(IonStoppingPowerOfMass(u, 200, be, 300, 4) / IonStoppingPowerOfMass(u, 250, be, 300, 4), 1.0,
                0.01);
}
