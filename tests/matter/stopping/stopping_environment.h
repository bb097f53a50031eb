// Test environment of the energy-loss code: an options record with the default methods, a fresh
// range-table cache and a mass-table set filled with AME2016 mass excesses (Huang et al., Chin. Phys. C
// 41 (2017) 030002; data/sources/mass16.txt, column "MASS EXCESS" in keV, written here in MeV). The
// tests run at start-up level 2, where the mass tables answer with their values (below it every
// nucleus would get the stand-in mass excess A MeV, 1.000 MeV for 1H).
#pragma once

#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "matter/stopping/energy_loss.h"
#include "tests/support/stopping_tables.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

struct StoppingTestMass
{
    int A, Z;
    double massExcess; // MeV
};

inline const StoppingTestMass kStoppingTestMasses[] = {
    {1, 1, 7.28897061},   {2, 1, 13.13572176},   {4, 2, 2.42491561},    {9, 4, 11.348453},
    {12, 6, 0.0},         {16, 8, -4.73700135},  {27, 13, -17.196861},  {40, 18, -35.03989464},
    {63, 29, -65.579752}, {132, 50, -76.546542}, {197, 79, -31.139738}, {208, 82, -21.748598},
    {235, 92, 40.918846}, {238, 92, 47.307783},
};

class StoppingEnvironment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ownsOptions = OptionsRecord == nullptr;
        if (ownsOptions) OptionsRecord = new OptionsRecordType();
        saved = {OptionsRecord->EnergyLoss,       OptionsRecord->EnergyStraggling,
                 OptionsRecord->EnerStrag_method, OptionsRecord->AngularStraggling,
                 OptionsRecord->ChargeState,      OptionsRecord->ionization_energy};
        OptionsRecord->EnergyLoss = 4;
        OptionsRecord->EnergyStraggling = 1;
        OptionsRecord->EnerStrag_method = 1;
        OptionsRecord->AngularStraggling = 1;
        OptionsRecord->ChargeState = 3;
        OptionsRecord->ionization_energy = 0;
        savedLevel = InitLevel;
        InitLevel = std::max(InitLevel, 2);
        masses = new MassTableSet(0, 0, 2);
        for (const StoppingTestMass &m : kStoppingTestMasses)
            masses->effectiveTable.SetValue(m.A, m.Z, m.massExcess, 0.0);
        savedMasses = MassTables;
        MassTables = masses;
        ReleaseRangeTableCache();
        CreateRangeTableCache();
    }
    void TearDown() override
    {
        ReleaseRangeTableCache();
        MassTables = savedMasses;
        InitLevel = savedLevel;
        delete masses;
        OptionsRecord->EnergyLoss = saved[0];
        OptionsRecord->EnergyStraggling = saved[1];
        OptionsRecord->EnerStrag_method = saved[2];
        OptionsRecord->AngularStraggling = saved[3];
        OptionsRecord->ChargeState = saved[4];
        OptionsRecord->ionization_energy = saved[5];
        if (ownsOptions) {
            delete OptionsRecord;
            OptionsRecord = nullptr;
        }
    }

    // A one-element layer (natural element), solid unless gas is set; thickness in mg/cm2.
    static Compound Element(int z, double thickness = 1000.0, bool gas = false)
    {
        Compound c(z, thickness, 1);
        c.SetGas(gas);
        c.UpdateFractions();
        return c;
    }
    // Liquid water, H2O, 1 g/cm3.
    static Compound Water(double thickness = 1000.0)
    {
        Compound c(1, thickness, 1);
        c.SetIngredientAtoms(0, 2, false);
        c.SetIngredientUsed(1, true, false);
        c.SetIngredientZ(1, 8, false);
        c.UpdateFractions();
        c.SetDensity(1.0);
        return c;
    }

    MassTableSet *masses = nullptr;
    MassTableSet *savedMasses = nullptr;
    int savedLevel = 0;
    bool ownsOptions = false;
    std::vector<int> saved;
};
