/*
 * Tabulates fusion cross sections over a grid of energies and, on request, runs an evaporation
 * cascade along it for the yield of one fragment and the fission and break-up channels. A grid
 * value in the chosen axis quantity is turned into a centre-of-mass energy, which sets the one
 * reaction object; markers and file energies go the opposite way. The fusion curves cover the
 * whole grid, while the cascade part can end early and leave zeros. Beam, target, compound,
 * options and fragment are globals that must be set first, and the run itself writes
 * LastZToCalculate, CalculationState and StopFlag.
 */
#include "transmission/analysis/excitation_function.h"

#include "core/distributions/math_helpers.h"
#include "core/distributions/run_control.h"
#include "core/checked_commit.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_barrier.h"
#include "reactions/fission_cs.h"
#include "reactions/fusion.h"
#include "reactions/reaction_settings.h"
#include "reactions/statistical_deexcitation.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

CompoundMasses FusionCompoundMasses()
{
    CompoundMasses m;
    // The zeros returned here are a signal: both conversions test Mc and answer 0, so a missing
    // compound gives no division by zero.
    if (!FusionCompound || !FusionCompound->projectile || !FusionCompound->target) return m;
    const Celement &p = *FusionCompound->projectile, &t = *FusionCompound->target;
    m.Mp = p.IonMass(p.Z);
    m.Mt = t.IonMass(t.Z);
    m.Mc = FusionCompound->IonMass(FusionCompound->Z);
    m.Q = FusionCompound->Q;
    // Mb is kept apart from Mp because quantity 1 is the total energy of the beam, which has to be
    // divided by the beam's own mass. Without a beam the compound's projectile stands for it.
    m.Mb = Projectile ? Projectile->IonMass(Projectile->Z) : m.Mp;
    return m;
}

// Each case is the inverse of the same case in FromCmEnergy, so change them in pairs. With Mp 40,
// Mt 160 and Mc 200, 5 MeV/u gives 5 * 40 * 160 / 200 = 160 MeV.
double ToCmEnergy(const CompoundMasses &m, double x, int quantity)
{
    if (m.Mc <= 0) return 0;
    switch (quantity) {
    case 0: return x * m.Mp * m.Mt / m.Mc;
    case 1: return m.Mb > 0 ? x / m.Mb * m.Mp * m.Mt / m.Mc : 0;
    case 2: return x;
    // Q is negative when fusion costs energy: with Q = -60, an excitation of 40 MeV needs 100 MeV
    // in the centre of mass.
    case 3: return x - m.Q;
    // The recoil takes the share 1 - Mt/Mc of the laboratory energy. With masses 40, 160 and 200 a
    // recoil of 40 MeV means 40 / 0.2 = 200 MeV of beam energy, and times 0.8 that is 160 MeV in
    // the centre of mass.
    case 4: return x / (1 - m.Mt / m.Mc) * m.Mt / m.Mc;
    default: return 0;
    }
}

// All three masses are tested here, since Mt and Mp stand in denominators that ToCmEnergy does not
// have.
double FromCmEnergy(const CompoundMasses &m, double e, int quantity)
{
    if (m.Mc <= 0 || m.Mt <= 0 || m.Mp <= 0) return 0;
    switch (quantity) {
    case 0: return e * m.Mc / (m.Mt * m.Mp);
    case 1: return e * m.Mb * m.Mc / (m.Mt * m.Mp);
    case 2: return e;
    case 3: return e + m.Q;
    case 4: return (1 - m.Mt / m.Mc) * e * m.Mc / m.Mt;
    default: return 0;
    }
}

double ToCmEnergy(double x, int quantity)
{
    return ToCmEnergy(FusionCompoundMasses(), x, quantity);
}

double FromCmEnergy(double e, int quantity)
{
    return FromCmEnergy(FusionCompoundMasses(), e, quantity);
}

QString ExcitationAxisTitle(int quantity)
{
    static const char *const titles[ExcitationQuantityCount] = {"Beam energy, MeV/u", "Beam energy, MeV",
                                                                "Center of mass energy", "Excitation energy",
                                                                "Compound recoil energy"};
    if (quantity < 0 || quantity >= ExcitationQuantityCount) return QString();
    QString title = QString::fromLatin1(titles[quantity]);
    // The first two titles already carry their unit, so only the quantities from 2 on get it
    // appended.
    if (quantity >= 2) title += QStringLiteral(" (MeV)");
    return title;
}

