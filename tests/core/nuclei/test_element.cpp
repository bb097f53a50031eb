// Nuclei: setting, parsing, names, masses and the beam intensity.
#include "core/nuclei/element.h"

#include "nuclei_environment.h"

#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
using NucleusTest = NucleiEnvironment;

struct Parsed
{
    int Z, A, q;
};

Parsed Parse(const char *text)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    Celement e;
    e.SetFromText(buffer);
    return {e.Z, e.A, e.q};
}
} // namespace

TEST_F(NucleusTest, SetEdgeCases)
{
    Celement h(0, -1, 0, true); // natural flag: Z < 1 becomes hydrogen
    EXPECT_EQ(h.Z, 1);
    EXPECT_EQ(h.N, 0); // 1.00794 - 1 rounds to 0
    EXPECT_EQ(h.A, 1);
    EXPECT_EQ(h.q, 1);
    Celement photon(0, -1, 0, false);
    EXPECT_EQ(photon.Z, 0);
    EXPECT_EQ(photon.N, 0);
    EXPECT_STREQ(photon.GetName(0, false, -1), "gamma");
    EXPECT_EQ(photon.AtomicMass(), 0.0);
    EXPECT_EQ(photon.IonMass(0), 0.0);
    EXPECT_EQ(photon.MassExcess(), 0.0);

    Celement u(92, -1, 0, true); // 238.02891 - 92 = 146.03 -> 146
    EXPECT_EQ(u.N, 146);
    EXPECT_EQ(u.oddEven, 0);
    Celement fe(26, 31, 20, false);
    EXPECT_EQ(fe.oddEven, 1);
    EXPECT_EQ(fe.q, 20);
    Celement code;
    code.SetFromCode(26030);
    EXPECT_EQ(code.Z, 26);
    EXPECT_EQ(code.A, 56);
    EXPECT_EQ(code.q, 26);
    EXPECT_EQ(std::string(code.symbol, 2), "Fe");

    // Z above 200 has no table entry: no read outside the tables, the mass
    // stands at Z and the symbol is made on the fly ("K" + 5 = "P", "0").
    Celement heavy(250, 0, 0, false);
    EXPECT_EQ(heavy.mass, 250.0);
    EXPECT_STREQ(heavy.GetName(7, false, -1), "P0");

    // A natural-mass fraction of exactly 0.5 rounds down, 0.51 up.
    Celement c(6, 6, 0, true);
    c.SetMass(16.5);
    EXPECT_EQ(c.N, 10);
    c.SetMass(16.51);
    EXPECT_EQ(c.N, 11);
    EXPECT_EQ(c.A, 17);
    c.SetMass(5.0); // below Z: the mass becomes Z, N = 0
    EXPECT_EQ(c.mass, 6.0);
    EXPECT_EQ(c.N, 0);
}

TEST_F(NucleusTest, ParsesNuclideNames)
{
    struct Case
    {
        const char *text;
        Parsed expected;
    } cases[] = {
        {"238u92", {92, 238, 92}},
        {"238U", {92, 238, 92}},
        {"u", {92, 238, 92}},      // natural uranium: N = 146
        {"5He", {2, 5, 2}},        // N = 3
        {"1C", {6, 12, 6}},        // A below Z: natural N of carbon
        {"n", {7, 14, 7}},         // upper-cased first letter: nitrogen
        {"12C6", {126, 315, 126}}, // "C6" is the cell of Z 126 (weight 315)
        {"12C 6", {6, 12, 6}},
        {"58 Ni 28+", {28, 58, 28}},
        {"58Ni30", {28, 58, 28}}, // a charge above Z becomes Z
        {"xyz", {1, 1, 1}},       // no symbol: hydrogen with its natural N
        {"7xyz", {1, 7, 1}},      // no symbol: Z 1 with N = A - 1
        {"", {1, 1, 1}},
        {"0Fe", {1, 1, 1}}, // A = 0
        {"48CA;comment", {20, 48, 20}},
    };
    for (const Case &c : cases) {
        const Parsed p = Parse(c.text);
        EXPECT_EQ(p.Z, c.expected.Z) << c.text;
        EXPECT_EQ(p.A, c.expected.A) << c.text;
        EXPECT_EQ(p.q, c.expected.q) << c.text;
    }
}

