// Settings of secondary reactions in the production target and of fragment
// production in the reaction materials of the chain.
#pragma once

#include <cstdint>

// Points of the thickness grid of a secondary-reaction computation (it has
// SecondaryReactionPoints / 2 intervals).
extern int32_t SecondaryReactionPoints; // 32

// The nuclei taken into a secondary-reaction computation: an ellipse (or
// rectangle) around the path from the beam to the fragment, with the steps in
// N and Z above and below it, and the three switches of its use.
struct ReactionFilter
{
    // The filter mode of calculation types 0, 1 and 2 (see PassesReactionFilter).
    int32_t FilterUse0 = 0;
    int32_t FilterUse1 = 0;
    int32_t FilterUse2 = 0;
    int32_t ellipse = 0;
    int32_t NdeltaTop = 0;
    int32_t ZdeltaTop = 0;
    int32_t NdeltaBot = 0;
    int32_t ZdeltaBot = 0;

    // The filter mode of calculation type 0..2 (clamped).
    int32_t &FilterUseOf(int type) { return type <= 0 ? FilterUse0 : type == 1 ? FilterUse1 : FilterUse2; }
    int32_t FilterUseOf(int type) const { return const_cast<ReactionFilter *>(this)->FilterUseOf(type); }
    // 1 when all eight fields are equal, else minus the position (1..8) of
    // the first different one, in the order of declaration.
    int Compare(const ReactionFilter &other) const;
    // The box test: the nucleus (Z, N) lies near the fragment or near the beam.
    bool InBox(int Z, int N, int beamZ, int beamN, int fragmentZ, int fragmentN) const;
};

// The band test: the nucleus lies within `ellipse` of the straight line from
// the beam to the fragment on the chart, measured along the shorter axis of
// that line.
bool FilterBandTest(const ReactionFilter &filter, int Z, int N, int beamZ, int beamN, int fragmentZ,
                    int fragmentN);
// Whether the nucleus is taken into a computation of the given type (0..2,
// clamped), by that type's mode: 0 everything, 1 the box, 2 the band, 3 the
// box or the band.
bool PassesReactionFilter(const ReactionFilter &filter, int Z, int N, int beamZ, int beamN, int fragmentZ,
                          int fragmentN, int type);
// The factor by which a computation extends the target thickness: 1 below
// 16 points, else 1.15 to the power of the number of halvings that take
// points / 16 down to 0 (16: 1.15, 32: 1.15^2, 64: 1.15^3).
double ThicknessExtensionFactor(int points);
// Used for fission mechanisms and for fragmentation.
extern ReactionFilter FissionReactionFilter;       // {1, 1, 1}, 5, 0, 0, 25, 20
extern ReactionFilter FragmentationReactionFilter; // {3, 3, 3}, 4, 5, 5, 6, 6

// Fragment production in the reaction materials after the stripper.
struct ProductionMaterialRecord
{
    // Start-up values; an option file without these keys gives 32 points,
    // no tertiary parents and 1e-7 (SecTargetOptionDefaults).
    int32_t NP2 = 16;        // intervals of every production distribution
    int32_t tertiary = 1;    // products may be parents in a later production block
    int32_t method = 0;      // 0 distribution, 1 Gaussian, 2 dispersion
    double threshold = 1e-5; // parents and products at or below this rate are dropped
    // Ranges of the parents (Pr) and of the daughters (Dr) in Z and N.
    int32_t Pr_z0 = 1, Pr_z1 = 100, Pr_n0 = 0, Pr_n1 = 200;
    int32_t Dr_z0 = 1, Dr_z1 = 100, Dr_n0 = 0, Dr_n1 = 200;

    // The four daughter limits at once.
    void SetDaughterLimits(int zmax, int nmax, int zmin, int nmin)
    {
        Dr_z0 = zmin, Dr_z1 = zmax, Dr_n0 = nmin, Dr_n1 = nmax;
    }
    // The daughters from Z 1 and N 0 up to the beam's Z and N.
    void ResetDaughterLimits(int beamZ, int beamN) { SetDaughterLimits(beamZ, beamN, 1, 0); }
    // Back to the start state for a beam: the parents over the whole start
    // range, the daughters reset for the beam. The settings an option file
    // keeps (points, tertiary, method, threshold) stay.
    void ResetForBeam(int beamZ, int beamN)
    {
        const ProductionMaterialRecord start;
        Pr_z0 = start.Pr_z0, Pr_z1 = start.Pr_z1, Pr_n0 = start.Pr_n0, Pr_n1 = start.Pr_n1;
        ResetDaughterLimits(beamZ, beamN);
    }
};
extern ProductionMaterialRecord ProductionMaterialSettings;
