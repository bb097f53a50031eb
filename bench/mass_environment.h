// Environment of the benchmarks that need masses: liquid-drop masses (formula
// variant 2) as the program's mass tables at start-up level 2 (where masses
// are answered) and the default options; torn down on destruction.
#pragma once

#include "core/nucleardata/mass_tables.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"

struct MassEnvironment
{
    MassEnvironment()
    {
        InitLevel = 2;
        MassTables = new MassTableSet(1, 0, 2);
        OptionsRecord = new OptionsRecordType();
    }
    ~MassEnvironment()
    {
        InitLevel = 0;
        delete MassTables;
        MassTables = nullptr;
        delete OptionsRecord;
        OptionsRecord = nullptr;
    }
    MassEnvironment(const MassEnvironment &) = delete;
    MassEnvironment &operator=(const MassEnvironment &) = delete;
};
