/*
 * Keeps the beam line as a doubly linked chain of blocks between FirstBlock and LastBlock and
 * answers questions about it. A block links itself in on construction and leaves on destruction;
 * both, like swaps and moves, renumber the kinds concerned and rewrite names the user has not set.
 * The searches are walks over prev and next, many of them stepping with NextEnabled or PrevEnabled
 * to skip switched-off blocks. CalcMomentumBase builds on these walks: it looks for a selecting
 * block behind, then ahead, then starts from the stripper, and carries the ion through the matter
 * in between.
 */
#include "optics/block.h"

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/production_target.h"
#include "optics/block_optic.h"
#include "optics/block_services.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

BLOCK *FirstBlock = nullptr;
BLOCK *LastBlock = nullptr;
BLOCK *TargetBlock = nullptr;
BLOCK *StripperBlock = nullptr;

namespace {
// Without a target block the answer is null. The initializer below hands this function to
// ProductionTargetService during static initialization, so no explicit call is needed to install
// it.
const Compound *TargetBlockMaterial()
{
    return TargetBlock ? TargetBlock->material : nullptr;
}
// The nuclear data find the production target through the chain.
[[maybe_unused]] const bool TargetLookUpInstalled = (ProductionTargetService = TargetBlockMaterial, true);
} // namespace

// This and the two name tables are indexed by the kind number, so a new kind needs its entry at
// the same place in each: index 1 gives R, Stripper and Stripper after Target.
const char BLOCK::KindLetters[KindCount + 1] = "TRWMADNSOHEGCKBLZF";
const char *const BLOCK::ShortKindNames[KindCount] = {
    "Target", "Stripper", "Wedge", "Material", "FaradayCup", "Dipole",    "Wien",     "Drift", "Rotate",
    "Shift",  "ElecDip",  "GasFS", "CompDip",  "RFsepar",    "RFbuncher", "Solenoid", "Delay", "Fit"};
const char *const BLOCK::LongKindNames[KindCount] = {"Target",
                                                     "Stripper after Target",
                                                     "Wedge",
                                                     "Material(Detector)",
                                                     "Faraday cup",
                                                     "Dispersive (M-dipole)",
                                                     "Wien velocity filter",
                                                     "Drift (multipole,slits)",
                                                     "Beam Rotation",
                                                     "Shift of Optical Axis",
                                                     "Electrostatic dipole",
                                                     "Gas-filled separator",
                                                     "Compensating Dipole",
                                                     "RF separator",
                                                     "RF buncher",
                                                     "Solenoid",
                                                     "Delay (efficiency) block",
                                                     "Fitting constraints"};

namespace {

// Name texts of blocks. The column descriptors of the result layout keep
// pointing at the text they were built with, so a text lives as long as the
// program: each distinct text is kept once (a set's nodes never move), and a
// block takes the kept copy; renaming or destroying a block frees nothing.
const char *KeptName(const char *text)
{
    static std::set<std::string> names;
    return names.insert(text).first->c_str();
}

// Closes the gap around b. An end pointer moves only when b is that end, so unlinking a block that
// is already out of the chain changes nothing. Ordinals and names are left to the caller.
void Unlink(BLOCK *b)
{
    if (b->prev)
        b->prev->next = b->next;
    else if (FirstBlock == b)
        FirstBlock = b->next;
    if (b->next)
        b->next->prev = b->prev;
    else if (LastBlock == b)
        LastBlock = b->prev;
    b->prev = b->next = nullptr;
}

// b must be out of the chain, as its old links are overwritten. A null after puts b at the head.
// b->next is read before after->next is changed, or the rest of the chain would be lost.
void LinkAfter(BLOCK *b, BLOCK *after)
{
    b->prev = after;
    b->next = after ? after->next : FirstBlock;
    if (after)
        after->next = b;
    else
        FirstBlock = b;
    if (b->next)
        b->next->prev = b;
    else
        LastBlock = b;
}

// The material of a matter block through which the chain walks carry the ion.
bool HasThickMaterial(const BLOCK *b)
{
    return b->IsMatter() && b->material && BlockThickness(b) != 0;
}

// Turns momentum into energy, passes the block's layer and turns the result back. Sign 1.0 gives
// the momentum behind the layer; -1.0 passes a negative thickness to get the momentum in front of
// it. HasThickMaterial must hold for b, since the material is used untested.
double ThroughMaterial(const Creglage &ion, double p, const BLOCK *b, double sign)
{
    const double e = ion.EnergyFromMomentum(p, 0);
    const double after = EnergyAfterMatter(ion, e, *b->material, sign * BlockThickness(b));
    return ion.MomentumFromEnergy(after, 0);
}

bool StopsAt(const BLOCK *b, bool stopAtFaradayCup)
{
    return stopAtFaradayCup && b->kind == BLOCK::FaradayCup;
}

} // namespace

