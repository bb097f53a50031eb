// One Monte-Carlo run: the run of one fragment through the block chain,
// traced one ion (event) at a time. The plot window owns one run per
// nucleus; it prepares them (Prepare), asks each traced event for a code
// and two plotted values (TraceEvent), and releases them when it drops them.
//
// An event is one ion drawn from the beam (and turned into the fragment by
// its reaction in the target or the stripper), read from the input rays
// file, or drawn from the product of a production block. It is carried
// through the target, the stripper and every enabled block up to the last
// block that anything observes, or lost with a negative code that says
// where and why (the table in mc_transmission.cpp). Every block the ion
// enters counts it in its Monte-Carlo counters, every loss with its reason;
// the four gates keep their own counters in the target block.
//
// Units: positions in mm at the blocks (the particle keeps metres), angles
// in mrad, energies per nucleon in MeV/u, energy losses in MeV, times in
// ns, lengths in m, thicknesses in mg/cm2 along the tilted path.
#pragma once

#include "optics/beam.h"
#include "transmission/mc_gate.h"
#include "transmission/mc_particle.h"

#include <cstdio>
#include <memory>
#include <vector>

class ProductSampler;

class BLOCK;
class Ccalc;
class Creglage;
class Compound;
class TwoBodyReactionTable;
class distribution;
class distribution2P;
struct RayFileSettings;

// The beam's energy (MeV/u) after half the Target's thickness, at which a
// two-body reaction in the target is taken; half the beam energy when that
// is at most 1e-5 MeV/u (0 without a beam).
double McMidTargetEnergy();

class MCtransmission : public MCparticle
{
public:
    // Codes of TraceEvent besides the loss codes below.
    static constexpr int NotReady = -1;
    // The input ray file ended or could not be read: -913..-910.
    static constexpr int InputRaysFirstEnd = -913, InputRaysLastEnd = -910;
    static bool InputRaysEnded(int code) { return code >= InputRaysFirstEnd && code <= InputRaysLastEnd; }

    // Loss codes (the counter reason in brackets, on the block named).
    enum Loss {
        NoEnergyAtStart = -96,       // energy <= 0 behind the origin (Target 6)
        BeamLostBeforeTarget = -52,  // beam lost in the Target before the reaction point
        NoProductInTarget = -56,     // product without energy, reaction in the Target (Target 6)
        ProductLostInTarget = -53,   // product lost in the rest of the Target
        ProductLostInStripper = -54, // product of the Target lost in the Stripper
        BeamLostInTarget = -72,      // reaction in the Stripper: beam lost in the Target
        BeamLostInStripper = -73,    // beam lost in the Stripper before the reaction point
        NoProductInStripper = -76,   // product without energy, reaction in the Stripper (Stripper 6)
        ProductRestOfStripper = -74, // product lost in the rest of the Stripper
        UnreactedInTarget = -82,     // unreacted ion lost in the Target
        UnreactedInStripper = -83,   // unreacted ion lost in the Stripper
        NoProductionSampler = -111,  // production-block origin without its sampler (Target 6)
        NoEnergy = -10,              // energy <= 0 (Target 6 at a production origin; else the block 6)
        GasAcceptance = -17,         // gas-filled separator: angular acceptance (2)
        GasPassage = -22,            // gas-filled separator: the gas (5 / 6 / 7)
        MatterBlockPassage = -23,         // matter block: passage (5 / 6 / 7); deposition block: charge (6)
        GasOptics = -33,             // gas-filled separator: optics (3)
        GasSlits = -18,              // gas-filled separator: slits (4)
        WrongCharge = -341,          // selecting block: charge differs from the stage's (7)
        OpticAcceptance = -7,        // optical block: angular acceptance (2)
        OpticOptics = -34,           // optical block: optics (3)
        Finger = -88,                // finger drift: a finger (4)
        OpticSlits = -89,            // optical block: slits (4)
        MatterSlits = -9,            // matter block: slits (4)
        Bore = -174,                 // optical block: bore (8)
        AndGate = -120,              // - i: gate i, AND, value outside its window
        NotGate = -130,              // - i: gate i, NOT, value inside its window
    };

