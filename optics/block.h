// Blocks of the spectrometer and the global block chain (beam order, doubly
// linked, starting with the fixed target and stripper blocks). Blocks link
// themselves in on construction and out on destruction; every creation,
// deletion, swap or move renumbers the kinds involved, so ordinals and
// generated names follow chain order while user names stay.
//
// Walks: the "enabled" walks skip disabled blocks but always examine the
// block they start from; walks with a stop-at-cup flag end, with no result,
// at a Faraday cup (the cup included).
//
// BLOCK is the abstract base: matter blocks (BLOCK_Compound and its kinds)
// and optical blocks (BLOCK_Optic and its kinds) derive from it.
#pragma once

#include "optics/block_apertures.h"
#include "optics/block_statistics.h"

#include <cstdint>

class Ccalc;
class Compound;
class Creglage;
class DistributionSet;
class distribution;
class distribution2;
class BlockMatrixFeature;
class OPTICAL_MATRIX;

class BLOCK
{
public:
    // Kind 0..17: target, stripper, wedge, material, Faraday cup, dipole, Wien
    // filter, drift, rotation, shift, electrostatic dipole, gas-filled
    // separator, compensating dipole, RF separator, RF buncher, solenoid,
    // delay block, fit constraints.
    enum Kind {
        Target = 0,
        Stripper = 1,
        Wedge = 2,
        Material = 3,
        FaradayCup = 4,
        Dipole = 5,
        Wien = 6,
        Drift = 7,
        Rotate = 8,
        Shift = 9,
        ElectrostaticDipole = 10,
        GasFilledSeparator = 11,
        CompensatingDipole = 12,
        RfSeparator = 13,
        RfBuncher = 14,
        Solenoid = 15,
        Delay = 16,
        Fit = 17,
    };
    static constexpr int KindCount = 18;
    static const char KindLetters[KindCount + 1]; // "TRWMADNSOHEGCKBLZF"
    static const char *const ShortKindNames[KindCount];
    static const char *const LongKindNames[KindCount];

    // ---- apertures ----
    BlockAperture ApertureX;
    BlockAperture ApertureY;
    ApertureShapeRecord ApertureShape; // bound to the two slit intervals

    // ---- momentum distributions (0..10000 MeV/c), filled by the engine ----
    distribution *EntranceMomentum = nullptr;  // entering the block
    distribution *ExitMomentum = nullptr; // leaving it; the next block's entering one
    // Intensity-weighted mean lower and upper momentum spread (MeV/c) of the
    // fragment at the block, passed on from block to block by the engine.
    double MeanMomentumSpread[2] = {0, 0};

    char shortLabel[8] = {0}; // "%c%d", see ShortLabel
    int firstColumn = -1;     // first result column of the block; -1 until the layout is built
    int columnCount = -1;     // number of result columns; -1 until the layout is built
    uint8_t userNamed = 0;    // the name was given by the user and survives renumbering

    double EngineValues[11] = {0}; // working values of the transmission engine
    // X min and max, Y min and max, momentum min and max over the fragment's
    // grid, then dX/dP and dY/dP.
    double Correlations[8] = {0};
    int64_t EngineWords[2] = {0, -1};
    uint8_t EngineByte = 0;

    // ---- statistics, ray trajectory and Monte-Carlo counters ----
    BlockMcCounters McCounters;
    // Left half-maximum edge, mean and right edge of the entering and the
    // leaving momentum distributions, and of both converted to MeV/u.
    StatisticsTriple MomentumStatistics[2];
    StatisticsTriple EnergyStatistics[2];
    // Ray of the tracked ion at the block's exit: x (mm), theta (mrad), y,
    // phi; -777 while not set.
    double RayValues[4] = {-777, -777, -777, -777};
    // Cubics of the ray inside the block per plane (X, Y): position
    // p0 + p1 s + p2 s^2 + p3 s^3 (s in mm from the entrance) and its slope;
    // PositionCubic[0][0] is -777 while they are not built.
    double PositionCubic[2][4] = {{-777, 0, 0, 0}, {-777, 0, 0, 0}};
    double SlopeCubic[2][3] = {{0, 0, 0}, {0, 0, 0}};
    // Values of the current Monte-Carlo event at this block, one per ray
    // quantity code (RayFieldTitles); entry 0 (X) is -777 when the event did
    // not reach the block. The output ray file reads them.
    double rayValues[35] = {-777};
    // The Monte-Carlo snapshot: the value of every quantity code 0..33 of the
    // current event's ion when it left (or, for the codes taken into a block,
    // entered) this block; entry 0 (X) is -777 when the event did not reach
    // the block.
    static constexpr int McSnapshotSize = 34;
    double McSnapshot[McSnapshotSize] = {-777};

