// The Monte-Carlo run's launch from the transmission dialog: the checks of
// the settings, one run per isotope of the source, a new plot window (or the
// previous one), a short pilot of events for the axis ranges, the plot's
// set-up and the start of the event generation.
#include "montecarlo/mc_run_launch.h"
#include "montecarlo/tcn_mc_dlg.h"

#include "core/distributions/distribution.h"
#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/nuclei/element_tables.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/fission/tsecondary_target_dlg.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/block_drift.h"
#include "optics/block_matter.h"
#include "optics/block_statistics.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "plot/mc_run.h"
#include "plot/plot_contour.h"
#include "plot/plot_data.h"
#include "plot/plot_settings.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/fragment_cross_sections.h"
#include "reactions/production_records.h"
#include "reactions/reaction_product_map.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/two_body_reaction.h"
#include "transmission/mc_input_rays.h"
#include "transmission/mc_quantity.h"
#include "transmission/mc_transmission.h"
#include "transmission/ray_file_settings.h"
#include "transmission/result_table.h"
#include "transmission/summaries.h"
#include "widgets/tmygauge.h"

#include "ui_tcn_mc_dlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void Warn(QWidget *parent, const char *title, const char *text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.exec();
}

// Closing the box without pressing Yes counts as a refusal.
bool Ask(QWidget *parent, const char *title, const char *text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

// The blocks in chain order from the target: the position of a block, -1
// when it is not in the chain.
int ChainPosition(const BLOCK *block)
{
    // A null block runs through the whole chain and also ends as -1.
    int i = 0;
    for (BLOCK *b = TargetBlock; b; b = BLOCK::NextNonFit(b), ++i)
        if (b == block) return i;
    return -1;
}

// The block a location is taken at; for codes 16 and 17 the earlier of its two.
const BLOCK *LocationBlock(const MClocation &l)
{
    if (!l.IsBetween()) return l.BP;
    // A null block has position -1 and therefore counts as the earlier one, so the result can be
    // null and callers have to test it.
    return ChainPosition(l.TOFstart) <= ChainPosition(l.TOFstop) ? l.TOFstart : l.TOFstop;
}

// An enabled gate with condition 0 does not count as acting. SetUpNewWindow applies the same test
// when it looks for the gate to name.
bool SomeGateActs()
{
    if (!MCgates) return false;
    for (int i = 0; i < MCgateCount; ++i)
        if (MCgates[i].enabled && MCgates[i].condition != 0) return true;
    return false;
}

} // namespace

// The ray file settings and the writing to file go just to runs made for a new window. A replot
// passes null and false, whatever runToFile says.
MCtransmission *TCN_MC_Dlg::MakeRun(const Ccalc &ion, int reaction, bool raysFromFile, bool newWindow)
{
    return new MCtransmission(ion, reaction, locationX, locationY, newWindow ? CurrentRayFileSettings : nullptr,
                              newWindow && runToFile, raysFromFile);
}

void TCN_MC_Dlg::ShowLaunchProgress(const QString &text)
{
    // launchGauge is set during part of CmMC; outside that span the text is dropped.
    if (launchGauge) launchGauge->SetLabelText(text);
}

void TCN_MC_Dlg::StartEventGeneration(TGraph *graph)
{
    graph->CmButtonMonteCarlo();
}

void TCN_MC_Dlg::RunProductionOptions()
{
    TSecondaryTargetDlg dialog(this);
    dialog.exec();
}

