// Costs of the beam-optics kernels: 6 x 6 products, second-order ray
// transport, magnet maps and second-order composition.
#include "optics/beam.h"
#include "optics/magnet_matrices.h"

#include <benchmark/benchmark.h>

// Times five matrix kernels on maps that CalcMagnetMatrix builds. Four of them build their
// operands once before the loop and write to separate outputs, so each pass repeats the same
// arithmetic; the fifth times the building itself. The second argument of CalcMagnetMatrix is true
// just where six second-order matrices are passed to be filled, and false where nullptr stands in
// their place.
static void BM_Multiply6x6(benchmark::State &state)
{
    OPTICAL_MATRIX a, b, c;
    CalcMagnetMatrix(MagnetBending, false, 0.5, 0, 0.125, 0.125, 0, 1.5, 0.5, a, nullptr, true);
    CalcMagnetMatrix(MagnetQuadrupole, false, 0, 0, 4, -4, 0, 0.5, 0, b, nullptr, true);
    for (auto _ : state) {
        c.Assign(a.Multiply(b));
        benchmark::DoNotOptimize(c.Elements[0][0]);
    }
}
BENCHMARK(BM_Multiply6x6);

static void BM_Inverse6x6(benchmark::State &state)
{
    OPTICAL_MATRIX a, c;
    CalcMagnetMatrix(MagnetBending, false, 0.5, 0, 0.125, 0.125, 0, 1.5, 0.5, a, nullptr, true);
    for (auto _ : state) {
        // Writing the inverse back into a would make successive passes alternate between the
        // matrix and its inverse.
        c.Assign(a.Inverse());
        benchmark::DoNotOptimize(c.Elements[0][0]);
    }
}
BENCHMARK(BM_Inverse6x6);

static void BM_TransportSecondOrder(benchmark::State &state)
{
    OPTICAL_MATRIX R, T[6];
    CalcMagnetMatrix(MagnetBending, true, 0.5, 0, 0.125, 0.125, 0, 1.5, 0.5, R, T, true);
    BEAM in(0.2, 3, -0.1, 2, 0, 0.5), out;
    for (auto _ : state) {
        out.TransportSecondOrder(in, T, &R);
        benchmark::DoNotOptimize(out.Elements[0][0]);
    }
}
BENCHMARK(BM_TransportSecondOrder);

static void BM_CalcMagnetMatrixSecondOrder(benchmark::State &state)
{
    OPTICAL_MATRIX R, T[6];
    for (auto _ : state) {
        // The call stands inside the loop because filling R and the six T matrices is the work
        // being measured.
        CalcMagnetMatrix(MagnetBending, true, 0.5, 0.1, 0.125, 0.125, 0, 1.5, 0.5, R, T, true);
        benchmark::DoNotOptimize(T[0].Elements[0][0]);
    }
}
BENCHMARK(BM_CalcMagnetMatrixSecondOrder);

static void BM_ComposeSecondOrder(benchmark::State &state)
{
    OPTICAL_MATRIX R1, T1[6], R2, T2[6], R, T[6];
    CalcMagnetMatrix(MagnetBending, true, 0.5, 0.1, 0.125, 0.125, 0, 1.5, 0.5, R1, T1, true);
    CalcMagnetMatrix(MagnetSextupole, true, 0, 0, 0, 0, 0.05, 0.3, 0, R2, T2, true);
    for (auto _ : state) {
        // The composed map goes to R and T, leaving both input maps unchanged for the next pass.
        R2.ComposeSecondOrder(T2, R, T, R1, R1, T1, true);
        benchmark::DoNotOptimize(T[0].Elements[0][0]);
    }
}
BENCHMARK(BM_ComposeSecondOrder);
