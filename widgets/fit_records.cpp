/*
 * Keeps the running extremes of a scan and a captioned set of fit numbers. A scan calls Reset
 * once, then Add for each value.
 */
#include "fit_records.h"

#include <algorithm>

void MinMaxTracker::Reset()
{
    // Any value between these bounds replaces both, so the first Add sets minimum and maximum
    // alike.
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
    if (value > maximum) {
        maximum = value;
        maximumParameter1 = parameter1;
        maximumParameter2 = parameter2;
        maximumIndex = index;
    }
    spread = maximum - minimum;
    // The floor keeps the divisor positive for a zero or negative minimum: extremes 0 and 2 give 2
    // / 1e-5 = 200000.
    relativeSpread = spread / std::max(minimum, 1e-5);
    return relativeSpread;
}

void FitStatistics::Set(const char *newTitle, int c1, int c2, double v1, double v2, double v3, double v4)
{
    if (newTitle) title = QString::fromLatin1(newTitle);
    count1 = c1;
    count2 = c2;
    value1 = v1;
    value2 = v2;
    value3 = v3;
    value4 = v4;
}

FitStatistics FitStatistics::CopyFrom(const FitStatistics &source)
{
    *this = source;
    return *this;
}
