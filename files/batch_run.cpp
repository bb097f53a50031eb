/*
 * Calculates rates for a list of beams and writes one table per beam, a row for each nucleus of a
 * Z-N rectangle, plus a common log. RunBatchBeams works on the program's global set-up: it saves
 * it, writes each beam into it, lets the hooks tune and transmit each nucleus, and gives the
 * set-up back at the end. The result row of a nucleus then goes through BatchProducts and
 * BatchRowText into text. BatchBeamProblem has to accept a beam before it is applied, since
 * applying does not check it. A stop request travels through the global StopFlag and ends the
 * nucleus loops first, then the list.
 */
#include "files/batch_run.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "optics/result_columns.h"
#include "reactions/fusion_hooks.h"
#include "reactions/secondary_reactions.h"
#include "transmission/charge_state_search.h"
#include "transmission/fragment_driver.h"
#include "transmission/optimum_target_state.h"
#include "transmission/result_table.h"
#include "transmission/transport.h"
#include "transmission/tuning.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

// Used by the interface and filled in by PrepareBatchRun; RunBatchBeams itself reads only the
// settings passed to it.
BatchRunSettingsRecord BatchRunSettings;
// In Tm, compared with the rigidity of the first selecting block when the settings ask for the
// limit.
double BatchRigidityLimit = 10;
QString BatchBeamListFile = "BeamListFile.batch";
// PrepareBatchRun derives it from the project name; a run then overwrites it with the path of each
// table it starts, so afterwards it names the last one.
QString BatchResultTableFile = "batch_file.txt";

// The 26 names stand in the order in which BatchRowText prints its values. A column added or moved
// here needs the same change in the units line and in both the text and the arguments there.
const char BatchHeaderLine[] =
    "Target,A,Z,AZQ,Rate(one),ReactionsSum,ChargeStates Sum,Cross section,Total trans.,Q(charge),X-Angular,"
    "Y-Angular,X-space,Y-space,UnReacted,Unstopped('Dead'),SecondaryReactions,Energy after stripper,dEnergy,"
    "Brho1,Ab,Zb,Eb,Ivalue,Imode,reaction\n";
// An empty entry keeps the place of a column without a unit, so that the units stay below their
// names.
const char BatchUnitsLine[] = "mg/cm2,,,,pps,pps,pps,mb,%,%,%,%,%,%,%,%,coef,MeV/u,MeV/u,Tm,,,MeV/u,,,reaction\n";

