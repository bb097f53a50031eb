/*
 * Splits the partial waves of a fusion reaction into reaction channels and turns the result into
 * an HTML report. The angular momentum limits and the options are first gathered into plain
 * structs. ComputeDeexcitationChannels then runs one cascade per wave to fill a table of residue,
 * fission and breakup fractions, and CalcPartialCrossSections combines limits, options and table
 * into cross sections per wave and in total. FusionDetailsReport comes last and only formats, so
 * the reaction must already be computed and the cross sections summed. The cascades work through
 * the global ReactionPlaces table, which therefore has to be saved and restored around them.
 */
#include "reactions/fusion_channels.h"

#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/state/options_record.h"
#include "reactions/fission_drivers.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/two_body_reaction.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

// Both name arrays are indexed by the channel constants, so their order has to follow the
// enumeration. A channel added without a name here would compile and leave a null pointer at the
// end of the array.
const char *const FusionChannelLongNames[FusionChannelCount] = {
    "Interaction", "Capture", "Compound", "Quasi-Fission", "Fast Fission", "Deep Inelastic", "Direct+QE", "Elastic"};
const char *const FusionChannelShortNames[FusionChannelCount] = {"Intr", "Capt", "Comp", "QF",
                                                                 "FA",   "DIC",  "QE",   "EL"};

namespace {

constexpr double Pi = 3.141592653589793;

} // namespace

// Without an options record the struct's own defaults are returned. The diffuseness is kept at
// 0.01 or more because it divides the argument of the Fermi functions.
FusionChannelOptions CurrentFusionChannelOptions()
{
    FusionChannelOptions o;
    if (!OptionsRecord) return o;
    o.barrierShape = OptionsRecord->BarrierShape;
    o.pcn = OptionsRecord->P_CN != 0;
    o.vanishing = OptionsRecord->UseVanishing != 0;
    o.diffuseness = std::max(0.01, OptionsRecord->FusDiffuseness);
    return o;
}

// The names cross over here: lr takes the reaction's Lcrit, while lcrit takes nL, the integer
// number of waves. Llim is truncated, so 47.9 gives ldir = 47. The reaction must have been
// computed before; lvanish is not part of it and comes from the caller.
FusionAngularMomenta AngularMomentaOf(const FusionReaction &reaction, int lvanish)
{
    FusionAngularMomenta m;
    m.lgr = reaction.Lgr;
    m.lr = reaction.Lcrit;
    m.lcrit = reaction.nL;
    m.ldir = int(reaction.Llim);
    m.lvanish = lvanish;
    m.k = reaction.k;
    return m;
}

// Steps or waves outside the table give 0 instead of an error, which also covers a table that was
// never filled.
double CompoundChannelFractions::At(int step, int L) const
{
    if (step < 0 || step >= CompoundStepCount || L < 0 || L >= int(fraction[step].size())) return 0;
    return fraction[step][size_t(L)];
}

// The last wave of the fraction table: the higher of lcrit and lvanish, but not above Lmax, plus a
// margin of 5 waves for the diffuse edge. With Lmax = 60.7, lcrit = 45 and lvanish = 70 this is
// min(60, 70) + 5 = 65; the result is at least 10.
int CompoundChannelRange(const FusionAngularMomenta &m)
{
    return std::max(5, std::min(int(m.Lmax()), std::max(m.lcrit, m.lvanish))) + 5;
}

// The call writes its results into the entrance row of ReactionPlaces, and the row is read back
// afterwards, so the order matters and the former contents of the row are lost. The residue cross
// section sits in the column right after the fission one.
CompoundCascadeResult EntranceCascade(QObject *parent, int L)
{
    FusionFissionAtTargetPoints(parent, L, ReactionPlaceEntrance, nullptr);
    const double *row = ReactionPlaces[ReactionPlaceEntrance];
    CompoundCascadeResult r;
    r.residue = row[ReactionPlaceFissionCS + 1];
    r.fission = row[ReactionPlaceFissionCS];
    r.breakup = row[ReactionPlaceCascadeCS];
    r.formation = row[ReactionPlaceCompoundCS];
    return r;
}

