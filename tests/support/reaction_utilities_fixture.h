// Fixture of the reaction-utility tests: the installed chart and the AME2016
// masses (InstalledDataTest), an options record of its own with bare ion
// masses (no electron binding), a target block of element targetZ, the beam
// (Z, N, energy) and a current fragment, all released after each test (with
// a setting fragment a test may have made).
#pragma once

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "tests/support/installed_data_fixture.h"

#include <cstdio>

class ReactionUtilitiesTest : public InstalledDataTest
{
protected:
    ReactionUtilitiesTest(int targetZ, int beamZ, int beamN, double energy)
        : targetZ(targetZ), beamZ(beamZ), beamN(beamN), energy(energy)
    {
    }
    void SetUp() override
    {
        InstalledDataTest::SetUp();
        OptionsRecord = new OptionsRecordType();
        OptionsRecord->ionization_energy = 0;
        TargetBlock = new BLOCK_Cible("Target", targetZ, nullptr);
        SetBeam(beamZ, beamN, energy);
        CurrentFragment = new Creglage(50, 70, 50);
    }
    void TearDown() override
    {
        delete CurrentFragment;
        CurrentFragment = nullptr;
        delete SettingFragment;
        SettingFragment = nullptr;
        delete Projectile;
        Projectile = nullptr;
        while (LastBlock) delete LastBlock;
        delete OptionsRecord;
        OptionsRecord = nullptr;
        InstalledDataTest::TearDown();
    }
    static void SetBeam(int Z, int N, double E)
    {
        delete Projectile;
        Projectile = new Cproj(Z, N, Z, E, 1, 1);
    }
    // The first element of the target's material, named as "208Pb".
    static void SetTarget(const char *name)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%s", name);
        TargetBlock->material->SetIngredientFromText(0, text, true);
    }
    static void SetFragment(int Z, int N)
    {
        delete SettingFragment;
        SettingFragment = new Creglage(Z, N, Z);
    }

private:
    int targetZ, beamZ, beamN;
    double energy;
};
