// Fixture of the set-up scheme and block widget tests: a block chain made by
// the block factory, the scheme settings at their defaults (start angle 0)
// and helpers that build the reference chain of the scheme:
//   target 1 g/cm2, stripper of zero thickness, 30 degree dipole of radius
//   2 m with one quadrupole drawn before and one after, 5 m beam-line
//   section with two quadrupoles, zero-length drift (slits), Faraday cup,
//   2 m standard drift.
#pragma once

#include "files/ini_settings.h"
#include "files/option_file.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_matter.h"
#include "optics/chosen_block.h"
#include "support/chain_fixture.h"

#include <QDir>
#include <QImage>

class SchemeFixture : public FactoryChainTest
{
protected:
    SchemeSettingsRecord *savedScheme = nullptr;

    void SetUp() override
    {
        FactoryChainTest::SetUp();
        savedScheme = SchemeSettings;
        SchemeSettings = new SchemeSettingsRecord();
        SetSchemeDefaults();
        SchemeSettings->SchemeAngle = 0;
        SelectedBlock = nullptr;
    }
    void TearDown() override
    {
        SelectedBlock = nullptr;
        delete SchemeSettings;
        SchemeSettings = savedScheme;
        FactoryChainTest::TearDown();
    }

    static BLOCK_D *AddDipole(double angle, double radius, int quadsBefore, int quadsAfter)
    {
        auto *d = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, nullptr, nullptr));
        d->Angle = angle;
        d->Radius = radius;
        d->QuadsBefore = quadsBefore;
        d->QuadsAfter = quadsAfter;
        return d;
    }
    static BLOCK_Drift *AddDrift(double length, int type = BLOCK_Drift::StandardDrift)
    {
        auto *d = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, nullptr, nullptr));
        d->driftType = type;
        d->length = length;
        return d;
    }
    static void SetThickness(BLOCK *matter, double mgPerCm2)
    {
        static_cast<BLOCK_Compound *>(matter)->SetThickness(mgPerCm2, 3);
    }

    struct ReferenceChain
    {
        BLOCK_D *dipole;
        BLOCK_Drift *beamLine;
        BLOCK_Drift *slits;
        BLOCK *cup;
        BLOCK_Drift *last;
    };
    ReferenceChain BuildReferenceChain()
    {
        SetThickness(TargetBlock, 1000);
        ReferenceChain c;
        c.dipole = AddDipole(30, 2, 1, 1);
        c.beamLine = AddDrift(5, BLOCK_Drift::BeamLineSection);
        c.beamLine->QuadsBefore = 1;
        c.beamLine->QuadsAfter = 1;
        c.slits = AddDrift(0);
        c.cup = MakeBlock(BLOCK::FaradayCup, nullptr, nullptr);
        c.last = AddDrift(2);
        return c;
    }

    // Where the tests keep their pictures.
    static QString PictureFolder()
    {
        const QString folder = QString(WAVO_BINARY_DIR) + "/screenshots/views";
        QDir().mkpath(folder);
        return folder;
    }
};
