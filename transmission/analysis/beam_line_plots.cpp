/*
 * Builds plot records of quantities along the beam line, with curves, block bands and axis ranges
 * but no drawing. The fragment envelope reads the statistics the blocks already hold, so those
 * must be recorded first, and it walks every block from the stripper on. The beam sigmas, matrix
 * elements and quadrupole fields share one walk that yields a point per optical block, run once to
 * count the points and again to fill curves of that size. Each plot sets its y ranges only after
 * its curves are filled. The chain itself comes from program-wide state such as the stripper and
 * the last block.
 */
#include "transmission/analysis/beam_line_plots.h"

#include "core/state/globals.h"
#include "optics/beam.h"
#include "optics/block.h"
#include "optics/block_drift.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "optics/matrix.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstddef>
#include <vector>

namespace {

// Start value of the minimum search, beyond any plotted figure. Since the maximum starts at its
// negative, a minimum still above the maximum means that no visible value was met.
constexpr double Unset = 1e50;
// Indexed by the row or column of a first-order matrix, so the order must match the coordinate
// order of the beam vector and the matrices.
const char *const CoordinateLetters[6] = {"X", "T", "Y", "P", "L", "D"};

// Places of six sub-plots (two rows of three) and of nine (three rows).
const double SixPlaces[6][4] = {{0, 1000, 333, 500},   {0, 500, 333, 0},     {334, 1000, 666, 500},
                                {334, 500, 666, 0},    {667, 1000, 1000, 500}, {667, 500, 1000, 0}};
// The first six places run column by column, upper then lower, as in the six-plot layout but in
// the upper two thirds. The last three fill the bottom row from left to right, so adding the
// length row keeps the other groups in their relative positions.
const double NinePlaces[9][4] = {{0, 1000, 333, 666},   {0, 666, 333, 333},     {334, 1000, 666, 666},
                                 {334, 666, 666, 333},  {667, 1000, 1000, 666}, {667, 666, 1000, 333},
                                 {0, 333, 333, 0},      {334, 333, 666, 0},     {667, 333, 1000, 0}};

// Expects four numbers in the order x1, y1, x2, y2. As y runs upward, y1 is the upper edge: {0,
// 1000, 333, 500} is the top left of six.
void Place(LineSubPlot &plot, const double *rect)
{
    std::copy(rect, rect + 4, plot.rect);
}

// Colours a block's band by its kind, except that with driftColour set, drifts of type 2 or 3 take
// colour 18 to stand out from plain drifts. A block without a name gets an empty label.
LineBand Band(BLOCK *b, double x1, double x2, bool driftColour)
{
    LineBand band;
    band.colour = b->kind;
    if (driftColour && b->kind == BLOCK::Drift && (b->driftType == 2 || b->driftType == 3)) band.colour = 18;
    band.label = QString::fromLatin1(b->name ? b->name : "");
    band.x1 = x1;
    band.x2 = x2;
    return band;
}

// Both arrays are sized at once because the walks write by index and never append. Point 0
// therefore stays at x = 0 unless it is overwritten.
LineCurve Curve(const QString &name, int n)
{
    LineCurve c;
    c.name = name;
    c.x.assign(n, 0.0);
    c.y.assign(n, 0.0);
    return c;
}

// m and M of the visible curves of a sub-plot (Unset / -Unset for none).
void Extremes(const LineSubPlot &plot, double &m, double &M)
{
    m = Unset;
    M = -Unset;
    for (const LineCurve &c : plot.curves) {
        // Hidden curves are passed over so that a large element the user switched off does not
        // flatten the visible ones.
        if (c.weight == -777 || c.weight <= 0) continue;
        for (double v : c.y) {
            m = std::min(m, v);
            M = std::max(M, v);
        }
    }
}

// The y range of a sub-plot from its visible curves: below, a negative m is
// stretched by 1.3 and another one moved by `lowOther` (a factor when
// `relative`, else an offset); above likewise. A sub-plot without a visible
// curve shows -1 .. 1.
void SetYRange(LineSubPlot &plot, bool relative, double lowOther, double highOther)
{
    double m, M;
    Extremes(plot, m, M);
    // Only true when no visible value replaced the start values. Without this test the range would
    // come from the 1e50 limits.
    if (m > M) {
        plot.ymin = -1;
        plot.ymax = 1;
        return;
    }
    // With a relative 0.7, values from 10 to 20 give 7 to 26. With offsets of -1 and 1, the same
    // values give 9 to 26. A negative minimum is stretched instead, so -10 becomes -13.
    plot.ymin = m < 0 ? m * 1.3 : (relative ? m * lowOther : m + lowOther);
    plot.ymax = M > 0 ? M * 1.3 : (relative ? M * highOther : M + highOther);
}

double BlockLength(BLOCK *b)
{
    return b->GetLength(false);
}

// Measured to the last block of the whole chain, so the axis can reach past the last band when the
// walk stops earlier at a Faraday cup. An empty chain gives 0.
double ChainLength()
{
    return LastBlock ? LastBlock->DistanceToExit() : 0;
}


// The optical blocks of the walk with their bands (the stripper's first, from
// 0 to its length): visit gets each optical block's maps, its point index
// (from 1) and its start and end along the line; blocks of other categories
// are skipped and add no length. The number of points, point 0 included.
int WalkOpticalBlocks(LinePlot &plot, bool driftColour,
                      const std::function<void(BlockMatrixFeature &, int, double, double)> &visit)
{
    double x = 0;
    int i = 0;
    for (BLOCK *b : BeamLineBlocks()) {
        // The stripper gets a band but neither a point nor a share of x, so the first optical
        // block also starts at 0.
        if (b == StripperBlock) {
            plot.bands.push_back(Band(b, 0, BlockLength(b), driftColour));
            continue;
        }
        BlockMatrixFeature *maps = b->MatrixFeature();
        // Skipped before x and i change, so the point indices stay consecutive and the curves have
        // no gaps.
        if (!b->IsOptical() || !maps) continue;
        const double len = BlockLength(b);
        plot.bands.push_back(Band(b, x - 0.001, x + len, driftColour));
        // Raised before the visit, which leaves index 0 for the start of the line; the callers set
        // or keep that point themselves.
        ++i;
        // The counting pass hands in an empty function, which tests false here.
        if (visit) visit(*maps, i, x, x + len);
        x += len;
    }
    return i + 1;
}

// The number of points of the optical walk (point 0 included).
int OpticalPointCount()
{
    // Runs the same walk with a throwaway plot, so the count cannot differ from the indices the
    // later walk visits. The bands collected here are dropped.
    LinePlot scratch;
    return WalkOpticalBlocks(scratch, false, {});
}

} // namespace

