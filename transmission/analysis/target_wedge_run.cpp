/*
 * Scans two thicknesses over the global separator set-up and records what each grid point yields
 * for the chosen fragment. At a point the thicknesses are set first, then the charge states if
 * wanted, then the magnets, then the wedge angles; only after that does the host compute the
 * rates, and the fragment's row of the result table goes to the scan. Blocks, fragments, options
 * and the result table are shared globals, so guard objects hold the old values until the run
 * returns. StopFlag and the host's progress call can both end the scan early, and the scan object
 * then keeps the points finished so far.
 */
#include "transmission/analysis/target_wedge_run.h"

#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/block_wedge.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "optics/result_columns.h"
#include "reactions/fusion.h"
#include "reactions/reaction_settings.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reactions.h"
#include "transmission/analysis/scan_guards.h"
#include "transmission/charge_state_search.h"
#include "transmission/fragment_driver.h"
#include "transmission/result_table.h"
#include "transmission/tuning.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

// The run reads the returned number as the quality of the best combination and compares it with
// the threshold. It also copies the fragment into SettingFragment afterwards, so an override must
// leave the chosen charges in the fragment it was given.
double TargetWedgeHost::SearchChargeStates(Creglage &fragment)
{
    return OptimizeChargeStateCombination(&fragment, true);
}

namespace {

constexpr int PathMg = 3; // mg/cm2 along the path

// A wedge's material and slope angle, put back on the way out.
struct WedgeState
{
    // Null when the scan has no such wedge; the users of this struct test it before touching the
    // block.
    BLOCK_Wedge *wedge = nullptr;
    // Held by pointer because there is nothing to guard without a wedge.
    std::unique_ptr<MaterialGuard> material;
    // The values before the scan. The angle is scaled from these and not from the previous point,
    // so rounding does not build up from point to point.
    double angle = 0, thickness = 0;
    // The cast is unchecked, so the block must be null or really a wedge; the run takes it from a
    // search for the Wedge kind. Construct this before the first SetThickness, or the reference
    // thickness is already a scanned one.
    explicit WedgeState(BLOCK *b) : wedge(static_cast<BLOCK_Wedge *>(b))
    {
        if (!wedge) return;
        material = std::make_unique<MaterialGuard>(wedge);
        angle = wedge->WedgeAngleValue;
        thickness = BlockThickness(wedge);
    }
    ~WedgeState()
    {
        if (wedge) wedge->WedgeAngleValue = angle;
    }
    // A copy would put the angle back a second time, at a moment of its own.
    WedgeState(const WedgeState &) = delete;
    WedgeState &operator=(const WedgeState &) = delete;
};

// Must follow SetThickness, because the present thickness enters the angle. With scaling, an
// achromatic wedge that started at 5 mrad and thickness 200 gets 7.5 mrad at thickness 300. A
// block in another profile mode, or with a purpose other than 0 or 1, keeps its angle.
void SetWedgeAngle(TargetWedgeHost &host, const TargetWedgeSetup &s, WedgeState &w)
{
    BLOCK_Wedge *wedge = w.wedge;
    if (!wedge || wedge->ProfileMode != BLOCK_Wedge::WedgeMode) return;
    if (wedge->ProfilePurpose != 0 && wedge->ProfilePurpose != 1) return;
    double achromatic = -777, monochromatic = -777;
    // The host is asked only when angles are recomputed; when they are scaled, the two -777 go
    // along unused.
    if (s.wedgeAngle == 0) host.WedgeAngles(*wedge, achromatic, monochromatic);
    wedge->WedgeAngleValue = TargetWedgeAngle(s.wedgeAngle, wedge->ProfilePurpose, achromatic, monochromatic,
                                              w.angle, w.thickness, BlockThickness(wedge));
}

} // namespace

BLOCK *TargetWedgeKeptBlock(int n)
{
    if (n <= 0) return nullptr;
    BLOCK *b = BLOCK::FindSelectingForward(StripperBlock ? StripperBlock : TargetBlock, true);
    // The search above already gave block 1, so n = 3 takes two more steps. Running out of blocks
    // ends the loop with null.
    for (int i = 1; b && i < n; ++i) b = BLOCK::FindSelectingForward(BLOCK::NextEnabled(b), true);
    return b;
}