// A number that is no kind, such as the -1 a block holds while it is destroyed, gives 0.
int BLOCK::CategoryOfKind(int kind)
{
    switch (kind) {
    case Target:
    case Stripper:
    case Wedge:
    case Material:
    case FaradayCup:
        return 1;
    case Dipole:
    case Wien:
    case ElectrostaticDipole:
    case GasFilledSeparator:
    case CompensatingDipole:
    case RfSeparator:
    case Solenoid:
        return 3;
    case Drift:
    case Rotate:
    case Shift:
    case RfBuncher:
    case Delay:
    case Fit:
        return 2;
    default:
        return 0;
    }
}

// 0 stands for a null block and a missing material as well as for an empty layer, so callers need
// no test of their own.
double BlockThickness(const BLOCK *block)
{
    return block && block->material ? block->material->Thickness(3) : 0.0;
}

// ---------------------------------------------------------------------------
// Construction and naming

BLOCK::BLOCK(int kind_, const char *name_, BLOCK *after)
    : letter(kind_ >= 0 && kind_ < KindCount ? KindLetters[kind_] : '?'), kind(kind_)
{
    // A null after appends at the end; in an empty chain LastBlock is null too and the block
    // becomes the first.
    LinkAfter(this, after ? after : LastBlock);
    if (name_) SetName(name_, true);
    if (kind >= 0 && kind < KindCount) {
        shortKindName = ShortKindNames[kind];
        longKindName = LongKindNames[kind];
    }
    // Must follow the linking and the kind names, since the default name is built from
    // shortKindName and the place in the chain. An unnamed dipole put between Dipole 1 and Dipole
    // 2 becomes Dipole 2, and the old second one Dipole 3.
    RenumberKind(kind);
    ApertureShape.Bind(&ApertureX.Slits, &ApertureY.Slits);
    BLOCK::MakeMomentumDistributions();
}

BLOCK::~BLOCK()
{
    const int oldKind = kind;
    // With its kind changed, the block is passed over in the count although it is still linked, so
    // the ones behind it move up: when Dipole 1 goes, Dipole 2 becomes Dipole 1.
    kind = -1;
    RenumberKind(oldKind);
    Unlink(this);
    // The fixed blocks' globals must not point at freed memory once the
    // program releases them at shut-down (the chain walks read them).
    if (TargetBlock == this) TargetBlock = nullptr;
    if (StripperBlock == this) StripperBlock = nullptr;
    BLOCK::FreeMomentumDistributions();
    name = nullptr;
}

void BLOCK::SetName(const char *text, bool user)
{
    if (text) {
        name = KeptName(text);
        userNamed = user ? 1 : 0;
    } else {
        userNamed = 0;
        // Returns to an automatic name: with userNamed at 0 the renumbering writes a new one. It
        // calls SetName with a text that is not null, so the two functions do not call each other
        // endlessly.
        RenumberKind(kind);
    }
}

// Counts the blocks of the kind in chain order from 1, switched-off ones included, and returns how
// many there are. A name set by the user stays while the ordinal changes. Needed after each change
// of the chain's order, or ordinals and default names go stale.
int BLOCK::RenumberKind(int kind)
{
    int count = 0;
    for (BLOCK *b = FirstBlock; b; b = b->next) {
        if (b->kind != kind) continue;
        b->ordinal = ++count;
        if (!b->userNamed || !b->name) {
            char text[64];
            std::snprintf(text, sizeof text, "%s %d", b->shortKindName ? b->shortKindName : "?", b->ordinal);
            b->SetName(text, false);
        }
    }
    return count;
}

