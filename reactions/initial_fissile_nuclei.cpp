#include "reactions/initial_fissile_nuclei.h"

#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nuclei/kinematics.h"
#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_cs.h"
#include "reactions/fission_drivers.h"
#include "reactions/initial_fissile_nuclei_files.h"
#include "reactions/reaction_product_map.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cmath>

// IFNSearch does not read this 0/1 switch but its own points field, which holds 1 or 3, so a
// caller has to translate one into the other.
int IFNPointsMode = 0;
int IFNStatisticsMode = 2;
bool IFNDetailedOutput = false;
bool IFNWriteLog = true;
bool IFNPlotEachRun = true;
bool IFNCoulombChannel = true;
QString ZNListFileName;

std::function<void(EvaporationCascade &)> IFNCascadeStandIn;

namespace {

constexpr double SpeedOfLight = 29.9792458; // cm/ns

// One point per entry on [0, 1]; the entries set the abscissae.
distribution2 *PerEntry(int entries)
{
    // The third argument counts intervals, one fewer than the points; a single entry still needs
    // one interval.
    return new distribution2(0, 1, std::max(1, entries - 1));
}

void SetPoint(distribution2 &d, int i, double x, double value)
{
    // The abscissae follow entry order and are not sorted here.
    d.SetX(i, x);
    d.values[i] = std::max(0.0, value);
    d.ResetStatistics();
}

} // namespace

double NodeFissionCS(const AbraAbla &node)
{
    return node.OutgoingCS[ChannelFission];
}

IFN_element::IFN_element(const AbraAbla &node)
    : IFN_element(node, NodeFissionCS(node), node.MeanExcit, node.SigmaExcit)
{
}

IFN_element::IFN_element(const Celement &nucleus, double cs, double E, double width)
    : AF_FissileNucleus(nucleus, cs, E, 1.0), excitation(E), sigma(width), channelCS(cs)
{
}

void IFNFissionModel::Calculate(IFN_element &entry, const Celement &finalFragment, double beamEnergy)
{
    const int Zff = finalFragment.Z, Nff = finalFragment.N;
    FissionCS fission(entry, 5);
    // The base part of the entry was built with the node's full cross section and mean excitation,
    // and MakeEntries changes only the entry's own fields. Weight and excitation are therefore set
    // from those fields, or the three points of a nucleus would not differ.
    fission.SetWeight(entry.channelCS, false);
    fission.SetExcitation(entry.excitation, true);
    fission.CalculateIfNeeded(Zff, Zff + 2);
    entry.finalCS = fission.FragmentCS(Zff, Nff, false);
    // Written as a negated comparison so that NaN also ends here as 0. The remaining result fields
    // then keep the values they had, and Smooth and Statistics skip the entry.
    if (!(entry.finalCS > 0)) {
        entry.finalCS = 0;
        return;
    }
    double Eff = 0, Epartner = 0;
    fission.Model().FragmentExcitation(finalFragment, &Eff, &Epartner);
    entry.excitationIFF = Eff;
    entry.dA = fission.Table(FissileNucleus::FinalMassLoss).Value(Zff, Nff, false);
    entry.dN = fission.Table(FissileNucleus::FinalNeutronLoss).Value(Zff, Nff, false);
    entry.dZ = IFNEmittedProtons(entry.dA, entry.dN);
    Celement P(finalFragment), Q(finalFragment);
    double e1 = 0, e2 = 0, w1 = 0, w2 = 0;
    const double k = FissionFragmentKinematics(finalFragment, beamEnergy, entry.excitation, P, Q, e1, e2, w1, w2,
                                               fission);
    // The kinematics signal a solution by a positive k; otherwise 0 stands for no velocity, which
    // Smooth leaves out. A beta of 0.04 gives 1.199 cm/ns.
    entry.vcm = k > 0 ? BetaFromEnergy(w1) * SpeedOfLight : 0;
}

namespace {
// Not owned: an installed model has to outlive its use here, or be replaced by null before it is
// destroyed.
IFNEntryModel *InstalledModel = nullptr;
}

IFNEntryModel &ActiveIFNEntryModel()
{
    static IFNFissionModel fission;
    return InstalledModel ? *InstalledModel : fission;
}

void InstallIFNEntryModel(IFNEntryModel *model)
{
    InstalledModel = model;
}

