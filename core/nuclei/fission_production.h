// Whether a nucleus counts as produced on the fission-fragment plots.
#pragma once

class Celement;

// 1 when the nucleus is on the chart with a positive decay-mode code. Else,
// for Coulomb fission (3) and abrasion-fission (4 to 6), 1 when a fission
// source gives it a final cross section or a dA_out above 0: the Coulomb-
// fission object counts as candidate 0, the abrasion-fission classes low,
// middle and high as 0, 1 and 2, and a candidate is asked only when it exists
// and its bit of the options' enabled classes is set. 0 otherwise.
int FissionPlotStatus(const Celement &nucleus);

// The reaction code answers for the fission sources (it sets this when the
// fission objects are linked in): 1 when candidate i of the mechanism exists
// and makes the nucleus. Null: no source makes anything.
using FissionCandidateTest = bool (*)(const Celement &nucleus, int mechanism, int candidate);
extern FissionCandidateTest FissionCandidateMakes;
