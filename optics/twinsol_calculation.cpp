#include "optics/twinsol_calculation.h"

#include "core/distributions/distribution.h"
#include "core/distributions/math_helpers.h"
#include "optics/beam.h"
#include "optics/solenoid.h"
#include "optics/twinsol_plot_data.h"

#include <cmath>

namespace {
// A grid finer than this is a mistyped step, not a calculation to run.
constexpr double MaxIntervals = 1e6;
} // namespace

int TwinSolGridIntervals(double length, double step)
{
    if (!std::isfinite(length) || !std::isfinite(step) || length <= 0 || step <= 0) return 0;
    const double n = std::trunc(1 + length / (20 * step));
    if (n > MaxIntervals) return 0;
    return static_cast<int>(n);
}

int CalculateTwinSolPath(TwinSolSystem &s, TwinSolPlotData &data, double extraLength)
{
    s.UpdatePositions();
    const double length = s.MaxDistance + extraLength;
    const int n = TwinSolGridIntervals(length, s.Step);
    if (n <= 0) return 0;
    data.Make(n, length);
    distribution **c = data.Curves;
    const int trace = TwinSolPlotData::Family(2);
    const int code = s.TraceRay(*c[trace], *c[trace + 1], *c[trace + 2], *c[trace + 3], *c[TwinSolPlotData::Beta],
                                *c[TwinSolPlotData::TimeOfFlight], *c[TwinSolPlotData::FieldR],
                                *c[TwinSolPlotData::FieldZ]);

    const BEAM &sigma = *s.Beams[0];
    const BEAM &ray = *s.Beams[1];
    const int sigmaFamily = TwinSolPlotData::Family(0), rayFamily = TwinSolPlotData::Family(1);
    BEAM envelope;
    BEAM moved;
    for (int i = 0; i <= n; ++i) {
        const double z = c[0]->first + i * c[0]->step;
        const OPTICAL_MATRIX &m = s.MatrixUpTo(z);
        envelope.SetQuadraticProduct(m, sigma);
        moved.Assign(m.Multiply(ray));
        for (int j = 0; j < 4; ++j) {
            c[sigmaFamily + j]->values[i] = envelope[j];
            c[rayFamily + j]->values[i] = moved[j];
        }
        c[sigmaFamily + 4]->values[i] = envelope.Radius();
        c[sigmaFamily + 5]->values[i] = envelope.Divergence();
        c[rayFamily + 4]->values[i] = moved.Radius();
        c[rayFamily + 5]->values[i] = moved.Divergence();
        c[trace + 4]->values[i] = QuadratureSum(c[trace]->values[i], c[trace + 2]->values[i], 0, 0);
        c[trace + 5]->values[i] = QuadratureSum(c[trace + 1]->values[i], c[trace + 3]->values[i], 0, 0);
    }
    for (distribution *d : data.Curves) d->ResetStatistics();
    return code;
}
