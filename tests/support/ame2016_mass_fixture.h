// Fixture of the tests that compute from the AME2016 measured masses: the mass
// table is read once per test suite; each test runs at start-up level 2 with it
// as the program's mass tables, and the previous level and tables come back on
// tear-down. Fixtures that set more globals extend SetUp and TearDown, calling
// these too.
#pragma once

#include "core/nucleardata/mass_tables.h"
#include "files/globals.h"
#include "tests/core/nucleardata/ame2016_masses.h"

#include <gtest/gtest.h>

class Ame2016MassesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { masses = NewAme2016MassTables(); }
    static void TearDownTestSuite()
    {
        delete masses;
        masses = nullptr;
    }
    void SetUp() override
    {
        savedLevel = InitLevel;
        InitLevel = 2;
        savedMasses = MassTables;
        MassTables = masses;
    }
    void TearDown() override
    {
        MassTables = savedMasses;
        InitLevel = savedLevel;
    }
    inline static MassTableSet *masses = nullptr;
    MassTableSet *savedMasses = nullptr;
    int savedLevel = 0;
};
