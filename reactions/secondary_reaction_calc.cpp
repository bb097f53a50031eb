// The computation of the secondary-reaction factors in the production target
// and the report of the nuclei that contribute to one fragment.
#include "reactions/secondary_reactions.h"

#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nucleardata/chart_maps.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/fragment_cross_sections.h"
#include "reactions/fusion.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"
#include "reactions/secondary_reaction_views.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// What the secondary steps of one computation share: the calculator, the
// model of the secondary cross sections, the beam (which takes each parent's
// nucleus in turn) and the filter of the parent-daughter steps.
struct SecondaryStepContext
{
    // The calculator and the filter are borrowed from Calculate, whose locals they are, so a
    // context must not outlive that call.
    ProductionCS *calculator = nullptr;
    int model = 1;
    // Index of the entry whose nucleus Projectile now holds. -1 matches no entry, so the first
    // cross section asked for sets the beam.
    int parentIndex = -1;
    const ReactionFilter *filter = nullptr; // null: every step
    int beamZ = 0, beamN = 0;
};

// Gives the cross section for parent u turning into daughter i. The calculator takes its
// projectile from the global beam, so the parent is written into Projectile first;
// CalculationGuard holds the copy that brings the real beam back.
double SecondaryStepCS(const std::vector<SecondaryReactionEntry> &entries, int u, int i, void *data)
{
    auto &context = *static_cast<SecondaryStepContext *>(data);
    // Projectile is rewritten only when the parent changes, which keeps a run over many daughters
    // of one parent cheap. Code that changes Projectile between two steps must also reset
    // parentIndex, or the next cross section is computed for the wrong parent.
    if (context.parentIndex != u) {
        Projectile->Set(entries[u].Z, entries[u].N, entries[u].Z);
        context.parentIndex = u;
    }
    const SecondaryReactionEntry &e = entries[i];
    // The calculator wants the mass number, not N: Z 20 with N 28 is passed as 20 and 48.
    return context.calculator->CrossSection(e.Z, e.Z + e.N, context.model, false);
}

// Judges a step rather than a nucleus: the daughter i takes the fragment's place in the filter,
// the parent u is the nucleus tested, and the mode is that of type 1.
bool SecondaryStepAccepted(const SecondaryReactionEntry &u, const SecondaryReactionEntry &i, void *data)
{
    const auto &context = *static_cast<const SecondaryStepContext *>(data);
    return !context.filter ||
           PassesReactionFilter(*context.filter, u.Z, u.N, context.beamZ, context.beamN, i.Z, i.N, 1);
}

// Restores the target's material, the beam and the busy count, and closes
// the gauge, however the computation ends.
struct CalculationGuard
{
    // Not owned. The guard is declared before the local target copy and so is destroyed after it;
    // at that moment the block may still point to the dead copy, and the destructor only
    // overwrites the pointer without reading through it.
    Compound *savedMaterial = nullptr;
    // A full copy, because the steps overwrite the beam in place.
    Cproj savedBeam;
    std::unique_ptr<ProgressGauge> gauge;

    // Reads TargetBlock at once, so the null checks in Calculate have to come before a guard is
    // made.
    explicit CalculationGuard(const Cproj &beam) : savedMaterial(TargetBlock->material), savedBeam(beam)
    {
        ++CrossSectionBusyCount;
    }
    ~CalculationGuard()
    {
        RestoreBeam();
        TargetBlock->material = savedMaterial;
        if (gauge) gauge->Stop();
        --CrossSectionBusyCount;
    }
    // May be called more than once: Calculate calls it before storing the factors and the
    // destructor calls it again.
    void RestoreBeam() { *Projectile = savedBeam; }
    // Moves the gauge; false once its Cancel was pressed.
    bool Gauge(int value)
    {
        // With no gauge the answer is always true, so a run without a window can be stopped only
        // through the stop flag.
        if (!gauge) return true;
        gauge->SetValue(value);
        return !gauge->Cancelled();
    }
};