// The text lies in the block's own buffer, so the next call on the same block overwrites it.
const char *BLOCK::ShortLabel()
{
    std::snprintf(shortLabel, sizeof shortLabel, "%c%d", letter, ordinal);
    return shortLabel;
}

// Counts from the given block, both ends included. If this block is not met on the way, the result
// is the number of its kind from there to the chain's end.
int BLOCK::OrdinalInKind(const BLOCK *from) const
{
    if (!from) return ordinal;
    int count = 0;
    for (const BLOCK *b = from; b; b = b->next) {
        if (b->kind == kind) ++count;
        if (b == this) return count;
    }
    return count;
}

// ---------------------------------------------------------------------------
// Chain editing

void BLOCK::SwapBlocks(BLOCK *a, BLOCK *b)
{
    if (!a || !b || a == b) return;
    // Neighbours need their own branches: the block noted before b would be a itself, and a would
    // then be linked behind itself.
    if (a->next == b) {
        Unlink(b);
        LinkAfter(b, a->prev);
    } else if (b->next == a) {
        Unlink(a);
        LinkAfter(a, b->prev);
    } else {
        // Both places are noted before anything is unlinked. Swapping the ends of a chain 1 2 3 4
        // notes null and 3, and gives 4 2 3 1.
        BLOCK *beforeA = a->prev;
        BLOCK *beforeB = b->prev;
        Unlink(a);
        Unlink(b);
        LinkAfter(b, beforeA);
        LinkAfter(a, beforeB);
    }
    RenumberKind(a->kind);
    RenumberKind(b->kind);
}

void BLOCK::MoveAfter(BLOCK *block, BLOCK *target)
{
    // The first block stays where it is, and since the new place is named by the block in front of
    // it, nothing can be put before the first one either.
    if (!block || !target || block == target || block == FirstBlock) return;
    Unlink(block);
    LinkAfter(block, target);
    RenumberKind(block->kind);
    RenumberKind(target->kind);
}

// ---------------------------------------------------------------------------
// Walks

BLOCK *BLOCK::PrevEnabled(const BLOCK *block)
{
    // The given block is not returned and its own flag is not looked at, so a walk may start from
    // a switched-off block.
    if (!block) return nullptr;
    for (BLOCK *b = block->prev; b; b = b->prev)
        if (b->enabled) return b;
    return nullptr;
}

BLOCK *BLOCK::NextEnabled(const BLOCK *block)
{
    if (!block) return nullptr;
    for (BLOCK *b = block->next; b; b = b->next)
        if (b->enabled) return b;
    return nullptr;
}

BLOCK *BLOCK::NextNonFit(const BLOCK *block)
{
    if (!block) return nullptr;
    for (BLOCK *b = block->next; b; b = b->next)
        if (b->kind != Fit) return b;
    return nullptr;
}

BLOCK *BLOCK::PrevNonFit(const BLOCK *block)
{
    if (!block) return nullptr;
    for (BLOCK *b = block->prev; b; b = b->prev)
        if (b->kind != Fit) return b;
    return nullptr;
}

BLOCK *BLOCK::NextEnabledNonFit(const BLOCK *block)
{
    if (!block) return nullptr;
    for (BLOCK *b = block->next; b; b = b->next)
        if (b->enabled && b->kind != Fit) return b;
    return nullptr;
}

BLOCK *BLOCK::PrevEnabledNonFit(const BLOCK *block)
{
    if (!block) return nullptr;
    for (BLOCK *b = block->prev; b; b = b->prev)
        if (b->enabled && b->kind != Fit) return b;
    return nullptr;
}

// n counts from 1; 0 or less finds nothing. Switched-off blocks are counted too.
BLOCK *BLOCK::FindOfKind(int kind, int n)
{
    int count = 0;
    for (BLOCK *b = FirstBlock; b; b = b->next)
        if (b->kind == kind && ++count == n) return b;
    return nullptr;
}