    char letter; // kind letter
    const char *name = nullptr;
    const char *shortKindName = nullptr;
    const char *longKindName = nullptr;
    int ordinal = 0;          // 1-based number among the blocks of its kind, in chain order
    double length = 0;        // metres
    double frameRotation = 0; // degrees: sum of the enabled rotation angles up to this block
    int kind;                 // -1 while the block is being destroyed
    int category = 0;         // 1 matter, 2 optical non-selecting, 3 optical selecting
    bool enabled = true;
    int driftType = 1;        // drifts: 0 beam-line section, 1 standard drift, 2 multipole, 3 electrostatic
                              // quadrupole, 4 fingers
    int chargeStateIndex = 0; // stage of the charge state the block works with
    int electrons = 0;        // optical blocks: Z - q of the setting fragment
    // Matter blocks: the block's own material part; null for other blocks.
    Compound *material = nullptr;
    BLOCK *prev = nullptr;
    BLOCK *next = nullptr;

    // Written only by the set-up scheme: the box (view pixels, edges
    // included) that its last drawing pass covered with the block, empty
    // (right < left) while the block is not drawn, and whether the pointer
    // is over it.
    struct SchemeBox
    {
        int32_t left = 0, top = 0, right = -1, bottom = -1;
    };
    SchemeBox SchemeRect;
    uint8_t SchemeHover = 0;

    // Links the block in behind after (behind the tail when after is null);
    // a name given here is a user name.
    BLOCK(int kind, const char *name, BLOCK *after);
    BLOCK(const BLOCK &) = delete;
    BLOCK &operator=(const BLOCK &) = delete;
    virtual ~BLOCK() = 0;

    // Writes value into the block's column j of the row; nothing without a
    // row, before the layout is built, or for a column the block does not
    // own (j outside 0..columnCount-1), so no block writes into its
    // neighbour's columns.
    void StoreColumn(double *row, int j, double value) const
    {
        if (row && firstColumn >= 0 && j >= 0 && j < columnCount) row[firstColumn + j] = value;
    }

    // The aperture product times three further factors of the block; with a
    // row also the product into the block's first column and the factors into
    // columns +5, +6 and +7, as far as the block owns them.
    double TransmissionWithFactors(double *row, double f5, double f6, double f7);

    // ---- virtual operations ----
    // Product of the four aperture factors; with a row (the result values of
    // a calculated fragment) also written to the block's columns c..c+4, as
    // far as the block has them (a Faraday cup has only c and c+1).
    virtual double Transmission(double *row);
    // Momentum (MeV/c) that the tuned spectrometer passes at the block's
    // entrance, for the ion at energy per nucleon `energy` (negative: the
    // setting fragment's own momentum behind target and stripper).
    virtual double CalcMomentum(const Creglage &ion, double energy, bool searchAhead);
    virtual double GetMomentum(const Creglage &ion, double energy, bool searchAhead);
    virtual void Reset();
    virtual double GetLength(bool force);
    virtual void SetLength(double length, bool noRecalc);
    virtual double ResetTransmission();
    virtual void FreeMomentumDistributions();
    virtual void MakeMomentumDistributions();
    // The transfer maps carried by the block: optical blocks and the wedge.
    virtual BlockMatrixFeature *MatrixFeature() { return nullptr; }

    static int CategoryOfKind(int kind);
    bool IsMatter() const { return category == 1; }
    bool IsOptical() const { return category == 2 || category == 3; }
    bool IsSelecting() const { return category == 3; }

    // ---- naming ----
    // With a text: a copy of it, with the user-named flag. Without: the flag
    // is cleared and the kind renumbered, which generates the name.
    void SetName(const char *text, bool userNamed);
    // Ordinals 1, 2, ... to the blocks of the kind in chain order; blocks not
    // user-named (or without a name) get "%s %d" (short kind name, ordinal).
    // Returns the number of blocks of the kind.
    static int RenumberKind(int kind);
    const char *ShortLabel();
    // Without a start block the stored ordinal; otherwise the number of
    // blocks of this kind from the start block up to this one.
    int OrdinalInKind(const BLOCK *from) const;

    // ---- chain editing ----
    static void SwapBlocks(BLOCK *a, BLOCK *b);
    // Unlinks the block and inserts it behind target; the head never moves.
    static void MoveAfter(BLOCK *block, BLOCK *target);

