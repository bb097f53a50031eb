// The kinematic map of a fragment made by the break-up of a moving nucleus
// into two bodies (fission of a fissile nucleus moving with the beam, or a
// two-body reaction of the beam with a target nucleus).
//
// On a square grid of horizontal (X) and vertical (Y) laboratory angles the
// map holds, for each of the two kinematic solutions (the fast branch emitted
// forwards in the frame of the breaking nucleus, the slow branch backwards),
// the intensity per unit solid angle and the fragment's energy per nucleon.
// The transport carries it through the spectrometer: energy shifts in matter,
// the stripper, cuts by slits and energy windows, rotations; the energy
// distribution and the angle projections are rebuilt from the maps.
//
// Rows: 0 intensity of the fast branch, 1 of the slow branch, 2 energy per
// nucleon (MeV/u) of the fast branch, 3 of the slow branch. Axes: 0 X, 1 Y.
// Branches: 0 fast, 1 slow, 2 both. Cell (i, j), i along X and j along Y, is
// element i + (NP + 1) j.
#pragma once

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "optics/target_product_map.h"

#include <cstdint>
#include <memory>
#include <vector>

class DiffCS;
class FissionCS;

// What a fill with one index found.
struct ProductMapSummary
{
    double minEnergy = -777;      // smallest energy per nucleon of the fragment, MeV/u (-777 until a fill succeeds)
    double projectileEnergy = 0;  // MeV/u
    double maxEnergy = 0;         // MeV/u (100 for values above 1e10)
    double maxAngle = 0;          // largest laboratory angle, mrad
};

class ReactionProductMap : public TargetProductMap
{
public:
    static constexpr int RowCount = 4;
    static constexpr int SummaryCount = 5;

    // Spread of the fragments' energies about their mean (MeV/u), centred on
    // 0; its mean and width soften the edges of energy windows.
    std::unique_ptr<distribution> energySpread;
    // Working space for the angle distributions of the two planes (the
    // beam's angle spread kept by the reaction step, mrad).
    std::unique_ptr<distribution> workingX, workingY;
    ProductMapSummary summary[SummaryCount];
    Celement primaryFragment{14, -1, 0, true}; // the fragment as it leaves the break-up
    Celement partner{14, -1, 0, true};         // the other body
    Celement fragment{14, -1, 0, true};        // the fragment as requested
    double projectileExcitation = 0;           // MeV
    double fragmentExcitation = 0;             // MeV
    double partnerExcitation = 0;              // MeV
    double productionCS = 0;                   // kept for the Monte-Carlo view, not used here
    std::vector<double> maps[RowCount];        // (NP + 1)^2 cells each; empty while NP is 0
    const FissionCS *fissile = nullptr;        // the breaking nucleus; null for a two-body reaction
    std::unique_ptr<distribution> energy;      // energy per nucleon summed over the grid, MeV/u
    std::unique_ptr<distribution> axisX, axisY; // laboratory angles over [-R, R], mrad; receive the projections
    int NP = 0;                                 // grid intervals; 0 while the map has no maps
    double R = 0;                               // largest laboratory angle of the primary fragment, mrad
    double projectileEnergy = 0;                // MeV/u of the breaking nucleus, moved with the energy shifts
    uint8_t modified = 0;                       // set by a cut, cleared by Rebuild and the fill

    ReactionProductMap() = default;
    ReactionProductMap(const ReactionProductMap &) = delete;
    ReactionProductMap &operator=(const ReactionProductMap &) = delete;
    ~ReactionProductMap() override = default;

    // No maps and no distributions; NP 0.
    void Clear();
    // n intervals: nothing when n equals NP; otherwise zeroed maps and six
    // distributions over 0..1 with n intervals.
    int Points() const override { return NP; }
    void SetSize(int n) override;
    bool HasMaps() const { return NP > 0 && !maps[0].empty(); }
    int Cell(int i, int j) const { return i + (NP + 1) * j; }
    distribution *Axis(int axis) const { return axis == 0 ? axisX.get() : axisY.get(); }

