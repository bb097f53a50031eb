// Monte-Carlo events of a two-body reaction for the kinematics plots: per
// event the plotted pair of the fragment and, when asked, of its partner.
//
// This part holds the settings the plot window reads and the combination of
// the two particles into one event; the kinematics of one particle
// (GenerateParticle) is done by the full generator, and until a generator is
// set up it generates nothing (code -1).
#pragma once

class TwoBodyMC
{
public:
    // An event that needs both particles but did not get them.
    static constexpr int BothRequired = -72;

    bool addPartner = false;    // also generate the conjugate fragment
    bool bothFragments = false; // with addPartner: an event counts only with both particles
    // The event-limit switch: the plot window ends the run after
    // TwoBodyMaxEvents generated events.
    bool batch = false;

    TwoBodyMC() = default;
    virtual ~TwoBodyMC() = default;

    // One particle: 1 with its plotted pair (x, y), or a negative code.
    virtual int GenerateParticle(bool partner, double &x, double &y);
    // One event: the number of valid particles 0..2 with the fragment's pair
    // (x1, y1) and the partner's (x2, y2), -777 for a pair that was not
    // generated or not accepted; BothRequired when both are needed and fewer
    // exist.
    int GenerateEvent(double &x1, double &y1, double &x2, double &y2);
    // Frees what the generator owns; the owner then deletes it.
    virtual void Release() {}
};
