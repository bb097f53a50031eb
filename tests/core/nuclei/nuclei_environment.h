// Test environment of the nucleus classes: an options record, start-up level
// 2 and a mass-table set filled by hand with AME2016 mass excesses
// (Huang et al., Chin. Phys. C 41 (2017) 030002; file mass16.txt, column
// "MASS EXCESS" in keV, written here in MeV).
#pragma once

#include "core/nucleardata/ionisation_energy.h"
#include "core/nucleardata/mass_tables.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"

#include <gtest/gtest.h>

struct AmeMass
{
    int A, Z;
    double massExcess, error; // MeV
};

// AME2016 (mass16.txt) rows used by the tests.
inline const AmeMass kAme2016[] = {
    {1, 1, 7.28897061, 0.00000009},   {4, 2, 2.42491561, 0.00000006}, {12, 6, 0.0, 0.0},
    {16, 8, -4.73700135, 0.00000016}, {42, 16, -17.637746, 0.002794}, {48, 20, -44.224629, 0.000096},
    {56, 26, -60.607082, 0.000302},   {58, 28, -60.228744, 0.000373}, {208, 82, -21.748598, 0.001148},
    {238, 92, 47.307783, 0.001493},
};

class NucleiEnvironment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedLevel = InitLevel;
        InitLevel = 2;
        ownsOptions = OptionsRecord == nullptr;
        if (ownsOptions) OptionsRecord = new OptionsRecordType();
        savedStageCount = OptionsRecord->StageCount;
        savedBinding = OptionsRecord->ionization_energy;
        masses = new MassTableSet(0, 0, 2);
        for (const AmeMass &m : kAme2016) masses->effectiveTable.SetValue(m.A, m.Z, m.massExcess, m.error);
        savedMasses = MassTables;
        MassTables = masses;
    }
    void TearDown() override
    {
        MassTables = savedMasses;
        delete masses;
        OptionsRecord->ionization_energy = savedBinding;
        if (ownsOptions) {
            delete OptionsRecord;
            OptionsRecord = nullptr;
        } else if (savedStageCount != OptionsRecord->StageCount) {
            if (savedStageCount < 0) {
                delete[] OptionsRecord->StageChargeChoices;
                OptionsRecord->StageChargeChoices = nullptr;
                OptionsRecord->StageCount = savedStageCount;
            } else {
                OptionsRecord->ResizeStageChargeChoices(savedStageCount);
            }
        }
        InitLevel = savedLevel;
    }

    MassTableSet *masses = nullptr;
    MassTableSet *savedMasses = nullptr;
    bool ownsOptions = false;
    int savedLevel = 0;
    int savedStageCount = -1;
    int savedBinding = 1;
};