TEST_F(NucleusTest, ElementSymbolsAndNamesRoundTrip)
{
    // Every chemical symbol reads back as its own element. The neutron's cell
    // "n " is the exception: the first letter is upper-cased, so "n" is nitrogen.
    for (int z = 1; z <= 118; ++z) {
        Celement e(z, -1, 0, true);
        char symbol[8];
        std::snprintf(symbol, sizeof symbol, "%s", e.GetName(7, false, -1));
        Celement back;
        back.SetFromText(symbol);
        EXPECT_EQ(back.Z, z) << symbol;
        EXPECT_STRNE(ElementNames[z], " ") << z;
    }
    EXPECT_EQ(Parse("n").Z, 7);
    EXPECT_STREQ(ElementNames[0], "Neutron");
    EXPECT_STREQ(ElementNames[82], "Lead");
    EXPECT_STREQ(ElementNames[118], "Oganesson");
    EXPECT_STREQ(ElementNames[120], "Unbinilium");
    for (int z = 121; z <= 200; ++z) EXPECT_STREQ(ElementNames[z], " ") << z;

    // Cells above 118: letter 'A' + Z div 10 - 10 and the last digit.
    const struct
    {
        int z;
        const char *cell;
    } cells[] = {{0, "n "},   {1, "H "},   {92, "U "},  {118, "Og"}, {119, "B9"},
                 {120, "C0"}, {159, "F9"}, {160, "G0"}, {180, "I0"}, {200, "K0"}};
    for (const auto &c : cells) EXPECT_EQ(std::string(ElementSymbols + 2 * c.z, 2), c.cell) << c.z;
    EXPECT_EQ(std::strlen(ElementSymbols), 402u);

    EXPECT_STREQ(ReactionCodeNames.Short[3], "CF");
    EXPECT_STREQ(ReactionCodeNames.Long[11], "SecTarg3");
    EXPECT_STREQ(ReactionCodeNames.Descriptive[0], "Projectile Fragmentation");
}

