// Chart-of-nuclides plot axes and integer ranges with a parity filter.
//
// Axis kinds: 0 Z, 1 A, 2 N, 3 N - Z, 4 N - 2Z; the combined kinds 5..8 name
// a pair: 5 and 6 (Z, N), 7 (A, Z), 8 (N, Z).
#pragma once

#include <cstdint>

// The axis quantities by kind, as the chart plots name them on their axes
// and in their legends: short names ("Z", "N-Z", ...) and titles
// ("Protons (Z)", ...), kinds 0..4 and the sums 5..8 of the cross-section
// plots (5 "<N>/Z", 6..8 the sums at constant Z, A, N).
constexpr int ChartAxisNameCount = 9;
extern const char *const ChartAxisNames[ChartAxisNameCount];
extern const char *const ChartAxisTitles[ChartAxisNameCount];

// An integer range first..last whose values pass a filter: 0 all, 1 odd,
// 2 even, anything else none. Negative values are classed by |v mod 2|.
struct ParityRange
{
    int32_t first = 0;
    int32_t last = 0;
    int32_t option = 0; // a choice the plot dialogs carry beside the range; no part of it
    int32_t filter = 0;

    bool Passes(int value) const;
    int Count() const;
    // Every passing value in rising order, each written repeat times in a row.
    int List(int *values, int repeat) const;
    // The passing values in rising order, the whole list written repeat times.
    int ListRepeated(int *values, int repeat) const;
};

// The key Z*1000 + N of the nucleus that two axis values define; -777 for
// equal kinds, a pair that defines no nucleus (parity or divisibility), or a
// nucleus outside Z 1..200, N 0..500.
int AxisPairToNuclideKey(int kindA, int kindB, int valueA, int valueB);
// A combined kind 5..8 becomes its first kind, second receives its second
// kind; other kinds are left as they are (second untouched).
void SplitCombinedAxisKind(int &kind, int &second);
// With both: x = value of kindX and y = value of kindY; without: x = value
// of kindY. An unknown kind leaves its output unchanged.
void NuclideAxisValues(int Z, int N, int kindX, int kindY, bool both, int &x, int &y);
