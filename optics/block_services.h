// What the spectrometer blocks need of the energy-loss library and of the
// transmission engine, reached through two narrow entry points. Each entry
// point calls an installable function; the energy-loss library and the
// engine install theirs at start-up.
#pragma once

class Celement;
class Compound;
class Creglage;

// Energy per nucleon (MeV/u) of the ion behind `thickness` (mg/cm2 along the
// tilted path) of the material; a negative thickness gives the energy in
// front of the layer. 0 for an energy <= 0; the energy unchanged for a zero
// thickness, an ion with Z <= 0, or when the service is set to none. The
// service is the range-table energy loss (Celement::EnergyAfter); tests may
// install a stand-in.
double EnergyAfterMatter(const Celement &ion, double energy, const Compound &material, double thickness);
using EnergyAfterFunction = double (*)(const Celement &ion, double energy, const Compound &material,
                                       double thickness);
extern EnergyAfterFunction EnergyAfterService;

// Momentum (MeV/c) of the setting fragment behind target and stripper, the
// ion having been copied into the setting fragment. While the engine has not
// installed its function: the ion's momentum at the primary beam's energy per
// nucleon (0 without a primary beam).
double SettingFragmentMomentum(const Creglage &ion);
using SettingMomentumFunction = double (*)(const Creglage &ion);
extern SettingMomentumFunction SettingMomentumService;
