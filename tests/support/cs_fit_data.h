// Measured data for the cross-section fit tests, made by the program's own
// cascade: every residue of Z 17-20 (N from Z - 4 to 30) with at least
// 1e-3 mb, times 1.05 and 0.95 in turn, into a user list.
#pragma once

#include "core/crosssections/user_cross_sections.h"
#include "core/nuclei/element.h"
#include "reactions/evaporation_cascade.h"

inline int FillListFromCascade(const EvaporationCascade &cascade, CrossSectionList &list)
{
    int n = 0;
    for (int Z = 17; Z <= 20; ++Z)
        for (int N = Z - 4; N <= 30; ++N) {
            const double c = cascade.ResidueCS(Z + N, Z);
            if (c < 1e-3) continue;
            list.Set(Celement(Z, N), c * (n % 2 == 0 ? 1.05 : 0.95), 0, 0);
            ++n;
        }
    return n;
}
