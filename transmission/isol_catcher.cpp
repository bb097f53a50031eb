/*
 * Simulates, event by event, a beam that crosses up to three layers and a target, and the product
 * that may come to rest in a conical catcher behind up to three more layers. The tracker copies
 * the set-up, and its constructor tabulates production rate and survival against beam energy. A
 * depth map built from the drawing must be installed before TraceEvent gives any points.
 * TraceEvent carries energy, direction and position from step to step and adds to the counters,
 * which UpdateStatistics turns into percentages and a rate. Two scoped guards swap global state
 * around the engine calls and put it back.
 */
#include "transmission/isol_catcher.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/math_helpers.h"
#include "core/distributions/paths.h"
#include "core/distributions/random.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/fusion.h"
#include "reactions/production_cs.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int LineBufferSize = 200; // lines are read with at most 199 characters
constexpr double LightSpeedPerNs = 0.299792458;

// For its lifetime: the options record's reaction mechanism and cross-section
// model (and, when asked, the kinematics models), the target block's
// material and the primary beam replaced by a set-up's; everything is put
// back on every way out.
class ReactionOverride
{
public:
    ReactionOverride(const IsolCatcherSetup &setup, const Cproj &beam, bool kinematics)
    {
        if (OptionsRecord) {
            reaction_ = OptionsRecord->Reaction;
            // Saved although the constructor does not change it, so a change made by code running
            // during the guard's lifetime is undone as well. The same holds for the two kinematics
            // models when they are not overridden.
            crossSection_ = OptionsRecord->CrossSection;
            velocity_ = OptionsRecord->VelocityMethod;
            momentum_ = OptionsRecord->MomentumMethod;
            OptionsRecord->Reaction = setup.Reaction == 0 ? 0 : 1;
            if (kinematics) {
                OptionsRecord->VelocityMethod = 5;
                OptionsRecord->MomentumMethod = 1;
            }
        }
        // The contents of the block's material are replaced, not the pointer, so code that reaches
        // the target through TargetBlock sees the set-up's target. The saved copy doubles as the
        // flag that tells the destructor there is something to put back.
        if (TargetBlock && TargetBlock->material) {
            savedTarget_ = std::make_unique<Compound>(*TargetBlock->material);
            *TargetBlock->material = setup.Target;
        }
        savedBeam_ = Projectile;
        // The global pointer is aimed at a private copy, so the caller's beam is not touched by
        // code that writes to Projectile. The destructor's body resets the pointer before the
        // members, and with them this copy, are destroyed.
        beam_ = std::make_unique<Cproj>(beam);
        Projectile = beam_.get();
    }
    ~ReactionOverride()
    {
        if (OptionsRecord) {
            OptionsRecord->Reaction = reaction_;
            OptionsRecord->CrossSection = crossSection_;
            OptionsRecord->VelocityMethod = velocity_;
            OptionsRecord->MomentumMethod = momentum_;
        }
        if (savedTarget_ && TargetBlock && TargetBlock->material) *TargetBlock->material = *savedTarget_;
        Projectile = savedBeam_;
    }
    // A copy would put the saved globals back a second time, at the end of its own life, possibly
    // over newer values.
    ReactionOverride(const ReactionOverride &) = delete;
    ReactionOverride &operator=(const ReactionOverride &) = delete;

private:
    int32_t reaction_ = 0, crossSection_ = 0, velocity_ = 0, momentum_ = 0;
    std::unique_ptr<Compound> savedTarget_;
    std::unique_ptr<Cproj> beam_;
    Cproj *savedBeam_ = nullptr;
};

