// Apertures of the spectrometer blocks: the validating slit interval, the
// per-plane aperture (slits and angular acceptance with the transmission
// factors the transmission engine leaves there), the per-block shape record
// and the two groups of working distributions held by the target block.
//
// Slit positions are in mm, angular acceptances in mrad.
#pragma once

#include <cstdint>

class distribution;
class BLOCK;

// A slit pair of one plane: a minus and a plus edge between a lower and an
// upper limit. Every editor corrects inconsistent input and returns true when
// it had to correct something; mode 1 ("keep") stores crossed or
// out-of-limit edges unchanged. Crossed edges in the other modes: 0 exchanges
// them, 2 moves the minus edge to plus - 1, 3 the plus edge to minus + 1.
class SlitInterval
{
public:
    int32_t Symmetric = 0; // the interval stays symmetric about 0 ("joint")
    uint8_t Show = 1;      // the slits are drawn
    uint8_t Use = 1;       // the slits cut the beam
    uint8_t UseApp = 1;    // the aperture (the limits) is in use
    // The limits bound the edges and are the block's aperture: the bore that
    // the Monte-Carlo tracing tests along the block (option "Use_bore").
    double UpperLimit = 100;  // "R-limit"
    double LowerLimit = -100; // "L-limit"
    double PlusEdge = 0;      // "Right"
    double MinusEdge = 0;     // "Left"

    // Limits -100 .. +100, edges validated with mode 0, Show and UseApp 1.
    // The symmetric flag is not set from the edges (owners set it).
    SlitInterval(double minus, double plus, bool use);

    // plus - minus when positive, else -(plus + minus).
    double Width() const;
    double Centre() const { return (PlusEdge + MinusEdge) / 2; }

    bool SetEdges(double minus, double plus, int symmetricRequest, int mode);
    bool SetLowerLimit(double x, int mode);
    bool SetUpperLimit(double x, int mode);
    // Edges -|x| .. +|x|; an opening below 1e-7 becomes -1 .. +1 (a correction).
    bool SetSymmetricOpening(double x, int mode);
    bool SetMinusEdge(double x, int mode);
    bool SetPlusEdge(double x, int mode);
    // Switching on makes the limits +-max(|lower|, |upper|) and the edges
    // +-half the current width; switching off changes nothing else (false).
    bool SetSymmetric(bool on, int mode);
    // Same width centred at x; clears the symmetric flag.
    bool MoveCentre(double x);
    // Same centre, full width |x|.
    bool SetWidth(double x);
    // Limits, then the other's edges through the validator, then the flags.
    bool CopyValidated(const SlitInterval &other);
    // Limits, edges and the three flags copied as they are; the symmetric flag
    // becomes 1 when the other's is 1 and its edges are symmetric, otherwise
    // it keeps its value.
    void Assign(const SlitInterval &other);
    // Mirrors limits and edges about 0; returns the new minus edge.
    double Reflect();
};

// Left half-maximum edge, mean, right half-maximum edge of a distribution.
struct StatisticsTriple
{
    double Left = 0;
    double Mean = 0;
    double Right = 0;
};

// The aperture of one transverse plane of a block.
class BlockAperture
{
public:
    double SlitFactor = 1.0;    // fraction kept by the slit cut of the last pass
    double AngleFactor = 1.0;   // fraction kept by the angular cut of the last pass
    double Acceptance = 1000.0; // angular acceptance, mrad ("X-Value" / "Y-Value")
    uint8_t AcceptanceOn = 0;   // "X-Use" / "Y-Use"
    double PositionWidth = 0;   // sigma of the fragment's position at the block, mm
    double AngleWidth = 0;      // sigma of the fragment's angle at the block, mrad
    SlitInterval Slits{-20, 20, true};
    distribution *PositionUncut = nullptr; // "ou_S": minus edge .. plus edge
    distribution *PositionCut = nullptr;   // "oc_S": minus edge .. plus edge
    distribution *Angle = nullptr;         // "o_A": -acceptance .. +acceptance
    double MeanPositionSpread[2] = {0, 0}; // intensity-weighted mean lower and upper position spread, mm
    // Statistics of "ou_S", of "oc_S", a copy of the angle triple kept for
    // matter blocks, and of "o_A".
    StatisticsTriple Statistics[4];

    BlockAperture();
    BlockAperture(const BlockAperture &) = delete;
    BlockAperture &operator=(const BlockAperture &) = delete;
    ~BlockAperture();

    // Distributions with the global point count over the current slit edges
    // and acceptance.
    void MakeDistributions();
    void FreeDistributions();
    // Free and make again (new edges, acceptance or point count).
    void Rebuild();
};

// Shape of the apertures of one block: the two slit intervals it refers to and
// how slits and angular acceptances are drawn (0 slits, 1 ellipse).
class ApertureShapeRecord
{
public:
    SlitInterval *X = nullptr;
    SlitInterval *Y = nullptr;
    int32_t SlitsShape = 0;    // "SlitsShape"
    int32_t ApertureShape = 1; // "ApertureShape"; 1 the aperture is elliptic

    void Bind(SlitInterval *x, SlitInterval *y)
    {
        X = x;
        Y = y;
    }
};

// Seven working distributions of one plane of the target block (the first
// the position distribution in mm, the second the angle distribution in
// mrad), made empty (range 0..0) with the global point count.
class TargetDistributionGroup
{
public:
    double MeanPosition = 0; // the fragment's mean position in the plane, mm
    double MeanAngle = 0;    // and its mean angle, mrad
    distribution *Members[7] = {};

    TargetDistributionGroup();
    TargetDistributionGroup(const TargetDistributionGroup &) = delete;
    TargetDistributionGroup &operator=(const TargetDistributionGroup &) = delete;
    ~TargetDistributionGroup();

    void Make();
    void Free();
    void Reset();
};

// A reference from one block (the owner) to another block by its name.
class ClassCalculateForBlock
{
public:
    BLOCK *Owner = nullptr;
    char *BlockName = nullptr; // owned ("CalculateForBlock")

    explicit ClassCalculateForBlock(BLOCK *owner) : Owner(owner) {}
    ClassCalculateForBlock(const ClassCalculateForBlock &) = delete;
    ClassCalculateForBlock &operator=(const ClassCalculateForBlock &) = delete;
    ~ClassCalculateForBlock();

    // Releases the stored name; a text is cut at its first line break (the
    // given text itself is shortened there) and stored unless it is empty.
    // Returns the stored copy.
    const char *SetBlockName(char *text);
    // Stores the block's name when the block is enabled and not before the
    // owner; otherwise clears the name. True when a name is stored.
    bool SetBlock(const BLOCK *block);
    // The block is enabled, not before the owner and carries the stored name.
    bool IsBlock(const BLOCK *block) const;
    // The owner or the first following enabled block with the stored name.
    BLOCK *FindBlock() const;
};
