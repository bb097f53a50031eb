/*
 * Computes a solenoid's first-order map and tunes its field. For the chain's optics the coil's
 * matrix is copied into the block's own map; for tuning it goes into a separate matrix, which is
 * carried on to a reference block and applied to the input envelope and ray. The tuning search
 * repeats that calculation for trial fields written into the shared coil, so the chosen field has
 * to be set, and the chain recalculated, once the search ends.
 */
#include "optics/block_sol.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int GridLast = 1024; // the field grid has 1025 points

// The own first-order map of an optical block with positions in mm.
OPTICAL_MATRIX OwnMapInMillimetres(BLOCK *b)
{
    // Works on a copy, so that the unit change leaves the block's stored map alone.
    OPTICAL_MATRIX m;
    if (BlockMatrixFeature *f = b->MatrixFeature()) {
        m.Assign(f->Own);
        if (m.Unit != 0) m.ChangeUnits(0, 1, 0);
    }
    return m;
}

} // namespace

BLOCK_Sol::BLOCK_Sol(const char *name, BLOCK *after)
    : BLOCK_Optic(BLOCK::Solenoid, name, after), Reference(this)
{
    ConstructionMode = 1;
    ActiveFraction = 0.6;
    for (BlockAperture *a : {&ApertureX, &ApertureY}) {
        a->AcceptanceOn = 0;
        a->Slits.Show = 0;
        a->Slits.Use = 0;
    }
    // The 0 is ignored: the call takes the length from the coil and also replaces the active
    // fraction set above.
    SetLength(0, false);
}

double BLOCK_Sol::GetLength(bool asked)
{
    const double total = Coil.FirstHalf + Coil.SecondHalf;
    // Refreshed on every call, even for a disabled block; the lower limit on the total avoids a
    // division by zero.
    ActiveFraction = Coil.CoilLength / std::max(total, 1e-5);
    return enabled || asked ? total : 0;
}

void BLOCK_Sol::SetLength(double, bool)
{
    BLOCK::SetLength(GetLength(true), false);
}

double BLOCK_Sol::GetBrho()
{
    if (!SettingFragment) return 0;
    return BrhoFromMomentum(SettingMomentum(), SettingFragment->Z - electrons);
}

int BLOCK_Sol::CalcMatrix(bool remote)
{
    if (remote && !AllowsRemoteCalc()) return 0;
    CalcSettingMatrix(nullptr);
    return 1;
}

void BLOCK_Sol::CalcSettingMatrix(const Cproj *beam)
{
    if (beam) {
        Coil.CalcMatrixForProjectile(*beam, Direction, FringeCorrections != 0, nullptr, -1, true);
    } else {
        // Without a setting fragment the own map stays as it was.
        if (!SettingFragment) return;
        const Creglage &f = *SettingFragment;
        double E = 0;
        // With no enabled block in front, the energy stays 0.
        if (BLOCK *b = PrevEnabled(this)) E = b->GetEnergyAfter(f, -1, false);
        const Cproj ion(f.Z, f.N, f.Z - electrons, E, 1000, 0);
        Coil.CalcMatrixForProjectile(ion, Direction, FringeCorrections != 0, nullptr, -1, true);
    }
    Maps.Own.Assign(Coil.Matrix);
    Maps.Own.Unit = 0;
}

void BLOCK_Sol::CalcMatrixForIon(Creglage &ion, double E)
{
    // The caller's ion keeps this charge afterwards.
    ion.q = ChargeAtStage(ion, chargeStateIndex);
    Coil.CalcMatrix(ion, E, Direction, FringeCorrections != 0, nullptr, -1, true);
    Maps.Own.Assign(Coil.Matrix);
    Maps.Own.Unit = 0;
}

