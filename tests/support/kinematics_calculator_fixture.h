// Fixture of the kinematics calculator's tests: the AME2016 masses, a fresh
// options record (mechanism 0), a target block of one element, a primary beam
// and a setting fragment, all chosen per test with UseBeam, UseTarget and
// UseSettingFragment; the calculator's settings are fresh for every test.
#pragma once

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/kinematics_calculator.h"
#include "tests/support/ame2016_mass_fixture.h"

class KinematicsCalculatorFixture : public Ame2016MassesTest
{
protected:
    void SetUp() override
    {
        Ame2016MassesTest::SetUp();
        savedSettings = KinematicsSettings;
        KinematicsSettings = KinematicsCalculatorSettings();
        OptionsRecord = new OptionsRecordType();
        OptionsRecord->Reaction = 0;
        UseTarget(6);
        UseBeam(6, 6, 100);
        UseSettingFragment(6, 6);
    }
    void TearDown() override
    {
        ReleaseFusion();
        delete Projectile;
        Projectile = nullptr;
        delete SettingFragment;
        SettingFragment = nullptr;
        while (LastBlock) delete LastBlock;
        TargetBlock = nullptr;
        delete OptionsRecord;
        OptionsRecord = nullptr;
        KinematicsSettings = savedSettings;
        Ame2016MassesTest::TearDown();
    }
    // Beam of 1 pnA.
    void UseBeam(int Z, int N, double energy)
    {
        delete Projectile;
        Projectile = new Cproj(Z, N, Z, energy, 1, 1);
    }
    void UseTarget(int Z)
    {
        while (LastBlock) delete LastBlock;
        TargetBlock = new BLOCK_Cible("Target", Z, nullptr);
    }
    void UseSettingFragment(int Z, int N)
    {
        delete SettingFragment;
        SettingFragment = new Creglage(Z, N, Z);
    }
    // 16O at 20 MeV/u on carbon with the two-body mechanism and 15N as the
    // setting fragment: C = 15N, D = 13N.
    void UseOxygenTransfer()
    {
        UseBeam(8, 8, 20);
        UseSettingFragment(7, 8);
        OptionsRecord->Reaction = 7;
    }
    // 48Ca at 5.5 MeV/u on 1 mg/cm2 of lead with the fusion-fission
    // mechanism and its compound nucleus (released at tear-down).
    void UseCalciumOnLeadFusionFission()
    {
        UseBeam(20, 28, 5.5);
        UseTarget(82);
        TargetBlock->material->SetThickness(1, 3);
        OptionsRecord->Reaction = 2;
        FusionCompound = new C_fusion_compound(*Projectile, *TargetBlock->material);
    }
    void ReleaseFusion()
    {
        delete FusionCompound;
        FusionCompound = nullptr;
        for (auto &row : ReactionPlaces)
            for (double &v : row) v = 0;
    }
    KinematicsCalculatorSettings savedSettings;
};
