// The plots of a two-body reaction.
//
// PlotReactionKinematics: the window "Reaction's Kinematics": the laboratory
// angles and energies of the products C and D against the centre-of-mass
// angle of C and against each other (four sub-plots), optionally with the
// energies at the detectors behind the rest of the target, and the bands
// that a monitor covers as marker lines.
//
// PlotRutherford: the window "Rutherford scattering" of the kinematics
// calculator's reaction: the differential cross sections in the CM and
// laboratory frames, the impact parameter and the distance of closest
// approach up to the grazing collision.
#pragma once

#include "core/nuclei/element.h"

class Compound;
class KinematicsCalculator;
class QWidget;
class TGraph;

// Two marker lines at centre - halfWidth and centre + halfWidth; none for a
// half-width of 0 or less.
struct PlotMarker
{
    double halfWidth = 0, centre = 0;
};

struct ReactionKinematicsArguments
{
    QWidget *parent = nullptr; // owner of the warning box
    double energy = 0;         // projectile at the reaction place: MeV/u (MeV for a gamma or neutron)
    Celement projectile, target, ejectile, residue;
    double projectileExcitation = 0, targetExcitation = 0, ejectileExcitation = 0,
           residueExcitation = 0;       // MeV
    const Compound *material = nullptr; // the target, needed for plotEnergyChoice 1
    int place = 0;                      // reaction place in the target: 0 entrance, 1 middle, 2 exit
    int plotEnergyChoice = 0;           // 0 energies after the reaction, 1 at the detectors
    bool breakup = false;               // A -> C + D, no target nucleus
    double q = 0;                       // MeV; -777 unknown
    PlotMarker cmMarker;                // CM angle: sub-plots 0 and 2
    PlotMarker labMarker;               // lab angle of the marked product: sub-plots 0 and 3
    PlotMarker labMarkerC;              // lab angle of C: sub-plot 1 (x)
    PlotMarker labMarkerD;              // lab angle of D: sub-plot 1 (y)
    PlotMarker energyMarker;            // lab energy: sub-plots 2 and 3
};

// The number of CM intervals of the kinematics table.
constexpr int KinematicsPlotIntervals = 1000;

// Shows the window (it frees itself when closed) and returns it. A Q value
// of -777 is warned about and replaced by 0 with no excitation energies. The
// program-wide distribution point count is the same afterwards.
TGraph *ReactionKinematicsWindow(const ReactionKinematicsArguments &arguments);

// The same window from its 25 arguments in the order of the record above,
// each marker as its half-width and centre.
void PlotReactionKinematics(QWidget *parent, double energy, const Celement &projectile, double exA,
                            const Celement &target, double exB, const Celement &fragment, double exC,
                            const Celement &residual, double exD, const Compound *targetMaterial,
                            int reactionPlace, int plotEnergyChoice, bool breakup, double qValue,
                            double cmHalfWidth, double cmCentre, double labHalfWidth, double labCentre,
                            double labCHalfWidth, double labCCentre, double labDHalfWidth, double labDCentre,
                            double energyHalfWidth, double energyCentre);

// The Rutherford window of the calculator's reaction, or null (nothing drawn)
// when the projectile stopped in the target.
TGraph *PlotRutherford(const KinematicsCalculator &calculator);
