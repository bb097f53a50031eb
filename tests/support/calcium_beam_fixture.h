// Fixture of the prefragment windows: AME2016 masses, an options record of
// its own, 48Ca at 140 MeV/u on a beryllium target (with its stripper), a
// current fragment and the prefragment models (made by CreateModels, after
// the derived fixture has set what they read); all released after each test,
// the options-changed marks cleared and the plot windows closed.
#pragma once

#include "app/gui_test_support.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/option_file.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "plot/tgraph.h"
#include "reactions/prefragment_model.h"
#include "tests/support/ame2016_mass_fixture.h"

class CalciumBeamTest : public Ame2016MassesTest
{
protected:
    // The current fragment the windows open on.
    void SetUpBeam(int fragmentZ, int fragmentN)
    {
        Ame2016MassesTest::SetUp();
        OptionsRecord = new OptionsRecordType();
        TargetBlock = new BLOCK_Cible("Target", 4, nullptr);
        StripperBlock = new BLOCK_Stripper("Stripper", 6, nullptr);
        TargetBlock->material->SetIngredientZ(0, 4, true); // Be
        Projectile = new Cproj(20, 28, 20, 140, 1, 1);    // 48Ca at 140 MeV/u
        CurrentFragment = new Creglage(fragmentZ, fragmentN, fragmentZ);
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
    }
    static void CreateModels() { CreatePrefragmentModels(); }
    void TearDown() override
    {
        gui_test::DeleteTopLevel<TGraph>();
        ReleasePrefragmentModels();
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
        delete CurrentFragment;
        CurrentFragment = nullptr;
        delete Projectile;
        Projectile = nullptr;
        while (LastBlock) delete LastBlock;
        delete OptionsRecord;
        OptionsRecord = nullptr;
        Ame2016MassesTest::TearDown();
    }
};
