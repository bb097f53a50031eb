// The main window's rate runs: an area of the chart of nuclides, the previous
// area and all nuclei below the beam (or the compound nucleus), walked cell
// by cell through the transmission engine with a gauge, a remaining-time
// estimate and a recoloured chart; one nucleus for every selected reaction;
// the secondary-reaction cache prepared before a run; and the chart's
// requests to compute, show or clear one nucleus.
#include "app/rate_runs.h"

#include "app/main_window_state.h"
#include "app/mainwindow.h"
#include "app/texp_time_dlg.h"
#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "evaporation/tlastz_sr_dlg.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/prefragment_model.h"
#include "reactions/production_cs.h"
#include "reactions/production_records.h"
#include "reactions/reaction_settings.h"
#include "reactions/secondary_reactions.h"
#include "transmission/fragment_driver.h"
#include "transmission/result_table.h"
#include "views/tshowcalc.h"
#include "widgets/get_main_window.h"
#include "widgets/tmygauge.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QStatusBar>
#include <algorithm>

namespace {

long long SystemSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Mechanisms whose all-nuclei run starts from the compound nucleus: fusion
// residues, fusion-fission and two-body reactions.
bool CompoundMechanism(int m)
{
    return m == 1 || m == 2 || m == 7;
}

bool InRectangle(const Celement &nucleus, int zHigh, int nHigh, int zLow, int nLow)
{
    return nucleus.Z >= zLow && nucleus.Z <= zHigh && nucleus.N >= nLow && nucleus.N <= nHigh;
}

// Counts a computation under way for the time of a scope.
struct BusyScope {
    BusyScope() { ++CrossSectionBusyCount; }
    ~BusyScope() { --CrossSectionBusyCount; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

} // namespace

void (*RateRunTransmit)(QObject *parent, int mode, bool classStep) = TransmitFragment;
long long (*RateRunClock)() = SystemSeconds;
int RateRunEventIntervalMs = 100;
int (*SoundCue)(const QString &fileName) = PlaySoundFile;

AreaRectangle AreaBetween(const Celement &a, const Celement &b)
{
    return {std::max(a.Z, b.Z), std::max(a.N, b.N), std::max(std::min(a.Z, b.Z), 1),
            std::max(std::min(a.N, b.N), 0)};
}

bool RemainingTimeDue(long long cells, long long done, double share)
{
    return double(done) > share * double(cells);
}

QString RemainingTimeText(long long cells, long long done, long long elapsedSeconds)
{
    long long remaining = done > 0 ? (cells - done) * elapsedSeconds / done : 0;
    if (remaining < 0) remaining = 0;
    return QString::asprintf("it remains %02lld:%02lld:%02lld", remaining / 3600, remaining % 3600 / 60,
                             remaining % 60);
}

bool MakesChargeStates(const BLOCK *block)
{
    const auto *layer = dynamic_cast<const BLOCK_Compound *>(block);
    return layer && BlockThickness(block) > 0 && layer->ChargeStage != 0;
}

// ---------------------------------------------------------------------------
// One nucleus
// ---------------------------------------------------------------------------

void MainWindow::TransmitBeamItself(QWidget *parent)
{
    if (!OptionsRecord || !CurrentFragment || OptionsRecord->Reaction == 8) return;
    const int mechanism = OptionsRecord->Reaction;
    const int model = OptionsRecord->CrossSection;
    OptionsRecord->Reaction = 0;     // projectile fragmentation
    OptionsRecord->CrossSection = 2; // EPAX 2.15
    CurrentFragment->SetBeamFlag(true);
    RateRunTransmit(parent, 1, false);
    OptionsRecord->Reaction = mechanism;
    OptionsRecord->CrossSection = model;
}

void MainWindow::TransmitForAllReactions(QWidget *parent)
{
    if (!OptionsRecord || !CurrentFragment) return;
    const int current = OptionsRecord->Reaction;
    if (CurrentFragment->IsProjectile()) {
        TransmitBeamItself(parent);
        if (current == 0) return;
    } else if (OptionsRecord->ChargeStateMode != 0 && !MakesChargeStates(TargetBlock) &&
               !MakesChargeStates(StripperBlock)) {
        Gui().ShowTitledMessage(MessageKind::Information, "Check Target settings!",
                                "In this charge state mode your target\nand stripper do not work for\ncharge "
                                "states production!",
                                parent);
    }
    // The abrasion-fission regions (4, 5, 6) count as one: the engine walks
    // the others from the current one.
    const auto abrasionFission = [](int m) { return m >= 4 && m <= 6; };
    for (int i = 0; i <= 8; ++i) {
        if (!IsInReactionSet(i)) continue;
        if (abrasionFission(i) && abrasionFission(current) && i != current) continue;
        OptionsRecord->Reaction = i;
        if (i == current) {
            const Celement lower(*CurrentFragment);
            if (!PrepareSecondaryReactions(parent, *CurrentFragment, lower)) {
                OptionsRecord->Reaction = current;
                return;
            }
        }
        LastZToCalculate = CurrentFragment->Z;
        RateRunTransmit(parent, 0, false);
    }
    // The products of the additional production blocks.
    const int blocks = std::min(ReactionMaterialIndex(nullptr) - 1, ProductionBlockCount);
    for (int j = 0; j < blocks; ++j) {
        OptionsRecord->Reaction = 9 + j;
        D2calc *product = FindProductOf(ProductLists[j], *CurrentFragment);
        if (product && product->CalculateAfterMaterial(false) != 0) {
            CurrentFragment->SetBeamFlag(false);
            RateRunTransmit(parent, 0, false);
        }
    }
    OptionsRecord->Reaction = current;
}

void MainWindow::TransmitRunNucleus()
{
    if (CountReactionSet() > 1 || ReactionMaterialIndex(nullptr) > 1) {
        TransmitForAllReactions(this);
        return;
    }
    if (Projectile && CurrentFragment->IsSameNucleus(*Projectile)) {
        // The beam nucleus: the unreacted beam, and for the other mechanisms
        // also a product of the reaction.
        CurrentFragment->SetBeamFlag(true);
        if (OptionsRecord->Reaction != 0) {
            RateRunTransmit(this, 1, false);
            CurrentFragment->SetBeamFlag(false);
        }
    }
    RateRunTransmit(this, 1, false);
}

bool MainWindow::PrepareSecondaryReactions(QWidget *parent, const Celement &upper, const Celement &lower)
{
    BusyScope busy;
    SecondaryReactionCache &cache = CurrentSecondaryReactionCache();
    const int m = OptionsRecord ? OptionsRecord->Reaction : -1;
    const bool used = m == 0 || (m >= 2 && m <= 6);
    if (used && SecondaryReactions != 0 && Projectile) {
        // A corner is uncovered when the cache lacks it and the beam can make it.
        const auto uncovered = [&](const Celement &corner) {
            return cache.Find(corner, true) < 0 && corner.Z <= Projectile->Z && corner.N <= Projectile->N;
        };
        const bool upperOpen = uncovered(upper);
        const bool lowerOpen = uncovered(lower);
        const bool ask = (upperOpen && lowerOpen) || (upperOpen && upper.DecayModeCode() > 0) ||
                         (lowerOpen && lower.DecayModeCode() > 0);
        if (ask) {
            Celement lowest(lower);
            TLastZ_SR_Dlg question(parent, &lowest);
            if (question.exec() != 1) {
                StopFlag = 0;
                return false;
            }
            // Without a target there is nothing to react in.
            if (TargetBlock && TargetBlock->material) {
                int candidates = 0;
                cache.Calculate(parent, *TargetBlock->material, 1, candidates, &upper, &lowest);
            }
            RedrawSetup();
            if (StopFlag) {
                StopFlag = 0;
                return false;
            }
        }
    }
    SummaryRefreshPending = 1;
    return true;
}

// ---------------------------------------------------------------------------
// The runs
// ---------------------------------------------------------------------------

void MainWindow::CmTransOne()
{
    CmEnvelope();
}

void MainWindow::TransmitBeamInArea(int zHigh, int nHigh, int zLow, int nLow)
{
    if (OptionsRecord->Reaction == 0 || !Projectile || !InRectangle(*Projectile, zHigh, nHigh, zLow, nLow)) return;
    CurrentFragment->SetNucleus(*Projectile);
    TransmitBeamItself(this);
}

bool MainWindow::WalkArea(const QString &title, int zHigh, int nHigh, int zLow, int nLow, double estimateShare,
                          int lastRow, int &lowestZ, int &lowestN)
{
    const long long cells = (long long)(zHigh - zLow + 1) * (nHigh - nLow + 1);
    TMyGauge gauge(this, title, "", 0, int(std::min<long long>(cells, INT32_MAX)));
    gauge.Start();
    gauge.MoveBy(350, -200);
    const long long start = RateRunClock();
    long long done = 0, elapsed = 0;
    int refresh = 0;
    bool complete = true;
    // Turning the event loop paints whatever the cells before asked for:
    // paced by wall time, the chart's repaint requests of many cells merge
    // into one paint, while Esc or Cancel still stops the walk at the cell
    // after the turn that brought it. A slow turn (a large chart repainting)
    // lengthens the pause after it, up to half a second, so that painting
    // takes at most about a fifth of the run. The status line names the
    // nucleus computed after each turn: between turns nothing is shown.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // The gauge is modal: nothing changes the set-up while the walk runs, and
    // the prefragments searched for one nucleus (a light fragment's heavy
    // partner, a nucleus transported again) serve the others.
    const PrefragmentSearchScope prefragmentSearches;
    qint64 pauseMs = RateRunEventIntervalMs;
    bool messageDue = true;
    bool locateDue = false; // the chart recoloured since the view last scrolled to the nucleus
    for (int Z = zHigh; Z >= zLow && complete; --Z) {
        for (int N = nHigh; N >= nLow; --N) {
            lowestZ = std::min(lowestZ, Z);
            lowestN = std::min(lowestN, N);
            ++refresh;
            CurrentFragment->Set(Z, N, -1);
            ++done;
            if (RemainingTimeDue(cells, done, estimateShare)) {
                elapsed = std::llabs(RateRunClock() - start);
                gauge.SetLabelText(RemainingTimeText(cells, done, elapsed));
            }
            gauge.SetValue(int(done));
            if (done == 1 || done == cells || RateRunEventIntervalMs <= 0 || sinceEvents.hasExpired(pauseMs)) {
                // The chart scrolls to the nucleus only where it is seen:
                // scrolling moves the view's pixels at once.
                if (locateDue) {
                    slotMainLocateAff();
                    locateDue = false;
                }
                sinceEvents.restart();
                const bool cancelled = gauge.CheckCancel();
                const qint64 turnMs = sinceEvents.restart();
                pauseMs = std::max<qint64>(RateRunEventIntervalMs, std::min<qint64>(4 * turnMs, 500));
                messageDue = true;
                if (cancelled) {
                    complete = false;
                    break;
                }
            }
            if (CurrentFragment->DecayModeCode() <= 0) continue;
            if (messageDue) {
                statusBar()->showMessage(tr("Calculating %1 .....  ESC - abort")
                                             .arg(QString::fromUtf8(CurrentFragment->Celement::GetName(0))));
                messageDue = false;
            }
            TransmitRunNucleus();
            refresh += std::max(0, ResultTableLast - lastRow);
            if (StopFlag) {
                complete = false;
                break;
            }
            if (refresh > 9) {
                ActivateIsoTableNoLocateAff();
                locateDue = true;
                refresh = 0;
            }
            lastRow = ResultTableLast;
        }
    }
    gauge.Stop(true);
    if (complete && OptionsRecord->ShowTime) {
        SoundCue("optimum.wav");
        auto *window = new TExpTimeDlg(nullptr, elapsed);
        elapsedTimeWindows << window;
        window->show();
    }
    return complete;
}

void MainWindow::EndRun()
{
    ActivateIsoTable();
    statusBar()->clearMessage();
    LastZAskMode = 1;
}

TExpTimeDlg *MainWindow::LastElapsedTimeWindow() const
{
    for (int i = elapsedTimeWindows.size() - 1; i >= 0; --i)
        if (elapsedTimeWindows[i]) return static_cast<TExpTimeDlg *>(elapsedTimeWindows[i].data());
    return nullptr;
}

void MainWindow::CmTransArea()
{
    if (!OptionsRecord || !CurrentFragment || !PreviousAreaHighest || !PreviousAreaLowest || cleanedUp) return;
    if (MainCNS_Return("Choose 1st rectangle corner") != 1) return;
    const Celement first(*CurrentFragment);
    if (MainCNS_Return("Choose 2nd rectangle corner") != 1) return;
    const Celement second(*CurrentFragment);
    const AreaRectangle r = AreaBetween(first, second);
    PreviousAreaHighest->Set(r.zHigh, r.nHigh, -1);
    PreviousAreaLowest->Set(r.zHigh, r.nHigh, -1);
    LastZAskMode = 1;
    LastZToCalculate = r.zLow;
    const int lastRow = ResultTableLast;
    TransmitBeamInArea(r.zHigh, r.nHigh, r.zLow, r.nLow);
    if (!PrepareSecondaryReactions(this, Celement(r.zHigh, r.nHigh), Celement(r.zLow, r.nLow))) return;
    int lowestZ = r.zHigh, lowestN = r.nHigh;
    WalkArea("Transmission calculation: Area of nuclei", r.zHigh, r.nHigh, r.zLow, r.nLow, 0.1, lastRow, lowestZ,
             lowestN);
    PreviousAreaLowest->Set(lowestZ, lowestN, -1);
    CurrentFragment->Set((r.zLow + r.zHigh) / 2, (r.nLow + r.nHigh) / 2, -1);
    EndRun();
}

void MainWindow::CmTransPrev()
{
    lastAreaComplete = false;
    if (!OptionsRecord || !CurrentFragment || !PreviousAreaHighest || !PreviousAreaLowest || cleanedUp) return;
    StopFlag = 0;
    const AreaRectangle r = AreaBetween(*PreviousAreaHighest, *PreviousAreaLowest);
    LastZAskMode = 1;
    LastZToCalculate = r.zLow;
    const int lastRow = ResultTableLast;
    TransmitBeamInArea(r.zHigh, r.nHigh, r.zLow, r.nLow);
    if (!PrepareSecondaryReactions(this, Celement(r.zHigh, r.nHigh), Celement(r.zLow, r.nLow))) {
        StopFlag = 1;
        return;
    }
    int lowestZ = r.zHigh, lowestN = r.nHigh;
    lastAreaComplete = WalkArea("Transmission calculation: Previous Area of nuclei", r.zHigh, r.nHigh, r.zLow,
                                r.nLow, 0.1, lastRow, lowestZ, lowestN);
    CurrentFragment->Set((r.zLow + r.zHigh) / 2, (r.nLow + r.nHigh) / 2, -1);
    EndRun();
}

void MainWindow::CmTransAll()
{
    if (!OptionsRecord || !CurrentFragment || !Projectile || !PreviousAreaHighest || !PreviousAreaLowest ||
        cleanedUp)
        return;
    const int m = OptionsRecord->Reaction;
    if (m == 1 && Gui().AskQuestion("Fusion-Residual mode", "Are You sure to perform\ncalculations for all nuclei?",
                                    false, QuestionAnswer::No) != QuestionAnswer::Yes)
        return;
    if (CompoundMechanism(m) && !FusionCompound) return;
    LastZAskMode = 1;
    LastZToCalculate = 1;
    const int lastRow = ResultTableLast;
    int zTop = Projectile->Z, nTop = Projectile->N;
    if (m == 0) {
        zTop = Projectile->Z + 1;
        nTop = Projectile->N + 2;
        PreviousAreaHighest->Set(zTop, nTop, -1);
        PreviousAreaLowest->Set(Projectile->Z, Projectile->N, -1);
    } else {
        CurrentFragment->SetNucleus(*Projectile);
        TransmitForAllReactions(this);
        if (CompoundMechanism(m)) {
            CurrentFragment->SetNucleus(*Projectile);
            zTop = FusionCompound->Z;
            nTop = FusionCompound->N;
        }
        PreviousAreaHighest->Set(zTop, nTop, -1);
        PreviousAreaLowest->Set(zTop, nTop, -1);
    }
    if (!PrepareSecondaryReactions(this, *PreviousAreaHighest, Celement(1, 0))) return;
    int lowestZ = PreviousAreaLowest->Z, lowestN = PreviousAreaLowest->N;
    WalkArea("Transmission calculation: All nuclei", zTop, nTop, 1, 0, 0.3, lastRow, lowestZ, lowestN);
    PreviousAreaLowest->Set(lowestZ, lowestN, -1);
    if (SettingFragment) *CurrentFragment = *SettingFragment;
    EndRun();
}

// ---------------------------------------------------------------------------
// The chart's requests
// ---------------------------------------------------------------------------

int TransmissionCallKind = 0;
int TransmissionCallZ = 0;

void MainWindow::tableCallTransmissionNoshow()
{
    if (!CurrentFragment || cleanedUp) return;
    TransmissionCallKind = 1;
    TransmissionCallZ = CurrentFragment->Z;
    LastZAskMode = 1;
    LastZToCalculate = CurrentFragment->Z;
    CurrentFragment->SetChargesFromZminusQ();
    if (LookUpResult(*CurrentFragment, 0, 0) < 0) TransmitForAllReactions(this);
    ActivateIsoTableNoLocateAff();
}

void MainWindow::tableCallTransmissionShow()
{
    tableCallTransmissionNoshow();
    if (!CurrentFragment || cleanedUp) return;
    const int Z = CurrentFragment->Z, N = CurrentFragment->N;
    if (Z < 1 || Z > 130 || N < 0 || N > 200) return;
    OpenNucleusPage(0);
}

void MainWindow::tableCallDatabaseShow()
{
    if (!CurrentFragment || cleanedUp) return;
    OpenNucleusPage(1);
}

void MainWindow::OpenNucleusPage(int mode)
{
    // Without a parent: a page stands beside the main window, never on it.
    auto *page = new TShowCalc(nullptr, *CurrentFragment, mode);
    page->setAttribute(Qt::WA_DeleteOnClose);
    nucleusPages.removeAll(nullptr);
    nucleusPages << page;
    page->open();
}

QList<TShowCalc *> MainWindow::NucleusPages() const
{
    QList<TShowCalc *> open;
    for (const QPointer<TShowCalc> &page : nucleusPages)
        if (page) open << page.data();
    return open;
}

void MainWindow::CloseNucleusPages()
{
    // The pages name result rows by their place in the table; removing rows
    // moves the others, so no page may outlive a removal.
    const QList<QPointer<TShowCalc>> pages = nucleusPages;
    nucleusPages.clear();
    for (const QPointer<TShowCalc> &page : pages)
        if (page) delete page.data();
}

void MainWindow::tableCallTransmissionClear()
{
    if (!CurrentFragment || cleanedUp) return;
    CloseNucleusPages();
    if (RemoveResultsOf(*CurrentFragment) > 0) ActivateIsoTableNoLocateAff();
}