TEST_F(NucleusTest, PlainAndHtmlNames)
{
    Celement he4(2, 2, 0, false), u238(92, 146, 0, false);
    struct Case
    {
        const Celement *e;
        int style;
        bool keepBlank;
        int suffix;
        const char *name;
    } cases[] = {
        {&he4, 0, false, -1, " 4He"},
        {&u238, 0, true, -1, "238U "},
        {&u238, 1, false, -1, "238U92+"},
        {&u238, 10, false, -1, "<sup>238 </sup>U"},
        {&u238, 11, false, -1, "<sup>238 </sup>U<sup> 92+</sup>"},
        {&u238, 7, false, -1, "U"},
        {&u238, 17, true, 1, "U "},
        {&u238, 0, false, 1, "238U_FusRes"},
        {&u238, 0, false, 101, "238U<sup>FR</sup>"},
        {&u238, 0, false, 777, "238U[beam]"},
        {&u238, 0, false, 50, "238U"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(c.e->GetName(c.style, c.keepBlank, c.suffix), c.name) << c.style << " " << c.suffix;
}

TEST_F(NucleusTest, MassesAgainstAme2016)
{
    // 238U: AME2016 atomic mass 238 050786.996 micro-u; the small difference
    // comes from the u-to-MeV constant 931.494061.
    Celement u238(92, 146, 0, false);
    EXPECT_NEAR(u238.AtomicMass(), 238.050786996, 1e-8);
    EXPECT_DOUBLE_EQ(u238.MassExcess(), static_cast<float>(47.307783)); // tables hold floats
    EXPECT_NEAR(u238.MassExcess(true), 0.001493, 1e-9);

    // A nucleus the table does not hold answers -777 when the table does not
    // extrapolate (extrapolation is checked with the mass tables).
    masses->effectiveTable.extrapolate = false;
    Celement u250(92, 158, 0, false);
    EXPECT_EQ(u250.MassExcess(), -777.0);
    masses->effectiveTable.extrapolate = true;
    // Free neutrons: 8.0713171 MeV each.
    EXPECT_DOUBLE_EQ(masses->effectiveTable.Value(5, 0), 40.3565855);

    MassTables = nullptr;
    EXPECT_EQ(u238.MassExcess(), -777.0);
    MassTables = masses;
}

TEST_F(NucleusTest, IonMassWithAndWithoutElectronBinding)
{
    // Helium ionisation energies (NIST ASD): 24.587 and 54.418 eV.
    QTemporaryDir dir;
    const QString path = dir.filePath("ionization.csv");
    {
        FILE *f = std::fopen(path.toLocal8Bit().constData(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("2,2,24.587,1,1s2\n2,1,54.418\n", f);
        std::fclose(f);
    }
    IonisationEnergyTable table(path);
    IonizationEnergyTable = &table;

    Celement he4(2, 2, 0, false);
    const double me = static_cast<float>(2.42491561); // the tables hold floats
    const double noBinding = (me - 2 * 0.51099891) / 931.494061 + 4;
    OptionsRecord->ionization_energy = 0;
    EXPECT_DOUBLE_EQ(he4.IonMass(2), noBinding);
    OptionsRecord->ionization_energy = 1;
    // Fully stripped: all of C(2, 0) = 79.005 eV is added back. The result is
    // the alpha-particle mass, 4.001506179127 u (CODATA 2014).
    EXPECT_DOUBLE_EQ(he4.IonMass(2), noBinding + 79.005e-6 / 931.494061);
    EXPECT_NEAR(he4.IonMass(2), 4.001506179127, 5e-10);
    // One electron removed: only the first ionisation energy.
    EXPECT_DOUBLE_EQ(he4.IonMass(1), (me - 0.51099891 + 24.587e-6) / 931.494061 + 4);
    // The neutral atom is the atomic mass; charges outside 0..Z are clamped.
    EXPECT_DOUBLE_EQ(he4.IonMass(0), he4.AtomicMass());
    EXPECT_DOUBLE_EQ(he4.IonMass(5), he4.IonMass(2));
    IonizationEnergyTable = nullptr;
    EXPECT_DOUBLE_EQ(he4.IonMass(2), noBinding); // no table: no binding
}

TEST_F(NucleusTest, CoulombBarrierIsSymmetric)
{
    // 48Ca + 208Pb: 1.438 * 20 * 82 / (1.36 * (3.634241 + 5.924992) + 0.5)
    //             = 2358.32 / 13.500557 = 174.683 MeV.
    Celement ca(20, 28, 0, false), pb(82, 126, 0, false);
    EXPECT_NEAR(ca.CoulombBarrier(pb), 174.683, 1e-3);
    EXPECT_DOUBLE_EQ(ca.CoulombBarrier(pb), pb.CoulombBarrier(ca));
    Celement n(0, 1, 0, false);
    EXPECT_EQ(n.CoulombBarrier(pb), 0.0);
}

TEST_F(NucleusTest, BeamIntensityUnits)
{
    // 238U92+ at 10 MeV/u, 1 enA: 1/92 pnA, pps = pnA / 1.6021766208e-10,
    // kW = pps * 238 * 10 * 1.6021766208e-16.
    Cproj beam(92, 146, 92, 10.0, 1.0, 0);
    EXPECT_DOUBLE_EQ(beam.intensity[1], 1.0 / 92);
    EXPECT_DOUBLE_EQ(beam.intensity[2], (1.0 / 92) / 1.6021766208e-10);
    EXPECT_DOUBLE_EQ(beam.intensity[3], beam.intensity[2] * 238 * 10 * 1.6021766208e-16);
    EXPECT_EQ(beam.rfFrequency, 20.0);
    EXPECT_EQ(beam.bunchLength, 1.0);

    Cproj p(1, 0, 1, 100.0, 5.0, 0); // q = 1: enA = pnA
    EXPECT_DOUBLE_EQ(p.intensity[0], p.intensity[1]);

    // Each unit as master gives back the same beam.
    for (int unit = 0; unit < 4; ++unit) {
        Cproj other(92, 146, 92, 10.0, beam.intensity[unit], unit);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(other.intensity[k] / beam.intensity[k], 1.0, 1e-12) << unit;
    }
    // A new charge changes enA; pnA (the master) stays.
    Cproj ca(20, 28, 20, 140.0, 1.0, 1);
    ca.Set(20, 28, 18);
    EXPECT_DOUBLE_EQ(ca.intensity[1], 1.0);
    EXPECT_DOUBLE_EQ(ca.intensity[0], 18.0);
    Cproj copy(ca);
    EXPECT_DOUBLE_EQ(copy.intensity[0], 18.0);
    EXPECT_EQ(copy.intensityUnit, 1);

    char text[64];
    EXPECT_STREQ(ca.IntensityText(text), "1 pnA");
    Cproj pps(20, 28, 20, 140.0, 6.2e9, 2);
    EXPECT_STREQ(pps.IntensityText(text), "6.2e+009 pps");
    EXPECT_STREQ(ca.Title(1), "48Ca (140 MeV/u)");
    EXPECT_STREQ(ca.Title(0), "<sup>48 </sup>Ca (140 MeV/u)");
}

TEST_F(NucleusTest, SourceVoltage)
{
    // 12C6+ at 1 MeV/u: the ion mass (12 u minus six electrons) x 1 MeV/u
    // x 1000 / 6 kV, about 1999.3 kV.
    OptionsRecord->ionization_energy = 0;
    Cproj c(6, 6, 6, 1.0, 1.0, 1);
    const double m = (0.0 - 6 * 0.51099891) / 931.494061 + 12;
    EXPECT_DOUBLE_EQ(c.SourceVoltage(), m * 1000.0 / 6);
}

TEST_F(NucleusTest, StageChargesNamesAndParsing)
{
    OptionsRecord->StageCount = -1;
    Creglage early(92, 146, -1);
    EXPECT_EQ(early.stageCount, -1); // no chain evaluated yet: no array

    OptionsRecord->ResizeStageChargeChoices(3);
    Creglage u(92, 146, -1);
    ASSERT_EQ(u.stageCount, 3);
    u.stageCharges[1] = 91;
    u.stageCharges[2] = 90;
    EXPECT_STREQ(u.GetName(2, false, -1), "238U92+..90+");
    EXPECT_STREQ(u.GetName(3, false, -1), "238U92+91+90+");
    EXPECT_STREQ(u.GetName(4, false, -1), "238U 92+ 91+ 90+");
    EXPECT_STREQ(u.GetName(12, false, -1), "<sup>238 </sup>U<sup> 92+</sup><sup>..</sup><sup> 90+</sup>");
    EXPECT_STREQ(u.GetName(3, false, 1), "238U_FusRes 92+91+90+");
    EXPECT_STREQ(u.GetName(1, false, -1), "238U92+"); // other styles: the ionic charge

    Creglage parsed;
    char text[] = "238U 92+91+90+";
    parsed.SetFromText(text);
    EXPECT_EQ(parsed.Z, 92);
    EXPECT_EQ(parsed.A, 238);
    EXPECT_EQ(parsed.stageCharges[0], 92);
    EXPECT_EQ(parsed.stageCharges[1], 91);
    EXPECT_EQ(parsed.stageCharges[2], 90);
    EXPECT_TRUE(parsed.IsSame(u));

    char bad[] = "238U 92+95+90+"; // 95 > Z stops the reading
    parsed.SetFromText(bad);
    EXPECT_EQ(parsed.stageCharges[1], 92);
    char noBlank[] = "238U92+"; // "U9" is no symbol cell
    parsed.SetFromText(noBlank);
    EXPECT_EQ(parsed.Z, 1);

    OptionsRecord->ResizeStageChargeChoices(1);
    Creglage one(92, 146, -1);
    EXPECT_STREQ(one.GetName(2, false, -1), "238U92+");
    OptionsRecord->ResizeStageChargeChoices(2);
    Creglage two(92, 146, -1);
    two.stageCharges[1] = 88;
    EXPECT_STREQ(two.GetName(2, false, -1), "238U92+88+");

    // A copy brings a stale source to the current count: stages fully stripped.
    one.stageCharges[0] = 80;
    const int *const held = one.stageCharges; // a reader holding the source's array
    Creglage copy(one);
    ASSERT_EQ(copy.stageCount, 2);
    EXPECT_EQ(copy.stageCharges[0], 92);
    EXPECT_EQ(copy.stageCharges[1], 92);
    // ... and the source is only read: its array stays where the reader holds it.
    EXPECT_EQ(one.stageCharges, held);
    EXPECT_EQ(one.stageCount, 1);
    EXPECT_EQ(held[0], 80);

    OptionsRecord->StageChargeChoices[0] = 2;
    OptionsRecord->StageChargeChoices[1] = 100;
    two.SetChargesFromZminusQ();
    EXPECT_EQ(two.stageCharges[0], 90);
    EXPECT_EQ(two.stageCharges[1], 1); // at least 1
    two.SetAllCharges(120);
    EXPECT_EQ(two.stageCharges[0], 92);

    // A nucleus made before the chain was counted has no stage array: it is
    // not the same as one with stages, and its missing charges are not read.
    EXPECT_FALSE(two.IsSame(early));

    // No stage counted (0 at start-up, no choice array): the fragment's one
    // stage is fully stripped, nothing is read from the missing array.
    OptionsRecord->StageCount = 0;
    delete[] OptionsRecord->StageChargeChoices;
    OptionsRecord->StageChargeChoices = nullptr;
    Creglage none(92, 146, -1);
    ASSERT_EQ(none.stageCount, 1);
    none.stageCharges[0] = 80;
    none.SetChargesFromZminusQ();
    EXPECT_EQ(none.stageCharges[0], 92);
}

TEST_F(NucleusTest, BeamFlagFollowsTheProjectile)
{
    Cproj beam(20, 28, 20, 140.0, 1.0, 1);
    Cproj *saved = Projectile;
    Projectile = &beam;
    Creglage f(20, 28, -1);
    EXPECT_TRUE(f.IsProjectile());
    f.SetBeamFlag(true);
    EXPECT_TRUE(f.GetBeamFlag());
    Creglage g(20, 27, -1);
    g.SetBeamFlag(true);
    EXPECT_FALSE(g.GetBeamFlag()); // not the beam: cleared
    EXPECT_FALSE(g.beamFlag);
    f.Set(20, 28, -1);
    EXPECT_FALSE(f.GetBeamFlag()); // a setter clears it
    Projectile = saved;
}
