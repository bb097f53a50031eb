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
#include "tests/support/fit_chain_blocks.h"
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

    void SetUp() override
    {
        TunedBeamLineTest::SetUp();
        FitEvaluationCount = 0;
        FitUserBreak = false;
        LevmarSettings = LevmarRecord();
        LevmarSettings.Niter = 100;
        BeamSigmaVector = BEAM(1, 10, 1, 10, 1, 1);
        MakeSectorDipole(2, 0.01, 2.4);
        MakeStandardDrift(nullptr, nullptr, 2);
        quad = MakeVariedQuadrupole(nullptr, nullptr, 3, 20);
        MakeStandardDrift(nullptr, nullptr, 2);
        focus = MakePointToPointConstraint("FOCUS", nullptr);
        RecalcBlockOptics();
    }
    void TearDown() override
    {
        FitUserBreak = false;
        TunedBeamLineTest::TearDown();
    }
    QString Log() const { return dir.path() + "/chain.fit"; }
};