std::vector<BLOCK *> BeamLineBlocks()
{
    std::vector<BLOCK *> blocks;
    // The stripper is taken as the start without an enabled test; the later blocks come from
    // NextEnabled. Without a stripper block the list is empty.
    for (BLOCK *b = StripperBlock; b; b = BLOCK::NextEnabled(b)) {
        blocks.push_back(b);
        if (b->kind == BLOCK::FaradayCup) break;
    }
    return blocks;
}

double RecordEnvelope(Ccalc &fragment)
{
    // The flag is global, so its earlier value is put back afterwards; other transports then
    // record, or do not record, as before.
    const bool saved = EnvelopeStatisticsOn;
    EnvelopeStatisticsOn = true;
    const double result = fragment.Transport(nullptr, nullptr, 0, false, false);
    EnvelopeStatisticsOn = saved;
    return result;
}

LinePlot EnvelopePlot(const QString &fragmentName, int xyOrientation)
{
    static const char *const titles[6] = {"X-Angle (mrad)", "Y-Angle (mrad)", "X (mm)",
                                          "Y (mm)",         "P (MeV/c)",      "Energy (MeV/u)"};
    static const char *const notes[6] = {"x'angular", "y'angular", "x space", "y space", "Momentum", "Energy"};
    LinePlot plot;
    plot.title = QStringLiteral("Envelope for %1").arg(fragmentName);
    plot.length = ChainLength();
    plot.drawing[0] = 0;
    plot.sizeMode = 2;
    const std::vector<BLOCK *> blocks = BeamLineBlocks();
    // Each block adds two points per curve, stored at 2 * bi and 2 * bi + 1.
    const int n = 2 * static_cast<int>(blocks.size());
    plot.plots.resize(6);
    for (int j = 0; j < 6; ++j) {
        LineSubPlot &p = plot.plots[j];
        Place(p, SixPlaces[j]);
        p.yTitle = QString::fromLatin1(titles[j]);
        p.note = QString::fromLatin1(notes[j]);
        p.curves = {Curve(QStringLiteral("mean"), n), Curve(QStringLiteral(" "), n), Curve(QStringLiteral(" "), n)};
    }
    double x = 0;
    for (std::size_t bi = 0; bi < blocks.size(); ++bi) {
        BLOCK *b = blocks[bi];
        const double len = BlockLength(b);
        plot.bands.push_back(Band(b, x - 0.001, x + len, true));
        x += len;
        // A holds each block's first point and B its second. Statistics 2 and 3 are used for the
        // angles and 0 and 1 for the positions. The order of the six entries must match the titles
        // and notes above.
        const StatisticsTriple *A[6] = {&b->ApertureX.Statistics[2], &b->ApertureY.Statistics[2],
                                        &b->ApertureX.Statistics[0], &b->ApertureY.Statistics[0],
                                        &b->MomentumStatistics[0],   &b->EnergyStatistics[0]};
        const StatisticsTriple *B[6] = {&b->ApertureX.Statistics[3], &b->ApertureY.Statistics[3],
                                        &b->ApertureX.Statistics[1], &b->ApertureY.Statistics[1],
                                        &b->MomentumStatistics[1],   &b->EnergyStatistics[1]};
        // values[j][k][point]: k 0 mean, 1 left, 2 right.
        double values[6][3][2];
        for (int j = 0; j < 6; ++j) {
            const StatisticsTriple *t[2] = {A[j], B[j]};
            for (int p = 0; p < 2; ++p) {
                values[j][0][p] = t[p]->Mean;
                values[j][1][p] = t[p]->Left;
                values[j][2][p] = t[p]->Right;
            }
        }
        // Only the four transverse sub-plots turn; momentum and energy keep their values. A block
        // without rotation skips the step.
        if (xyOrientation == 0 && b->frameRotation != 0) {
            // Angles (sub-plots 0, 1) and positions (2, 3) each turn as one
            // transverse vector of the two points.
            for (int pair = 0; pair < 2; ++pair)
                for (int k = 0; k < 3; ++k) {
                    // Pair 0 joins sub-plots 0 and 1, pair 1 joins 2 and 3. Mean, left and right
                    // are each turned separately, and all four inputs are copied before any result
                    // is written back.
                    const int jx = 2 * pair, jy = 2 * pair + 1;
                    VECTOR in(4), out(4);
                    in[0] = values[jx][k][0];
                    in[1] = values[jx][k][1];
                    in[2] = values[jy][k][0];
                    in[3] = values[jy][k][1];
                    out.RotateTransverse(in, b->frameRotation, 0);
                    values[jx][k][0] = out[0];
                    values[jx][k][1] = out[1];
                    values[jy][k][0] = out[2];
                    values[jy][k][1] = out[3];
                }
        }
        for (int j = 0; j < 6; ++j) {
            // Here x is already the block's exit. For a first block of 0.5 m the angles run from 0
            // to 0.501, while the positions have both points at the exit, 0.5 and 0.501.
            const double first = j < 2 ? x - len : x;
            for (int k = 0; k < 3; ++k) {
                LineCurve &c = plot.plots[j].curves[k];
                c.x[2 * bi] = first;
                c.y[2 * bi] = values[j][k][0];
                c.x[2 * bi + 1] = x + 0.001;
                c.y[2 * bi + 1] = values[j][k][1];
            }
        }
        if (b->kind == BLOCK::FaradayCup) break;
        // Leaves a small gap so that the points of successive blocks do not coincide. After an
        // exit at 0.5 the next block starts at 0.502 and its band at 0.501.
        x += 0.002;
    }
    for (LineSubPlot &p : plot.plots) {
        SetYRange(p, true, 0.7, 0.7);
        p.markerHalfWidth = 1e-5;
    }
    return plot;
}

