// Fixture of the tests of the level physics and the de-excitation widths:
// AME2016 masses, an options record of its own, and every de-excitation
// setting (switches, modes, pairing deltas, A_Pairing, R_Evaporation, the
// excitation settings) put back after each test.
#pragma once

#include "core/state/options_record.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/reaction_settings.h"
#include "tests/support/ame2016_mass_fixture.h"

class DeexcitationSettingsTest : public Ame2016MassesTest
{
protected:
    void SetUp() override
    {
        Ame2016MassesTest::SetUp();
        OptionsRecord = new OptionsRecordType();
        saved = DeexcitationSettings::Current();
        savedEvap = DeltaOddEvenEvap;
        savedFission = DeltaOddEvenFission;
        savedPairing = A_Pairing;
        savedR = R_Evaporation;
        savedExcitation = ExcitationOptions;
    }
    void TearDown() override
    {
        saved.Restore();
        DeltaOddEvenEvap = savedEvap;
        DeltaOddEvenFission = savedFission;
        A_Pairing = savedPairing;
        R_Evaporation = savedR;
        ExcitationOptions = savedExcitation;
        delete OptionsRecord;
        OptionsRecord = nullptr;
        Ame2016MassesTest::TearDown();
    }
    DeexcitationSettings saved{};
    double savedEvap = 0, savedFission = 0, savedR = 0;
    int savedPairing = 1;
    ExcitationSettings savedExcitation;
};
