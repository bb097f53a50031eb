/*
 * Answers from the nucleus's own decay-mode code first and only then polls the installed callback,
 * stopping at the first candidate that makes it.
 */
#include "core/nuclei/fission_production.h"

#include "core/nuclei/element.h"
#include "core/state/options_record.h"

FissionCandidateTest FissionCandidateMakes = nullptr;

int FissionPlotStatus(const Celement &nucleus)
{
    if (nucleus.DecayModeCode() > 0) return 1;
    if (!OptionsRecord || !FissionCandidateMakes) return 0;
    const int mechanism = OptionsRecord->Reaction;
    if (mechanism < 3 || mechanism > 6) return 0;
    // With HML = 4, mechanism 3 asks nothing, while mechanism 5 asks candidate 2 only.
    const int candidates = mechanism == 3 ? 1 : 3;
    for (int i = 0; i < candidates; ++i)
        if (((OptionsRecord->HML >> i) & 1) && FissionCandidateMakes(nucleus, mechanism, i)) return 1;
    return 0;
}
