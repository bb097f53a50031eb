// Fixture of the reaction tests that need masses and a beam line: the AME2016
// masses (Ame2016MassesTest), a fresh options record, the target (element
// targetZ) and stripper blocks and the primary beam 48Ca at beamEnergy MeV/u.
// Derived fixtures set targetZ and beamEnergy in their constructor and extend
// SetUp and TearDown, calling these.
#pragma once

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "tests/support/ame2016_mass_fixture.h"

class MassBeamLineTest : public Ame2016MassesTest
{
protected:
    void SetUp() override
    {
        Ame2016MassesTest::SetUp();
        OptionsRecord = new OptionsRecordType();
        TargetBlock = new BLOCK_Cible("Target", targetZ, nullptr);
        StripperBlock = new BLOCK_Stripper("Stripper", 6, nullptr);
        Projectile = new Cproj(20, 28, 20, beamEnergy, 1, 1);
    }
    void TearDown() override
    {
        delete Projectile;
        Projectile = nullptr;
        while (LastBlock) delete LastBlock;
        delete OptionsRecord;
        OptionsRecord = nullptr;
        Ame2016MassesTest::TearDown();
    }
    int targetZ = 4;
    double beamEnergy = 140;
};