// The Monte-Carlo switches of a layer step, restored on leaving.
class LayerSwitches
{
public:
    LayerSwitches()
    {
        if (!OptionsRecord) return;
        saved_[0] = OptionsRecord->loss_reaction;
        saved_[1] = OptionsRecord->EnerStrag_shape;
        saved_[2] = OptionsRecord->strag_ang;
        saved_[3] = OptionsRecord->strag_ene;
        // Each layer step runs with these four values whatever the user chose in the options
        // record, so the tracker's results do not depend on the settings of other calculations.
        OptionsRecord->loss_reaction = 1;
        OptionsRecord->EnerStrag_shape = 0;
        OptionsRecord->strag_ang = 1;
        OptionsRecord->strag_ene = 1;
    }
    ~LayerSwitches()
    {
        if (!OptionsRecord) return;
        OptionsRecord->loss_reaction = saved_[0];
        OptionsRecord->EnerStrag_shape = saved_[1];
        OptionsRecord->strag_ang = saved_[2];
        OptionsRecord->strag_ene = saved_[3];
    }
    LayerSwitches(const LayerSwitches &) = delete;
    LayerSwitches &operator=(const LayerSwitches &) = delete;

private:
    int32_t saved_[4] = {0, 0, 0, 0};
};

} // namespace

// ---------------------------------------------------------------------------
// IsolCatcherSetup

IsolCatcherSetup::IsolCatcherSetup() = default;
IsolCatcherSetup::~IsolCatcherSetup() = default;

void IsolCatcherSetup::Assign(const IsolCatcherSetup &other)
{
    // Without this test, self-assignment would lose the loaded excitation function:
    // SetExcitationFile resets it before the copy below looks at it.
    if (&other == this) return;
    Length_Source_Target = other.Length_Source_Target;
    Length_Target_Capture = other.Length_Target_Capture;
    Target_Radius = other.Target_Radius;
    Catcher_Radius1 = other.Catcher_Radius1;
    Catcher_Radius2 = other.Catcher_Radius2;
    Projectile = other.Projectile;
    Nucleus = other.Nucleus;
    Target = other.Target;
    Catcher = other.Catcher;
    Beam.Assign(other.Beam);
    Place = other.Place;
    Plot = other.Plot;
    MinimumSize = other.MinimumSize;
    for (int i = 0; i < 6; ++i) {
        Layers[i] = other.Layers[i];
        LayerUse[i] = other.LayerUse[i];
    }
    Reaction = other.Reaction;
    CrossSectionSwitch = other.CrossSectionSwitch;
    // Must come before the copy of the function, because setting the name drops the loaded points.
    // If the other set-up has a name but nothing loaded, this one ends in the same state, with
    // zero points.
    SetExcitationFile(other.ExcitationFile);
    if (other.ExcitationFunction) {
        ExcitationFunction = std::make_unique<distribution2>(*other.ExcitationFunction);
        ExcitationPoints = other.ExcitationPoints;
    }
}

int IsolCatcherSetup::SetExcitationFile(const QString &name)
{
    // Loaded points belong to the former name, so they go with it; LoadExcitationFile has to be
    // called again. The name is cut at the first line break, and the result is 1 for a name that
    // is not empty, otherwise 0.
    ExcitationFunction.reset();
    ExcitationPoints = 0;
    const int end = name.indexOf('\n');
    ExcitationFile = end >= 0 ? name.left(end) : name;
    return ExcitationFile.isEmpty() ? 0 : 1;
}

// Runs in two modes: with fill false it checks and counts the rows, with fill true it also stores
// them in ExcitationFunction, which must already have its size. Returns the number of rows, or -1
// for a file that does not open, -2 for too few rows and -3 for a bad row.
int IsolCatcherSetup::ReadExcitationFile(bool fill, const QString &path)
{
    if (path.isEmpty()) return -1;
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "r");
    if (!f) return -1;
    char line[LineBufferSize];
    int count = 0;
    bool lastLineEnded = true;
    int result = 0;
    while (std::fgets(line, sizeof line, f)) {
        const size_t length = std::strlen(line);
        lastLineEnded = length > 0 && line[length - 1] == '\n';
        if (line[0] == '!' || line[0] == ';') continue;
        // Every other line, an empty one too, is a data row.
        double energy = -777, sigma = -777;
        const char *p = ReadDoubleToken(energy, line);
        ReadDoubleToken(sigma, p);
        // -777 marks a number that was not read, so a row that really holds -777 is refused too.
        // One bad row ends the reading and rejects the whole file.
        if (sigma == -777 || energy == -777 || !std::isfinite(energy) || !std::isfinite(sigma)) {
            result = -3;
            break;
        }
        // The file may have grown since the counting pass; rows beyond the last index n are
        // counted but not stored, which keeps the writes inside the arrays.
        if (fill && ExcitationFunction && count <= ExcitationFunction->n) {
            ExcitationFunction->SetX(count, energy);
            ExcitationFunction->values[count] = sigma;
        }
        ++count;
    }
    std::fclose(f);
    if (result < 0) return result;
    if (fill && ExcitationFunction) ExcitationFunction->ResetStatistics();
    // A reading that ends at the end of the file after a complete line and
    // found fewer than two points is refused here; a last line without its
    // line end leaves the count to the caller.
    if (count < 2 && lastLineEnded) return -2;
    return count;
}

