// The ion tracked by the Monte-Carlo transport: its energy, position, depth,
// path length and velocity, the momentum widths it got in its reaction, and
// the passage through one layer of matter in sub-steps with energy loss,
// energy and angular straggling, single scattering and losses by nuclear
// reactions.
//
// Units: energy per nucleon in MeV/u, transverse positions (x, y) in mm,
// depth (the position's z) and path length in m,
// velocity in m per ns (length 0.299792458 beta), time in ns, thicknesses in
// mg/cm2 along the layer's tilted path, momentum widths in MeV/c, angles in
// rad.
//
// The ion itself (Z, A, charge, mass) is not part of the record: every
// operation takes it. The switches come from the options record:
// "strag_ene", "strag_ang", "loss_reaction", "EnerStrag_shape" and
// "Scattering" (single scattering, fine passages only).
#pragma once

#include "optics/beam.h"

#include <memory>

class Celement;
class Compound;
class Creglage;
class distribution2P;
class SubStepStraggling;

class MCparticle
{
public:
    // Results of MatterPassage besides the energy lost (>= 0).
    static constexpr int LostByReaction = -777;
    static constexpr int NotMoving = -776;     // speed below 1e-20
    static constexpr int MovesBackwards = -377; // vz <= 0 behind the layer
    static constexpr int GainedEnergy = -378;   // the energy difference came out negative
    // Results of Step (also ending a passage).
    static constexpr int NotForward = -374;             // vz <= 0 at the sub-step's entrance
    static constexpr int Stopped = -2;                  // the range ends inside the sub-step
    static constexpr int StoppedAfterScattering = -78;  // stopped behind a single scattering
    static constexpr int StoppedUnstraggled = -101;     // stopped, no energy straggling drawn
    static constexpr int StoppedStraggled = -102;       // stopped by the straggled energy
    // HasProductSampler without a sampler.
    static constexpr int NoSampler = -102;

    double sigmaPar = 0;  // sigma of the parallel momentum of a reaction product, MeV/c
    double sigmaPerp = 0; // sigma of the transverse momentum, MeV/c
    double E = 0;         // MeV/u; 0 once the ion has stopped
    double tof = 0;       // ns
    double length = 0;    // path length, m
    // Polar angle of a reaction product, rad: made empty with the global bin
    // count, built by BuildProductAngles.
    std::unique_ptr<distribution2P> angleSampler;
    Vector3 position;           // x and y in mm, z in m (depth)
    Vector3 direction;          // m/ns
    double Depth = 0;           // m along the beam axis
    // Sub-steps taken by the last MatterPassage (Step calls, the one that
    // failed included).
    int SubStepsTaken = 0;

    MCparticle();
    virtual ~MCparticle();
    MCparticle(const MCparticle &) = delete;
    MCparticle &operator=(const MCparticle &) = delete;

    // Velocity along the present direction (along z for a zero velocity)
    // with the length of the energy.
    void SetSpeedFromEnergy();