    bool ready = true;
    std::unique_ptr<Ccalc> ion;                    // working copy of the fragment
    std::unique_ptr<RayFileSettings> rayOutput;    // output ray file settings when rays are written
    MClocation start, stop;                        // the x and y quantities
    // The locations inside the gate copies below.
    MClocation *const gateLocation[MCgateCount] = {&gate[0].location, &gate[1].location, &gate[2].location,
                                                   &gate[3].location};
    MCgate gate[MCgateCount];                      // copies of the global gates taken at set-up
    std::unique_ptr<TwoBodyReactionTable> twoBody; // kinematics of reactions 2..7, given by the launch
    bool twoBodyKinematics = false;                // reaction code 2..7
    bool drawCharges = false;                      // charge states are drawn in matter
    bool takeStageCharge = false;                  // a selecting block gives the ion its stage's charge
    int ionCharge = 0;                             // -1: the charge was rejected
    double refSigmaPar = 0, refSigmaPerp = 0, refEnergy = 0; // product widths and energy at mid-target
    double referenceEnergy = 0; // MeV/u at which the spectrometer's momenta are asked
    double blockEnergyLoss = 0; // MeV lost in the current block
    double sliceDeposit = 0;    // MeV per mm of the current slice of the deposition block
    double blockRange = 0;      // mm at the entrance of the current matter block
    double bunchTime = 0;       // ns, the event's time inside the beam bunch
    std::unique_ptr<distribution2P> productionSampler; // product of a production block (codes 9..11)
    std::unique_ptr<distribution2P> velocitySampler;   // velocity ratio of the product
    std::unique_ptr<distribution2P>
        userAngleSampler;                         // centre-of-mass angle (degrees) of a user cross section
    std::unique_ptr<distribution2P> depthSampler; // reaction depth in target + stripper (mg/cm2)
    std::unique_ptr<distribution> depositionX,
        depositionY; // the two quantities against depth in the deposition block
    int depositionPoints = 0;
    bool depositionMode = false;               // start or stop has code 15
    BLOCK *lastBlock = nullptr;                // the tracing stops after it
    BLOCK *lastAfterBlock = nullptr;           // latest block observed after the ion left it
    BLOCK *intoBlock = nullptr;                // latest block observed inside (range, energy loss)
    BLOCK *lastBlockReached = nullptr;         // of the current event; null after a gate rejection
    BLOCK *depositionBlock = nullptr;          // the block of the code-15 location
    int stage = 0;                             // current charge-state stage
    bool equilibriumDraw = false;              // charge-state model 3 or 4 with "EquilibriumMode" 1
    bool writeRays = false;                    // rays go to the output ray file
    bool raysFromFile = false;                 // ions come from the input rays file
    FILE *raysFile = nullptr;                  // the open input rays file
    double sigmaTarget = 0, sigmaStripper = 0; // production cross sections (mb)
    // RF periods over which a time of flight measured from the RF is spread
    // (the plot options' fraction of the RF trigger); set before Prepare.
    int rfPeriods = 1;

    // The run of the fragment made by the reaction code, observed at the two
    // locations; rayOutput (may be null) with writeRays the output ray
    // settings. Copies the four global gates.
    MCtransmission(const Ccalc &fragment, int reactionCode, const MClocation &start, const MClocation &stop,
                   const RayFileSettings *rayOutput, bool writeRays, bool raysFromFile);
    // A source for the fragment (copied) with the quantity codes of x and y
    // at the Stripper and no gates.
    MCtransmission(const Ccalc &fragment, int xCode, int yCode);
    // A source without a fragment (ions from the input rays file).
    MCtransmission();
    ~MCtransmission() override;