LinePlot BeamSigmaPlot(int beamNumber)
{
    LinePlot plot;
    // Falls back to the sigma vector when no beam emittance exists, so the pointer is never
    // followed while null.
    const BEAM &beam = beamNumber == 2 || !BeamEmittance ? BeamSigmaVector : *BeamEmittance;
    plot.title = QStringLiteral("Beam Sigmas [#%1]").arg(beamNumber);
    plot.info2 = QStringLiteral("%1 Beam Sigmas are used [#%2]")
                     .arg(beamNumber == 1 ? QStringLiteral("Primary") : QStringLiteral("Optimization"))
                     .arg(beamNumber);
    plot.length = ChainLength();
    plot.sizeMode = 1;
    const int n = OpticalPointCount();
    // The -1 pads the angular row to three entries. Both the set-up and the walk skip it, which
    // keeps the curve numbers in step.
    static const int coordinates[2][3] = {{0, 2, 4}, {1, 3, -1}};
    plot.plots.resize(2);
    const double places[2][4] = {{0, 1000, 500, 0}, {500, 1000, 1000, 0}};
    plot.plots[0].yTitle = QStringLiteral("Spatial:  X, Y, L  (mm)");
    plot.plots[0].note = QStringLiteral("spatial");
    plot.plots[1].yTitle = QStringLiteral("Angular:  T, P  (mrad)");
    plot.plots[1].note = QStringLiteral("angular");
    for (int s = 0; s < 2; ++s) {
        Place(plot.plots[s], places[s]);
        for (int c : coordinates[s]) {
            if (c < 0) continue;
            LineCurve curve = Curve(QStringLiteral(" %1 ").arg(QLatin1String(CoordinateLetters[c])), n);
            // Point 0 is the beam before any optical block.
            curve.y[0] = beam[c];
            plot.plots[s].curves.push_back(curve);
        }
    }
    WalkOpticalBlocks(plot, false, [&](BlockMatrixFeature &maps, int i, double, double end) {
        const BEAM &envelope = maps.CalcEnvelope(beam);
        for (int s = 0; s < 2; ++s) {
            // Counts curves, not coordinates: T and P are coordinates 1 and 3 but curves 0 and 1
            // of their sub-plot.
            int k = 0;
            for (int c : coordinates[s]) {
                if (c < 0) continue;
                plot.plots[s].curves[k].x[i] = end;
                plot.plots[s].curves[k].y[i] = envelope[c];
                ++k;
            }
        }
    });
    for (LineSubPlot &p : plot.plots) SetYRange(p, false, -1, 1);
    return plot;
}

