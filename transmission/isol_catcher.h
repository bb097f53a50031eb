// The ISOL catcher model: a primary beam leaves a source, crosses up to three
// layers, makes a reaction product in the production target at a depth drawn
// from the production rate, and the product (or the beam itself) crosses up
// to three more layers and a gap and comes to rest in a conical catcher.
//
// IsolCatcherSetup holds the geometry, beam, materials and the excitation
// function that the catcher utility edits and saves. IsolCatcherTracker
// prepares the production-rate tables of a set-up and traces one event at a
// time, counting the losses and giving two plot coordinates of the recorded
// place. Lengths in mm, energies in MeV/u, cross sections in mb.
#pragma once

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "optics/beam.h"
#include "transmission/mc_particle.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class distribution;
class distribution2;
class IsolCatcherTracker;

class IsolCatcherSetup
{
public:
    double Length_Source_Target = 20;  // mm
    double Length_Target_Capture = 30; // gap between the target (and its layers) and the catcher, mm
    double Target_Radius = 20;         // mm
    double Catcher_Radius1 = 25;       // at the catcher's entrance, mm
    double Catcher_Radius2 = 30;       // at its far end, mm
    Cproj Projectile{3, 4, 3, 35, 1, 1};
    Celement Nucleus{2, 4};        // the reaction product followed
    Compound Target{4, 2, 4};      // beryllium, 2 mm
    Compound Catcher{6, 10, 4};    // carbon, 10 mm
    BEAM Beam{1, 5, 1, 5, 0, 0.1}; // Gaussian widths: x (mm), theta (mrad), y, phi, l, delta (%)
    int Place = 1;                 // recorded: 0 production place, 1 product's stop, 2 projectile's stop
    int Plot = 0;                  // pair of plotted coordinates 0..7
    double MinimumSize = 1;        // smallest drawn layer thickness, mm
    Compound Layers[6] = {{6, 0, 3}, {6, 0, 3}, {6, 0, 3},
                          {6, 0, 3}, {6, 0, 3}, {6, 0, 3}}; // 1-3 before, 4-6 after
    int LayerUse[6] = {0, 0, 0, 0, 0, 0};
    int Reaction = 0;           // 0 projectile fragmentation, else fusion residues
    int CrossSectionSwitch = 0; // 1 the excitation function, 0 one dispatcher cross section
    QString ExcitationFile;     // empty: none
    int ExcitationPoints = 0;
    std::unique_ptr<distribution2> ExcitationFunction; // mb against MeV/u

    IsolCatcherSetup();
    IsolCatcherSetup(const IsolCatcherSetup &other) : IsolCatcherSetup() { Assign(other); }
    IsolCatcherSetup &operator=(const IsolCatcherSetup &other)
    {
        Assign(other);
        return *this;
    }
    virtual ~IsolCatcherSetup();
    void Assign(const IsolCatcherSetup &other);

    // Stores the name (cut at its first line break) and drops the loaded
    // function; 0 for no name, else 1.
    int SetExcitationFile(const QString &name);
    // Lines "energy cross-section" ('!' or ';' begin comments). -1 no file,
    // -3 a line without a second number, -2 the file ends after fewer than
    // two points; otherwise the number of points. With fill the points go
    // into the loaded function as far as it reaches.
    virtual int ReadExcitationFile(bool fill, const QString &path);
    // Loads the function of the stored name (relative names in the
    // cross-sections folder): 1, or -1 no file, a negative count code, -4
    // fewer than two points, or the filling reading's code - 200.
    int LoadExcitationFile();
};

// The message of a code of LoadExcitationFile: -1 .. -4 their texts; -201 ..
// -204 the text of the code + 200 and a note that the file changed while it
// was read; any other code a generic text.
QString ExcitationErrorText(int code);

// An excitation-file name as the loader resolves it: relative names in the
// cross-sections folder.
QString ExcitationFilePath(const QString &name);