// Returns false after telling the user why, and the launch then ends. The checks of the source and
// the modes come first, because the last step can open dialogs and start a whole calculation.
bool TCN_MC_Dlg::CheckRunSettings()
{
    // ResultTableLast and ResultSnapshotLast are last indexes and not counts, so an empty table
    // shows as a negative value.
    if (isoMode == 1 && ResultTableLast < 0) {
        Warn(this, "Error!", "There are not fragments with\ncalculated transmission!\nCheck file!");
        return false;
    }
    if (isoMode == 2 && ResultSnapshotLast < 0) {
        Warn(this, "Error!", "There are not fragments\n the List of isotopes!\nCheck file!");
        return false;
    }
    if (isoMode == 3 && InputRaysCount < 1) {
        Warn(this, "Error!", "There are not rays in the file!\nCheck file!");
        return false;
    }
    // The flags can add up to 2 when one side has the deposition and the other the envelope.
    if (int(XisDeposition) + int(YisDeposition) + int(XisEnvelope) + int(YisEnvelope) > 1) {
        Warn(this, "check settings!", "Energy deposition and envelope modes cannot work with each other!");
        return false;
    }
    if ((locationX.mode == 12 && locationY.mode > 12) || (locationY.mode == 12 && locationX.mode > 12)) {
        Warn(this, "check settings!",
             "The envelope mode can work only with some parameters.\nUse one of\nX,X',Y,Y',P,R,\nA,E,TKE,M,Br,v");
        return false;
    }
    if (MCDialogMechanism >= 2 && MCDialogMechanism <= 7 && isoMode == 0) {
        if (OptionsRecord) OptionsRecord->reaction_mom = OptionsRecord->reaction_ang;
        // Here 0.0 stops the launch. AttachTwoBody builds the map again for each run and demands
        // exactly 1.0 before it uses it.
        if (BuildPrefragmentMap(*fragment, MCDialogMechanism) == 0.0) {
            Warn(this, "Error!", "There is not a conjugate fission fragment for this case!");
            return false;
        }
    }
    return CheckProductionInMaterial();
}

// Concerns reaction codes 9 to 11, fragments made in a material behind the target. A needed
// material must exist, lie no later than the selected blocks and already have the checked fragment
// in its product list. Without such a code the answer is true at once.
bool TCN_MC_Dlg::CheckProductionInMaterial()
{
    // The slot is the reaction code minus 9, so code 10 marks slot 1. The same number selects the
    // material and the product list further down.
    bool marked[ProductionBlockCount] = {};
    Celement checked = *fragment;
    bool any = false;
    if (isoMode == 1) {
        int best = 1 << 30;
        for (int i = 0; i <= ResultTableLast; ++i) {
            const Ccalc *row = ResultTable[i];
            const int r = row ? row->GetReaction() : -1;
            if (r < 9 || r > 11) continue;
            marked[r - 9] = any = true;
            // Finds the row with the lowest Z and, within it, the lowest N, as long as N stays
            // below 100. Z 7 with N 12 gives 712 and wins over Z 8 with N 8, which gives 808. This
            // row becomes the lower corner of the area calculated below.
            if (100 * row->Z + row->N < best) {
                best = 100 * row->Z + row->N;
                checked = *row;
            }
        }
    } else if ((isoMode == 3 || isoMode == 0) && MCDialogMechanism >= 9 && MCDialogMechanism <= 11) {
        // Source 0 is checked like source 3, rather than getting a run that
        // switches itself off for a missing product.
        marked[MCDialogMechanism - 9] = any = true;
    }
    if (!any) return true;
    if (ProductionMaterialSettings.method != 2) {
        if (Ask(this, "Fragment production in materials",
                "\"Dispersion\" method should\nbe set for fragment production\nin material for the MC "
                "case.\nDo you want to correct that?")) {
            emit sendClearCalculation();
            ProductionMaterialSettings.method = 2;
            RunProductionOptions();
        }
        // The launch ends even when the user has accepted the change: the old calculation has been
        // cleared, so the run has to be started again with the new options.
        return false;
    }
    for (int n = 0; n < ProductionBlockCount; ++n) {
        if (!marked[n]) continue;
        BLOCK *material = NthReactionMaterial(n);
        if (!material) return false;
        const int at = ChainPosition(material);
        for (const MClocation *l : {&locationX, &locationY}) {
            const BLOCK *b = LocationBlock(*l);
            // A place at the material itself is allowed. A block outside the chain has position -1
            // and is refused like one that lies too early.
            if (b && ChainPosition(b) < at) {
                Warn(this, "Wrong settings!", "Selected block\ncan not be before\nthe secondary target!");
                return false;
            }
        }
        if (FindProductOf(ProductLists[n], checked)) continue;
        if (!Ask(this, "No yield for setting fragment!",
                 "For fragment production in material\npreliminary it is necessary to calculate\nparent "
                 "nucleus intesities.\nCalculate them now?"))
            return false;
        // The main window's previous-area run calculates from the beam down
        // to the checked fragment: every parent the material can make it from.
        if (Projectile && PreviousAreaHighest) *PreviousAreaHighest = static_cast<const Celement &>(*Projectile);
        if (PreviousAreaLowest) *PreviousAreaLowest = static_cast<const Celement &>(checked);
        if (OptionsRecord) {
            // The time display is switched off for this one calculation and then restored. Both
            // the restoring and the second search below count on the connected slot having
            // finished when emit returns.
            const int32_t showTime = OptionsRecord->ShowTime;
            OptionsRecord->ShowTime = 0;
            emit sendCmTransPrev();
            OptionsRecord->ShowTime = showTime;
        } else {
            emit sendCmTransPrev();
        }
        // The same search is repeated on the list the calculation should have filled. If the
        // fragment is still missing, the settings cannot produce it and asking again would not
        // help.
        if (!FindProductOf(ProductLists[n], checked)) {
            Warn(this, "No yield for setting fragment!", "Check settings!");
            return false;
        }
    }
    return true;
}

