/*
 * Runs a decay cascade over a doubly linked list of nuclei. Run empties the list, enters the first
 * nuclei for the chosen mode, then repeatedly takes the unprocessed node of the largest key, lets
 * it decay, adds its cross sections to the totals and writes its table rows. Keys are Z * 1000 +
 * N, and the searches, the start and the key limit share this form. The object owns its nodes and
 * plots, so pointers to them end with RemoveNucleus or Clear. ResidueCS and MeanLosses read the
 * results afterwards and need the nodes to have been kept.
 */
#include "reactions/evaporation_cascade.h"

#include "core/value_checks.h"

#include "reactions/csev_file.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "reactions/abrasion_ablation_cascade.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>

QString CascadeInputFile = "evapfile.csev";

// Copies the de-excitation globals so that a caller can change them and put them back with
// Restore. A setting added here has to be added there too, or its changed value would survive the
// restore.
DeexcitationSettings DeexcitationSettings::Current()
{
    DeexcitationSettings s;
    std::copy(std::begin(ChannelSwitches), std::end(ChannelSwitches), s.channelSwitches);
    s.stateDensityMode = StateDensityMode;
    s.modeApfManual = Mode_Apf_manual;
    s.tunnelling = Tunnelling;
    s.evaporationVelocity = EvaporationVelocity;
    s.evapUnstableNuclei = EvapUnstableNuclei;
    s.npEvaporation = NPevaporation;
    return s;
}

void DeexcitationSettings::Restore() const
{
    std::copy(std::begin(channelSwitches), std::end(channelSwitches), ChannelSwitches);
    StateDensityMode = stateDensityMode;
    Mode_Apf_manual = modeApfManual;
    Tunnelling = tunnelling;
    EvaporationVelocity = evaporationVelocity;
    EvapUnstableNuclei = evapUnstableNuclei;
    NPevaporation = npEvaporation;
}

namespace {

// Held but not owned: installing another cascade deletes nothing, and the pointer is null until
// one is installed.
EvaporationCascade *g_cascade = nullptr;

const char *const ModeTitles[4] = {"Abrasion-Ablation", "Fusion->Residual", "AA - one nucleus",
                                   "File with initial settings"};
const char *const VersionText = "Version 14.21.03";

// First element of the target block's material (null without one).
const CIngradient *TargetElement()
{
    const auto *block = dynamic_cast<const BLOCK_Compound *>(TargetBlock);
    return block ? &block->ingredients[0] : nullptr;
}

// A result file opened for text writing (null when it cannot be opened).
FILE *OpenResultFile(const QString &path)
{
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "wt");
    if (f) std::fprintf(f, "%s:     %s\n", VersionText, QFile::encodeName(path).constData());
    return f;
}

// "|   label" padded with blanks to 10 characters.
void LabelCell(FILE *f, const char *label)
{
    std::fprintf(f, "|   %-6s", label);
}

} // namespace

struct EvaporationCascade::Files
{
    FILE *cs = nullptr, *pd = nullptr, *fcs = nullptr;
    // Closes the tables when Run leaves its scope, whichever way the decay loop ended.
    ~Files()
    {
        for (FILE *f : {cs, pd, fcs})
            if (f) std::fclose(f);
    }
};

bool IsOnChart(int Z, int N)
{
    return DecayModeCode(Z, N) > 0;
}

EvaporationCascade::~EvaporationCascade()
{
    Clear();
}

