// The inputs of the fission-fragment tables: electromagnetic excitation of
// the projectile in the Coulomb field of the target (adiabaticity,
// equivalent-photon numbers of the E1, M1 and E2 fields, giant-resonance
// excitation), the electromagnetic-fission cross section per MeV of
// excitation, and the fusion-fission cross sections at the three reaction
// places of the target.
//
// Energies: E is the excitation (photon) energy in MeV, beamEnergy the
// projectile's energy per nucleon in MeV/u. The target nucleus is the first
// ingredient of the target material.
#pragma once

class Celement;
class Compound;
class QObject;
class distribution;
class distribution2;

// xi = E (R_p + R_t) / (beta gamma hbar c), with the half-density radii.
double AdiabaticityParameter(double E, const Celement &projectile, const Compound &target, double beamEnergy);
// 0 when E or beamEnergy is below 1e-5 MeV, else AdiabaticityParameter.
double AdiabaticityParameterChecked(double E, const Celement &projectile, const Compound &target,
                                    double beamEnergy);
// Equivalent-photon number of field type 0 (E1), 1 (M1) or 2 (E2); writes
// xi. 0 when E or beamEnergy is below 1e-5 (xi then untouched); 0 for any
// other type.
double EquivalentPhotonNumber(double E, const Celement &projectile, const Compound &target, double beamEnergy,
                              int type, double *xi);
// Excitation cross section per MeV (mb/MeV) of resonance 0 (giant dipole),
// 1 (isoscalar giant quadrupole) or 2 (isovector giant quadrupole); 3 gives
// their sum, any other index -777.
double GiantResonanceExcitationCS(double E, const Celement &projectile, const Compound &target,
                                  double beamEnergy, int resonance);
double GiantResonanceSum(double E, const Celement &projectile, const Compound &target, double beamEnergy);

// Imposes the de-excitation settings of the fission cascades (statistical
// level densities, tunnelling, unstable nuclei, quality velocities, the
// channels 1n, 1p, alpha and fission plus break-up and gamma as asked). The
// caller keeps DeexcitationSettings::Current() to restore them.
void ImposeFissionCascadeSettings(bool breakup, bool gamma);

// Electromagnetic-fission cross section of the primary beam per MeV of
// excitation (mb/MeV) over [B_f, max(B_f + 2, Emax)], the beam excited at
// beamEnergy by the target block's material. Every setting it overrides is
// restored.
void FissionProbabilityVsExcitation(QObject *parent, distribution &dist, double beamEnergy, double Emax);
// Runs the compound nucleus's cascade at row start of the reaction places
// (all three rows for any value other than 0, 1, 2) and stores its break-up,
// fission and light-particle sums in columns 7, 8 and 9; dist (may be null)
// gets the fission sum against the excitation, one point per row. kind is
// handed to the cascade as the angular momentum of its first node.
void FusionFissionAtTargetPoints(QObject *parent, int kind, int start, distribution2 *dist);