// A tiny first point (the first step too thin for a two-step product) is
// replaced by the exponential extrapolation of points 2 and 3.
void RepairFirstPoint(distribution &d)
{
    // Point 3 is read below, hence at least three intervals. The point is left alone when it
    // exceeds 1e-10 of point 2, and also when point 2 is zero or not a number.
    if (d.n < 3 || !(d.values[2] > 0) || d.values[1] > 1e-10 * d.values[2]) return;
    if (d.values[3] > 0) {
        // A straight line in the logarithm gives v2 * v2 / v3: with 1e-6 at point 2 and 4e-6 at
        // point 3, point 1 becomes 2.5e-7.
        const double l2 = std::log(d.values[2]), l3 = std::log(d.values[3]);
        d.values[1] = std::max(std::exp(l2 - (l3 - l2)), 0.0);
    } else {
        d.values[1] = 0;
    }
    // The value was written directly into the array, so the statistics have to be taken anew.
    d.ResetStatistics();
}

} // namespace

// Returns 0 when a needed global is missing, -1 when stopped, and otherwise the size of the
// searched Z-N rectangle; the number of nuclei really taken goes to count. Type 1 takes a factor
// for each nucleus of the rectangle and is the only one to use start and fragment. The others take
// a factor only for the current fragment, and type 2 also writes the report.
int SecondaryReactionCache::Calculate(QObject *parent, const Compound &material, int type, int &count,
                                      const Celement *start, const Celement *fragment)
{
    count = 0;
    if (!TargetBlock || !TargetBlock->material || !Projectile || !OptionsRecord || !CurrentFragment) return 0;
    // 1. Busy, gauge.
    CalculationGuard guard(*Projectile);
    guard.gauge.reset(Gui().NewProgressGauge());
    if (guard.gauge) {
        const int sign = SecondaryCacheSelector == 1 ? -1 : 1;
        guard.gauge->Start("Secondary reactions", "", 0, 100, 300 * sign, 200 * sign);
    }
    bool stopped = false;

    // 2. Work distributions with H intervals.
    const int NP = SecondaryReactionPoints;
    // 32 points give 16 intervals. The lower limit of 1 keeps the division by H below valid for 0
    // or 1 points.
    const int H = std::max(NP / 2, 1);
    // The outputs are written at indices 0 to H, so they are built again whenever their interval
    // count differs from H.
    if (!FragmentOutput[0] || FragmentOutput[0]->n != H) {
        ReleaseSecondaryReactionWork(false);
        InitSecondaryReactionWork(false);
    }

    // 3. The given material in the target, at the (extended) thickness.
    Compound inTarget(material);
    // The block points to a local copy, so the thickness can be changed without touching the
    // caller's material. The pointer has to be put back before the copy goes out of scope.
    TargetBlock->material = &inTarget;
    double g = BlockThickness(TargetBlock);
    // A target without thickness gets a tiny one, so that the step and the range of the
    // distributions do not shrink to zero.
    if (g <= 0) {
        inTarget.SetThickness(1e-5, 0);
        g = 1e-5;
    }
    // Type 2 reports what leaves the real target and keeps its thickness. The other types compute
    // further than the target: with 32 points a thickness of 100 becomes 132.25.
    if (type != 2) {
        g *= ThicknessExtensionFactor(NP);
        inTarget.SetThickness(g, 3);
    }

    // 4. Key; the step in atoms per mb; the mean beam energy.
    Revalidate();
    // Must follow the thickness change, since it divides the atoms of the final layer into H equal
    // steps.
    const double J = inTarget.AtomsPerMillibarn() / H;
    const double E0 = Projectile->energy;
    // Mean of entrance and exit energy, used for all reaction cross sections: 140 in and 100 out
    // give 120. For a beam that stops, the exit counts as 0 and the mean is half the entrance
    // energy.
    const double Eb = (E0 + std::max(0.0, Projectile->EnergyAfter(E0, inTarget, g))) / 2;
    // The outputs share the range 0 to g, so index c stands for the depth after c steps. Clearing
    // them removes the previous run, which matters when the fragment is not found and nothing is
    // recorded for it.
    for (int k = 0; k < SecondaryWorkCount; ++k) {
        FragmentOutput[k]->SetRange(0, g);
        AllNucleiOutput[k]->SetRange(0, g);
        FragmentOutput[k]->Clear();
        AllNucleiOutput[k]->Clear();
    }
    if (!guard.Gauge(2)) stopped = true;

    // 5. The candidate rectangle.
    const int mechanism = OptionsRecord->Reaction;
    const int Zb = Projectile->Z, Nb = Projectile->N;
    // Fragmentation also admits products slightly above the beam, up to one proton and two
    // neutrons more; with the other mechanisms the beam is the upper corner.
    int Zmax = mechanism == 0 ? Zb + 1 : Zb;
    int Nmax = mechanism == 0 ? Nb + 2 : Nb;
    const ReactionFilter &filter = mechanism == 0 ? FragmentationReactionFilter : FissionReactionFilter;
    const Celement &target = type == 1 && fragment ? *fragment : *CurrentFragment;
    int Zlow, Nlow;
    // The rectangle must hold the beam, the start nucleus and the fragment, whichever is heavier.
    // Its lower edge lies one below the lightest of them, but not under Z 1 or N 0: Z values of
    // 36, 34 and 20 give Zlow 19.
    if (type == 1) {
        const Celement &upper = start ? *start : static_cast<const Celement &>(guard.savedBeam);
        Zmax = std::max(Zmax, upper.Z);
        Nmax = std::max(Nmax, upper.N);
        Zlow = std::max(1, std::min({Zb, upper.Z, target.Z}) - 1);
        Nlow = std::max(0, std::min({Nb, upper.N, target.N}) - 1);
    } else {
        Zlow = std::max(1, std::min(Zb, target.Z) - 1);
        Nlow = std::max(0, std::min(Nb, target.N) - 1);
    }
    // The limit can only go down here, so a lower one set before stays in force.
    LastZToCalculate = std::min(LastZToCalculate, Zlow);
    if (!stopped && !guard.Gauge(5)) stopped = true;

    // 6.-8. The beam first, then the candidates from the heaviest down.
    std::vector<SecondaryReactionEntry> entries;
    std::vector<char> marked;
    std::vector<double> sigmaDirect;
    // Stays -1 when the fragment is not among the entries; its outputs are then left cleared.
    int fragmentIndex = -1;
    ProductionCS calculator(parent);
    SecondaryStepContext context;
    context.calculator = &calculator;
    // The models of the window's list, in the numbering of the production
    // cross sections: EPAX 1.00, EPAX 2.15, EPAX 3.1a and FRACS.
    static const int productionModels[SecondaryCrossSectionCount] = {1, 2, 4, 5};
    const int sr = OptionsRecord->CrossSectionSR;
    // A selection outside the list falls back to the first model instead of reading past the
    // table.
    context.model = sr >= 0 && sr < SecondaryCrossSectionCount ? productionModels[sr] : 1;
    // Type 1 admits the whole rectangle as candidates and filters the single steps instead. The
    // other types have filtered their candidates already, so each step is open to them.
    context.filter = type == 1 ? &filter : nullptr;
    context.beamZ = Zb;
    context.beamN = Nb;
    {
        SecondaryReactionEntry beam;
        beam.Z = Zb;
        beam.N = Nb;
        beam.R = ReactionCSInMaterial(*Projectile, inTarget, Eb);
        // All outputs are counted per beam particle, so the beam starts at 1.
        beam.T = beam.B = beam.P = 1;
        entries.push_back(beam);
        marked.push_back(type == 1);
        if (target.Z == Zb && target.N == Nb) fragmentIndex = 0;
    }
    if (!stopped && !guard.Gauge(7)) stopped = true;
    // Going down in Z and then in N puts a nucleus behind those of higher Z, and behind those of
    // equal Z and higher N.
    for (int Z = Zmax; Z >= Zlow && !stopped; --Z) {
        for (int N = Nmax; N >= Nlow; --N) {
            if (DecayModeCode(Z, N) <= 0) continue;
            // With type 1 there is no single fragment to draw the filter around, so the test is
            // left to SecondaryStepAccepted.
            if (type != 1 && !PassesReactionFilter(filter, Z, N, Zb, Nb, target.Z, target.N, type)) continue;
            // The beam is already entry 0; a second entry would count it twice.
            if (Z == Zb && N == Nb) continue;
            // Asked for each nucleus, so a stop need not wait for the whole rectangle. The break
            // leaves only the N loop; the flag in the outer condition ends the Z loop.
            if (StopRequested()) {
                stopped = true;
                break;
            }
            Celement nucleus(Z, N);
            double sigma = 0, stripper = -7711;
            // Projectile must still be the real beam here. This holds because the steps that
            // replace it start only after all candidates are collected.
            FragmentProductionCS(sigma, stripper, &nucleus);
            SecondaryReactionEntry e;
            e.Z = Z;
            e.N = N;
            e.SigmaDirect = std::max(0.0, sigma);
            // For mechanisms 4 to 6 Sigma takes the nucleus's abrasion-fission total, while
            // SigmaDirect keeps the production cross section; otherwise the two are equal.
            e.Sigma = mechanism >= 4 && mechanism <= 6 ? nucleus.AbrasionFissionTotalCS() : e.SigmaDirect;
            e.R = ReactionCSInMaterial(nucleus, inTarget, Eb);
            const bool isFragment = Z == target.Z && N == target.N;
            // Taken before the push, when the size is still the index the new entry will get.
            if (isFragment) fragmentIndex = int(entries.size());
            entries.push_back(e);
            marked.push_back(type == 1 || isFragment);
        }
    }
    count = int(entries.size());
    if (!stopped && !guard.Gauge(10)) stopped = true;

    // 9. Factor distributions; the outputs at zero thickness.
    std::vector<std::unique_ptr<distribution>> factor(entries.size());
    // Only marked nuclei get a distribution; for the rest the pointer stays null, and the later
    // loops skip them on that. The factor starts at 1, as no secondary reaction has happened at
    // zero depth.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!marked[i]) continue;
        factor[i] = std::make_unique<distribution>(0, g, H, "trans", "***");
        factor[i]->Clear();
        factor[i]->values[0] = 1;
    }
    // Writes column c of the outputs from the present state of the entries: total, primary,
    // secondary, lost and uncorrected, in this order, which the report relies on. The sums run
    // over all nuclei, the other set holds the fragment alone, and negative results are cut to 0.
    const auto record = [&](int c) {
        double sums[SecondaryWorkCount] = {0, 0, 0, 0, 0};
        for (const SecondaryReactionEntry &e : entries) {
            sums[0] += e.T;
            sums[1] += e.B;
            sums[2] += e.S;
            sums[3] += e.D + e.L;
            sums[4] += e.P;
        }
        for (int k = 0; k < SecondaryWorkCount; ++k) AllNucleiOutput[k]->values[c] = std::max(sums[k], 0.0);
        if (fragmentIndex >= 0) {
            const SecondaryReactionEntry &f = entries[fragmentIndex];
            const double values[SecondaryWorkCount] = {f.T, f.B, f.S, f.D + f.L, f.P};
            for (int k = 0; k < SecondaryWorkCount; ++k)
                FragmentOutput[k]->values[c] = std::max(values[k], 0.0);
        }
    };
    record(0);
    // Sets the sums at zero depth exactly: everything is still beam, so total, primary and
    // uncorrected are 1, secondary and lost 0.
    for (int k = 0; k < SecondaryWorkCount; ++k) AllNucleiOutput[k]->values[0] = k == 2 || k == 3 ? 0 : 1;

    // 10. Through the target, one thickness step after another.
    if (NP > 1) {
        for (int c = 1; c <= H && !stopped; ++c) {
            // The steps fill the gauge from 10 to 100: with 16 steps, step 8 shows 55.
            if (!guard.Gauge(10 + 90 * c / H)) {
                stopped = true;
                break;
            }
            // Gets the depth reached and the step length, both in atoms per mb. The stop flag goes
            // along so that a long step can be broken off inside; a false return is handled as a
            // stop, and that step is not recorded.
            if (!AdvanceSecondaryReactions(entries, c * J, J, fragmentIndex, SecondaryStepCS,
                                           SecondaryStepAccepted, &context, &StopFlag)) {
                stopped = true;
                break;
            }
            // The entries now hold the state after step c, so outputs and factors both go to index
            // c.
            record(c);
            for (size_t i = 0; i < entries.size(); ++i)
                if (factor[i]) factor[i]->values[c] = SecondaryEnhancement(entries[i], int(i));
        }
    }
    for (int k = 0; k < SecondaryWorkCount; ++k) {
        FragmentOutput[k]->ResetStatistics();
        AllNucleiOutput[k]->ResetStatistics();
    }

    // 11. The beam back; the factors stored while the computed target is in place.
    guard.RestoreBeam();
    // Nothing is stored after a stop, since the factors would be complete only up to the step
    // reached.
    if (!stopped) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!factor[i]) continue;
            factor[i]->ResetStatistics();
            Store(Celement(entries[i].Z, entries[i].N), *factor[i]);
        }
    }
    // Done here and not left to the guard, because the report below reads the block's material.
    TargetBlock->material = guard.savedMaterial;
    guard.Gauge(100);

    // 12. The fragment's outputs; the report.
    if (type != 1 && count > 0 && !stopped) {
        for (distribution *d : FragmentOutput) RepairFirstPoint(*d);
        if (type == 2) {
            // Built anew on each run. The crossSection field of a row carries the contribution F
            // here, not a cross section in mb.
            ContributionList.clear();
            std::vector<int> Zs, Ns;
            std::vector<double> F, T, P, relation;
            for (const SecondaryReactionEntry &e : entries) {
                Ccross row(Celement(e.Z, e.N), 0);
                row.crossSection = e.F;
                row.error = 0;
                ContributionList.push_back(row);
                Zs.push_back(e.Z);
                Ns.push_back(e.N);
                F.push_back(e.F);
                T.push_back(e.T);
                P.push_back(e.P);
                // The floor prevents a division by zero when no primary fragments are left.
                relation.push_back(e.T / std::max(1e-99, e.B));
            }
            // The target is back to its own material: the report names it.
            WriteContributionReport(count, Ns.data(), Zs.data(), F.data(), T.data(), P.data(),
                                    relation.data());
        }
    }

    // 13. A stopped computation leaves nothing behind and the stop raised.
    if (stopped) {
        // Cancel on the gauge sets only the local flag, so the global one is raised here for the
        // callers too. The guard still restores beam and target on this return.
        StopFlag = 1;
        MakeBad();
        return -1;
    }
    return (Zmax - Zlow + 1) * (Nmax - Nlow + 1);
}

