// Program-wide values of the Monte-Carlo runs in the plot windows: the batch
// budgets of the time slices of the three kinds of maps, the clock of the
// slices, the count levels of the pixel maps and the state shared with the
// kinematics and ray-file tools.
#pragma once

#include <cstdint>
#include <string>

class MCtransmission;
struct RayFileSettings;

// Events per time slice of the envelope map, the deposition map and the
// event scatter maps; one value per kind for the whole program.
extern int McBudgetEnvelope;   // starts at 100
extern int McBudgetDeposition; // starts at 10
extern int McBudgetScatter;    // starts at 500
// Efficiency (per cent) shown by the last statistics box of kinds 26, 28 to 30.
extern double LastMCEfficiency;
// Failed line writes of the current output ray file.
extern int RayWriteErrors;
// 1 while a kinematics painter runs, -1 once its event limit was reached.
extern int TwoBodyMcState;
// Events of a kinematics run with the event limit on.
extern double TwoBodyMaxEvents;

// The clock of the time slices, in seconds from an arbitrary start; tests
// put a clock of their own here.
using McClockFunction = double (*)();
extern McClockFunction McClock;
double McSteadyClock();

// A 32-bit event counter is folded into its double when it reaches this.
constexpr int32_t McCounterFold = 2047483648;

// One time slice of events: it ends after more events than the
// budget or after more than one second.
struct McTimeSlice
{
    double start;
    int events = 0;

    McTimeSlice() : start(McClock()) {}
    double Elapsed() const { return McClock() - start; }
    bool Over(int budget) const { return events > budget || Elapsed() > 1.0; }
};

// The end of a slice of n events in t seconds: returns the rate n / max(t,
// 1e-4) and adapts the budget: divided by 2.5 when it is at least 2.5 times
// the rate, multiplied by 2.5 when below the rate / 2.5.
double AdaptMcBudget(int &budget, int events, double seconds);

// The 15 count levels for a largest count: 1, then the integer parts of r,
// r^2, ... with r = largest^(1/14), one more where the product exceeds its
// integer part by more than 1e-4.
void BuildCountLevels(int largest, int levels[15]);

// The head of an output ray file: with the settings' header flag the line of
// the source's last block, fragment and mechanism and one line per location,
// then always the column line. No length limit.
std::string RayFileHeader(const MCtransmission &source, const RayFileSettings &settings);
// One event line numbered counter (with the number column): every field of
// every location in "%.6e", or "--no--" where the event did not reach the
// location (every-event mode) or the location has no block.
std::string RayFileLine(const RayFileSettings &settings, long long counter);
