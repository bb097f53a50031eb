#pragma once

#include <vector>

// The logarithms of the values of a distribution (as its lookups on a logarithmic scale take them, NaN
// where not yet taken) for the last few value arrays of each kind of user, kept per thread: a fold's
// kernel is sampled for several distributions, a distribution onto several grids, a set's intensity
// resampled again with the same values.
struct KeptLogarithms
{
    enum Pool { FoldInputs = 0, SetColumns = 1 };
    std::vector<double> values, logs;
    // The entry of the pool for these values (where none is, the pool's oldest one taken over, all its
    // logarithms untaken). Its logarithms are filled in place by the caller; the entry stays the
    // caller's until the thread's next call.
    static KeptLogarithms &For(Pool pool, const double *values, int count);
};
