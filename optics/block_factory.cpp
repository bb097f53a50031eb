/*
 * Turns a numeric block kind into a new object of the matching class, through one switch with a
 * case for each kind it can build. The constructors receive the name and the predecessor
 * unchanged, so naming and linking into the chain are left to them.
 */
#include "optics/block_factory.h"

#include "optics/block.h"
#include "optics/block_buncher.h"
#include "optics/block_delay.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_ed.h"
#include "optics/block_gfs.h"
#include "optics/block_kicker.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/block_sol.h"
#include "optics/block_wedge.h"
#include "optics/block_wien.h"

BLOCK *MakeBlock(int kind, const char *name, BLOCK *after)
{
    switch (kind) {
    case BLOCK::Target:
        return new BLOCK_Cible(name, 4, after);
    case BLOCK::Stripper:
        return new BLOCK_Stripper(name, 4, after);
    case BLOCK::Wedge:
        return new BLOCK_Wedge(name, 4, after);
    case BLOCK::Material:
        // BLOCK_M and BLOCK_D take the kind as an argument because the class alone does not fix
        // it: BLOCK_ED, for one, passes its own kind to BLOCK_D.
        return new BLOCK_M(BLOCK::Material, name, 14, after);
    case BLOCK::FaradayCup:
        return new BLOCK_FC(name, after);
    case BLOCK::Dipole:
        return new BLOCK_D(BLOCK::Dipole, name, after);
    case BLOCK::Drift:
        return new BLOCK_Drift(name, after);
    case BLOCK::Rotate:
        return new BLOCK_Rotate(name, after);
    case BLOCK::Shift:
        return new BLOCK_Shift(name, after);
    case BLOCK::GasFilledSeparator:
        return new BLOCK_GFS(name, after);
    case BLOCK::CompensatingDipole:
        return new BLOCK_D6(name, after);
    case BLOCK::Delay:
        return new BLOCK_Delay(name, after);
    case BLOCK::Fit:
        return new BLOCK_Fit(name, after);
    case BLOCK::ElectrostaticDipole:
        return new BLOCK_ED(name, after);
    case BLOCK::Wien:
        return new BLOCK_Wien(name, after);
    case BLOCK::Solenoid:
        return new BLOCK_Sol(name, after);
    case BLOCK::RfSeparator:
        return new BLOCK_Kicker(name, after);
    case BLOCK::RfBuncher:
        return new BLOCK_Buncher(name, after);
    default:
        // An unknown kind constructs nothing, so the chain stays as it was and callers must test
        // for null.
        return nullptr;
    }
}