namespace {

// One sub-plot of the matrix plot: the first `count` pairs in `elements` are row and column, and
// the rest are unused zeros.
struct MatrixGroup
{
    const char *title; // with "mm"; the cm form replaces it
    const char *note;
    int count;
    int elements[4][2];
};

const MatrixGroup MatrixGroups[9] = {
    {"R/R", "R/R", 4, {{0, 0}, {2, 2}, {0, 2}, {2, 0}}},
    {"A/R (mrad/mm)", "A/R", 4, {{1, 0}, {3, 2}, {1, 2}, {3, 0}}},
    {"R/A (mm/mrad)", "R/A", 4, {{0, 1}, {2, 3}, {0, 3}, {2, 1}}},
    {"A/A", "A/A", 4, {{1, 1}, {3, 3}, {1, 3}, {3, 1}}},
    {"R/D (mm/%)", "R/D", 2, {{0, 5}, {2, 5}}},
    {"A/D (mrad/%)", "A/D", 2, {{1, 5}, {3, 5}}},
    {"L/R ", "L/R", 2, {{4, 0}, {4, 2}}},
    {"L/A (mm/mrad)", "L/A", 2, {{4, 1}, {4, 3}}},
    {"L/D (mm/%)", "L/D", 1, {{4, 5}}},
};

// Whether an element of the group is shown under the choice (cumulative or
// per-block curve given by `local`).
bool ElementShown(const MatrixPlotChoice &choice, int group, int row, int column, bool local)
{
    if (choice.matrix == 0 && local) return false;
    if (choice.matrix == 1 && !local) return false;
    // Groups 0 to 5 have a transverse row, so the row decides the plane: rows 0 and 1 belong to X,
    // 2 and 3 to Y.
    if (group <= 5) {
        if (choice.xy == 0 && row >= 2) return false;
        if (choice.xy == 1 && row <= 1) return false;
    }
    if (group <= 3) {
        // An element couples when its row and column lie in different planes. For A/R with X only
        // and no coupling, just T/X remains, since P/Y and P/X fail on the row and T/Y couples.
        const bool coupling = (row <= 1) != (column <= 1);
        if (choice.diagonal == 0 && coupling) return false;
        if (choice.diagonal == 1 && !coupling) return false;
    }
    // In L/R and L/A the row is always L, so the column picks the plane. L/D belongs to neither
    // and is filtered only by the cumulative or per-block choice.
    if (group == 6 || group == 7) {
        if (choice.xy == 0 && column >= 2) return false;
        if (choice.xy == 1 && column <= 1) return false;
    }
    return true;
}

} // namespace