// The cascade always runs first, as it supplies the fission cross section that mechanism 2 then
// shares out among fragments. The caller must have switched on the fission and break-up channels
// and must pass a weight that is not negative, because the weight is the upper bound of a clamp.
ExcitationStepResult RunExcitationStep(const ExcitationStep &step)
{
    ExcitationStepResult r;
    EvaporationCascade cascade;
    Celement compound(step.compoundZ, step.compoundN);
    cascade.Run(nullptr, compound, 0, 1, false, step.lowestZ, false, false, false, step.low, step.high, step.weight,
                -1, QString(), QString(), QString(), nullptr, step.keyOfInterest);
    // The results are copied out before Clear is called on the cascade.
    r.fragment = cascade.ResidueCS(step.Af, step.Zf);
    r.fission = cascade.ChannelTotal[ChannelFission];
    r.breakup = cascade.ChannelTotal[ChannelBreakup];
    cascade.Clear();
    if (step.mechanism == 2) {
        // The fragment from the fission of the compound, weighted by the
        // fission cross section of the cascade.
        FissionCS fission(Celement(step.compoundZ, step.compoundN), 2,
                          std::clamp(r.fission, 0.0, step.weight), step.excitation);
        if (OptionsRecord) {
            fission.oddEven = OptionsRecord->FisOddEvenCorrections == 1;
            fission.postScission = OptionsRecord->FisPostScissionEvaporation == 1;
        }
        // For mechanism 2 this replaces the residue value read above. FragmentCS takes Z and N,
        // hence Af - Zf, and a compound that does not fission yields 0.
        r.fragment = r.fission > 0 ? fission.FragmentCS(step.Zf, step.Af - step.Zf, false) : 0;
    }
    return r;
}