double BLOCK_Sol::CalcTuneMatrices(Creglage &ion, double E, bool update, BLOCK *reference)
{
    OPTICAL_MATRIX input;
    bool withInput = false;
    if (UseGlobalMatrix)
        if (BLOCK *b = FindOpticalBack(PrevEnabled(this)))
            if (BlockMatrixFeature *f = b->MatrixFeature()) {
                input.Assign(f->Cumulative);
                if (input.Unit != 0) input.ChangeUnits(0, 1, 0);
                withInput = true;
            }
    ion.q = ChargeAtStage(ion, chargeStateIndex);
    Coil.CalcMatrix(ion, E, Direction, FringeCorrections != 0, withInput ? &input : nullptr, -1, update);
    TuningMatrix.Assign(Coil.Matrix);
    TuningMatrix.Unit = 0;

    // Only a reference downstream extends the map; with none, or one at or before the solenoid,
    // the result holds at the solenoid's exit.
    if (reference && reference != this && LaterBlock(reference, this) == reference) {
        for (BLOCK *b = FindOpticalForward(NextEnabled(this), true); b;
             b = FindOpticalForward(NextEnabled(b), true)) {
            const OPTICAL_MATRIX own = OwnMapInMillimetres(b);
            // Each later block's map acts on the product so far, so the walk must follow the beam.
            TuningMatrix.Assign(own.Multiply(TuningMatrix));
            if (b == reference) break;
        }
    }
    OutputEnvelope.SetQuadraticProduct(TuningMatrix, InputEnvelope);
    OutputRay.Assign(TuningMatrix.Multiply(InputRay));
    for (BEAM *out : {&OutputEnvelope, &OutputRay}) {
        // These overwrite l and delta, so tuning parameters 4 and 10 select a radius, 5 and 11 a
        // divergence.
        const double radius = out->Radius(), divergence = out->Divergence();
        (*out)[4] = radius;
        (*out)[5] = divergence;
    }
    return OutputRay[5];
}

void BLOCK_Sol::TuningScanRange(double B0, double &low, double &high)
{
    // The limits join without a jump: 0.2 * 0.5 = 0.1 and 4 * 1.25 = 5. A field of 1 gives 0.2 to
    // 4.
    low = B0 < 0.5 ? 0.1 : 0.2 * B0;
    high = B0 < 1.25 ? 4 * B0 : 5.0;
}

void BLOCK_Sol::DecodeTuningParameter(int parameter, int &kind, int &index)
{
    if (parameter < 6) {
        kind = 0;
        index = parameter;
    } else if (parameter < 12) {
        kind = 1;
        index = parameter - 6;
    } else {
        kind = 2;
        index = parameter - 12;
    }
}

// Matrix parameters address the upper left 4 x 4 part row by row: 17 gives index 5, element (1,
// 1), and 27 gives (3, 3). Clamping keeps a parameter outside 0..27 within the arrays.
double BLOCK_Sol::TuningValue() const
{
    int kind, index;
    DecodeTuningParameter(TuningParameter, kind, index);
    double v = 0;
    if (kind == 0)
        v = OutputEnvelope[std::clamp(index, 0, 5)];
    else if (kind == 1)
        v = OutputRay[std::clamp(index, 0, 5)];
    else
        v = TuningMatrix(std::clamp(index / 4, 0, 3), std::clamp(index % 4, 0, 3));
    // The absolute value turns a zero crossing into a dip, which is what the tuning search looks
    // for.
    return std::fabs(v);
}