// Fills f for the waves 0 to N and returns false if the user cancelled. The cascade is passed in
// as a function; it may overwrite ReactionPlaces, since the table is put back before the return.
bool ComputeDeexcitationChannels(CompoundChannelFractions &f, const FusionAngularMomenta &m,
                                 const CompoundCascade &cascade)
{
    // The cascades rewrite the reaction places; the transmission rates read
    // them as the last rate preparation left them, and would otherwise take
    // the compound of the last angular momentum run for the beam's.
    double savedPlaces[ReactionPlaceCount][ReactionPlaceColumnCount];
    std::memcpy(savedPlaces, ReactionPlaces, sizeof savedPlaces);

    const int N = CompoundChannelRange(m);
    f.N = N;
    // The fractions are zeroed for the full range first, so a cancelled run leaves zeros and not
    // old values. The smallest value starts at 1 and stays there for a step that has no positive
    // fraction.
    for (int s = 0; s < CompoundStepCount; ++s) {
        f.fraction[s].assign(size_t(N) + 1, 0.0);
        f.largest[s] = 0;
        f.smallest[s] = 1;
    }
    f.entranceFission = 0;
    // Marked stale until the loop has ended, so a run that does not get to the end is not taken
    // for a valid one.
    f.stale = true;

    std::unique_ptr<ProgressGauge> gauge(Gui().NewProgressGauge());
    if (gauge) gauge->Start("Compound de-excitation channels", "test", 0, N, 0, 0);
    bool cancelled = false;
    bool entranceDone = false;
    for (int L = 0; L <= N; ++L) {
        if (gauge) {
            gauge->SetLabelText(QCoreApplication::translate("FusionMechanism", "it remains %1 points").arg(N - L));
            gauge->SetValue(L);
            if (gauge->CheckCancel()) {
                cancelled = true;
                break;
            }
        }
        double value[CompoundStepCount] = {0, 0, 0};
        // Cascades run only below lvanish. With lvanish at 0 or less none runs in this loop, and
        // the entrance value is fetched separately after it.
        if (L < m.lvanish) {
            const CompoundCascadeResult r = cascade(L);
            if (L == 0) {
                f.entranceFission = r.fission;
                entranceDone = true;
            }
            // The fractions are relative to the formation cross section. Formation 4 mb with 3 mb
            // of residues and 1 mb of fission gives 0.75 and 0.25; with no formation all three
            // stay 0, which avoids dividing by zero.
            if (r.formation > 0) {
                value[StepResidue] = r.residue / r.formation;
                value[StepFission] = r.fission / r.formation;
                value[StepBreakup] = r.breakup / r.formation;
            }
        } else if (f.largest[StepBreakup] > 0.5) {
            value[StepBreakup] = 1;
        } else {
            value[StepFission] = 1;
        }
        // Negative fractions are cut to 0. Zeros are left out of the smallest value, so it is the
        // lowest positive one.
        for (int s = 0; s < CompoundStepCount; ++s) {
            const double v = std::max(0.0, value[s]);
            f.fraction[s][size_t(L)] = v;
            f.largest[s] = std::max(f.largest[s], v);
            if (v > 0) f.smallest[s] = std::min(f.smallest[s], v);
        }
    }
    // The report's fission reference is the entrance value at L = 0, the one
    // a rate preparation leaves in the table; the row as the run leaves it
    // would hold the compound at the last angular momentum run, a cross
    // section no rate uses, and the report's factor for rates would be wrong.
    if (!cancelled && !entranceDone) f.entranceFission = cascade(0).fission;
    if (gauge) gauge->Stop();
    StopFlag = 0;
    // A cancelled run stays stale: kept as valid, its zeros beyond the cancel
    // would silently cut the compound channels of every later plot and
    // report; the cross sections asked for now still use them, and the next
    // use runs the channels again.
    f.stale = cancelled;
    // The restore has to follow the late cascade(0) call as well, and it is done for a cancelled
    // run too.
    std::memcpy(ReactionPlaces, savedPlaces, sizeof savedPlaces);
    return !cancelled;
}