namespace {

// Thickness unit of the target: mg/cm2 along the (tilted) path.
constexpr int PathMgUnit = 3;

// Result columns of a block, from its first column.
enum BlockColumn { XSpace = 1, YSpace = 2, XAngular = 3, YAngular = 4, Unreacted = 5, ChargeRatio = 6,
                   // These are offsets within one block; ColumnOf adds the block's firstColumn to
                   // reach the place in the row.
                   Unstopped = 7, Secondary = 8 };

// False when the block or the column does not exist, with `value` left untouched; Factor relies on
// that for its default.
bool ColumnOf(const Ccalc &row, const BLOCK *b, int j, double &value)
{
    // A negative firstColumn means the block has no columns. The test against columnCount keeps an
    // offset from running on into the columns of the following block, the one against valueCount
    // from running off the row.
    if (!b || b->firstColumn < 0 || j >= b->columnCount || b->firstColumn + j >= row.valueCount || !row.values)
        return false;
    value = row.values[b->firstColumn + j];
    return true;
}

// A missing column counts as 1, so in a product it changes nothing.
double Factor(const Ccalc &row, const BLOCK *b, int j)
{
    double v = 1;
    return ColumnOf(row, b, j, v) ? v : 1;
}

// Guards the global set-up: a call made from within a hook while a run is going returns as failed
// instead of starting a second run on the same globals.
bool running = false;

// Counts from its first call, so only the difference of two readings means anything.
long long MonotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

// The set-up a run changes, kept to be given back.
class SavedSetUp
{
public:
    // Has to be built before the run changes anything. Parts that do not exist stay null and are
    // skipped by Restore. The blocks are remembered by pointer, so the block chain must stay as it
    // is until Restore.
    SavedSetUp()
    {
        if (TargetBlock && TargetBlock->material) target = std::make_unique<Compound>(*TargetBlock->material);
        if (StripperBlock && StripperBlock->material)
            stripper = std::make_unique<Compound>(*StripperBlock->material);
        if (SettingFragment) setting = std::make_unique<Creglage>(*SettingFragment);
        if (Projectile) beam = std::make_unique<Cproj>(*Projectile);
        if (OptionsRecord) {
            mechanism = OptionsRecord->Reaction;
            threshold = OptionsRecord->threshold;
        }
        // Every selecting block from the first to the last keeps its rigidity
        // in its saved setting. The rigidity is kept here as well: the
        // charge-state search of each fragment saves the rigidities of its own
        // moment into the same field, and restoring from it would leave the
        // spectrometer tuned to a fragment of the run. What the field held
        // before the run (a setting the user saved) comes back too, not lost
        // to the run.
        BLOCK *last = LastSelectingBeforeCup();
        for (BLOCK *b = FirstSelectingBlock(false); b; b = BLOCK::NextEnabled(b)) {
            if (auto *o = dynamic_cast<BLOCK_Optic *>(b); o && b->IsSelecting()) {
                // Read first, because SaveSetting puts the present rigidity into this same field.
                const double before = o->SavedSetting;
                selecting.push_back({o, {o->SaveSetting(), before}});
            }
            if (b == last) break;
        }
        // The charge settings of the optical blocks, which an applied
        // charge-state combination changes: left as the last fragment's, they
        // would no longer be those of the settings fragment given back, and
        // the next calculation would transport it in other charge states.
        for (BLOCK *b = StripperBlock ? BLOCK::NextEnabled(StripperBlock) : nullptr; b; b = BLOCK::NextEnabled(b))
            if (auto *o = dynamic_cast<BLOCK_Optic *>(b)) charges.push_back({o, {o->electrons, o->SavedElectrons}});
    }
    // Nothing calls this automatically: the class has no destructor doing it, so each way out of a
    // run after the saving has to come through here. The values are copied into the existing
    // objects, which keeps pointers to them valid.
    void Restore()
    {
        if (target && TargetBlock && TargetBlock->material) *TargetBlock->material = *target;
        if (stripper && StripperBlock && StripperBlock->material) *StripperBlock->material = *stripper;
        if (setting && SettingFragment) *SettingFragment = *setting;
        if (beam && Projectile) *Projectile = *beam;
        if (OptionsRecord) {
            OptionsRecord->Reaction = mechanism;
            OptionsRecord->threshold = threshold;
        }
        // RestoreSetting takes the rigidity from SavedSetting. The field therefore gets the
        // starting rigidity first, and its own earlier content only after the block has been set.
        for (auto &[block, kept] : selecting) {
            block->SavedSetting = kept.first;
            block->RestoreSetting();
            block->SavedSetting = kept.second;
        }
        for (auto &[block, electrons] : charges) {
            block->electrons = electrons.first;
            block->SavedElectrons = electrons.second;
        }
    }

private:
    std::unique_ptr<Compound> target, stripper;
    std::unique_ptr<Creglage> setting;
    std::unique_ptr<Cproj> beam;
    int mechanism = 0;
    double threshold = 0;
    // The block, its rigidity at the start and the saved setting it held.
    std::vector<std::pair<BLOCK_Optic *, std::pair<double, double>>> selecting;
    // The block with its electrons and SavedElectrons at the start of the run.
    std::vector<std::pair<BLOCK_Optic *, std::pair<int, int>>> charges;
};

// Fragmentation among the additional mechanisms widens the rectangle by 2.
int RectangleMargin()
{
    return IsInReactionSet(0) ? 2 : 0;
}

// Writes the beam into the global set-up. The caller must have checked the global pointers and
// passed the beam through BatchBeamProblem.
void ApplyBeam(const BatchBeamRecord &beam)
{
    // Set takes Z and N: a beam with A 48 and Z 20 is passed on as 20 and 28.
    Projectile->Set(beam.Z, beam.A - beam.Z, -1);
    Projectile->energy = beam.energy;
    Projectile->SetIntensity(beam.intensity, beam.intensityUnit);
    Compound &target = *TargetBlock->material;
    // BatchBeamProblem refuses only a missing target Z, so the range is enforced here: 0 becomes 1
    // and 110 becomes 103.
    target.SetIngredientZ(0, std::clamp(beam.targetZ, 1, 103), true);
    target.SetIngredientAtoms(0, beam.targetAtoms, true);
    target.SetThickness(beam.thickness, PathMgUnit);
    OptionsRecord->Reaction = beam.reaction;
}

// The selecting blocks behind the stripper record their charge settings as
// saved, as an applied combination asks.
void KeepBlockCharges()
{
    for (BLOCK *b = StripperBlock ? BLOCK::NextEnabled(StripperBlock) : nullptr; b; b = BLOCK::NextEnabled(b))
        if (auto *o = dynamic_cast<BLOCK_Optic *>(b); o && b->IsSelecting()) o->SavedElectrons = o->electrons;
}

// QFile::write returns -1 on an error, so a failed write and a short one both give false.
bool WriteAll(QFile &file, const QByteArray &text)
{
    return file.write(text) == text.size();
}

} // namespace

