// The ion tracked by the Monte-Carlo transport: its energy, position, depth
// and velocity, the momentum widths it got in its reaction, and the step of
// one layer of matter with energy loss, straggling and losses by nuclear
// reactions.
//
// Units: energy per nucleon in MeV/u, positions and depth in m, velocity in
// m per ns (length 0.299792458 beta), time in ns, thicknesses in mg/cm2
// along the path, momentum widths in MeV/c.
#pragma once

#include "optics/beam.h"

#include <memory>

class Celement;
class Compound;
class Creglage;
class distribution2P;

class MCparticle
{
public:
    // Results of StepThroughMatter besides the energy lost (>= 0).
    static constexpr int LostByReaction = -777;
    static constexpr int NotMoving = -776;
    static constexpr int Stopped = -1;
    static constexpr int TurnedBack = -2;

    double Energy = 0;          // MeV/u
    double Depth = 0;           // m along the beam axis
    double Time = 0;            // ns
    Vector3 Position;           // m
    Vector3 Velocity;           // m/ns
    double ParallelWidth = 0;   // sigma of the parallel momentum of a reaction product, MeV/c
    double TransverseWidth = 0; // sigma of the transverse momentum, MeV/c
    std::unique_ptr<distribution2P> AngularSampler;

    MCparticle();
    virtual ~MCparticle();
    MCparticle(const MCparticle &) = delete;
    MCparticle &operator=(const MCparticle &) = delete;

    // Velocity along the present direction (along z for a zero velocity)
    // with the length of the energy.
    void SetSpeedFromEnergy();
    // Builds the angular distribution of a reaction product of the ion at
    // energy E (MeV/u) from the two momentum widths and draws a polar angle
    // (rad). mode is kept for the callers (0).
    double ReactionAngle(const Celement &ion, double E, int mode);
    // Turns the velocity by the polar angle (rad) at a uniform random
    // azimuth, keeping its length.
    void Deflect(double angle);
    // Moves the ion through the thickness (mg/cm2 along the path, measured
    // along the beam axis) in 1 to 100 sub-steps (mode 0: more for layers
    // thick against the ion's range; mode 1: always 100), with energy loss,
    // energy and angular straggling and, with the option "loss_reaction", a
    // survival test per sub-step. Returns 0 for no thickness, the energy lost
    // (MeV, never negative: an ion that leaves the layer leaves it with at
    // most its entrance energy, as energy straggling cannot give it more)
    // when the ion passes, LostByReaction (its depth then a random point of
    // the last sub-step), NotMoving without a forward velocity, Stopped (at
    // the end of its range) or TurnedBack. With update the depth, the position
    // and the time follow the ion; energy and velocity always do.
    double StepThroughMatter(const Creglage &ion, Compound &material, double thickness, int mode,
                             bool update);

private:
    class ReactionMemo;
    // The reaction cross sections of the last few (ion, material) pairs stepped through, each set up
    // once (null until the first survival test).
    std::unique_ptr<ReactionMemo> reactions_;
};
