// The tabulated lateral spread of the beam behind the production target
// against the direct stepwise computation (the exact path it replaces), for
// light and heavy ions in a light and a heavy material, thin and thick
// layers, over the whole tabulated energy range and at energies between the
// table's points; and the cubic log-log table itself against power laws,
// which it must give back to rounding.
#include "tests/matter/stopping/stopping_environment.h"

#include "core/nuclei/element.h"
#include "transmission/log_cubic_table.h"
#include "transmission/matter_of_target.h"

#include <cmath>

class LateralSpreadTable : public StoppingEnvironment
{
};

TEST_F(LateralSpreadTable, PowerLawsAndTheirProductsComeBackExactly)
{
    struct Case
    {
        double lo, hi, power;
    };
    for (const Case &c : {Case{0.1, 1000, -1.7}, Case{50, 500, 0.5}, Case{300, 310, 3}}) {
        LogCubicTable table;
        ASSERT_TRUE(table.Build(c.lo, c.hi, 10, [&](double x) { return 2.5 * std::pow(x, c.power); }));
        for (double x = c.lo; x <= c.hi; x *= 1.0173)
            EXPECT_NEAR(table(x) / (2.5 * std::pow(x, c.power)), 1, 1e-12) << x;
        EXPECT_FALSE(table.Covers(c.lo * 0.999));
        EXPECT_FALSE(table.Covers(c.hi * 1.001));
    }
    // A function that is not positive everywhere leaves no table.
    LogCubicTable table;
    EXPECT_FALSE(table.Build(1, 10, 8, [](double x) { return x - 5; }));
    EXPECT_FALSE(table.Covers(7));
}

TEST_F(LateralSpreadTable, AgreesWithTheStepwiseSpreadOverTheTabulatedRange)
{
    struct Case
    {
        int Z, N;
        int material;
        double thickness; // mg/cm2
        double energy;    // beam energy, MeV/u
    };
    const Case cases[] = {
        {92, 146, 4, 1000, 345}, // 238U on the 1 g/cm2 beryllium target
        {92, 146, 4, 50, 100},   // a thin target at a lower energy
        {50, 82, 79, 200, 150},  // 132Sn on gold
        {6, 6, 4, 5000, 1000},   // carbon through a thick target
        {1, 0, 79, 1000, 250},   // protons on gold
        {6, 6, 79, 2, 0.5},      // a thin foil near the bottom of the energies in use
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Z << "," << c.N << " in Z=" << c.material << " t=" << c.thickness);
        const Celement ion(c.Z, c.N);
        Compound material = Element(c.material, c.thickness);
        LogCubicTable table;
        // Where the spread is not smooth enough the table is dropped and the
        // direct computation serves; the production target of the all-nuclei
        // runs must keep its table.
        if (!BuildLateralSpreadTable(ion, material, c.thickness, c.energy, table)) {
            EXPECT_FALSE(c.Z == 92 && c.thickness == 1000);
            EXPECT_FALSE(table.Covers(c.energy));
            continue;
        }
        double worst = 0;
        int checked = 0;
        for (double e = 0.05; e <= 2 * c.energy; e *= 1.0123) {
            if (!table.Covers(e)) continue;
            const double exact = ion.LateralStraggling(e, material, c.thickness);
            worst = std::max(worst, std::fabs(table(e) / exact - 1));
            ++checked;
        }
        EXPECT_GT(checked, 20);
        EXPECT_LT(worst, 2e-5);
    }
}