LinePlot MatrixElementPlot(const MatrixPlotChoice &choice)
{
    LinePlot plot;
    plot.title = QStringLiteral("First order matrix elements");
    plot.length = ChainLength();
    plot.sizeMode = 2;
    const int n = OpticalPointCount();
    const int groups = choice.lengthRow == 1 ? 9 : 6;
    plot.plots.resize(groups);
    for (int g = 0; g < groups; ++g) {
        LineSubPlot &p = plot.plots[g];
        const MatrixGroup &group = MatrixGroups[g];
        Place(p, groups == 9 ? NinePlaces[g] : SixPlaces[g]);
        QString title = QString::fromLatin1(group.title);
        if (choice.dimension == 1) title.replace(QStringLiteral("mm"), QStringLiteral("cm"));
        p.yTitle = title;
        p.note = QString::fromLatin1(group.note);
        p.markerHalfWidth = g == 0 || g == 3 ? 1 : 1e-5;
        for (int local = 0; local < 2; ++local)
            for (int e = 0; e < group.count; ++e) {
                const int r = group.elements[e][0], c = group.elements[e][1];
                LineCurve curve = Curve(QStringLiteral("%1/%2  %3")
                                            .arg(QLatin1String(CoordinateLetters[r]),
                                                 QLatin1String(CoordinateLetters[c]),
                                                 local ? QStringLiteral("local") : QStringLiteral("glob")),
                                        n);
                // The start of the line has the identity matrix: X/X begins at 1 and X/Y at 0.
                curve.y[0] = r == c ? 1 : 0;
                // Unwanted curves are hidden, not left out, because the walk below finds each
                // curve by its computed position.
                curve.weight = ElementShown(choice, g, r, c, local == 1) ? 1 : -777;
                p.curves.push_back(curve);
            }
    }
    WalkOpticalBlocks(plot, true, [&](BlockMatrixFeature &maps, int i, double, double end) {
        // Copies in the chosen unit: the block's own maps stay in mm.
        OPTICAL_MATRIX cumulative(maps.Cumulative), own(maps.Own);
        cumulative.ChangeUnits(choice.dimension, 1, 0);
        own.ChangeUnits(choice.dimension, 1, 0);
        for (int g = 0; g < groups; ++g) {
            const MatrixGroup &group = MatrixGroups[g];
            for (int local = 0; local < 2; ++local)
                for (int e = 0; e < group.count; ++e) {
                    // Cumulative curves come first, then the local ones. In R/D, with two
                    // elements, the local Y/D is curve 1 * 2 + 1 = 3.
                    LineCurve &curve = plot.plots[g].curves[local * group.count + e];
                    const int r = group.elements[e][0], c = group.elements[e][1];
                    curve.x[i] = end;
                    curve.y[i] = local ? own(r, c) : cumulative(r, c);
                }
        }
    });
    for (LineSubPlot &p : plot.plots) SetYRange(p, false, -0.7, 0.7);
    return plot;
}

LinePlot QuadFieldPlot()
{
    LinePlot plot;
    plot.title = QStringLiteral("Quadrupole field strengths");
    plot.length = ChainLength();
    plot.sizeMode = 0;
    plot.drawing[0] = 1;
    plot.drawing[1] = 1;
    plot.drawing[2] = 4;
    plot.drawing[3] = 0;
    const int n = OpticalPointCount();
    plot.plots.resize(1);
    LineSubPlot &p = plot.plots[0];
    p.yTitle = QStringLiteral("Quad field [kG]");
    p.markerHalfWidth = 1;
    p.curves = {Curve(QStringLiteral("Scratch quad fields"), n),
                Curve(QStringLiteral("Initial quad fields (@ loading) before fudging "), n),
                Curve(QStringLiteral("Current quads fields"), n)};
    // Starting both limits at zero keeps the zero line in view whatever the sign of the fields.
    double q = 0, Q = 0; // zeros included
    WalkOpticalBlocks(plot, true, [&](BlockMatrixFeature &maps, int i, double start, double end) {
        const double centre = (start + end) / 2;
        double fields[3] = {0, 0, 0};
        // Null for an optical block that is not a drift. Such a block, like a drift in another
        // mode, keeps three zero fields, so every optical block still has a point.
        auto *drift = dynamic_cast<BLOCK_Drift *>(maps.Owner);
        if (drift && drift->Mode() == BLOCK_Drift::Multipole) {
            fields[0] = drift->scratchQuadField;
            fields[1] = drift->printoutQuadField != -777 ? drift->printoutQuadField : drift->QuadField;
            fields[2] = drift->QuadField;
        }
        // Spreads the three values slightly around the block's centre so that equal fields do not
        // hide one another.
        const double offsets[3] = {-0.01, 0, 0.01};
        for (int k = 0; k < 3; ++k) {
            p.curves[k].x[i] = centre + offsets[k];
            p.curves[k].y[i] = fields[k];
            q = std::min(q, fields[k]);
            Q = std::max(Q, fields[k]);
        }
    });
    // Fields from -5 to 8 give -5.5 to 8.8. With no negative field the lower edge is -0.2, and
    // with no positive one the upper edge is 0.3, so the range is never empty.
    p.ymin = q < 0 ? q * 1.1 : q - 0.2;
    p.ymax = Q > 0 ? Q * 1.1 : Q + 0.3;
    return plot;
}