// Reads the file twice, first to learn the size and then to fill. Returns 1 on success, -1 to -4
// when the first pass fails, and the second pass's code less 200 when that one fails: -3 becomes
// -203. On every failure the set-up is left without a function and with zero points.
int IsolCatcherSetup::LoadExcitationFile()
{
    ExcitationFunction.reset();
    ExcitationPoints = 0;
    if (ExcitationFile.isEmpty()) return -1;
    const QString path = ExcitationFilePath(ExcitationFile);
    if (!QFile::exists(path)) return -1;
    const int count = ReadExcitationFile(false, path);
    if (count < 0) return count;
    if (count < 2) return -4;
    // The last argument is the highest index, not the number of points: 10 rows give indices 0 to
    // 9.
    ExcitationFunction = std::make_unique<distribution2>(0, 1, count - 1);
    const int filled = ReadExcitationFile(true, path);
    if (filled < 1) {
        ExcitationFunction.reset();
        return filled - 200;
    }
    ExcitationPoints = count;
    return 1;
}

// Relative names are resolved in the cross-sections folder, not in the
// working folder itself: the excitation-file dialog stores and shows them
// relative to that folder, so a name it kept would not be found (the load
// failing with "File  open error!") if the loader looked one folder up.
QString ExcitationFilePath(const QString &name)
{
    QString path = name;
    if (!path.isEmpty()) MakeAbsolutePath(path, CrossSectionsFolder);
    return path;
}

QString ExcitationErrorText(int code)
{
    static const char *texts[4] = {"File  open error!\nCheck path", "File reading error", "wrong data",
                                   "wrong \"number of rows\" value"};
    // Codes -1 to -4 select texts 0 to 3. Those of the second pass select the same texts shifted
    // by 200, so -203 gives text 2, "wrong data", plus the remark that the file changed.
    if (code <= -1 && code >= -4) return texts[-code - 1];
    if (code <= -201 && code >= -204)
        return QString(texts[-code - 201]) + "\n(the file changed while it was read)";
    return QString("Excitation file error %1").arg(code);
}

// ---------------------------------------------------------------------------
// The drawing of the set-up

bool LayerCounts(const IsolCatcherSetup &setup, int layer)
{
    // A layer of zero thickness would otherwise be drawn MinimumSize wide although the particle
    // crosses nothing there.
    return layer >= 0 && layer < 6 && setup.LayerUse[layer] != 0 && setup.Layers[layer].Thickness(3) > 0;
}

distribution2 CatcherDrawing::DepthMap() const
{
    const int n = int(trueDepth.size());
    distribution2 map(0, 1, n - 1);
    for (int i = 0; i < n; ++i) {
        map.SetX(i, trueDepth[size_t(i)]);
        map.values[i] = drawnDepth[size_t(i)];
    }
    map.ResetStatistics();
    return map;
}