// The set-up drawn along the beam axis: every layer at least MinimumSize
// long, so that thin layers stay visible, the gap at its true length and the
// catcher as seven segments whose radii follow its cone.
struct CatcherBand
{
    int colour = 0; // 5 an optional layer, 8 the target, 12 a catcher segment
    QString label;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0; // drawn z, then transverse position (mm)
};

struct CatcherDrawing
{
    std::vector<double> trueDepth, drawnDepth; // the depth map's points (mm)
    std::vector<CatcherBand> bands;
    double targetCentre = 0, targetHalfLength = 0; // the target's drawn faces
    double drawnEnd = 0;                           // the catcher's drawn end

    // The map from true to drawn depth, as the tracker takes it.
    distribution2 DepthMap() const;
};

// A layer is drawn and tracked when it is in use and has matter.
bool LayerCounts(const IsolCatcherSetup &setup, int layer);
CatcherDrawing DrawCatcherSetup(const IsolCatcherSetup &setup);
// Views 0 to 3 have the depth along the horizontal axis.
inline bool DepthAlongHorizontal(int plot) { return plot >= 0 && plot <= 3; }
// Gives the tracker the drawing's depth map and, in the views along the
// depth, its horizontal axis to the drawn end of the catcher + 2 mm.
void ApplyCatcherDrawing(IsolCatcherTracker &tracker, const CatcherDrawing &drawing);

class IsolCatcherTracker : public MCparticle
{
public:
    // Codes of a lost event.
    enum Code {
        Missed = -1,
        OutsideCatcherEntrance = -7,
        StoppedBeforeTarget = -10,
        ReactionDepthNotReached = -12,
        NoReactionEnergy = -30,
        ProductWithoutEnergy = -31,
        NoDepthMap = -40,
    };

    bool Active = false;
    IsolCatcherSetup Setup;
    int Motion = 0;             // 2: the particle does not move forward
    double EntranceEnergy = 0;  // beam energy at the target entrance, MeV/u
    double MiddleEnergy = 0;    // in the middle of the target
    double CrossSection = 0;    // mb
    double CatcherEntrance = 0; // depth of the catcher entrance, mm
    double RateSum = 0;
    double EventRate = 0; // the current event's rate; after UpdateStatistics the rate at the catcher
    int Events = 0, ReactionLosses = 0, Misses = 0, Stops = 0;
    double Survival = 0, Efficiency = 0;        // per cent
    std::unique_ptr<distribution> RateDensity;  // "difET", 1/s/MeV over beam energy
    std::unique_ptr<distribution> BeamSurvival; // "difET", over beam energy
    std::unique_ptr<distribution2> DepthMap;    // supplied by the plot
    Vector3 PositionMm;
    double DepthMm = 0;
    double XRange[2] = {0, 0}, YRange[2] = {0, 0};

    explicit IsolCatcherTracker(const IsolCatcherSetup &setup);
    ~IsolCatcherTracker() override;

    // The depth map the recorded depth is drawn through (a copy is kept).
    void SetDepthMap(const distribution2 &map);
    // One event: 1 with the plot coordinates a and b of the recorded place,
    // or a negative code (an inactive tracker: a = b = 0 and -1; no depth
    // map: NoDepthMap, nothing counted).
    int TraceEvent(double &a, double &b);
    // Survival and efficiency (per cent) from the counters and the rate at
    // the catcher; all 0 before the first event.
    void UpdateStatistics();
    int MoveAlongZ(double dz);
    double StepThroughLayer(const Creglage &ion, Compound &material, double thickness);
    // True when a particle at the radius (mm) and the depth into the catcher
    // (mm) lies inside the cone.
    bool InsideCatcher(double radius, double depthInCatcher) const;
    double SampleReactionEnergy(const distribution &rateDensity, double E);
    void ReactionKinematics(double E);

private:
    Creglage projectile_;
    Creglage nucleus_;
    void CountStop(double result);
    int Record(double &a, double &b);
};