    // ---- walks ----
    static BLOCK *PrevEnabled(const BLOCK *block);
    static BLOCK *NextEnabled(const BLOCK *block);
    static BLOCK *NextNonFit(const BLOCK *block);
    static BLOCK *PrevNonFit(const BLOCK *block);
    static BLOCK *NextEnabledNonFit(const BLOCK *block);
    static BLOCK *PrevEnabledNonFit(const BLOCK *block);
    // n-th (1-based) block of the kind from the head, enabled or not.
    static BLOCK *FindOfKind(int kind, int n);
    BLOCK *NthOfSameKind(int n) const { return FindOfKind(kind, n); }
    // n-th block of the kind from the head: the head, then enabled blocks.
    static BLOCK *FindEnabledOfKind(int kind, int n);
    static BLOCK *FindSelectingBack(BLOCK *block);
    static BLOCK *FindOpticalBack(BLOCK *block);
    static BLOCK *FindSelectingForward(BLOCK *block, bool stopAtFaradayCup);
    static BLOCK *FindOpticalForward(BLOCK *block, bool stopAtFaradayCup);
    static BLOCK *FindKindForward(BLOCK *block, int kind, bool stopAtFaradayCup);
    static bool HasSelectingFrom(const BLOCK *block, bool stopAtFaradayCup);
    static bool HasOpticalFrom(const BLOCK *block, bool stopAtFaradayCup);
    static bool HasSelectingBefore(const BLOCK *block);
    static bool HasOpticalBefore(const BLOCK *block);
    // True when an enabled Faraday cup lies strictly before block.
    static bool HasFaradayCupBefore(const BLOCK *block);
    // True when a is met first walking from the head over enabled blocks, or a == b.
    static bool IsBefore(const BLOCK *a, const BLOCK *b);
    // True for a drift whose length is not positive.
    static bool IsEmptyDrift(const BLOCK *block);
    // An enabled target, stripper, wedge or material block flagged as a
    // reaction material, with a positive thickness and no enabled Faraday cup
    // before it.
    static bool IsReactionMaterial(const BLOCK *block);

    // ---- optics on the chain ----
    // Matrix feature of the nearest enabled optical block strictly before this
    // one, or of a wedge with positive thickness met first; null for neither.
    BlockMatrixFeature *PrevMatrixFeature() const;
    // From this block backwards: the first optical block's cumulative
    // first-order matrix, copied into out (identity when there is none).
    // Without out: that matrix, or null.
    const OPTICAL_MATRIX *CumulativeMatrix(OPTICAL_MATRIX *out) const;
    // From this block on: updates the maps of every enabled selecting block
    // and of every wedge with positive thickness.
    void UpdateMatricesFrom();
    // Half-width of one beam coordinate at the block's entrance: the
    // emittance carried by the cumulative matrix of the nearest enabled
    // optical block before it, or the emittance itself.
    double EnvelopeAt(int coordinate) const;
    // (x|delta) (plane 0) or (y|delta) (plane 1) of the cumulative map of the
    // nearest enabled optical block before this one; 0 when there is none.
    double DispersionBefore(int plane) const;
    // Whether the set-up scheme may draw quadrupoles at the block's ends.
    bool CanHaveQuadrupoles() const;
    // Letter of the set-up scheme ('m' matter, 'E'/'S' and 'e'/'s' by mode).
    char SchemeLetter() const;

    // ---- distances (m), counting only enabled optical blocks ----
    double DistanceToEntrance() const;
    double DistanceToExit();

    // ---- energy behind the block ----
    // Energy per nucleon behind the block: the momentum converted, and for a
    // matter block other than the stripper carried through its material.
    double GetEnergyAfter(const Creglage &ion, double energy, bool searchAhead);
    double GetMomentumAfter(const Creglage &ion, double energy, bool searchAhead);