BLOCK *BLOCK::FindEnabledOfKind(int kind, int n)
{
    int count = 0;
    for (BLOCK *b = FirstBlock; b; b = NextEnabled(b))
        if (b->kind == kind && ++count == n) return b;
    return nullptr;
}

BLOCK *BLOCK::FindSelectingBack(BLOCK *block)
{
    // The walk starts with the given block itself, without a look at its enabled flag; to search
    // only earlier blocks, pass PrevEnabled of it.
    for (BLOCK *b = block; b; b = PrevEnabled(b))
        if (b->IsSelecting()) return b;
    return nullptr;
}

BLOCK *BLOCK::FindOpticalBack(BLOCK *block)
{
    for (BLOCK *b = block; b; b = PrevEnabled(b))
        if (b->IsOptical()) return b;
    return nullptr;
}

BLOCK *BLOCK::FindSelectingForward(BLOCK *block, bool stopAtFaradayCup)
{
    for (BLOCK *b = block; b; b = NextEnabled(b)) {
        // The cup is tested before the wanted property, so with stopAtFaradayCup a start on a
        // Faraday cup ends the search at once.
        if (StopsAt(b, stopAtFaradayCup)) return nullptr;
        if (b->IsSelecting()) return b;
    }
    return nullptr;
}

BLOCK *BLOCK::FindOpticalForward(BLOCK *block, bool stopAtFaradayCup)
{
    for (BLOCK *b = block; b; b = NextEnabled(b)) {
        if (StopsAt(b, stopAtFaradayCup)) return nullptr;
        if (b->IsOptical()) return b;
    }
    return nullptr;
}

BLOCK *BLOCK::FindKindForward(BLOCK *block, int kind, bool stopAtFaradayCup)
{
    for (BLOCK *b = block; b; b = NextEnabled(b)) {
        if (StopsAt(b, stopAtFaradayCup)) return nullptr;
        if (b->kind == kind) return b;
    }
    return nullptr;
}

bool BLOCK::HasSelectingFrom(const BLOCK *block, bool stopAtFaradayCup)
{
    return FindSelectingForward(const_cast<BLOCK *>(block), stopAtFaradayCup) != nullptr;
}

bool BLOCK::HasOpticalFrom(const BLOCK *block, bool stopAtFaradayCup)
{
    return FindOpticalForward(const_cast<BLOCK *>(block), stopAtFaradayCup) != nullptr;
}

bool BLOCK::HasSelectingBefore(const BLOCK *block)
{
    // The block itself counts as well, because FindSelectingBack begins with it;
    // HasFaradayCupBefore begins one block earlier.
    return FindSelectingBack(const_cast<BLOCK *>(block)) != nullptr;
}

bool BLOCK::HasOpticalBefore(const BLOCK *block)
{
    return FindOpticalBack(const_cast<BLOCK *>(block)) != nullptr;
}

bool BLOCK::HasFaradayCupBefore(const BLOCK *block)
{
    if (!block) return false;
    for (const BLOCK *b = block->prev; b; b = b->prev)
        if (b->enabled && b->kind == FaradayCup) return true;
    return false;
}

BLOCK *FirstFaradayCup()
{
    // The walk begins behind FirstBlock, which is not tested itself; an empty chain gives null.
    for (BLOCK *b = BLOCK::NextEnabled(FirstBlock); b; b = BLOCK::NextEnabled(b))
        if (b->kind == BLOCK::FaradayCup) return b;
    return nullptr;
}

// Whichever block the walk meets first decides. Switched-off blocks behind the first one are not
// met: with a off and b on the answer is false, with a on and b off it is true, with both off it
// is false.
bool BLOCK::IsBefore(const BLOCK *a, const BLOCK *b)
{
    if (a == b) return true;
    for (const BLOCK *x = FirstBlock; x; x = NextEnabled(x)) {
        if (x == a) return true;
        if (x == b) return false;
    }
    return false;
}

bool BLOCK::IsEmptyDrift(const BLOCK *block)
{
    return block && block->kind == Drift && block->length <= 0;
}