    // Keeps a copy of the settings and switches the writing of rays on.
    void SetRayOutput(const RayFileSettings &settings);

    // Before the first event: 1 ready; 2 the fragment is the primary beam;
    // 100 the input rays file is open; -100 it cannot be opened (not
    // ready); -101 no ion, -102 no product-angle sampler, -103 no velocity
    // sampler. Reaction code 8 (ISOL) and a production block without the
    // product switch the run off.
    virtual int Prepare();
    // One event: 1 with the plotted x and y, or a negative loss code;
    // NotReady (x = y = 0) while the run is off.
    virtual int TraceEvent(double &x, double &y);
    // Frees what the run owns and closes the input rays file; called
    // before the run is deleted.
    virtual void Release();

    // ---- steps of an event (public for the tests) ----
    // The ion's charge flags for the passage of block K: -1 no charge draws;
    // else bit 0 draws a new charge behind the layer, bit 1 rejects a charge
    // other than the stage's (see ChargeChangeFlags in the .cpp).
    int ChargeChangeFlags(BLOCK *K);
    // The ion through the block's optics: 1, or -60 when it stands still.
    int TransportOptics(BLOCK *K);
    // Angular acceptance: 1 or 2 passed; -1 X, -2 Y, -3 a zero half-angle, -4 outside the ellipse.
    int CheckAngularAcceptance(const BLOCK *K) const;
    // Slits: 1 passed; -1 X, -2 Y, -3 outside the ellipse, -105 a flat ellipse.
    int CheckApertures(const BLOCK *K) const;
    // Fingers of a finger drift: 1 passed, -2 - i stopped by finger i.
    int CheckFingers(const BLOCK *K) const;
    // Bore along the block: 2 no bore, 3 inside, 4 no length; -1 - i first
    // point i outside; -301 outside a block without length.
    int CheckBore(BLOCK *K) const;
    // The 34 quantities (and with writeRays the 35 ray values) of the ion at K.
    void RecordSnapshot(BLOCK *K);
    // The plotted x and y, with or without the detector resolutions.
    void ObserveStartStop(double &x, double &y, bool withResolution);
    // The value of gate i's location (-787 for a gate that does not act).
    double GateValue(int i);
    // Tests the pending gates located at K: 1 passed, else the gate's code.
    int TestGatesAt(BLOCK *K);
    // Turns the traced beam ion into the product at the reaction point.
    void React(bool prepareOnly);
    // The passage through matter with charge states; the passage's result.
    double PassMatter(const Creglage &nucleus, Compound &material, double thickness, int flags, bool fine);