QString TargetWedgeRemainingLabel(double elapsedSeconds, int N, int k)
{
    if (k <= 0) return QString();
    // Example: 50 s spent at k = 25 of N = 100 gives 50 * 76 / 25 = 152 s, shown as 00:02:32. The
    // point about to start counts as remaining, hence the + 1.
    const long r = static_cast<long>(std::fabs(elapsedSeconds) * (N + 1 - k) / k);
    return QString::asprintf("it remains %02ld:%02ld:%02ld", r / 3600, (r % 3600) / 60, r % 60);
}

void TargetWedgeInfoLines(const TargetWedgeSetup &s, const TargetWedgeScan &scan, bool charges,
                          QString info[3])
{
    QString line = "T & W optimization: ";
    if (Projectile) line += QString::asprintf("%s +", Projectile->Title(0));
    if (TargetBlock && TargetBlock->material)
        line += QString::asprintf("%s", TargetBlock->material->MainIngredientSymbol());
    // The fragment with its stage charges, unless they were optimised point
    // by point.
    if (SettingFragment) line += QString::asprintf(" -> %s", SettingFragment->GetName(charges ? 10 : 14));
    if (charges) line += " <sup>optimization</sup>";
    line += "    Config: ";
    int letters = 0;
    // Walks the enabled blocks behind the stripper; without a stripper no letters are written. The
    // limit of 26 keeps the line short.
    for (BLOCK *b = StripperBlock ? BLOCK::NextEnabled(StripperBlock) : nullptr; b && letters < 26;
         b = BLOCK::NextEnabled(b)) {
        if (b->kind == BLOCK::FaradayCup) break;
        // The kind indexes KindLetters, so a kind outside the table is passed over and does not
        // count as a letter.
        if (b->kind < 0 || b->kind >= BLOCK::KindCount) continue;
        line += QString::asprintf("%c", BLOCK::KindLetters[b->kind]);
        ++letters;
    }
    if (letters == 26) line += "...";
    info[0] = line;
    info[1] = TargetWedgeGridLine(scan.grid.K1, scan.grid.K2, s.dP, s.dN, s.w0, s.w1, s.w2);
    // The setting counts wedges from 0 while the search is given a number from 1, hence the + 1.
    BLOCK *wedge = s.firstWedge >= 0 ? BLOCK::FindEnabledOfKind(BLOCK::Wedge, s.firstWedge + 1) : nullptr;
    info[2] = QString::asprintf("dp/p=%.2f%%; &nbsp;   SecReact: \"%s\"; &nbsp;    Wedge: %s",
                                CalcMomentumAcceptance(), SecondaryReactions ? "on" : "off",
                                wedge ? wedge->name : "no");
    // The cast gives null both when no block is kept and when the block is not an optical one; the
    // line then ends with the wedge.
    if (auto *kept = dynamic_cast<BLOCK_Optic *>(TargetWedgeKeptBlock(s.keepBlock)))
        info[2] +=
            QString::asprintf("    Keep values for the block: %s (%.4fTm)", kept->name, kept->GetBrho());
}