QString BatchResultsPath(const QString &name)
{
    // A copy, because MakeAbsolutePath changes its argument in place.
    QString path = name;
    MakeAbsolutePath(path, BatchResultsFolder);
    return path;
}

// Steps from one selecting block to the next until there is none or a Faraday cup stands before
// it. Null when the chain has no selecting block.
BLOCK *LastSelectingBeforeCup()
{
    BLOCK *last = FirstSelectingBlock(false);
    while (last) {
        BLOCK *after = BLOCK::NextEnabled(last);
        // The search starts one block further on, so that `last` is not found again and the walk
        // moves forward.
        BLOCK *next = after ? BLOCK::FindSelectingForward(after, false) : nullptr;
        if (!next || BLOCK::HasFaradayCupBefore(next)) break;
        last = next;
    }
    return last;
}

// Multiplies the factors of the blocks from the target to the last selecting block before a cup
// and gives them in percent: two blocks with 0.5 and 0.8 make 40. The secondary coefficient alone
// is passed on as it is.
BatchBlockProducts BatchProducts(const Ccalc &row)
{
    BatchBlockProducts p;
    double charge = 1, xa = 1, ya = 1, xs = 1, ys = 1, unreacted = 1;
    // Null without a selecting block; the loop below then never meets it and runs to the end of
    // the chain.
    const BLOCK *end = LastSelectingBeforeCup();
    bool behindStripper = false;
    for (const BLOCK *b = TargetBlock; b; b = BLOCK::NextEnabled(b)) {
        // Charge and reaction losses are taken from blocks with matter only, the space factors
        // from every block on the way.
        if (b->IsMatter()) {
            charge *= Factor(row, b, ChargeRatio);
            unreacted *= Factor(row, b, Unreacted);
        }
        xs *= Factor(row, b, XSpace);
        ys *= Factor(row, b, YSpace);
        if (behindStripper) {
            xa *= Factor(row, b, XAngular);
            ya *= Factor(row, b, YAngular);
        }
        // Set after the stripper's own factors were taken, so the angular products begin with the
        // block behind it.
        if (b == StripperBlock) behindStripper = true;
        // Tested at the end of the pass, so that the last block still contributes.
        if (b == end) break;
    }
    p.charge = 100 * charge;
    p.xAngular = 100 * xa;
    p.yAngular = 100 * ya;
    p.xSpace = 100 * xs;
    p.ySpace = 100 * ys;
    p.unreacted = 100 * unreacted;
    // Only the target and the stripper enter here, not the whole chain.
    p.unstopped = 100 * Factor(row, TargetBlock, Unstopped) * Factor(row, StripperBlock, Unstopped);
    double secondary = 0;
    // A missing coefficient is reported as 0, unlike the missing factors above, which count as 1.
    p.secondary = ColumnOf(row, TargetBlock, Secondary, secondary) ? secondary : 0;
    return p;
}

