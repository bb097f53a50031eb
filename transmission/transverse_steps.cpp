// The cut shapes of the blocks, kept per set-up, and the small services the
// transverse steps share.
#include "transmission/transverse_steps.h"

#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_drift.h"
#include "optics/block_matter.h"
#include "optics/matrix.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

double PlaneReferenceMomentum[2] = {0, 0};

namespace {

constexpr double ZeroCoefficient = 1e-8;

// Lists the values BuildShapes reads, so that a difference between two keys means the shapes have
// to be built again. The defaults for a null OptionsRecord (1, 0.01 and 1e12) must match those in
// BuildShapes, and an input added there must be added here too, or stale shapes stay in use. Each
// finger adds three entries, so a changed number of fingers shows as a changed length.
void ShapesKey(const BLOCK *block, std::vector<double> &key)
{
    key.clear();
    key.push_back(double(DistributionPointCount));
    key.push_back(OptionsRecord ? double(OptionsRecord->CutEdgeEffect) : 1.0);
    for (const BlockAperture *a : {&block->ApertureX, &block->ApertureY})
        key.insert(key.end(), {a->Slits.MinusEdge, a->Slits.PlusEdge, a->Acceptance});
    if (const auto *drift = dynamic_cast<const BLOCK_Drift *>(block);
        drift && drift->Mode() == BLOCK_Drift::Fingers) {
        key.push_back(OptionsRecord ? OptionsRecord->FingerDiffuseness : 0.01);
        key.push_back(OptionsRecord ? OptionsRecord->FingerSuppression : 1e12);
        for (const FingerRecord &f : drift->FingerSlits)
            key.insert(key.end(), {double(f.Use), f.Centre, f.Width});
    }
}

void BuildShapes(const BLOCK *block, BlockCutShapes &s)
{
    const bool smooth = !OptionsRecord || OptionsRecord->CutEdgeEffect != 0;
    const int n = DistributionPointCount;
    for (int p = 0; p < 2; ++p) {
        const BlockAperture &a = p == 0 ? block->ApertureX : block->ApertureY;
        s.gate[p] = distribution(0, 1, n, "gate");
        // The absolute value accepts a width of either sign. A width of 10 about a centre of 10
        // gives a gate from 5 to 15, and its mirror image then runs from -15 to -5.
        s.gate[p].SetSmoothRectangle(std::fabs(a.Slits.Width()), a.Slits.Centre(), smooth);
        s.mirroredGate[p] = s.gate[p];
        s.mirroredGate[p].ScaleX(-1, true);
        s.acceptance[p] = distribution(0, 1, n, "acceptance");
        // Acceptance is a half-width: 20 gives a rectangle from -20 to 20.
        s.acceptance[p].SetSmoothRectangle(2 * a.Acceptance, 0, smooth);
    }
    const auto *drift = dynamic_cast<const BLOCK_Drift *>(block);
    s.hasFingers = drift && drift->Mode() == BLOCK_Drift::Fingers;
    if (s.hasFingers) {
        s.fingers = distribution(0, 1, 2 * n, "fingers");
        FingerProbabilityMask(drift->FingerSlits, s.fingers,
                              OptionsRecord ? OptionsRecord->FingerDiffuseness : 0.01,
                              OptionsRecord ? OptionsRecord->FingerSuppression : 1e12);
    }
}

} // namespace

// The returned reference holds until a call meets a new generation and clears the map. Adding
// other blocks does not move it, because unordered_map keeps its elements in place, but a changed
// key rebuilds the shapes behind it.
const BlockCutShapes &CutShapesOf(const BLOCK *block)
{
    static std::unordered_map<const BLOCK *, BlockCutShapes> shapes;
    static unsigned generation = 0;
    static std::vector<double> key;
    const unsigned g = CurrentTransportSetup().generation;
    if (g != generation) {
        shapes.clear();
        generation = g;
    }
    ShapesKey(block, key);
    BlockCutShapes &s = shapes[block];
    // A new entry has an empty key while ShapesKey gives at least the point count, so the first
    // request for a block builds its shapes.
    if (s.key != key) {
        BuildShapes(block, s);
        s.key = key;
    }
    return s;
}

PlaneRow MapRow(const OPTICAL_MATRIX &m, int row, int plane)
{
    // Columns 0 and 1 belong to X, 2 and 3 to Y: plane 1 gives own = 2 and other = 0.
    const int own = 2 * plane, other = 2 * (1 - plane);
    auto c = [&](int col) {
        const double v = m(row, col);
        return std::fabs(v) < ZeroCoefficient ? 0.0 : v;
    };
    return {c(own), c(own + 1), c(other), c(other + 1)};
}

BlockAperture &ApertureOf(BLOCK *block, int plane)
{
    return plane == 0 ? block->ApertureX : block->ApertureY;
}

TargetDistributionGroup &PlaneGroup(BLOCK_Cible *target, int plane)
{
    return plane == 0 ? target->GroupX : target->GroupY;
}

TransportStepObserverFunction TransportStepObserver;

double ObserveStep(TransportStep step, BLOCK *block, Ccalc &fragment, double result)
{
    return TransportStepObserver ? TransportStepObserver(step, block, fragment, result) : result;
}

void BlockDebugDump(const distribution &d, const char *text, const BLOCK *block, int plane)
{
    if (!DebugDumpOn) return;
    char label[256];
    std::snprintf(label, sizeof label, "\"%s\"-block%s%d", text, block && block->name ? block->name : "",
                  plane);
    d.DebugDump(label);
}

void IntensityOf(const DistributionSet &set, distribution &out)
{
    const distribution2 &I = set.Column(ColumnIntensity);
    out.CopyFrom(I);
    out.first = I.x[0];
    out.last = I.x[I.n];
    // There are n + 1 points and so n steps: from -50 to 50 with n = 100 the step is 1. A falling
    // argument gives a negative step, which is why MakeIncreasing comes last, once the ends and
    // the step are set.
    out.step = I.n > 0 ? (out.last - out.first) / I.n : out.last - out.first;
    out.ResetStatistics();
    out.MakeIncreasing();
}

bool RegridColumns(DistributionSet &set, int argument, const int *columns, int count)
{
    set.SetArgumentOfColumns(argument, columns, count);
    // False is no failure here: the set is still valid under the new argument and needs no
    // resampling.
    if (set.valid) return false;
    return set.ResampleColumns(columns, count);
}

void IntensityAgainst(const DistributionSet &set, int argument, distribution &out)
{
    if (set.argument == argument && set.valid) {
        IntensityOf(set, out);
        return;
    }
    // Every argument is among the columns up to the angles: the work copy
    // takes only these.
    thread_local DistributionSet work(ColumnAngleY + 1);
    // The work set lives on per thread and is refilled by each call. Only its intensity is
    // re-expressed below, so its other columns must not be read afterwards.
    work.CopyLeadingColumnsFrom(set);
    const int intensity = ColumnIntensity;
    RegridColumns(work, argument, &intensity, 1);
    IntensityOf(work, out);
}
