// The oxygen-on-gold set-up of the fusion tests with the installed
// ionisation energies as the program's table (put back afterwards).
#pragma once

#include "core/nucleardata/ionisation_energy.h"
#include "tests/support/fusion_hand_case.h"

class IonisationTableTest : public OxygenOnGoldTargetTest
{
protected:
    void SetUp() override
    {
        OxygenOnGoldTargetTest::SetUp();
        table = new IonisationEnergyTable(WorkDir + "wavocfg/ionization.csv");
        saved = IonizationEnergyTable;
        IonizationEnergyTable = table;
    }
    void TearDown() override
    {
        IonizationEnergyTable = saved;
        delete table;
        OxygenOnGoldTargetTest::TearDown();
    }
    IonisationEnergyTable *table = nullptr, *saved = nullptr;
};
