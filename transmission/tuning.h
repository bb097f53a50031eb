// Tuning of the spectrometer to the setting fragment: the energies and
// momenta of ions along the block chain.
#pragma once

class BLOCK;
class Creglage;

// Energy per nucleon (MeV/u) with which the ion reaches block B. From the
// nearest enabled selecting block before B: the momentum it passes for the
// ion, slowed in the material of every enabled matter block between the two
// (the given E is not used). Without one: a given E >= 0 is returned
// unchanged; E < 0 starts from the stripper's momentum for the ion and slows
// it in the matter between the stripper and B.
double IonEnergyAtBlock(const Creglage &ion, BLOCK *B, double E);