    // ---- statistics (block_statistics.cpp) ----
    // Ranges and slopes of the fragment's correlated distributions over
    // their grid, from the first and last grid values of X, Y (mm) and
    // momentum: Correlations = X min, max, Y min, max, P min, max, dX/dP,
    // dY/dP (slopes -777 for an empty momentum range). The set read is the
    // fragment's set saved in the target block; a set without its X, Y or
    // momentum column leaves the correlations unchanged.
    void StoreCorrelations();
    void StoreCorrelations(const DistributionSet &set);
    // Half-maximum statistics of the apertures' distributions and of the
    // momentum distributions (also converted to MeV/u for the ion).
    void CalcStatistics(const Creglage &ion);
    void ClearStatistics();
    // Ray values of every block and the cubics back to "not set".
    static void ResetTrajectories();
    // 2 built already, 1 built now; -2 no ray values, -3 target, -4
    // stripper, -5 matter, -6 no length, -8 no ray before, -10 fit block.
    int CheckTrajectory();
    void BuildTrajectory(int plane);
    // Position (mm) and angle (mrad) of the ray s metres behind the entrance;
    // -777 outside the block or without a trajectory.
    double TrajectoryPosition(double s, int plane);
    double TrajectoryAngle(double s, int plane);
    // True when the point (mm) lies inside the block's bore; always true for
    // blocks that are not optical.
    bool InsideBore(double x, double y) const;
    // The bore test of the point (mm). The bore is the aperture of the slit
    // intervals: their limits, on where UseApp is set. With the elliptic
    // aperture shape and both planes on, the ellipse through the four limits
    // (false for a half-axis below 1e-5), then in any case each plane that is
    // on needs lower <= coordinate <= upper.
    bool BoreContains(double x, double y) const;
    // Whether the bore of either plane is on.
    bool HasBore() const;
    // Walking back over the enabled blocks (fitting constraints skipped):
    // true at a matter block that changes charges (its flag and a positive
    // thickness), false at the first selecting block or behind the Target.
    bool HasChargeChangerBefore() const;

    // ---- steps of the transport of one fragment (transmission/) ----
    // Each works on the fragment's correlated distributions carried in the
    // target block and leaves its factors in the block.
    // Angular acceptance; the product of the two planes' angular factors.
    double AngularAcceptance(Ccalc &fragment, bool wideKinematics);
    // Wedge, material or Faraday cup: 1, or 0 when the fragment stops.
    double MatterTransport(Ccalc &fragment);
    // Gas of a gas-filled separator: 1 done, 0 stopped, 2 no gas, 3 no thickness.
    double GasTransport(Ccalc &fragment);
    // Widens the carried angles by the straggling in the block's matter.
    void MatterAngularSpread(Ccalc &fragment);
    // Folds a lateral spread w (mm) into the carried position distributions
    // of both planes, as seen through the optics before the block; nothing
    // for a spread small against the beam's size.
    void SmearPositions(double w);
    // Positions through the block's optics and its slits; raises SlitCutFlag
    // when the momentum content of the set changed. The block's transmission.
    double SpaceTransport(Ccalc &fragment);
    // Cuts contribution k of the n contributions of a plane's position with
    // the gate (mirrored) of a slit of width w: output (may be null) gets the
    // contribution as the slit leaves it, carried (may be null) the same in
    // its own variable (divided by the coefficient c). True when it was cut.
    bool CutContribution(int n, double w, distribution *const *contributions, const distribution &gate,
                         distribution *carried, distribution *output, int k, double c, int plane);
    // Intensity-weighted mean absolute spreads of the set: momentum into the
    // block, positions into its apertures (all 0 for an empty set).
    void MeanSpreads(const DistributionSet &set);
    // Multiplies the set's momentum and position spreads by s, the block's
    // stored mean spreads by s^2.
    void ScaleSpreads(DistributionSet &set, double s);
    // Angles at the block exit; the distributions the next acceptance needs.
    void AngleTransport(Ccalc &fragment);
    // The transported mean angle of the plane (0 X, 1 Y) of every point of
    // the set at the block's entrance, over that set's momentum grid.
    void AngleFromSet(Ccalc &fragment, int plane, distribution2 &out);
    void RotationStep(Ccalc &fragment);
    void ShiftStep(Ccalc &fragment);
    // Rebuilds EntranceMomentum (mode 0) or ExitMomentum (mode 1) from the carried set.
    void SetToMomentum(Ccalc &fragment, int mode);
    // The charge ratio of a matter block for the stage; 1 when computed, else 0.
    int ChargeStateFraction(Ccalc &fragment, int stage);
    // Applies the block's momentum window to the target's reaction-product
    // map; 1 when something is left.
    int CutFissionAngularMap(Ccalc &fragment);
    // 1 when there is no request or it names another block; otherwise the
    // carried set is copied into the request and -777 returned.
    int DeliverDistributions(DistributionSet *request, int unused);

protected:
    double CalcMomentumBase(const Creglage &ion, double energy, bool searchAhead);
};

// Thickness of a matter block's material in mg/cm2 along the tilted path
// (0 for a block without material).
double BlockThickness(const BLOCK *block);

// First enabled Faraday cup after the head, or null.
BLOCK *FirstFaradayCup();

extern BLOCK *FirstBlock;    // head of the chain: the fixed target block
extern BLOCK *LastBlock;     // tail of the chain
extern BLOCK *TargetBlock;   // the fixed target block
extern BLOCK *StripperBlock; // the fixed stripper block, right behind the target
