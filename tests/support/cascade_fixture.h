// Fixture of the tests that run evaporation cascades on installed data.
#pragma once

#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/prefragment_model.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"
#include "tests/support/installed_data_fixture.h"

#include <algorithm>
#include <initializer_list>

// The installed chart and AME2016 masses, a beryllium target and stripper,
// the beam 48Ca at 140 MeV/u and the prefragment models; every de-excitation
// setting is restored on tear-down.
class CascadeTest : public InstalledDataTest
{
protected:
    void SetUp() override
    {
        InstalledDataTest::SetUp();
        saved = DeexcitationSettings::Current();
        savedMethod = EvapMethod;
        savedAblation = CalculateAblation;
        savedLastZ = LastZToCalculate;
        savedAsk = LastZAskMode;
        savedInput = LastZInput;
        OptionsRecord = new OptionsRecordType();
        TargetBlock = new BLOCK_Cible("Target", 4, nullptr);
        StripperBlock = new BLOCK_Stripper("Stripper", 6, nullptr);
        Projectile = new Cproj(20, 28, 20, 140, 1, 1);
        CreatePrefragmentModels();
        LastZAskMode = 3; // compute without asking
    }
    void TearDown() override
    {
        ReleaseCrossSectionDispatcher();
        ReleasePrefragmentModels();
        delete Projectile;
        Projectile = nullptr;
        while (LastBlock) delete LastBlock;
        delete OptionsRecord;
        OptionsRecord = nullptr;
        saved.Restore();
        EvapMethod = savedMethod;
        CalculateAblation = savedAblation;
        LastZToCalculate = savedLastZ;
        LastZAskMode = savedAsk;
        LastZInput = savedInput;
        StopFlag = 0;
        InstallGuiServices(nullptr);
        InstalledDataTest::TearDown();
    }
    // Switches exactly the listed channels on.
    static void OnlyChannels(std::initializer_list<int> channels)
    {
        std::fill(std::begin(ChannelSwitches), std::end(ChannelSwitches), int16_t(0));
        for (int c : channels) ChannelSwitches[c] = 1;
    }
    DeexcitationSettings saved{};
    int32_t savedMethod = 0, savedLastZ = 0, savedAsk = 0, savedInput = 0;
    int16_t savedAblation = 0;
};
