// Ticks and tick labels of the sub-plot axes: the step of a linear axis (a
// tenth of the range rounded down to 1, 2 or 5 times a power of ten), the
// tick values, the label texts and which decades and digits of a
// logarithmic axis are labelled.
#pragma once

#include <QString>

#include <vector>

// Linear tick step of an axis whose edges show a and b. On the x axis the
// tenth of the range is multiplied by 2.5 before the rounding when an edge
// lies beyond 10000 in magnitude, so that long labels do not collide.
double LinearTickStep(double a, double b, bool xAxis);

// Tick values of a linear axis over low..high (either order) with the step
// from LinearTickStep: from the first multiple of the step at or above the
// lower end, below the first multiple at or above the upper end. The step is
// doubled when that span holds more than 10 steps on the x axis, 10 or more
// on the y axis. The used step is returned through usedStep when given.
std::vector<double> LinearTicks(double low, double high, double step, bool xAxis, double *usedStep = nullptr);

// Label texts: x "%.5g" (below 0.01 "%.4e"), y "%.4g", a decade of a
// logarithmic axis "%.3e"; values below 1e-10 in magnitude read "0";
// trailing zeros and exponent zeros are dropped ("1e+2", not "1.000e+002").
QString LinearXTickLabel(double value);
QString LinearYTickLabel(double value);
QString DecadeTickLabel(double value);

// Logarithmic y axis spanning span decades: whether the decade counted from 1
// carries its label (every decade below 12 decades, else every second one),
// whether the ticks 2..9 are drawn (12 decades or less), and whether the
// digits 2 and 5 are written inside each decade (below 5 decades, not in
// channel mode).
bool DecadeLabelled(int decadeNumber, double span);
bool MinorTicksDrawn(double span);
bool MinorDigitShown(int k, double span, bool channelMode);
