#include "optics/twinsol_calculation.h"

#include "core/distributions/distribution.h"
#include "core/distributions/math_helpers.h"
#include "optics/beam.h"
#include "optics/solenoid.h"
#include "optics/twinsol_plot_data.h"

#include <algorithm>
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

namespace {

// Fills the matrix families (when matrices) and the traced ray, beta, the time
// and the fields (when trace): at every grid point, or with `around` at the
// points next to z (the trace from the start up to the last of them).
int Calculate(TwinSolSystem &s, TwinSolPlotData &data, double extraLength, bool matrices, bool trace, double z,
              bool around)
{
    s.UpdatePositions();
    const double length = s.MaxDistance + extraLength;
    const int n = TwinSolGridIntervals(length, s.Step);
    if (n <= 0) return 0;
    data.Make(n, length);
    distribution **c = data.Curves;
    int from = 0, to = n;
    if (around && z >= c[0]->MinX() && z <= c[0]->MaxX()) {
        // The interval of a straight-line interpolation, with a point to spare on either side.
        const int f = std::clamp(static_cast<int>((z - c[0]->first) / c[0]->step), 0, n - 1);
        from = std::max(0, f - 1);
        to = std::min(n, f + 2);
    }
    const int traced = TwinSolPlotData::Family(2);
    int code = 1;
    if (trace) {
        code = s.TraceRay(*c[traced], *c[traced + 1], *c[traced + 2], *c[traced + 3], *c[TwinSolPlotData::Beta],
                          *c[TwinSolPlotData::TimeOfFlight], *c[TwinSolPlotData::FieldR],
                          *c[TwinSolPlotData::FieldZ], to);
        for (int i = from; i <= to; ++i) {
            c[traced + 4]->values[i] = QuadratureSum(c[traced]->values[i], c[traced + 2]->values[i], 0, 0);
            c[traced + 5]->values[i] = QuadratureSum(c[traced + 1]->values[i], c[traced + 3]->values[i], 0, 0);
        }
    }

    if (matrices) {
        const BEAM &sigma = *s.Beams[0];
        const BEAM &ray = *s.Beams[1];
        const int sigmaFamily = TwinSolPlotData::Family(0), rayFamily = TwinSolPlotData::Family(1);
        BEAM envelope;
        BEAM moved;
        for (int i = from; i <= to; ++i) {
            const double at = c[0]->first + i * c[0]->step;
            const OPTICAL_MATRIX &m = s.MatrixUpTo(at);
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
        }
    }
    for (distribution *d : data.Curves) d->ResetStatistics();
    return code;
}

} // namespace

int CalculateTwinSolPath(TwinSolSystem &s, TwinSolPlotData &data, double extraLength)
{
    return Calculate(s, data, extraLength, true, true, 0, false);
}

int CalculateTwinSolPathAround(TwinSolSystem &s, TwinSolPlotData &data, double z, bool matrices, bool trace)
{
    return Calculate(s, data, 0, matrices, trace, z, true);
}