// Enters a nucleus at the end of the list without looking for one of the same Z and N; FindNucleus
// is the way to avoid duplicates. Chart nuclei are taken as they are, others only if the settings
// admit them and, where a heavier chart isotope exists, a chart nucleus lies close by. False
// leaves the list and Current unchanged.
bool EvaporationCascade::AddNucleus(int Z, int N, double E_a, double E_b, double sigma, int shape)
{
    if (Z <= 0 || N < 0) return false;
    const bool onChart = IsOnChart(Z, N);
    if (!onChart) {
        // Mode_Apf_manual 1 leaves the decision to EvapUnstableNuclei; 0 admits masses below
        // Auto_A_Bound, so a bound of 60 takes A = 59 and refuses 60.
        const bool considered =
            (EvapUnstableNuclei && Mode_Apf_manual == 1) || (Z + N < Auto_A_Bound && Mode_Apf_manual == 0);
        if (!considered) return false;
        bool heavierIsotope = false;
        // N itself is off the chart here, so a hit means a chart isotope with more neutrons.
        // Without one the nucleus lies beyond the last chart isotope, or its element has none, and
        // it is accepted without the neighbour test.
        for (int i = N; i <= 499 && !heavierIsotope; ++i) heavierIsotope = IsOnChart(Z, i);
        if (heavierIsotope) {
            // The window reaches three down in Z and N and one up in N: for Z 10, N 5 it covers Z
            // 7 to 10 and N 2 to 6.
            bool neighbour = false;
            for (int z = Z - 3; z <= Z && !neighbour; ++z)
                for (int n = N - 3; n <= N + 1 && !neighbour; ++n)
                    neighbour = z > 0 && n >= 0 && IsOnChart(z, n);
            if (!neighbour) return false;
        }
    }
    // The old Tail has to be passed before Append moves it: Append sets Next, Head and Tail but
    // not Prev, which RemoveNucleus needs to unlink a node.
    auto *node = new AbraAbla(this, Z, N, 0, Tail, E_a, E_b, sigma, shape);
    node->OffChart = !onChart;
    Append(node);
    ++NodeCount;
    ++CreatedCount;
    return true;
}

void EvaporationCascade::Append(AbraAbla *node)
{
    if (Tail)
        Tail->Next = node;
    else
        Head = node;
    Tail = node;
    Current = node;
}

// Makes the nucleus Current and returns true, by a walk through the list on its key, for example
// 20028 for Z 20, N 28. With create set, a missing nucleus is entered with zero cross section, but
// AddNucleus can still refuse it, so the result must be tested before Current is used.
bool EvaporationCascade::FindNucleus(int Z, int N, bool create)
{
    if (Z < 0 || N < 0) return false;
    const int key = Z * 1000 + N;
    for (AbraAbla *p = Head; p; p = p->Next)
        if (p->Key == key) {
            Current = p;
            return true;
        }
    return create && AddNucleus(Z, N, 0, 0, 0, -1);
}

// The largest key is the highest Z and, within it, the highest N. Losing neutrons lowers N and
// losing charge lowers Z, so parents come before their daughters, and a daughter has collected
// their contributions when its turn comes.
AbraAbla *EvaporationCascade::NextToDecay() const
{
    AbraAbla *best = nullptr;
    for (AbraAbla *p = Head; p; p = p->Next)
        if (!p->Processed && (!best || p->Key > best->Key)) best = p;
    return best;
}

// Unlinks and deletes the node, so the caller's pointer is dead afterwards. Head, Tail, Decaying
// and Current are moved or cleared first so that none is left pointing at freed memory.
void EvaporationCascade::RemoveNucleus(AbraAbla *node)
{
    if (!node) return;
    if (node->Prev)
        node->Prev->Next = node->Next;
    else
        Head = node->Next;
    if (node->Next)
        node->Next->Prev = node->Prev;
    else
        Tail = node->Prev;
    if (Decaying == node) Decaying = nullptr;
    if (Current == node) Current = nullptr;
    delete node;
    --NodeCount;
}

void EvaporationCascade::Clear()
{
    delete InitialNucleus;
    InitialNucleus = nullptr;
    for (distribution2 **p : {&PlotInit, &PlotSum, &PlotSumInit, &PlotResidue}) {
        delete *p;
        *p = nullptr;
    }
    for (distribution2 **array : {PlotIncoming, PlotOutgoingByParent, PlotOutgoing, PlotParticle})
        for (int c = 0; c < DecayChannelCount; ++c) {
            delete array[c];
            array[c] = nullptr;
        }
    while (Tail) RemoveNucleus(Tail);
    Head = Current = Decaying = nullptr;
}

double EvaporationCascade::ResidueCS(int A, int Z) const
{
    const int key = Z * 1000 + (A - Z);
    for (const AbraAbla *p = Head; p; p = p->Next)
        if (p->Key == key) return p->CSrest;
    return 0;
}