// Goes through the count entries of the chosen source, builds a run for each usable one and gives
// it to the plot. Returns how many the plot accepted, which can be less than count because null
// rows and isotopes without cross section are passed over.
int TCN_MC_Dlg::MakeRuns(TMyPlot *plot, bool newWindow, int count)
{
    const char *format = newWindow ? "Construction: %d from %d" : "Construction:  %d from %d";
    int made = 0;
    for (int i = 0; i < count; ++i) {
        // The gauge is refreshed on entries 0, 10, 20 and so on, to keep long lists from spending
        // their time on repainting.
        if (i % 10 == 0) {
            ShowLaunchProgress(QString::asprintf(format, i + 1, count));
            if (launchGauge) launchGauge->Step(i);
        }
        MCtransmission *run = nullptr;
        if (isoMode == 1) {
            const Ccalc *row = ResultTable[i];
            if (row) run = MakeRun(*row, row->GetReaction(), false, newWindow);
        } else if (isoMode == 2) {
            const Ccalc *entry = ResultSnapshot[i];
            if (!entry) continue;
            // Work is done on a copy, so the beam flag set below does not reach the stored
            // snapshot.
            Ccalc ion(*entry);
            // An entry with a negative reaction code is treated as reaction 0. If it also has the
            // projectile's Z and A, it is taken as the beam itself.
            const int reaction = std::max(0, entry->GetReaction());
            if (Projectile && ion.Z == Projectile->Z && ion.A == Projectile->A && reaction == 0)
                ion.SetBeamFlag(true);
            double targetCS = 0, stripperCS = 0;
            const int saved = OptionsRecord ? OptionsRecord->Reaction : 0;
            // The global reaction is switched to the entry's own for the cross section call and
            // put back right after, so one isotope's reaction does not carry over to the next or
            // to the dialog.
            if (OptionsRecord) OptionsRecord->Reaction = reaction;
            FragmentProductionCS(targetCS, stripperCS, &ion);
            if (OptionsRecord) OptionsRecord->Reaction = saved;
            // A cross section below 1e-90 counts as none and leaves run null, so the isotope is
            // skipped.
            if (targetCS >= 1e-90) run = MakeRun(ion, reaction, false, newWindow);
        } else if (isoMode == 3) {
            run = MakeRun(Ccalc(*fragment), 0, true, newWindow);
        } else {
            run = MakeRun(Ccalc(*fragment), MCDialogMechanism, false, newWindow);
        }
        if (!run) continue;
        // The table is attached while the run is still in hand, before the plot receives it. A
        // return value of zero or less means the item does not count as made.
        AttachTwoBody(*run);
        if (plot->AddMonteCarloItem(run) > 0) ++made;
    }
    return made;
}

// Gives runs of reactions 2 to 7 their two-body kinematics. Source 0 takes the reaction from the
// dialog, the others from the ion. When something needed is missing, the run keeps the twoBody it
// had and no message appears.
void TCN_MC_Dlg::AttachTwoBody(MCtransmission &run)
{
    const int code = run.ion ? run.ion->GetReaction() : -1;
    const int reaction = isoMode == 0 ? MCDialogMechanism : code;
    if (reaction < 2 || reaction > 7 || !run.ion || !Projectile || !TargetBlock || !TargetBlock->material) return;
    // prefragmentMap is shared and rebuilt on each call, so the table has to be made from it
    // before the next run is handled.
    if (BuildPrefragmentMap(*run.ion, reaction) != 1.0 || !prefragmentMap) return;
    const ReactionProductMap &m = *prefragmentMap;
    double E = McMidTargetEnergy();
    if (reaction == 2) {
        // Fusion-fission: the compound nucleus carries the beam's momentum.
        const auto &target = TargetBlock->material->ingredients[TargetBlock->material->mainIngredient];
        const double compound = Projectile->AtomicMass() + Celement(target.Z, target.N).AtomicMass();
        // The compound moves at this fraction of the beam's speed, and the energy per mass unit
        // goes with the speed squared. A beam of mass 40 on a target of mass 120 has ratio 1/4, so
        // E falls to 1/16.
        const double ratio = Projectile->AtomicMass() / compound;
        E *= ratio * ratio;
    }
    run.twoBody = std::make_unique<TwoBodyReactionTable>(E, *Projectile, *TargetBlock->material, m.primaryFragment,
                                                         m.partner, m.projectileExcitation, 0,
                                                         m.fragmentExcitation, m.partnerExcitation, reaction != 7);
}

