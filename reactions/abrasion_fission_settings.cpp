#include "reactions/abrasion_fission_settings.h"

FissileNucleusRecord FissileNuclei[FissileNucleusCount];
