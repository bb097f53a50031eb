#include "optics/calculated_fragment.h"

#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/result_columns.h"

#include <algorithm>

namespace {
int CurrentReaction()
{
    // A fragment made while no options record exists would read it through a
    // null pointer: it gets mechanism 0.
    return OptionsRecord ? OptionsRecord->Reaction : 0;
}

// The values of a row made now: the result columns, at least one.
int ResultRowLength()
{
    return std::max(ResultColumnCount(), 1);
}
} // namespace

// The source's beam flag as its own GetBeamFlag answers it (a calculated
// source keeps it only while its reaction code is 0); the source's flag is
// cleared where it no longer holds, as its GetBeamFlag always does.
bool Ccalc::IsBeam(const Creglage &fragment)
{
    return const_cast<Creglage &>(fragment).GetBeamFlag();
}

void Ccalc::StartRow()
{
    if (ResultColumnCount() == -1) return;
    ResizeResults();
    if (valueCount > ReactionColumn) values[ReactionColumn] = CurrentReaction();
}

bool Ccalc::NewRowIsBeam(int Z, int N)
{
    // The new row (StartRow): none without a column count; SetBeamFlag(true)
    // zeroes its reaction code where it has one, and GetBeamFlag then asks for
    // the projectile and that code. The nucleus is made as Creglage(Z, N, 0)
    // makes it.
    return ResultColumnCount() != -1 && ResultRowLength() > ReactionColumn &&
           Celement(Z, N, 0, true).IsProjectile();
}

Ccalc::Ccalc(int Z_, int N_) : Creglage(Z_, N_, 0)
{
    folded = false;
    StartRow();
}

Ccalc::Ccalc(const Creglage &fragment) : Creglage(fragment)
{
    folded = false;
    StartRow();
    SetBeamFlag(IsBeam(fragment));
}

Ccalc::Ccalc(const Ccalc &other) : Creglage(other)
{
    CopyRowFrom(other);
    folded = other.folded;
}

Ccalc &Ccalc::operator=(const Ccalc &other)
{
    if (this == &other) return *this;
    Creglage::operator=(other);
    CopyRowFrom(other);
    folded = other.folded;
    return *this;
}

Ccalc &Ccalc::operator=(const Creglage &fragment)
{
    if (this == &fragment) return *this;
    Creglage::operator=(fragment);
    EnsureResults();
    SetBeamFlag(IsBeam(fragment));
    folded = false;
    return *this;
}

Ccalc &Ccalc::operator=(const Celement &nucleus)
{
    if (this == &nucleus) return *this;
    Celement::operator=(nucleus);
    EnsureStages();
    EnsureResults();
    folded = false;
    return *this;
}

Ccalc::~Ccalc()
{
    delete[] values;
}

void Ccalc::Set(int Z_, int N_)
{
    Celement::Set(Z_, N_, 0);
    EnsureStages();
    EnsureResults();
    folded = false;
}

void Ccalc::CopyRowFrom(const Ccalc &other)
{
    EnsureResults();
    // A source row of another layout counts as zeroed, and the source is
    // left as it is: it is only read. Reallocating its row here would free
    // the array under whoever reads it at that moment (the observables of a
    // plot hold the row of the fragment they copy), a use after free.
    const bool sourceCurrent = other.valueCount == valueCount;
    for (int i = 0; i < valueCount; ++i) values[i] = sourceCurrent ? other.values[i] : 0.0;
}

void Ccalc::ResizeResults()
{
    delete[] values;
    valueCount = ResultRowLength();
    values = new double[static_cast<size_t>(valueCount)]();
}

void Ccalc::EnsureResults()
{
    if (valueCount != ResultColumnCount()) ResizeResults();
}

void Ccalc::ZeroResults()
{
    std::fill(values, values + std::max(valueCount, 0), 0.0);
}

void Ccalc::SetResultsToOne()
{
    std::fill(values, values + std::max(valueCount, 0), 1.0);
}

// The reaction code lives in column 2: a row needs three values to hold it
// (a row of two has no column 2, and reading or writing it would run past the row).
int Ccalc::GetReaction() const
{
    return valueCount > ReactionColumn ? static_cast<int>(values[ReactionColumn]) : -1;
}

void Ccalc::SetReaction(int code)
{
    if (valueCount > ReactionColumn) values[ReactionColumn] = code;
}

double Ccalc::TotalTransmission()
{
    double product = 1.0;
    for (BLOCK *b = FirstBlock; b; b = b->next) {
        const bool fixed = b == TargetBlock || b == StripperBlock;
        if (!fixed) {
            if (!b->enabled) continue;
            // Matter behind the last optical element (detectors) does not count.
            if (!BLOCK::HasOpticalFrom(b, true)) break;
        }
        // A block without columns (-1) or a row of an older, shorter layout has
        // no value for the block: reading it would run outside the row.
        if (b->firstColumn >= 0 && b->firstColumn < valueCount) product *= values[b->firstColumn];
    }
    // A row too short for column 6 (or none) is not written past.
    if (valueCount > TotalTransmissionColumn) values[TotalTransmissionColumn] = product;
    return product;
}

bool Ccalc::MatchStates(const Creglage &other, int reaction, int n) const
{
    if (Z != other.Z || A != other.A) return false;
    if (n <= 0 || n >= stageCount) n = stageCount;
    // An other with fewer stages (none while the chain was not counted) would
    // be read past its array; it cannot hold the same charges.
    if (n > 0 && other.stageCount < n) return false;
    for (int i = 0; i < n; ++i)
        if (stageCharges[i] != other.stageCharges[i]) return false;
    return GetReaction() == reaction;
}

bool Ccalc::MatchReaction(const Celement &other, int reaction) const
{
    return Z == other.Z && A == other.A && GetReaction() == reaction;
}

void Ccalc::SetBeamFlag(bool flag)
{
    Creglage::SetBeamFlag(flag);
    if (flag && valueCount > ReactionColumn) values[ReactionColumn] = 0;
}

bool Ccalc::GetBeamFlag()
{
    if (Creglage::GetBeamFlag()) {
        if (valueCount > ReactionColumn && values[ReactionColumn] == 0) return true;
        SetBeamFlag(false);
    }
    return false;
}