// Writes the titles, the information lines, the markers and the extras of the special kinds: 29 is
// the deposition map and 30 the envelope. It needs the plot's runs in place, since the third line
// names the last block of the first run.
void TCN_MC_Dlg::SetUpNewWindow(TGraph *graph, int kind)
{
    const OptionsRecordType *o = OptionsRecord;
    graph->SetTitleText(McPlotTitle(isoMode, fragment->GetName(10), kind, o && o->CS_use,
                                    o ? o->Envelope_show : 0, SomeGateActs()));
    TMyPlot *plot = graph->plots[0];
    const bool envelope = kind == 30;
    plot->SetAxisTitleTexts(McAxisTitle(locationX, true, locationY.mode, envelope),
                            McAxisTitle(locationY, false, locationX.mode, envelope));

    // Line 0: the source; line 1: the settings; line 2: the switches, the
    // first acting gate and the chain.
    const int order = o ? o->HighOrder : 1;
    QString line0;
    if (isoMode == 3) {
        line0 = QString::asprintf("Input rays file: \"%s\"; &nbsp;  Number of rays: %d; &nbsp;  Optics Order: %d",
                                  InputRaysFile.section('/', -1).toUtf8().constData(), InputRaysCount, order);
    } else {
        line0 = QString(Projectile ? Projectile->Title(0) : "") + " + " +
                (TargetBlock && TargetBlock->material ? TargetBlock->material->Label(3, true) : QString());
        // The stripper is named just when it has both a thickness above zero and a material.
        if (StripperBlock && BlockThickness(StripperBlock) > 0 && StripperBlock->material)
            line0 += "," + StripperBlock->material->Label(3, true);
        line0 += QString("; &nbsp; Transmitted Fragment %1 ").arg(fragment->GetName(10));
        // The ion is labelled as beam if Z and A match the projectile and the mechanism is 0. The
        // same nucleus made by another mechanism gets that reaction's name, with the code held
        // within 0 to 11.
        const bool beam = Projectile && fragment->Z == Projectile->Z && fragment->A == Projectile->A;
        if (beam && MCDialogMechanism == 0)
            line0 += "(beam)";
        else
            line0 += QString("(%1)").arg(ReactionCodeNames.Long[std::clamp(MCDialogMechanism, 0, 11)]);
        line0 += QString::asprintf("; &nbsp;  Optics Order: %d", order);
    }
    graph->SetInfoLineText(line0, 0);
    graph->SetInfoLine(FormatSettingsSummaryHtml(1, false), 1);
    // An empty list of runs leaves first null, and the last block's name is then shown as empty.
    const MCtransmission *first = plot->mcSources.empty() ? nullptr : plot->mcSources[0].get();
    QString line2 = QString::asprintf(
        "AngAccept: %s; &nbsp;&nbsp;  Bounds: %s; &nbsp;&nbsp;  \"%s\" - last block for MC calc;  ",
        o && o->ang_acceptance == 1 ? "ON" : "Off", o && o->Use_bore == 1 ? "ON" : "Off",
        first && first->lastBlock && first->lastBlock->name ? first->lastBlock->name : "");
    QString gateText = "no gates";
    for (int i = 0; MCgates && i < MCgateCount; ++i) {
        const MCgate &g = MCgates[i];
        if (!g.enabled || g.condition == 0) continue;
        // Gates are numbered from 1 for the user. A location code outside the title table gives an
        // empty title instead of reading past its end.
        gateText = QString::asprintf("Gate %d: \"%s\" (%s)", i + 1, g.condition == 1 ? "AND" : "NOT",
                                     g.location.mode >= 0 && g.location.mode < MCquantity::Count
                                         ? MCquantity::Titles[g.location.mode]
                                         : "");
        break;
    }
    char configuration[SummaryTextSize] = "";
    FormatConfigurationHtml(configuration, sizeof configuration);
    graph->SetInfoLineText(line2 + gateText + configuration, 2);

    // A Range axis marks half the block's thickness (a block without
    // material at about 0).
    auto half = [](const BLOCK *b) {
        const double t = McBlockThicknessMm(b);
        return t > 0 ? t / 2 : 5e-11;
    };
    if (locationX.mode == 14) plot->SetXMarker(0, half(locationX.BP));
    if (locationY.mode == 14) plot->SetYMarker(0, half(locationY.BP));

    if (kind == 29) {
        // The map's value is the deposit; its density is taken per unit of
        // the quantity across the depth.
        auto split = [](int code, PlotQuantity &q) {
            const QString title = code >= 0 && code < MCquantity::Count ? MCquantity::Titles[code] : "";
            // A title such as "Energy [MeV]" is cut into the name "Energy" and the unit "MeV".
            // Without a bracket the whole title becomes the name and the unit stays empty.
            const int at = title.indexOf('[');
            q.name = (at < 0 ? title : title.left(at)).trimmed();
            q.unit = at < 0 ? QString() : title.mid(at + 1).section(']', 0, 0).trimmed();
        };
        plot->quantities = std::make_unique<PlotQuantities>();
        plot->quantities->value.name = "E~deposition~";
        plot->quantities->value.unit = "MeV/particle";
        split(locationX.mode, plot->quantities->x);
        split(locationY.mode, plot->quantities->y);
        plot->quantities->mode = XisDeposition ? 1 : 0;
        plot->UpdateDensityTitle();
    }
    if (kind == 30) {
        // If both codes are 12, X is taken as the envelope axis, in line with
        // CoupleDepositionBlocks.
        const MClocation &envelope = locationX.mode == 12 ? locationX : locationY;
        const MClocation &other = locationX.mode == 12 ? locationY : locationX;
        std::vector<PlotBand> bands = McEnvelopeBands(envelope.BP, other.mode,
                                                      OptionsRecord && OptionsRecord->XY_orientation == 1);
        std::vector<const PlotBand *> pointers;
        // The pointers aim into bands, so bands must not grow after this loop. Both vectors end
        // with this block, so SetBands must have taken what it needs by the time it returns.
        for (const PlotBand &b : bands) pointers.push_back(&b);
        plot->SetBands(int(pointers.size()), pointers.data());
    }
}


