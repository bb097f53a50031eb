// The calculation along the path of a twin-solenoid system: the beam
// half-widths and the test ray carried by the first-order matrices up to every
// grid point, and the test ray traced through the fields.
#pragma once

class TwinSolSystem;
class TwinSolPlotData;

// The grid of a calculation over [0, d]: trunc(1 + d / (20 step)) intervals,
// so that the traced ray, sampled every 20 steps, reaches at least d. 0 when
// d or step is not a finite positive number or the grid would be too fine.
int TwinSolGridIntervals(double length, double step);

// Updates the positions of s, remakes all 22 curves of data over
// [0, MaxDistance + extraLength] and fills them. Returns the code of
// TwinSolSystem::TraceRay (1, -777 times the solenoid whose electrode the ray
// hit, -779 when the ion stops in the absorber; the traced curves stay 0
// after such a stop, the matrix curves are always complete), or 0 with data
// untouched when the step or the distance gives no grid.
int CalculateTwinSolPath(TwinSolSystem &s, TwinSolPlotData &data, double extraLength = 0);

// The part of CalculateTwinSolPath (no extra length) that a straight-line
// interpolation of its curves at path length z reads, for a scan that samples
// one family at one point: with matrices, the two matrix families at the grid
// points next to z; with trace, the traced ray, beta, the time and the fields
// up to the grid point after z. Those values are the ones CalculateTwinSolPath
// gives, bit for bit; the others are left 0 or partly filled. A z off the grid
// (or not a number) takes every point. Returns the code of the trace as far as
// it went (1 without the trace), or 0 as CalculateTwinSolPath does.
int CalculateTwinSolPathAround(TwinSolSystem &s, TwinSolPlotData &data, double z, bool matrices, bool trace);