// Walks the set-up with two running depths: t is the true one, s the drawn one, in which thin
// pieces are widened to MinimumSize. A 0.01 mm layer with a MinimumSize of 5 moves t by 0.01 and s
// by 5. A point is stored after each piece, and these pairs become the map that places simulated
// stops inside the drawn bands.
CatcherDrawing DrawCatcherSetup(const IsolCatcherSetup &setup)
{
    CatcherDrawing d;
    double t = 0, s = 0;
    auto point = [&d, &t, &s]() {
        d.trueDepth.push_back(std::max(0.0, t));
        d.drawnDepth.push_back(std::max(0.0, s));
    };
    auto band = [&d](int colour, const QString &label, double x1, double x2, double r) {
        CatcherBand b;
        b.colour = colour;
        b.label = label;
        b.x1 = x1, b.x2 = x2, b.y1 = -r, b.y2 = r;
        d.bands.push_back(b);
    };
    // The lengths along the path, as the tracker crosses them.
    auto layers = [&](int first) {
        for (int i = first; i < first + 3; ++i) {
            if (!LayerCounts(setup, i)) continue;
            const double thickness = setup.Layers[i].Thickness(6);
            const double g = std::max(setup.MinimumSize, thickness);
            band(5, QString::number(i + 1), s, s + g, setup.Target_Radius);
            t += thickness;
            s += g;
            point();
        }
    };
    point();
    t = s = setup.Length_Source_Target;
    point();
    layers(0);
    const double target = setup.Target.Thickness(6);
    const double g = std::max(setup.MinimumSize, target);
    band(8, "T", s, s + g, setup.Target_Radius);
    // Has to be computed before s moves past the target: with s at 100 and a drawn width of 6 the
    // centre is 103 and the half length 3.
    d.targetCentre = (2 * s + g) / 2;
    d.targetHalfLength = g / 2;
    t += target;
    s += g;
    point();
    layers(3);
    t += setup.Length_Target_Capture;
    s += setup.Length_Target_Capture;
    point();
    const double K = setup.Catcher.Thickness(6);
    const double m = std::max(setup.MinimumSize, K / 7);
    static const char letters[] = "CATCHER";
    for (int l = 0; l < 7; ++l) {
        // The cone is drawn as seven steps, each with the radius at the middle of its slice. Radii
        // of 10 and 17 give 10.5 for the first step and 16.5 for the last.
        const double r = InterpolateLinear(0, setup.Catcher_Radius1, K, setup.Catcher_Radius2, (l + 0.5) * K / 7);
        band(12, QString(QChar(letters[l])), s, s + m, r);
        t += K / 7;
        s += m;
        point();
    }
    d.drawnEnd = s;
    return d;
}

void ApplyCatcherDrawing(IsolCatcherTracker &tracker, const CatcherDrawing &drawing)
{
    // TraceEvent returns NoDepthMap until this has been done. The plot's upper limit follows the
    // drawn end, since the recorded depths are drawn depths and can exceed the true length.
    tracker.SetDepthMap(drawing.DepthMap());
    if (DepthAlongHorizontal(tracker.Setup.Plot)) tracker.XRange[1] = drawing.drawnEnd + 2;
}

// ---------------------------------------------------------------------------
// IsolCatcherTracker

