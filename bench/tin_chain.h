// The default chain of default_chain.h tuned to 132Sn (fully stripped), the
// simplest mass tables, and 132Sn's production cross section (1e-3 mb) in a
// user list that the driver of one nucleus reads; torn down on destruction.
#pragma once

#include "core/crosssections/user_cross_sections.h"
#include "core/nucleardata/mass_tables.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "transmission/tuning.h"

#include "bench/default_chain.h"

struct TinChain : DefaultSetUp
{
    TinChain()
    {
        InitLevel = 2;
        MassTables = new MassTableSet(1, 0, 2);
        *SettingFragment = Creglage(50, 82, -1);
        SettingFragment->EnsureStages();
        *CurrentFragment = *SettingFragment;
        RecalcBlockOptics();
        TuneSpectrometer();
        savedList = UserCrossSections;
        UserCrossSections = &list;
        OptionsRecord->CrossSection_FitFile = 1;
        tin.SetDecayModeCode(1);
        list.Set(tin, 1e-3, 0, OptionsRecord->Reaction);
    }
    ~TinChain()
    {
        tin.SetDecayModeCode(0);
        UserCrossSections = savedList;
        delete MassTables;
        MassTables = nullptr;
        InitLevel = 0;
    }
    TinChain(const TinChain &) = delete;
    TinChain &operator=(const TinChain &) = delete;
    Creglage tin{50, 82, -1};
    CrossSectionList list;
    CrossSectionList *savedList = nullptr;
};
