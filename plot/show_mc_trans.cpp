/*
 * Builds the HTML report on a Monte Carlo run once, while the window is constructed. The
 * constructor takes the first run of the graph's first sub-plot, lets Compute multiply block and
 * gate transmissions into one figure for the chain, then joins heading, isotope table and block
 * table into one string. Compute has to run before IsotopeTable, whose "All" row prints its
 * results. Isotope rows come from counts held by the plot, block and gate rows from counters held
 * by the blocks. A missing graph, run or target block gives a report with fewer rows, not an
 * error.
 */
#include "show_mc_trans.h"

#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include "core/distributions/distribution.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/block_statistics.h"
#include "optics/calculated_fragment.h"
#include "transmission/mc_transmission.h"

#include <QString>

#include <cmath>
#include <cstdio>

namespace {

const char *const Rule =
    "<hr style=\"text-align:left;margin-left:0;height:1px;border-width:1;color:red;background-color:green\">";
const char *const BlueRule =
    "<hr style=\"text-align:left;margin-left:0;height:1px;border-width:0;color:blue;background-color:blue\">";

// A gate copy of the run that acts: enabled with a condition.
bool GateActs(const MCgate &gate)
{
    return gate.enabled && gate.condition != 0;
}

// The counters of all gates sit in the target block, so the result is null when that block is
// absent or of another class, or when i is out of range. Compute then skips the gate, while
// BlockTable prints it as 100.
const BlockMcCounters *GateCounters(int i)
{
    auto *target = dynamic_cast<BLOCK_Cible *>(TargetBlock);
    return target && i >= 0 && i < MCgateCount ? &target->GateCounters[i] : nullptr;
}

// C printf's formats ("%0.f" has precision 0, which Qt's own formatting
// does not read that way).
QString Format(const char *format, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// Source k, counted from 0, has its count in slot k + 1, so values must reach index n. A missing
// distribution or a k past its end counts as 0; a tried count of 0 leaves the isotope's
// transmission blank.
double Count(const distribution *d, int k)
{
    return d && k + 1 <= d->n ? d->values[k + 1] : 0.0;
}

} // namespace

TShowMCtrans::TShowMCtrans(QWidget *parent, TGraph *graphIn)
    : TListWinString(parent, " Monte Carlo transmission statistics by blocks", nullptr, 2), graph(graphIn),
      plot(graphIn && !graphIn->plots.empty() ? graphIn->plots[0] : nullptr)
{
    // The last block and the gates of this first source are applied to the whole chain. Without
    // sources run stays null and Compute keeps its starting values.
    if (plot && !plot->mcSources.empty()) run = plot->mcSources[0].get();
    Compute();
    if (graph) report = TitlePart(*graph);
    report += IsotopeTable();
    report += BlockTable();
    SetText(report);
}

QString TShowMCtrans::TitlePart(const TGraph &g)
{
    QString text =
        "<br><b> &nbsp;   <font color=\"green\"><font size=3>" + g.title + "</font></font></b><br><br>";
    for (int i = 0; i < 3; ++i) {
        if (g.infoLines[i].isEmpty()) continue;
        text += i == 2 ? "<font color=\"blue\">" + g.infoLines[i] + "</font>" : g.infoLines[i];
        text += "<BR>";
    }
    return text;
}

// Small values get more decimals: 0.5 gives "0.5000%", 45.678 gives "45.68%" and exactly 100 gives
// "100.0%". The limit 1 itself still has four.
QString TShowMCtrans::TransmissionText(double v)
{
    if (v == 0) return Format("%.4f%%", v);
    if (v == 100) return Format("%.1f%%", v);
    if (v <= 1) return Format("%.4f%%", v);
    return Format("%.2f%%", v);
}

QString TShowMCtrans::ReasonText(double v)
{
    return Format(v <= 1 ? "%.4f%%" : "%.2f%%", v);
}

QString TShowMCtrans::IsotopeText(double v)
{
    return v == 0 ? Format("%0.f%%", v) : TransmissionText(v);
}

// Coarser than the transmission beside it: 0.5 gives "0.50%" and 12.34 gives "12.3%". Exactly 100,
// as from a single try, gives "100%".
QString TShowMCtrans::IsotopeErrorText(double v)
{
    if (v == 0) return Format("%0.f%%", v);
    if (v == 100) return Format("%.0f%%", v);
    if (v <= 1) return Format("%.2f%%", v);
    return Format("%.1f%%", v);
}

void TShowMCtrans::Compute()
{
    transmission = 100;
    passed = initial = 0;
    if (!run || !TargetBlock) return;
    // Transmissions multiply as fractions: two blocks passing 50 and 40 per cent give 100 * 0.5 *
    // 0.4 = 20.
    for (BLOCK *b = TargetBlock; b; b = BLOCK::NextEnabledNonFit(b)) {
        transmission *= b->McCounters.LossPercent(1) / 100;
        // Tested after the factor is taken, so the run's last block counts and the blocks behind
        // it do not.
        if (b == run->lastBlock) break;
    }
    for (int i = 0; i < MCgateCount; ++i)
        if (GateActs(run->gate[i]))
            if (const BlockMcCounters *c = GateCounters(i)) transmission *= c->LossPercent(1) / 100;
    initial = TargetBlock->McCounters.Stages[0];
    // Derived from the product, not counted. The cast drops the fraction: 1000 initial events at
    // 12.39 per cent give 123.
    passed = static_cast<int>(initial * transmission / 100);
}

QString TShowMCtrans::IsotopeTable() const
{
    QString t = Rule;
    t += "<table border=0 cellspacing=6>";
    t += "<tr>";
    t += "<td width=\"30\"><font color=\"green\">#</font></td>";
    t += "<td width=\"50\"><font color=\"green\">Ion</font></td>";
    t += "<td width=\"50\"><font color=\"green\">N of<br>Passed</font></td>";
    t += "<td width=\"50\"><font color=\"green\">N of<br>Initial</font></td>";
    t += "<td width=\"100\" colspan=\"2\"><font color=\"green\">Transmission</font></td>";
    t += "<td width=\"30\"><font color=\"green\">Z</font></td>";
    t += "<td width=\"30\"><font color=\"green\">N</font></td>";
    t += "<td width=\"40\"><font color=\"green\">Reac-<br>tion</font></td>";
    t += "<td width=\"30\"><font color=\"green\">q1</font></td>";
    t += "<td width=\"30\"><font color=\"green\">q2</font></td>";
    t += "<td><font color=\"green\">...</font></td>";
    t += "</tr>";

    t += "<tr>";
    t += "<td><font color=\"red\">All</font></td>";
    t += "<td> </td>";
    t += "<td><font color=\"red\">" + QString::number(passed) + "</font></td>";
    t += "<td><font color=\"red\">" + QString::number(initial) + "</font></td>";
    t += "<td colspan=\"2\"><font color=\"red\"><b>" + TransmissionText(transmission) + "</b></font></td>";
    t += "</tr>";

    if (plot) {
        for (size_t k = 0; k < plot->mcSources.size(); ++k) {
            const MCtransmission &source = *plot->mcSources[k];
            const int tried = static_cast<int>(Count(plot->mcTried.get(), int(k)));
            const int accepted = static_cast<int>(Count(plot->mcAccepted.get(), int(k)));
            t += "<tr>";
            t += "<td>" + QString::number(k + 1) + "</td>";
            t += QString("<td><b>") + (source.ion ? source.ion->GetName(10) : "") + "</b></td>";
            t += "<td>" + QString::number(accepted) + "</td>";
            t += "<td>" + QString::number(tried) + "</td>";
            if (tried > 0) {
                const double T = double(accepted) / tried * 100;
                // The counting error is sqrt(accepted) over the tried events: 25 of 1000 give
                // 2.50% +/- 0.50%. Below two accepted events 1 stands for the root, so an isotope
                // with none accepted still shows an error.
                const double dT = (accepted < 2 ? 1.0 : std::sqrt(double(accepted))) / tried * 100;
                t += "<td>" + IsotopeText(T) + "</td>";
                t += "<td>(+/-" + IsotopeErrorText(dT) + ")</td>";
            } else {
                t += "<td colspan=\"2\"> </td>";
            }
            if (source.ion) {
                const Ccalc &ion = *source.ion;
                t += "<td>" + QString::number(ion.Z) + "</td>";
                t += "<td>" + QString::number(ion.N) + "</td>";
                t += "<td> R" + QString::number(ion.GetReaction()) + "</td>";
                for (int s = 0; s < ion.stageCount; ++s)
                    t += "<td>" + QString::number(ion.stageCharges[s]) + "+</td>";
            }
            t += "</tr>";
        }
    }
    t += "</table>";
    return t;
}

QString TShowMCtrans::BlockTable() const
{
    QString t = "<BR>";
    t += Rule;
    t += "<table border=0 cellspacing=4>";
    const bool bore = OptionsRecord && OptionsRecord->Use_bore == 1;
    if (run && TargetBlock) {
        for (BLOCK *b = TargetBlock; b; b = BLOCK::NextEnabledNonFit(b)) {
            const bool last = b == run->lastBlock;
            // A stripper without thickness gets no rows, but if it is the run's last block the
            // walk must still end here, or it would go on to blocks behind the run's end.
            if (b == StripperBlock && BlockThickness(b) <= 0) {
                if (last) break;
                continue;
            }
            const BlockMcCounters &c = b->McCounters;
            t += "<tr><td colspan=\"2\">";
            t += BlueRule;
            t += "</td></tr><tr>";
            t += QString("<td width=\"130\"><font  color=\"blue\"><b>") + (b->name ? b->name : "") +
                 "</b></font></td>";
            t += "<td><font  color=\"blue\"><b>" + TransmissionText(c.LossPercent(1)) + "</b></font></td></tr>";
            // A reason at 100 has lost nothing and gets no row. The lambda is made anew for each
            // block because it reads that block's counters through c.
            auto reason = [&](int r, bool shown) {
                if (!shown) return;
                const double v = c.LossPercent(r);
                if (v < 100)
                    t += QString("<tr><td>") + BlockMcCounters::ReasonName(r) + "</td><td>" + ReasonText(v) +
                         "</td></tr>";
            };
            const bool matter = b->kind == BLOCK::GasFilledSeparator || b->category == 1;
            reason(2, b->IsOptical());
            reason(3, c.Stages[0] != c.Stages[3]);
            reason(4, true);
            reason(5, matter);
            reason(6, matter);
            reason(7, matter);
            reason(8, bore);
            if (last) break;
        }
    }
    t += "<tr><td colspan=\"2\">";
    t += BlueRule;
    t += "</td></tr><tr>";
    if (run)
        for (int i = 0; i < MCgateCount; ++i) {
            if (!GateActs(run->gate[i])) continue;
            const BlockMcCounters *c = GateCounters(i);
            t += "<tr><td>Filter-gate" + QString::number(i + 1) + "</td><td>" +
                 TransmissionText(c ? c->LossPercent(1) : 100) + "</td></tr>";
        }
    t += "</table>";
    return t;
}
