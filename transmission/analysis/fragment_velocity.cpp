/*
 * Works out eight curves of fragment velocity relative to the beam, first along a row of the
 * nuclide chart at the full beam energy, then for one fragment against energy, and adds legends,
 * axis limits and text. Both passes take the reaction partner from the charge and neutron balance
 * and hand it to one switch over the curve number. Some cases work through shared state: one pair
 * changes a global option during the call, another reads a global result array filled just before.
 * The evaluations must therefore run one after the other.
 */
#include "transmission/analysis/fragment_velocity.h"

#include "core/distributions/nuclide_axes.h"
#include "core/nucleardata/chart_axis_range.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/beam.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/fusion.h"
#include "reactions/reaction_settings.h"
#include "reactions/two_body_reaction.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>

bool TwoBodyPartner(const Celement &beam, const Celement &target, Celement &fragment, Celement &partner)
{
    // Charge and neutrons left over once the fragment is taken out: a beam with Z=20, N=28 on a
    // target with Z=4, N=5 giving a fragment with Z=16, N=20 leaves Z=8, N=13.
    const int Z = beam.Z + target.Z - fragment.Z, N = beam.N + target.N - fragment.N;
    if (Z >= 1 && Z <= 130 && N >= 0 && N <= 200) {
        partner = Celement(Z, N, Z, false);
        return true;
    }
    // The caller's fragment is overwritten as well, so whatever is computed or printed from it
    // afterwards belongs to the beam nucleus.
    fragment = Celement(beam.Z, beam.N, beam.Z, false);
    partner = Celement(target.Z, target.N, target.Z, false);
    return false;
}

namespace {

// The Rami model with the prefragment switch set for the call.
double RamiWith(int prefragment, const Cproj &beam, const Celement &F, double E, const Compound &material)
{
    // The switch reaches the model through the shared options record, so the user's value is kept
    // and put back once the velocity is known.
    const int saved = OptionsRecord->RamiPrefragment;
    OptionsRecord->RamiPrefragment = prefragment;
    const double v = Celement::VelocityRatioInMaterial(beam, F, E, 2, false, material, false);
    OptionsRecord->RamiPrefragment = saved;
    return v;
}

} // namespace

double FragmentVelocityValue(int i, bool right, const Cproj &beam, const Celement &target,
                             const Compound &material, const Celement &F, const Celement &R, double E,
                             double angleDeg)
{
    double v = 0;
    switch (i) {
    case 0:
        v = Celement::VelocityRatioInMaterial(beam, F, E, 1, false, material, false);
        break;
    case 1:
        v = RamiWith(0, beam, F, E, material);
        break;
    case 2:
        v = RamiWith(1, beam, F, E, material);
        break;
    case 3: {
        const Celement P(beam.Z, beam.N, beam.Z, false);
        v = TwoBodyVelocityRatio(E, P, target, F, R, angleDeg) + (right ? 0.0001 : 0);
        break;
    }
    case 4:
    case 5:
        // Fills the global ConvolutionResults for this fragment and energy. The next line has to
        // read it at once, before another evaluation can replace the contents.
        Celement::ParallelMomentumDistribution(F, E, -1, 1);
        v = ConvolutionResults[i == 4 ? ConvolutionRatioAtCentroid : ConvolutionRatioAtMean];
        // The final std::max would already turn a NaN into 0, but it would let plus infinity
        // through and ruin the axis limits.
        if (!std::isfinite(v)) v = 0;
        break;
    case 6:
        v = Celement::VelocityRatioInMaterial(beam, F, E, 5, false, material, false);
        break;
    default:
        if (right) {
            Compound m(material);
            m.UpdateFractions();
            const double Mp = Celement(beam.Z, beam.N, beam.Z, false).IonMass(beam.Z);
            // Share of the beam velocity kept by the centre of mass: masses 48 and 9 give 48 / 57
            // = 0.842. E does not enter, so this curve is a horizontal line.
            v = Mp / (Mp + m.meanMass);
        } else {
            v = VelocityRatioOf(beam, F, E, false) + 0.0003;
        }
    }
    return std::max(0.0, v);
}