    // The breaking nucleus: the fissile nucleus, else the beam (null without one).
    const Celement *Projectile() const;
    // Largest laboratory angle (mrad) of the primary fragment at projectile
    // energy E: R for E <= 0 or the stored projectile energy.
    double MaxAngle(double E);
    // The fragment's energy per nucleon over the CM angles at projectile
    // energy E (<= 0: the beam's): what 0 the largest, 1 the smallest, else
    // their difference.
    double EnergyRange(double E, int what);
    // Sum of the cells of a row times the steps of both axes.
    double MapIntegral(int row) const;
    // Scales a row so that its integral becomes target (current <= 0 takes
    // the row's integral; nothing while it is not positive).
    void ScaleMap(int row, double target, double current);

    // Projects a row onto an axis (0 X, 1 Y) into that axis distribution;
    // null without maps or for a row above 3.
    distribution *ProjectMap(int row, int axis, bool accumulate, bool smooth, bool flatten);
    // The fragments' angle distribution on an axis: both branches projected,
    // smoothed and flattened.
    distribution *ProjectBranches(int axis);
    // Gaussian smoothing of the inner points; with flatten a double peak
    // becomes a flat top.
    static void SmoothAndFlatten(distribution &d, bool smooth, bool flatten);
    // Rebuilds the energy distribution from the maps: 1, 0 when trimming
    // finds nothing positive, -777 bad branches, -778 no or mismatched energy
    // distribution, -779 no maps.
    int Rebuild(int branches, bool smooth, bool flatten, bool trim);
    // Multiplies the intensity maps by a transmission of the angle along the
    // axis; the transmitted fraction (1 when the transmission is positive at
    // a single grid point), -777 without maps.
    double ApplyCut(int branches, int axis, const distribution &transmission);
    // Keeps the fragments with energies inside centre (1 +- halfWidth/100)
    // (at least +-0.5 %); the kept fraction, -777 without maps.
    double CutEnergyWindow(int branches, double centre, double halfWidthPercent);
    // Row 2 or 3: e < 0 empties the cell of that branch (0), else stores e
    // (1); other rows -1.
    int SetEnergyCell(int row, int cell, double e);
    // Adds dE to every energy cell; cells that fall below 0 lose their intensity.
    void ShiftMaps(double dE);
    // Shifts the energy distribution and the projectile energy; when energies
    // fall below 0 keeps the upper half of the distribution and returns 1.
    int ShiftEnergy(double dE);
    // Carries the energies through the stripper block.
    int PassStripper(const Creglage &ion, double E);
    // Carries the energies through a matter block by NP + 1 pairs of momenta
    // (MeV/c) before and after it.
    int SetFromTables(const Celement &ion, const double *before, const double *after);
    // Cell (i, j) <- cell (j, i).
    void Transpose(int row);
    // Axis 0: cell (i, j) <- cell (NP - i, j); axis 1: cell (i, j) <- cell (i, NP - j).
    void Mirror(int row, int axis);
    // All four maps mirrored and the axis turned.
    void MirrorAll(int axis);
    // All four maps transposed and the axes exchanged.
    void TransposeAll();

    // Debug files in the working folder: the map of a row as a 2-D ASCII
    // spectrum "minten", "minten_b", "menergy", "menergy_b" + "NN.spa"; the
    // energy distribution as "denergyNN.txt".
    void DumpIntensityMap(int row, bool scale) const;
    void DumpEnergy() const;

private:
    // Energy per nucleon of a fragment over the CM angles, table at E.
    bool KinematicTable(double E, double &maxAngleDeg, double &minW, double &maxW);
};

// Fills the map for fragment F made by the break-up of the fissile nucleus S
// (null: a two-body reaction of the beam with the target's main element) at E
// MeV/u (<= 0: the beam's) and excitation Ex (MeV); D is the user's
// differential cross section of the fragment or null. index 0 builds the
// maps, 1 and 3/4 (excitations raised/lowered by the options' width) only
// record the summary. Returns the forward fraction, 0 when the break-up is
// impossible.
double FillFissionProductMap(ReactionProductMap &map, const Celement &F, const FissionCS *S, const DiffCS *D,
                             double E, double Ex, int index);

// The primary fragment P and partner Q of a fission fragment F of the fissile
// nucleus S at E MeV/u with excitation Ex, their excitations e1, e2 (MeV) and
// energies per nucleon w1, w2 in the rest frame of S. 1 on success, 0 for an
// impossible partner, the non-positive available energy for a break-up
// without energy.
double FissionFragmentKinematics(const Celement &F, double E, double Ex, Celement &P, Celement &Q, double &e1,
                                 double &e2, double &w1, double &w2, const FissionCS &S);