// One line of the table, in the column order of BatchHeaderLine. The first value comes from the
// global OptimumTargetResult, which therefore has to be set before the call.
QByteArray BatchRowText(const Creglage &fragment, const Ccalc *row, double brho1, const BatchBeamRecord &beam)
{
    QString text = QString::asprintf("%.3e,%d,%d,%s,", OptimumTargetResult, fragment.A, fragment.Z,
                                     fragment.GetName(4));
    // A nucleus without a result still gets a line, cut short after its name and marked "kv=-1".
    if (!row) return (text + "kv=-1\n").toUtf8();
    const double *v = row->values;
    const BatchBlockProducts p = BatchProducts(*row);
    text += QString::asprintf("%.3e, %.3e, %.3e, %.3e, %.3f, ", v[Ccalc::RateColumn], v[Ccalc::AllReactionsColumn],
                              v[Ccalc::ReactionTotalColumn], v[Ccalc::TargetCrossSectionColumn],
                              100 * v[Ccalc::TotalTransmissionColumn]);
    text += QString::asprintf("%.2f, %.2f,  %.2f,  %.2f,  %.2f,  %.2f,", p.charge, p.xAngular, p.yAngular, p.xSpace,
                              p.ySpace, p.unreacted);
    text += QString::asprintf("  %.1f,  %.3f, %.2f, %.2f, %.4f, %d, %d, %.2f, %.3e, %d, %d\n", p.unstopped,
                              p.secondary, v[Ccalc::EnergyAfterTargetColumn], v[Ccalc::EnergyDeviationColumn], brho1,
                              beam.A, beam.Z, beam.energy, beam.intensity, beam.intensityUnit,
                              OptionsRecord ? OptionsRecord->Reaction : 0);
    return text.toUtf8();
}

// `count` is the number of the nucleus about to start, so total - count + 1 are still to do. With
// total 10, count 3 and 6000 ms gone, 6000 * 8 / 3 = 16000 ms give "it remains 00:00:16". Empty
// for the first nucleus, when there is no time to judge by.
QString BatchRemainingText(int total, int count, long long elapsedMs)
{
    if (count < 2 || total <= 0) return QString();
    const long long ms = elapsedMs * (total - count + 1) / count;
    const long long hours = ms / 3600000, seconds = ms / 1000;
    return QString::asprintf("it remains %02lld:%02lld:%02lld", hours, (seconds - hours * 3600) / 60, seconds % 60);
}

// The first reason why a beam cannot be run, or an empty string when it can.
QString BatchBeamProblem(const BatchBeamRecord &b)
{
    // Also turns down infinity and NaN, which a comparison with 0 alone would not do for infinity.
    const auto finitePositive = [](double v) { return std::isfinite(v) && v > 0; };
    // Comes first, as -777 would otherwise be reported by a later test as, for instance, "Z < 1".
    if (b.A == -777 || b.Z == -777 || b.energy == -777 || b.intensity == -777 || b.intensityUnit == -777 ||
        b.targetAtoms == -777 || b.targetZ == -777 || b.thickness == -777 || b.reaction == -777)
        return "a value is missing";
    if (b.Z < 1) return "Z < 1";
    if (b.A < b.Z) return "A < Z";
    if (b.Z > 200 || b.A - b.Z > 500) return "the beam lies off the chart";
    if (b.intensityUnit < 0 || b.intensityUnit > 3) return "intensity unit outside 0...3";
    if (b.reaction < 0 || b.reaction > 11) return "mechanism outside 0...11";
    if (!finitePositive(b.energy)) return "energy not above 0";
    if (!finitePositive(b.intensity)) return "intensity not above 0";
    if (!finitePositive(b.thickness)) return "thickness not above 0";
    if (b.targetAtoms < 1) return "fewer than one target atom";
    return QString();
}

// Describes the present set-up as a beam line. What does not exist keeps the record's -777, so
// BatchBeamProblem then reports a missing value.
BatchBeamRecord CurrentSetUpBeam(const QString &tableName)
{
    BatchBeamRecord beam;
    if (Projectile) {
        beam.A = Projectile->A;
        beam.Z = Projectile->Z;
        beam.energy = Projectile->energy;
        // Clamped because it serves as an index into the intensities, one for each unit.
        const int unit = std::clamp(Projectile->intensityUnit, 0, 3);
        beam.intensity = Projectile->intensity[unit];
        beam.intensityUnit = unit;
    }
    if (TargetBlock && TargetBlock->material) {
        const Compound &target = *TargetBlock->material;
        // A beam line holds one target element, so only the first ingredient of a compound is
        // carried over.
        beam.targetAtoms = target.ingredients[0].atoms;
        beam.targetZ = target.ingredients[0].Z;
        beam.thickness = target.Thickness(PathMgUnit);
    }
    if (OptionsRecord) beam.reaction = OptionsRecord->Reaction;
    beam.SetText(tableName);
    return beam;
}

