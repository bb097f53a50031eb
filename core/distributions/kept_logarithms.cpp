/*
 * Finds a value array by content in a per-thread ring of slots, refilling one on a miss.
 */
#include "core/distributions/kept_logarithms.h"

#include <cstring>
#include <limits>

KeptLogarithms &KeptLogarithms::For(Pool pool, const double *values, int count)
{
    constexpr int Size = 8;
    thread_local KeptLogarithms kept[2][Size];
    thread_local int next[2] = {0, 0};
    // Bytes are compared, so identical NaNs match but 0.0 and -0.0 differ.
    for (KeptLogarithms &k : kept[pool])
        if (int(k.values.size()) == count && std::memcmp(k.values.data(), values, sizeof(double) * count) == 0)
            return k;
    KeptLogarithms &k = kept[pool][next[pool]];
    // Hits leave this index alone: replacement follows filling order, not use.
    next[pool] = (next[pool] + 1) % Size;
    k.values.assign(values, values + count);
    k.logs.assign(count, std::numeric_limits<double>::quiet_NaN());
    return k;
}
