// The Monte-Carlo vocabulary: the quantities of a traced ion by hand, the
// reference momentum of dP/P behind matter, and the locations and gates
// with their repair against the block chain.
#include "transmission/mc_gate.h"
#include "transmission/mc_particle.h"
#include "transmission/mc_quantity.h"

#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"

#include "tests/transmission/matter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class McVocabularyTest : public MatterTransportTest
{
protected:
    McVocabularyTest() : MatterTransportTest(0.1) {}
};

} // namespace

// 12C6+ at 100 MeV/u on the axis, by hand: M the ion's mass in u,
// beta and gamma from the kinetic energy per nucleon over 931.494061 MeV
// (the relativistic kinetic energy per u), p = M 931.494061 beta gamma,
// Brho = p / (q 299.792458) T m, v = beta 29.9792458 cm/ns.
TEST_F(McVocabularyTest, QuantitiesOfACarbonIonByHand)
{
    const Creglage ion(6, 6, 6);
    MCparticle p;
    p.E = 100;
    p.tof = 12.5;
    p.length = 3.25;
    p.position.Set(0, 0, 0);
    p.direction.Set(0, 0, 0);
    p.SetSpeedFromEnergy();
    const double M = ion.IonMass(6);
    ASSERT_NEAR(M, 12 - 6 * 0.000548579909, 1e-4); // 12C atom less six electrons
    const double gamma = 1 + 100 / 931.494061, beta = std::sqrt(1 - 1 / (gamma * gamma));
    const double pm = M * 931.494061 * beta * gamma;
    McBlockValues at;
    at.charge = 6;
    at.referenceMomentum = pm / 1.01; // the ion lies 1 % above the reference
    struct Case
    {
        int code;
        double value;
    };
    const Case cases[] = {
        {0, 0},    {1, 0},    {2, 0},    {3, 0},    {4, 1.0},      {5, 0},    {6, 0},
        {7, 100},  {8, 100 * M}, {9, pm}, {10, pm / (6 * 299.792458)}, {16, 12.5}, {17, 3.25},
        {18, beta * 29.9792458}, {19, beta * 29.9792458}, {20, 0}, {21, 0}, {22, 0},
        {23, beta}, {24, gamma}, {25, M}, {26, 12}, {27, 6}, {28, 6}, {29, 6}, {30, 0}, {31, 2},
        {32, 0},   {33, -6},  {12, -777}, {34, -777},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(MCquantity::Value(c.code, p, ion, at, 1, 0), c.value, 1e-9 * std::max(1.0, std::fabs(c.value)))
            << c.code << " " << (c.code < MCquantity::Count ? MCquantity::Titles[c.code] : "");
    // Electric rigidity: p v / q in MV (= MJ/C); the kinematics' constant
    // per u is 932.764 MeV where the mass unit is 931.494 MeV (0.14 %).
    EXPECT_NEAR(MCquantity::Value(11, p, ion, at, 1, 0), pm * beta / 6, 2e-3 * pm * beta / 6);
}

// An ion at x < 0 moving left and down: MC_RadialSign 0 keeps the sign of
// the X part in Radial and Angle, 1 makes both absolute, 2 also X' and Y'.
TEST_F(McVocabularyTest, RadialSignForAnIonMovingLeft)
{
    const Creglage ion(6, 6, 6);
    MCparticle p;
    p.E = 100;
    p.position.Set(-3, 4, 0); // mm
    p.direction.Set(-0.001, -0.002, 0.1);
    McBlockValues at;
    const double radial = 5, angle = 1000 * std::atan(std::sqrt(5e-6) / 0.1);
    const double xp = 1000 * std::atan(-0.01), yp = 1000 * std::atan(-0.02);
    struct Case
    {
        int sign;
        double radial, angle, xp, yp;
    };
    for (const Case c : {Case{0, -radial, -angle, xp, yp}, Case{1, radial, angle, xp, yp},
                         Case{2, radial, angle, -xp, -yp}}) {
        EXPECT_NEAR(MCquantity::Value(5, p, ion, at, c.sign, 0), c.radial, 1e-9) << c.sign;
        EXPECT_NEAR(MCquantity::Value(6, p, ion, at, c.sign, 0), c.angle, 1e-9) << c.sign;
        EXPECT_NEAR(MCquantity::Value(1, p, ion, at, c.sign, 0), c.xp, 1e-9) << c.sign;
        EXPECT_NEAR(MCquantity::Value(3, p, ion, at, c.sign, 0), c.yp, 1e-9) << c.sign;
    }
    // dP/P from the momentum along the axis.
    at.referenceMomentum = 1000;
    const double pm = MCquantity::Value(9, p, ion, at, 1, 0);
    EXPECT_NEAR(MCquantity::Value(4, p, ion, at, 1, 1), (pm * 0.1 / p.direction.Length() - 1000) / 10, 1e-9);
}

// p0 behind matter: three silicon blocks M1, M2, M3 behind the dipole D1.
// At M3 it is the momentum the dipole passes, carried through the energy
// losses of M1 and M2 (each at its own thickness, stepped here with
// EnergyAfter); at the dipole its own; at M1 the dipole's.
TEST_F(McVocabularyTest, ReferenceMomentumBehindMatter)
{
    BLOCK *m[3];
    for (int i = 0; i < 3; ++i) {
        m[i] = MakeBlock(BLOCK::Material, nullptr, nullptr);
        m[i]->material->SetThickness(100.0 * (i + 1), 3);
    }
    Layout();
    const Creglage ion(16, 26, 16);
    const double E = 120;
    const double pD = dipole->GetMomentum(ion, E, false);
    ASSERT_GT(pD, 0);
    EXPECT_DOUBLE_EQ(McReferenceMomentum(dipole, ion, E), pD);
    EXPECT_DOUBLE_EQ(McReferenceMomentum(m[0], ion, E), pD);
    double e = ion.EnergyFromMomentum(pD);
    e = ion.EnergyAfter(e, *m[0]->material, BlockThickness(m[0]));
    e = ion.EnergyAfter(e, *m[1]->material, BlockThickness(m[1]));
    EXPECT_NEAR(McReferenceMomentum(m[2], ion, E) / ion.MomentumFromEnergy(e, 0), 1, 1e-12);
    EXPECT_LT(McReferenceMomentum(m[2], ion, E), pD);
}

// The gate repair and the windows, in one table of the edge cases.
TEST_F(McVocabularyTest, GateRepairAndWindows)
{
    BLOCK *d2 = MakeBlock(BLOCK::Dipole, "D2", nullptr);
    BLOCK *gone = MakeBlock(BLOCK::Material, nullptr, nullptr);
    Layout();
    delete gone; // a block deleted from the chain
    struct Case
    {
        const char *what;
        int code;
        BLOCK *bp, *start, *stop;
        int condition;
        int result, code1;
        BLOCK *bp1, *start1, *stop1;
    };
    BLOCK *S = StripperBlock;
    const Case cases[] = {
        {"code 40 at a valid block", 40, dipole, S, S, 1, 1, 0, dipole, S, S},
        {"code 0, TOFstart null", 0, d2, nullptr, S, 2, 2, 0, d2, S, S},
        {"code 0, BP null", 0, nullptr, S, S, 1, 0, 0, S, S, S},
        {"code 16, TOFstop deleted", 16, S, dipole, gone, 1, 0, 16, S, dipole, S},
        {"code 17 between the dipoles", 17, S, dipole, d2, 2, 2, 17, S, dipole, d2},
        {"code 7, BP deleted", 7, gone, S, S, 1, 0, 7, S, S, S},
        {"code 7, TOFstop deleted (not needed)", 7, d2, S, gone, 1, 1, 7, d2, S, S},
    };
    for (const Case &c : cases) {
        MCgate g;
        g.location = MClocation(c.code, c.bp, c.start, c.stop);
        g.condition = c.condition;
        EXPECT_EQ(g.Validate(false), c.condition) << c.what;
        EXPECT_EQ(g.Validate(true), c.result) << c.what;
        EXPECT_EQ(g.condition, c.result) << c.what;
        EXPECT_EQ(g.location.mode, c.code1) << c.what;
        EXPECT_EQ(g.location.BP, c.bp1) << c.what;
        EXPECT_EQ(g.location.TOFstart, c.start1) << c.what;
        EXPECT_EQ(g.location.TOFstop, c.stop1) << c.what;
    }
    // A block behind an enabled Faraday cup counts as gone.
    BLOCK *cup = MakeBlock(BLOCK::FaradayCup, nullptr, nullptr);
    BLOCK *behind = MakeBlock(BLOCK::Dipole, "D3", nullptr);
    Layout();
    MCgate g;
    g.location = MClocation(0, behind, S, S);
    g.condition = 1;
    EXPECT_EQ(g.Validate(true), 0);
    EXPECT_EQ(g.location.BP, S);
    delete behind;
    delete cup;

    // Windows: 5..5 passes exactly 5; 10..-10 passes nothing.
    g = MCgate();
    g.enabled = true;
    g.v1 = g.v2 = 5;
    for (const double v : {4.999999, 5.0, 5.000001}) EXPECT_EQ(g.Inside(v), v == 5.0) << v;
    g.condition = 1;
    EXPECT_FALSE(g.Rejects(5));
    EXPECT_TRUE(g.Rejects(5.000001));
    g.condition = 2;
    EXPECT_TRUE(g.Rejects(5));
    EXPECT_FALSE(g.Rejects(4));
    g.v1 = 10;
    g.v2 = -10;
    for (const double v : {-10.0, 0.0, 10.0}) {
        EXPECT_FALSE(g.Inside(v));
        g.condition = 1;
        EXPECT_TRUE(g.Rejects(v));
        g.condition = 2;
        EXPECT_FALSE(g.Rejects(v));
    }
    // A gate that is off or has no condition rejects nothing.
    g.condition = 1;
    g.enabled = false;
    EXPECT_FALSE(g.Rejects(0));
}

// Stored references: "D3" when only two dipoles exist leaves the Stripper;
// "D2" finds the second dipole; a reference without a letter leaves its
// block. A copy of a gate keeps the references, an assignment does not.
TEST_F(McVocabularyTest, ReferencesCopiesAndSamePlace)
{
    BLOCK *d2 = MakeBlock(BLOCK::Dipole, "D2", nullptr);
    Layout();
    MClocation l(0, dipole, dipole, dipole);
    l.references[0].Set("D3");
    l.references[1].Set("D2");
    l.ResolveReferences();
    EXPECT_EQ(l.BP, StripperBlock);
    EXPECT_EQ(l.TOFstart, d2);
    EXPECT_EQ(l.TOFstop, dipole);

    MCgate g;
    g.location.references[1].Set("D2");
    g.v1 = 1;
    const MCgate copy(g);
    EXPECT_EQ(copy.location.references[1].letter, 'D');
    EXPECT_STREQ(copy.location.references[1].ordinal, "2");
    MCgate assigned;
    assigned = g;
    EXPECT_DOUBLE_EQ(assigned.v1, 1);
    EXPECT_FALSE(assigned.location.references[1].IsSet());

    // The same place: code 16 with RF_TOF on both, off both, or on one.
    MClocation a(16, StripperBlock, dipole, d2), b(16, d2, dipole, d2);
    EXPECT_TRUE(a.SamePlace(b)); // BP does not count for a "between" quantity
    b.RF_TOF = true;
    EXPECT_FALSE(a.SamePlace(b));
    a.RF_TOF = true;
    EXPECT_TRUE(a.SamePlace(b));
    MClocation c17(17, StripperBlock, dipole, d2), d17(17, StripperBlock, dipole, d2);
    d17.RF_TOF = true;
    EXPECT_TRUE(c17.SamePlace(d17)); // RF_TOF counts only for code 16
    d17.TOFstop = dipole;
    EXPECT_FALSE(c17.SamePlace(d17));
    EXPECT_TRUE(MClocation(3, d2, dipole, dipole).SamePlace(MClocation(3, d2, d2, d2)));
    EXPECT_FALSE(MClocation(3, d2, d2, d2).SamePlace(MClocation(2, d2, d2, d2)));
}