// Sets the defaults before a run; an empty project name leaves the table file as it was.
void PrepareBatchRun(const QString &projectFileName)
{
    BatchRunSettingsRecord &s = BatchRunSettings;
    s.optimumTarget = 0;
    // A corner Z of 0 means that no rectangle was chosen yet; one already set is kept. For a beam
    // with Z 20 and N 28 the default ends there, or at 22 and 30 with the margin of 2.
    if (s.corner1Z == 0 && Projectile) {
        const int q = RectangleMargin();
        s.corner1Z = 1;
        s.corner1N = 0;
        s.corner2Z = Projectile->Z + q;
        s.corner2N = Projectile->N + q;
    }
    if (!projectFileName.isEmpty()) BatchResultTableFile = FileNameOfPath(projectFileName, 0) + "_batch.txt";
}

// Hooks for a run without an interface. The optimum-target hook does nothing, so
// OptimumTargetResult keeps the thickness that the run puts there. RunBatchBeams tests only
// newGauge for being set and calls the others directly, so a changed set should start from this
// one.
BatchRunHooks DefaultBatchRunHooks()
{
    BatchRunHooks h;
    h.optimumTarget = [] {};
    h.chargeSearch = [](Creglage *fragment) { return OptimizeChargeStateCombination(fragment, false); };
    h.chargeResult = [](Creglage &, Creglage &, double) {};
    h.newSettings = [] {};
    h.tune = [] { return TuneSpectrometer(); };
    h.transmit = [] { TransmitFragment(nullptr, 0, false); };
    h.prepareSecondary = [](const Celement &, const Celement &) {};
    h.newGauge = [] { return Gui().NewProgressGauge(); };
    h.showTable = [](const QString &) {};
    h.clockMs = MonotonicMs;
    return h;
}

bool BatchRunInProgress()
{
    return running;
}