FragmentVelocityPlot ComputeFragmentVelocityPlot(const FragmentVelocityRequest &request,
                                                 const std::function<void(int)> &progress)
{
    FragmentVelocityPlot plot;
    Compound *material = TargetBlock ? TargetBlock->material : nullptr;
    // The plot returned here has null curve pointers, unlike the plot of a row without nuclides,
    // which still gets its distributions.
    if (!Projectile || !material || !OptionsRecord) return plot;
    const Cproj &beam = *Projectile;
    plot.composite = material->IsMixture();
    const Celement P(beam.Z, beam.N, beam.Z, false);
    const Celement target(material->ingredients[0].Z, material->ingredients[0].N, material->ingredients[0].Z,
                          false);
    // The offset is in mrad: 50 becomes 0.05 rad, or 2.86 degrees.
    plot.angle = RadToDeg(BeamAxisOffset[0] / 1000);
    const double Ebeam = beam.energy;
    const int T = std::clamp(request.type, 0, 4), X = std::clamp(request.functionOf, 0, 4);

    ChartAxisRange range;
    range.kindX = T;
    range.kindY = X;
    range.FitToKnownNuclides(request.row, 0, false);
    plot.first = range.first;
    plot.last = range.end;
    plot.empty = range.end <= range.first;
    // An empty row is given the span 0 to 1, so steps is 1 and the distributions below still have
    // a width; both of their points are then marked as gaps.
    const int first = plot.empty ? 0 : plot.first, last = plot.empty ? 1 : plot.last;
    const int steps = std::max(1, last - first);

    static const char *const legends[FragmentVelocityCurveCount] = {
        "Borrel et al., Z. Phys. A 314 (1983) 191", "Rami et al., Nucl. Phys. A 444 (1985) 325",
        "Rami et al. with the prefragment",         nullptr,
        "Velocity from Convolution  - max",         "Velocity from Convolution  - mean",
        "Morrissey, Phys. Rev. C 39 (1989) 460",    "velocity being used in calculations of the code"};
    for (int i = 0; i < FragmentVelocityCurveCount; ++i) {
        plot.leftLegends[i] = i == 3 ? QString::asprintf("Two-body reaction; AngleLab=%.1f deg", plot.angle)
                                     : QString::fromLatin1(legends[i]);
        plot.rightLegends[i] =
            i == 7 ? QStringLiteral("velocity of the center-of-mass") : plot.leftLegends[i];
    }

    // Left: along the row.
    double lo = 1e50, hi = -1e50;
    for (int i = 0; i < FragmentVelocityCurveCount; ++i) {
        if (progress) progress(50 * i / FragmentVelocityCurveCount);
        // Moves curve 7 a little left and the others a little right of the whole number, so points
        // of equal height stay apart: for first = 20 they start at 19.98 and 20.02.
        const double shift = i == 7 ? -0.02 : 0.02;
        plot.left[i] = std::make_unique<distribution>(first + shift, first + steps + shift, steps,
                                                      i == 7 ? "VV02" : "VV0", "edin");
        distribution &d = *plot.left[i];
        for (int j = 0; j <= steps; ++j) {
            // -777 serves as the key for no nuclide and as the gap mark in the curve. Such points
            // skip the lo and hi update, which would otherwise stretch the axis down to -777.
            const int key = plot.empty ? -777 : AxisPairToNuclideKey(T, X, request.row, first + j);
            if (key == -777) {
                d.values[j] = -777;
                continue;
            }
            // The key packs the nuclide as 1000 Z + N, so 20028 is Z=20, N=28.
            Celement F(key / 1000, key % 1000, key / 1000, false), R(1, 0, 1, false);
            TwoBodyPartner(P, target, F, R);
            const double v =
                FragmentVelocityValue(i, false, beam, target, *material, F, R, Ebeam, plot.angle);
            d.values[j] = v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        d.ResetStatistics();
    }

    // Right: the settings fragment against the beam energy.
    Celement F =
        SettingFragment ? Celement(SettingFragment->Z, SettingFragment->N, SettingFragment->Z, false) : P;
    Celement R(1, 0, 1, false);
    TwoBodyPartner(P, target, F, R);
    // Keeps the energy axis, which starts at 5, at least 10 MeV/u wide for slow beams.
    const double Emax = std::max(Ebeam, 15.0);
    double rlo = 1e50, rhi = -1e50;
    for (int i = 0; i < FragmentVelocityCurveCount; ++i) {
        if (progress) progress(50 + 50 * i / FragmentVelocityCurveCount);
        plot.right[i] = std::make_unique<distribution>(5, Emax, -1, "VV0", "energy");
        distribution &d = *plot.right[i];
        for (int j = 0; j <= d.n; ++j) {
            const double v =
                FragmentVelocityValue(i, true, beam, target, *material, F, R, d.Abscissa(j), plot.angle);
            d.values[j] = v;
            rlo = std::min(rlo, v);
            rhi = std::max(rhi, v);
        }
        d.ResetStatistics();
    }

    // Geometry.
    const Celement *reference = OptionsRecord->Reaction == 1 && FusionCompound
                                    ? static_cast<const Celement *>(FusionCompound)
                                    : static_cast<const Celement *>(&beam);
    int refX = 0, unused = 0;
    NuclideAxisValues(reference->Z, reference->N, T, X, false, refX, unused);
    plot.xMarker = refX;
    plot.leftX[0] = first - 0.4;
    plot.leftX[1] = std::min(last, refX + 2) + 0.4;
    // If the row gave no value, lo and hi still hold their start values and the axis falls back to
    // -0.02 to 1.02.
    plot.leftY[0] = (lo < 1e50 ? lo : 0) - 0.02;
    plot.leftY[1] = (hi > -1e50 ? hi : 1) + 0.02;
    plot.rightX[0] = 5;
    plot.rightX[1] = Emax;
    plot.rightY[0] = (rlo < 1e50 ? rlo : 0) - 0.02;
    plot.rightY[1] = (rhi > -1e50 ? rhi : 1) + 0.1;
    plot.leftXTitle = QString::fromLatin1(ChartAxisNames[X]);

    // Information lines.
    const QByteArray beamName = QByteArray(P.GetName(10));
    const QByteArray targetName = QByteArray(target.GetName(10));
    const QByteArray fragmentName = QByteArray(F.GetName(10));
    plot.info[0] =
        QString::asprintf("LEFT PLOT =>  %s + ", beamName.constData()) +
        QString::asprintf("%s &rarr; %s=%d", targetName.constData(), ChartAxisNames[T], request.row);
    plot.info[1] = QString::asprintf("RIGHT PLOT =>  %s + ", beamName.constData()) +
                   QString::asprintf("%s &rarr; ", targetName.constData()) +
                   QString::asprintf("%s (versus energy)", fragmentName.constData());
    QString line2 = QStringLiteral("Velocity : ") + request.velocityLabel + QStringLiteral(";  &nbsp;&nbsp;");
    if (OptionsRecord->VelocityMethod == 4)
        line2 += QString::asprintf("Angle (beam-spectrometer) : %.2f deg", plot.angle);
    else
        line2 += QString::asprintf("Flag of Exceeding : %s", VelocityExceed == 1 ? "YES" : "NO");
    line2 += QString::asprintf("; &nbsp;&nbsp;  A_beam/2 symmetry : %s",
                               OptionsRecord->Symmetry == 1 ? "YES" : "NO");
    plot.info[2] = line2;
    return plot;
}
