// Speed of the calls made per field and per nucleus: token reading, the ion
// mass through the mass table, and the rigidity conversions.
#include "core/distributions/text_tokens.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"

#include <benchmark/benchmark.h>

// Three independent timings, each preparing its inputs once outside the timed loop and handing its
// results to DoNotOptimize so that the calls are not dropped as unused. The token and mass timings
// repeat the same input, while the rigidity timing feeds each result into the next pass.
static void BM_ReadTokens(benchmark::State &state)
{
    const char line[] = "26030 -6.060708e+01 3.020000e-04, 92 146 (12.5) word";
    for (auto _ : state) {
        int32_t key, z, n;
        double me, err, x;
        // Each reader returns the position from which the next one continues, so the calls must
        // keep the order of the fields: 26030 goes to key, 92 to z, 146 to n.
        const char *p = ReadIntToken(key, line);
        p = ReadDoubleToken(me, p);
        p = ReadDoubleToken(err, p);
        p = ReadIntToken(z, p);
        p = ReadIntToken(n, p);
        p = ReadDoubleToken(x, p);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(me + err + x + key + z + n);
    }
}
BENCHMARK(BM_ReadTokens);

static void BM_IonMass(benchmark::State &state)
{
    InitLevel = 2;
    MassTableSet set(0, 0, 2);
    set.effectiveTable.SetValue(238, 92, 47.307783, 0.001493);
    MassTables = &set;
    Celement u(92, 146, 92, false);
    for (auto _ : state) benchmark::DoNotOptimize(u.IonMass(92));
    // The set is a local object, so the global pointer must be cleared before it goes out of
    // scope.
    MassTables = nullptr;
}
BENCHMARK(BM_IonMass);

static void BM_BrhoRoundTrip(benchmark::State &state)
{
    double e = 100.0;
    for (auto _ : state) {
        const double brho = BrhoFromEnergy(e, 238.0003, 92);
        e = EnergyFromBrho(brho, 238.0003, 92);
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_BrhoRoundTrip);