// Runs the beams in list order. The outcome tells the tables written, the beams skipped with the
// reason, and whether the run was stopped or failed; a beam that is skipped does not end the run.
BatchRunOutcome RunBatchBeams(const QList<BatchBeamRecord> &beams, const BatchRunSettingsRecord &settings,
                              const BatchRunHooks &hooks)
{
    BatchRunOutcome outcome;
    if (running) {
        outcome.failed = true;
        return outcome;
    }
    // Without a complete set-up there is nothing to run: the outcome goes back empty, without a
    // failure or a message.
    if (!Projectile || !TargetBlock || !TargetBlock->material || !StripperBlock || !SettingFragment ||
        !CurrentFragment || !OptionsRecord)
        return outcome;
    // The log "batch_log.txt" lies inside the results folder, joined with the
    // system's separator: the folder name followed by "\batch_log.txt" would
    // make, outside Windows, a file named with a backslash beside the folder.
    QFile log(QDir(BatchResultsFolder).filePath("batch_log.txt"));
    // Done before the set-up is saved and `running` is set, so this way out has nothing to undo.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !WriteAll(log, QByteArray(BatchHeaderLine) + BatchUnitsLine)) {
        Gui().ShowTitledMessage(MessageKind::Warning, "Batch rate", "Error of LOG file creation!", nullptr);
        outcome.failed = true;
        return outcome;
    }
    running = true;
    // Must stand before MakeSingleElement, which already changes the user's target.
    SavedSetUp saved;
    // ApplyBeam sets only the first ingredient, so the others of the user's target must not
    // remain.
    TargetBlock->material->MakeSingleElement();
    const int margin = RectangleMargin();
    for (int k = 0; k < beams.size() && !outcome.stopped && !outcome.failed; ++k) {
        const BatchBeamRecord &beam = beams[k];
        const QString problem = BatchBeamProblem(beam);
        if (!problem.isEmpty()) {
            // A beam without a name is listed by its place counted from 1: index 2 becomes "beam
            // 3".
            outcome.skipped << QString("%1 (%2)").arg(beam.text.isEmpty() ? QString("beam %1").arg(k + 1) : beam.text,
                                                     problem);
            continue;
        }
        ApplyBeam(beam);
        // The rectangle.
        int zLow, zHigh, nLow, nHigh;
        // In mode 1 the two corners may be given in any order. Otherwise the rectangle reaches
        // from Z 1 and N 0 to the beam: Z 1 to 20 and N 0 to 28 for A 48, Z 20 without a margin.
        if (settings.mode == 1) {
            zLow = std::min(settings.corner1Z, settings.corner2Z);
            zHigh = std::max(settings.corner1Z, settings.corner2Z);
            nLow = std::min(settings.corner1N, settings.corner2N);
            nHigh = std::max(settings.corner1N, settings.corner2N);
        } else {
            zLow = 1;
            zHigh = beam.Z + margin;
            nLow = 0;
            nHigh = beam.A - beam.Z + margin;
        }
        // The table.
        const QString path = BatchResultsPath(beam.text);
        BatchResultTableFile = path;
        QFile table(path);
        const QByteArray head = QByteArray(Projectile->Title(1)) + " + " +
                                TargetBlock->material->Label(0, false).toUtf8() + "\n" + BatchHeaderLine +
                                BatchUnitsLine;
        // Ends the whole list, not just this beam; the break still leads to the restoring below.
        if (path.isEmpty() || !table.open(QIODevice::WriteOnly | QIODevice::Truncate) || !WriteAll(table, head)) {
            Gui().ShowTitledMessage(MessageKind::Warning, "Rate calculations", "Error of file creation!", nullptr);
            outcome.failed = true;
            break;
        }
        OptionsRecord->threshold = 0;
        int total = 0;
        // Counts with the same test as the calculation loop, so that the gauge and the time
        // estimate reach their end together with it.
        for (int Z = zLow; Z <= zHigh; ++Z)
            for (int N = nLow; N <= nHigh; ++N)
                if (DecayModeCode(Z, N) > 0) ++total;
        std::unique_ptr<ProgressGauge> gauge(hooks.newGauge ? hooks.newGauge() : nullptr);
        if (gauge) gauge->Start("Rate & transmission batch", "", 0, total, 350, -200);
        // Fills the first column of the rows; with the optimum target on, the hook may replace it
        // for each fragment.
        OptimumTargetResult = TargetBlock->material->Thickness(TargetBlock->material->Unit());
        const long long start = hooks.clockMs();
        const int m = OptionsRecord->Reaction;
        int secondaryMode = 0;
        // Mode 1 prepares the secondary reactions once for the whole rectangle. With the optimum
        // target the thickness is set anew for each fragment, so mode 2 prepares nothing here and
        // switches the cache selector around each transmission instead.
        if (SecondaryReactions != 0 && (m == 0 || (m >= 3 && m <= 6))) {
            if (settings.optimumTarget) {
                secondaryMode = 2;
            } else {
                hooks.prepareSecondary(Celement(zHigh, nHigh), Celement(zLow, nLow));
                secondaryMode = 1;
            }
        }
        double brho1 = 0;
        int count = 0;
        bool stop = zLow > zHigh || StopFlag;
        for (int Z = zHigh; Z >= zLow && !stop; --Z) {
            for (int N = nHigh; N >= nLow && !stop; --N) {
                if (DecayModeCode(Z, N) <= 0) continue;
                ++count;
                // The first nucleus is left out, as there is no elapsed time to estimate from; a
                // stop set before it is already held in `stop`.
                if (count > 1 && total > 0) {
                    if (gauge) {
                        gauge->SetLabelText(BatchRemainingText(total, count, hooks.clockMs() - start));
                        gauge->SetValue(count);
                        if (gauge->CheckCancel()) StopFlag = 1;
                    }
                    // Leaves only the N loop. The lines behind that loop clear the two flags and
                    // turn StopFlag into the end of the Z loop.
                    if (StopFlag) break;
                }
                BatchModeFlag = 1;
                QuietCalculation = 1;
                CurrentFragment->Set(Z, N, -1);
                CurrentFragment->SetChargesFromZminusQ();
                *SettingFragment = *CurrentFragment;
                if (StopRequested()) break;
                // Cleared for each fragment, so that a limit set for an earlier one does not
                // remain.
                BatchBrhoLimitOn = 0;
                BLOCK *first = FirstSelectingBlock(false);
                bool allowed = true;
                if (settings.optimumTarget) {
                    if (settings.brhoLimit && first) {
                        BatchBrhoLimitOn = 1;
                        BatchBrhoLimit = BatchRigidityLimit;
                    }
                    OptimumTargetMode = 1;
                    // Switched on only around the hook, so that later calculations do not see it.
                    OptimumTargetChargeOpt = settings.chargeStates ? 1 : 0;
                    hooks.optimumTarget();
                    OptimumTargetChargeOpt = 0;
                    // The fragment is transmitted through the thickness just found, not the one of
                    // the beam line.
                    TargetBlock->material->SetThicknessValue(OptimumTargetResult);
                } else if (settings.chargeStates) {
                    const double yield = hooks.chargeSearch(CurrentFragment);
                    // Without a positive yield no combination is applied, and the fragment keeps
                    // the charges set above.
                    if (yield > 0) {
                        hooks.chargeResult(*SettingFragment, *CurrentFragment, yield);
                        *SettingFragment = *CurrentFragment;
                        SetBlockChargesFromFragment();
                        // Has to follow SetBlockChargesFromFragment: it copies the present
                        // charges, which before that call would still be the old ones.
                        KeepBlockCharges();
                        hooks.newSettings();
                    }
                }
                // A result of 0 means the spectrometer could not be tuned: the transmission is
                // left out and the row becomes a "kv=-1" line.
                if (settings.tune && !StopFlag) allowed = hooks.tune() != 0;
                first = FirstSelectingBlock(false);
                // Applied after the tuning, which would otherwise set the rigidity anew. With a
                // limit of 10 Tm, a first block tuned to 12.3 goes down to 10 and the blocks
                // behind it are set to match.
                if (settings.brhoLimit && first) {
                    auto *o = dynamic_cast<BLOCK_Optic *>(first);
                    if (o && o->GetBrho() > BatchRigidityLimit) {
                        o->SetBrho(BatchRigidityLimit);
                        SetBrhoDownstreamOf(first);
                    }
                }
                // Read after the limit, so the Brho1 column shows the rigidity really used.
                if (auto *o = dynamic_cast<BLOCK_Optic *>(first)) brho1 = o->GetBrho();
                int rowIndex = -1;
                if (settings.rate && allowed) {
                    // Emptied first, so that LookUpResult cannot find a row left by an earlier
                    // fragment.
                    ClearResultTable();
                    const int selector = SecondaryCacheSelector;
                    if (secondaryMode == 2) SecondaryCacheSelector = 1;
                    hooks.transmit();
                    SecondaryCacheSelector = selector;
                    // Leaves before a row is written, so a transmission that was broken off does
                    // not appear in the table.
                    if (StopRequested()) break;
                    rowIndex = LookUpResult(*SettingFragment, 3, OptionsRecord->Reaction);
                }
                if (StopRequested()) break;
                // Null when the rate was not asked for, the tuning failed or no result was found.
                const Ccalc *row = rowIndex >= 0 ? ResultTable[rowIndex] : nullptr;
                const QByteArray text = BatchRowText(*SettingFragment, row, brho1, beam);
                table.write(text);
                // The table gets a line for each nucleus calculated, the log only those with a
                // result.
                if (row) log.write(text);
            }
            BatchModeFlag = 0;
            QuietCalculation = 0;
            if (StopFlag) stop = true;
        }
        if (StopFlag) stop = true;
        table.close();
        // A table cut short by a stop is listed and shown as well.
        outcome.tables << path;
        hooks.showTable(path);
        if (gauge) gauge->Stop();
        gauge.reset();
        // Cleared once the beam is closed; `stop` carries the request on into the outcome, which
        // ends the list.
        StopFlag = 0;
        outcome.stopped = stop;
    }
    // A finished, a stopped and a failed run all come through here, so the flags and the set-up
    // are put back in one place.
    StopFlag = 0;
    BatchModeFlag = 0;
    QuietCalculation = 0;
    log.close();
    saved.Restore();
    ClearResultTable();
    running = false;
    // Shown last, when the set-up is the user's again and a new run may start.
    if (!outcome.skipped.isEmpty())
        Gui().ShowTitledMessage(MessageKind::Warning, "Batch rate",
                                "These beams were not run:\n" + outcome.skipped.join("\n"), nullptr);
    return outcome;
}