namespace {
// distribution2 hides the side widths of its base with its own (over its abscissae).
template <class D> IFNStatistic StatisticOf(D &d, int mode)
{
    // Mode 0 gives one symmetric width; the other modes give separate left and right widths and
    // return the centre through the pointer argument, the left call coming first.
    IFNStatistic s;
    if (mode == 0) {
        s.centre = d.Mean();
        s.lower = s.upper = d.Sigma();
        return s;
    }
    s.lower = d.LeftWidth(mode, &s.centre);
    s.upper = d.RightWidth(3, &s.centre);
    return s;
}
} // namespace

IFNStatistic IFNStatisticOf(distribution &d, int mode)
{
    return StatisticOf(d, mode);
}

// A separate overload is needed because the widths are not reached through the base type: passed
// as a plain distribution, the same object would be measured without its own abscissae.
IFNStatistic IFNStatisticOf(distribution2 &d, int mode)
{
    return StatisticOf(d, mode);
}

IFNSearch::IFNSearch() = default;

// Defined here, where EvaporationCascade is a complete type; the header only declares it, and
// unique_ptr cannot delete an incomplete type.
IFNSearch::~IFNSearch()
{
    FreeIFNElements();
}

void IFNSearch::Calculate1(QObject *parent, const Celement &projectile, bool coulombChannel)
{
    // Replaces the cascade of an earlier step I, so node pointers taken from that one become
    // invalid. Entries and results of an earlier step II stay until Calculate2 or FreeIFNElements
    // drops them.
    cascade = std::make_unique<EvaporationCascade>();
    coulombIntegral = 0;
    coulomb = IFNStatistic();
    if (IFNCascadeStandIn) {
        IFNCascadeStandIn(*cascade);
    } else {
        Celement beam(projectile.Z, projectile.N);
        cascade->Run(parent, beam, 0, 0, false, Zstop, false, false, false, 10.0, 20.0, 1.0, 0, QString(),
                     QString(), QString(), &finalFragment, 0);
        // A stop raised during the cascade ends here and does not carry over into the
        // electromagnetic channel; the nodes present are still counted.
        StopFlag = 0;
        if (coulombChannel) {
            distribution2 d(2, 70, 32);
            FissionProbabilityVsExcitation(nullptr, d, beamEnergy, 70);
            const double I = d.Integral();
            double c = 0;
            const double l = d.LeftWidth(2, &c);
            const double r = d.RightWidth(3, &c);
            AddCoulombChannel(projectile.Z, projectile.N, I, c, l, r);
        }
    }
    CountFissileNuclei();
}

bool IFNSearch::AddCoulombChannel(int Z, int N, double integral, double centre, double lower, double upper)
{
    if (!cascade) return false;
    // Kept before the node is added, so the integral and widths remain readable even when the
    // cascade refuses the nucleus.
    coulombIntegral = integral;
    coulomb = {centre, lower, upper};
    if (!cascade->AddNucleus(Z, N, centre - lower, centre + upper, integral, 0)) return false;
    // Relies on AddNucleus having placed the new node at the tail. With centre 14, lower 3 and
    // upper 5 MeV the node spans 11 to 19 MeV, but its single width becomes the lower one, 3.
    AbraAbla *node = cascade->Tail;
    node->OutgoingCS[ChannelFission] = integral;
    node->MeanExcit = centre;
    node->SigmaExcit = lower;
    return true;
}

bool IFNSearch::IsUsed(const AbraAbla &node) const
{
    const double cs = NodeFissionCS(node);
    // N equal to Nstop passes, a cross section equal to the threshold does not. The test against 0
    // keeps empty channels out even with a threshold of 0 or below.
    return cs > 0 && node.N >= Nstop && cs > threshold;
}

int IFNSearch::CountFissileNuclei()
{
    fissileCount = usedCount = entryCount = 0;
    regionCS = workEstimate = 0;
    if (!cascade) return 0;
    for (const AbraAbla *node = cascade->Head; node; node = node->Next) {
        const double cs = NodeFissionCS(*node);
        if (cs > 0) {
            // Summed before the cuts, so regionCS and fissileCount describe the whole cascade,
            // while usedCount and workEstimate cover only the nuclei that pass.
            regionCS += cs;
            ++fissileCount;
            if (IsUsed(*node)) {
                ++usedCount;
                // The time for one entry is taken to grow with the square of its excitation.
                // Nuclei at 30 and 40 MeV give 900 + 1600 = 2500, or 7500 with three points;
                // Calculate2 uses this for the remaining time.
                workEstimate += node->MeanExcit * node->MeanExcit;
            }
        }
        if (fissileCount > cascade->NodeCount) break;
    }
    if (points == 3) workEstimate *= 3;
    entryCount = usedCount * points;
    return usedCount;
}

