/*
 * Holds the start-up values of the secondary-reaction settings and decides which nuclei a
 * computation takes in. PassesReactionFilter finds the mode for the calculation type and passes
 * the nucleus to the box test, the band test or both; each places it relative to the beam and the
 * fragment. ThicknessExtensionFactor depends on the point count alone.
 */
#include "reactions/secondary_reaction_settings.h"

int32_t SecondaryReactionPoints = 32;
ReactionFilter FissionReactionFilter = {1, 1, 1, 5, 0, 0, 25, 20};
ReactionFilter FragmentationReactionFilter = {3, 3, 3, 4, 5, 5, 6, 6};
ProductionMaterialRecord ProductionMaterialSettings;

#include "core/distributions/distribution_set.h"

namespace {
// The sets of kind 2 read their point count from the option's own field.
const bool SecTargetPointCountInstalled = (SecTargetPointCount = &ProductionMaterialSettings.NP2, true);
} // namespace

#include <algorithm>
#include <cstdlib>

// Both arrays follow the declaration order, so a new field must enter both and the loop limit. If
// ellipse is the first to differ, the result is -4.
int ReactionFilter::Compare(const ReactionFilter &other) const
{
    const int32_t a[8] = {FilterUse0, FilterUse1, FilterUse2, ellipse,
                          NdeltaTop,    ZdeltaTop,    NdeltaBot,    ZdeltaBot};
    const int32_t b[8] = {other.FilterUse0, other.FilterUse1, other.FilterUse2, other.ellipse,
                          other.NdeltaTop,    other.ZdeltaTop,    other.NdeltaBot,    other.ZdeltaBot};
    for (int i = 0; i < 8; ++i)
        if (a[i] != b[i]) return -(i + 1);
    return 1;
}

// The Bot limits apply around the fragment and the Top limits around the beam, edges included.
// With Top limits of 0 only the beam itself passes the second test.
bool ReactionFilter::InBox(int Z, int N, int beamZ, int beamN, int fragmentZ, int fragmentN) const
{
    if (std::abs(Z - fragmentZ) <= ZdeltaBot && std::abs(N - fragmentN) <= NdeltaBot) return true;
    return std::abs(Z - beamZ) <= ZdeltaTop && std::abs(N - beamN) <= NdeltaTop;
}

bool FilterBandTest(const ReactionFilter &filter, int Z, int N, int beamZ, int beamN, int fragmentZ,
                    int fragmentN)
{
    const double dZ = beamZ - fragmentZ;
    const double dN = beamN - fragmentN;
    // Stepping along the longer axis keeps the slope within 1. From beam Z 36, N 50 to fragment Z
    // 26, N 30 the slope is 0.5; at N 40 the line is at Z 31, and ellipse 4 admits Z 28 to 34.
    if (std::abs(dN) > std::abs(dZ)) {
        const double slope = dN != 0 ? dZ / dN : 0.0;
        return std::abs(Z - (beamZ + (N - beamN) * slope)) < filter.ellipse;
    }
    const double slope = dZ != 0 ? dN / dZ : 0.0;
    return std::abs(N - (beamN + (Z - beamZ) * slope)) < filter.ellipse;
}

bool PassesReactionFilter(const ReactionFilter &filter, int Z, int N, int beamZ, int beamN, int fragmentZ,
                          int fragmentN, int type)
{
    // An unknown mode (a hand-edited file) filters nothing: slower, never wrong.
    switch (filter.FilterUseOf(type)) {
    case 1:
        return filter.InBox(Z, N, beamZ, beamN, fragmentZ, fragmentN);
    case 2:
        return FilterBandTest(filter, Z, N, beamZ, beamN, fragmentZ, fragmentN);
    case 3:
        return filter.InBox(Z, N, beamZ, beamN, fragmentZ, fragmentN) ||
               FilterBandTest(filter, Z, N, beamZ, beamN, fragmentZ, fragmentN);
    default:
        return true;
    }
}

double ThicknessExtensionFactor(int points)
{
    if (points < 16) return 1.0;
    double d = 1.0;
    // Integer halving: 48 points give 3, then 1, so two factors.
    for (int m = points / 16; m > 0; m /= 2) d *= 1.15;
    return d;
}
