// Environment of the benchmarks that walk the default chain of the start-up:
// its tuned dipoles (3 T m), a 1 pnA 238U beam at 345 MeV/u with the
// start-up's emittance (1.5 mm, 3.3 mrad in both planes, 0.15 % in momentum:
// without it no target spot is made and every fragment is lost at the first
// slit) and 42S as the setting and current fragment; torn down on destruction.
#pragma once

#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "optics/beam.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "transmission/result_table.h"

struct DefaultSetUp
{
    DefaultSetUp()
    {
        AllocateGlobalRecords();
        BeamEmittance = &beam;
        Projectile = new Cproj(92, 146, 92, 345, 1, 1);
        SettingFragment = new Creglage(16, 26, -1);
        CurrentFragment = new Creglage(16, 26, -1);
        for (BLOCK *b = FirstBlock; b; b = b->next)
            if (b->IsSelecting()) static_cast<BLOCK_Optic *>(b)->SetBrho(3);
        OptionsRecord->threshold = 0;
    }
    ~DefaultSetUp()
    {
        ClearResultTable();
        BeamEmittance = nullptr;
        delete Projectile;
        delete SettingFragment;
        delete CurrentFragment;
        Projectile = nullptr;
        SettingFragment = CurrentFragment = nullptr;
        ReleaseGlobalRecords();
    }
    BEAM beam = BEAM(1.5, 3.3, 1.5, 3.3, 0, 0.15);
    DefaultSetUp(const DefaultSetUp &) = delete;
    DefaultSetUp &operator=(const DefaultSetUp &) = delete;
};
