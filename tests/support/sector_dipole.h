// A sector dipole made by the block factory and linked in at the tail: no
// edge angles or fringe fields, no second order, element mode, tuned to the
// rigidity (T m).
#pragma once

#include "optics/block.h"
#include "optics/block_dipole.h"
#include "optics/block_factory.h"

inline BLOCK_D *MakeSectorDipole(double radius, double angle, double brho)
{
    auto *d = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, nullptr, nullptr));
    d->Radius = radius;
    d->Angle = angle;
    d->EntranceFringe = d->ExitFringe = 0;
    d->SecondOrderOn = 0;
    d->SetConstructionMode(1);
    d->SetBrho(brho);
    return d;
}