void BLOCK_Sol::TuneToMomentum(double p)
{
    if (!SettingFragment) return;
    Creglage &fragment = *SettingFragment;
    const int savedCharge = fragment.q;
    const double E = fragment.EnergyFromMomentum(p, 0);

    double low, high;
    if (Coil.Field < 0.1) {
        Coil.Field = 0.1;
        low = 0.01;
        high = 1;
    } else {
        // The grid stays within the field the project file reads back: a
        // tuned field above o_solenoid::MostField would be written and then
        // refused (and the set-up lost) at the next reading.
        low = Coil.Field / 10;
        high = std::min(Coil.Field * 10, o_solenoid::MostField);
        // Keeps at least a factor of ten between the limits when the present field lies above the
        // cap.
        low = std::min(low, high / 10);
    }
    std::vector<double> x(GridLast + 1);
    // Equal ratios between neighbours: over a hundredfold range each step is about 0.45 per cent.
    // The middle point, 512, is then the starting field, e.g. 0.01 * sqrt(100) = 0.1; a capped
    // upper limit shifts it.
    for (int i = 0; i <= GridLast; ++i) x[size_t(i)] = low * std::pow(high / low, double(i) / GridLast);

    BLOCK *reference = Reference.FindBlock();
    auto quantity = [&] {
        CalcTuneMatrices(fragment, E, false, reference);
        return std::max(TuningValue(), 0.0);
    };
    const double vStart = quantity();
    // Points the walk never visits keep the starting value, so the curve is flat there.
    std::vector<double> v(GridLast + 1, vStart);
    auto evaluate = [&](int i) {
        Coil.Field = x[size_t(i)];
        v[size_t(i)] = quantity();
        return v[size_t(i)];
    };

    // Walk up and down from the present field until the nearest dip is bracketed.
    int j = GridLast / 2, w = GridLast / 2;
    double best = vStart, lastDown = vStart;
    int iB = GridLast / 2, iD = GridLast / 2;
    bool down = true, everImproved = false, downImproved = false;
    bool bracketSet = false, atEnd = false;
    // Each pass goes one point up and, while the lower side is still followed, at least one down.
    // best and iB track the upper side, lastDown and iD the lower one.
    while (!atEnd && !bracketSet) {
        ++j;
        const double vj = evaluate(j);
        const bool improved = vj < best;
        if (improved) {
            best = vj;
            iB = j;
            everImproved = true;
        }
        bool backToUp = false;
        if (down) {
            while (true) {
                --w;
                const double vw = evaluate(w);
                // A rise ends the downward walk; the point just evaluated remains in v as the
                // dip's lower wall.
                if (vw >= lastDown) break;
                if (w == 0 || j == GridLast) {
                    lastDown = vw;
                    iD = w;
                    atEnd = true;
                    break;
                }
                // The upper side has passed its minimum while the lower still falls, so the search
                // stops here and keeps the lower of the two.
                if (!improved && everImproved) {
                    if (best > vw) iB = w;
                    bracketSet = true;
                    break;
                }
                lastDown = vw;
                iD = w;
                downImproved = true;
                // Both sides are falling, so they take turns; otherwise the downward walk
                // continues alone.
                if (improved) {
                    backToUp = true;
                    break;
                }
            }
        }
        if (atEnd || bracketSet || backToUp) continue;
        // Stopping at either end of the grid keeps j and w within it. If only the upper side
        // improves, the later passes go upwards alone.
        if (w == 0 || j == GridLast || downImproved || !improved)
            atEnd = true;
        else
            down = false;
    }
    // Without a bracket the two sides have not been compared yet; iD wins only if strictly lower.
    if (!bracketSet && best > lastDown) iB = iD;
    double bracketLow, bracketHigh;
    // The bracket spans both neighbours of the best point, e.g. points 599 to 601 for 600, or the
    // single outermost interval at an end.
    if (iB <= 0) {
        bracketLow = x[0];
        bracketHigh = x[1];
    } else if (iB >= GridLast) {
        bracketLow = x[GridLast - 1];
        bracketHigh = x[GridLast];
    } else {
        bracketLow = x[size_t(iB - 1)];
        bracketHigh = x[size_t(iB + 1)];
    }

    // Refine: the centroid of the dip of the grid values interpolated over the bracket.
    distribution2 grid(x[0], x[GridLast], GridLast);
    for (int i = 0; i <= GridLast; ++i) {
        grid.SetX(i, x[size_t(i)]);
        grid.values[i] = v[size_t(i)];
    }
    grid.ResetStatistics();
    // Seventeen points resample the bracket; interpolated values below zero are cut off, since the
    // quantity is an absolute value.
    distribution fine(bracketLow, bracketHigh, 16);
    for (int i = 0; i <= 16; ++i)
        fine.values[i] = std::max(0.0, grid.ValueAt(fine.Abscissa(i), 3, false, true));
    fine.ResetStatistics();
    double field = fine.DipCentroid(1);
    // A flat bracket (every value 0) has no centroid: the dip's 0 / 0 would
    // make the field NaN. The bracket's best grid point is kept instead.
    if (!(field >= bracketLow && field <= bracketHigh)) field = x[size_t(std::clamp(iB, 0, GridLast))];

    // The coil still holds the last trial field, so the chosen one must be set before Update. Mode
    // is 0 only for that call and then gets its old value back.
    Coil.Field = field;
    const int mode = Coil.Mode;
    Coil.Mode = 0;
    Coil.Update();
    Coil.Mode = mode;
    // The evaluations set the setting fragment's charge to this block's
    // stage; left so, every later use of the setting fragment (the next
    // block's tuning, the rates) would take the wrong charge state.
    fragment.q = savedCharge;
    // Tuning filled only the tuning matrix; this brings the new field into the chain's maps.
    RecalcBlockOptics();
}
