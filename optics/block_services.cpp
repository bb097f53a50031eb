/*
 * Passes energy-loss and setting-momentum requests on to replaceable function pointers, with
 * simple answers of its own for trivial input or an empty pointer.
 */
#include "optics/block_services.h"

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "matter/stopping/energy_loss.h"

// The energy loss of the range tables (the stopping method in force).
EnergyAfterFunction EnergyAfterService = IonEnergyAfter;
SettingMomentumFunction SettingMomentumService = nullptr;

double EnergyAfterMatter(const Celement &ion, double energy, const Compound &material, double thickness)
{
    // The energy test comes first, so a stopped ion gives 0 even behind a zero thickness.
    if (energy <= 0) return 0;
    if (thickness == 0 || ion.Z <= 0 || !EnergyAfterService) return energy;
    return EnergyAfterService(ion, energy, material, thickness);
}

double SettingFragmentMomentum(const Creglage &ion)
{
    if (SettingMomentumService) return SettingMomentumService(ion);
    if (!Projectile) return 0;
    return ion.MomentumFromEnergy(Projectile->energy, 0);
}
