// Fixture of the tests that run the matter steps of the target and the
// stripper with their physics: the transport fixture with the AME2016
// masses, a Gaussian beam of 1 mm and 1 mrad in both planes and the given
// momentum spread (per cent), no thickness errors in the target and the
// stripper, and a dipole "D1" at 3 T m behind the stripper, so that the
// charge-state columns are shown.
#pragma once

#include "optics/beam.h"

#include "tests/support/ame2016_mass_fixture.h"
#include "tests/transmission/transport_fixture.h"

#include <memory>

class MatterTransportTest : public Ame2016MassesOn<TransportTest>
{
protected:
    explicit MatterTransportTest(double momentumSpread) : momentumSpread(momentumSpread) {}

    const double momentumSpread;
    std::unique_ptr<BEAM> beam;
    BLOCK *dipole = nullptr;

    void SetUp() override
    {
        Ame2016MassesOn::SetUp();
        beam = std::make_unique<BEAM>(1, 1, 1, 1, 0, momentumSpread);
        for (auto &link : beam->Links) link.SetShape1D(0);
        BeamEmittance = beam.get();
        Target()->SetThicknessError(0, true);
        Stripper()->SetThicknessError(0, true);
        dipole = MakeBlock(BLOCK::Dipole, "D1", nullptr);
        static_cast<BLOCK_Optic *>(dipole)->SetBrho(3);
        Layout();
    }
    void TearDown() override
    {
        BeamEmittance = nullptr;
        Ame2016MassesOn::TearDown();
    }
};