// Traces events from randomly picked runs until enough succeed, collects the lowest and highest
// values on both axes and sets up the plot with them. Returns false if the user cancelled, but the
// ranges are set from what was found up to then.
bool TCN_MC_Dlg::RunPilot(TGraph *graph, int kind)
{
    TMyPlot *plot = graph->plots[0];
    const int runs = plot->mcSourceCount();
    const bool envelope = kind == 30;
    const MClocation &envelopeAt = locationX.mode == 12 ? locationX : locationY;
    // The path from the stripper to the envelope's block, with a negative distance taken as 0. The
    // grid and the axis reach 1 percent beyond it.
    const double v = envelope ? std::max(DistanceBetweenBlocks(StripperBlock, envelopeAt.BP), 0.0) : 0;
    // The last argument is 10000 divided by EventPixels and at least 1: 3 gives 3333 and 20000
    // gives 1. The inner maximum keeps a zero from becoming a division by zero.
    if (envelope) plot->SetEnvelopeGrid(0, 1.01 * v, std::max(1, 10000 / std::max(1, int(EventPixels))));
    const long long attempts = envelope ? 500000 : 5000000;
    const int wanted = envelope ? 10 : 50;
    const long long eventsPerCheck = envelope ? 5000 : 50000;
    // The limits start the wrong way round, so the first value replaces both. If no value arrives,
    // low stays above high, and the tests before McPilotRange recognise that as an empty range.
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    auto take = [](double value, double &low, double &high) {
        // The number -777 marks a missing value; let through, it would stretch the axis far down.
        if (value == -777) return;
        low = std::min(low, value);
        high = std::max(high, value);
    };
    int successes = 0;
    bool cancelled = false;
    for (long long a = 0; a < attempts && runs > 0; ++a) {
        // The fraction is at least 0 and below 1, so k stays within the list: with 3 runs the
        // largest draw gives int(2.9999), which is 2. The remainder keeps this true where RAND_MAX
        // is larger than 32767.
        const int k = int(runs * double(std::rand() % 32768) / 32768.0);
        MCtransmission &run = *plot->mcSources[size_t(k)];
        double x = 0, y = 0;
        if (envelope) {
            if (plot->TraceEnvelope(&run)) {
                ++successes;
                // The trajectory's values on the other axis.
                const distribution &t = *plot->trajectory;
                // Index n is itself a valid entry, hence the <=. The first -777 ends the
                // trajectory and the entries after it are not read.
                for (int j = 0; j <= t.n && t.values[j] != -777; ++j)
                    take(t.values[j], locationX.mode == 12 ? y0 : x0, locationX.mode == 12 ? y1 : x1);
            }
        } else if (run.TraceEvent(x, y) >= 1) {
            ++successes;
            if (kind == 29 && run.depositionX && run.depositionY) {
                // The quantity across the depth of the deposition block.
                const distribution &d = XisDeposition ? *run.depositionY : *run.depositionX;
                // Just the axis across the depth gets its range from events. The deposition axis
                // collects nothing here and has its limits set from the block's thickness after
                // the loop.
                for (int j = 0; j <= d.n; ++j) take(d.values[j], XisDeposition ? y0 : x0, XisDeposition ? y1 : x1);
            } else {
                take(x, x0, x1);
                take(y, y0, y1);
            }
        }
        if (successes >= wanted) break;
        // Without any success after a tenth of the attempts the pilot gives up: after 500000
        // events for an ordinary plot and 50000 for an envelope.
        if (successes == 0 && a + 1 > attempts / 10) break;
        if ((a + 1) % 100 == 0) graph->SetProgress(int(100 * (a + 1) / attempts));
        // The progress value is renewed every 100 events, but the question whether the user has
        // cancelled is asked once per eventsPerCheck events.
        if ((a + 1) % eventsPerCheck == 0 && graph->UpdateProgress(int(100 * (a + 1) / attempts))) {
            cancelled = true;
            break;
        }
    }
    const bool success = successes > 0;
    double xl, xh, yl, yh;
    // Success alone is not enough: an event may succeed and still deliver nothing but missing
    // values for one axis, so each axis also checks that its own limits are in order.
    McPilotRange(success && x0 <= x1, x0, x1, locationX.mode, McBlockThicknessMm(locationX.BP), xl, xh);
    McPilotRange(success && y0 <= y1, y0, y1, locationY.mode, McBlockThicknessMm(locationY.BP), yl, yh);
    if (kind == 29) {
        const MClocation &d = XisDeposition ? locationX : locationY;
        double &low = XisDeposition ? xl : yl, &high = XisDeposition ? xh : yh;
        double a, b;
        McCodeLimits(d.mode, a, b);
        low = 0;
        // The depth axis runs from 0 to 10 percent beyond the block, so 10 mm gives 11, unless the
        // upper limit for this code is smaller.
        high = std::min(1.1 * McBlockThicknessMm(d.BP), b);
    }
    if (envelope) {
        double &low = locationX.mode == 12 ? xl : yl, &high = locationX.mode == 12 ? xh : yh;
        low = 0;
        // The length axis overrides the pilot's result: a path of 30 ends at 30.3, and no axis
        // goes beyond 1000.
        high = std::min(1.01 * v, 1000.0);
    }
    // The frame leaves the right-hand strip of the scene to the colour scale
    // and the run's statistics.
    graph->SetupPlot(0, 0, 1000, 900, 0, 2, xl, xh, yl, yh, false, true, false);
    if (kind == 29) plot->logColourScale = true;
    // The corners lie 1/600 of the range inside the frame. An axis from 0 to 600 puts them at 1
    // and 599.
    if (kind == 28) {
        // A rectangle just inside the ranges, with its statistics.
        const double dx = (xh - xl) / 600, dy = (yh - yl) / 600;
        plot->contour = std::make_unique<PlotContour>();
        plot->contour->AddPoint(xl + dx, yl + dy, 1);
        plot->contour->AddPoint(xh - dx, yl + dy, 1);
        plot->contour->AddPoint(xh - dx, yh - dy, 1);
        plot->contour->AddPoint(xl + dx, yh - dy, 1);
        plot->contour->closed = true;
        plot->ContourStatistics();
    }
    return !cancelled;
}

