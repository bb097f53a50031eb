// The extremes of a scanned quantity, each with the parameters where it was
// found, and the spread between them.
#pragma once

#include <cstdint>

// Smallest and largest value seen in a scan, each with its two parameters and
// index. Reset must run before the first Add.
struct MinMaxTracker
{
    double minimum;
    double minimumParameter1;
    double minimumParameter2;
    int32_t minimumIndex;
    double maximum;
    double maximumParameter1;
    double maximumParameter2;
    int32_t maximumIndex;
    double spread;         // maximum - minimum, as of the last Add
    double relativeSpread; // spread / max(minimum, 1e-5), as of the last Add

    // Extremes to +-1e50, parameters to 0, indexes to -1; the spreads stay.
    void Reset();
    // Takes a value (the first occurrence of an extreme keeps its parameters);
    // returns the relative spread.
    double Add(double value, double parameter1, double parameter2, int index);
};
