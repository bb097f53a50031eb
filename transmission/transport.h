// The transport of one fragment through the block chain: the engine's
// switches, the plot source handed to the transport, the per-set-up cache and
// the observer of the transport steps.
//
// The transport itself is Creglage::Transport and Creglage::CalculateAndStore
// (core/nuclei/element.h), carried out by a calculated fragment, Ccalc
// (optics/calculated_fragment.h); its steps are members of Creglage, Ccalc
// and BLOCK (optics/block.h), all defined in transmission/.
#pragma once

#include "optics/calculated_fragment.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class BLOCK;
class BLOCK_Cible;
class distribution;

// ---- engine switches, global bytes read by the transport ----
extern uint8_t TransportAlive;          // the fragment still has content; cleared where it is lost or stops
extern uint8_t TargetOnlyMode;          // stop after the stripper
extern uint8_t IgnoreRateThreshold;     // keep rates below the display threshold
// 1: the fusion-fission and Coulomb-fission tables in force serve the
// reaction step whatever the target, beam energy or de-excitation settings
// (a scan with fixed fission cross sections).
extern uint8_t FissionTablesKept;
extern uint8_t QuietCalculation;        // no progress gauge (batch and optimisation runs)
extern uint8_t ChargeStateSearchActive; // a charge-state combination search is running
extern uint8_t SlitCutFlag;             // raised by BLOCK::SpaceTransport when a cut changed the momenta
extern uint8_t AcceptanceCutFlag;       // raised by BLOCK::AngularAcceptance when it replaced the intensity
extern uint8_t DistributionsAtEntrance; // 1: a distribution request gets the set at the block's entrance
// 1: every step that reads the carried set as a function of another column
// regrids the set itself on that column (the slower reference the shortcut
// is checked against). 0: a step that reads only a few columns so (the
// intensity and spreads against a position or an angle) regrids a work copy
// of them and leaves the set's grid as it is. The set is then resampled
// fewer times; rates and transmissions move by parts in 1e7.
extern uint8_t RegridEveryStep;

// Energy width (MeV/u) of the fragment behind the production target from the
// reaction's momentum spread and the straggling, as the last target step
// left it (at least 0.001); the stripper step folds it into the fragments
// made in the foil.
extern double TargetEnergyWidth;

// What BLOCK::DeliverDistributions publishes of the requested block for the
// plots' titles: position and angle widths (mm, mrad), the means of the
// lower and upper position spreads (mm) and the mean angles (mrad).
struct DeliveredBlockValues
{
    double PositionWidth[2] = {0, 0}; // X, Y
    double AngleWidth[2] = {0, 0};
    double PositionSpread[2] = {0, 0};
    double AngleMean[2] = {0, 0};
};
extern DeliveredBlockValues DeliveredValues;

// A plot window's source of Monte-Carlo events: handed every optical and
// matter block after its steps; it takes what it needs from the block it
// watches (returns 1 then, else 0).
class TransportPlotSource
{
public:
    virtual ~TransportPlotSource() = default;
    virtual int TakeBlock(BLOCK *block) = 0;
};

// What the transport needs that depends only on the beam, the block chain
// and the options. The key (beam nucleus, energy and intensity, every block's
// identity, kind, state, matter thickness, slits and acceptances, the
// options the transport reads, the point count and the column layout) is
// compared on every transport and the cache is rebuilt when it changed, so
// no caller invalidates it. Steps that keep set-up values of their own
// rebuild them when the generation changes.
struct TransportSetup
{
    std::vector<double> key;
    unsigned generation = 0;       // raised by every rebuild
    BLOCK_Cible *target = nullptr; // the target block holding the carried sets
    double beamRate = 0;           // beam intensity, particles per second
    double targetAtomsPerMb = 0;   // atoms per millibarn of the target and the stripper
    double stripperAtomsPerMb = 0;
    bool solenoid = false; // an enabled solenoid before any Faraday cup
    // Work copies reused from fragment to fragment.
    Ccalc savedFragment{1, 0};
    Creglage savedSetting{1, 0, -1};
    // The fragment's energy window behind the target (without the stripper),
    // kept while one transport runs: the reaction and the target matter steps
    // both ask for it.
    struct EnergyWindow
    {
        bool active = false;
        const Creglage *fragment = nullptr; // whose window is kept; none yet
        double low = 0, high = 0, mean = 0, midProduction = 0;
    } window;
};
// The cache, checked against the current set-up (rebuilt when it changed).
TransportSetup &CurrentTransportSetup();

// The steps whose physics the transport calls; reported to the observer.
enum class TransportStep {
    TargetSpot,
    ReactionInTarget,
    TargetMatter,
    StripperMatter,
    MatterAngularSpread,
    AngularAcceptance,
    MatterTransport,
    GasTransport,
    SpaceTransport,
    AngleTransport,
    Rotation,
    Shift,
    EntranceMomentumRebuild,
    ExitMomentumRebuild,
    ChargeStateFraction,
    CutFissionAngularMap,
    ProductionStart,
    ProductionEntrance,
    ProductionExit,
    ProductionPrimary,
};
// Observer of the steps: called with the step, the block (the target for the
// target steps, the stripper for the stripper's, the production block for
// the production steps), the fragment and the step's result once the step
// has done its work; returns the result the step gives. Empty: the results
// stand.
using TransportStepObserverFunction = std::function<double(TransportStep, BLOCK *, Ccalc &, double)>;
extern TransportStepObserverFunction TransportStepObserver;

// The beam's X and Y spots at the target, cut by the target's slits, into
// the target's "currS" of each plane (built once per set-up); 1. Its
// callers report it to the observer as the step TargetSpot.
int PrepareTargetSpot();
// The spots as the last set-up built them, and the fraction each plane's
// target slit kept (plane 0 X, 1 Y).
const distribution &TargetSpot(int plane);
double TargetSpotSlitFactor(int plane);

// The angle (mrad) of a fragment after the reaction from its momentum
// variances sPar, sPerp ((MeV/c)^2), mass (u) and total kinetic energy
// (MeV): the emission weight over the angles where it stays above 1/1000 of
// its largest value (tried up to 4000 mrad; beyond that +-1 mrad).
void ReactionAngleFromMomentumWidths(distribution &d, double mass, double sPar, double sPerp, double energy);

// Places of the production blocks in the walk: the start of a product in its
// block (true when it can start), the fragment's values at the block's
// entrance and exit, and its record as a primary of the block.
bool StartInProductionBlock(Ccalc &fragment, BLOCK *block);
void TakeProductionEntrance(Ccalc &fragment, BLOCK *block);
void TakeProductionExit(Ccalc &fragment, BLOCK *block);
void RecordProductionPrimary(Ccalc &fragment, BLOCK *block, int stage);

// A product of a production block made there by several parents, carried
// under "Dispersion": each parent's part keeps its own places in the block,
// which one set cannot hold for all of them (at an energy two parents give,
// a point carries the places of one), so each part is carried on its own
// and the rows are summed by the parts' yields. The entries (their index in
// the product's list and their yield) whose parts are carried apart; empty
// for a product of one parent or under another method.
std::vector<std::pair<int, double>> ProductionPartsCarriedApart(const Ccalc &fragment);
// While one lives, a product starts in its production block with the given
// entry's part alone and records no primary on its way.
class ProductionPartScope
{
public:
    explicit ProductionPartScope(int entry);
    ~ProductionPartScope();
    ProductionPartScope(const ProductionPartScope &) = delete;
    ProductionPartScope &operator=(const ProductionPartScope &) = delete;

private:
    int saved;
};