std::vector<IFN_element> IFNSearch::MakeEntries() const
{
    std::vector<IFN_element> made;
    if (!cascade) return made;
    for (const AbraAbla *node = cascade->Head; node; node = node->Next) {
        if (!IsUsed(*node)) continue;
        if (points != 3) {
            made.emplace_back(*node);
            continue;
        }
        // The weights add up to 1, so the channel cross section is shared out and not changed. The
        // spread is nearly kept too: in units of sigma squared the side points give 0.434 and the
        // point width 0.572, together 1.006.
        static const double factor[3] = {IFNCentreWeight, IFNSideWeight, IFNSideWeight};
        static const double offset[3] = {0, -IFNSideOffset, IFNSideOffset};
        for (int j = 0; j < 3; ++j) {
            IFN_element e(*node);
            e.point = j;
            e.channelCS *= factor[j];
            // Has to come before sigma is narrowed, since the offset is in units of the full
            // width. A node with 2 mb at 40 MeV and sigma 10 gives 1.374 mb at 40 and 0.313 mb
            // each at 28.225 and 51.775 MeV, all with width 7.56.
            e.excitation += offset[j] * e.sigma;
            e.sigma *= IFNPointWidthFactor;
            made.push_back(e);
        }
    }
    return made;
}

void IFNSearch::FreeIFNElements()
{
    // Clears the entries and densities only; stats, finalTotal and the cascade keep their values.
    entries.clear();
    entriesMade = 0;
    for (auto &r : results) r.reset();
}

