// The energies behind a layer interpolated across a set's span of energies and thicknesses.
#include "stopping_environment.h"

#include "matter/stopping/layer_energy_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

class LayerEnergy : public StoppingEnvironment
{
};

// Against the range-table lookups of every energy (IonSlowingSteps::EnergyAfterSigned), which the table
// stands in for on grids of 64 intervals and more: light to heavy ions, 5 to 1000 MeV/u, spans of the
// energies of a tenth of a per cent, 5 % and 30 % around the centre, thicknesses from a hundredth to 0.8 of
// the range, one thickness (a plain layer) or a spread of +-20 % (a wedge, or a thickness error), in
// beryllium, lead and argon gas. At 401 energies across each span: the energy behind the layer, and its
// spread to the energy 0.1 % below (what the set's energy widths are taken from), each relative to itself.
// The lookups themselves keep their round trip E(R(E)) only to about 2e-4 of E (their quadratic pieces),
// ten times the bounds on the energy here. A table of 16 nodes exceeds the bounds; the largest differences
// are printed.
TEST_F(LayerEnergy, InterpolatedEnergiesKeepToTheRangeTableLookups)
{
    struct Ion
    {
        int Z, N;
    };
    const Ion ions[] = {{2, 2}, {16, 26}, {50, 82}, {92, 146}};
    const Compound materials[] = {Element(4), Element(82), Element(18, 1000, true)};
    const struct
    {
        double span, energyBound, spreadBound;
    } spans[] = {{0.001, 5e-6, 0}, {0.05, 2e-5, 5e-3}, {0.3, 2e-5, 1e-2}};
    int compared = 0, refused = 0;
    for (const auto &sp : spans) {
        double worstEnergy = 0, worstSpread = 0;
        for (const Ion &i : ions)
            for (const Compound &m : materials)
                for (double e : {5.0, 80.0, 345.0, 1000.0})
                    for (double part : {0.01, 0.3, 0.8})
                        for (double spread : {0.0, 0.2}) {
                            const Creglage ion(i.Z, i.N, i.Z);
                            IonSlowingSteps steps(ion, m);
                            const double eLow = e * (1 - sp.span / 2), eHigh = e * (1 + sp.span / 2);
                            const double t = part * ion.Range(e, m);
                            const double tLow = t * (1 - spread), tHigh = t * (1 + spread);
                            const auto where = [&](double E, double th) {
                                return testing::Message() << "Z " << i.Z << " E " << E << " span " << sp.span
                                                          << " t " << th << " of range " << part;
                            };
                            LayerEnergyTable table;
                            if (!table.Prepare(steps, eLow, eHigh, tLow, tHigh)) {
                                // Only where the ranges left span more than the least of them.
                                const double rLow = ion.Range(eLow, m) - tHigh;
                                EXPECT_GT(ion.Range(eHigh, m) - tLow - rLow, rLow) << where(e, t);
                                ++refused;
                                continue;
                            }
                            for (int k = 0; k <= 400; ++k) {
                                const double E = eLow + (eHigh - eLow) * k / 400;
                                const double th = tLow + (tHigh - tLow) * ((k * 7) % 401) / 400;
                                const double exact = steps.EnergyAfterSigned(E, th);
                                const double got = table.EnergyAfter(E, th);
                                const double rel = std::fabs(got / exact - 1);
                                worstEnergy = std::max(worstEnergy, rel);
                                EXPECT_LE(rel, sp.energyBound) << where(E, th);
                                ++compared;
                                const double d = 1e-3 * E;
                                if (E - d < eLow) continue;
                                const double exactSpread = exact - steps.EnergyAfterSigned(E - d, th);
                                const double gotSpread = got - table.EnergyAfter(E - d, th);
                                const double relSpread = std::fabs(gotSpread / exactSpread - 1);
                                worstSpread = std::max(worstSpread, relSpread);
                                EXPECT_LE(relSpread, sp.spreadBound) << where(E, th);
                            }
                        }
        std::printf("span %g: largest relative differences: energy %.3g, spread %.3g\n", sp.span, worstEnergy,
                    worstSpread);
    }
    EXPECT_GT(compared, 100000);
    EXPECT_LT(refused, compared / 401 / 2);
}

// Nothing is interpolated where it could mislead: energies or thicknesses that are not finite numbers,
// an empty or turned span, no energy, or a layer that stops the slowest ions or leaves ranges behind it
// that span more than the least of them.
TEST_F(LayerEnergy, RefusesSpansItCannotStandFor)
{
    const Creglage ion(16, 26, 16);
    const Compound be = Element(4);
    IonSlowingSteps steps(ion, be);
    const double range = ion.Range(100, be);
    LayerEnergyTable table;
    EXPECT_TRUE(table.Prepare(steps, 99, 101, 0.5 * range, 0.5 * range));
    EXPECT_FALSE(table.Prepare(steps, 101, 99, 0.5 * range, 0.5 * range));
    EXPECT_FALSE(table.Prepare(steps, 100, 100, 0.5 * range, 0.5 * range));
    EXPECT_FALSE(table.Prepare(steps, 0, 101, 0.5 * range, 0.5 * range));
    EXPECT_FALSE(table.Prepare(steps, -1, 101, 0.5 * range, 0.5 * range));
    EXPECT_FALSE(table.Prepare(steps, 99, 101, 0.6 * range, 0.5 * range));
    EXPECT_FALSE(table.Prepare(steps, 99, std::nan(""), 0.5 * range, 0.5 * range));
    EXPECT_FALSE(table.Prepare(steps, 99, 101, 0.5 * range, HUGE_VAL));
    EXPECT_FALSE(table.Prepare(steps, 99, 101, 0.5 * range, 1.2 * range));
    // Ranges left from r to R(101) - 0.5 R(100): taken up to r at half of that.
    const double r99 = ion.Range(99, be), r101 = ion.Range(101, be);
    const double half = (r101 - 0.5 * range) / 2;
    EXPECT_TRUE(table.Prepare(steps, 99, 101, 0.5 * range, r99 - 1.001 * half));
    EXPECT_FALSE(table.Prepare(steps, 99, 101, 0.5 * range, r99 - 0.999 * half));
}
