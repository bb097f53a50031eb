// Fixture of the degrader-profile dialog tests: the program's start-up set-up
// with its installed nuclear data (a 48Ca beam of 140 MeV/u on 180 mg/cm2 of
// beryllium, the setting fragment 42S, an empty stripper, the dipole D1
// ending at a dispersive focus, the wedge W1 there and the dipole D2 whose
// exit is the achromatic focal plane), the wedge made 1000 mg/cm2 of
// aluminium, D1's slits at +-`d1Slit` mm and D2's (the focal-plane slit) at
// +-`d2Slit` mm, tuned to the setting fragment. The messages are recorded.
// With `startUpChain` set before SetUp the chain stays as the start-up made it
// (125.1 um of aluminium in the wedge, D1's slits at +-40 mm, D2's at
// +-10 mm, seven silicon detectors behind), tuned the same way.
#pragma once

#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element_tables.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/block_wedge.h"
#include "transmission/result_table.h"
#include "transmission/tuning.h"

#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <QDir>

class ProfileChainTest : public ::testing::Test
{
protected:
    MessageRecorder messages;
    BLOCK_Optic *d1 = nullptr, *d2 = nullptr;
    BLOCK_Wedge *wedge = nullptr;
    QString savedWork, savedRoot, savedData;
    int32_t savedLevel = 0, savedNP = 0;
    bool startUpChain = false;

    void SetUp() override
    {
        savedWork = WorkDir;
        savedRoot = RootFolder;
        savedData = DataFolder;
        savedLevel = InitLevel;
        savedNP = NPwedge;
        WorkDir = QDir(QString(WAVO_CFG_DIR) + "/..").absolutePath() + "/";
        RootFolder = WorkDir;
        DataFolder = WorkDir + "wavocfg";
        InitLevel = 0;
        ASSERT_EQ(OpenNuclideDataBase(), 0);
        ResetElementTablesToCompiled();
        AllocateGlobalRecords();
        CreateNuclearTables();
        MassTables->LoadDataBaseMasses();
        MassTables->BuildEffectiveTable();
        InitGlobalObjects();
        InitReactionModels();
        InitKeyChoicesAndGates();
        d1 = dynamic_cast<BLOCK_Optic *>(BLOCK::NextEnabled(StripperBlock));
        ASSERT_NE(d1, nullptr);
        wedge = dynamic_cast<BLOCK_Wedge *>(BLOCK::NextEnabled(d1));
        ASSERT_NE(wedge, nullptr);
        d2 = dynamic_cast<BLOCK_Optic *>(BLOCK::NextEnabled(wedge));
        ASSERT_NE(d2, nullptr);
        if (!startUpChain) {
            wedge->SetThickness(1000, 1);
            wedge->ProfileMode = BLOCK_Wedge::WedgeMode;
            wedge->WedgeAngleValue = 0;
            wedge->SetBlock(d2);
            SetSlits(d1, 10);
            SetSlits(d2, 50);
        }
        ASSERT_EQ(TuneSpectrometer(), 1);
    }
    void TearDown() override
    {
        NPwedge = savedNP;
        CloseNuclearDataBases();
        ClearResultTable();
        ReleaseGlobalObjects();
        ReleaseGlobalRecords();
        WorkDir = savedWork;
        RootFolder = savedRoot;
        DataFolder = savedData;
        InitLevel = savedLevel;
    }
    // Symmetric slits of +-half mm in X at the block; half 0 switches them off.
    static void SetSlits(BLOCK *b, double half)
    {
        b->ApertureX.Slits.Use = half > 0;
        if (half > 0) b->ApertureX.Slits.SetSymmetricOpening(half, 0);
        b->ApertureX.Rebuild();
    }
};