IsolCatcherTracker::IsolCatcherTracker(const IsolCatcherSetup &setup)
    : projectile_(setup.Projectile), nucleus_(setup.Nucleus)
{
    Setup.Assign(setup);
    Active = true;
    projectile_.q = setup.Projectile.q;
    Cproj &beam = Setup.Projectile;
    Compound &target = Setup.Target;

    double E = beam.energy;
    // The beam loses energy in the used layers before the target, so the reaction tables start
    // from the energy at the target's face.
    for (int i = 0; i < 3; ++i)
        if (Setup.LayerUse[i]) E = projectile_.EnergyAfter(E, Setup.Layers[i], Setup.Layers[i].Thickness(3));
    EntranceEnergy = E;
    MiddleEnergy = projectile_.EnergyAfter(E, target, target.Thickness(3) / 2);

    double dispatcherSigma = 0;
    if (Setup.CrossSectionSwitch == 0 && Setup.Place != 2 && CrossSectionDispatcher) {
        // The cross section is computed once, at the entrance energy, and then serves for all
        // energies of the table. Place 2 follows the beam itself and needs none. With
        // CrossSectionSwitch 1 the excitation function supplies a value for each energy instead.
        Cproj atEntrance(beam);
        atEntrance.energy = EntranceEnergy;
        ReactionOverride override(Setup, atEntrance, false);
        dispatcherSigma = CrossSectionDispatcher->CrossSectionOf(Setup.Nucleus, -1, true);
        CrossSection = dispatcherSigma;
    }

    if (Setup.Place != 2) {
        // The table reaches above the mean entrance energy because single events draw their
        // momentum from a Gaussian: an entrance energy of 5 gives a table up to 7.5.
        const double top = 1.5 * EntranceEnergy;
        RateDensity = std::make_unique<distribution>(0.1, top, 128, "difET", "1/s/MeV");
        BeamSurvival = std::make_unique<distribution>(0.1, top, 128, "difET", "1/s/MeV");
        const double intensity = beam.intensity[2];
        const double molar = target.MolarMass();
        const double mass = projectile_.IonMass(projectile_.q);
        double rangeBefore = projectile_.SignedRange(top, target);
        Compound slice(target);
        // Runs from the highest energy down, as the beam slows, so that rangeBefore - R is the
        // target thickness crossed between two neighbouring table energies. At the first point
        // both ranges are equal, the slice is empty and the survival is 1.
        for (int j = RateDensity->n; j >= 0; --j) {
            const double Ej = RateDensity->Abscissa(j);
            const double S = projectile_.StoppingPower(target, Ej);
            const double R = projectile_.SignedRange(Ej, target);
            double rate = 0, survival = 0;
            if (S > 0) {
                const double sigmaR = ReactionCSInMaterial(projectile_, target, Ej);
                slice.SetThickness(std::max(0.0, rangeBefore - R), 3);
                survival = std::exp(-slice.AtomsPerMillibarn() * sigmaR);
                double sigma = dispatcherSigma;
                if (Setup.CrossSectionSwitch == 1) {
                    // Without a loaded function the rate is 0 everywhere; SampleReactionEnergy
                    // then returns 0 and the events end as NoReactionEnergy.
                    sigma =
                        Setup.ExcitationFunction ? Setup.ExcitationFunction->ValueAt(Ej, 2, false, false) : 0;
                    CrossSection = sigma;
                }
                // Dividing by the stopping power turns a rate per thickness into a rate per
                // energy, which SampleReactionEnergy can integrate between two energies.
                rate = intensity / (molar * 1.660538921e-21) * sigma * 1e-27 * mass / S;
            }
            RateDensity->values[j] = std::max(0.0, rate);
            BeamSurvival->values[j] = std::max(0.0, survival);
            rangeBefore = R;
        }
        RateDensity->ResetStatistics();
        BeamSurvival->ResetStatistics();
    }

    // True depth of the catcher's front face, in mm. TraceEvent subtracts it from DepthMm to get
    // the depth inside the catcher, so it must add up the same pieces that the walk crosses.
    CatcherEntrance = Setup.Length_Source_Target + Setup.Length_Target_Capture + target.Thickness(6);
    for (int i = 0; i < 6; ++i)
        if (Setup.LayerUse[i]) CatcherEntrance += Setup.Layers[i].Thickness(6);
    const double w = CatcherEntrance + Setup.Catcher.Thickness(6);
    const double h = std::max({Setup.Catcher_Radius2, Setup.Catcher_Radius1, Setup.Target_Radius});
    const double ranges[5][2] = {{-0.01, w + 2},
                                 {-0.01, h + 1},
                                 {-0.01, QuadratureSum(w, h, 0, 0) + 1},
                                 {-h - 1, h + 1},
                                 {-h - 1, h + 1}};
    // Pairs of horizontal and vertical quantity for each plot, as indices into ranges. Record
    // holds the same table for its values, in the same order of depth, transverse radius,
    // distance, X and Y; the two must be changed together.
    static const int pairs[8][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {3, 4}, {0, 0}, {0, 0}, {0, 0}};
    const int plot = std::clamp(Setup.Plot, 0, 7);
    for (int k = 0; k < 2; ++k) {
        XRange[k] = ranges[pairs[plot][0]][k];
        YRange[k] = ranges[pairs[plot][1]][k];
    }
}

IsolCatcherTracker::~IsolCatcherTracker() = default;

void IsolCatcherTracker::SetDepthMap(const distribution2 &map)
{
    DepthMap = std::make_unique<distribution2>(map);
}

