// The curves along the path of one calculated twin-solenoid system: three
// families of six (the beam half-widths and the test ray carried by the
// transport matrices, and the test ray traced through the fields), each in
// the order X, T, Y, P, R, A, followed by beta, the time of flight (ns) and
// the radial and axial field components (T). All share one equidistant grid
// of path length from 0 to the system's tracking distance.
#pragma once

class distribution;

class TwinSolPlotData
{
public:
    static constexpr int CurveCount = 22;
    // The first curve of family f (0 beam half-widths, 1 matrix ray, 2 traced ray).
    static constexpr int Family(int f) { return 6 * f; }
    static constexpr int Beta = 18;
    static constexpr int TimeOfFlight = 19;
    static constexpr int FieldR = 20;
    static constexpr int FieldZ = 21;

    TwinSolPlotData(int intervals = 4, double length = 1) { Make(intervals, length); }
    ~TwinSolPlotData() { Free(); }
    TwinSolPlotData(const TwinSolPlotData &) = delete;
    TwinSolPlotData &operator=(const TwinSolPlotData &) = delete;

    // Replaces the curves by 22 empty ones of n intervals over [0, length].
    void Make(int intervals, double length);
    void Free();

    distribution *Curves[CurveCount] = {};
};
