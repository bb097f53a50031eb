// Fixture of the optics-fit tests: behind target and stripper a dipole of
// 2.4 T m bending by 0.01 degree (the multipoles take their rigidity from it),
// a 2 m drift, a 0.5 m quadrupole of 3 kG whose field is varied in +-20 kG
// with remote recalculation allowed, a 2 m drift and the fitting constraint
// "FOCUS": R(1,2) = 0 to 0.001.
#pragma once

#include "core/state/globals.h"
#include "design/cs_fit.h"
#include "optics/block.h"
#include "optics/block_drift.h"
#include "optics/block_factory.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "tests/support/beam_line_fixture.h"
#include "tests/support/sector_dipole.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

class OpticsFitTest : public TunedBeamLineTest
{
protected:
    BLOCK_Drift *quad = nullptr;
    BLOCK_Fit *focus = nullptr;
    QTemporaryDir dir;

    static BLOCK_Drift *Drift(double length)
    {
        auto *d = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, nullptr, nullptr));
        d->SetDriftKind(BLOCK_Drift::StandardDrift);
        d->SetLength(length, true);
        d->EffectiveLength = length;
        return d;
    }
    void SetUp() override
    {
        TunedBeamLineTest::SetUp();
        FitEvaluationCount = 0;
        FitUserBreak = false;
        LevmarSettings = LevmarRecord();
        LevmarSettings.Niter = 100;
        BeamSigmaVector = BEAM(1, 10, 1, 10, 1, 1);
        MakeSectorDipole(2, 0.01, 2.4);
        Drift(2);
        quad = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, nullptr, nullptr));
        quad->SetDriftKind(BLOCK_Drift::Multipole);
        quad->SetLength(0.5, true);
        quad->EffectiveLength = 0.5;
        quad->QuadField = 3;
        quad->ConstructionMode = 1;
        quad->RemotePermission = 1;
        quad->UpdateMode = 1;
        quad->FieldFit.Use = 1;
        quad->FieldFit.Gate = 1;
        quad->FieldFit.Lower = -20;
        quad->FieldFit.Upper = 20;
        quad->CalcMatrix(true);
        Drift(2);
        focus = static_cast<BLOCK_Fit *>(MakeBlock(BLOCK::Fit, "FOCUS", nullptr));
        focus->Constraint = 1; // R12
        focus->Operator = 0;
        focus->Value = 0;
        focus->Precision = 0.001;
        RecalcBlockOptics();
    }
    void TearDown() override
    {
        FitUserBreak = false;
        TunedBeamLineTest::TearDown();
    }
    QString Log() const { return dir.path() + "/chain.fit"; }
};

