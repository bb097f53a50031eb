// Fixture of the tests that build beam lines: a fresh options record with the target and stripper
// blocks every line starts with; on tear-down the whole chain is deleted, then the options record.
// Fixtures that add globals of their own extend SetUp and TearDown, calling these first.
#pragma once

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"

#include <gtest/gtest.h>

class BeamLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OptionsRecord = new OptionsRecordType();
        TargetBlock = new BLOCK_Cible("Target", 4, nullptr);
        StripperBlock = new BLOCK_Stripper("Stripper", 6, nullptr);
    }
    void TearDown() override
    {
        while (LastBlock) delete LastBlock;
        delete OptionsRecord;
        OptionsRecord = nullptr;
    }
};

// The same line tuned to fully stripped 42S (Z = 16, N = 26, q = 16): the setting fragment
// the dipoles and multipoles take their rigidity from.
class TunedBeamLineTest : public BeamLineTest
{
protected:
    void SetUp() override
    {
        BeamLineTest::SetUp();
        SettingFragment = new Creglage(16, 26, 16);
    }
    void TearDown() override
    {
        BeamLineTest::TearDown();
        delete SettingFragment;
        SettingFragment = nullptr;
    }
};

// The tuned line with a 40Ar primary beam of 100 MeV/u and an RF of 20 MHz
// (a 50 ns period), for the blocks that take the beam's RF frequency.
class RfBeamLineTest : public TunedBeamLineTest
{
protected:
    void SetUp() override
    {
        TunedBeamLineTest::SetUp();
        Projectile = new Cproj(18, 22, 18, 100, 1, 1);
        Projectile->rfFrequency = 20;
    }
    void TearDown() override
    {
        delete Projectile;
        Projectile = nullptr;
        TunedBeamLineTest::TearDown();
    }
};