// ---------------------------------------------------------------------------
// Distances

double BLOCK::DistanceToEntrance() const
{
    double sum = 0;
    // The sum stops in front of this block, so its own length is left to DistanceToExit.
    for (BLOCK *b = FirstBlock; b && b != this; b = b->next)
        if (b->enabled) sum += b->GetLength(false);
    return sum;
}

double BLOCK::DistanceToExit()
{
    return DistanceToEntrance() + GetLength(false);
}

// ---------------------------------------------------------------------------
// Base virtual operations

double BLOCK::TransmissionWithFactors(double *row, double f5, double f6, double f7)
{
    // The base call fills columns 0 to 4 and must come first, as column 0 is then replaced by the
    // full product. With 0.5 from the apertures and factors 0.8, 1 and 1 it ends as 0.4.
    const double t = BLOCK::Transmission(row) * f5 * f6 * f7;
    StoreColumn(row, 0, t);
    StoreColumn(row, 5, f5);
    StoreColumn(row, 6, f6);
    StoreColumn(row, 7, f7);
    return t;
}

double BLOCK::Transmission(double *row)
{
    const double t =
        ApertureX.SlitFactor * ApertureY.SlitFactor * ApertureX.AngleFactor * ApertureY.AngleFactor;
    StoreColumn(row, 0, t);
    StoreColumn(row, 1, ApertureX.SlitFactor);
    StoreColumn(row, 2, ApertureY.SlitFactor);
    StoreColumn(row, 3, ApertureX.AngleFactor);
    StoreColumn(row, 4, ApertureY.AngleFactor);
    return t;
}

double BLOCK::ResetTransmission()
{
    ApertureX.SlitFactor = ApertureY.SlitFactor = 1.0;
    ApertureX.AngleFactor = ApertureY.AngleFactor = 1.0;
    return 1.0;
}

double BLOCK::GetLength(bool force)
{
    // force also gives the length of a switched-off block; one that is not optical gives 0 either
    // way.
    return IsOptical() && (enabled || force) ? length : 0.0;
}

void BLOCK::SetLength(double value, bool noRecalc)
{
    if (!IsOptical()) return;
    length = value;
    // A drift's matrix depends on its length. With noRecalc it stays that of the old length until
    // the caller has it computed.
    if (kind == Drift && !noRecalc)
        if (auto *optic = dynamic_cast<BLOCK_Optic *>(this)) optic->CalcMatrix(false);
}

void BLOCK::MakeMomentumDistributions()
{
    // The old pointers are overwritten, not freed, so a repeated call must follow
    // FreeMomentumDistributions, as in Reset.
    EntranceMomentum = new distribution(0, 10000, -1, "MeV/c", "i_P");
    ExitMomentum = new distribution(0, 10000, -1, "MeV/c", "i_P");
}

void BLOCK::FreeMomentumDistributions()
{
    delete EntranceMomentum;
    delete ExitMomentum;
    EntranceMomentum = ExitMomentum = nullptr;
}

void BLOCK::Reset()
{
    FreeMomentumDistributions();
    MakeMomentumDistributions();
    ApertureX.Rebuild();
    ApertureY.Rebuild();
}

// ---------------------------------------------------------------------------
// Momentum at a block

double BLOCK::GetMomentum(const Creglage &ion, double energy, bool searchAhead)
{
    return CalcMomentum(ion, energy, searchAhead);
}

double BLOCK::CalcMomentum(const Creglage &ion, double energy, bool searchAhead)
{
    return CalcMomentumBase(ion, energy, searchAhead);
}

namespace {

// The block whose own momentum question is being answered through the base
// operation. A selecting block answers alone; one without a momentum of its
// own sends the question straight back here, and asking it again would never
// end (a stack overflow): it is then passed over.
thread_local const BLOCK *askingItself = nullptr;

// Puts the former marker back when the scope ends, so questions nested across several blocks each
// find their own marker again.
class AskingItself
{
public:
    explicit AskingItself(const BLOCK *b) : previous(askingItself) { askingItself = b; }
    ~AskingItself() { askingItself = previous; }

private:
    const BLOCK *previous;
};

} // namespace

