// The kinematics plot of a two-body reaction: the ejectile's and the
// residue's laboratory angles against the centre-of-mass angle, and their
// laboratory energies against their laboratory angles, in one plot window
// "Reaction's Kinematics". (The kinematics calculator's own window will add
// its reaction set-up and energy-loss corrections.)
#pragma once

#include "core/nuclei/element.h"

class Compound;
class QWidget;
class TGraph;

struct ReactionKinematicsArguments
{
    QWidget *parent = nullptr;
    double energy = 0; // projectile MeV/u
    Celement projectile, target, ejectile, residue;
    double projectileExcitation = 0, targetExcitation = 0, ejectileExcitation = 0, residueExcitation = 0; // MeV
    const Compound *material = nullptr; // the target block's material, or null
    int place = 0;                      // reaction place in the target (0: its entrance)
    int lossCorrection = 0;             // 1: energy losses in the target (not drawn yet)
    int targetless = 0;
    double q = 0; // MeV; -777 unknown
};

// Shows the window (it frees itself when closed) and returns it. A Q value
// of -777 is warned about and replaced by 0 with no excitation energies.
TGraph *PlotReactionKinematics(const ReactionKinematicsArguments &arguments);
