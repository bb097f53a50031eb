// Whether a nucleus counts as produced on the fission-fragment plots.
#pragma once

class Celement;

// 1 when the nucleus is on the chart with a positive decay-mode code. For the
// fission mechanisms (Coulomb fission 3, abrasion-fission 4 to 6) a nucleus
// off the chart would count when a switched-on fissile source gives it a
// positive yield; the fission sources are not part of the engine yet, so
// that branch gives 0.
int FissionProductionStatus(const Celement &nucleus);