void IsolCatcherTracker::UpdateStatistics()
{
    // Before the first event the shares would be 0 / 0 (NaN on the screen).
    if (Events <= 0) {
        Survival = Efficiency = EventRate = 0;
        return;
    }
    // With 200 events, 10 reaction losses, 30 stops and 60 misses, Survival is 80 and Efficiency
    // 50. A RateSum of 2000 is then a mean of 10 per event, and EventRate becomes 5.
    const double n = Events;
    Survival = (n - ReactionLosses - Stops) / n * 100;
    Efficiency = (n - ReactionLosses - Stops - Misses) / n * 100;
    EventRate = Efficiency * RateSum / 100 / n;
}

int IsolCatcherTracker::MoveAlongZ(double dz)
{
    // Refuses a particle flying sideways or backwards, which would not reach the next plane and
    // would make the divisions below blow up. Position and depth stay as they were. Otherwise a
    // direction of (0.1, 0, 2) and a dz of 100 shift X by 5.
    if (direction.Z() < 1e-10) {
        Motion = 2;
        return -1;
    }
    DepthMm += dz;
    PositionMm.Set(PositionMm.X() + direction.X() * dz / direction.Z(),
                   PositionMm.Y() + direction.Y() * dz / direction.Z(), PositionMm.Z() + dz);
    return 1;
}

double IsolCatcherTracker::StepThroughLayer(const Creglage &ion, Compound &material, double thickness)
{
    LayerSwitches switches;
    // MatterPassage works on Depth and position, whose lengths along the axis are a thousandth of
    // the millimetre values, while X and Y keep their unit. The results are converted back even
    // when the particle stops, because Record needs the place of the stop. A negative result means
    // stopped or lost.
    Depth = DepthMm / 1000;
    position.Set(PositionMm.X(), PositionMm.Y(), PositionMm.Z() / 1000);
    const double result = MatterPassage(ion, material, thickness, 0, true);
    PositionMm.Set(position.X(), position.Y(), position.Z() * 1000);
    DepthMm = Depth * 1000;
    return result;
}

bool IsolCatcherTracker::InsideCatcher(double radius, double depthInCatcher) const
{
    // The wall runs straight from one radius to the other: with radii 10 and 20 over 50 mm the
    // limit at 25 mm is 15, and a radius of exactly 15 is inside.
    const double limit = InterpolateLinear(0, Setup.Catcher_Radius1, Setup.Catcher.Thickness(6),
                                           Setup.Catcher_Radius2, depthInCatcher);
    return radius <= limit;
}

void IsolCatcherTracker::CountStop(double result)
{
    if (result == MCparticle::LostByReaction)
        ++ReactionLosses;
    else
        ++Stops;
}

// Draws the beam energy at which the reaction happens, for a particle entering the target with
// energy E, by inverting a cumulative rate. Returns 0 when there is no rate at all. As a side
// effect it sets EventRate to the rate integrated over the energies the particle has in the
// target.
double IsolCatcherTracker::SampleReactionEnergy(const distribution &rateDensity, double E)
{
    Compound &target = Setup.Target;
    const double R = projectile_.SignedRange(E, target);
    const double T = target.Thickness(3);
    // Energy at the back of the target. A range of 50 in a target of 20 leaves the energy whose
    // range is 30; a particle that stops inside is followed down to 0.1, where the tables begin.
    const double low = R > T ? projectile_.EnergyFromRange(R - T, target) : 0.1;
    distribution d(low, E, 64), c(low, E, 64);
    for (int i = 0; i <= 64; ++i) {
        const double e = d.Abscissa(i);
        d.values[i] = std::max(0.0, rateDensity.ValueAt(e, 2, false));
        const double survival = BeamSurvival->ValueAt(e, 2, false);
        c.values[i] = std::max(0.0, rateDensity.IntegralBetween(e, E, false) * survival);
    }
    d.ResetStatistics();
    c.ResetStatistics();
    EventRate = d.Integral();
    // Without any rate (a cross section of 0 at every energy) the maximum is
    // 0: dividing by it makes every abscissa NaN, the drawn energy NaN, and a
    // NaN passes the caller's "no energy" test into the target as a depth.
    if (c.MaxValue() <= 0) return 0;
    c.NormalizeToMax(true);
    distribution2 inverse(0, 1, 64);
    // The cumulative rate falls with rising energy, from its integral down to 0 at E, so the
    // points are stored in reverse to make the abscissa rise.
    for (int i = 0; i <= 64; ++i) {
        inverse.SetX(64 - i, c.values[i]);
        inverse.values[64 - i] = c.Abscissa(i);
    }
    bool reached = false;
    for (int k = 0; k <= 64; ++k) {
        // The survival factor can make the curve drop again after its maximum. Those later points
        // are moved just above 1, so that the abscissa does not turn back and a draw below 1 falls
        // on the rising part.
        if (reached && inverse.x[k] < 1) inverse.SetX(k, 1.000001);
        if (inverse.x[k] >= 1) reached = true;
    }
    inverse.ResetStatistics();
    return inverse.ValueAt(RandomUniform(), 3, false, false);
}

