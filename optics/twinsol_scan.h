// Scans of one setting of a twin-solenoid system: one of six parameters of a
// solenoid in use, or the ion's energy per nucleon, over 129 values; at each
// the path is calculated again, as far as the sample reads it, and one family
// of results is sampled at one point of the path. The system is given back as
// it was.
#pragma once

#include <memory>
#include <vector>

class distribution;
class TwinSolSystem;
class TwinSolPlotData;

// What a scan varies: parameter 0 the field (the field is given), 1 the
// current (the current is given), 2 the coil length, 3 the effective radius,
// 4 the first part (the second part keeps the length), 5 the second part, of
// Solenoids[solenoid]; 6 the ion's energy per nucleon (solenoid -1).
struct TwinSolScanParameter
{
    int solenoid = -1;
    int parameter = 6;
};

// Item `item` of the parameter list: six items for every solenoid in use, in
// path order, then the energy. False for an item outside the list.
bool DecodeTwinSolParameter(const TwinSolSystem &s, int item, TwinSolScanParameter &out);

// The scan range of a parameter from its present value: 0.2 to 4 times it for
// the field, the current, the radius and the energy; 1 mm to the shorter part
// less 1 mm for the coil length; half the coil plus 1 cm to the length less
// the coil less 10 cm for a part (downward when that is smaller).
void TwinSolScanRange(const TwinSolSystem &s, const TwinSolScanParameter &p, double &start, double &end,
                      double &present);

struct TwinSolScanPanel
{
    std::vector<std::unique_ptr<distribution>> curves;
    double lowest = 1e50, highest = -1e50;
};

struct TwinSolScan
{
    static constexpr int Intervals = 128;
    int group = 0; // 0 beam half-widths, 1 matrix ray, 2 traced ray, 3 matrix elements, 4 fields
    int quantity = 0;
    double start = 0, end = 0, present = 0;
    std::vector<TwinSolScanPanel> panels;
};

// The function list: items 0-17 the three families' X, T, Y, P, R, A, 18-33
// the matrix elements, 34 and 35 the fields. False outside it.
bool DecodeTwinSolFunction(int item, int &group, int &quantity);

// The panel and the place in it of the matrix element (row, column) of the
// X, T, Y, P block.
int TwinSolElementPanel(int row, int column);

// Scans parameterItem and samples functionItem at path length z (m) into
// out, calculating into data at every point what the sample reads of the path
// (CalculateTwinSolPathAround) and at the last point the whole path; progress
// (when given) receives 0 to 100. The system is restored afterwards; data then
// holds the last scan point's results. False, with nothing done, for an item
// outside its list.
bool ScanTwinSol(TwinSolSystem &s, TwinSolPlotData &data, int parameterItem, int functionItem, double z,
                 TwinSolScan &out, void (*progress)(int percent, void *context) = nullptr,
                 void *context = nullptr);
