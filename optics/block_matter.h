// Matter blocks: a layer of material in the beam line. The block is itself
// the material (its Compound part), and holds three transmission factors that
// the transmission engine leaves in it: unreacted, charge-state and unstopped.
//
// Kinds: target (0), stripper (1), material/detector (3), Faraday cup (4);
// the wedge (2) shares BLOCK_Compound_CS. Thicknesses are exchanged in
// mg/cm2 along the tilted path (Ctarget unit 3).
#pragma once

#include "core/distributions/distribution_set.h"
#include "core/nuclei/material.h"
#include "core/numerics/phys_value.h"
#include "optics/block.h"
#include "optics/target_product_map.h"

#include <cstdint>
#include <memory>

class ReactionProductMap;

class BLOCK_Compound : public BLOCK, public Compound
{
public:
    double UnreactedFactor = 1;   // column +5 "Unreacted in material  (%)"
    double ChargeStateFactor = 1; // column +6 "Q (Charge) ratio       (%)"
    double UnstoppedFactor = 1;   // column +7 "Unstopped in material  (%)"
    int32_t ChargeStage = 1;      // a charge-changing stage when the layer has thickness ("Use for Q-states")

    // A layer of the natural element Z, 0 thick; slits and angular
    // acceptances off; elliptic slit shape.
    BLOCK_Compound(int kind, const char *name, int elementZ, BLOCK *after);
    ~BLOCK_Compound() override = default;

    // Aperture product times the three matter factors; with a row also
    // columns c (the product) and c+5..c+7.
    double Transmission(double *row) override;
    double ResetTransmission() override;
    // Thickness (mg/cm2 along the path) at the position x, y (mm); a plain
    // layer is uniform.
    virtual double GetThickness(double x, double y);
    // A charge-changing stage: the flag set and a positive thickness.
    bool IsChargeStage() const;
};

class BLOCK_Compound_CS : public BLOCK_Compound
{
public:
    uint8_t ReactionMaterial = 0; // fragments are also produced here ("ProdTarget")
    double AtomWeight = 1.0;      // weight of the atoms per millibarn in the target/stripper balance

    BLOCK_Compound_CS(int kind, const char *name, int elementZ, BLOCK *after);
};

class BLOCK_Cible : public BLOCK_Compound_CS
{
public:
    TargetDistributionGroup GroupX; // position (mm) and angle (mrad) distributions after the target
    TargetDistributionGroup GroupY;
    // The fragment's correlated distributions as the engine carries it block by block, and the copy
    // of them taken before each block is applied (read by the plots before a block and the gates).
    // Both have 15 columns of kind 0 with the global point count of distributions.
    DistributionSet TargetDistributionSet;
    DistributionSet TargetEntranceSet;
    double SecondaryCoefficient = 1.0; // column +8 "Secondary Reactions    (coef)"
    BlockMcCounters GateCounters[4];   // Monte-Carlo counters of the filter gates
    // Kinematic map of fission fragments and two-body products, filled per
    // fragment by the reaction step; without maps until the first fill.
    OwnedProductMap<ReactionProductMap> ProductMap;

    BLOCK_Cible(const char *name, int elementZ, BLOCK *after);
    ~BLOCK_Cible() override;

    // The matter transmission times the secondary-reactions coefficient; with
    // a row also column +8.
    double Transmission(double *row) override;
    // Also makes the working distributions again (Reset); coefficient back to 1.
    double ResetTransmission() override;
    // Working distributions and apertures made again with the current point count.
    void Reset() override;
    // The saved set becomes a copy of the current set.
    void SaveDistributionSet();
};

class BLOCK_Stripper : public BLOCK_Compound_CS
{
public:
    BLOCK_Stripper(const char *name, int elementZ, BLOCK *after);
};

class BLOCK_M : public BLOCK_Compound_CS
{
public:
    // Detector calibrations: time of flight, energy loss, X and Y ("TOF",
    // "dE", "X", "Y" of the "BlockCalibration" section).
    PhysValue Calibrations[4] = {PhysValue("ns"), PhysValue("MeV"), PhysValue("mm"), PhysValue("mm")};

    BLOCK_M(int kind, const char *name, int elementZ, BLOCK *after);
    // Tells DetectorCalibrationsGone that the four calibrations go.
    ~BLOCK_M() override;
};

// Called, when set, by every detector block as it is deleted, with its four
// calibrations: whoever refers to them (plot axes) lets go of them.
extern void (*DetectorCalibrationsGone)(const PhysValue *first, int count);

// The Faraday cup: tungsten 1e10 micrometres thick, which ends the line.
class BLOCK_FC : public BLOCK_M
{
public:
    BLOCK_FC(const char *name, BLOCK *after);
};
