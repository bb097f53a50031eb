// Fixture of the tests that build block chains with the block factory: a
// fresh options record, the target and stripper blocks, the setting fragment
// fully stripped 42S (Z = 16, N = 26); a stand-in energy loss may be
// installed. On tear-down the chain, the layout and the globals go.
#pragma once

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_factory.h"
#include "optics/block_services.h"
#include "optics/result_columns.h"

#include <gtest/gtest.h>

// Stand-in energy loss: 0.01 MeV/u per mg/cm2 (a negative thickness gives the
// energy back).
inline double LinearLoss(const Celement &, double e, const Compound &, double thickness)
{
    return e - 0.01 * thickness;
}

class FactoryChainTest : public ::testing::Test
{
protected:
    EnergyAfterFunction savedLoss = nullptr;
    void SetUp() override
    {
        savedLoss = EnergyAfterService;
        OptionsRecord = new OptionsRecordType();
        TargetBlock = MakeBlock(BLOCK::Target, "Target", nullptr);
        StripperBlock = MakeBlock(BLOCK::Stripper, "Stripper", nullptr);
        SettingFragment = new Creglage(16, 26, 16);
    }
    void TearDown() override
    {
        while (LastBlock) delete LastBlock;
        delete ResultColumnsLayout;
        ResultColumnsLayout = nullptr;
        delete SettingFragment;
        SettingFragment = nullptr;
        delete Projectile;
        Projectile = nullptr;
        delete OptionsRecord;
        OptionsRecord = nullptr;
        EnergyAfterService = savedLoss;
    }
};