double EvaporationCascade::MeanLosses()
{
    AbraAbla *best = nullptr;
    double total = 0, nucleons = 0, neutrons = 0;
    const int Zs = StartKey / 1000, Ns = StartKey % 1000;
    for (AbraAbla *p = Head; p; p = p->Next) {
        if (!best || p->CSrest > best->CSrest) best = p;
        const double w = p->CSrest;
        total += w;
        nucleons += (Zs + Ns - p->A) * w;
        neutrons += (Ns - p->N) * w;
    }
    Current = best;
    MeanNucleonLoss = MeanNeutronLoss = 0;
    if (Mode == 1 && total > 0) {
        MeanNucleonLoss = nucleons / total;
        // The cap keeps the neutron loss from exceeding the nucleon loss, so their difference, the
        // proton loss, is not negative.
        MeanNeutronLoss = std::min(MeanNucleonLoss, neutrons / total);
    }
    if (best) mostProbable = Celement(best->Z, best->N);
    probability = best && total > 0 ? best->CSrest / total : 0;
    return best ? best->CSrest : 0;
}

QString EvaporationCascade::DefaultFileName(int table, int mode, const Celement &nucleus)
{
    static const char *const extensions[3] = {"wcs", "wpd", "wfcs"};
    const char *ext = table == 0 && mode == 1 ? "wcr" : extensions[std::clamp(table, 0, 2)];
    const CIngradient *t = TargetElement();
    const int At = t ? int(t->mass + 0.5) : 0, Zt = t ? t->Z : 0;
    QString name;
    switch (mode) {
    case 1:
        name = QString("f%1.%2").arg(QString::fromLatin1(nucleus.GetName(0)), ext);
        break;
    case 2:
        name = QString::asprintf("s_%03d%02d_%03d%02d.%s", nucleus.A, nucleus.Z, At, Zt, ext);
        break;
    case 3:
        name = QString::asprintf("s_%03d%02d_file.%s", nucleus.A, nucleus.Z, ext);
        break;
    default:
        name = QString::asprintf("%03d%02d_%03d%02d.%s", nucleus.A, nucleus.Z, At, Zt, ext);
        break;
    }
    return QDir(WorkDir).filePath(name);
}

// Enters the rows of the CSEV file as starting nuclei and hands back the corner of the rectangle
// that holds them: rows (20, 20) and (18, 24) give Z 20, N 24. Only nuclei that AddNucleus took
// count. A file that cannot be opened gives Z 0, N 0 and an empty list, on which Run's decay loop
// ends at once.
void EvaporationCascade::ReadInitialSettings(Celement &nucleus)
{
    QString path = CascadeInputFile;
    MakeAbsolutePath(path, WorkDir);
    int Zmax = 0, Nmax = 0;
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        FileValueScope scope(path);
        CsevRow row;
        QString refusal;
        int lineNumber = 0;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine(1000);
            if (line.isEmpty()) break;
            ++lineNumber;
            if (!ParseCsevRow(line.constData(), row, CsevShape::AfterMarker, &refusal)) {
                if (!refusal.isEmpty()) RefuseLine(lineNumber, line, refusal + "; skipped");
                continue;
            }
            if (AddNucleus(row.Z, row.N, row.exLow, row.exHigh, row.cs, row.shape)) {
                Zmax = std::max(Zmax, int(row.Z));
                Nmax = std::max(Nmax, int(row.N));
            }
        }
    }
    nucleus.Set(Zmax, Nmax, 0);
}

// The cell order has to match WriteHeaders: incoming, outgoing, then residue by channel, each for
// the channels switched on, and last the share from the initial cross section.
void EvaporationCascade::WriteRows(Files &files, const AbraAbla &node)
{
    if (FILE *f = files.cs) {
        std::fprintf(f, "%3d|%3d|%9.3e|%9.3e|%9.3e", node.Z, node.N, node.CSrest, node.CSsum, node.CSinit);
        if (MakeFullVersionCSfile)
            std::fprintf(f, "|%8.2e|%8.2e|%5s|%5s| %1d | %1d |%8.2e|%8.2e|%8.3f|%8.3f", node.CSparent,
                         node.CSevapor, node.par, node.dau, node.N_P, node.N_D, std::max(0.0, node.CSgeom),
                         node.factorl, node.Ex_L, node.Ex_H);
        std::fputc('\n', f);
    }
    if (FILE *f = files.pd) {
        auto cell = [f](double v) {
            if (v > 0)
                std::fprintf(f, "|%8.2e", v);
            else
                std::fputs("|         ", f);
        };
        std::fprintf(f, "%3d|%3d|%8.2e", node.Z, node.N, node.CSinit);
        for (int c = 0; c < 10; ++c)
            if (ChannelSwitches[c]) cell(node.IncomingCS[c]);
        for (int c = 0; c < DecayChannelCount; ++c)
            if (ChannelSwitches[c]) cell(node.OutgoingCS[c]);
        for (int c = 0; c < 10; ++c)
            if (ChannelSwitches[c]) {
                cell(node.ResidueByChannel[c]);
                if (node.ResidueByChannel[c] > 0) ResidueFromParent[c] += node.ResidueByChannel[c];
            }
        cell(node.ResidueByChannel[10]);
        ResidueFromInit += node.ResidueByChannel[10];
        std::fputc('\n', f);
    }
    if (FILE *f = files.fcs; f && node.OutgoingCS[ChannelFission] > 0)
        std::fprintf(f, "%3d|%3d|%3d| %8.2e |  %6.1f | %6.1f\n", node.A, node.Z, node.N,
                     node.OutgoingCS[ChannelFission], node.MeanExcit, node.SigmaExcit);
}

