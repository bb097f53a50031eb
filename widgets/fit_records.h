// Two plain records of scans and fits: the extremes of a scanned quantity and
// the goodness-of-fit numbers of a data set against a model.
#pragma once

#include <QString>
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

// Goodness-of-fit numbers with a caption; their meaning is the user's (the
// cross-section fit: points compared in the plot and in the whole set, their
// chi-square sums and their mean absolute log10 differences).
struct FitStatistics
{
    int32_t count1 = 0;
    int32_t count2 = 0;
    double value1 = 0;
    double value2 = 0;
    double value3 = 0;
    double value4 = 0;
    QString title;

    // A null title keeps the present one; the text is Latin-1.
    void Set(const char *title, int count1, int count2, double value1, double value2, double value3,
             double value4);
    // Copies everything (an empty source title empties ours); returns a copy.
    FitStatistics CopyFrom(const FitStatistics &source);
};