// Checks the places and settings, builds the runs, prepares a new window or refills the previous
// one, and starts the events. Up to InitMonteCarloItems each failure returns without replacing
// plotWindow, so an earlier plot stays available for a replot.
void TCN_MC_Dlg::CmMC()
{
    ShowNcalc();
    if (!ready) return;
    if (CheckLocations() == 0) return;
    // The wish to write a file holds for one launch. It is put aside during CheckRunSettings, so a
    // refusal there leaves it off, restored for MakeRuns and cleared again afterwards.
    const bool toFile = runToFile;
    runToFile = false;
    if (!CheckRunSettings()) return;
    runToFile = toFile;

    const int kind = McPlotKind(XisDeposition || YisDeposition, XisEnvelope || YisEnvelope);
    // Sources 1 and 2 make up to one run per table row, with the count being the last index plus
    // 1. Sources 0 and 3 make a single run.
    const int count = isoMode == 1 ? ResultTableLast + 1 : isoMode == 2 ? ResultSnapshotLast + 1 : 1;
    TMyGauge gauge(nullptr, "Isotopes for MC", "", 0, count);
    // The pointer leads to a local object, so it must be set back to null on each way out from
    // here on; ShowLaunchProgress would otherwise use a gauge that no longer exists.
    launchGauge = &gauge;
    gauge.Start();

    // A ticked box is not enough, as the earlier window may have been closed; then a new one is
    // made.
    const bool reuse = ReplotChecked() && plotWindow;
    QPointer<TGraph> graph;
    if (reuse) {
        graph = plotWindow;
        // The old runs have to go before AllocateMonteCarlo makes room for the new ones. Title,
        // axes and ranges of the window are kept, because the reuse path calls neither
        // SetUpNewWindow nor RunPilot.
        graph->plots[0]->ClearMonteCarlo();
        graph->plots[0]->mcSourceMode = isoMode;
    } else {
        form->cB_MCTRANS_REPLOT->setEnabled(true);
        graph = new TGraph(nullptr, kind, 1);
        graph->ShowProgress();
        graph->CreatePlots(1, false);
        graph->plots[0]->Init2DMap(kind);
        graph->plots[0]->mcSourceMode = isoMode;
        graph->hide();
    }
    TMyPlot *plot = graph->plots[0];
    plot->AllocateMonteCarlo(count);
    MakeRuns(plot, !reuse, count);
    runToFile = false;
    gauge.Stop(true);
    StopFlag = 0;

    if (reuse) {
        plot->InitMonteCarloItems(this);
        graph->setFocus();
        graph->SetMonteCarloState(-1);
    } else {
        // A negative result means the runs cannot be used. The window is still hidden at this
        // point, so it is deleted before the user has seen it.
        if (plot->InitMonteCarloItems(this) < 0) {
            launchGauge = nullptr;
            delete graph;
            return;
        }
        SetUpNewWindow(graph, kind);
        // The rays file is set back to its start so that the pilot reads from the first ray.
        if (isoMode == 3 && !plot->mcSources.empty() && plot->mcSources[0]->raysFile)
            std::rewind(plot->mcSources[0]->raysFile);
        launchGauge = nullptr;
        // The result is not needed: a cancelled pilot has still set up the axes, and the launch
        // goes on with them.
        RunPilot(graph, kind);
        // The blocks' statistics count the run's events, not the pilot's:
        // left in, the pilot's events would be counted as the run's.
        ResetAllMcCounters();
        graph->HideProgress();
        graph->ShowGraph(2);
        if (PlotsMinimized)
            graph->showMinimized();
        else
            graph->show();
    }
    launchGauge = nullptr;
    // The QPointer turns null if the window was deleted in the meantime, and then there is nothing
    // to start.
    if (!graph) return;
    graph->activateWindow();
    // This window becomes the one a later replot fills. The box is enabled but unticked, so the
    // next launch opens a new window unless the user asks for the replot.
    plotWindow = graph;
    form->cB_MCTRANS_REPLOT->setEnabled(true);
    form->cB_MCTRANS_REPLOT->setChecked(false);
    StartEventGeneration(graph);
}
