// The production cross sections of one fragment in the target and the
// stripper, for the mechanism of the options.
#pragma once

class Celement;

constexpr int TargetCrossSectionOnly = -7711;

// The production cross sections (mb) of the fragment (CurrentFragment when
// null) in the target and the stripper for the current mechanism. A stripper
// place holding TargetCrossSectionOnly on entry asks for the target value only.
void FragmentProductionCS(double &target, double &stripper, const Celement *fragment);