namespace {

// One of the three eight-character fields of a report row.
std::string Field(const char *format, double value)
{
    // The width in the format is a minimum: a longer number is not cut and would shift the
    // columns.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Eight characters wide like the numbers it stands in for, so the columns stay aligned.
const char *const DottedField = "   ..   ";
const char *const RuleLine = "============================================================================\n";

std::string UncorrectedField(double p)
{
    if (p <= 0) return "       0";
    // A three-digit exponent costs one decimal to stay at eight characters: 1.00e-50 but 1.0e-120.
    return Field(p <= 1e-100 ? "%8.1e" : "%8.2e", p);
}

// Column B/C. Below 1e-130 the uncorrected output counts as none and dots replace the quotient.
// Ratios above 1 print plainly, as 1.25, smaller ones with an exponent, as 5.00e-01.
std::string RatioField(double t, double p)
{
    if (p < 1e-130) return DottedField;
    const double ratio = t / p;
    return Field(ratio > 1 ? "%8.3g" : "%8.2e", ratio);
}

std::string RelationField(double relation, double p)
{
    if (!(relation > 0) || p < 1e-130) return DottedField;
    // Three decimals fit eight characters only up to four digits before the point, hence the limit
    // of 10000; values below 1 take the exponent form to keep their digits.
    return Field(relation >= 1 && relation < 10000 ? "%8.3f" : "%8.2e", relation);
}

} // namespace

// Writes one row per contributing nucleus and then the fragment's output at the target exit. The
// arrays run in parallel with count elements each, and N comes before Z in the argument list. The
// closing part reads FragmentOutput, so it must still hold the same computation. Returns 0 when
// the file cannot be opened, else 1; an existing report is overwritten.
int WriteContributionReport(int count, const int *N, const int *Z, const double *contribution,
                            const double *total, const double *uncorrected, const double *relation)
{
    const QString path = QDir(WorkDir).filePath("contribution.txt");
    FILE *out = std::fopen(QDir::toNativeSeparators(path).toLocal8Bit().constData(), "wt");
    if (!out) return 0;
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    std::fprintf(out, "   WAVO++ CALCULATIONS  %s\n\n", "Version 14.21.03");
    std::fprintf(out, "Date : %d/%d/%d    Time : %2d:%02d:%02d\n\n", date.month(), date.day(), date.year(),
                 time.hour(), time.minute(), time.second());
    if (Projectile) {
        const std::string name = Projectile->Celement::GetName(2);
        std::fprintf(out, "    Projectile : %s at %g MeV/u\n", name.c_str(), Projectile->energy);
    }
    if (TargetBlock && TargetBlock->material) {
        Compound &target = *TargetBlock->material;
        const QByteArray label = target.Label(0, false).toLocal8Bit();
        std::fprintf(out, "    Target     : %s Thickness : %-6g mg/cm2 (%-6g microns)\n", label.constData(),
                     target.Thickness(3), target.Thickness(2));
    }
    // Without a current fragment the report falls back to Z 16, N 26, so the heading can still be
    // written.
    const Celement fragment = CurrentFragment ? Celement(*CurrentFragment) : Celement(16, 26);
    const std::string fragmentName = fragment.GetName(0);
    std::fprintf(out, "    Settings calculated on %s\n", fragmentName.c_str());
    // The model is stored from 0 and printed from 1; 0 therefore means that there are no options.
    std::fprintf(out, "    Methods: EPAX Cross Section=%d     NP=%i\n",
                 OptionsRecord ? OptionsRecord->CrossSectionSR + 1 : 0, int(DistributionPointCount));
    std::fprintf(out, "\n\n%s", RuleLine);
    std::fprintf(out, "          CONTRIBUTION OF SECONDARY REACTIONS  in output of %s\n\n",
                 fragmentName.c_str());
    std::fprintf(out, "%s", RuleLine);
    const std::string symbol = fragment.GetName(7, true);
    std::fprintf(out, "     |   |   |      A      |      B     |      C     |    B/C   | relation |\n");
    std::fprintf(out, " A El| Z | N |contribution | fragment   |   output   |          |  TOTAL / |\n");
    std::fprintf(out, "     |   |   |from fragment|output with |  without   |          |  PRIMARY |\n");
    std::fprintf(out, "     |   |   | into %3d%2s  |second.react|corrections |          |   after  |\n",
                 fragment.A, symbol.c_str());
    std::fprintf(out, "     |   |   | w/out loss  |   & loss   |   & loss   |          |  target  |\n");
    std::fprintf(out, "%s", RuleLine);
    for (int k = 0; k < count; ++k) {
        // Nuclei that add nothing to the fragment are left out, as is a value that is not a
        // number, so there may be fewer rows than count.
        if (!(contribution[k] > 0)) continue;
        const Celement nucleus(Z[k], N[k]);
        const std::string element = nucleus.GetName(7, true);
        std::fprintf(out, "%3d%2s|%3d|%3d|   %.2e  |   %.2e |  %s  | %s | %s |\n", nucleus.A, element.c_str(),
                     Z[k], N[k], contribution[k], total[k], UncorrectedField(uncorrected[k]).c_str(),
                     RatioField(total[k], uncorrected[k]).c_str(),
                     RelationField(relation[k], uncorrected[k]).c_str());
    }
    std::fprintf(out, "%s", RuleLine);
    std::fprintf(out, "\n Characteristics of fragment output (%3d%s) after target\n\n", fragment.A,
                 symbol.c_str());
    double last[SecondaryWorkCount] = {0, 0, 0, 0, 0};
    // The last point is the exit of the target. A distribution that does not exist leaves its 0.
    for (int k = 0; k < SecondaryWorkCount; ++k)
        if (FragmentOutput[k]) last[k] = FragmentOutput[k]->values[FragmentOutput[k]->n];
    std::fprintf(out, "Total output                %.2e\n", last[0]);
    std::fprintf(out, "Primary fragments output    %.2e\n", last[1]);
    std::fprintf(out, "Secondary fragments output  %.2e\n", last[2]);
    std::fprintf(out, "Lost fragments              %.2e\n", last[3]);
    std::fprintf(out, "Output without corrections  %.2e\n", last[4]);
    // -777 marks a quotient whose divisor is practically zero.
    std::fprintf(out, "B/C                         %.2e\n", last[4] < 1e-130 ? -777.0 : last[0] / last[4]);
    std::fprintf(out, "Totat Output/ Primary       %.2e\n", last[1] < 1e-130 ? -777.0 : last[0] / last[1]);
    std::fclose(out);
    return 1;
}