namespace {

int SwitchedOn(int count)
{
    int k = 0;
    for (int c = 0; c < count; ++c) k += ChannelSwitches[c] != 0;
    return k;
}

void Repeat(FILE *f, const char *text, int times)
{
    for (int i = 0; i < times; ++i) std::fputs(text, f);
}

void WriteHeaders(FILE *cs, FILE *pd, FILE *fcs)
{
    if (cs) {
        std::fputs("----------------------------------------", cs);
        if (MakeFullVersionCSfile)
            std::fputs("--------------------------------------------------------------------", cs);
        std::fputs("\n Z | N | CS rest  | CS sum   | CS init  ", cs);
        if (MakeFullVersionCSfile)
            std::fputs("|CSparent|CSevapor| par | dau |N_P|N_D| CS geom| factorl|  Ex_L |  Ex_H ", cs);
        std::fputc('\n', cs);
    }
    if (pd) {
        const int k10 = SwitchedOn(10), k11 = SwitchedOn(DecayChannelCount);
        std::fputs("--------", pd);
        Repeat(pd, "----------", k10 + k11 + k10 + 1);
        std::fputs("\nParents          ", pd);
        Repeat(pd, "          ", k10);
        std::fputs("|   Daughters ", pd);
        // The heading before it is 14 characters wide and each channel cell 10: three channels
        // need 30 - 14 = 16 blanks. One channel gives -4, and Repeat then writes nothing.
        Repeat(pd, " ", 10 * k11 - 14);
        std::fputs("|    Parent to RESIDUE \n-------", pd);
        Repeat(pd, "----------", 1 + k10 + k11 + k10 + 1);
        std::fputs("\n Z | N |   Init  ", pd);
        for (int c = 0; c < 10; ++c)
            if (ChannelSwitches[c]) LabelCell(pd, DecayChannels[c].label);
        for (int c = 0; c < DecayChannelCount; ++c)
            if (ChannelSwitches[c]) LabelCell(pd, DecayChannels[c].label);
        for (int c = 0; c < 10; ++c)
            if (ChannelSwitches[c]) LabelCell(pd, DecayChannels[c].label);
        std::fputs("|   Init\n-------", pd);
        Repeat(pd, "----------", 1 + k10 + k11 + k10 + 1);
        std::fputc('\n', pd);
    }
    if (fcs)
        std::fputs(
            "------------------------------------------\n A | Z | N |  CS fis   | <Excit> | d_Excit \n", fcs);
}

} // namespace

void EvaporationCascade::WriteEnds(Files &files)
{
    if (FILE *f = files.pd) {
        const int k10 = SwitchedOn(10), k11 = SwitchedOn(DecayChannelCount);
        std::fputs("-------", f);
        Repeat(f, "----------", 1 + k10 + k11 + k10 + 1);
        std::fprintf(f, "\n   |sum|%7.2e", TotalInit);
        Repeat(f, "|         ", k10);
        for (int c = 0; c < DecayChannelCount; ++c)
            if (ChannelSwitches[c]) std::fprintf(f, "|%7.2e", ChannelTotal[c]);
        for (int c = 0; c < 10; ++c)
            if (ChannelSwitches[c]) std::fprintf(f, "|%7.2e", ResidueFromParent[c]);
        std::fprintf(f, "| %6.1e\n", ResidueFromInit);
    }
    if (FILE *f = files.cs) std::fprintf(f, "  sum  |%8.3e|          |%8.3e\n", TotalRest, TotalInit);
    if (FILE *f = files.fcs) std::fprintf(f, "  sum      | %8.3e\n", ChannelTotal[ChannelFission]);
}

