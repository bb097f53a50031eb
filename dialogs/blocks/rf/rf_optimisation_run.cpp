/*
 * Scans a grid of phase (or slit-centre) and slit-width values for the points with the best rate,
 * the best purity and the best of two mixed figures. At each point the kicker and the slit block
 * are set, the host's callbacks clear and recompute the chain, and the setting fragment's rate is
 * read from the global result table. Parallel vectors indexed by one point number carry the
 * figures on to the normalisation, the text table and the four maps. The global StopFlag or the
 * gauge's cancel ends the scan early, and the points finished by then are still reported.
 */
#include "dialogs/blocks/rf/rf_optimisation_run.h"

#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/blocks/rf/trfopt_dlg.h"
#include "files/global_state.h"
#include "files/version.h"
#include "optics/block.h"
#include "optics/block_kicker.h"
#include "optics/calculated_fragment.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "transmission/fragment_driver.h"
#include "transmission/result_table.h"
#include "transmission/tuning.h"
#include "widgets/list_windows.h"
#include "widgets/tmygauge.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QMessageBox>
#include <QString>
#include <QTextStream>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Marks a point without a result. It is negative, so the tests Rate > thr and Rate <= 0 below both
// sort such points out, while a usable rate is above zero.
constexpr double NoValue = -777;

// The largest value seen, with the point it was seen at; a later equal value
// does not replace it.
struct Best
{
    // The start value is hugely negative so that the first figure added is taken even when it is
    // below zero, as the logarithmic ones can be. An index of -1 means nothing has been added.
    double value = -1e50, x = 0, width = 0;
    int index = -1;
    void Add(double v, double atX, double atWidth, int at)
    {
        // A NaN fails this comparison, so it is not recorded as a maximum.
        if (v > value) {
            value = v;
            x = atX;
            width = atWidth;
            index = at;
        }
    }
};

// The letters of the enabled blocks after the stripper, the first enabled
// Faraday cup's included, up to the first block with such a cup before it;
// after 26 letters "..." and the list stops.
QString ConfigurationLetters()
{
    QString letters;
    int count = 0;
    for (BLOCK *b = StripperBlock ? BLOCK::NextEnabled(StripperBlock) : nullptr; b; b = BLOCK::NextEnabled(b)) {
        if (BLOCK::HasFaradayCupBefore(b)) break;
        letters += QChar(b->letter);
        if (++count == 26) {
            letters += "...";
            break;
        }
    }
    return letters;
}

} // namespace

