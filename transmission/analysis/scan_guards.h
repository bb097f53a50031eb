// Guards of the separator scans: each holds a copy of one setting the scan
// changes and puts it back when it goes out of scope, so that every way out
// of a scan (a cancelled chooser, a stop, an early return, the normal end)
// leaves the set-up as it was.
#pragma once

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_gfs.h"
#include "optics/block_optic.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// A plain value (an option, a global switch).
template <typename T> class ValueGuard
{
public:
    explicit ValueGuard(T &value) : value(value), saved(value) {}
    ~ValueGuard() { value = saved; }
    ValueGuard(const ValueGuard &) = delete;
    ValueGuard &operator=(const ValueGuard &) = delete;
    const T &Saved() const { return saved; }
    T &Saved() { return saved; }

private:
    T &value;
    T saved;
};

// A matter block's material (thickness in every unit, angle, density,
// ingredients); nothing for a null block.
class MaterialGuard
{
public:
    explicit MaterialGuard(BLOCK *block)
        : material(block ? block->material : nullptr), saved(material ? *material : Compound(4, 0, 1))
    {
    }
    ~MaterialGuard()
    {
        if (material) *material = saved;
    }
    MaterialGuard(const MaterialGuard &) = delete;
    MaterialGuard &operator=(const MaterialGuard &) = delete;
    const Compound &Saved() const { return saved; }

private:
    Compound *material;
    Compound saved;
};

// A fragment record (the setting or the current fragment); nothing for null.
class FragmentGuard
{
public:
    explicit FragmentGuard(Creglage *fragment) : fragment(fragment), saved(fragment ? *fragment : Creglage())
    {
    }
    ~FragmentGuard()
    {
        if (fragment) *fragment = saved;
    }
    FragmentGuard(const FragmentGuard &) = delete;
    FragmentGuard &operator=(const FragmentGuard &) = delete;
    Creglage &Saved() { return saved; }

private:
    Creglage *fragment;
    Creglage saved;
};

// The rigidity and the number of electrons (Z - q) of every selecting block
// from `from` on (from itself when it selects), up to a Faraday cup when
// stopAtFaradayCup; the electrons first, then the rigidity go back.
class SelectingBlocksGuard
{
public:
    SelectingBlocksGuard(BLOCK *from, bool stopAtFaradayCup)
    {
        if (!from) return;
        for (BLOCK *b = from->IsSelecting() ? from : BLOCK::FindSelectingForward(from, stopAtFaradayCup); b;
             b = BLOCK::FindSelectingForward(BLOCK::NextEnabled(b), stopAtFaradayCup)) {
            auto *optic = static_cast<BLOCK_Optic *>(b);
            saved.push_back({optic, optic->GetBrho(), optic->electrons});
        }
    }
    ~SelectingBlocksGuard()
    {
        for (const Entry &e : saved) {
            e.block->electrons = e.electrons;
            e.block->SetBrho(e.brho);
        }
    }
    SelectingBlocksGuard(const SelectingBlocksGuard &) = delete;
    SelectingBlocksGuard &operator=(const SelectingBlocksGuard &) = delete;
    // A new Z - q to put back (an accepted charge-state combination).
    void KeepElectrons()
    {
        for (Entry &e : saved) e.electrons = e.block->electrons;
    }
    bool Empty() const { return saved.empty(); }
    BLOCK_Optic *First() const { return saved.empty() ? nullptr : saved.front().block; }
    BLOCK_Optic *Last() const { return saved.empty() ? nullptr : saved.back().block; }

private:
    struct Entry
    {
        BLOCK_Optic *block;
        double brho;
        int electrons;
    };
    std::vector<Entry> saved;
};

// The options record's charge-state choices of the stages (electrons per
// stage), which a new charge-state combination rewrites; put back while the
// stage count is the one they were taken with.
class StageChoicesGuard
{
public:
    StageChoicesGuard()
    {
        if (OptionsRecord && OptionsRecord->StageChargeChoices)
            saved.assign(OptionsRecord->StageChargeChoices,
                         OptionsRecord->StageChargeChoices + std::max(OptionsRecord->StageCount, 0));
    }
    ~StageChoicesGuard()
    {
        if (OptionsRecord && OptionsRecord->StageChargeChoices &&
            OptionsRecord->StageCount == int(saved.size()))
            std::copy(saved.begin(), saved.end(), OptionsRecord->StageChargeChoices);
    }
    StageChoicesGuard(const StageChoicesGuard &) = delete;
    StageChoicesGuard &operator=(const StageChoicesGuard &) = delete;
    // The choices now in force are the ones to put back (an accepted
    // combination).
    void Keep()
    {
        if (OptionsRecord && OptionsRecord->StageChargeChoices &&
            OptionsRecord->StageCount == int(saved.size()))
            saved.assign(OptionsRecord->StageChargeChoices,
                         OptionsRecord->StageChargeChoices + OptionsRecord->StageCount);
    }

private:
    std::vector<int32_t> saved;
};

// A gas-filled separator's pressure and gas mode.
class GasBlockGuard
{
public:
    explicit GasBlockGuard(BLOCK_GFS *block) : block(block), pressure(block->Pressure), mode(block->GasMode)
    {
    }
    ~GasBlockGuard()
    {
        block->SetGasMode(mode);
        block->SetPressure(pressure);
    }
    GasBlockGuard(const GasBlockGuard &) = delete;
    GasBlockGuard &operator=(const GasBlockGuard &) = delete;

private:
    BLOCK_GFS *block;
    double pressure;
    int mode;
};
