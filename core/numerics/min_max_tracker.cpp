/*
 * Keeps the running extremes of a scan by comparing each added value with the stored pair that
 * Reset has put out of range.
 */
#include "core/numerics/min_max_tracker.h"

#include <algorithm>

void MinMaxTracker::Reset()
{
    minimum = 1e50;
    maximum = -1e50;
    minimumParameter1 = minimumParameter2 = maximumParameter1 = maximumParameter2 = 0;
    minimumIndex = maximumIndex = -1;
}

double MinMaxTracker::Add(double value, double parameter1, double parameter2, int index)
{
    if (value < minimum) {
        minimum = value;
        minimumParameter1 = parameter1;
        minimumParameter2 = parameter2;
        minimumIndex = index;
    }
    // Not an else branch: the first value after Reset becomes minimum and maximum alike, giving
    // spread 0.
    if (value > maximum) {
        maximum = value;
        maximumParameter1 = parameter1;
        maximumParameter2 = parameter2;
        maximumIndex = index;
    }
    spread = maximum - minimum;
    relativeSpread = spread / std::max(minimum, 1e-5);
    return relativeSpread;
}