// Returns true for a stopped scan as well, so a caller has to look at scan.stopped. False means
// that a needed global or a chosen wedge was absent, and the scan is then empty.
bool RunTargetWedge(TargetWedgeHost &host, const TargetWedgeSetup &s, bool secondary, bool charges,
                    const QString &logPath, TargetWedgeScan &scan)
{
    scan = TargetWedgeScan();
    if (!TargetBlock || !TargetBlock->material || !SettingFragment || !CurrentFragment || !OptionsRecord)
        return false;
    // Selecting blocks behind the stripper, up to a Faraday cup.
    BLOCK *first = BLOCK::FindSelectingForward(StripperBlock ? StripperBlock : TargetBlock, true);
    SelectingBlocksGuard blocks(first, true);
    StageChoicesGuard stageChoices;

    // The charge-state mode stays on once switched on here.
    if (charges && OptionsRecord->ChargeStateMode == 0) {
        OptionsRecord->ChargeStateMode = 1;
        host.RedrawSetup();
    }

    BLOCK *wedge1 = s.firstWedge >= 0 ? BLOCK::FindEnabledOfKind(BLOCK::Wedge, s.firstWedge + 1) : nullptr;
    if (s.firstWedge >= 0 && !wedge1) return false;
    BLOCK *wedge2 = nullptr;
    // The second wedge matters only when two wedges are scanned; in mode 0 its setting is ignored,
    // even if it names no existing wedge.
    if (s.mode == 1 && s.secondWedge >= 0) {
        wedge2 = BLOCK::FindEnabledOfKind(BLOCK::Wedge, s.secondWedge + 1);
        if (!wedge2) return false;
    }
    BLOCK *keep = TargetWedgeKeptBlock(s.keepBlock);

    // The log is created now, so that a name that cannot be written is told
    // before the run; the run goes on without it.
    const bool logOpen = TargetWedgeLogWritable(logPath);
    if (!logOpen) host.LogCreationFailed(logPath);

    // These guards have to stand before the first assignment to what they save. They are released
    // in reverse order when the function returns.
    MaterialGuard targetGuard(TargetBlock);
    WedgeState w1(wedge1), w2(wedge2);
    FragmentGuard settingGuard(SettingFragment);
    ValueGuard<int> cacheSelector(SecondaryCacheSelector);
    ValueGuard<int> secondaryOn(SecondaryReactions);
    ValueGuard<int32_t> secondaryPoints(SecondaryReactionPoints);
    ValueGuard<int32_t> lastZ(LastZToCalculate);
    ValueGuard<int32_t> mechanism(OptionsRecord->Reaction);
    *SettingFragment = *CurrentFragment;

    // The wedge pointers serve as the two presence flags here, so an index of -1 reduces that
    // wedge's axis to one point.
    const TargetWedgeGrid grid = TargetWedgeGridFor(s.mode, s.target, s.wedge1, s.wedge2, wedge1, wedge2);
    scan.Start(grid);
    const int N = int(grid.Count()); // at most 999 x 999

    // The rectangle of nuclei.
    const bool fusion = OptionsRecord->Reaction == 1 && FusionCompound;
    const Celement *reference = fusion ? static_cast<const Celement *>(FusionCompound) : Projectile;
    // With neither compound nor beam, the reference is set at the fragment plus the half-widths,
    // so that it does not cut the rectangle's upper corner.
    const int refZ = reference ? reference->Z : CurrentFragment->Z + s.dP;
    const int refN = reference ? reference->N : CurrentFragment->N + s.dN;
    const TargetWedgeArea area =
        TargetWedgeRectangle(CurrentFragment->Z, CurrentFragment->N, s.dP, s.dN, refZ, refN, fusion);
    host.SetAreaCorners(area);

    SecondaryReactions = secondary ? 1 : 0;
    if (secondary) {
        SecondaryCacheSelector = 1;
        // The cache is computed for the thickest target of the scan; a scan of
        // two wedges leaves the target as it is.
        if (s.mode == 0) TargetBlock->material->SetThickness(grid.max1, PathMg);
        Celement low(area.zLow, area.nLow);
        Celement high(area.zHigh, area.nHigh);
        SecondaryReactionCache &cache = CurrentSecondaryReactionCache();
        // The whole rectangle between the corners, so that the area runs
        // find every nucleus in the cache and ask nothing.
        if (cache.Find(low, true) < 0) {
            // Raises a coarse setting to 64 points and leaves a finer one alone; the guard brings
            // the user's number back.
            if (SecondaryReactionPoints < 64) SecondaryReactionPoints = 64;
            LastZToCalculate = area.zLow;
            int count = 0;
            cache.Calculate(nullptr, *TargetBlock->material, 1, count, &high, &low);
        }
    }

    // Started after the cache is filled, so that this one-time cost does not inflate the remaining
    // time.
    QElapsedTimer clock;
    clock.start();
    // The floor keeps a zero or negative option from accepting a vanishing rate.
    const double threshold = std::max(OptionsRecord->threshold, 1e-50);
    // A break below leaves only the inner loop; the test of scan.stopped here ends the outer one.
    for (int i = 0; i < grid.K1 && !StopFlag && !scan.stopped; ++i) {
        for (int j = 0; j < grid.K2; ++j) {
            // The second axis runs fastest: with K2 = 5, i = 2 and j = 3 give k = 13. The scan's
            // points are laid out in the same order.
            const int k = i * grid.K2 + j;
            if (host.Progress(k, N, TargetWedgeRemainingLabel(clock.elapsed() / 1000.0, N, k))) {
                scan.stopped = true;
                break;
            }
            TargetWedgePoint &p = scan.points[static_cast<size_t>(k)];
            if (s.mode == 0) {
                TargetBlock->material->SetThickness(p.x1, PathMg);
                if (w1.wedge) w1.wedge->SetThickness(p.x2, PathMg);
            } else {
                if (w1.wedge) w1.wedge->SetThickness(p.x1, PathMg);
                if (w2.wedge) w2.wedge->SetThickness(p.x2, PathMg);
            }
            if (charges) {
                *CurrentFragment = *SettingFragment;
                // The search starts from SettingFragment, which holds the combination of the last
                // accepted point, or the chosen fragment at the start.
                const double best = host.SearchChargeStates(*CurrentFragment);
                // Written as a negation so that a NaN is rejected too. The skipped point keeps its
                // -777 rate, and SettingFragment is not overwritten.
                if (!(best > OptionsRecord->threshold)) continue;
                *SettingFragment = *CurrentFragment;
                SetBlockChargesFromFragment();
                host.NewSettings();
            }
            // With a kept block the others are set outwards from it, first back towards the
            // stripper, then forward, so that each follows a neighbour already set. The kept block
            // itself is not assigned.
            if (keep) {
                // Back to the first selecting block after the stripper, that
                // one included (IsBefore holds for a block and itself).
                for (BLOCK *b = BLOCK::FindSelectingBack(BLOCK::PrevEnabled(keep));
                     b && first && (b == first || !BLOCK::IsBefore(b, first));
                     b = BLOCK::FindSelectingBack(BLOCK::PrevEnabled(b)))
                    SetBrhoFromDownstream(b);
                for (BLOCK *b = BLOCK::FindSelectingForward(BLOCK::NextEnabled(keep), false); b;
                     b = BLOCK::FindSelectingForward(BLOCK::NextEnabled(b), false))
                    SetBrhoFromUpstream(b);
            } else if (TuneSpectrometer() < 0) {
                // A point that cannot be tuned keeps -777 in its rates and the scan goes on.
                continue;
            }
            SetWedgeAngle(host, s, w1);
            SetWedgeAngle(host, s, w2);
            if (w1.wedge) p.wedgeAngle = w1.wedge->WedgeAngleValue;
            host.AreaRates();
            // Tested before TakeRate, since an interrupted calculation would leave an incomplete
            // sum and so a wrong purity.
            if (StopFlag) {
                scan.stopped = true;
                break;
            }
            if (s.primaryBeam && Projectile) {
                // The beam is transmitted with mechanism 0 and the user's mechanism is put back at
                // once, because the lookup below uses it to find the fragment's row.
                OptionsRecord->Reaction = 0;
                CurrentFragment->SetNucleus(*Projectile);
                TransmitFragment(nullptr, 0, false);
                OptionsRecord->Reaction = mechanism.Saved();
                if (StopFlag) {
                    scan.stopped = true;
                    break;
                }
            }
            const int row = LookUpResult(*SettingFragment, 0, OptionsRecord->Reaction);
            const double value = row >= 0 ? ResultTable[row]->values[Ccalc::AllReactionsColumn] : 0;
            scan.TakeRate(k, row >= 0, value, ResultRateSum, threshold);
        }
        // Catches a stop raised during a point that was left by continue, which never reaches the
        // tests above.
        if (StopFlag) scan.stopped = true;
    }

    if (scan.HasResult()) {
        // The qualities are relative to the maxima of intensity and purity, so they are computed
        // once the whole grid is done. A stopped scan still gets a log, but no qualities and no
        // maps.
        if (!scan.stopped) scan.ComputeQualities(s.w0, s.w1, s.w2);
        if (logOpen) {
            const QByteArray text =
                TargetWedgeLog(scan, TargetWedgeVariableName(s.mode, 0), TargetWedgeVariableName(s.mode, 1));
            if (WriteTargetWedgeLog(logPath, text))
                host.ShowLog(logPath);
            else
                host.LogCreationFailed(logPath);
        }
        if (!scan.stopped) host.ShowMaps(scan);
    }
    // Cleared so that this stop request does not carry over into the next calculation.
    StopFlag = 0;
    host.Refresh();
    return true;
}