// Tries three sources in turn and returns from the first that applies. Each gives a momentum at
// some place on the line, which is then carried to this block through the matter in between. A
// negative energy means that none is given.
double BLOCK::CalcMomentumBase(const Creglage &ion, double energy, bool searchAhead)
{
    // 1. A selecting block (not a solenoid) at or before this one.
    for (BLOCK *s = this; s; s = PrevEnabled(s)) {
        if (!s->IsSelecting() || s->kind == Solenoid) continue;
        if (s == this) {
            // Second entry for the same block: its CalcMomentum led back here, so the walk goes on
            // to the blocks before it.
            if (askingItself == this) continue;
            const AskingItself asking(this);
            return s->CalcMomentum(ion, energy, false);
        }
        double p = s->CalcMomentum(ion, energy, false);
        // Stops before this block, so its own layer is not passed and the momentum is the one at
        // its entrance.
        for (BLOCK *b = s->next; b && b != this; b = b->next)
            if (b->enabled && HasThickMaterial(b)) p = ThroughMaterial(ion, p, b, 1.0);
        return p;
    }
    // 2. A selecting block ahead, carried back through the matter in between.
    if (searchAhead) {
        for (BLOCK *a = this; a; a = NextEnabled(a)) {
            if (!a->IsSelecting()) continue;
            if (a == this) {
                if (askingItself == this) continue;
                const AskingItself asking(this);
                return a->CalcMomentum(ion, energy, false);
            }
            double p = a->CalcMomentum(ion, energy, false);
            for (BLOCK *b = a->prev; b; b = b->prev) {
                // The stripper and what lies before it are not undone.
                if (b == StripperBlock) break;
                // Going back, the layers are undone from the far one to the near one. This block's
                // own layer is included even when it is switched off, since the result is the
                // momentum in front of it.
                if ((b->enabled || b == this) && HasThickMaterial(b)) p = ThroughMaterial(ion, p, b, -1.0);
                if (b == this) break;
            }
            return p;
        }
    }
    // 3. From behind the stripper.
    double p;
    if (energy >= 0) {
        p = ion.MomentumFromEnergy(energy, 0);
    } else {
        // The ion's pass through target and stripper; the service keeps the
        // engine's working state, the setting fragment is kept here.
        const bool haveSetting = SettingFragment != nullptr;
        Creglage saved = haveSetting ? *SettingFragment : Creglage();
        // The ion stands in for the setting fragment during the call, and the saved copy is put
        // back after it.
        if (haveSetting) *SettingFragment = ion;
        p = SettingFragmentMomentum(ion);
        if (haveSetting) *SettingFragment = saved;
    }
    // p already holds behind the stripper, so the stripper itself and a chain without one need no
    // further matter.
    if (this == StripperBlock || !StripperBlock) return p;
    // Only blocks behind the stripper collect the matter in between. The
    // target stands before the stripper: a walk from the stripper towards it
    // never meets it and would take the ion through every layer of the whole
    // line, giving the target a momentum far below its own beam's.
    bool behind = false;
    for (BLOCK *b = StripperBlock->next; b; b = b->next)
        if (b == this) behind = true;
    if (!behind) return p;
    for (BLOCK *b = StripperBlock->next; b && b != this; b = b->next)
        if (b->enabled && HasThickMaterial(b)) p = ThroughMaterial(ion, p, b, 1.0);
    return p;
}

double BLOCK::GetEnergyAfter(const Creglage &ion, double energy, bool searchAhead)
{
    double e = ion.EnergyFromMomentum(GetMomentum(ion, energy, searchAhead), 0);
    // The stripper is left out because the last source in CalcMomentumBase already gives the
    // momentum behind it; its layer would be taken off twice.
    if (IsMatter() && this != StripperBlock && material)
        e = EnergyAfterMatter(ion, e, *material, BlockThickness(this));
    return e;
}

double BLOCK::GetMomentumAfter(const Creglage &ion, double energy, bool searchAhead)
{
    return ion.MomentumFromEnergy(GetEnergyAfter(ion, energy, searchAhead), 0);
}
