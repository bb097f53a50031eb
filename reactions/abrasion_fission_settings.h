// The three fissile nuclei of the abrasion-fission model (low, middle and
// high excitation), each with its formation cross section (mb), excitation
// energy and its width (MeV).
#pragma once

#include "core/nuclei/element.h"

struct FissileNucleusRecord
{
    Celement nucleus{92, 146, 92};
    double crossSection = 0; // mb
    double excitation = 0;   // MeV
    double width = 0;        // MeV
};

constexpr int FissileNucleusCount = 3;
extern FissileNucleusRecord FissileNuclei[FissileNucleusCount];