    // Blocks of the block loop, from the one behind the start block to the
    // last block (enabled, not fitting constraints), as of Prepare.
    const std::vector<BLOCK *> &Route() const { return route_; }

private:
    struct BlockCache
    {
        BLOCK *block = nullptr;
        int charge = -1; // stage charge and nucleus the cached momenta belong to
        int Z = -1, N = -1;
        double energy = -1;    // reference energy they belong to
        double p0 = 1e-5;      // the block's momentum for delta
        double snapshotP0 = 0; // reference momentum of dP/P in the snapshot
        double length = 0;     // m, optical blocks
    };
    // Entries kept on a grid of energies of relative step 1e-4: the entry
    // of E is that of the nearest grid energy (given back).
    template <class T> struct EnergyGrid
    {
        std::vector<std::unique_ptr<T>> items;
        int first = 0; // grid index of items[0]
        std::unique_ptr<T> &At(double E, double &gridEnergy);
        // Room for the grid indices lo..hi.
        void Span(int lo, int hi);
        void Clear() { items.clear(); }
    };
    // What the reaction of a beam ion of energy E gives the product (codes 0
    // and 1): its momentum widths and central momentum (or the momentum
    // distribution), which depend only on E.
    struct ReactionAtEnergy
    {
        double sigmaPar = 0, sigmaPerp = 0, momentum = 0;
        // Fragmentation with the convolution momentum model: the sampler of
        // the product's momentum (MeV/c) over the model's parallel momentum
        // distribution, momentum its mean; null for the Gaussian.
        std::unique_ptr<distribution2P> shape;
    };
    EnergyGrid<ReactionAtEnergy> reactions_;
    // The product's transverse momentum width (MeV/c) with the convolution
    // model, the same at every beam energy; -1 until taken.
    double transverseWidth_ = -1;
    // The product's polar-angle sampler by the product's energy.
    EnergyGrid<distribution2P> productAngles_;
    const ReactionAtEnergy &ReactionAt(double E);
    // Fragmentation with the convolution momentum model (option "MomentumMethod" 3).
    bool ConvolutionMomentum() const;
    // Fills both grids over the energies the run can meet (beam momenta
    // within 6 widths of the set one, down to behind the target and the
    // stripper with a margin; products within 6 widths of their central
    // momenta), so that events find their entries made. A span of more than
    // 20000 grid steps (an energy range beyond a factor 7.4, a beam nearly
    // stopping in the layers) is left for the events to fill.
    void FillReactionGrids();
    double ProductAngle(double E, double sigmaPar, double sigmaPerp);
    // Angles (mrad) and positions (mm) of a production block's product, by its slots 0..3.
    std::unique_ptr<distribution2P> productionSlots_[4];
    // The "Dispersion" product's draws from its energy-position matrix: the
    // energy with its spread at each place across the block, angles and
    // positions (in place of productionSampler and the slots).
    std::unique_ptr<ProductSampler> productSampler_;
    std::vector<BLOCK *> route_;
    std::vector<BlockCache> cache_; // the Target, Stripper and start block, then the route's
    size_t routeCacheOffset_ = 0;   // index in cache_ of route_[0]
    size_t currentCache_ = 0;       // index in cache_ of the block being traced
    BEAM ray_, out_;                // optics work vectors, made once
    std::unique_ptr<distribution2P> bellSampler_;
    double beamMomentum_ = 0;              // MeV/c of the primary beam
    double productExcitation_[2] = {0, 0}; // MeV, the two-body products' excitations as set
    std::unique_ptr<Creglage> beamIon_;    // the primary beam's nucleus, made by Prepare
    bool beamItself_ = false;              // the fragment is the primary beam
    int reactionCode_ = 0;
    bool pendingGates_ = false; // some gate acts
    // x and y of the current event once a gate at their place has taken them.
    double lastX_ = 0, lastY_ = 0;
    bool takenX_ = false, takenY_ = false;
    int lastGateCode_ = 0; // code of the last gate rejection

    // The ion's mass (u) at charge q, kept for the last nucleus and charge asked.
    double IonMassAt(int q);
    int massCharge_ = -1, massZ_ = -1, massN_ = -1;
    double mass_ = 0;
    void FindLastBlock();
    BlockCache &CacheOf(BLOCK *K);
    void RefreshCache(BlockCache &c);
    int StageCharge() const;
    // Every origin: no block reached yet, the Target entered, and the
    // Stripper too when stripperToo (the beam's origin counts it as reached).
    void StartCounting(bool stripperToo = true);
    int OriginFromRays(BLOCK *&startBlock);
    int OriginFromBeam();
    int OriginFromProduction(BLOCK *&startBlock);
    int TraceBlock(BLOCK *K);
    int MatterBlock(BLOCK *K);
    int EnergyDeposition(BLOCK *K, Compound &material, double thickness);
    double LocationValue(const MClocation &l) const;
    double RfReferenced(double value, const MClocation &l) const;
    double ObservationWidth(const MClocation &l, bool gateRules) const;
    void DrawBeamCoordinates(double c[6]);
    void SetDirection(double xpMrad, double ypMrad);
    void BuildDepthSampler();
    void BuildVelocitySampler();
    int LostInPassage(BLOCK *counterBlock, double result, int code);
};