RFOptimisationOutcome RunRFOptimisation(const RFOptimisationHost &host)
{
    RFOptimisationOutcome out;
    TargetWedgeRecord &tw = *TargetWedgeSettings;
    // The cast gives null when RFBlock is null or is not a BLOCK_Kicker; the test below then
    // returns the empty outcome.
    auto *kicker = dynamic_cast<BLOCK_Kicker *>(tw.RFBlock);
    BLOCK *slitBlock = tw.SlitBlock;
    // Without a separator or a setting fragment there is nothing to scan:
    // both are used at every point below, and a null one would crash the
    // program (the caller sets both pointers together with the slit block).
    if (!slitBlock || !kicker || !SettingFragment || !OptionsRecord) return out;
    // The slits are taken in the plane of the kicker: X for Plane 0, Y otherwise. This is a
    // reference, so each change in the scan goes straight into the slit block.
    SlitInterval &slits = kicker->Plane == 0 ? slitBlock->ApertureX.Slits : slitBlock->ApertureY.Slits;

    // 1. The output file, appended to.
    StopFlag = 0;
    QFile file(RFOptLogFileName);
    // An empty name or a failed open does not end the run: the user is warned, each write below is
    // skipped through fileOpen, and the maps are still drawn.
    bool fileOpen = !RFOptLogFileName.isEmpty() && file.open(QIODevice::Append | QIODevice::Text);
    if (!fileOpen)
        QMessageBox::warning(nullptr, "Error of file creation!", "RF separator optimization\noutput file");
    QTextStream stream(&file);

    // 2. The grid.
    const int TN = tw.T_N, WN = tw.W_N;
    const int count = TN * WN;
    out.points = count;
    // Both ends of the range are grid points: 0 to 90 with T_N = 10 gives a step of 10. T_N = 1
    // would divide by zero without the max, and a zero, negative or NaN step is replaced by 1 so
    // that the map cells keep a size.
    double dT = (tw.Tmax - tw.Tmin) / std::max(1, TN - 1);
    if (!(dT >= 1e-10)) dT = 1;
    double dW = (tw.Wmax - tw.Wmin) / std::max(1, WN - 1);
    if (!(dW >= 1e-10)) dW = 1;
    // Each cell reaches half a step to either side of its point, so neighbouring cells touch. Rate
    // and the figures start as NoValue, which is what a point not reached or not usable keeps.
    std::vector<double> X(size_t(count), 0), Width(size_t(count), 0), halfX(size_t(count), dT / 2),
        halfW(size_t(count), dW / 2), Rate(size_t(count), NoValue), Purity(size_t(count), NoValue),
        IP(size_t(count), NoValue), Combined(size_t(count), NoValue);
    Best intensity, purity, ip, combined;

    // 3. The gauge.
    TMyGauge gauge(nullptr, "RF separator optimization", " ", 0, count);
    gauge.Start();

    // 4. The rectangle around the setting fragment.
    const int Zs = SettingFragment->Z, Ns = SettingFragment->N;
    // The lower corner is held at 1 for light fragments: Z = 3 with dP = 5 gives 1, not -2. The
    // upper corner has no such limit.
    if (PreviousAreaLowest) PreviousAreaLowest->Set(std::max(1, Zs - tw.dP), std::max(1, Ns - tw.dN), -1);
    if (PreviousAreaHighest) PreviousAreaHighest->Set(Zs + tw.dP, Ns + tw.dN, -1);

    // 5., 6.
    const QDateTime start = QDateTime::currentDateTime();
    const bool phaseScan = kicker->TuningMode == 0;
    const char *axisTitle = phaseScan ? "RF Phase shift(deg)" : "Slits Centre (mm)";
    const char *columnTitle = phaseScan ? "Phase(deg)" : "Center(mm)";

    // 7. The scan.
    bool stopped = false;
    // StopFlag had to be cleared above, since one left set by an earlier calculation would end
    // this loop before its first point.
    for (int i = 0; i < TN && !stopped && !StopFlag; ++i) {
        for (int j = 0; j < WN; ++j) {
            // The width runs fastest: with W_N = 5, i = 2 and j = 3 give point 13. The same number
            // indexes all the vectors, the N column of the file and Best::index.
            const int c = i * WN + j;
            // The first point has no finished point to judge the speed by, and the estimate
            // divides by c.
            if (c > 0) {
                const long long e = std::llabs(start.secsTo(QDateTime::currentDateTime()));
                // The mean time per finished point is extended over the rest: 50 s for 10 of 100
                // points gives 50 * 91 / 10 = 455 s, shown as 00:07:35.
                const long long remains = e * (count - c + 1) / c;
                gauge.SetLabelText(QString::asprintf("it remains %02lld:%02lld:%02lld", remains / 3600,
                                                     remains / 60 % 60, remains % 60));
                gauge.SetValue(c);
                if (gauge.CheckCancel()) {
                    stopped = true;
                    break;
                }
            }
            X[size_t(c)] = tw.Tmin + i * dT;
            Width[size_t(c)] = tw.Wmin + j * dW;
            slits.SetWidth(Width[size_t(c)]);
            // The first grid axis drives the phase in one mode and the slit centre in the other;
            // the width is scanned in both.
            if (phaseScan)
                kicker->Phase = X[size_t(c)];
            else
                slits.MoveCentre(X[size_t(c)]);
            // The order matters: old results go first, the chain is recomputed with the new phase
            // and slits, and only then is the Brho set from upstream and the rectangle calculated.
            if (host.clearCalculation) host.clearCalculation();
            if (host.refresh) host.refresh();
            SetBrhoFromUpstream(kicker);
            // A stopped area calculation leaves the table of part of the
            // rectangle: the setting fragment's share of it would be taken
            // for its purity (too high, as the nuclei not reached are left
            // out of the sum), so the point counts as not computed and the
            // scan ends there.
            const bool complete = host.areaCalculation ? host.areaCalculation() : false;
            if (!complete || StopFlag) {
                stopped = true;
                break;
            }
            // With PrimaryBeam set, the projectile is transmitted as well, before the rate and the
            // sum are read. A stop during this step drops the point just as a stop in the area
            // calculation does.
            if (tw.PrimaryBeam && Projectile && CurrentFragment) {
                CurrentFragment->SetNucleus(*Projectile);
                TransmitFragment(host.parent, 0, false);
                if (StopFlag) {
                    stopped = true;
                    break;
                }
            }
            // Counts completed calculations, not usable rates: a point whose rate is rejected
            // below is still counted here.
            ++out.computed;
            Creglage setting(*SettingFragment);
            const int row = LookUpResult(setting, 0, OptionsRecord->Reaction);
            // The floor keeps the limit positive when the option is zero, so an accepted rate has
            // a logarithm and S can be divided by.
            const double thr = std::max(OptionsRecord->threshold, 1e-50);
            const double S = ResultRateSum;
            if (row >= 0 && thr < S) {
                const double r = ResultTable[row]->values[Ccalc::AllReactionsColumn];
                if (thr < r && r < 1e50) Rate[size_t(c)] = r;
            }
            // A point left at NoValue fails this test. Purity is the fragment's share of the
            // summed rate: 20 out of 80 gives 0.25.
            if (Rate[size_t(c)] > thr) {
                Purity[size_t(c)] = Rate[size_t(c)] / S;
                intensity.Add(Rate[size_t(c)], X[size_t(c)], Width[size_t(c)], c);
                purity.Add(Purity[size_t(c)], X[size_t(c)], Width[size_t(c)], c);
            }
        }
        // A stop can also arrive after the last width of a row, where the inner loop has no break
        // to record it.
        if (StopFlag) stopped = true;
    }
    out.interrupted = stopped || out.computed < count;

    // 8.
    gauge.Stop(true);

    // 9. No usable point: nothing is written or shown.
    if (intensity.value > 1e-50 && purity.value > 1e-50) {
        if (fileOpen) {
            const QDate d = start.date();
            const QTime t = start.time();
            stream << QString::asprintf("RF separator intensity & purity optimization*  Version %s   %02d-%02d-%4d   "
                                        "%02d:%02d:%02d\n\n",
                                        ProgramVersion, d.day(), d.month(), d.year(), t.hour(), t.minute(), t.second());
            stream << QString::asprintf("N\t%s   \tSlits Width \tRate        \tPurity       \tRateN       \tPurityN      "
                                        "\tIP_N      \tCombined\n",
                                        columnTitle);
        }
        // 11. Normalisation.
        const double a = 10 / intensity.value, b = 1 / purity.value;
        for (int c = 0; c < count; ++c) {
            const size_t k = size_t(c);
            if (Rate[k] <= 0) {
                IP[k] = Combined[k] = NoValue;
                continue;
            }
            const double rateN = std::log10(Rate[k] * a);
            const double purityN = Purity[k] * b;
            IP[k] = purityN * rateN;
            Combined[k] = tw.coef0 * rateN + tw.coef1 * purityN + tw.coef2 * IP[k];
            combined.Add(Combined[k], X[k], Width[k], c);
            ip.Add(IP[k], X[k], Width[k], c);
            if (fileOpen)
                stream << QString::asprintf("%d\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\n",
                                            c, X[k], Width[k], Rate[k], Purity[k], rateN, purityN, IP[k], Combined[k]);
        }
        // 12. Statistics.
        if (fileOpen) {
            if (out.interrupted)
                stream << QString::asprintf("\n*** interrupted: %d of %d points computed ***\n", out.computed, count);
            stream << "\n=============== statistics ==================\n\n";
            stream << QString::asprintf("model    \tmaximum     \t%s   \tSlits size  \tindex\n", columnTitle);
            const struct
            {
                const char *name;
                const Best &best;
            } lines[4] = {{"Intensity", intensity}, {"Purity   ", purity}, {"IP       ", ip}, {"Combined ", combined}};
            for (const auto &l : lines)
                stream << QString::asprintf("%s\t%-10.3e\t%-10.3e\t%-10.3e\t%d\n", l.name, l.best.value, l.best.x,
                                            l.best.width, l.best.index);
            stream << "\n\n=============== for combined plot ==================\n\n";
            stream << "model    \tIntensity     \tPurity     \tIP\n";
            // Gives the other three figures at the point where Combined is highest, not their own
            // maxima. The max turns the "none" index -1 into a valid element.
            const size_t m = size_t(std::max(0, combined.index));
            stream << QString::asprintf("Combined \t%-10.3e\t%-10.3e\t%-10.3e\n", Rate[m], Purity[m], IP[m]);
            // The text stream buffers its output, so it is flushed before the file closes and
            // before the viewer opens the same file by name.
            stream.flush();
            file.close();
            out.written = true;
            auto *viewer = new TListWinFile(nullptr, RFOptLogFileName);
            // Nothing else owns the viewer: freed when the user closes it,
            // else every run would leave one window's memory behind.
            viewer->setAttribute(Qt::WA_DeleteOnClose);
            viewer->open();
        }

        // 13. The four maps.
        const struct
        {
            const char *name;
            const std::vector<double> &values;
            const Best &best;
        } figures[4] = {{"Intensity", Rate, intensity},
                        {"Purity", Purity, purity},
                        {"log10(I)*P", IP, ip},
                        {"Combined", Combined, combined}};
        QString reaction = QString::fromLatin1(Projectile ? Projectile->Title(0) : "") + " +" +
                           QString::fromLatin1(TargetBlock && TargetBlock->material
                                                   ? TargetBlock->material->MainIngredientSymbol()
                                                   : "") +
                           " -> " + QString::fromLatin1(SettingFragment->GetName(12)) +
                           "    Config: " + ConfigurationLetters();
        QString tuning = phaseScan ? QString("Tuning mode: &nbsp;find the POSITION value using the phase shift")
                                   : QString("Tuning mode: &nbsp;find the PHASE SHIFT using the position value: ") +
                                         KickerPositionRuleName(kicker->TuneOnPosition);
        for (const auto &f : figures) {
            auto *graph = new TGraph(nullptr, 25, 1);
            graph->show();
            graph->SetTitleText(QString("RF separator optimization plot with \"%1\" slits: %2")
                                    .arg(QString::fromLocal8Bit(slitBlock->name ? slitBlock->name : ""), f.name));
            graph->CreatePlots(1, false);
            TMyPlot *plot = graph->plots[0];
            plot->SetValueUnit(" ");
            // The axes reach half a step past the outer points so that the border cells fit whole;
            // the width axis is cut at 0.
            graph->SetupPlot(0, 0, 1000, 900, 0, 2, tw.Tmin - dT / 2, tw.Tmax + dT / 2,
                             std::max(0.0, tw.Wmin - dW / 2), tw.Wmax + dW / 2, false, true, false);
            plot->SetCells(count, X.data(), halfX.data(), Width.data(), halfW.data(), f.values.data(), false, 25,
                           nullptr, nullptr);
            plot->SetAxisTitles(axisTitle, "Full Slits Size (mm)");
            plot->ToggleScaledBoxes();
            graph->SetInfoLineText(reaction, 0);
            graph->SetInfoLineText(QString::asprintf("NofT=%d; &nbsp; NofW=%d; &nbsp;     dP=%d; &nbsp;  dN=%d;  "
                                                     "&nbsp;    Weights: %.2f  %.2f  %.2f",
                                                     TN, WN, tw.dP, tw.dN, tw.coef0, tw.coef1, tw.coef2),
                                   1);
            plot->SetXMarker(dT / 2, f.best.x);
            plot->SetYMarker(dW / 2, f.best.width);
            graph->SetInfoLineText(tuning, 2);
            out.maps.push_back(graph);
        }
        // Combined is pushed last, so its map is the one shown here.
        if (!out.maps.empty()) out.maps.back()->ShowGraph(0);
    } else if (fileOpen) {
        file.close();
    }

    // 14.
    StopFlag = 0;
    if (host.clearCalculation) host.clearCalculation();
    if (host.refresh) host.refresh();
    return out;
}