    // Carries the ion through the thickness in n sub-steps: with c the cosine
    // of the direction to the axis, P the path in mm and G = thickness / c
    // against the range R at the entrance, n = 50 when P > 100 or G > 0.5 R,
    // 10 when P > 10 or G > 0.1 R, 3 when P > 1 or G > 0.03 R, else 1; twice
    // as many when fine; 1 for a negative thickness (the ion is carried
    // backwards: the energy rises and the result keeps its sign as a loss).
    // Each sub-step is Step, then, with "loss_reaction" and a positive
    // thickness, the survival against nuclear reactions over the sub-step
    // (a lost ion is put at a uniform point of that sub-step). Behind the
    // layer, with energy straggling, "EnerStrag_shape" 1 draws the exit
    // energy with a low-energy tail from the straggling of the whole layer;
    // no ion leaves with more than its entrance energy.
    // Returns 0 for no thickness (nothing changes), the energy lost in MeV
    // (per nucleon times the stripped ion's mass in u), or LostByReaction,
    // NotMoving, MovesBackwards, GainedEnergy or the failing Step's code; an
    // ion whose tail draw leaves it no energy gives StoppedStraggled.
    // countTime adds path length and time of flight to length and tof;
    // position and depth always follow the ion.
    double MatterPassage(const Creglage &ion, Compound &material, double thickness, bool fine, bool countTime);
    // One sub-step of the thickness: energy loss, single scattering (fine,
    // "Scattering" and angular straggling on), energy straggling (Gaussian,
    // "EnerStrag_shape" 0), the move along the path, and angular straggling
    // (the single-scattering angle when one was drawn, else a polar angle
    // whose two projections are Gaussian with the sub-step's angular
    // straggling). 1, or NotForward, Stopped, StoppedAfterScattering,
    // StoppedUnstraggled, StoppedStraggled.
    int Step(const Creglage &ion, Compound &material, double thickness, bool fine, bool countTime);
    // Whether the ion escapes nuclear reactions in the material (its
    // thickness, mg/cm2 along the tilted path) from the energy: ten slices,
    // each with the total reaction cross section at its entrance energy; one
    // uniform draw.
    bool SurvivesReactions(const Creglage &ion, const Compound &material, double energy);
    // The ion's range in the material at its energy, in mm along the tilted
    // path; with energy straggling drawn with the range straggling (Gaussian,
    // or with "EnerStrag_shape" 1 the low-energy tail mirrored to long
    // ranges), never below 0.
    double RangeWithStraggling(const Creglage &ion, const Compound &material) const;

    // Turns the velocity by the polar angle (rad) about its own direction at
    // the azimuth (rad) and returns the speed (kept).
    double Scatter(double angle, double azimuth);
    // Scatter at a uniform random azimuth.
    void ScatterRandomAzimuth(double angle);

    // Fills the sampler of a reaction product's polar angle (rad) from the
    // momentum-space Gaussian of the two widths ((MeV/c), not squared) at the
    // energy per nucleon: the weight is followed from 0.001 rad in steps of
    // 0.01 rad to the first angle where it falls below a thousandth of its
    // largest value so far (4.0 rad when it never does).
    void BuildProductAngles(const Celement &ion, double energy, double sigmaPar, double sigmaPerp);
    // Unless reuse, builds the sampler from the energy and sigmaPar and
    // sigmaPerp; then draws a polar angle (rad) (0 without a sampler).
    double DrawProductAngle(const Celement &ion, double energy, bool reuse);
    // 1 with a sampler (the constructor makes one), else NoSampler.
    int HasProductSampler() const;

private:
    struct Layer;
    // Step in the passage's layer; speed is the length of Velocity on entry, and on return (1) the
    // length of Velocity behind the sub-step, or -1 where it is to be measured again (the ion was
    // turned).
    int StepIn(Layer &layer, double thickness, bool fine, bool countTime, double &speed);
    // The single scattering of a sub-step of the path H (mg/cm2) from E0: the angle into scattered and
    // the energy behind the sub-step into E1 when one is drawn; false when the ion stops.
    bool SingleScattering(Layer &layer, double E0, double H, double &E1, double &scattered);
    // Scatter with the length of Velocity given.
    void ScatterAtSpeed(double speed, double angle, double azimuth);
    // SetSpeedFromEnergy, returning the length of Velocity behind it.
    double SetSpeedAndMeasure();
    bool SurvivesIn(Layer &layer, double thickness, double energy);
    void StopInside(Layer &layer, double E, double path, double metresPerMg, bool countTime);

    SubStepStraggling &Straggling();
    // The straggling of the sub-steps of a passage (null until the first passage).
    std::unique_ptr<SubStepStraggling> straggling_;

    class ReactionMemo;
    // The reaction cross sections of the last few (ion, material) pairs stepped through, each set up
    // once (null until the first survival test).
    std::unique_ptr<ReactionMemo> reactions_;
};