// The lower end of the plot scale for small cross sections, two decades below the total: a capture
// of 0.5 mb gives 0.005. Capture is tested first, and the compound total decides only when capture
// is outside its range; 0 means that no special bound applies.
double FusionPartialCrossSections::PlotLowerBound() const
{
    const double capture = total[ChannelCapture], compound = total[ChannelCompound];
    if (capture > 1e-6 && capture < 1) return capture / 100;
    if (compound > 1e-7 && compound < 1) return compound / 100;
    return 0;
}

// Divides the geometric cross section of each wave among the channels with smooth Fermi edges of
// width d. For each wave, interaction plus elastic is the full sigmaL, and capture, deep inelastic
// and direct together make up the interaction. For example sigmaL = 10, g = 0.8, t = 0.5 and h =
// 0.5 give interaction 8, elastic 2, 4 rejected at the barrier, 2 inner and 2 outer.
FusionPartialCrossSections CalcPartialCrossSections(const FusionAngularMomenta &m, const FusionChannelOptions &o,
                                                    const CompoundChannelFractions &f,
                                                    const std::function<double(int)> &transmission,
                                                    const std::function<double(int)> &formation)
{
    FusionPartialCrossSections cs;
    const double d = std::max(0.01, o.diffuseness);
    const double Lmax = m.Lmax();
    // The waves run about four widths past the edge: Lmax = 60 and d = 2 give Ltop = 68, where the
    // interaction share is down to 0.018. The elastic total grows with this cut, as it sums only
    // the waves up to Ltop.
    cs.Ltop = std::max(12, int(Lmax)) + 4 * d;
    const int points = int(cs.Ltop) + 1;
    for (auto &w : cs.wave) w.assign(size_t(points), 0.0);

    const double kk = std::max(1e-5, m.k);
    // Pi/k^2 in mb, as 1 fm^2 is 10 mb. With k = 5 per fm, S is 1.257 and the wave L = 10 has 21 S
    // = 26.4 mb. The floor on k avoids a division by zero.
    const double S = 10 * Pi / (kk * kk);
    // The compound nucleus forms up to the lowest of the three limits. Fast fission needs its
    // option and an lvanish strictly below both others; otherwise there is no window of waves for
    // it.
    const int Lmin = std::min({m.lvanish, m.lcrit, m.ldir});
    const bool fastFission = o.vanishing && m.lvanish < m.lcrit && m.lvanish < m.ldir;

    for (int L = 0; L < points; ++L) {
        double v[FusionChannelCount] = {};
        const double sigmaL = (2 * L + 1) * S;
        const double t = o.barrierShape == 1 ? transmission(L) : 1;
        double transmitted, rejected;
        // With a positive Lmax the part stopped by the barrier still counts as interaction and
        // later goes to direct reactions. Without one the transmission alone separates interaction
        // from elastic, and for shape 0 the wave is wholly elastic.
        if (Lmax > 0) {
            const double g = FermiFunction((L - Lmax) / d);
            v[ChannelInteraction] = g * sigmaL;
            v[ChannelElastic] = (1 - g) * sigmaL;
            transmitted = t * v[ChannelInteraction];
            rejected = (1 - t) * v[ChannelInteraction];
        } else if (o.barrierShape != 0) {
            v[ChannelInteraction] = t * sigmaL;
            v[ChannelElastic] = (1 - t) * sigmaL;
            transmitted = v[ChannelInteraction];
            rejected = 0;
        } else {
            v[ChannelElastic] = sigmaL;
            transmitted = rejected = 0;
        }
        // These two suffice for the maximum, as the other channels are shares of the interaction.
        cs.largest = std::max({cs.largest, v[ChannelInteraction], v[ChannelElastic]});

        const double h = FermiFunction((L - Lmin) / d);
        const double inner = h * transmitted, outer = (1 - h) * transmitted;
        // Only the inner part can form a compound. The formation probability p divides it between
        // compound and quasi-fission, so their sum does not depend on p.
        if (o.pcn) {
            const double p = formation(L);
            v[ChannelCompound] = p * inner;
            v[ChannelQuasiFission] = (1 - p) * inner;
        } else {
            v[ChannelCompound] = inner;
        }
        // Waves above the fraction table add nothing to the steps, so the steps can sum to less
        // than the compound total.
        if (L <= f.N)
            for (int s = 0; s < CompoundStepCount; ++s) cs.compoundStep[s] += f.At(s, L) * v[ChannelCompound];

        double rest = outer;
        if (fastFission) {
            const double ff = FermiFunction((L - m.lcrit) / d);
            v[ChannelFastFission] = ff * outer;
            rest = (1 - ff) * outer;
        }
        v[ChannelCapture] = v[ChannelFastFission] + v[ChannelCompound] + v[ChannelQuasiFission];
        const double r = FermiFunction((L - m.ldir) / d);
        // If ldir does not exceed lcrit there is no deep inelastic window, and the two terms add
        // up to the whole rest. Otherwise the waves below ldir are deep inelastic and those above
        // are direct.
        if (m.lcrit >= m.ldir) {
            v[ChannelDirectQE] = rejected + r * rest + (1 - r) * rest;
        } else {
            v[ChannelDeepInelastic] = r * rest;
            v[ChannelDirectQE] = rejected + (1 - r) * rest;
        }
        for (int c = 0; c < FusionChannelCount; ++c) {
            cs.wave[c][size_t(L)] = v[c];
            cs.total[c] += v[c];
        }
    }
    // Interaction is flagged even when it is zero. Capture is never flagged, being the sum of
    // three channels that have their own flags, but its total is kept for PlotLowerBound.
    cs.present[ChannelInteraction] = true;
    for (int c = ChannelCapture; c < FusionChannelCount; ++c) cs.present[c] = cs.total[c] >= 1e-15;
    cs.present[ChannelCapture] = false;
    return cs;
}