IFNRunEnd IFNSearch::Calculate2(IFNEntryModel &model, ProgressGauge *gauge, const QString &resultPath)
{
    // usedCount dates from the last CountFissileNuclei, whereas MakeEntries applies the cuts as
    // they are now, so the count must be renewed after a cut changes.
    if (!cascade || usedCount < 1 || usedCount > IFNMaxNucleiUsed) return IFNRunEnd::NotRun;
    QFile resultFile(resultPath);
    const bool writeResult = !resultPath.isEmpty();
    if (writeResult) {
        // Opened before anything is freed, so a failure leaves the previous entries, densities and
        // statistics in place.
        if (!resultFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return IFNRunEnd::ResultFileError;
        WriteIFNResultHeader(resultFile);
    }
    FreeIFNElements();
    entries = MakeEntries();
    const int count = static_cast<int>(entries.size());
    for (int r = 0; r < IFNResultCount; ++r) results[r] = std::make_unique<distribution>(0, 1, 300);
    finalTotal = 0;

    if (gauge) gauge->Start("Initial Fissile Nuclei Search", "Initialization", 0, count, 350, 200);
    QElapsedTimer clock;
    clock.start();
    StopFlag = 0;
    double doneWork = 0;
    for (int i = 0; i < count; ++i) {
        IFN_element &e = entries[i];
        if (gauge) {
            QString label = QString::fromLatin1(e.GetName(0));
            if (i > 0) {
                // Adds the entry just finished, so doneWork covers entries 0 to i - 1.
                doneWork += entries[i - 1].excitation * entries[i - 1].excitation;
                const double elapsed = clock.elapsed() / 1000.0;
                // Seconds per unit of work. With an estimate of 2500 and a first entry of 900 done
                // in 9 s, the rate is 0.01 and 1600 units remain, shown as 00:00:16. The test
                // avoids dividing by a sum near 0.
                const double rate = doneWork > 1 ? elapsed / doneWork : elapsed;
                const double x = rate * (workEstimate - doneWork);
                long h = 0, m = 0, s = 0;
                // The estimate uses mean excitations, so with side points the work done can exceed
                // it; the label then shows zero time.
                if (x > 0) {
                    h = long(x / 3600);
                    m = long((x - 3600.0 * h) / 60);
                    s = long(std::fmod(x, 60.0));
                }
                label += QString::asprintf(": remains %02ld:%02ld:%02ld", h, m, s);
            }
            gauge->SetLabelText(label);
            gauge->SetValue(i);
            gauge->CheckCancel();
        }
        // After a stop the loop runs on without the model, giving the remaining entries 0. What
        // was calculated before still counts in finalTotal, the densities and the statistics.
        if (StopFlag) {
            e.finalCS = 0;
            continue;
        }
        model.Calculate(e, finalFragment, beamEnergy);
        if (!(e.finalCS > 0)) {
            e.finalCS = 0;
            continue;
        }
        finalTotal += e.finalCS;
        // Rows carry the entry's index, so entries without a result leave gaps in the numbering.
        if (writeResult) WriteIFNResultRow(resultFile, i, e);
    }
    entriesMade = count;
    if (gauge) gauge->Stop();
    StopFlag = 0;
    if (writeResult) resultFile.close();
    elapsedSeconds = clock.elapsed() / 1000.0;

    // Cleared first, so a run in which no entry reaches the final fragment reports zeros and not
    // the statistics of the run before.
    for (IFNStatistic &s : stats) s = IFNStatistic();
    if (finalTotal > 0) {
        Smooth();
        Statistics();
    }
    return IFNRunEnd::Done;
}

void IFNSearch::Smooth()
{
    const int count = static_cast<int>(entries.size());
    if (count < 1) return;
    // Work distributions: one point per entry; entries without a result keep 0.
    std::unique_ptr<distribution2> work[IFNResultCount];
    for (auto &w : work) w.reset(PerEntry(count));
    for (int i = 0; i < count; ++i) {
        const IFN_element &e = entries[i];
        if (!(e.finalCS > 0)) continue;
        SetPoint(*work[IFNRes_Epfn], i, e.excitation, e.finalCS);
        SetPoint(*work[IFNRes_Eiff], i, e.excitationIFF, e.finalCS);
        SetPoint(*work[IFNRes_dA], i, e.dA, e.finalCS);
        SetPoint(*work[IFNRes_dN], i, e.dN, e.finalCS);
        SetPoint(*work[IFNRes_dZ], i, e.dZ, e.finalCS);
        // A velocity of 0 means none was found; entering it would put a false peak at rest into
        // the density.
        if (e.vcm > 0) SetPoint(*work[IFNRes_Vcm], i, e.vcm, e.finalCS);
    }
    // Indexed by IFNResult, so the order must follow that enum. With three points the excitation
    // is smeared with the narrower point width, 18 * 0.756 = 13.6 MeV by default, because the
    // points already carry part of the spread.
    const double widths[IFNResultCount] = {
        points == 3 ? sigmaPfn * IFNPointWidthFactor : sigmaPfn, 0.1, 0.1, 0.1, sigmaIff, 0.007};
    for (int r = 0; r < IFNResultCount; ++r) {
        if (!results[r]) results[r] = std::make_unique<distribution>(0, 1, 300);
        work[r]->SmearOnto(*results[r], widths[r]);
    }
}

void IFNSearch::Statistics()
{
    // The step is 1, so Z and N serve directly as indices; the range checks below keep writes
    // inside the 201 and 501 points.
    distribution2 histZ(0, 200, 200), histN(0, 500, 500);
    for (const IFN_element &e : entries) {
        if (!(e.finalCS > 0)) continue;
        if (e.Z >= 0 && e.Z <= 200) histZ.values[e.Z] = std::max(0.0, histZ.values[e.Z] + e.finalCS);
        if (e.N >= 0 && e.N <= 500) histN.values[e.N] = std::max(0.0, histN.values[e.N] + e.finalCS);
    }
    histZ.ResetStatistics();
    histN.ResetStatistics();
    const int mode = statisticsMode;
    stats[IFN_Zpfn] = IFNStatisticOf(histZ, mode);
    stats[IFN_Npfn] = IFNStatisticOf(histN, mode);
    // The two enums are ordered differently (dA is 5 among the quantities, 2 among the results),
    // so the pairing is spelled out and not done by index.
    const std::pair<IFNQuantity, IFNResult> pairs[] = {{IFN_Epfn, IFNRes_Epfn}, {IFN_Eiff, IFNRes_Eiff},
                                                       {IFN_Vcm, IFNRes_Vcm},   {IFN_dA, IFNRes_dA},
                                                       {IFN_dN, IFNRes_dN},     {IFN_dZ, IFNRes_dZ}};
    for (const auto &[q, r] : pairs)
        if (results[r]) stats[q] = IFNStatisticOf(*results[r], mode);
}