void IsolCatcherTracker::ReactionKinematics(double beamEnergy)
{
    double transverse = 0, parallel = 0;
    {
        // The inner block ends the override before the random draws, so the global projectile,
        // target and options are back in place when the product is scattered.
        Cproj beam(Setup.Projectile);
        beam.energy = beamEnergy;
        ReactionOverride override(Setup, beam, true);
        E = EnergyFromVelocityRatio(beamEnergy, VelocityRatioOf(beam, nucleus_, beamEnergy, false));
        transverse = Celement::TransverseMomentumWidth(nucleus_, false, parallel);
        parallel = LaboratoryParallelWidth(parallel, E);
    }
    sigmaPar = parallel;
    sigmaPerp = transverse;
    const double p = RandomGauss(nucleus_.MomentumFromEnergy(E), parallel);
    // A momentum drawn at or below zero has no energy; E is set to 0, and TraceEvent reports
    // ProductWithoutEnergy.
    E = p > 0 ? nucleus_.EnergyFromMomentum(p) : 0;
    if (E <= 0) return;
    SetSpeedFromEnergy();
    ScatterRandomAzimuth(DrawProductAngle(nucleus_, E, 0));
}

int IsolCatcherTracker::Record(double &a, double &b)
{
    // Replaces the true depth by the drawn one, also in PositionMm, so it has to be the last step
    // of an event. DepthMm keeps the true value. The caller must have made sure that a depth map
    // exists.
    const double depth = DepthMap->ValueExtrapolated(DepthMm, 2, false, false);
    PositionMm.Set(PositionMm.X(), PositionMm.Y(), depth);
    const double values[5] = {depth, PositionMm.LengthXY(), PositionMm.Length(), PositionMm.X(),
                              PositionMm.Y()};
    static const int pairs[8][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {3, 4}, {0, 0}, {0, 0}, {0, 0}};
    const int plot = std::clamp(Setup.Plot, 0, 7);
    a = values[pairs[plot][0]];
    b = values[pairs[plot][1]];
    return 1;
}

