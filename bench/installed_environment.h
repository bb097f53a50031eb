// Environment of the benchmarks that run cascades: AME2016 masses at start-up
// level 2, the default options, the installed decay-mode chart, a target of
// element targetZ, a carbon stripper, the beam (Z, N) at energy MeV/u and the
// prefragment models; every de-excitation setting is restored and all of it
// released on destruction.
#pragma once

#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block_matter.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/prefragment_model.h"
#include "reactions/production_cs.h"
#include "tests/core/nucleardata/ame2016_masses.h"

#include <QFileInfo>

struct InstalledEnvironment
{
    InstalledEnvironment(int Z, int N, double energy, int targetZ)
    {
        InitLevel = 2;
        MassTables = NewAme2016MassTables();
        OptionsRecord = new OptionsRecordType();
        WorkDir = QFileInfo(QString(WAVO_CFG_DIR)).absolutePath() + "/";
        TableIso25File = "table2016.iso";
        LoadDecayModeMap();
        TargetBlock = new BLOCK_Cible("Target", targetZ, nullptr);
        StripperBlock = new BLOCK_Stripper("Stripper", 6, nullptr);
        Projectile = new Cproj(Z, N, Z, energy, 1, 1);
        CreatePrefragmentModels();
        saved = DeexcitationSettings::Current();
    }
    ~InstalledEnvironment()
    {
        saved.Restore();
        ReleaseCrossSectionDispatcher();
        ReleasePrefragmentModels();
        delete Projectile;
        Projectile = nullptr;
        while (LastBlock) delete LastBlock;
        delete OptionsRecord;
        OptionsRecord = nullptr;
        delete MassTables;
        MassTables = nullptr;
        InitLevel = 0;
    }
    InstalledEnvironment(const InstalledEnvironment &) = delete;
    InstalledEnvironment &operator=(const InstalledEnvironment &) = delete;
    DeexcitationSettings saved;
};