// In the file mode nucleus is also an output, overwritten with the largest Z and N read. In mode 1
// sigma can be a population code in place of a cross section, so it is compared exactly.
void EvaporationCascade::Run(QObject *parent, Celement &nucleus, int L, int mode, bool remove, int lowestZ,
                             bool writeCS, bool writePD, bool writeFCS, double E_a, double E_b, double sigma,
                             int defaultShape, const QString &nameCS, const QString &namePD,
                             const QString &nameFCS, const Celement *initialNucleus, int keyLimit)
{
    // 1. Set-up; the nodes and plots of an earlier run go first.
    Clear();
    LowestZ = std::min(lowestZ, nucleus.Z);
    DefaultShape = defaultShape;
    KeyLimit = keyLimit;
    delete InitialNucleus;
    InitialNucleus = initialNucleus ? new Celement(*initialNucleus) : nullptr;
    StartKey = nucleus.Z * 1000 + nucleus.N;
    const CIngradient *t = TargetElement();
    TargetKey = t ? t->Z * 1000 + t->N : 0;
    WriteParentDaughter = writePD;
    RemoveAfterDecay = remove;
    // Starts at 1 for the first node, which Append does not count; the file mode sets the node
    // counts back to 0 because AddNucleus counts its rows.
    ProcessedCount = NodeCount = CreatedCount = 1;
    DropThreshold = 0;
    Mode = mode;
    AbrasionGrids = mode == 0 || (mode == 1 && sigma == AbrasionPopulationCode);
    Fast = false;
    Cancelled = false;
    ClampedResidues = 0;
    std::fill(std::begin(ChannelTotal), std::end(ChannelTotal), 0.0);
    std::fill(std::begin(ResidueFromParent), std::end(ResidueFromParent), 0.0);
    ResidueFromInit = TotalRest = TotalLost = TotalInit = 0;
    FastBelowThreshold = FastSmallShare = FastDropped = FastResidueDropped = 0;
    MeanNucleonLoss = MeanNeutronLoss = 0;

    // 2. First nodes (counted in the start values of the counts).
    switch (mode) {
    case 0:
        Append(new AbraAbla(this, nucleus.Z, nucleus.N - 1, 0, Tail, 0, 0, 0, -1));
        AddNucleus(nucleus.Z - 1, nucleus.N, 0, 0, 0, -1);
        break;
    case 1:
        Append(new AbraAbla(this, nucleus.Z, nucleus.N, L, Tail, E_a, E_b, sigma, -1));
        if (NPevaporation < 9 && sigma > 0) {
            Fast = true;
            DropThreshold = 0.01 * sigma;
        }
        break;
    case 2:
        Append(new AbraAbla(this, nucleus.Z, nucleus.N, L, Tail, 0, 0, 0, -1));
        break;
    default:
        NodeCount = CreatedCount = 0;
        ReadInitialSettings(nucleus);
        LowestZ = std::min(lowestZ, nucleus.Z);
        StartKey = nucleus.Z * 1000 + nucleus.N;
        break;
    }
    Files files;
    auto open = [&](bool wanted, const QString &given, int table) -> FILE * {
        if (!wanted) return nullptr;
        return OpenResultFile(given.isEmpty() ? DefaultFileName(table, mode, nucleus) : given);
    };
    files.cs = open(writeCS, nameCS, 0);
    files.pd = open(writePD, namePD, 1);
    files.fcs = open(writeFCS, nameFCS, 2);
    WriteHeaders(files.cs, files.pd, files.fcs);

    // 3. Progress gauge.
    const int Z0 = nucleus.Z, N0 = nucleus.N;
    // Without a parent there is no gauge, and then the loop neither looks at the stop flag nor
    // clears it.
    std::unique_ptr<ProgressGauge> gauge(parent ? Gui().NewProgressGauge() : nullptr);
    const QString title = QString::fromLatin1(ModeTitles[std::clamp(mode, 0, 3)]);
    if (gauge) gauge->Start(title, "Initialization", 0, (Z0 - LowestZ + 1) * (N0 + 1), 0, 0);

    // 4. Initialization: every chart nucleus of the rectangle.
    int counted = 0;
    for (int z = Z0; z >= LowestZ; --z)
        for (int n = N0; n >= 1; --n) {
            if (!EvapUnstableNuclei && !IsOnChart(z, n)) continue;
            ++counted;
            if (mode == 0) FindNucleus(z, n, true);
            if (gauge) {
                gauge->SetValue(counted);
                Gui().ProcessEvents(10);
            }
        }
    // 5. A fusion population below the barrier.
    if (mode == 1 && sigma == FusionPopulationCode && Head && Head->CSinit == 1)
        Gui().ShowTitledMessage(
            MessageKind::Warning, "Attention!",
            "Initial Fusion CS is equal to 0.\nThe code is using CS = 1 mb.\nCheck the primary beam energy!",
            nullptr);

    // 6. Status period.
    const bool quick = mode == 0 && OptionsRecord && OptionsRecord->AA_fast == 1;
    const int period = quick ? 150 : 50;
    if (gauge) gauge->Start(title, "evaporation cascade calculation", 0, Z0 - LowestZ + 1, 0, 0);

    // 7. Decays, heaviest key first.
    int work = 0, empty = 0;
    while (Head && Tail) {
        Decaying = NextToDecay();
        if (!Decaying) break;
        AbraAbla *node = Decaying;
        // Nodes come by falling key, so the first one below the limit ends the cascade.
        if (node->Key < KeyLimit) {
            RemoveNucleus(node);
            break;
        }
        // N does not fall steadily along the keys, so a node short of neutrons is only skipped:
        // with a limit of 18020, key 20015 goes and key 19025 still decays.
        if (KeyLimit > 0 && node->N < KeyLimit % 1000) {
            RemoveNucleus(node);
            continue;
        }
        if (node->Z < LowestZ) {
            RemoveNucleus(node);
            break;
        }
        if (gauge) {
            gauge->SetValue(Z0 - node->Z);
            Gui().ProcessEvents(10);
            if (gauge->Cancelled() || StopFlag) {
                // Nuclei of this Z may still be waiting, so the lowest finished Z is one above:
                // cancelling at Z 12 gives LowestZ 13.
                LowestZ = node->Z + 1;
                Cancelled = true;
                break;
            }
        }
        node->Decay();
        // Populated nuclei weigh 5 and empty ones 1, so at a period of 50 the status text changes
        // after 11 populated nuclei (55 > 50), at 150 after 31.
        work += node->CSrest + node->CSevapor > 0 ? 5 : 1;
        if (work > period) {
            Gui().ShowStatusText(
                QString("Calculating %1....  ESC - abort").arg(QString::fromLatin1(node->GetName(0))));
            work = 0;
        }
        TotalLost += node->CSlost;
        TotalInit += node->CSinit;
        TotalRest += node->CSrest;
        // Rows and sums read the node, so they must come before RemoveNucleus frees it.
        WriteRows(files, *node);
        empty = node->CSrest > 0 ? 0 : empty + 1;
        if (RemoveAfterDecay) RemoveNucleus(node);
        ++ProcessedCount;
        // Counts empty nuclei in a row: the 101st ends a quick run, and one populated nucleus
        // starts the count again.
        if (quick && empty > 100) break;
    }
    Decaying = nullptr;

    // 8. Closing. The gauge's run clears the stop flag, except when the user
    // cancelled: then it stays raised so that the caller stops too.
    WriteEnds(files);
    if (gauge) {
        gauge->Stop();
        StopFlag = Cancelled ? 1 : 0;
    }
    Gui().ShowStatusText(QString());
}

// Runs mode 1 on a copy, so the caller's nucleus is untouched, with no gauge, no files and Z down
// to 1. The nodes are kept for ResidueCS and MeanLosses to read.
void EvaporationCascade::RunExcited(const Celement &nucleus, double low, double high, double weight)
{
    Clear();
    Celement start(nucleus.Z, nucleus.N);
    Run(nullptr, start, 0, 1, false, 1, false, false, false, low, high, weight, -1, QString(), QString(),
        QString(), nullptr, 0);
}

EvaporationCascade *InstalledEvaporationCascade()
{
    return g_cascade;
}
void InstallEvaporationCascade(EvaporationCascade *cascade)
{
    g_cascade = cascade;
}