int IsolCatcherTracker::TraceEvent(double &a, double &b)
{
    a = b = 0;
    if (!Active) return Missed;
    if (!DepthMap) return NoDepthMap;
    Motion = 0;
    // Counted after the two early returns, so calls without an active tracker or a depth map do
    // not dilute the percentages.
    ++Events;
    const BEAM &beam = Setup.Beam;
    const double theta = RandomGauss(0, beam[1]), phi = RandomGauss(0, beam[3]);
    const double x = RandomGauss(0, beam[0]), y = RandomGauss(0, beam[2]);
    const double p0 = projectile_.MomentumFromEnergy(Setup.Projectile.energy);
    // The spread is given in percent of the mean momentum: 0.5 at a momentum of 1000 is a width of
    // 5.
    const double p = RandomGauss(p0, beam[5] * p0 / 100);
    const double beamEnergy = projectile_.EnergyFromMomentum(p);
    const double tx = std::tan(theta / 1000), ty = std::tan(phi / 1000);
    // Dividing by the length of (tx, ty, 1) gives the direction vector the beam's speed as its
    // length, whatever the angles.
    const double v = LightSpeedPerNs * BetaFromEnergy(beamEnergy) / QuadratureSum(tx, ty, 1, 0);
    direction.Set(tx * v, ty * v, v);
    PositionMm.Set(x, y, 0);
    DepthMm = 0;
    E = beamEnergy;

    if (MoveAlongZ(Setup.Length_Source_Target) < 0) {
        ++Misses;
        return Missed;
    }
    for (int i = 0; i < 3; ++i) {
        if (!Setup.LayerUse[i]) continue;
        const double r = StepThroughLayer(projectile_, Setup.Layers[i], Setup.Layers[i].Thickness(3));
        if (r < 0) {
            CountStop(r);
            return StoppedBeforeTarget;
        }
    }
    if (PositionMm.LengthXY() > Setup.Target_Radius) {
        ++Misses;
        return Missed;
    }
    Compound &target = Setup.Target;
    const Creglage *particle = &projectile_;
    if (Setup.Place == 2) {
        RateSum += Setup.Projectile.intensity[2];
        const double r = StepThroughLayer(projectile_, target, target.Thickness(3));
        if (r < 0) {
            CountStop(r);
            return Record(a, b);
        }
    } else {
        // Kept because StepThroughLayer changes E, while the depth below needs the energy at the
        // target's face.
        const double entrance = E;
        const double Er = SampleReactionEnergy(*RateDensity, entrance);
        if (Er <= 0) {
            ++Stops;
            return NoReactionEnergy;
        }
        // The depth is the difference of two ranges: 50 at the entrance and 38 at the drawn energy
        // put the reaction at 12, which leaves 8 of a target of 20 for the product.
        const double depth =
            std::max(0.0, projectile_.SignedRange(entrance, target) - projectile_.SignedRange(Er, target));
        const double r = StepThroughLayer(projectile_, target, depth);
        if (r < 0) {
            CountStop(r);
            // Place 0 plots reaction points, so an event that did not reach its own gives no
            // point; otherwise the place of the stop is recorded.
            if (Setup.Place == 0) return ReactionDepthNotReached;
            return Record(a, b);
        }
        RateSum += EventRate;
        particle = &nucleus_;
        if (Setup.Place == 1) {
            // Takes the energy left after the simulated step, which includes its random losses,
            // rather than the drawn Er.
            ReactionKinematics(E);
            if (E <= 0) {
                ++Stops;
                return ProductWithoutEnergy;
            }
            const double rest =
                StepThroughLayer(nucleus_, target, std::max(0.0, target.Thickness(3) - depth));
            if (rest < 0) {
                if (rest != MCparticle::LostByReaction) ++Stops;
                return Record(a, b);
            }
        }
    }

    if (PositionMm.LengthXY() > Setup.Target_Radius) {
        ++Misses;
        return Missed;
    }
    // PositionMm is still at the reaction point here, since for Place 0 the product has not been
    // moved.
    if (Setup.Place == 0) return Record(a, b);
    for (int i = 3; i < 6; ++i) {
        if (!Setup.LayerUse[i]) continue;
        const double r = StepThroughLayer(*particle, Setup.Layers[i], Setup.Layers[i].Thickness(3));
        if (r < 0) {
            CountStop(r);
            return Record(a, b);
        }
    }
    if (PositionMm.LengthXY() > Setup.Target_Radius) {
        ++Misses;
        return Missed;
    }
    if (MoveAlongZ(Setup.Length_Target_Capture) < 0) {
        ++Misses;
        return Missed;
    }
    if (PositionMm.LengthXY() > Setup.Catcher_Radius1) {
        ++Misses;
        return OutsideCatcherEntrance;
    }
    const double r = StepThroughLayer(*particle, Setup.Catcher, Setup.Catcher.Thickness(3));
    if (r == MCparticle::LostByReaction) {
        ++ReactionLosses;
        return Record(a, b);
    }
    // Coming to rest inside the cone is the success, so it raises no counter. Passing through, or
    // stopping outside the wall, is a miss. With CatcherEntrance at 120 and DepthMm at 145 the
    // wall is tested 25 mm deep. The point is recorded in either case.
    if (!(E <= 0 && InsideCatcher(PositionMm.LengthXY(), DepthMm - CatcherEntrance))) ++Misses;
    return Record(a, b);
}