// The reaction is not const because HillWheelerTransmission is not a const method.
// PartialWaveTransmission serves as the formation probability, and it is called only when the P_CN
// option is on.
FusionPartialCrossSections CalcPartialCrossSections(FusionReaction &reaction, const FusionAngularMomenta &m,
                                                    const FusionChannelOptions &o,
                                                    const CompoundChannelFractions &f)
{
    return CalcPartialCrossSections(
        m, o, f, [&reaction](int L) { return reaction.HillWheelerTransmission(L, true); },
        [&reaction](int L) { return reaction.PartialWaveTransmission(L); });
}

// ---------------------------------------------------------------------------
// The report

namespace {

QString F(double x, int decimals)
{
    return QString::number(x, 'f', decimals);
}

QString E(double x, int decimals)
{
    return QString::number(x, 'e', decimals);
}

QString G(double x, int digits)
{
    return QString::number(x, 'g', digits);
}

// Collects the report as HTML. Section opens a table that End must close, with the rows added in
// between; headings and separators span its three columns. Strings go in unescaped, so labels can
// carry markup.
class ReportText
{
public:
    QString text;

    void Section(const QString &title, const QString &note = QString())
    {
        text += "<font color=blue>________________________________________________________________</font><br>";
        text += "<b><font color=blue>" + title + "</b></font><BR>";
        text += note;
        text += "<table align=\"left\" cellpadding=3 border=\"0\"  cols=\"3\" width=\"400\"px>";
    }
    void End() { text += "</table><br>"; }
    void Row(const QString &label, const QString &value)
    {
        text += "<tr><td>" + label + "</td><td>" + value + "</td></tr>";
    }
    void Row(const QString &label, const QString &value, const QString &third)
    {
        text += "<tr><td>" + label + "</td><td>" + value + "</td><td>" + third + "</td></tr>";
    }
    void Heading(const QString &heading)
    {
        text += "<tr><td colspan=\"3\"><font size=3>" + heading + "</font> </td> </tr>";
    }
    void Separator(const QString &line)
    {
        text += "<tr><td colspan=\"3\"><font size=2>" + line + "</font> </td> </tr>";
    }
};

// The laboratory angle of the projectile scattered elastically to the
// centre-of-mass angle thetaCM (degrees).
double ElasticLabAngle(const FusionReaction &reaction, double thetaCM)
{
    const Celement p(reaction.projectile->Z, reaction.projectile->N);
    const Celement t(reaction.target->Z, reaction.target->N);
    const TwoBodyReactionTable table(reaction.E, p, t, p, t);
    return table.LabAngle(thetaCM, 0);
}

} // namespace

