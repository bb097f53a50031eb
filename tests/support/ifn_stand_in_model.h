// A stand-in fission answer for the initial-fissile-nuclei search, where only
// the bookkeeping is tested: the final fragment gets 1 % of the entry's
// channel cross section (nothing for the nuclei listed in silentZ); the
// initial fragment has a tenth of the entry's excitation, emits 4 + point
// nucleons of which 3 neutrons, and flies at 1.3 cm/ns (no kinematic answer
// for Z 80).
#pragma once

#include "reactions/initial_fissile_nuclei.h"

#include <vector>

class StandInModel : public IFNEntryModel
{
public:
    std::vector<int> silentZ;
    int calls = 0;
    void Calculate(IFN_element &e, const Celement &, double) override
    {
        ++calls;
        for (int z : silentZ)
            if (e.Z == z) return;
        e.finalCS = 0.01 * e.channelCS;
        e.excitationIFF = e.excitation / 10;
        e.dA = 4 + e.point;
        e.dN = 3;
        e.dZ = IFNEmittedProtons(e.dA, e.dN);
        e.vcm = e.Z == 80 ? 0 : 1.3;
    }
};
