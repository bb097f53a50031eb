// The solenoid's input beam taken from the transport of the setting fragment
// along the chain.
#include "optics/block_sol.h"

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "transmission/fragment_observables.h"

#include <algorithm>

// Fills the energies in MeV/u, p in MeV/c and dp in percent of p. A false return has two meanings:
// the outputs are all zero when there is no setting fragment or no enabled block before this one,
// but they hold the fallback estimate when the transport did not reach that block.
bool BLOCK_Sol::InputBeamFromChain(double &E, double &dE, double &p, double &dp)
{
    E = dE = p = dp = 0;
    if (!SettingFragment) return false;
    Creglage &fragment = *SettingFragment;
    BLOCK *b = PrevEnabled(this);
    if (!b) return false;
    distribution *x = b->ApertureX.PositionCut;
    // Emptied first, so that a positive maximum after the transport can only come from this run.
    // The array holds n + 1 points.
    if (x) {
        std::fill(x->values, x->values + x->n + 1, 0.0);
        x->ResetStatistics();
    }
    {
        Ccalc row(fragment);
        row.Transport(nullptr, nullptr, 0, false, true);
    }
    distribution *momentum = b->ExitMomentum ? b->ExitMomentum : b->EntranceMomentum;
    // The distributions reached the block when its position distribution
    // holds something and its momentum distribution has a mean.
    const bool reached = x && x->MaxValue() > 0 && momentum && momentum->Mean() > 0;
    if (reached) {
        distribution *planes[4] = {b->ApertureX.PositionCut, b->ApertureX.Angle, b->ApertureY.PositionCut,
                                   b->ApertureY.Angle};
        for (int k = 0; k < 4; ++k) {
            InputRay[k] = planes[k] ? planes[k]->Mean() : 0;
            InputEnvelope[k] = planes[k] ? planes[k]->Sigma() : 0;
        }
        p = momentum->Mean();
        dp = momentum->Sigma();
        E = fragment.EnergyFromMomentum(p);
        // Taken before E is raised to its floor of 0.1, since the floor would otherwise distort
        // the difference.
        dE = fragment.EnergyFromMomentum(p + dp) - E;
        E = std::max(E, 0.1);
    } else {
        // The fallback works on a copy of the fragment, from the target to the block before the
        // solenoid.
        Creglage ion(fragment);
        FragmentObservables observables;
        observables.ion = &ion;
        observables.energy = -1;
        observables.energySpread = -1;
        observables.setup.Clear();
        observables.setup.startBlock = TargetBlock;
        observables.setup.stopBlock = observables.setup.finalBlock = b;
        observables.setup.xBlock = observables.setup.yBlock = b;
        observables.Calculate();
        E = std::max(observables.finalEnergy, 0.1);
        dE = observables.finalEnergySigma;
        InputRay[0] = observables.x;
        InputRay[2] = observables.y;
        InputRay[1] = InputRay[3] = 0;
        InputEnvelope[0] = observables.xSigma;
        InputEnvelope[2] = observables.ySigma;
        InputEnvelope[1] = BeamEmittance ? (*BeamEmittance)[1] : 0;
        InputEnvelope[3] = BeamEmittance ? (*BeamEmittance)[3] : 0;
        // Here the momentum follows from the floored energy, so p and E agree even at 0.1 MeV/u.
        p = fragment.MomentumFromEnergy(E);
        dp = fragment.MomentumFromEnergy(E + dE) - p;
    }
    // Both branches leave dp in MeV/c. With p = 1000 and dp = 5 it becomes 0.5 percent, the unit
    // InputEnvelope[5] stores.
    dp = dp * 100 / std::max(p, 0.01); // a momentum below 0.01 MeV/c counts as 0.01
    InputEnvelope[4] = BeamEmittance ? (*BeamEmittance)[4] : 0;
    InputEnvelope[5] = dp;
    InputRay[4] = InputRay[5] = 0;
    return reached;
}