namespace {
// The first index is 1 when P_CN is in use, the second is the curve number. Entry 4 ends in a
// space because the fragment's name is appended to it.
const char *const CurveNames[2][ExcitationFunctionCurveCount] = {
    {"Fusion - Bass(classic)", "Fusion - QuantMechan", "Total - Bass", "Total - Kox", "Fusion-Fission ",
     "Fusion-Fission -> norm", "Fusion-Breakup -> norm"},
    {"Capture - Fus.Bass(classic)", "Capture - Fus.QuantMechan", "Compound formation", "Total - Kox",
     "Compound-Fission ", "Comp.-Fission -> norm", "Comp.-Breakup -> norm"}};

// The cascade's switches of the fission and break-up channels, on for one
// step and put back after it.
class CascadeSwitches
{
public:
    // The initialisers save the old values before the body overwrites them.
    CascadeSwitches() : fission(ChannelSwitches[ChannelFission]), breakup(ChannelSwitches[ChannelBreakup])
    {
        ChannelSwitches[ChannelFission] = 1;
        ChannelSwitches[ChannelBreakup] = 1;
    }
    // Restoring in the destructor also covers a step that leaves by an exception.
    ~CascadeSwitches()
    {
        ChannelSwitches[ChannelFission] = fission;
        ChannelSwitches[ChannelBreakup] = breakup;
    }
    // A copy would restore the switches a second time, at the end of its own life.
    CascadeSwitches(const CascadeSwitches &) = delete;
    CascadeSwitches &operator=(const CascadeSwitches &) = delete;

private:
    int16_t fission, breakup;
};

QString Hms(double seconds)
{
    // Negative input counts as 0. For example 3725 s gives 01:02:05.
    const long s = std::lround(std::max(0.0, seconds));
    return QString::asprintf("it remains %02ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
}
} // namespace

// Reads OptionsRecord without a test, so it must exist; ComputeExcitationFunction makes sure of
// that before calling.
QString ExcitationFunctionTitle(const ExcitationFunctionRequest &request)
{
    QString title = QStringLiteral("Cross sections (Fusion)");
    if (request.fragment)
        title = OptionsRecord->Reaction == 1 ? QStringLiteral("Cross sections (Fusion-Residual)")
                                             : QStringLiteral("Cross sections (Fusion-Fission)");
    if (OptionsRecord->P_CN > 0) title += QStringLiteral(" [with P<sub>CN</sub>]");
    return title;
}

ExcitationFunctionPlot ComputeExcitationFunction(const ExcitationFunctionRequest &request,
                                                 const ExcitationFunctionHooks &hooks)
{
    ExcitationFunctionPlot plot;
    const Compound *material = TargetBlock ? TargetBlock->material : nullptr;
    if (!Projectile || !material || !FusionCompound || !OptionsRecord || !CurrentFragment) return plot;
    const int mechanism = OptionsRecord->Reaction;
    const bool pcn = OptionsRecord->P_CN > 0;
    // At least one interval, so that the grid has both ends and the divisions by N hold.
    const int N = std::max(1, request.points);
    const int q = std::clamp(request.quantity, 0, ExcitationQuantityCount - 1);
    const CompoundMasses masses = FusionCompoundMasses();

    // 1. Names and the lowest Z.
    const Celement &fragment = *CurrentFragment;
    const QString fragmentName = QString::fromLatin1(fragment.GetName(10));
    for (int c = 0; c < ExcitationFunctionCurveCount; ++c) {
        QString name = QString::fromLatin1(CurveNames[pcn ? 1 : 0][c]);
        if (c == 4) {
            name += fragmentName;
            if (request.oneBarn) name += QStringLiteral(" -> norm");
        }
        // Without the 1 b normalisation the channel curves are plain cross sections, so the suffix
        // in the table is taken off.
        if ((c == 5 || c == 6) && !request.oneBarn) name.remove(QStringLiteral(" -> norm"));
        plot.curves[c].name = name;
    }
    // Z and A are limited to those of the compound, since the cascade only removes nucleons from
    // it.
    const int Zf = std::min(fragment.Z, FusionCompound->Z);
    const int Af = std::min(fragment.A, FusionCompound->A);
    LastZToCalculate = Zf;

    // 2, 3. The reaction and the grid.
    FusionReaction reaction;
    reaction.InitFromBeam(const_cast<Compound *>(material)->MainIngredient());
    if (!reaction.projectile) return plot;
    std::vector<double> grid(N + 1);
    MakeExpandingGrid(grid.data(), N + 1, request.high, request.low, false);
    // All curves share the grid and start at 0, the value that stays at energies where no cascade
    // is run.
    for (ExcitationFunctionCurve &c : plot.curves) {
        c.x = grid;
        c.y.assign(N + 1, 0);
    }
    plot.curves[4].weight = request.fragment ? 1 : 0;
    plot.curves[5].weight = plot.curves[6].weight = request.showChannels ? 1 : 0;

    // 4. Title.
    plot.title = ExcitationFunctionTitle(request);
    plot.xTitle = ExcitationAxisTitle(q);

    // 5. The beam in the middle of the target and the markers.
    const double middle = Projectile->EnergyAfter(Projectile->energy, *material, BlockThickness(TargetBlock) / 2);
    // The markers and barriers are read now because the loop below sets the same reaction object
    // to other energies.
    reaction.SetEnergy(middle);
    plot.markerEnergies[0] = FromCmEnergy(masses, reaction.Ecm, q);
    plot.markerEnergies[1] = FromCmEnergy(masses, reaction.VB, q);
    const double coulomb = reaction.VC, bassMaximum = reaction.VB;
    // Set after the last early return, so a plot that is given up leaves the state as it was.
    CalculationState = 2;

    // 6. The fragment part and the file.
    bool done = request.fragment == 0 && !request.showChannels;
    // The file is written beside the old one and put in its place only when
    // complete; one that cannot be written is named in a warning and the
    // plot goes on.
    std::unique_ptr<QSaveFile> file;
    // Declared after the file, so the stream is destroyed first and never outlives its device.
    QTextStream out;
    const auto notWritten = [&request] {
        Gui().ShowMessage(MessageKind::Warning, QStringLiteral("The excitation function file was not written"),
                          request.filePath + QStringLiteral("\nAn earlier file of this name is kept."));
    };
    if (request.fragment > 0 && request.writeFile > 0 && !request.filePath.isEmpty()) {
        file = std::make_unique<QSaveFile>(request.filePath);
        if (file->open(QIODevice::WriteOnly | QIODevice::Text)) {
            out.setDevice(file.get());
            const CIngradient &first = material->ingredients[0];
            out << "! beam: " << Projectile->GetName(0) << "\n";
            out << "! target: " << first.A << const_cast<Compound *>(material)->Label(0, false) << "\n";
            out << "! reaction: FusionResidual\n";
            out << "! fragment: " << fragment.GetName(0) << "\n";
            out << "! N=" << N + 1 << "\n";
            // The limits are converted to MeV/u by way of the centre-of-mass energy, whatever the
            // axis shows, to match the first column of the data lines.
            out << QString::asprintf("! Low=%.3f\n", FromCmEnergy(masses, ToCmEnergy(masses, request.low, q), 0));
            out << QString::asprintf("! High=%.3f\n", FromCmEnergy(masses, ToCmEnergy(masses, request.high, q), 0));
        } else {
            file.reset();
            notWritten();
        }
    }

    // 7. The gauge.
    std::unique_ptr<ProgressGauge> gauge(Gui().NewProgressGauge());
    if (gauge) gauge->Start(QStringLiteral("Excitation function"), QString(), 0, N + 1, 0, 0);
    QElapsedTimer clock;
    clock.start();
    qint64 lastEstimate = 0;

    // 1e50 means that no positive value has been seen yet; the ranges test for it after the loop.
    double largestFusion = 0, smallest = 1e50, largestFragment = 0;
    const ExcitationStepRunner run = hooks.step ? hooks.step : ExcitationStepRunner(RunExcitationStep);
    for (int i = 0; i <= N; ++i) {
        const double x = grid[i];
        // a. The reaction at this energy.
        const double e = ToCmEnergy(masses, x, q);
        reaction.SetCmEnergy(e);
        const double Estar = reaction.Ex;
        // sigmaF is the weight handed to the cascade: fusion, reduced to compound formation when
        // P_CN is in use.
        double sigmaF = reaction.sigmaFus[0] * (pcn ? reaction.PCN : 1);
        const double beamEnergy = FromCmEnergy(masses, e, 0);
        // b. A stop ends the fragment part only.
        if (StopFlag) {
            // The flag is cleared so that the loop can go on and finish the fusion curves; only
            // done remembers the stop.
            StopFlag = 0;
            done = true;
            plot.stopped = true;
        }
        // c. The fusion curves.
        const double fusion[4] = {reaction.sigmaFus[1], reaction.sigmaFus[2],
                                  pcn ? reaction.sigmaFus[0] * reaction.PCN : reaction.sigma3, reaction.sigmaR};
        for (int c = 0; c < 4; ++c) {
            const double v = std::max(0.0, fusion[c]);
            plot.curves[c].y[i] = v;
            largestFusion = std::max(largestFusion, v);
            // Zeros are left out of the minimum, because they would spoil the lower end of a
            // logarithmic axis.
            if (v > 1e-20) smallest = std::min(smallest, v);
        }
        // d-f. The fragment part.
        ExcitationStepResult r;
        // 1000 mb is 1 b. It replaces sigmaF even where fusion is 0, so the cascade then runs
        // below the barrier too; the fusion curves are already stored and keep their real values.
        if (request.oneBarn) sigmaF = 1000;
        if (!done && sigmaF > 0) {
            ExcitationStep step;
            step.compoundZ = FusionCompound->Z;
            step.compoundN = FusionCompound->N;
            // The window is 0.5 MeV wide around E*: 39.75 to 40.25 for 40 MeV.
            step.low = Estar - 0.25;
            step.high = Estar + 0.25;
            step.weight = sigmaF;
            step.lowestZ = Zf;
            // Z = 72 and N = 100 give 72100. When fission makes the fragment, it is no residue of
            // the cascade, so the compound's own key is used.
            step.keyOfInterest = mechanism == 1 ? fragment.Z * 1000 + fragment.N
                                                : FusionCompound->Z * 1000 + FusionCompound->N;
            step.Af = Af;
            step.Zf = Zf;
            step.excitation = Estar;
            // With only the channel curves asked for, mechanism 1 avoids building a fission table
            // that nobody reads.
            step.mechanism = mechanism == 2 && request.fragment ? 2 : 1;
            {
                CascadeSwitches switches;
                r = run(step);
            }
            ++plot.cascades;
            // Fission and break-up never exceed the fusion cross section used.
            r.fission = std::clamp(r.fission, 0.0, sigmaF);
            r.breakup = std::clamp(r.breakup, 0.0, sigmaF);
            r.fragment = std::max(0.0, r.fragment);
            // e. The done rule.
            if (r.fragment > largestFragment) {
                largestFragment = r.fragment;
            } else if (largestFragment > 0 && r.fragment < largestFragment / 100000 && !request.showChannels) {
                // Past its maximum the fragment is dropped once it falls below 1e-5 of it: with a
                // peak of 2 mb, below 2e-5 mb. Zeros before the first yield do not count, and the
                // channel curves keep the cascade running to the end of the grid.
                done = true;
            }
        }
        // g. Curves 4 to 6.
        const double rest[3] = {r.fragment, r.fission, r.breakup};
        for (int c = 0; c < 3; ++c) {
            plot.curves[4 + c].y[i] = rest[c];
            if (rest[c] > 1e-20) smallest = std::min(smallest, rest[c]);
        }
        // h. The file line.
        if (file) out << QString::asprintf("%.3f %.3g\n", beamEnergy, r.fragment);
        // i. Progress and the remaining time.
        if (hooks.progress) hooks.progress(100 * i / N);
        const qint64 now = clock.elapsed();
        // The label is refreshed at the first point and then at most about every 4 s.
        if (gauge && (i == 0 || now - lastEstimate > 4000)) {
            lastEstimate = now;
            const double f = InterpolateLinear(0, 3, N, 1, i + 1);
            // Mean time per finished point times the points left, scaled by f. With N = 32, i = 7
            // and 8 s elapsed this is 1 s * 26 = 26 s before the factor.
            gauge->SetLabelText(Hms(now / 1000.0 * (N + 1 - i) / (i + 1) * f));
            gauge->SetValue(i + 1);
            gauge->CheckCancel();
        }
    }
    if (gauge) gauge->Stop();
    if (file) {
        // The stream buffers its text, so a write error can show in its status only after the
        // flush.
        out.flush();
        // A cancelled QSaveFile fails its commit, so a stream error ends in the same warning as a
        // failed commit, and the earlier file stays.
        if (out.status() != QTextStream::Ok) file->cancelWriting();
        if (!CommitChecked(*file)) notWritten();
    }

    // 9. Ranges.
    plot.xmax = request.high + 0.1;
    plot.ymin = smallest < 1e50 ? smallest : 0;
    plot.ymax = largestFusion > 0 ? 1.01 * largestFusion : -1.01;
    // Only the fragment curve brings in a logarithmic axis; the channel curves alone leave it
    // linear.
    plot.logY = request.fragment == 1;

    // 10. Information lines.
    const Celement compound(FusionCompound->Z, FusionCompound->N);
    // The clamp keeps the model a valid index into BarrierModelShortNames.
    const int model = std::clamp(EffectiveBarrierModel(compound.A, compound.Z), 0, FissionBarrierModelCount - 1);
    plot.info[0] = QString::fromLatin1(Projectile->GetName(10)) + QStringLiteral(" + ") +
                   QString::fromLatin1(reaction.target->GetName(10)) + QStringLiteral(" &nbsp; &rarr; &nbsp;") +
                   QString::asprintf("%s*   (Q = %.2f); &nbsp;  Model: ", compound.GetName(10), FusionCompound->Q) +
                   request.fusionCode +
                   QString::asprintf("; &nbsp;  B<sub>fission</sub> = %.2f<sup>%s</sup> MeV",
                                     compound.FissionBarrier(0, -1, -1, false), BarrierModelShortNames[model]);
    plot.info[1] = QString::asprintf("V<sub>Coulomb</sub> = %.2f MeV; &nbsp; Fusion Bass<sub>max</sub> : "
                                     "B<sub>f</sub> = %.2f MeV; &nbsp; h_&omega; = %.2f MeV",
                                     coulomb, bassMaximum, OptionsRecord->H_omega);
    plot.info[2] = QString::asprintf("Beam energy: E<sub>Lab</sub> = %.2f MeV/u; &nbsp; NP<sub>evap</sub>=%d; "
                                     "&nbsp; Vert.lines: B<sub>f</sub> & E<sub>beam</sub> <small>(in the middle "
                                     "of the target)</small>",
                                     middle, static_cast<int>(NPevaporation));
    if (request.oneBarn) plot.info[2] += QStringLiteral("; Fusion CS = 1b for residual");

    // 11. The two vertical lines.
    const double a = plot.markerEnergies[0], b = plot.markerEnergies[1];
    // The two lines stand at centre plus and minus this half-width: markers at 180 and 170 give
    // 175 and 5.0001. The small addition keeps the width above 0 when both energies coincide.
    plot.markerHalfWidth = std::fabs(b - a) / 2 + 0.0001;
    plot.markerCentre = (a + b) / 2;

    // 12.
    CalculationState = 1;
    return plot;
}
