// Cost of the wedge thickness at a position, which the transmission engine
// and the Monte-Carlo tracking ask at every grid point and ray: the slope
// mode (0) and a curved profile (mode 2, 64 intervals, three-point lookup).
#include "core/distributions/distribution.h"
#include "optics/block_wedge.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

BLOCK_Wedge *MakeWedge(int mode)
{
    auto *w = new BLOCK_Wedge(nullptr, 13, nullptr);
    w->SetThickness(500, 3);
    w->WedgeAngleValue = 5;
    w->CurvedProfile = std::make_unique<DegraderProfile>();
    w->CurvedProfile->Create(64, 40, 80, true);
    for (int i = 0; i <= 64; ++i)
        w->CurvedProfile->Tangent->values[i] = 0.002 * w->CurvedProfile->Tangent->Abscissa(i);
    w->SetProfileMode(mode);
    w->SetThickness(1850, 2);
    return w;
}

void ThicknessAcrossTheWedge(benchmark::State &state, int mode)
{
    BLOCK_Wedge *w = MakeWedge(mode);
    double x = -30;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w->GetThickness(x, -777));
        x = x > 30 ? -30 : x + 0.37;
    }
    delete w;
}

} // namespace

static void BM_WedgeThicknessSlope(benchmark::State &state)
{
    ThicknessAcrossTheWedge(state, BLOCK_Wedge::WedgeMode);
}
BENCHMARK(BM_WedgeThicknessSlope);

static void BM_WedgeThicknessCurvedProfile(benchmark::State &state)
{
    ThicknessAcrossTheWedge(state, BLOCK_Wedge::CurvedMode);
}
BENCHMARK(BM_WedgeThicknessCurvedProfile);