// The cross section that the rates start from: for kind 1 the fission value at the target
// entrance, otherwise the Bass fusion cross section of the chosen shape times the compound
// formation probability.
double FusionReferenceCrossSection(const FusionReaction &reaction, const FusionDetailsInput &in)
{
    return in.kind == 1 ? in.entranceFission : reaction.sigmaFus[0] * reaction.PCN;
}

QString FusionDetailsReport(const FusionReaction &reaction, const FusionDetailsInput &in,
                            const FusionPartialCrossSections &cs)
{
    const FusionAngularMomenta &m = in.momenta;
    const FusionChannelOptions &o = in.options;
    const QString title = in.kind == 1 ? "Fusion -> Fission" : "Fusion -> Residues";
    ReportText r;
    r.text += "Fusion Details";
    r.text += "<BR>";
    r.text += "<h4><font color=red>" + in.reactionLine + "</font></h4>";
    r.text += "<BR>";
    r.text += QString::asprintf("   E<sub> LAB </sub> = %.2f MeV,&nbsp; E<sub> CM </sub> = %.2f MeV<BR>",
                                reaction.Elab, reaction.Ecm);
    r.text += "<BR><b><font color=green>" + title + "</b></font><BR><BR>";

    r.Section("Settings");
    r.Row("Nuclear Potential", in.potential == 0 ? "Bass formalism" : "Wood-Saxon");
    if (in.potential == 1)
        r.text += "<tr><td>WS parameters</td>" +
                  QString::asprintf("<td> %.1f, %.2f, %.2f </td></tr>", in.wsV0, in.wsR0, in.wsA);
    r.Row("P<sub>CN</sub> (probability of compound formation)",
          o.pcn ? "Yes  (take into account Quasi-Fission)" : "No  (No Quasi-Fission)");
    // The probability is shown only when there is a fusion cross section for it to act on.
    if (o.pcn && reaction.sigmaFus[0] > 0) {
        r.Row("P<sub>CN</sub> at L=0", E(reaction.PCN, 2));
        if (reaction.PCN < 0.1)
            r.text += "<tr><td colspan=\"2\"><font size=1>Be care here with using P_CN! It has been developed for "
                      "SH element production with Lead</font></td></tr>";
    }
    r.Row("Fission barrier vanishing",
          o.vanishing ? "Yes  (take into account Fast Fission)" : "No  (No Fast Fission)");
    r.Row("Transmssion probabilty for a 1-dimensional barrier",
          o.barrierShape == 1 ? "Quantum-Mechanical" : "Classical");
    r.Row("Curvature parameter of the parabolic potential", F(in.hOmega, 2));
    r.Row("Fusion L-diffuseness", F(o.diffuseness, 2));
    r.End();

    const QString separator = "<font color=green>---------------------------------------------------------------</font>";
    // Qt's rich text knows no "&hbar;" and would show it as it stands: the
    // numeric entity of the same sign (test
    // FusionDialogTest.KindsDifferOnlyInTitleHelpButtonAndReportNames).
    r.Section("Momentum (&#8463;)");
    r.Row("L (B<sub>fis</sub>=0)", QString::number(m.lvanish), o.vanishing ? " " : "not used");
    r.Row("L critical", QString::number(m.lcrit), "(E<sub>crit</sub>=" + G(reaction.VnL, 6) + " MeV)");
    r.Separator(separator);
    r.Row("L direct (Geom.AA)", F(in.ldirectAA, 1), "  ");
    r.Row("L direct @ CpCt", QString::number(m.ldir), "used in calculations");
    r.Separator(separator);
    r.Row("L <sub>max</sub> (grazing)", F(m.lgr, 1), "used in calculations");
    r.Row("L <sub>max</sub> (WAVO @ R<sub>int</sub>)", F(m.lr, 1), "  ");
    r.End();

    r.Section("Cross sections (mb)");
    r.Heading("<font color=green><b>--  Partial (WAVO<sup>++</sup>)</b></font>");
    // The loop ends before the elastic channel, so elastic does not appear in the report.
    for (int c = 0; c < ChannelElastic; ++c)
        if (cs.present[c]) r.Row(FusionChannelLongNames[c], E(cs.total[c], 3), "  ");
    r.Heading("<font color=green><b><BR>-- Compound 1<sup>st</sup> step de-excitation channels "
              "(WAVO<sup>++</sup>)</b></font>");
    const char *const stepNames[CompoundStepCount] = {"Fusion-Residue", "Fusion-Fission", "Fusion-Breackup"};
    for (int s = 0; s < CompoundStepCount; ++s) {
        // The step order matches the kinds, so the step under study is set in bold: 0 for
        // residues, 1 for fission.
        const QString name = s == in.kind ? QString("<b>%1</b>").arg(stepNames[s]) : QString(stepNames[s]);
        r.Row(name, E(cs.compoundStep[s], 3), "  ");
    }
    r.Heading("<font color=green><b><BR>-- Cross section used in calculations (beginning of target)</b></font>");
    const double X = FusionReferenceCrossSection(reaction, in);
    const double W = in.kind == 1 ? cs.compoundStep[StepFission] : cs.total[ChannelCompound];
    r.Row(in.kind == 1 ? "Fusion-Fission" : "Complete Fusion", E(X, 3), "  ");
    // The ratio of the partial-wave sum to the reference value: 300 mb against 400 mb gives 0.75.
    // The floor of 1e-30 keeps a zero reference from dividing by zero; the factor then becomes
    // very large, or 0 if the sum is zero too.
    r.Row("<em><font color=red> Use this factor for rates </font></em>", G(W / std::max(1e-30, X), 3), "  ");
    r.Heading("<font color=green><b><BR>-- Bass cross section calculations</b></font>");
    r.Row("Fusion cross section", E(reaction.sigmaFus[0], 3), "mb");
    r.Row("Fusion barrier", F(reaction.VB, 2), "MeV");
    r.Row("Fusion radius", F(reaction.rMin, 2), "fm");
    r.Row("Barrier position", F(reaction.rB, 2), "fm");
    r.End();

    r.Section("Distances (fm)");
    r.Row("R_interaction (Wilcke)", F(reaction.Rint, 2), "");
    r.Row("Cp+Ct (half density radii)", F(reaction.Csum, 2), "");
    r.Row("WAVO Barrier position(@L=0)", F(reaction.r0, 2), "B(L=0)=" + G(reaction.V0, 6) + " MeV");
    r.Row("Dgr (distance of approach)", F(reaction.dGr, 2), "");
    r.Row("a (Ruth.or ETA/k) [fm]", F(reaction.etaOverK, 2), "");
    r.Row("k (wave number) [1/fm]", F(reaction.k, 2), "");
    r.End();

    r.Section("Grazing Angle (deg)");
    r.Row("Center-of-mass system", F(reaction.thetaGr, 2), "");
    r.Row("Laboratory system", F(ElasticLabAngle(reaction, reaction.thetaGr), 2), "");
    r.End();

    r.Section("Compound excitation energy (MeV)",
              "<em><font size=2> pay attention : the compound may be do not exist at these momenta</font></em><BR>");
    // The higher of the two maximum momenta is used for the last row, so the excitation energy
    // there belongs to the outermost wave listed.
    const double Ltop = m.lr > m.lgr ? m.lr : m.lgr;
    r.Row(" @ L=0", F(reaction.ExcitationAfterRotation(0), 2), "");
    r.Row(" @ L(Bfis=0)=" + QString::number(m.lvanish), F(reaction.ExcitationAfterRotation(m.lvanish), 2), "");
    r.Row(" @ Lcritical=" + QString::number(m.lcrit), F(reaction.ExcitationAfterRotation(m.lcrit), 2), "");
    r.Row(" @ Ldirect=" + QString::number(m.ldir), F(reaction.ExcitationAfterRotation(m.ldir), 2), "");
    r.Row(" @ Lmaximum =" + F(Ltop, 1), F(reaction.ExcitationAfterRotation(Ltop), 2), "");
    r.End();
    return r.text;
}
